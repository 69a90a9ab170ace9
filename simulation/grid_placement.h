// Grid placement: objects and environment elements standing on the hex grid.
//
// A placed object writes itself into the `occupant` of every hex of its
// footprint and marks the hexes around it: a mark at bit k of a hex's
// `blocked_directions` says that the neighbour in direction k belongs to some
// object's footprint. The footprint class (`footprint`) fixes which hexes those
// are, relative to the anchor A = (x, y) and the heading h = dir, with B = the
// hex behind A:
//   0  buildings: the hexes of the turned shape `tvar` inside the map, marks on
//      their in-map neighbours outside the shape;
//   1  A, marks on its six neighbours;
//   2  A and B, marks on the eight hexes around the pair;
//   3  A and its six neighbours, marks on the twelve hexes beyond;
//   4  A, B and the eight hexes around them, marks beyond those;
//   5  the nineteen hexes within two steps, marks on the ring at three.
// Removing walks the same hexes and clears what placing wrote, so a place and a
// remove leave the grid as it was. Every cell is reached through grid_cell: a
// hex that the grid does not store (past the first or last row, left of column
// 0) is skipped by both, so an object at the edge of the map never writes past
// the grid; the farthest hex any class touches is kFootprintReach steps from A.
//
// Environment elements (trees, boulders) write `environment_object`, occupancy
// bits 2 and 3 and the passability bits; their list keeps them numbered
// 1..count without gaps.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The farthest hex from the anchor that any footprint class writes.
constexpr int32_t kFootprintReach = 3;

// Occupancy bits of a hex cell.
constexpr uint8_t kOccShapeRow = 1;    // object's anchor; first shape hex of each shape row
constexpr uint8_t kOccAnchor = 2;      // object's anchor only
constexpr uint8_t kOccEnvShapeRow = 4; // element's own hex; first hex of each row of its shape
constexpr uint8_t kOccEnvAnchor = 8;   // element's own hex only

// Puts the object's footprint on the grid (nothing at activity 59).
void Place_unit(PQMUnit object, bool with_sight);
// Place_unit with sight for an object whose sight already counts at its hex (it
// claimed the hex it steps onto): the same as taking that sight away and placing
// the object with its sight, in one walk that leaves the counters (ReapplyUnitSight).
void PlaceUnitSightKept(PQMUnit object);
// Takes it off the same hexes (nothing at activity 59). seen and placed stay.
void RemoveFromGrid(PQMUnit object, bool with_sight);
// The same, and while moving also at the hex it is stepping from (step_x,
// step_y, step_heading); x, y and dir are restored afterwards.
void PlaceUnitWithPrevious(PQMUnit object, bool with_sight);
void RemoveFromGridWithPrevious(PQMUnit object, bool with_sight);  // The removal of the same.
// Runs f with the object's x, y and dir set for the moment to the other hex of its
// step (step_x, step_y, step_heading), then puts them back.
template <class F>
void at_previous_hex(TQMUnit& o, F&& f) {
  const int32_t x = o.x, y = o.y;
  const uint8_t dir = o.dir;
  o.x = o.step_x;
  o.y = o.step_y;
  o.dir = o.step_heading;
  f();
  o.x = x;
  o.y = y;
  o.dir = dir;
  WorldState.ObjectRegions.file(&o);
}
// Placing and removing that, for a building, refresh the sight of the objects
// around it; both leave placed = 1 (the callers set it as they need).
void PlaceUnitRefreshing(PQMUnit object, bool with_sight);
void RemoveUnitRefreshing(PQMUnit object, bool with_sight);  // The removal of the same.
// Places the object at its own hex when it fits, else at the first of up to
// (2r)^2 random hexes within r (random stream 15) that fits; false when none.
bool PlaceUnitNear(PQMUnit object, int32_t radius);
// Whether a footprint of class 1..5 at (x, y) with heading dir occupies hex h.
bool footprint_covers(uint8_t footprint, int32_t x, int32_t y, int32_t dir, int32_t hx, int32_t hy);
// A valid hex with neither an occupant nor an environment element.
bool hex_free_for_object(int32_t x, int32_t y);
// Whether the object fits at its x, y and dir.
bool CanPlaceUnit(PQMUnit object);

// Environment elements.
void PlaceEnvElement(tenvelement* element);
// PlaceEnvElement and append to the list (number := the new count); a full
// list (50000) is an assertion failure.
void RegisterEnvElement(tenvelement* element);
// Takes the element off the grid; passability is not reduced (the caller
// recomputes the movement data).
void RemoveEnvFromGrid(tenvelement* element);
// RemoveEnvFromGrid, then the last element of the list takes its place and
// number; an element not at its own number is an assertion failure.
void UnregisterEnvElement(tenvelement* element);

// The footprint of an element of shape kind 0: its type's shape for its variant
// (none for a type or variant outside the tables).
const tshape& env_shape(const tenvelement& element);


}  // namespace simulation
