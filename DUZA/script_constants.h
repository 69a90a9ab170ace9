// The named constants of the script language: 410 names that the lexer turns
// into integer constants (unit kinds, nations, classes, building kinds, filter
// keys, macro options, directions, ...). Names ignore letter case.
#pragma once

#include <cstdint>
#include <string_view>

namespace duza {

constexpr int kDuzaConstantCount = 410;

struct TDuzaConstant {
  const char* name;
  int32_t value;
};
// The table in its fixed order.
const TDuzaConstant* DuzaConstants();

// True with the value when the name is a constant.
bool DuzaFindConstant(std::string_view name, int32_t& value);

}  // namespace duza
