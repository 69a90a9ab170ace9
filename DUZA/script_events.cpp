#include "DUZA/script_events.h"

#include <string>
#include <unordered_map>

#include "DUZA/script_lexer.h"
#include "DUZA/script_threads.h"

namespace duza {

namespace {
constexpr TDuzaEventInfo kEvents[kDuzaEventCount + 1] = {
    {"", "", 0},
#include "DUZA/script_event_names.inc"
};
}  // namespace

const TDuzaEventInfo& DuzaEventInfo(int32_t event) {
  return event >= 1 && event <= kDuzaEventCount ? kEvents[event] : kEvents[0];
}

int32_t DuzaFindEvent(std::string_view name) {
  // A constant cache: the event names never change, so the index is built once.
  static const auto index = [] {
    std::unordered_map<std::string, int32_t> m;
    for (int32_t i = 1; i <= kDuzaEventCount; ++i) m.emplace(DuzaLowerName(kEvents[i].name), i);
    return m;
  }();
  auto it = index.find(DuzaLowerName(name));
  return it == index.end() ? 0 : it->second;
}

}  // namespace duza
