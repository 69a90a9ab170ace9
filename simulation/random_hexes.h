// Random hexes for the scripts' placing built-ins and for scattering objects:
// within a radius, strictly inside the map, or on a script area's mask. Every
// draw comes from synchronised stream 12, so every peer and every replay picks
// the same hexes; each routine draws in one fixed order and count.
#pragma once

#include <cstdint>

namespace simulation {

// The answer of a draw that found no hex: (-1, -1).
constexpr int32_t kNoRandomHex = -1;

// A hex at a distance 0..r from (x, y), the distance drawn uniformly, then the
// hex uniformly on its ring: c := draw(r + 1); c = 0 gives (x, y) with no more
// draws; else p := draw(6), d := draw(c), and the hex is c steps in direction p
// then d steps in direction p + 2. A radius is held within 0..1000.
void RandomHexInRadius(int32_t x, int32_t y, int32_t r, int32_t& rx, int32_t& ry);
// A hex strictly inside the map's rows and its row's columns: the row is drawn
// first, then the column. (-1, -1) without a map.
void RandomHexInMap(int32_t& x, int32_t& y);
// A hex whose bit is set in the mask of script area `area` (1-based), drawn as
// column and row of the mask box until one is set. (-1, -1), with no draw, for
// an area number outside the areas, an area without a mask, an empty box, or a
// mask with no set hex (which would otherwise draw for ever).
void RandomHexInArea(int32_t area, int32_t& x, int32_t& y);

}  // namespace simulation
