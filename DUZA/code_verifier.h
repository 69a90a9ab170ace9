// The check of compiled code before it runs.
//
// Code from a code file is outside input. The verifier walks it instruction by
// instruction and accepts it only when every operation is one the compiler
// emits, every instruction lies wholly inside the code, every jump and call
// target and every record entry is an instruction boundary, the last instruction
// is END, RET or GO (so execution cannot run off the end), and every variable,
// string, game variable, built-in, local slot, display and parameter count is
// within its table. The machine then trusts these operands and checks only what
// depends on the run (stack depths and the frames of local addresses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duza {

struct TDuzaCodeLimits {
  int32_t globals = 0, exports = 0, modules = 0, strings = 0;
};

// Empty when the code passes, else what failed and where.
std::string DuzaVerifyCode(const std::vector<int32_t>& code, const TDuzaCodeLimits& limits,
                           const std::vector<int32_t>& entries);
// Instruction boundaries of verified code (one flag per word).
std::vector<bool> DuzaInstructionStarts(const std::vector<int32_t>& code);

}  // namespace duza
