/*
 * Keeps a packed list of timed picture runs at map pixels. AddWarp appends at age 0, WarpTick ages
 * the entries and drops the finished ones, and DrawWarps shifts what is left by the view's corner
 * and passes it to the animation layer. The list lives in the shared drawers' record, and removal
 * changes its order.
 */
#include "map/drawers/warps.h"

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/map_effect_common.h"
#include "map/model/hex_geometry.h"

namespace map {

namespace {

constexpr const char* kWarpsUnit = "U_warp";
// The warps, in the drawers' owner record.
std::vector<TWarp>& warps = DrawersState.Warps;

}  // namespace

void AddWarp(int32_t x, int32_t y, int32_t duration) {
  QUEL_ASSERT(static_cast<int32_t>(warps.size()) < kMaxWarps, "AddWarp: no free warp", kWarpsUnit);
  // A warp without duration would divide its picture choice by zero.
  if (duration < 1) return;
  warps.push_back(TWarp{x, y, duration, 0});
}

void TeleportEffectAtHex(int32_t x, int32_t y) {
  if (!ViewerSeesHex(x, y)) return;
  const TPoint p = hex2pixel(x, y);
  AddWarp(p.x, p.y - 30, 60);
}

void WarpTick() {
  // Walking backwards means the entry moved in from the end was already aged in this tick.
  for (size_t i = warps.size(); i-- > 0;) {
    if (++warps[i].age >= warps[i].duration) {
      warps[i] = warps.back();
      warps.pop_back();
    }
  }
}

void DrawWarps() {
  const graphics::TPicSet* set = graphics::GraphicsSets.warp.get();
  if (set == nullptr || !set->loaded) return;
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  // Frames count from 1: with 12 pictures over 60 ticks, age 0 gives 1 and age 59 gives 12.
  for (const TWarp& w : warps)
    AnimLayerAddPlain(w.x - v.x, w.y - v.y, set, set->Count() * w.age / w.duration + 1);
}

void ClearWarps() { warps.clear(); }

const std::vector<TWarp>& Warps() { return warps; }

}  // namespace map
