#!/usr/bin/env python3
"""Counts the engine's mutable objects that live outside its owner records.

Every module keeps its tables and switches in one owner record, an extern object
at namespace scope (its hooks in one `<folder>_hooks.h` record, also extern).
Anything else that the engine libraries hold in writable memory (a variable in an
anonymous namespace, a file-static, a function-local static) is module state
outside its owner, unless it is a constant cache: a table built once from
constant data, the same whatever the program did before (those are listed below,
each with its reason, and counted apart).

The objects come from `nm` over the static libraries of QUEL_ENGINE_ORDER
(cmake/quel.cmake) in a build folder: defined data objects in .bss, .data,
.tbss and .tdata (the relocated read-only data, .data.rel.ro, is constant), less
the compiler's own (exception type references, the guards of function-local
statics).

    count_unowned_state.py <build folder> [--list] [--max N]

prints the count of objects outside the owners, of constant caches and of owner
and hook records; --list names each object outside the owners and each constant
cache with its library; --max exits with 1 when more than N objects are outside
the owners (or a constant cache listed below no longer exists, so the list only
shrinks). --self-test checks the classification over a few made-up symbols.
"""
import os
import re
import subprocess
import sys

# The constant caches: a pattern of the demangled name, and why the object holds
# nothing a session can change.
A = r"\(anonymous namespace\)::"
CONSTANT_CACHES = [
    (r"duza::" + A + r"FixedNames\(\)::table", "the script language's fixed names, from constant tables"),
    (r"duza::" + A + r"ConstantIndex\(\)::index", "the script constants' index, from a constant table"),
    (r"duza::" + A + r"Index\(\)::index", "the built-ins' index, from a constant table"),
    (r"duza::" + A + r"Levels\(\)::levels", "the operators' precedence levels, a constant table"),
    (r"duza::" + A + r"Keywords\(\)::tables", "the keywords and their prefixes, from a constant table"),
    (r"duza::DuzaFindEvent\(.*\)::index", "the events' index, from a constant table"),
    (r"duza::DuzaFindQmVar\(.*\)::index", "the game variables' index, from a constant table"),
    (r"foundation::GlyphPages<.*>::EmptyPage\(\)::empty", "the empty glyph page every directory starts with"),
    (r"session::" + A + r"sorted_keywords\(\)::sorted", "the save file keywords in order, from a constant table"),
    (r"session::" + A + r"kAlikeWeaponGroups", "a constant table"),
    (r"session::" + A + r"kAnswerTexts", "a constant table"),
    (r"simulation::" + A + r"kMicroSections", "a constant table"),
    (r"simulation::reset_definitions\(\)::fresh_enviroment", "the blank environment entry, a constant"),
    (r"simulation::" + A + r"step_distances\(\)::table", "from the constant sight table"),
    (r"map::" + A + r"LastRingWithin\(long\)::nearest_from", "from the constant sight rings"),
    (r"map::" + A + r"Tables\(\)::tables", "the sight tables, a pure function of the hex geometry"),
    (r"map::" + A + r"PlanePairs\(\)::table", "the height planes' depths, a pure function of constants"),
    (r"map::" + A + r"Sequences\(\)::table", "the people's animation sequences, from constant text"),
    (r"map::" + A + r"Steps\(\)::steps", "the birds' step tables, a pure function of constants"),
    (r"media::" + A + r"ColourTables\(\)::tables", "the Theora colour conversion, a pure function of constants"),
    (r"screens::CommandMenus\(\)::menus", "the command menus, from the constant icon table"),
    (r"engine::" + A + r"kModules", "the module table, a constant table"),
    (r"media::Ffmpeg\(\)::library", "FFmpeg's functions, looked up once in the system's libraries"),
    (r"platform::" + A + r"Curl\(\)::library", "libcurl's functions, looked up once in the system's library"),
]

WRITABLE = re.compile(r"^\.(bss|data|tbss|tdata)(\.|$)")


def engine_libraries(root):
    """The engine's library names, lowest first, from cmake/quel.cmake."""
    text = open(os.path.join(root, "cmake", "quel.cmake"), encoding="utf-8").read()
    m = re.search(r"set\(QUEL_ENGINE_ORDER(.*?)\)", text, re.S)
    if not m:
        raise SystemExit("cmake/quel.cmake: no QUEL_ENGINE_ORDER")
    return m.group(1).split()


def find_archive(build, library):
    name = "lib" + library + ".a"
    for folder, _, files in os.walk(build):
        if name in files:
            return os.path.join(folder, name)
    raise SystemExit(f"{build}: no {name} (build the engine first)")


