// The fog display of the viewing side: what the map shows of the sight counters.
//
// The counters, explored bits and seen counters are world state and live in the
// map model (map/model/sight.h); this unit follows them through the model's hooks
// (map/model/map_model_hooks.h), which InitSightHooks sets at the map view's
// module start. A hex of the viewing side's slot that turns visible or unseen
// while the fog is on gets its display code (129 visible, 130 explored, 132
// never seen: the state bits 1, 2, 4 and the changed bit 128, written through
// the screen sectors) and the fog objects told at once, and its ground nodes
// redrawn by the next map frame (map/view/fog_node_redraws.h); an
// object whose seen counter turns 1 or 0 makes or drops a fog object or calls out
// an exclamation for the local player. The viewing side (session/local) and the
// fog switch (SeeAll) are read here only, never by the model.
#pragma once

#include <cstdint>

namespace map {

// Display codes of the viewing side (with the changed bit 128).
constexpr uint8_t kFogVisible = 129;
constexpr uint8_t kFogExplored = 130;
constexpr uint8_t kFogNeverSeen = 132;

// Whether the fog of war is shown (SeeAll 0).
bool FogIsOn();
// Every hex's display code from the viewing side's counter.
void RefreshFogAllHexes();
// Explored bits, counters and last-seen kinds of every hex cleared, every object on
// the map placed again with its sight, the fog objects dropped, the display redone.
void ResetFogAndSight();
// The hex's seven nodes through RedrawNodeIfChanged with the hex's own answer:
// the viewing side sees it (counter, fog off, or its occupant seen).
void RedrawHexNodesIfChanged(int32_t column, int32_t row);

// Sets the world's sight_slot, fog_off and fog-object hooks and the map model's
// display hooks (map view module start; the module table's end empties them).
void InitSightHooks();
// The map model's display hooks alone (also for tests that show the fog without
// the module table).
void SetFogDisplayHooks();

}  // namespace map
