// The random-hex built-ins (RandHex, RandHexArea, RandHexXYR): up to 100 draws of
// a hex from random stream 12, the first that lies on the map (with border true)
// or on a valid hex (with border false) giving [x, y]; else 0.
//
// The draws run over the map grid and its areas; whether a hex lies on the map or
// is a valid hex, and the steps along hex directions, are the world simulation's
// map bounds and hex geometry.
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"

namespace duza {

namespace {

constexpr int kAttempts = 100;
// A radius beyond any map; a larger one only draws hexes off the map.
constexpr int32_t kMaxRadius = 1000;

using simulation::TPoint;
// The answer of a draw that found no hex.
constexpr TPoint kNoHex{-1, -1};

int32_t R12(int64_t n) { return foundation::RandStream12(static_cast<int32_t>(n < 0 ? 0 : n)); }

// A hex strictly inside the map's rows and the row's columns.
TPoint RandomHexInMap() {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  if (!g) return kNoHex;
  TPoint h;
  h.y = g->first_row + 1 + R12(static_cast<int64_t>(g->last_row) - g->first_row - 1);
  if (h.y < 0 || h.y >= map::kMaxHexRows) return kNoHex;
  const int32_t first = g->first_column[static_cast<size_t>(h.y)], last = g->last_column[static_cast<size_t>(h.y)];
  h.x = first + 1 + R12(static_cast<int64_t>(last) - first - 1);
  return h;
}

// A hex of the area's mask; (-1, -1) for no such area, no mask or an empty one.
TPoint RandomHexInArea(int32_t area) {
  if (area < 1 || area > map::MapModel.AreaCount || !map::MapModel.Areas[static_cast<size_t>(area - 1)]) return kNoHex;
  const map::TAreaMask* mask = map::MapModel.Areas[static_cast<size_t>(area - 1)]->mask.get();
  if (!mask || mask->width <= 0 || mask->height <= 0) return kNoHex;
  bool any = false;
  for (uint8_t b : mask->data) any |= (b & 1) != 0;
  if (!any) return kNoHex;  // a mask without a hex would draw for ever
  for (;;) {
    const int32_t x = R12(mask->width), y = R12(mask->height);
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mask->width) + static_cast<size_t>(x);
    if (at < mask->data.size() && (mask->data[at] & 1)) return {mask->x0 + x, mask->y0 + y};
  }
}

// A hex at a distance 0..r drawn uniformly, then uniformly on its ring.
TPoint RandomHexInRadius(int32_t x, int32_t y, int32_t r) {
  r = r < 0 ? 0 : (r > kMaxRadius ? kMaxRadius : r);
  const int32_t c = R12(static_cast<int64_t>(r) + 1);
  if (c == 0) return {x, y};
  const int32_t p = R12(6), d = R12(c);
  const TPoint corner = simulation::hex_step(x, y, p, c);
  const TPoint h = simulation::hex_step(corner.x, corner.y, simulation::WrapHexDir(p + 2), d);
  return {h.x, h.y};
}

template <typename Draw>
void FirstAccepted(TDuzaBuiltinCall& c, bool border, Draw draw) {
  for (int i = 0; i < kAttempts; ++i) {
    const TPoint h = draw();
    if (border ? !simulation::hex_out_of_map(h.x, h.y) : !simulation::invalid_hex(h.x, h.y)) {
      c.result = TDuzaVar::EmptyList();
      list_append_int(c.result, h.x);
      list_append_int(c.result, h.y);
      return;
    }
  }
  set_var_int(c.result, 0);
}

void RandHex(TDuzaBuiltinCall& c) { FirstAccepted(c, c.Bool(1), RandomHexInMap); }

void RandHexArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1);
  FirstAccepted(c, c.Bool(2), [area] { return RandomHexInArea(area); });
}

void RandHexXYR(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2), r = c.Int(3);
  FirstAccepted(c, c.Bool(4), [x, y, r] { return RandomHexInRadius(x, y, r); });
}

}  // namespace

void RegisterRandomHexBuiltins() {
  DuzaRegisterBuiltin(15, RandHex);
  DuzaRegisterBuiltin(16, RandHexArea);
  DuzaRegisterBuiltin(17, RandHexXYR);
}

}  // namespace duza
