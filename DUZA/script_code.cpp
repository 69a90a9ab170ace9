/*
 * Builds the code buffer word by word while scripts compile, then fixes its jumps, freezes its
 * strings and turns it into listings, line tables and checksums. Emitters append to four parallel
 * arrays, which must stay equally long because a code position indexes them all. Jumps go out with
 * a placeholder and are patched by DuzaApplyFixups once the labels stand. Remarks record where
 * each statement's code begins; DuzaKeepLineMarks copies those positions into the buffer, where
 * DuzaLineAt finds them at run time. The buffer is DuzaCode, while labels, remarks and unfrozen
 * strings belong to DuzaCompiler.
 */
#include "DUZA/script_code.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "DUZA/script_files.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_machine.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_threads.h"

namespace duza {

namespace {

struct OpInfo {
  const char* name;
  char format;
};

// Indexed by operation number, with an empty entry for 0, so the rows must keep the order of
// TDuzaOp. The format character fixes both the instruction's length and how the listing prints its
// operands.
constexpr OpInfo kOps[kDuzaOpCount + 1] = {
    {"", 0},
    {"IFFALSE", 'i'}, {"IFTRUE", 'i'}, {"GO", 'i'}, {"TICKTEST", '-'}, {"ENABLE", '-'},
    {"DISABLE", '-'}, {"ENABLE_MARKED", '-'}, {"DISABLE_MARKED", '-'}, {"MARK", '-'}, {"SYNC", '-'},
    {"ASYNC", '-'}, {"PLUS", '-'}, {"MINUS", '-'}, {"NEG", '-'}, {"MUL", '-'},
    {"DIV", '-'}, {"MOD", '-'}, {"DIVREAL", '-'}, {"INC", '-'}, {"DEC", '-'},
    {"EQUAL", '-'}, {"LESS", '-'}, {"LESSEQUAL", '-'}, {"GREATER", '-'}, {"GREATEREQUAL", '-'},
    {"NONEQUAL", '-'}, {"AND", '-'}, {"OR", '-'}, {"XOR", '-'}, {"NOT", '-'},
    {"LAND", '-'}, {"LOR", '-'}, {"LXOR", '-'}, {"LNOT", '-'}, {"EMPTY", '-'},
    {"LIST", '-'}, {"ADD", '-'}, {"STR", '-'}, {"ARRAY", '-'}, {"TIME", '-'},
    {"IN", '-'}, {"UNION", '-'}, {"ISECT", '-'}, {"DIFF", '-'}, {"DOUBLE", '-'},
    {"PUSH", '-'}, {"POP", '-'}, {"FOR_IN", '-'}, {"FOR_TO", '-'}, {"FOR_DOWNTO", '-'},
    {"PPUSH", '-'}, {"PPOPN", 'i'}, {"LD_GLOB", '#'}, {"LD_EXP", '#'}, {"LD_LOC", '#'},
    {"LD_QMVAR", '#'}, {"LD_VAR", '$'}, {"LD_FROM_GLOB", '#'}, {"LD_FROM_EXP", '#'}, {"LD_FROM_LOC", '#'},
    {"LD_FROM_QMVAR", '#'}, {"LD_FROM_VAR", '$'}, {"LD_ADDR_GLOB", '#'}, {"LD_ADDR_EXP", '#'}, {"LD_ADDR_LOC", '#'},
    {"LD_ADDR_QMVAR", '#'}, {"LD_ADDR_VAR", '$'}, {"ST_TO_ADDR", '-'}, {"LD_INT", 'i'}, {"LD_REAL", 'r'},
    {"LD_STRING", 's'}, {"CALL_QM", '#'}, {"CALL", '%'}, {"RET", '-'}, {"END", '-'},
    {"NOP", '-'}, {"NOP2", '1'}, {"NOP3", '2'}, {"NOP4", '3'}, {"NOP5", '4'},
    {"NOP6", '5'},
};

// Called before anything is pushed, so that code which would be too long fails without leaving
// half an instruction. The sum is made in 64 bits and cannot overflow.
void Reserve(int32_t words) {
  if (static_cast<int64_t>(DuzaCode.code.size()) + words > kDuzaCodeSize) DuzaCompileError("code too long");
}

void Put(int32_t op, std::initializer_list<int32_t> operands) {
  Reserve(static_cast<int32_t>(1 + operands.size()));
  DuzaCode.code.push_back(op);
  DuzaCode.modules.push_back(static_cast<uint8_t>(DuzaCompiler.DuzaEmitModule));
  DuzaCode.lines.push_back(DuzaCompiler.DuzaLine);
  DuzaCode.breakpoints.push_back(0);
  for (int32_t w : operands) {
    DuzaCode.code.push_back(w);
    DuzaCode.modules.push_back(0);
    DuzaCode.lines.push_back(0);
    DuzaCode.breakpoints.push_back(0);
  }
}

}  // namespace

TDuzaCodeBuffer DuzaCode;

const char* DuzaOpName(int32_t op) { return op >= 1 && op <= kDuzaOpCount ? kOps[op].name : ""; }
char DuzaOpFormat(int32_t op) { return op >= 1 && op <= kDuzaOpCount ? kOps[op].format : 0; }

int DuzaOpLength(int32_t op) {
  // Every pass over the code steps by it: a table made from the formats.
  static constexpr auto kLengths = [] {
    std::array<uint8_t, kDuzaOpCount + 1> lengths{};
    for (int k = 0; k <= kDuzaOpCount; ++k) {
      switch (kOps[k].format) {
        case 'i':
        case 's': lengths[k] = 2; break;
        case 'r': lengths[k] = 3; break;
        case '#':
        case '$':
        case '%': lengths[k] = 4; break;
        case '1': case '2': case '3': case '4': case '5':
          // A digit counts the skipped words after the operation: '3' gives a length of 4.
          lengths[k] = static_cast<uint8_t>(1 + (kOps[k].format - '0'));
          break;
        default: lengths[k] = 1; break;
      }
    }
    return lengths;
  }();
  return op >= 1 && op <= kDuzaOpCount ? kLengths[static_cast<size_t>(op)] : 1;
}

// The string pool is not touched here; DuzaFreeStrings empties it.
void DuzaResetCode() {
  DuzaCode.code.clear();
  DuzaCode.modules.clear();
  DuzaCode.lines.clear();
  DuzaCode.breakpoints.clear();
  DuzaCode.lineMarks.clear();
  DuzaCode.plainOps.clear();
  DuzaCode.fusedOps.clear();
  DuzaCode.intSteps.clear();
  DuzaCode.intStepAt.clear();
  DuzaCompiler.DuzaRemarks.clear();
}

void DuzaEmit(int32_t op) { Put(op, {}); }
void DuzaEmitInt(int32_t op, int32_t value) { Put(op, {value}); }
void DuzaEmitReal(int32_t op, int32_t low, int32_t high) { Put(op, {low, high}); }
void DuzaEmitVar(int32_t op, int32_t value) { Put(op, {value, 0, 0}); }
void DuzaEmitVar2(int32_t op, int32_t value, int32_t second) { Put(op, {value, second, 0}); }
void DuzaEmitString(int32_t op, std::string_view text) { Put(op, {DuzaAddString(text)}); }
void DuzaEmitFormat(int32_t op) {
  const int n = DuzaOpLength(op) - 1;
  // Put reserves only the operation word, so the room for the whole instruction is checked first.
  Reserve(n + 1);
  Put(op, {});
  for (int i = 0; i < n; ++i) {
    DuzaCode.code.push_back(0);
    DuzaCode.modules.push_back(0);
    DuzaCode.lines.push_back(0);
    DuzaCode.breakpoints.push_back(0);
  }
}

TDuzaLabel DuzaNewLabel() {
  DuzaCompiler.labels.emplace_back();
  return static_cast<TDuzaLabel>(DuzaCompiler.labels.size() - 1);
}
void DuzaAddLabelUse(TDuzaLabel label, int32_t position) { DuzaCompiler.labels[label].uses.push_back(position); }
void DuzaDefineLabel(TDuzaLabel label, int32_t position) {
  DuzaCompiler.labels[label].defined = true;
  DuzaCompiler.labels[label].position = position;
}
// Runs when the code is complete, since a forward jump is emitted before its label has a position.
// Uses of an undefined label keep the value they were emitted with.
void DuzaApplyFixups() {
  for (const TDuzaLabelMark& l : DuzaCompiler.labels)
    if (l.defined)
      for (int32_t p : l.uses) DuzaCode.code[p] = l.position;
}
void DuzaFreeLabels() { DuzaCompiler.labels.clear(); }
void DuzaEmitJump(int32_t op, TDuzaLabel label) {
  DuzaEmitInt(op, -1);
  // The operand is the last word emitted: a jump put at position 10 has its operand at 11, the
  // length is then 12, and 11 is recorded as the use.
  DuzaAddLabelUse(label, DuzaCode.length() - 1);
}

int32_t DuzaAddString(std::string_view text) {
  DuzaCompiler.strings.emplace_back(text);
  // The size after adding is the 1-based index, so the first string gets 1. Equal texts are not
  // merged; each call adds an entry.
  return static_cast<int32_t>(DuzaCompiler.strings.size());
}
// Keeps the order of the strings, so the indexes already emitted as operands stay valid.
void DuzaFreezeStrings() {
  DuzaCode.strings.clear();
  for (const std::string& s : DuzaCompiler.strings) DuzaCode.strings.push_back(TDuzaVar::String(s));
  DuzaCompiler.strings.clear();
}
void DuzaFreeStrings() {
  DuzaCompiler.strings.clear();
  DuzaCode.strings.clear();
}

// A remark is opened at the start of a statement but gets its text, line and module only at the
// next call, when the statement has been read. The newest remark therefore still has line and
// module -1.
void DuzaNewRemark() {
  if (!DuzaCompiler.DuzaRemarks.empty()) {
    tremark& r = DuzaCompiler.DuzaRemarks.back();
    DuzaTakeStatementText(r.text, r.line);
    r.module = r.openModule;
  } else {
    // With no remark open yet, the statement text is taken all the same and thrown away, as it
    // belongs to no remark.
    std::string dropped;
    int32_t line = 0;
    DuzaTakeStatementText(dropped, line);
  }
  tremark next;
  next.position = DuzaCode.length();
  next.openModule = DuzaCompiler.DuzaEmitModule;
  DuzaCompiler.DuzaRemarks.push_back(next);
}
void DuzaFreeRemarks() { DuzaCompiler.DuzaRemarks.clear(); }

// The sums are unsigned so that overflow wraps in a defined way. For the two words 3 and 5 (GO to
// 5) the full checksum is count 2, sum 8, weighted 3*1 + 5*2 = 13; with instructionsOnly the
// operand is stepped over, which leaves 1, 3 and 3.
TDuzaChecksum DuzaCodeChecksum(bool instructionsOnly) {
  TDuzaChecksum c;
  const int32_t n = DuzaCode.length();
  uint32_t count = 0, sum = 0, weighted = 0;
  for (int32_t p = 0; p < n;) {
    const uint32_t w = static_cast<uint32_t>(DuzaCode.code[p]);
    ++count;
    sum += w;
    weighted += w * static_cast<uint32_t>(p + 1);
    p += instructionsOnly ? DuzaOpLength(DuzaCode.code[p]) : 1;
  }
  c.count = static_cast<int32_t>(count);
  c.sum = static_cast<int32_t>(sum);
  c.weighted = static_cast<int32_t>(weighted);
  return c;
}

std::vector<std::string> DuzaLinesTable() {
  std::vector<std::string> out;
  if (DuzaCompiler.DuzaRemarks.empty()) return out;
  auto text = [](const tremark& r) { return foundation::IntToStr(r.module) + ":" + foundation::IntToStr(r.line); };
  for (size_t i = 0; i < DuzaCompiler.DuzaRemarks.size(); ++i) {
    const tremark& r = DuzaCompiler.DuzaRemarks[i];
    // Fills the positions up to this remark with the one before it. Remarks 1:10 at position 0 and
    // 1:12 at position 4 give "1:10" for 0 to 3 and "1:12" for 4.
    while (static_cast<int32_t>(out.size()) < r.position)
      out.push_back(i == 0 ? std::string() : text(DuzaCompiler.DuzaRemarks[i - 1]));
    if (static_cast<int32_t>(out.size()) == r.position) out.push_back(text(r));
    else out[r.position] = text(r);  // several remarks at one position: the last one's
  }
  return out;
}

void DuzaKeepLineMarks() {
  DuzaCode.lineMarks.clear();
  for (const tremark& r : DuzaCompiler.DuzaRemarks) {
    // Of several remarks at one position the last wins, as in DuzaLinesTable. This also keeps the
    // positions strictly rising, so each has a single mark for DuzaLineAt to find.
    if (!DuzaCode.lineMarks.empty() && DuzaCode.lineMarks.back().position == r.position)
      DuzaCode.lineMarks.back() = {r.position, r.module, r.line};
    else
      DuzaCode.lineMarks.push_back({r.position, r.module, r.line});
  }
}

bool DuzaLineAt(int32_t pc, int32_t& module, int32_t& line) {
  const auto& marks = DuzaCode.lineMarks;
  if (marks.empty() || pc < marks.front().position || pc > marks.back().position) return false;
  // Finds the first mark behind pc and steps back to the one that covers it: with marks at 0 and
  // 4, pc 3 finds the mark at 4 and ends at 0. The check above ensures that there is a mark to
  // step back to.
  auto it = std::upper_bound(marks.begin(), marks.end(), pc,
                             [](int32_t p, const TDuzaCodeBuffer::LineMark& m) { return p < m.position; });
  --it;
  module = it->module;
  line = it->line;
  return true;
}

std::vector<std::string> DuzaListingLines() {
  std::vector<std::string> out;
  size_t next = 0;
  const int32_t n = DuzaCode.length();
  for (int32_t p = 0; p < n;) {
    const int32_t op = DuzaCode.code[p];
    std::string remark;
    bool any = false;
    // Remarks that lie at or before this instruction and are not printed yet are joined into one
    // comment line above it.
    while (next < DuzaCompiler.DuzaRemarks.size() && DuzaCompiler.DuzaRemarks[next].position <= p) {
      remark += " " + DuzaCompiler.DuzaRemarks[next].text;
      any = true;
      ++next;
    }
    if (any) out.push_back("//" + remark);
    std::string line = foundation::IntToStr(p);
    if (line.size() < 4) line.insert(0, 4 - line.size(), ' ');
    line += ": ";
    line += DuzaOpName(op);
    const char f = DuzaOpFormat(op);
    // An operand beyond the end of the code reads as 0, so a cut-off last instruction can still be
    // listed.
    auto word = [&](int k) { return p + k < n ? DuzaCode.code[p + k] : 0; };
    if (f == 'i') line += " " + foundation::IntToStr(word(1));
    if (f == 's') {
      const int32_t k = word(1);
      line += " ";
      // An index outside the pool prints no text.
      if (k >= 1 && k <= static_cast<int32_t>(DuzaCode.strings.size())) line += var_to_text(DuzaCode.strings[k - 1]);
    }
    if (f == 'r') {
      // Each half goes through uint32_t first; otherwise a negative low word would extend its sign
      // over the high half.
      const uint64_t bits = static_cast<uint32_t>(word(1)) | (static_cast<uint64_t>(static_cast<uint32_t>(word(2))) << 32);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      line += " " + foundation::FloatToStrDot(d);
    }
    if (f == '#') line += " " + foundation::IntToStr(word(1));
    if (f == '$') line += " " + foundation::IntToStr(word(1)) + " " + foundation::IntToStr(word(2));
    if (f == '%')
      line += " " + foundation::IntToStr(word(1)) + " " + foundation::IntToStr(word(2)) + " " +
              foundation::IntToStr(word(3));
    out.push_back(line);
    // An unknown operation has length 1, so the loop always moves on.
    p += DuzaOpLength(op);
  }
  return out;
}

void DuzaWriteListing(const std::string& file) {
  if (!DuzaCompiler.DuzaRemarks.empty()) {
    int32_t line = 0;
    // The last remark is still open, so its text is fetched before the listing is made. The line
    // goes to a local variable, which leaves the remark's own line as it is for the lines file.
    DuzaTakeStatementText(DuzaCompiler.DuzaRemarks.back().text, line);
  }
  DuzaWriteLinesFile(file + "_lines.txt");
  WriteTextLines(file, DuzaListingLines());
}

void DuzaWriteLinesFile(const std::string& file) { WriteTextLines(file, DuzaLinesTable()); }

void DuzaClearBreakpoints() {
  std::fill(DuzaCode.breakpoints.begin(), DuzaCode.breakpoints.end(), 0);
  DuzaMachine.DuzaAnyBreakpoint = false;
}

void DuzaSetBreakpoint(int32_t module, int32_t line, uint8_t value) {
  // Bounded by the shorter of the code and the line array, so the scan stays inside both.
  const int32_t n = std::min<int32_t>(DuzaCode.length(), static_cast<int32_t>(DuzaCode.lines.size()));
  for (int32_t p = 0; p < n; ++p) {
    if (DuzaCode.lines[p] != 0 && DuzaCode.modules[p] == module && DuzaCode.lines[p] >= line) {
      DuzaCode.breakpoints[p] = value;
      if (value) DuzaMachine.DuzaAnyBreakpoint = true;
      return;
    }
  }
}

}  // namespace duza
