#!/usr/bin/env python3
"""Checks the engine's layering: which folder may include which, and that no
folders include one another round a cycle.

Reads the rule table (scripts/layering_rules.txt), scans every source and header
of the engine and the programs (test folders and the non-engine folders left
out) and prints each #include "..." that breaks a rule as
    <file>:<line>: #include "<target>" (<rule prefix> may not include it)
Every folder that holds sources is a unit of the order, sub-folders included: it
needs a row of its own in the table (a folder without one is reported), and the
includes are joined into a graph of folders, each file counted in the folder
that holds it (a group of files the table names inside a folder gets its own
rule but stays part of its folder), in which every cycle is printed, one edge a
line with an include that makes it:
    cycle: a/ -> a/b/ -> a/
        a/x.cpp:3: #include "a/b/y.h"
        a/b/z.h:7: #include "a/w.h"
A strict order cannot hold a cycle; the cycle report catches one that rules
allow (two folders that may include each other) or that a broken include makes.
It exits with 1 when it found a break, a folder without a row or a cycle, and
also when an allowed break no longer exists (so the allow-list only shrinks).
--self-test runs the checker over small trees with planted bad includes, a
folder without a row and planted cycles, sub-folder cycles among them.
"""
import os
import re
import sys
import tempfile

SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class Rules:
    """The rule table: groups, the strict order, the free rules and the allow-list.

    order <prefix or group> ...   one layer of the strict order, lowest first: its
                                  files may include files of this layer and of the
                                  layers above it in the table; a file belongs to
                                  the layer of its longest matching prefix, so a
                                  parent folder low in the order does not let its
                                  sub-folders reach one another
    rule <left> ... -> <right> ...
                                  files under the left prefixes may include only
                                  files under the right ones
    deny <left> ... -> <right> ...
                                  files under the left prefixes may not include
                                  files under the right ones, whatever else allows it
    """

    def __init__(self, text, where):
        self.groups = {}
        self.rules = []  # (prefix, [allowed prefixes], whether they name exact layers)
        self.unit = {}  # prefix -> the row that names it (the group's name for a group)
        self.allowed = set()  # (file, target)
        self.denied = []  # (prefix, denied prefix)
        below = []  # the prefixes of the order so far
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if words[0] == "group" and len(words) >= 3 and words[2] == "=":
                self.groups[words[1]] = words[3:]
            elif words[0] == "order" and len(words) >= 2:
                layer = [p for w in words[1:] for p in self.groups.get(w, [w])]
                below.extend(layer)
                for w in words[1:]:
                    for prefix in self.groups.get(w, [w]):
                        self.add_rule(prefix, list(below), w, where, number, exact=True)
            elif words[0] == "rule" and "->" in words:
                arrow = words.index("->")
                targets = []
                for w in words[arrow + 1:]:
                    targets.extend(self.groups.get(w, [w]))
                for w in words[1:arrow]:
                    for prefix in self.groups.get(w, [w]):
                        self.add_rule(prefix, targets, w, where, number)
            elif words[0] == "deny" and "->" in words:
                arrow = words.index("->")
                for w in words[1:arrow]:
                    for prefix in self.groups.get(w, [w]):
                        for v in words[arrow + 1:]:
                            self.denied.extend((prefix, d) for d in self.groups.get(v, [v]))
            elif words[0] == "allow" and len(words) == 3:
                self.allowed.add((words[1], words[2]))
            else:
                raise SystemExit(f"{where}:{number}: cannot read rule line: {raw}")
        self.prefixes = sorted({p for p, _, _ in self.rules}, key=len, reverse=True)

    def add_rule(self, prefix, targets, unit, where, number, exact=False):
        if prefix in self.unit and self.unit[prefix] != unit:
            raise SystemExit(f"{where}:{number}: {prefix} is already in {self.unit[prefix]}")
        self.unit[prefix] = unit
        self.rules.append((prefix, targets, exact))

    def prefix_of(self, path):
        """The longest rule prefix that matches path; None when none does."""
        for prefix in self.prefixes:
            if path.startswith(prefix):
                return prefix
        return None

    def may_include(self, path, target):
        """Whether the rule of path lets it include target: an order row takes the
        layers below it as they are (target's own layer must be one of them), a
        rule line everything under its prefixes."""
        prefix = self.prefix_of(path)
        target_prefix = self.prefix_of(target)
        for p, targets, exact in self.rules:
            if p != prefix:
                continue
            if exact and target_prefix in targets:
                return True
            if not exact and any(target.startswith(t) for t in targets):
                return True
        return False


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


