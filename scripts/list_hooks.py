#!/usr/bin/env python3
"""Lists every hook of the engine's hook records, for the hook check.

A hook is a std::function member of a `<folder>_hooks.h` record reached from
the record's `extern` owner (nested records included): `SessionHooks.screens`
holds the session's screen hooks. The build runs this over the hook headers of
the folders below the programs and writes one line a hook,

    QUEL_HOOK(session::SessionHooks.screens.show_query)

which engine/hook_table.cpp includes to look at every hook by name. A member
that is neither a std::function nor a record of the same header is no hook
(plain values, counters). Usage:

    list_hooks.py OUTPUT HEADER...

--self-test checks the parser on a record written here.
"""

import re
import sys

TOKEN = re.compile(r"[A-Za-z_][A-Za-z_0-9:]*|::|\S")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)


def split_statements(body):
    """The body's statements at its own level (nested braces and brackets kept)."""
    out, depth, angle, start = [], 0, 0, 0
    for i, c in enumerate(body):
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == "<":
            angle += 1
        elif c == ">":
            angle -= 1
        elif c == ";" and depth == 0 and angle <= 0:
            out.append(body[start:i].strip())
            start = i + 1
    return out


def parse(text):
    """Records by name ({name: [(type, member)]}) and owners [(ns, type, name)]."""
    text = strip_comments(text)
    records, owners = {}, []
    ns_stack = []  # (namespace name, brace depth at which it opened)
    depth = 0
    i = 0
    while i < len(text):
        m = re.compile(r"namespace\s+([A-Za-z_][A-Za-z_0-9:]*)\s*\{").match(text, i)
        if m:
            ns_stack.append((m.group(1), depth))
            depth += 1
            i = m.end()
            continue
        m = re.compile(r"struct\s+([A-Za-z_][A-Za-z_0-9]*)\s*\{").match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            # The record's body up to its matching brace.
            j, level = m.end(), 1
            while level:
                level += {"{": 1, "}": -1}.get(text[j], 0)
                j += 1
            members = []
            for st in split_statements(text[m.end():j - 1]):
                st = re.sub(r"\s+", " ", st)
                mm = re.match(r"^(.*[>\w])\s+([a-z_][a-z_0-9]*)\s*(?:=.*|\{.*\})?$", st)
                if mm and "(" not in mm.group(1).replace("std::function<", ""):
                    members.append((mm.group(1).strip(), mm.group(2)))
                elif mm and mm.group(1).startswith("std::function<"):
                    members.append((mm.group(1).strip(), mm.group(2)))
            records[m.group(1)] = members
            i = j
            continue
        m = re.compile(r"extern\s+([A-Za-z_][A-Za-z_0-9]*)\s+([A-Za-z_][A-Za-z_0-9]*)\s*;").match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            owners.append(("::".join(n for n, _ in ns_stack), m.group(1), m.group(2)))
            i = m.end()
            continue
        c = text[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if ns_stack and ns_stack[-1][1] == depth:
                ns_stack.pop()
        i += 1
    return records, owners


def hooks_of(text):
    records, owners = parse(text)
    out = []

    def walk(path, record):
        for member_type, member in records.get(record, []):
            if member_type.startswith("std::function<"):
                out.append(path + "." + member)
            elif member_type in records:
                walk(path + "." + member, member_type)

    for ns, record, name in owners:
        if record in records:
            walk((ns + "::" if ns else "") + name, record)
    return out


def self_test():
    sample = """
    // a remark: struct TNot { std::function<void()> gone; };
    namespace outer {
    struct TInner {
      std::function<int32_t(const std::vector<int>& a,
                            int b)> wrapped;
      int32_t counter = 0;
    };
    struct TArgs { int x; };
    struct TOwn {
      TInner inner;  // set by someone
      std::function<void()> plain;
      TArgs args;
    };
    extern TOwn OwnHooks;
    }  // namespace outer
    """
    got = hooks_of(sample)
    want = ["outer::OwnHooks.inner.wrapped", "outer::OwnHooks.plain"]
    if got != want:
        print("list_hooks self-test: got %s, want %s" % (got, want), file=sys.stderr)
        return 1
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    lines = []
    for header in argv[2:]:
        with open(header, encoding="utf-8") as f:
            for hook in hooks_of(f.read()):
                lines.append("QUEL_HOOK(%s)\n" % hook)
    text = "// Written by scripts/list_hooks.py: every hook of the hook records.\n" + "".join(lines)
    try:
        with open(argv[1], encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
