// The hooks that the modules' starts set in the programs and every map test runs
// with: the object layer's world hooks (an object freed by a test gives back its
// picture lists), the drawers reached by the compositor and the object layer, the
// fog display that follows the sight counters, and the rules the line of fire
// asks. A test that ends the engine's modules (the demo world's close) sets them
// again. They are noted under kWorldTestHooks (foundation/hook_ledger.h), which
// ClearWorldTestHooks empties.
#pragma once

#include "foundation/hook_ledger.h"
#include "map/drawers/drawers_module.h"
#include "map/view/fog_display.h"
#include "map/view/object_layer.h"
#include "simulation/rules_module.h"

namespace map::testing {

inline constexpr char kWorldTestHooks[] = "map tests' world hooks";

inline void SetWorldTestHooks() {
  const foundation::THookSetterScope setter(kWorldTestHooks);
  SetObjectLayerWorldHooks();
  SetMapViewDrawerHooks();
  SetFogDisplayHooks();
  simulation::InitWorldRules();
}

inline void ClearWorldTestHooks() {
  simulation::DoneWorldRules();
  foundation::EmptyHooksSetBy(kWorldTestHooks);
}

}  // namespace map::testing
