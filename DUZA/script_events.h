// The 68 events that the game raises for scripts: number, name, the parameter
// text the script editor shows, and how many parameters a handler names.
#pragma once

#include <cstdint>
#include <string_view>

namespace duza {

struct TDuzaEventInfo {
  const char* name;
  const char* params;
  int32_t paramCount;
};
// The event of number 1..68.
const TDuzaEventInfo& DuzaEventInfo(int32_t event);
// The event number, 0 when the name is no event.
int32_t DuzaFindEvent(std::string_view name);

}  // namespace duza
