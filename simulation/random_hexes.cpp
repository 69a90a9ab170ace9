/*
 * Turns draws of stream 12 into map hexes by way of hex steps, the grid's row and column limits,
 * or an area mask. The map and area routines set both outputs to -1 first, so an early return
 * already reports that no hex was found. The order of the draws is part of the result: an added or
 * swapped draw shifts what later users of the stream get.
 */
#include "simulation/random_hexes.h"

#include <cstddef>

#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "simulation/objects/hex_geometry.h"

namespace simulation {

namespace {

// A radius beyond any map; a larger one only draws hexes off the map (and
// r + 1 must not wrap).
constexpr int32_t kMaxRadius = 1000;

int32_t Draw12(int64_t n) { return foundation::RandStream12(static_cast<int32_t>(n < 0 ? 0 : n)); }

}  // namespace

void RandomHexInRadius(int32_t x, int32_t y, int32_t r, int32_t& rx, int32_t& ry) {
  r = r < 0 ? 0 : (r > kMaxRadius ? kMaxRadius : r);
  rx = x;
  ry = y;
  const int32_t c = Draw12(int64_t{r} + 1);
  if (c == 0) return;
  const int32_t p = Draw12(6);
  const int32_t d = Draw12(c);
  const TPoint corner = hex_step(x, y, p, c);
  // With c = 3, the corner plus d = 0..2 covers three hexes of one side, so the six corners reach
  // all 18 ring hexes once each.
  const TPoint h = hex_step(corner.x, corner.y, (p + 2) % 6, d);
  rx = h.x;
  ry = h.y;
}

void RandomHexInMap(int32_t& x, int32_t& y) {
  x = y = kNoRandomHex;
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (g == nullptr) return;
  // Rows 0 to 9 give Draw12(8), which is 0..7, hence row 1..8 and no border row.
  const int32_t row = g->first_row + 1 + Draw12(int64_t{g->last_row} - g->first_row - 1);
  if (row < 0 || row >= map::kMaxHexRows) return;
  const int32_t first = g->first_column[static_cast<size_t>(row)], last = g->last_column[static_cast<size_t>(row)];
  y = row;
  x = first + 1 + Draw12(int64_t{last} - first - 1);
}

void RandomHexInArea(int32_t area, int32_t& x, int32_t& y) {
  x = y = kNoRandomHex;
  if (area < 1 || area > map::MapModel.AreaCount || area > map::kMaxAreas) return;
  const map::tarea* a = map::MapModel.Areas[static_cast<size_t>(area - 1)].get();
  const map::TAreaMask* mask = a != nullptr ? a->mask.get() : nullptr;
  if (mask == nullptr || mask->width <= 0 || mask->height <= 0) return;
  const size_t cells = static_cast<size_t>(mask->width) * static_cast<size_t>(mask->height);
  bool any = false;
  for (size_t i = 0; i < cells && i < mask->data.size() && !any; ++i) any = (mask->data[i] & 1) != 0;
  if (!any) return;
  for (;;) {
    // Separate declarators fix column before row; as two arguments of one call their order would
    // be unspecified.
    const int32_t mx = Draw12(mask->width), my = Draw12(mask->height);
    const size_t at = static_cast<size_t>(my) * static_cast<size_t>(mask->width) + static_cast<size_t>(mx);
    if (at < mask->data.size() && (mask->data[at] & 1) != 0) {
      x = mask->x0 + mx;
      y = mask->y0 + my;
      return;
    }
  }
}

}  // namespace simulation
