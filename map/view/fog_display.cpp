#include "map/view/fog_display.h"

#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/model/sight.h"
#include "map/view/fog_node_redraws.h"
#include "map/view/fog_objects.h"
#include "map/view/ground_redraw.h"
#include "map/view/screen_sectors.h"
#include "map/view/visibility_mode.h"
#include "session/local/view_state.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/unit_sight.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {

using simulation::PQMUnit;
using simulation::TQMUnit;

namespace {

constexpr int32_t kCrateSpotted = 26;
constexpr int32_t kEnemySpotted = 27;
constexpr int32_t kCrateText = 381;

bool OnMap(int32_t column, int32_t row) { return MapModel.CurrentMap != nullptr && hex_in_map(column, row); }

int32_t ViewingSlot() { return session::LocalSession.ViewingSide; }

// Writes a display code; without screen sectors (a world without a view) only the
// code is kept.
void SetDisplayCode(int32_t column, int32_t row, uint8_t code) {
  if (SectorsExist()) {
    SetHexFogCode(column, row, code);
  } else {
    FogCodeOfHex(column, row) = static_cast<uint8_t>(code & 0x7F);
  }
}

constexpr int32_t kNodeSteps[7][2] = {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, 0}};

// RedrawNodeSeen on the hex's seven nodes with the hex's answer. A node whose grass
// is drawn as it is (nearly every node) only has its redraw bit cleared, here,
// without the call.
void RedrawHexNodesSeen(int32_t column, int32_t row, bool seen) {
  const TMapGrid& g = *MapModel.CurrentMap;
  const TPoint centre = hex2node(column, row);
  const int32_t cx = centre.x, cy = centre.y;
  const auto row_holds = [&](int32_t nr, int32_t from, int32_t to) {
    return nr >= g.first_node_row && nr <= g.last_node_row && from >= g.first_node_column[static_cast<size_t>(nr)] &&
           to <= g.last_node_column[static_cast<size_t>(nr)];
  };
  // The seven nodes lie in three node rows; when they are all on the grid and all
  // drawn as they are, only their redraw bits are cleared (the order of clearing
  // bits does not matter).
  if (row_holds(cy - 1, cx - 1, cx) && row_holds(cy, cx - 1, cx + 1) && row_holds(cy + 1, cx, cx + 1)) {
    TNodeCell* const above = MapModel.NodeRows[cy - 1];
    TNodeCell* const middle = MapModel.NodeRows[cy];
    TNodeCell* const below = MapModel.NodeRows[cy + 1];
    TNodeCell* const nodes[7] = {&above[cx - 1], &above[cx],      &middle[cx - 1], &middle[cx],
                                 &middle[cx + 1], &below[cx],     &below[cx + 1]};
    bool all_drawn = true;
    for (const TNodeCell* n : nodes) all_drawn = all_drawn && NodeGrassAsDrawn(*n);
    if (all_drawn) {
      for (TNodeCell* n : nodes)
        if ((n->grass_kind & 1) != 0) n->grass_kind = static_cast<uint8_t>(n->grass_kind & ~1);
      return;
    }
  }
  for (const auto& step : kNodeSteps) {
    const int32_t nc = centre.x + step[0], nr = centre.y + step[1];
    if (nr < g.first_node_row || nr > g.last_node_row || nc < g.first_node_column[static_cast<size_t>(nr)] ||
        nc > g.last_node_column[static_cast<size_t>(nr)])
      continue;
    TNodeCell& n = Node(nc, nr);
    if (NodeGrassAsDrawn(n)) {
      if ((n.grass_kind & 1) != 0) n.grass_kind = static_cast<uint8_t>(n.grass_kind & ~1);
    } else {
      RedrawNodeSeen(nc, nr, seen ? 1 : 0);
    }
  }
}

bool PlayerSideSees(const TQMUnit& object) {
  const int32_t slot = FogSideOf(foundation::GameTables.PlayerSide);
  return slot >= 0 && slot < kVisionSlots && object.seen[static_cast<size_t>(slot)] > 0;
}

// --- The model's hooks --------------------------------------------------------------------

int32_t DisplayedSightSlot() { return FogIsOn() ? ViewingSlot() : -1; }

// A hex turning visible or unseen gets its display code and tells the fog
// objects at once, one hex after the other in the order they turned; their nodes
// are redrawn by the next frame (fog_node_redraws.h).
void HexesTurned(const THexTurn* turns, int32_t count) {
  const bool sectors = SectorsExist();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t column = turns[i].column, row = turns[i].row;
    const uint8_t code = turns[i].seen ? kFogVisible : kFogExplored;
    if (sectors) {
      SetHexFogCode(column, row, code);
    } else {
      FogCodeOfHex(column, row) = static_cast<uint8_t>(code & 0x7F);
    }
    if (turns[i].seen) {
      FogHexVisible(column, row);
    } else {
      FogHexUnseen(column, row);
    }
  }
  NoteFogNodeRedraws(turns, count);
}

