#!/usr/bin/env python3
"""Counts the places where code tests a game number written as a bare number.

The game's numbers (activities, classes, chassis, engines, controls, weapons,
nations, cargo kinds, building kinds, technologies, upgrades, attack types) are
named once in simulation/definitions/game_ids.h; code that tests one should say
its name (or ask a predicate of simulation/object_predicates.h). This script
finds the tests that still write the number, in every source of the engine and
the programs (tests, tools, benchmarks and fuzz targets left out):

  - a comparison (==, !=, <, <=, >, >=) of a game field with a number:
    activity, suspend, class_, class_type, chassis, motor, control, weapon,
    turret_weapon, vehicle_type, movement_type, nation, cargo_kind, attack_type,
    or a building kind (building_kind_of, kind_of, building_kind,
    building_kind_number, a building definition's .kind); and a local variable
    set from one of them, within its block;
  - a case label of a switch over one of them;
  - a number in the list of is_person_of_class, is_building_of_kind or
    value_in over one of them;
  - a number as the technology of has_technology or the upgrade of upgrade_value.

Where 0 stands for "none" (no weapon, no class, no cargo, no chassis, no
control, no engine, no building kind) the comparison with 0 or 1 of a range
check is not counted; activity 0 and nation 0 are game numbers and count.

    count_bare_numbers.py ROOT [--list]     prints the count by field (and each place)
"""
import os
import re
import sys
from collections import Counter

SKIP_FOLDERS = {"build", "tests", "tools", "bench", "fuzz", "test_support", ".git", "data", "scripts", "cmake"}
ENDINGS = (".h", ".cpp")

FIELDS = ["activity", "suspend", "class_", "class_type", "chassis", "motor", "control", "weapon", "turret_weapon",
          "vehicle_type", "movement_type", "nation", "cargo_kind", "attack_type"]
# Fields whose 0 means "none": a test of 0 (or a range check from 1) says "has one".
NONE_AT_ZERO = {"suspend", "class_", "class_type", "chassis", "motor", "control", "weapon", "turret_weapon",
                "vehicle_type", "movement_type", "cargo_kind", "attack_type", "building kind"}
KIND_SOURCES = re.compile(r"\b(?:building_kind_of|kind_of|building_kind|building_kind_number)\s*\(|"
                          r"\b(?:building_definition\s*\([^()]*\)|def_buildings\.types\[[^]]*\])\.kind\b")
NUMBER = r"(-?\d+)(?![\w.])"
OPERATOR = r"(==|!=|<=|>=|<|>)"


def strip(line):
    """The line without comments and string or character literals."""
    line = re.sub(r'"(?:[^"\\]|\\.)*"', '""', line)
    line = re.sub(r"'(?:[^'\\]|\\.)*'", "''", line)
    return line.split("//")[0]


def counted(field, op, number, reverse=False):
    n = int(number)
    if field in NONE_AT_ZERO:
        if n == 0:
            return False
        if n == 1 and op in ((">=", "<") if not reverse else ("<=", ">")):
            return False
    if n == -1:  # "none" of a search, never a game number
        return False
    return True


def local_assignment(line):
    """(name, field) of a local a line sets from a game field or a building kind, or None."""
    m = re.search(r"\b(\w+)\s*=\s*([^;=][^;]*);", line)
    if not m:
        return None
    if KIND_SOURCES.search(m.group(2)):
        return m.group(1), "building kind"
    f = re.fullmatch(r"\s*[\w\]\[()>.-]*?(?:->|\.)(" + "|".join(FIELDS) + r")\s*", m.group(2))
    if f:
        return m.group(1), f.group(1)
    return None


def scan(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [strip(l) for l in f.read().split("\n")]
    field_alt = "|".join(FIELDS)
    locals_ = []  # (name, field, depth): a local copy of a game field, valid until its block ends
    found = []

    def field_of(expr):
        m = re.search(r"(?:->|\.|\b)(" + field_alt + r")\s*$", expr)
        if m:
            return m.group(1)
        m = re.search(r"(?<![.>\w])(\w+)\s*$", expr)
        if m:
            for name, field, _ in reversed(locals_):
                if name == m.group(1):
                    return field
        if re.search(r"(?:" + KIND_SOURCES.pattern + r")[^()]*\)?\s*$", expr):
            return "building kind"
        return None

    switch_field = []  # (depth at which the switch's body ends, field)
    depth = 0
    for number, line in enumerate(lines, start=1):
        assigned = local_assignment(line)
        if assigned:
            locals_ = [k for k in locals_ if k[0] != assigned[0]]
            locals_.append((assigned[0], assigned[1], depth))
        # Comparisons: "<expr> op N" and "N op <expr>".
        for m in re.finditer(r"([\w\]\)>.-]+(?:\([^()]*\))?)\s*" + OPERATOR + r"\s*" + NUMBER, line):
            field = field_of(m.group(1))
            if field and counted(field, m.group(2), m.group(3)):
                found.append((field, number))
        for m in re.finditer(r"(?<![\w.])" + NUMBER + r"\s*" + OPERATOR + r"\s*([\w>.-]+)", line):
            field = field_of(m.group(3))
            if field and counted(field, m.group(2), m.group(1), reverse=True):
                found.append((field, number))
        # Number lists of the class, kind and value tests.
        for m in re.finditer(r"\b(is_person_of_class|is_building_of_kind|value_in|In)\s*\(([^{;]*),\s*\{([^}]*)\}", line):
            what = {"is_person_of_class": "class_", "is_building_of_kind": "building kind"}.get(m.group(1))
            if what is None:
                what = field_of(m.group(2).strip())
            if what:
                for n in re.findall(NUMBER, m.group(3)):
                    if counted(what, "==", n):
                        found.append((what, number))
        for m in re.finditer(r"\bhas_technology\s*\([^,()]+,\s*" + NUMBER + r"\s*\)", line):
            found.append(("technology", number))
        for m in re.finditer(r"\bupgrade_value\s*\(\s*" + NUMBER + r"\s*,", line):
            found.append(("upgrade", number))
        # Case labels of a switch over a game field.
        # (a switch over anything else hides the cases of its own body).
        m = re.search(r"\bswitch\s*\((.*)\)\s*\{", line)
        if m:
            switch_field.append((depth + 1, field_of(m.group(1).strip())))
        elif switch_field and switch_field[-1][1] and depth == switch_field[-1][0]:
            for c in re.finditer(r"\bcase\s+" + NUMBER + r"\s*:", line):
                if counted(switch_field[-1][1], "==", c.group(1)):
                    found.append((switch_field[-1][1], number))
        depth += line.count("{") - line.count("}")
        while switch_field and depth < switch_field[-1][0]:
            switch_field.pop()
        locals_ = [k for k in locals_ if depth >= k[2]]
    return found


def main(args):
    if not args or args[0].startswith("-"):
        print(__doc__)
        return 2
    root = args[0]
    listing = "--list" in args
    total = Counter()
    places = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIP_FOLDERS)
        for name in sorted(files):
            if not name.endswith(ENDINGS):
                continue
            path = os.path.join(folder, name)
            for field, line in scan(path):
                total[field] += 1
                places.append("%s:%d: %s" % (os.path.relpath(path, root), line, field))
    if listing:
        print("\n".join(places))
    for field, n in total.most_common():
        print("%6d %s" % (n, field))
    print("%6d in all" % sum(total.values()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
