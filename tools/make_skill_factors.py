#!/usr/bin/env python3
"""Writes simulation/skill_factors.cpp: the skill factor table and its two readers.

Row r (1..6) of the table holds (1 + 0.02 r)^e for the exponents e = -10..50.
Each entry is the exact power, a fraction ((50 + r) / 50)^e of whole numbers,
rounded once to the nearest double (Python's division of whole numbers rounds
correctly), and written as a hexadecimal literal so the compiler reads back the
same bits. The simulation then scales with identical numbers on every machine
and never asks a maths library at run time.

    make_skill_factors.py [OUT]       writes the file to OUT (standard output without)
    make_skill_factors.py --check F   exits 1 with the first differing line when F
                                      is not what this script writes
"""
import sys
from fractions import Fraction

ROWS = range(1, 7)
EXPONENTS = range(-10, 51)
PER_LINE = 4

HEAD = """\
#include "simulation/skill_factors.h"

#include <algorithm>

#include "simulation/objects/hex_geometry.h"

namespace simulation {

namespace {

// (1 + 0.02 r)^e for r = 1..6 and e = -10..50, each the exact power rounded to
// the nearest double. Written by tools/make_skill_factors.py; a test compares
// this file with what the script writes.
constexpr double kSkillFactors[kSkillFactorRows - 1][kSkillFactorMaxExponent - kSkillFactorMinExponent + 1] = {
"""

TAIL = """\
};

}  // namespace

double skill_factor(int32_t row, int32_t exponent) {
  row = std::clamp(row, 0, kSkillFactorRows - 1);
  if (row == 0) return 0;
  exponent = std::clamp(exponent, kSkillFactorMinExponent, kSkillFactorMaxExponent);
  return kSkillFactors[row - 1][exponent - kSkillFactorMinExponent];
}

int32_t skill_scaled(int32_t value, int32_t r, int32_t e) { return rnd(value * skill_factor(r, e)); }

}  // namespace simulation
"""


def factor(row, exponent):
    """(1 + 0.02 row)^exponent rounded once to the nearest double."""
    return float(Fraction(50 + row, 50) ** exponent)


def table_text():
    lines = []
    for row in ROWS:
        lines.append("    // %.2f^e" % (1 + 0.02 * row))
        lines.append("    {")
        values = [factor(row, e).hex() for e in EXPONENTS]
        for start in range(0, len(values), PER_LINE):
            lines.append("        " + " ".join(v + "," for v in values[start:start + PER_LINE]))
        lines.append("    },")
    return "\n".join(lines) + "\n"


def file_text():
    return HEAD + table_text() + TAIL


def check(path):
    with open(path, encoding="utf-8") as f:
        have = f.read().split("\n")
    want = file_text().split("\n")
    for number, (a, b) in enumerate(zip(have, want), start=1):
        if a != b:
            print("%s:%d: is   %s\n%s:%d: want %s" % (path, number, a, path, number, b))
            return 1
    if len(have) != len(want):
        print("%s: %d lines, the script writes %d" % (path, len(have), len(want)))
        return 1
    return 0


def main(args):
    if len(args) == 2 and args[0] == "--check":
        return check(args[1])
    if len(args) > 1:
        print(__doc__)
        return 2
    text = file_text()
    if args:
        with open(args[0], "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
