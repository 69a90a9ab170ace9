/*
 * Walks the code once from word 0, moving on by each instruction's length, and returns the first
 * failure as text, or an empty string. The boundary flags are built beforehand; jump targets are
 * gathered on the way and tested against the flags afterwards, followed by the record entries. A
 * malformed instruction is therefore reported before a bad jump, and a bad jump before a bad
 * entry.
 */
#include "DUZA/code_verifier.h"

#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_code.h"
#include "DUZA/script_threads.h"
#include "foundation/pascal.h"

namespace duza {

// Flags the first word of each instruction and leaves operand words false: GO 2, RET gives true,
// false, true.
std::vector<bool> DuzaInstructionStarts(const std::vector<int32_t>& code) {
  std::vector<bool> starts(code.size(), false);
  for (size_t p = 0; p < code.size(); p += static_cast<size_t>(DuzaOpLength(code[p]))) starts[p] = true;
  return starts;
}

std::string DuzaVerifyCode(const std::vector<int32_t>& code, const TDuzaCodeLimits& limits,
                           const std::vector<int32_t>& entries) {
  const int64_t n = static_cast<int64_t>(code.size());
  if (n > kDuzaCodeSize) return "code longer than " + foundation::IntToStr(kDuzaCodeSize) + " words";
  const std::vector<bool> starts = DuzaInstructionStarts(code);
  auto at = [](int64_t p) { return " at code position " + foundation::IntToStr(p); };
  auto inRange = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  std::vector<std::pair<int64_t, int32_t>> targets;  // (instruction, target)
  for (int64_t p = 0; p < n;) {
    const int32_t op = code[p];
    // These operations have numbers inside the table's range but are refused all the same.
    const bool known = op >= 1 && op <= kDuzaOpCount && op != TICKTEST && op != TIME && op != LD_FROM_QMVAR &&
                       !(op >= LAND && op <= LNOT);
    if (!known) return "unknown instruction " + foundation::IntToStr(op) + at(p);
    const int len = DuzaOpLength(op);
    // Must come before the operands are read, since they lie at p + 1 to p + 3.
    if (p + len > n) return "instruction beyond the end of the code" + at(p);
    const int32_t a = len > 1 ? code[p + 1] : 0, b = len > 2 ? code[p + 2] : 0, c = len > 3 ? code[p + 3] : 0;
    bool ok = true;
    switch (op) {
      case IFFALSE: case IFTRUE: case GO: targets.emplace_back(p, a); break;
      case PPOPN: ok = inRange(a, 0, kDuzaStackSize); break;
      // Tables count from 1 and the limit is included: with 3 globals, 1 and 3 pass, 0 and 4 fail.
      case LD_GLOB: case LD_FROM_GLOB: case LD_ADDR_GLOB: ok = inRange(a, 1, limits.globals); break;
      case LD_EXP: case LD_FROM_EXP: case LD_ADDR_EXP: ok = inRange(a, 1, limits.exports); break;
      case LD_LOC: case LD_FROM_LOC: case LD_ADDR_LOC: ok = inRange(a, 1, limits.modules); break;
      case LD_QMVAR: case LD_ADDR_QMVAR: ok = inRange(a, 1, kDuzaQmVarCount); break;
      // Here a is the frame distance, 0 for the current frame, and b the slot number.
      case LD_VAR: case LD_FROM_VAR: case LD_ADDR_VAR: ok = inRange(a, 0, 99) && inRange(b, 1, kDuzaStackSize); break;
      case LD_STRING: ok = inRange(a, 1, limits.strings); break;
      case CALL_QM: ok = inRange(a, 1, kDuzaBuiltinCount); break;
      case CALL:
        ok = inRange(b, 0, kDuzaStackSize) && inRange(c, 0, kDuzaStackSize);
        targets.emplace_back(p, a);
        break;
      default: break;
    }
    if (!ok) return std::string("bad operand of ") + DuzaOpName(op) + at(p);
    p += len;
  }
  // Execution never runs off the end: the last instruction ends, returns or jumps.
  if (n > 0) {
    // The last word may be an operand: for a final GO 5 this steps back from the 5 to GO.
    int64_t last = n - 1;
    while (last > 0 && !starts[last]) --last;
    const int32_t op = code[last];
    if (op != END && op != RET && op != GO) return "code does not end with END, RET or GO";
  }
  for (const auto& [p, target] : targets)
    if (target < 0 || target >= n || !starts[target]) return "jump target off an instruction" + at(p);
  // With empty code, any entry fails here.
  for (int32_t e : entries)
    if (e < 0 || e >= n || !starts[e]) return "entry " + foundation::IntToStr(e) + " off an instruction";
  return std::string();
}

}  // namespace duza
