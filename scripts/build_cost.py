#!/usr/bin/env python3
"""Where a build's time goes, read from a build folder after a cold build.

Reads the build folder's .ninja_log (one line per job: start and end in ms,
output path) and prints:
  - the processor time per top-level folder, split into the engine libraries,
    the test programs, the tools, the benchmarks, the fuzz programs and the
    rest; a job's time is its wall time, which on an unloaded machine is its
    processor time, and the sum over jobs is what the build costs in cores;
  - the most expensive translation units and the most expensive links;
  - the slowest tests, from ctest's own record of the last run of each test
    (Testing/Temporary/CTestCostData.txt), counting only the tests of the last
    run (LastTest.log) when it names them: the record keeps entries of tests
    that no longer exist.

Only the last run of each output counts (ninja appends a line per run), so
read the log of a cold build for the cold figures: a warm rebuild shows only
what it rebuilt.
"""

import argparse
import os
import sys
from collections import defaultdict

ENGINE = ("platform", "foundation", "graphics", "map", "simulation", "session",
          "DUZA", "macros", "toolkit", "screens", "media", "engine")
PROGRAMS = ("game", "multiplayer", "editor", "script_editor")
OBJECT_SUFFIXES = (".o", ".obj", ".gch")


def read_ninja_log(path):
    """Latest (seconds, output) per output of a ninja log (format v5)."""
    latest = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        first = log.readline()
        if not first.startswith("# ninja log v"):
            raise SystemExit(f"build-cost: {path}: not a ninja log (first line {first.strip()!r})")
        for number, line in enumerate(log, start=2):
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4:
                raise SystemExit(f"build-cost: {path}:{number}: expected 5 tab-separated fields")
            start, end, output = int(fields[0]), int(fields[1]), fields[3]
            latest[output] = max(0, end - start) / 1000.0
    return latest


def classify(output):
    """The folder group an output's time is charged to."""
    parts = output.split("/")
    top = parts[0]
    if "tests" in parts or top == "test_support":
        return "tests"
    if top == "tools":
        return "tools"
    if top == "bench":
        return "benchmarks"
    if top == "fuzz":
        return "fuzz"
    if top in ENGINE:
        return "engine"
    if top in PROGRAMS:
        return "programs"
    return "other"


def folder_of(output):
    """The top-level source folder an output belongs to (map/view for map's)."""
    parts = output.split("/")
    if parts[0] in ("map", "DUZA", "session", "simulation", "graphics") and len(parts) > 2 \
            and parts[1] not in ("CMakeFiles", "tests"):
        return parts[0] + "/" + parts[1]
    return parts[0]


def is_compile(output):
    return output.endswith(OBJECT_SUFFIXES)


def is_link(output):
    if is_compile(output) or output.startswith("/") or "CMakeFiles" in output.split("/")[-1]:
        return False
    name = output.split("/")[-1]
    return name.endswith((".a", ".so")) or "." not in name


def source_name(output):
    """A translation unit's source path from its object path."""
    parts = output.split("/")
    if "CMakeFiles" in parts:
        i = parts.index("CMakeFiles")
        rest = parts[i + 2:]  # skip <target>.dir
        # Sources outside the target's folder appear with ".." spelled "__".
        rest = [".." if part == "__" else part for part in rest]
        name = os.path.normpath("/".join(parts[:i] + rest))
        for suffix in OBJECT_SUFFIXES:
            if name.endswith(suffix):
                return name[: -len(suffix)]
    return output


def minutes(seconds):
    return f"{seconds / 60:7.1f} min"


def print_build(jobs, top):
    total = sum(jobs.values())
    print(f"Processor time of the build: {minutes(total)} over {len(jobs)} jobs")
    groups = defaultdict(float)
    folders = defaultdict(float)
    for output, seconds in jobs.items():
        group = classify(output)
        groups[group] += seconds
        folders[(group, folder_of(output))] += seconds
    print("\nBy group:")
    for group, seconds in sorted(groups.items(), key=lambda g: -g[1]):
        print(f"  {group:<12} {minutes(seconds)}  {100 * seconds / max(total, 1e-9):5.1f} %")
    print("\nBy folder:")
    for (group, folder), seconds in sorted(folders.items(), key=lambda f: -f[1]):
        print(f"  {group:<12} {folder:<28} {minutes(seconds)}")
    units = sorted(((s, source_name(o)) for o, s in jobs.items() if is_compile(o)), reverse=True)
    print(f"\nThe {top} most expensive translation units:")
    for seconds, name in units[:top]:
        print(f"  {seconds:7.1f} s  {name}")
    links = sorted(((s, o) for o, s in jobs.items() if is_link(o)), reverse=True)
    print(f"\nThe {top} most expensive links and archives:")
    for seconds, name in links[:top]:
        print(f"  {seconds:7.1f} s  {name}")


def print_tests(build, top, label):
    path = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
    if not os.path.exists(path):
        print(f"\n{label}: no test timings ({path} missing: run the suite first)")
        return
    tests = {}  # the last cost given for each name
    with open(path, encoding="utf-8", errors="replace") as data:
        for line in data:
            if line.startswith("---"):
                break  # the failed tests follow
            fields = line.split()
            if len(fields) == 3:
                try:
                    tests[fields[0]] = float(fields[2])
                except ValueError:
                    pass
    last_run = read_last_run(os.path.join(build, "Testing", "Temporary", "LastTest.log"))
    tests = sorted(((seconds, name) for name, seconds in tests.items() if not last_run or name in last_run),
                   reverse=True)
    print(f"\n{label}: {len(tests)} tests, {sum(t for t, _ in tests):.1f} s in all; the {top} slowest:")
    for seconds, name in tests[:top]:
        print(f"  {seconds:7.2f} s  {name}")


def read_last_run(path):
    """The names of the tests ctest's last run started ("n/m Testing: name"); empty when unknown."""
    names = set()
    if not os.path.exists(path):
        return names
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            head, found, name = line.partition(" Testing: ")
            if found and "/" in head:
                names.add(name.strip())
    return names


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", help="build folders (each with a .ninja_log)")
    parser.add_argument("--top", type=int, default=15, help="how many units, links and tests to list")
    args = parser.parse_args(argv)
    for build in args.builds:
        log = os.path.join(build, ".ninja_log")
        if not os.path.exists(log):
            raise SystemExit(f"build-cost: {log}: no ninja log (build {build} with Ninja first)")
        print(f"== {build}")
        print_build(read_ninja_log(log), args.top)
        print_tests(build, args.top, f"Tests of {build}")
        print()


if __name__ == "__main__":
    main(sys.argv[1:])
