/*
 * Takes a snapshot of the hooks' states and compares it both ways with the table of deliberately
 * empty ones: from hooks to table, then from table to hooks. The states are read at the call, so
 * later changes don't show.
 */
#include "engine/hook_check.h"

#include <algorithm>

#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/duza_hooks.h"
#include "foundation/foundation_hooks.h"
#include "graphics/graphics_hooks.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/model/map_model_hooks.h"
#include "map/view/map_view_hooks.h"
#include "platform/platform_hooks.h"
#include "screens/screens_hooks.h"
#include "session/session_hooks.h"
#include "simulation/definitions/simulation_definitions_hooks.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/path/path_hooks.h"
#include "simulation/simulation_hooks.h"
#include "toolkit/toolkit_hooks.h"

namespace engine {

std::vector<THookNow> EngineHooksNow() {
  // Each hook's name is its expression's spelling in engine_hooks.inc, so a table row must match
  // that text exactly.
  return {
#define QUEL_HOOK(hook) THookNow{#hook, static_cast<bool>(hook)},
#include "engine_hooks.inc"
#undef QUEL_HOOK
  };
}

std::vector<std::string> CheckHooksAfterStart(uint8_t program, const std::vector<THookNow>& program_hooks) {
  std::vector<THookNow> hooks = EngineHooksNow();
  hooks.insert(hooks.end(), program_hooks.begin(), program_hooks.end());
  // The programs are a bit mask: for program 2, a row with 3 counts (3 & 2 = 2), a row with 4
  // doesn't.
  const auto listed = [program](std::string_view hook) {
    const auto table = DeliberatelyEmptyHooks();
    return std::any_of(table.begin(), table.end(),
                       [&](const TEmptyHook& e) { return e.hook == hook && (e.programs & program) != 0; });
  };
  std::vector<std::string> problems;
  for (const THookNow& h : hooks) {
    if (!h.set && !listed(h.hook)) problems.push_back(std::string(h.hook) + " is empty and not listed");
    if (h.set && listed(h.hook)) problems.push_back(std::string(h.hook) + " is listed as empty but set");
  }
  // The loop above starts from existing hooks, so a row whose hook was renamed or removed shows up
  // only here.
  for (const TEmptyHook& e : DeliberatelyEmptyHooks()) {
    if ((e.programs & program) == 0) continue;
    if (std::none_of(hooks.begin(), hooks.end(), [&](const THookNow& h) { return h.hook == e.hook; }))
      problems.push_back(std::string(e.hook) + " is listed but is no hook");
  }
  return problems;
}

}  // namespace engine
