/*
 * Answers whether hexes and nodes lie on the current map, and which units or crates stand within
 * reach of a unit. The reach tests step from the unit's hex and facing to nearby hexes and compare
 * their occupants, read through hex_occupant and grid_cell, which return nil outside the stored
 * grid.
 */
#include "simulation/map_bounds.h"

#include <algorithm>

#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "simulation/objects/hex_geometry.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

namespace {

// A crate whose arrival tick is still ahead does not count as landed; one arriving this very tick
// does.
bool crate_landed(const TQMUnit* o) {
  return o != nullptr && o->kind == kKindCrate && o->arrival_tick <= session::SessionValues.current_tick;
}

// Whether visit holds for a hex of the ring of radius r around (x, y).
template <class Visit>
bool any_on_ring(int32_t x, int32_t y, int32_t r, Visit&& visit) {
  bool found = false;
  // The ring walk cannot be stopped, but once found is true visit is no longer called.
  for_each_ring_hex(x, y, r, [&](int32_t hx, int32_t hy, int32_t) { found = found || visit(TPoint{hx, hy}); });
  return found;
}

}  // namespace

bool hex_out_of_map(int32_t x, int32_t y) { return map::MapModel.CurrentMap == nullptr || !map::hex_in_map(x, y); }

bool node_out_of_map(int32_t column, int32_t row) {
  return map::MapModel.CurrentMap == nullptr || !map::node_in_map(column, row);
}

bool invalid_hex(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return true;
  const uint8_t kind = map::Hex(x, y).terrain_kind;
  return kind < 1 || kind > 3;
}

void clamp_to_map(int32_t& x, int32_t& y) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  QUEL_ASSERT(g != nullptr, "clamp_to_map: no map", "umikroutils");
  // The row goes first, because the column limits depend on it.
  y = std::clamp<int32_t>(y, g->first_row, g->last_row);
  x = std::clamp<int32_t>(x, g->first_column[static_cast<size_t>(y)], g->last_column[static_cast<size_t>(y)]);
}

map::THexCell* grid_cell(int32_t x, int32_t y) {
  // The grid's storage: the map's rows, 521 hexes each.
  if (map::MapModel.CurrentMap == nullptr || y < 0 || y >= map::kMaxHexRows || x < 0 || x >= map::kHexRowCells)
    return nullptr;
  map::THexCell* row = map::MapModel.HexRows[y];
  return row != nullptr ? row + x : nullptr;
}

PQMUnit hex_occupant(int32_t x, int32_t y) {
  const map::THexCell* cell = grid_cell(x, y);
  // The cell may lie outside the map's own columns, as the storage is wider; callers that care
  // test the bounds themselves.
  return cell != nullptr ? cell->occupant : nullptr;
}

bool is_next_to(const TQMUnit* a, const TQMUnit* b) {
  if (b == nullptr) return false;
  if (a->kind == kKindVehicle) {
    // Steps from the vehicle's hex, against its facing, to the first hex behind the body: 2 for
    // footprint class 3, 3 for class 4, else 1.
    const int32_t k = a->footprint == 3 ? 2 : a->footprint == 4 ? 3 : 1;
    const TPoint h = hex_step(a->x, a->y, WrapHexDir(a->dir + 3), k);
    return hex_occupant(h.x, h.y) == b;
  }
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint h = hex_step(a->x, a->y, d);
    if (hex_occupant(h.x, h.y) == b) return true;
  }
  return false;
}

bool is_near_vehicle(const TQMUnit* a, const TQMUnit* b) {
  if (a->kind != kKindVehicle || b == nullptr) return false;
  const auto holds_b = [&](TPoint h) { return !hex_out_of_map(h.x, h.y) && hex_occupant(h.x, h.y) == b; };
  if (any_on_ring(a->x, a->y, 2, holds_b)) return true;
  return a->footprint != 3 && any_on_ring(a->x, a->y, 3, holds_b);
}

bool is_within_reach(const TQMUnit* a, const TQMUnit* b) {
  switch (a->kind) {
    case kKindPerson: return is_next_to(a, b);
    case kKindVehicle: return is_near_vehicle(a, b);
    default: return false;
  }
}

PQMUnit crate_in_reach(const TQMUnit* a, int32_t crate_type) {
  if (a->kind == kKindPerson) {
    PQMUnit other = nullptr;
    // Starting at 5 means one step left of the facing, then straight ahead at 6, and so on round
    // to dir + 4, which covers each neighbour once.
    for (int32_t i = 5; i <= 10; ++i) {
      const TPoint h = hex_step(a->x, a->y, WrapHexDir(a->dir + i));
      const PQMUnit o = hex_occupant(h.x, h.y);
      if (!crate_landed(o)) continue;
      if (crate_type == 0 || o->CrateType == crate_type) return o;
      // Remembered while the search goes on, so a person asking for one type may still get a crate
      // of another.
      other = o;
    }
    return other;
  }
  if (a->kind != kKindVehicle || (a->footprint != 3 && a->footprint != 4)) return nullptr;
  const int32_t k = a->footprint == 3 ? 1 : 2;
  const int32_t back = WrapHexDir(a->dir + 3);
  const TPoint rear = hex_step(a->x, a->y, back, k);
  // Straight behind, then the two hexes diagonally behind the rear hex. For class 3 the rear is
  // one step back and the first candidate two; for class 4 they are two and three.
  const TPoint candidates[] = {hex_step(a->x, a->y, back, k + 1), hex_step(rear.x, rear.y, WrapHexDir(a->dir + 2)),
                             hex_step(rear.x, rear.y, WrapHexDir(a->dir + 4))};
  for (const TPoint& h : candidates) {
    const PQMUnit o = hex_occupant(h.x, h.y);
    if (crate_landed(o)) return o;
  }
  return nullptr;
}

}  // namespace simulation
