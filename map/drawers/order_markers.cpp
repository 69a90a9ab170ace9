/*
 * Keeps a fixed table of click marks that fly from a start point to a target. AddOrderMarker takes
 * the lowest free slot, AgeOrderMarkers moves each mark one step on and frees it after its last
 * picture, and DrawOrderMarkers hands the rest to the overlay. The age serves both as position
 * along the path and as picture number.
 */
#include "map/drawers/order_markers.h"

#include <array>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace map {

namespace {

// The markers, in the drawers' owner record.
std::array<TOrderMarker, kMaxOrderMarkers + 1>& markers = DrawersState.OrderMarkers;  // 1..100
// Slots up to top may be free, so the loops below also test the active flag.
int32_t& top = DrawersState.OrderMarkerTop;

const graphics::TPicSet* MarkerKindSet(int32_t kind) {
  return graphics::GraphicsSets.click_marks[static_cast<size_t>(foundation::RangeChecked(kind, 1, 3) - 1)].get();
}

int32_t KindCount(int32_t kind) {
  const graphics::TPicSet* set = MarkerKindSet(kind);
  // With no loaded set the count is 0, and the marker is freed at its first ageing step.
  return set != nullptr && set->loaded ? set->Count() : 0;
}

// n / d rounded to the nearest integer, halves to the even one (d > 0).
int32_t DivRoundEven(int64_t n, int64_t d) {
  // Division truncates towards zero, so a negative remainder is first turned into a floor: -5 / 2
  // gives -2 rest -1, then -3 rest 1, and the half goes to the even -2.
  int64_t q = n / d, r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return static_cast<int32_t>(q);
}

}  // namespace

void AddOrderMarker(int32_t start_x, int32_t start_y, int32_t hex_x, int32_t kind, simulation::PQMUnit object,
                    int32_t hex_y) {
  foundation::RangeChecked(kind, 1, 3);
  if (MapModel.CurrentMap == nullptr || !hex_in_map(hex_x, hex_y)) return;
  int32_t slot = 1;
  while (slot <= top && markers[static_cast<size_t>(slot)].active) ++slot;
  if (slot > kMaxOrderMarkers) return;
  if (slot > top) top = slot;
  TOrderMarker& m = markers[static_cast<size_t>(slot)];
  m = TOrderMarker{};
  m.active = true;
  m.start_x = start_x;
  m.start_y = start_y;
  if (object != nullptr) {
    m.target_x = object->draw_x;
    m.target_y = object->draw_y;
  } else {
    const TPoint p = hex2pixel(hex_x, hex_y);
    m.target_x = p.x;
    m.target_y = p.y;
  }
  m.kind = kind;
  m.count = KindCount(kind);
  m.age = 0;
}

void AgeOrderMarkers() {
  // Going down from the top lets neighbouring markers that end in the same pass each lower it.
  for (int32_t slot = top; slot >= 1; --slot) {
    TOrderMarker& m = markers[static_cast<size_t>(slot)];
    if (!m.active) continue;
    ++m.age;
    if (m.age > m.count) {
      m.active = false;
      if (slot == top) --top;
    }
  }
}

void OrderMarkerPoint(const TOrderMarker& m, int32_t& x, int32_t& y) {
  // A count of 0 would divide by zero.
  const int64_t count = m.count > 0 ? m.count : 1;
  // From 100 to 200 with 8 pictures, age 1 adds 12.5, rounded to 12, giving 112.
  x = m.start_x + DivRoundEven(int64_t{m.target_x - m.start_x} * m.age, count);
  y = m.start_y + DivRoundEven(int64_t{m.target_y - m.start_y} * m.age, count);
}

void DrawOrderMarkers() {
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  for (int32_t slot = 1; slot <= top; ++slot) {
    const TOrderMarker& m = markers[static_cast<size_t>(slot)];
    // A new marker has age 0, which is no picture number, so it shows only after its first ageing
    // step.
    if (!m.active || m.age < 1) continue;
    int32_t x = 0, y = 0;
    OrderMarkerPoint(m, x, y);
    AnimLayerAddOverlay(x - v.x, y - v.y, MarkerKindSet(m.kind), nullptr, m.age);
  }
}

void ClearOrderMarkers() {
  markers.fill(TOrderMarker{});
  top = 0;
}

const TOrderMarker& OrderMarkerSlot(int32_t slot) {
  return markers[static_cast<size_t>(foundation::RangeChecked(slot, 1, kMaxOrderMarkers))];
}

int32_t OrderMarkerTop() { return top; }

}  // namespace map
