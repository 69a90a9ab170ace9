// The 84 predefined game variables through which scripts read and write game
// state as if it were variables (tick, your_side, all_units, the creation
// fields, the mission's switches, ...). Names ignore letter case. 24 of them
// are read-only: assigning to them compiles and changes nothing, they cannot be
// passed to a var parameter and the state file does not save them. The names
// are the language's; the values are the built-ins' (DUZA/builtins/), reached
// through DUZA/duza_hooks.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "DUZA/script_values.h"

namespace duza {

constexpr int kDuzaQmVarCount = 84;

const char* DuzaQmVarName(int32_t number);
// The number 1..84, 0 when the name is no game variable.
int32_t DuzaFindQmVar(std::string_view name);
bool DuzaQmVarReadOnly(int32_t number);
// A fresh value of the variable; none outside 1..84.
TDuzaVar DuzaGetQmVar(int32_t number);
// Converts and stores the value; read-only numbers are ignored.
void DuzaSetQmVar(int32_t number, const TDuzaVar& value);

}  // namespace duza