void HexExplored(int32_t slot, int32_t column, int32_t row) {
  if (slot != ViewingSlot()) return;
  SetDisplayCode(column, row, kFogExplored);
  RedrawHexNodesIfChanged(column, row);
  const PQMUnit occupant = Hex(column, row).occupant;
  if (simulation::is_building(occupant) && occupant->seen[static_cast<size_t>(slot)] == 0 && FogIsOn())
    RefreshBuildingFogObject(occupant);
}

// The object's seen counter of the viewing slot stepped: a building seen anew drops
// its fog objects and one lost from sight leaves one; a crate lost leaves one and a
// crate seen by the local player is called out; an enemy the local player sees
// step onto its own hex is called out.
void ObjectSightChanged(TQMUnit& object, int32_t column, int32_t row, bool had_mark, int32_t step) {
  const uint8_t seen = object.seen[static_cast<size_t>(ViewingSlot())];
  const bool became_seen = step > 0 && seen == 1;
  if (!became_seen && seen != 0) return;
  switch (object.kind) {
    case simulation::kKindBuilding:
      if (became_seen) {
        fogobj_budova_je_nove_videt(&object);
      } else {
        FogObjectFromBuilding(&object);
      }
      break;
    case simulation::kKindCrate:
      if (!became_seen) {
        FogObjectFromCrate(&object);
      } else if (!had_mark && PlayerSideSees(object) && object.CrateType != 4) {
        ExclaimSighting(simulation::NearestWitness(column, row, foundation::GameTables.PlayerSide), kCrateSpotted);
        LogSightingAtHex(kCrateText, column, row);
      }
      break;
    case simulation::kKindPerson:
    case simulation::kKindVehicle:
      if (became_seen && object.side != foundation::GameTables.PlayerSide && object.x == column && object.y == row &&
          simulation::is_enemy_of_side(foundation::GameTables.PlayerSide, &object) && PlayerSideSees(object) &&
          simulation::can_act(&object)) {
        ExclaimSighting(simulation::NearestWitness(column, row, foundation::GameTables.PlayerSide), kEnemySpotted);
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool FogIsOn() { return MapViewData.SeeAll == 0; }

void RefreshFogAllHexes() {
  const int32_t slot = ViewingSlot();
  if (slot >= kVisionSlots) return;
  const auto s = static_cast<size_t>(slot);
  ForEachMapHex([&](int32_t c, int32_t r, const THexCell& cell) {
    const uint8_t code = SightCounter(cell, slot) >= 1                          ? kFogVisible
                         : (cell.explored() & ExploredBit[s]) != 0 ? kFogExplored
                                                                 : kFogNeverSeen;
    SetDisplayCode(c, r, code);
  });
}

void ResetFogAndSight() {
  if (MapModel.CurrentMap == nullptr) return;
  ClearHexSight();
  simulation::PlaceSightCarriersAgain(false);
  ClearFogObjects();
  RefreshFogAllHexes();
}

void RedrawHexNodesIfChanged(int32_t column, int32_t row) {
  if (!OnMap(column, row)) return;
  const THexCell& cell = Hex(column, row);
  const int32_t slot = ViewingSlot();
  bool seen = !FogIsOn();
  if (slot < kVisionSlots) {
    seen = seen || SightCounter(cell, slot) > 0 ||
           (cell.occupant != nullptr && cell.occupant->seen[static_cast<size_t>(slot)] > 0);
  }
  RedrawHexNodesSeen(column, row, seen);
}

void InitSightHooks() {
  foundation::SetHook(simulation::SimulationObjectsHooks.sight_slot, [](int32_t side) { return FogSideOf(side); });
  foundation::SetHook(simulation::SimulationObjectsHooks.fog_off, [] { return MapViewData.SeeAll != 0; });
  foundation::SetHook(simulation::SimulationHooks.hex_fog_state, HexFogState);
  InitFogObjectHooks();
  SetFogDisplayHooks();
}

void SetFogDisplayHooks() {
  TMapModelHooks& h = MapModelHooks;
  foundation::SetHook(h.displayed_sight_slot, DisplayedSightSlot);
  foundation::SetHook(h.hexes_turned, HexesTurned);
  foundation::SetHook(h.hex_explored, HexExplored);
  foundation::SetHook(h.object_sight_changed, ObjectSightChanged);
  foundation::SetHook(h.sight_recomputed, RefreshFogAllHexes);
  foundation::SetHook(h.node_grass_changed, RedrawNodeIfChanged);
}

}  // namespace map
