// Hex geometry: the arithmetic on which every position of the world rests.
//
// Hexes are a column x and a row y; directions 0..5 run clockwise, the neighbour
// in direction d is (x + HexDirCol[d], y + HexDirRow[d]), the opposite direction
// is d + 3, left and right are d + 5 and d + 1 (WrapHexDir). Every hex has a
// centre node and six corner nodes on the finer node grid: hex (x, y) has its
// centre at node (2x - y + 1, x + y + 1) and its corners at the centre plus
// (HexDirCol[d], HexDirRow[d]). In
// world units a column is 86 wide, a row 75 high and shifted by 43
// (kHexWorldWidth and its companions, which the map takes from here).
//
// The direction tables and the direction wrap live here, below the map and the
// rules alike, so that the map model and the world step the same hexes with the
// same tables.
// Everything here is integer code or exact constants: results that replays and
// multiplayer depend on come out the same on every machine. Headings in 36 steps
// compare with tangent thresholds shipped as constants, distances take integer
// square roots, and rounding is half to even (rnd). No routine allocates or keeps
// state.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// The column and row steps to the neighbour in direction 0..5; entry 6 is the
// null step of "no direction" (and of the centre point of a hex).
inline constexpr std::array<int32_t, 7> HexDirCol{0, 1, 1, 0, -1, -1, 0};
inline constexpr std::array<int32_t, 7> HexDirRow{-1, 0, 1, 1, 0, -1, 0};  // the row steps, in the same order
// A direction turned any number of times, taken back into 0..5.
constexpr int32_t WrapHexDir(int32_t direction) { return ((direction % 6) + 6) % 6; }

// World units of the hex grid (see the banner).
inline constexpr int32_t kHexWorldWidth = 86;
inline constexpr int32_t kHexWorldRowHeight = 75;
inline constexpr int32_t kHexWorldRowShift = 43;

// A position on one of the map's grids: a hex (column x, row y), a node (node
// column x, node row y) or a map pixel. The map, the world and the scripts all
// pass positions in it.
struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The larger and the smaller of two integers (foundation's imax and imin).
constexpr int32_t max_int(int32_t a, int32_t b) { return foundation::imax(a, b); }
constexpr int32_t min_int(int32_t a, int32_t b) { return foundation::imin(a, b); }  // the smaller of the two
// The nearest integer, halves to the even neighbour (the rounding of every
// simulation formula that turns a real back into an integer).
int32_t rnd(double value);
// numerator / denominator to the nearest integer, halves to the even neighbour,
// exactly in integers; 0 for a denominator of 0.
int32_t RoundRatio(int64_t numerator, int64_t denominator);
// base to the power exponent, exp(exponent x ln base); 0 for base 0. Computed with
// the basic operations only, so it is the same on every machine.
double power_real(double base, double exponent);

// The hex k steps from (x, y) in direction d (0..5).
constexpr TPoint hex_step(int32_t x, int32_t y, int32_t d, int32_t k = 1) {
  return {x + HexDirCol[d] * k, y + HexDirRow[d] * k};
}

// Ring r around (x, y): from (x - r, y), r steps along each direction 0..5 in
// turn; visit(x, y, side direction) for each hex, the start hex last. Every
// rule that walks a ring walks it so, and every machine visits it alike.
template <class Visit>
void for_each_ring_hex(int32_t x, int32_t y, int32_t r, Visit&& visit) {
  TPoint h = hex_step(x, y, 4, r);
  for (int32_t d = 0; d < 6; ++d) {
    for (int32_t i = 0; i < r; ++i) {
      h = hex_step(h.x, h.y, d);
      visit(h.x, h.y, d);
    }
  }
}

// --- Hexes and nodes ---------------------------------------------------------------
// The centre node of a hex (the map's hex2node).
constexpr TPoint hex_to_node(int32_t x, int32_t y) { return {2 * x - y + 1, x + y + 1}; }
// Point sm of a hex: the corner in direction 0..5, or the centre (6). Any other
// point is an assertion failure.
TPoint hex_to_node_with_dir(int32_t x, int32_t y, int32_t sm);
// The hex whose centre is the node. The editor asserts that it is a centre node.
TPoint node_to_hex(int32_t column, int32_t row);
// The hex nearest to any node (a corner gives one of the three hexes sharing it).
TPoint node_to_hex_nearest(int32_t column, int32_t row);

// --- Directions and headings --------------------------------------------------------
// The direction 0..5 from hex 1 to hex 2 (2 for the same hex).
int32_t hex_direction(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The heading 0..35 (10 degrees a step, clockwise from hex direction 0) of a screen
// vector, h to the right, v downward; the null vector gives 6.
int32_t heading36(int32_t h, int32_t v);
// The heading from hex 1 to hex 2; the neighbour in direction d gives 6d.
int32_t hex_heading36(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// --- Distances -----------------------------------------------------------------------
// Hex steps between two hexes.
constexpr int32_t hex_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = x1 - x2, dy = y1 - y2;
  const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  return (dx >= 0) == (dy >= 0) ? max_int(ax, ay) : ax + ay;
}
// Hex steps between two objects.
int32_t object_distance(const TQMUnit* a, const TQMUnit* b);
// The straight length in world units of a hex difference, to the nearest unit.
int32_t world_distance(int32_t dx, int32_t dy);

// --- Reach tests on objects ----------------------------------------------------------
// self stands right behind the rear end of a vehicle of footprint class 3 or 4
// (the rear hex or one of its two side neighbours); exactly on the rear hex.
bool je_za(const TQMUnit* self, const TQMUnit* vehicle);
bool je_presne_za(const TQMUnit* self, const TQMUnit* vehicle);  // self stands exactly on the vehicle's rear hex.
// The unit (a person, or the rear of a vehicle) stands on an entrance hex of the
// building (its ring when it has no entrances).
bool je_ve_vchodu(const TQMUnit* unit, const TQMBuilding* building);
// The first building, in object order, at whose entrance the unit stands; nil.
TQMBuilding* building_at_entrance(const TQMUnit* unit);

}  // namespace simulation