def data_objects(nm_text):
    """(member, class letter, name) of every defined data object in writable memory."""
    member = ""
    for line in nm_text.splitlines():
        m = re.match(r"^Symbols from .*\[(.*)\]:$", line)
        if m:
            member = m.group(1)
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 7 or fields[3] != "OBJECT":
            continue
        name, letter, section = fields[0], fields[2], fields[6]
        if not WRITABLE.match(section) or section.startswith(".data.rel.ro"):
            continue
        if name.startswith("DW.ref.") or name.startswith("guard variable for "):
            continue
        yield member, letter, name


def is_owner(letter, name):
    """An extern object at namespace scope: an owner or hook record."""
    return letter in "BD" and "(" not in name


def constant_cache(name):
    for pattern, _ in CONSTANT_CACHES:
        if re.fullmatch(pattern, name):
            return pattern
    return None


def classify(objects):
    """Splits (library, member, letter, name) rows into outside, caches, owners."""
    outside, caches, owners, seen = [], [], [], set()
    for library, member, letter, name in objects:
        # A local object is one per member; an extern or unique one is one per library.
        key = (library, member if letter in "bdgst" else "", name)
        if key in seen:
            continue
        seen.add(key)
        if is_owner(letter, name):
            owners.append((library, name))
        elif constant_cache(name):
            caches.append((library, name))
        else:
            outside.append((library, name))
    return outside, caches, owners


def self_test():
    rows = [
        ("quel_a", "x.o", "B", "a::Owner"),
        ("quel_a", "x.o", "b", "a::(anonymous namespace)::counter"),
        ("quel_a", "y.o", "b", "a::(anonymous namespace)::counter"),
        ("quel_a", "x.o", "u", "a::Table()::table"),
        ("quel_a", "y.o", "u", "a::Table()::table"),
        ("quel_a", "x.o", "d", "a::Cache()::cache"),
    ]
    CONSTANT_CACHES.append((r"a::Cache\(\)::cache", "test"))
    outside, caches, owners = classify(rows)
    CONSTANT_CACHES.pop()
    expected = ([("quel_a", "a::(anonymous namespace)::counter")] * 2 + [("quel_a", "a::Table()::table")],
                [("quel_a", "a::Cache()::cache")], [("quel_a", "a::Owner")])
    if (outside, caches, owners) != expected:
        print("self-test failed:", outside, caches, owners)
        return 1
    sample = ("\nSymbols from libquel_a.a[x.o]:\n\n"
              "a::Owner            |0000|   B  |            OBJECT|0008|     |.bss\n"
              "a::kTable           |0000|   d  |            OBJECT|0008|     |.data.rel.ro.local\n"
              "guard variable for a::T()::t|0000|   b  |     OBJECT|0008|     |.bss._ZGVZ\n"
              "a::(anonymous namespace)::n|0000|   d  |      OBJECT|0004|     |.data\n")
    got = list(data_objects(sample))
    if got != [("x.o", "B", "a::Owner"), ("x.o", "d", "a::(anonymous namespace)::n")]:
        print("self-test failed: nm rows", got)
        return 1
    print("self-test passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    args = argv[1:]
    listing = "--list" in args
    limit = None
    if "--max" in args:
        limit = int(args[args.index("--max") + 1])
        del args[args.index("--max"):args.index("--max") + 2]
    args = [a for a in args if a != "--list"]
    if len(args) != 1:
        print(__doc__)
        return 2
    build = args[0]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    rows = []
    for library in engine_libraries(root):
        archive = find_archive(build, library)
        nm = subprocess.run(["nm", "-C", "--format=sysv", "--defined-only", archive], capture_output=True,
                            text=True, check=True)
        rows.extend((library, member, letter, name) for member, letter, name in data_objects(nm.stdout))
    outside, caches, owners = classify(rows)
    if listing:
        for library, name in outside:
            print(f"outside  {library}  {name}")
        for library, name in caches:
            print(f"constant {library}  {name}")
    print(f"mutable objects outside owner records: {len(outside)}")
    print(f"constant caches: {len(caches)}")
    print(f"owner and hook records: {len(owners)}")
    status = 0
    found = {constant_cache(name) for _, name in caches}
    for pattern, _ in CONSTANT_CACHES:
        if pattern not in found:
            print(f"constant cache {pattern} no longer exists: take it off the list")
            status = 1
    if limit is not None and len(outside) > limit:
        print(f"more than {limit} mutable objects outside owner records")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
