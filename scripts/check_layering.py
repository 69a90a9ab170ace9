#!/usr/bin/env python3
"""Checks the engine's layering: which folder may include which.

Reads the rule table (scripts/layering_rules.txt), scans every source and header
of the engine and the programs (test folders and the non-engine folders left
out) and prints each #include "..." that breaks a rule as
    <file>:<line>: #include "<target>" (<rule prefix> may not include it)
It exits with 1 when it found any, and also when an allowed break no longer
exists (so the allow-list only shrinks). --self-test runs the checker over a
small tree with a planted bad include.
"""
import os
import re
import sys
import tempfile

SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class Rules:
    def __init__(self, text, where):
        self.groups = {}
        self.rules = []  # (prefix, [allowed prefixes])
        self.allowed = set()  # (file, target)
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if words[0] == "group" and len(words) >= 3 and words[2] == "=":
                self.groups[words[1]] = words[3:]
            elif words[0] == "rule" and "->" in words:
                arrow = words.index("->")
                targets = []
                for w in words[arrow + 1:]:
                    targets.extend(self.groups.get(w, [w]))
                for w in words[1:arrow]:
                    for prefix in self.groups.get(w, [w]):
                        self.rules.append((prefix, targets))
            elif words[0] == "allow" and len(words) == 3:
                self.allowed.add((words[1], words[2]))
            else:
                raise SystemExit(f"{where}:{number}: cannot read rule line: {raw}")
        self.prefixes = sorted({p for p, _ in self.rules}, key=len, reverse=True)

    def rule_of(self, path):
        """The longest rule prefix that matches path, with its allowed prefixes."""
        for prefix in self.prefixes:
            if path.startswith(prefix):
                allowed = [t for p, ts in self.rules if p == prefix for t in ts]
                return prefix, allowed
        return None, None


def source_files(root, rules):
    for prefix in sorted({p.split("/", 1)[0] for p in rules.prefixes}):
        top = os.path.join(root, prefix)
        if not os.path.isdir(top):
            continue
        for folder, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, path, target):
    """The include as a path from the root: beside the file first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target).replace(os.sep, "/")


def check(root, rules):
    """The breaks found (lines of text) and the allowed breaks that were seen."""
    breaks, seen = [], set()
    for path in source_files(root, rules):
        prefix, allowed = rules.rule_of(path)
        if prefix is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                # Only includes of the checkout's folders are judged; "..." includes
                # of system headers resolve nowhere in it.
                top = target.split("/", 1)[0]
                if not os.path.isdir(os.path.join(root, top)) or "/" not in target:
                    continue
                if any(target.startswith(a) for a in allowed):
                    continue
                if (path, target) in rules.allowed:
                    seen.add((path, target))
                    continue
                breaks.append(f'{path}:{number}: #include "{m.group(1)}" ({prefix} may not include it)')
    return breaks, seen


def run(root, rules_file):
    with open(rules_file, encoding="utf-8") as f:
        rules = Rules(f.read(), rules_file)
    breaks, seen = check(root, rules)
    for line in breaks:
        print(line)
    stale = sorted(rules.allowed - seen)
    for path, target in stale:
        print(f"{rules_file}: allow {path} {target}: no such include any more; remove the line")
    if breaks or stale:
        print(f"layering: {len(breaks)} include(s) break the rules of {rules_file}")
        return 1
    print(f"layering: every include follows {rules_file} ({len(rules.allowed)} known break(s) allowed)")
    return 0


def self_test():
    rules_text = """
group engine = platform/ foundation/ graphics/
group base = foundation/pascal.
rule platform/ -> platform/
rule base -> base platform/
rule foundation/ -> foundation/ platform/
rule graphics/ -> engine
allow foundation/old.cpp graphics/old.h
"""
    files = {
        "platform/files.h": '#include "platform/clock.h"\n',
        "platform/clock.h": "",
        "foundation/pascal.h": '#include "platform/clock.h"\n#include <string>\n',
        "foundation/pak.cpp": '#include "foundation/pascal.h"\n#include "graphics/layers.h"\n',
        "foundation/old.cpp": '#include "graphics/old.h"\n',
        "foundation/tests/pak_test.cpp": '#include "graphics/layers.h"\n',
        "graphics/layers.h": '#include "foundation/pascal.h"\n',
        "graphics/old.h": "",
    }
    failures = []
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        for path, text in files.items():
            write(path, text)
        write("rules.txt", rules_text)
        rules = Rules(rules_text, "rules.txt")
        breaks, seen = check(root, rules)
        want = ['foundation/pak.cpp:2: #include "graphics/layers.h" (foundation/ may not include it)']
        if breaks != want:
            failures.append(f"planted include: got {breaks}, want {want}")
        if seen != {("foundation/old.cpp", "graphics/old.h")}:
            failures.append(f"allowed break not seen: {seen}")
        if run(root, os.path.join(root, "rules.txt")) != 1:
            failures.append("a tree with a bad include passed")
        # The base may not reach the rest of its own folder.
        write("foundation/pascal.h", '#include "foundation/pak.h"\n')
        breaks, _ = check(root, rules)
        if not any(b.startswith("foundation/pascal.h:1:") for b in breaks):
            failures.append(f"base including the rest of foundation passed: {breaks}")
        # Without the bad includes the tree passes; a stale allow line fails.
        write("foundation/pascal.h", "")
        write("foundation/pak.cpp", '#include "foundation/pascal.h"\n')
        if run(root, os.path.join(root, "rules.txt")) != 0:
            failures.append("a clean tree failed")
        write("foundation/old.cpp", "")
        if run(root, os.path.join(root, "rules.txt")) != 1:
            failures.append("a stale allow line passed")
    for f in failures:
        print("self-test:", f)
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    if "--self-test" in argv:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(here)
    rules_file = argv[2] if len(argv) > 2 else os.path.join(here, "layering_rules.txt")
    return run(root, rules_file)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
