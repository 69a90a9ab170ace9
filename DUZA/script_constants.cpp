#include "DUZA/script_constants.h"

#include <string>
#include <unordered_map>

#include "DUZA/script_lexer.h"

namespace duza {

namespace {
constexpr TDuzaConstant kConstants[kDuzaConstantCount] = {
#include "DUZA/script_constant_names.inc"
};

// A constant cache: the constants never change, so the index is built once.
const std::unordered_map<std::string, int32_t>& ConstantIndex() {
  static const auto index = [] {
    std::unordered_map<std::string, int32_t> m;
    for (const TDuzaConstant& c : kConstants) m.emplace(DuzaLowerName(c.name), c.value);
    return m;
  }();
  return index;
}
}  // namespace

const TDuzaConstant* DuzaConstants() { return kConstants; }

bool DuzaFindConstant(std::string_view name, int32_t& value) {
  auto it = ConstantIndex().find(DuzaLowerName(name));
  if (it == ConstantIndex().end()) return false;
  value = it->second;
  return true;
}

}  // namespace duza
