// The person cost of one hex, inline: the path search asks it for every hex a
// search reaches, so it reads the cell without a call. HumanHexCost
// (movement_data.h) is this cost of the hex's cell, 0 off the map.
//
// A person may not cross a hex closed to people (passability bits 4 and 8) or
// marked unreachable, nor ground whose movement factor (NARTAB) is 0 or less.
// Otherwise the cost is the people table's entry for the direction, the slope
// byte and the grass summary, times the factor, saturating at 65535. A
// direction outside 0..5 (the "no direction" of a flat hex) costs as 0: on a
// flat hex every direction costs the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/object_table.h"

namespace simulation {

constexpr uint8_t kClosedToPeople = 12;  // passability bits 4 and 8
constexpr int32_t kMaxGroundKind = 20;

// The cell of an on-map hex, nil for any other (and without a map).
inline map::THexCell* on_map_cell(int32_t col, int32_t row) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr || row < g->first_row || row > g->last_row) return nullptr;
  const size_t r = static_cast<size_t>(row);
  if (col < g->first_column[r] || col > g->last_column[r]) return nullptr;
  return &map::MapModel.HexRows[row][col];
}

// The movement factor of a ground kind: NARTAB of kinds 1..20, 0 for any other.
inline int32_t ground_factor(int32_t ground_kind) {
  return ground_kind >= 1 && ground_kind <= kMaxGroundKind ? Definitions.nartab[static_cast<size_t>(ground_kind)] : 0;
}

// A person crossing the cell's hex in direction dir (see the banner); 0 =
// cannot.
inline uint16_t person_cell_cost(const map::THexCell& c, int32_t dir) {
  if ((c.passability & kClosedToPeople) != 0 || c.blocked != 0) return 0;
  const int32_t factor = ground_factor(c.ground_kind);
  if (factor <= 0) return 0;
  const int32_t d = dir >= 0 && dir < 6 ? dir : 0;
  const int64_t cost = int64_t{human_table_entry(WorldState.HumanCostTable, d, c.slope, c.grass_summary)} * factor;
  return static_cast<uint16_t>(std::min<int64_t>(cost, 65535));
}

}  // namespace simulation
