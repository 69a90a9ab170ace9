// The drawers' module start and end (a row of engine/engine_modules.cpp).
//
// The drawers and effects stand above the map view and the world's rules, which
// reach them only through hooks: InitMapDrawers prepares the person drawer's
// tables, puts the effect passes into the animation layer, and sets the map view's
// drawer hooks (map/view/map_view_hooks.h), the fog's ground spots
// (map/view/fog_objects.h) and the world's laser beams
// (simulation/simulation_hooks.h). DoneMapDrawers empties them again.
#pragma once

#include <vector>

namespace map {

void InitMapDrawers();
void DoneMapDrawers();
// The module's reset: the animation layer goes with the pictures it holds, the
// craters give back theirs, and the drawers' whole owner record (drawers_state.h)
// starts over but for the effect passes, so that no effect of one game reaches
// the next.
void ResetMapDrawers();

// The map view's drawer hooks alone (also for tests that draw without the module
// table).
void SetMapViewDrawerHooks();

struct TSibSource;
// The siberite cells' sources: the running contaminations of the impact list.
void CollectSiberiteSources(std::vector<TSibSource>& sources);

}  // namespace map