def folder_of(path):
    """The folder that holds a file, as a prefix ("a/b/" for "a/b/c.h")."""
    return path.rsplit("/", 1)[0] + "/"


def folders_without_row(root, rules):
    """Every folder that holds judged sources but has no row of its own, sorted."""
    return sorted({folder_of(path) for path in source_files(root, rules)
                   if rules.prefix_of(path) is not None and folder_of(path) not in rules.unit})


def resolve(root, path, target):
    """The include as a path from the root: beside the file first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target).replace(os.sep, "/")


def includes(root, rules):
    """(file, line number, include text, target path) of every judged include."""
    for path in source_files(root, rules):
        if rules.prefix_of(path) is None:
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
                yield path, number, m.group(1), target


def check(root, rules):
    """The breaks found (lines of text) and the allowed breaks that were seen."""
    breaks, seen = [], set()
    for path, number, text, target in includes(root, rules):
        prefix = rules.prefix_of(path)
        denied = any(path.startswith(p) and target.startswith(d) for p, d in rules.denied)
        if not denied and rules.may_include(path, target):
            continue
        if (path, target) in rules.allowed:
            seen.add((path, target))
            continue
        breaks.append(f'{path}:{number}: #include "{text}" ({prefix} may not include it)')
    return breaks, seen


def folder_cycles(root, rules, with_knots=False):
    """One cycle through each knot of the folder graph (a set of folders that all
    reach one another), each as a list of (folder, next folder, an include that
    makes the edge), in a stable order; with_knots also gives the knots. Each
    file counts in the folder that holds it, whatever rule prefix it follows."""
    edges = {}  # (from folder, to folder) -> first include seen
    for path, number, text, target in includes(root, rules):
        if rules.prefix_of(target) is None:
            continue
        a, b = folder_of(path), folder_of(target)
        if a != b:
            edges.setdefault((a, b), f'{path}:{number}: #include "{text}"')
    graph = {}
    for a, b in sorted(edges):
        graph.setdefault(a, []).append(b)
        graph.setdefault(b, [])
    cycles, knots = [], []
    for component in strongly_connected(graph):
        if len(component) < 2:
            continue
        # One cycle through the component's lowest-named folder, found by a
        # breadth-first search back to it, names the files that close it.
        members = set(component)
        start = min(component)
        back = {start: None}
        queue = [start]
        end = None
        while queue and end is None:
            node = queue.pop(0)
            for nxt in graph[node]:
                if nxt not in members:
                    continue
                if nxt == start:
                    end = node
                    break
                if nxt not in back:
                    back[nxt] = node
                    queue.append(nxt)
        path = [end]
        while back[path[-1]] is not None:
            path.append(back[path[-1]])
        path.reverse()
        path.append(start)
        cycles.append([(x, y, edges[(x, y)]) for x, y in zip(path, path[1:])])
        knots.append(component)
    return (cycles, knots) if with_knots else cycles


def strongly_connected(graph):
    """Tarjan's strongly connected components, iterative, in a stable order."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, 0)]
        while work:
            node, i = work.pop()
            if i == 0:
                index[node] = low[node] = counter
                counter += 1
                stack.append(node)
                on_stack.add(node)
            successors = graph[node]
            if i < len(successors):
                work.append((node, i + 1))
                nxt = successors[i]
                if nxt not in index:
                    work.append((nxt, 0))
                elif nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
                continue
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
    return result


def run(root, rules_file):
    with open(rules_file, encoding="utf-8") as f:
        rules = Rules(f.read(), rules_file)
    breaks, seen = check(root, rules)
    for line in breaks:
        print(line)
    rowless = folders_without_row(root, rules)
    for folder in rowless:
        print(f"{folder}: a folder with sources has no row of its own in {rules_file}")
    stale = sorted(rules.allowed - seen)
    for path, target in stale:
        print(f"{rules_file}: allow {path} {target}: no such include any more; remove the line")
    cycles, knots = folder_cycles(root, rules, with_knots=True)
    for cycle, knot in zip(cycles, knots):
        line = "cycle: " + " -> ".join([cycle[0][0]] + [b for _, b, _ in cycle])
        if len(knot) > len(cycle):
            line += f" (one of the cycles among {', '.join(knot)})"
        print(line)
        for _, _, include in cycle:
            print("    " + include)
    if breaks or stale or cycles or rowless:
        print(f"layering: {len(breaks)} include(s) break the rules of {rules_file}, "
              f"{len(rowless)} folder(s) without a row, {len(cycles)} folder cycle(s)")
        return 1
    print(f"layering: every include follows {rules_file}, no folder cycle "
          f"({len(rules.allowed)} known break(s) allowed)")
    return 0


