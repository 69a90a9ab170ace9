// Map bounds and the reach tests that read the hex grid of the map model.
//
// A hex lies on the map when a map is loaded, its row lies within the map's first
// and last row and its column within that row's first and last column; nodes
// likewise against the node bounds. Every caller tests a hex with hex_out_of_map
// (or invalid_hex) before it touches the cell. The reach tests read the cells of
// neighbour hexes through the bounded cell access, so a unit at the edge of the
// grid finds nothing beyond it.
#pragma once

#include <cstdint>

#include "map/model/map_grid.h"
#include "simulation/objects/object_table.h"

namespace map {
struct THexCell;
}

namespace simulation {

// Whether the hex lies outside the map's rows and their columns (true without a map).
bool hex_out_of_map(int32_t x, int32_t y);
// Calls visit(column, row) for every hex of the map, row by row; nothing without a map.
template <class Visit>
void for_each_map_hex(Visit&& visit) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) return;
  for (int32_t r = g->first_row; r <= g->last_row; ++r) {
    const int32_t last = g->last_column[static_cast<size_t>(r)];
    for (int32_t c = g->first_column[static_cast<size_t>(r)]; c <= last; ++c) visit(c, r);
  }
}
// Whether the node (a hex's corner or centre) lies outside the map.
bool node_out_of_map(int32_t column, int32_t row);
// hex_out_of_map, or the hex's terrain kind is not 1, 2 or 3.
bool invalid_hex(int32_t x, int32_t y);
// Moves y into the map's rows, then x into that row's columns; a map must be
// loaded (an assertion otherwise).
void clamp_to_map(int32_t& x, int32_t& y);

// The cell of a hex when the grid stores it (a map is loaded, the row is one of
// the map's rows, the column 0..520), else nil. Every footprint write and every
// neighbour read that may reach past the map's edge goes through it.
map::THexCell* grid_cell(int32_t x, int32_t y);
// The object whose footprint covers the hex; nil on a hex outside the grid.
PQMUnit hex_occupant(int32_t x, int32_t y);

// b stands next to a: for a vehicle on the hex right behind its body, for any other
// kind on one of the six neighbours. A nil b is never next to anything.
bool is_next_to(const TQMUnit* a, const TQMUnit* b);
// b stands on an on-map hex of the ring of radius 2 around vehicle a (also of
// radius 3 unless a is of footprint class 3); false for any other a.
bool is_near_vehicle(const TQMUnit* a, const TQMUnit* b);
// is_next_to for a person, is_near_vehicle for a vehicle, false for other kinds.
bool is_within_reach(const TQMUnit* a, const TQMUnit* b);
// The landed crate that a person or vehicle can pick up: a person looks at its six
// neighbours from the left round (a crate of crate_type, or of any type when it is
// 0, at once; else the last other crate seen); a vehicle of footprint class 3 or 4
// looks at three hexes behind it and takes any crate. Nil when none.
PQMUnit crate_in_reach(const TQMUnit* a, int32_t crate_type);

}  // namespace simulation
