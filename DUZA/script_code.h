// The code buffer: compiled scripts of a mission as one flat array of 32-bit
// words shared by all modules.
//
// Each instruction is an operation word followed by its operands; the operand
// format of the operation fixes the length:
//   "-" none (1 word)        "i" integer (2)         "r" real, low word first (3)
//   "s" string number (2)    "#" 3 words, 1st used   "$" 3 words, 2 used
//   "%" 3 words, all used    digit d: d skipped words (d + 1)
// Beside the code run three debug arrays, one entry per word: the module number
// and the source line of the instruction starting there (0 for operand words),
// and the breakpoint marks. The string pool holds the string constants, 1-based.
// Labels are fixed up once the code is complete; remarks keep each statement's
// source text for the listing and the lines file, which maps every code position
// to "module:line" for run-time error locations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DUZA/integer_steps.h"
#include "DUZA/script_values.h"

namespace duza {

enum TDuzaOp : int32_t {
  IFFALSE = 1, IFTRUE, GO, TICKTEST, ENABLE, DISABLE, ENABLE_MARKED, DISABLE_MARKED, MARK, SYNC,
  ASYNC, PLUS, MINUS, NEG, MUL, DIV, MOD, DIVREAL, INC, DEC, EQUAL, LESS, LESSEQUAL, GREATER,
  GREATEREQUAL, NONEQUAL, AND, OR, XOR, NOT, LAND, LOR, LXOR, LNOT, EMPTY, LIST, ADD, STR,
  ARRAY, TIME, IN, UNION, ISECT, DIFF, DOUBLE, PUSH, POP, FOR_IN, FOR_TO, FOR_DOWNTO, PPUSH,
  PPOPN, LD_GLOB, LD_EXP, LD_LOC, LD_QMVAR, LD_VAR, LD_FROM_GLOB, LD_FROM_EXP, LD_FROM_LOC,
  LD_FROM_QMVAR, LD_FROM_VAR, LD_ADDR_GLOB, LD_ADDR_EXP, LD_ADDR_LOC, LD_ADDR_QMVAR, LD_ADDR_VAR,
  ST_TO_ADDR, LD_INT, LD_REAL, LD_STRING, CALL_QM, CALL, RET, END, NOP, NOP2, NOP3, NOP4, NOP5,
  NOP6
};
constexpr int kDuzaOpCount = 81;
constexpr int32_t kDuzaCodeSize = 262144;

// The instruction's name and operand format; both empty outside 1..81.
const char* DuzaOpName(int32_t op);
char DuzaOpFormat(int32_t op);
// The instruction's length in words (1 for an unknown operation).
int DuzaOpLength(int32_t op);

struct TDuzaCodeBuffer {
  std::vector<int32_t> code;     // code words; size() is the code length
  std::vector<uint8_t> modules;  // per word
  std::vector<int32_t> lines;    // per word
  std::vector<uint8_t> breakpoints;
  std::vector<TDuzaVar> strings;  // the frozen string pool, [0] = string 1
  // Where each statement's code begins (module, line), kept from the compilation
  // for run-time error locations; empty for code loaded from a code file.
  struct LineMark {
    int32_t position;
    int32_t module;
    int32_t line;
  };
  std::vector<LineMark> lineMarks;
  // Dispatch tables of the machine (see DuzaPrepareDispatch), and the integer
  // steps with, per word, the number of the step that starts there.
  std::vector<uint8_t> plainOps, fusedOps;
  std::vector<TDuzaIntStep> intSteps;
  std::vector<int32_t> intStepAt;
  int32_t length() const { return static_cast<int32_t>(code.size()); }
};
// The code buffer: the owner of the compiled or loaded code.
extern TDuzaCodeBuffer DuzaCode;

void DuzaResetCode();  // Empties the code, its line marks and breakpoints.
// Each emitter fails with the compile error "code too long" when the code would
// outgrow the buffer.
void DuzaEmit(int32_t op);
void DuzaEmitInt(int32_t op, int32_t value);                   // The op and one integer operand.
void DuzaEmitReal(int32_t op, int32_t low, int32_t high);      // The op and a real's two words.
void DuzaEmitVar(int32_t op, int32_t value);                   // The op and a variable's number (two words left 0).
void DuzaEmitVar2(int32_t op, int32_t value, int32_t second);  // The op, a variable's number and a second operand.
void DuzaEmitString(int32_t op, std::string_view text);        // The op and the string's index in the pool.
void DuzaEmitFormat(int32_t op);                               // The op with its operand words zeroed, filled in later.

// --- Labels ---
using TDuzaLabel = int32_t;
// A label of the code being compiled: where it stands once defined, and the
// operand words that jump to it (fixed up when the code is complete).
struct TDuzaLabelMark {
  bool defined = false;
  int32_t position = 0;
  std::vector<int32_t> uses;
};
TDuzaLabel DuzaNewLabel();                                 // A new, undefined label.
void DuzaAddLabelUse(TDuzaLabel label, int32_t position);  // An operand word at position that jumps to the label.
void DuzaDefineLabel(TDuzaLabel label, int32_t position);  // The label stands at position.
void DuzaApplyFixups();                                    // Writes every defined label's position into its uses.
void DuzaFreeLabels();                                     // Forgets the labels.
// Emits a jump to the label (fixed up later).
void DuzaEmitJump(int32_t op, TDuzaLabel label);

// --- String pool ---
int32_t DuzaAddString(std::string_view text);
void DuzaFreezeStrings();  // The compiler's strings become the code's pool.
void DuzaFreeStrings();    // Empties both pools.

// --- Remarks ---
// A source line the code keeps for the listing and the lines file.
struct tremark {
  std::string text;
  int32_t line = -1;
  int32_t module = -1;
  int32_t position = 0;
  int32_t openModule = 0;  // the module being compiled when the remark was opened
};
// Completes the current remark from the lexer's statement buffer and opens a new one.
void DuzaNewRemark();
void DuzaFreeRemarks();  // Forgets the remarks.

// --- Checksum, listing, lines, breakpoints ---
// The code's checksum: words, their sum and a weighted sum.
struct TDuzaChecksum {
  int32_t count = 0;
  int32_t sum = 0;
  int32_t weighted = 0;
  bool operator==(const TDuzaChecksum&) const = default;
};
// Count, sum and weighted sum of the code words (instructions only when asked).
TDuzaChecksum DuzaCodeChecksum(bool instructionsOnly);

// The lines file's entries: one "module:line" text per code position (empty
// before the first remark), ending with the last remark's "-1:-1".
std::vector<std::string> DuzaLinesTable();
// The same entry for one position from the kept marks; false when there is none.
bool DuzaLineAt(int32_t pc, int32_t& module, int32_t& line);
// Keeps the remarks' positions as the line marks.
void DuzaKeepLineMarks();
// The listing's lines.
std::vector<std::string> DuzaListingLines();
// Write the listing and its lines file (file name + "_lines.txt") as host files.
void DuzaWriteListing(const std::string& hostFile);
void DuzaWriteLinesFile(const std::string& hostFile);  // The lines file alone.

void DuzaClearBreakpoints();  // Clears every breakpoint.
// Sets the breakpoint byte of every position of the module's line.
void DuzaSetBreakpoint(int32_t module, int32_t line, uint8_t value);

}  // namespace duza
