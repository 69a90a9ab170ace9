// The random-hex built-ins (RandHex, RandHexArea, RandHexXYR): up to 100 draws of
// a hex from random stream 12, the first that lies on the map (with border true)
// or on a valid hex (with border false) giving [x, y]; else 0.
//
// The draws are the world simulation's random hexes; whether a hex lies on the
// map or is a valid hex is its map bounds.
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/random_hexes.h"

namespace duza {

namespace {

constexpr int kAttempts = 100;

using simulation::TPoint;

// The shared random-hex routines, as points.
TPoint RandomHexInMap() {
  TPoint h;
  simulation::RandomHexInMap(h.x, h.y);
  return h;
}
TPoint RandomHexInArea(int32_t area) {
  TPoint h;
  simulation::RandomHexInArea(area, h.x, h.y);
  return h;
}
TPoint RandomHexInRadius(int32_t x, int32_t y, int32_t r) {
  TPoint h;
  simulation::RandomHexInRadius(x, y, r, h.x, h.y);
  return h;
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