def self_test():
    rules_text = """
group base = foundation/pascal.
order platform/
order base
order foundation/
order graphics/
rule game/ tools/ -> platform/ foundation/ graphics/ game/ tools/
rule editor/ -> platform/ foundation/ graphics/ editor/
deny graphics/ -> foundation/pak.
allow game/old.cpp editor/old.h
"""
    files = {
        "platform/files.h": '#include "platform/clock.h"\n',
        "platform/clock.h": "",
        "foundation/pascal.h": '#include "platform/clock.h"\n#include <string>\n',
        "foundation/pak.cpp": '#include "foundation/pascal.h"\n#include "graphics/layers.h"\n',
        "game/old.cpp": '#include "editor/old.h"\n',
        "foundation/tests/pak_test.cpp": '#include "graphics/layers.h"\n',
        "graphics/layers.h": '#include "foundation/pascal.h"\n',
        "editor/old.h": "",
        "game/main.cpp": '#include "graphics/layers.h"\n#include "tools/tool.h"\n',
        "tools/tool.h": "",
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
        if seen != {("game/old.cpp", "editor/old.h")}:
            failures.append(f"allowed break not seen: {seen}")
        if run(root, os.path.join(root, "rules.txt")) != 1:
            failures.append("a tree with a bad include passed")
        # The order: a lower layer may not reach a higher one, the base not the rest
        # of its own folder.
        write("foundation/pascal.h", '#include "foundation/pak.h"\n')
        breaks, _ = check(root, rules)
        if not any(b.startswith("foundation/pascal.h:1:") for b in breaks):
            failures.append(f"base including the rest of foundation passed: {breaks}")
        write("platform/clock.h", '#include "foundation/pascal.h"\n')
        breaks, _ = check(root, rules)
        if not any(b.startswith("platform/clock.h:1:") for b in breaks):
            failures.append(f"the lowest layer including a higher one passed: {breaks}")
        write("platform/clock.h", "")
        write("graphics/layers.h", '#include "foundation/pascal.h"\n#include "foundation/pak.h"\n')
        breaks, _ = check(root, rules)
        if breaks[-1:] != ['graphics/layers.h:2: #include "foundation/pak.h" (graphics/ may not include it)']:
            failures.append(f"a denied include passed: {breaks}")
        write("graphics/layers.h", '#include "foundation/pascal.h"\n')
        # Without the bad includes the tree passes; a stale allow line fails.
        write("foundation/pascal.h", "")
        write("foundation/pak.cpp", '#include "foundation/pascal.h"\n')
        if run(root, os.path.join(root, "rules.txt")) != 0:
            failures.append("a clean tree failed")
        if folder_cycles(root, rules):
            failures.append("a clean tree has a cycle")
        write("game/old.cpp", "")
        if run(root, os.path.join(root, "rules.txt")) != 1:
            failures.append("a stale allow line passed")
        write("game/old.cpp", '#include "editor/old.h"\n')
        # A planted cycle that the rules allow (game and tools may include each
        # other) is found, with the two files that close it.
        write("tools/tool.h", '#include "game/main_window.h"\n')
        write("game/main_window.h", "")
        cycles = folder_cycles(root, rules)
        want = [[("game/", "tools/", 'game/main.cpp:2: #include "tools/tool.h"'),
                 ("tools/", "game/", 'tools/tool.h:1: #include "game/main_window.h"')]]
        if cycles != want:
            failures.append(f"planted cycle: got {cycles}, want {want}")
        if run(root, os.path.join(root, "rules.txt")) != 1:
            failures.append("a tree with a folder cycle passed")
        # A longer cycle through three folders, closed by a broken include.
        write("tools/tool.h", "")
        write("graphics/layers.h", '#include "foundation/pascal.h"\n#include "game/main_window.h"\n')
        cycles = folder_cycles(root, rules)
        if [[a for a, _, _ in c] for c in cycles] != [["game/", "graphics/"]]:
            failures.append(f"two-folder cycle through a broken include: got {cycles}")
        write("game/main_window.h", '#include "tools/tool.h"\n')
        write("tools/tool.h", '#include "graphics/layers.h"\n')
        write("game/main.cpp", "")
        cycles = folder_cycles(root, rules)
        if [[a for a, _, _ in c] for c in cycles] != [["game/", "tools/", "graphics/"]]:
            failures.append(f"three-folder cycle: got {cycles}")
    failures.extend(self_test_folders())
    for f in failures:
        print("self-test:", f)
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def self_test_folders():
    """Sub-folders are units of their own: a sub-folder without a row is reported,
    and a cycle between a folder and its sub-folder is found even where every
    include follows its rule, also when the parent's part in the cycle is a group
    of its files with a rule of their own. Gives the failures found."""
    rules_text = """
group base = lib/pascal.
order platform/
order base
order lib/sub/
order lib/
order lib/mid/
order lib/top/
rule app/ app/part/ -> platform/ lib/ app/
"""
    files = {
        "platform/clock.h": "",
        "lib/pascal.h": '#include "platform/clock.h"\n',
        "lib/sub/reader.h": '#include "lib/pascal.h"\n',
        "lib/chain.h": '#include "lib/sub/reader.h"\n',
        "lib/mid/table.h": '#include "lib/chain.h"\n',
        "lib/top/view.h": '#include "lib/mid/table.h"\n',
        "lib/extra/helper.h": '#include "lib/pascal.h"\n',
        "lib/extra/tests/helper_test.cpp": '#include "app/main.h"\n',
        "app/main.h": '#include "app/part/panel.h"\n',
        "app/part/panel.h": '#include "app/state.h"\n',
        "app/state.h": "",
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
        breaks, _ = check(root, rules)
        if breaks:
            failures.append(f"folders: includes that follow their rules reported: {breaks}")
        # A sub-folder with sources but no row of its own (its tests do not count).
        if folders_without_row(root, rules) != ["lib/extra/"]:
            failures.append(f"folder without a row: got {folders_without_row(root, rules)}")
        # Both cycles run through a sub-folder; the one in lib/ closes through the
        # base group, which is a rule of its own but no folder of its own.
        cycles = folder_cycles(root, rules)
        want = [[("app/", "app/part/", 'app/main.h:1: #include "app/part/panel.h"'),
                 ("app/part/", "app/", 'app/part/panel.h:1: #include "app/state.h"')],
                [("lib/", "lib/sub/", 'lib/chain.h:1: #include "lib/sub/reader.h"'),
                 ("lib/sub/", "lib/", 'lib/sub/reader.h:1: #include "lib/pascal.h"')]]
        if cycles != want:
            failures.append(f"sub-folder cycles: got {cycles}, want {want}")
        if run(root, os.path.join(root, "rules.txt")) != 1:
            failures.append("a tree with sub-folder cycles passed")
        # Without the back edges and with the folder gone the tree passes.
        write("lib/sub/reader.h", '#include "platform/clock.h"\n')
        write("app/part/panel.h", "")
        os.remove(os.path.join(root, "lib/extra/helper.h"))
        if run(root, os.path.join(root, "rules.txt")) != 0:
            failures.append("a tree without sub-folder cycles failed")
        # A row alone does not let a sub-folder include its parent.
        write("lib/sub/reader.h", '#include "lib/chain.h"\n')
        breaks, _ = check(root, Rules(rules_text, "rules.txt"))
        if breaks != ['lib/sub/reader.h:1: #include "lib/chain.h" (lib/sub/ may not include it)']:
            failures.append(f"a sub-folder including its parent above it: got {breaks}")
        write("lib/sub/reader.h", "")
        # The parent's row below lib/mid/ lets it include lib/, not the sibling
        # lib/top/ above it, though lib/top/ lies under the prefix lib/.
        write("lib/mid/table.h", '#include "lib/chain.h"\n#include "lib/top/view.h"\n')
        breaks, _ = check(root, Rules(rules_text, "rules.txt"))
        if breaks != ['lib/mid/table.h:2: #include "lib/top/view.h" (lib/mid/ may not include it)']:
            failures.append(f"a sub-folder including a higher sibling: got {breaks}")
    return failures


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    if "--self-test" in argv:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(here)
    rules_file = argv[2] if len(argv) > 2 else os.path.join(here, "layering_rules.txt")
    return run(root, rules_file)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
