/*
 * Collects the rectangles to redraw in two pools, one for ground and one for objects, each a stack
 * that is filled, optionally optimized against the view, then emptied from the top. A full-redraw
 * flag and a scroll offset sit beside them: once the flag is set, further ground rectangles and
 * scrolls are ignored until a new frame or init clears it.
 */
#include "graphics/layers/rect_pools.h"

#include <array>
#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/graphics_exceptions.h"

namespace graphics {

namespace {

constexpr const char* kRectPoolsUnit = "U_rectman";

TRectPools& Pools() { return GraphicsState.rect_pools; }

bool Sane(const TRect& r) {
  constexpr int32_t kLimit = 100000;
  return std::abs(r.Left) <= kLimit && std::abs(r.Top) <= kLimit && std::abs(r.Right) <= kLimit &&
         std::abs(r.Bottom) <= kLimit;
}

void Add(TRectPool& pool, const TRect& rect) {
  QUEL_ASSERT(Sane(rect), "crazy rectangle", kRectPoolsUnit);
  if (pool.count > kRectPoolEntries - 1) throw ERectException(pool.full_text);
  pool.entries[static_cast<size_t>(pool.count)] = TRectPoolEntry{true, rect};
  ++pool.count;
}

// Hands out the newest entry first; on an empty pool rect is left untouched.
bool Take(TRectPool& pool, TRect& rect) {
  if (pool.count <= 0) return false;
  TRectPoolEntry& e = pool.entries[static_cast<size_t>(pool.count - 1)];
  QUEL_ASSERT(e.live, "rectangle pool entry not live", kRectPoolsUnit);
  e.live = false;
  rect = e.rect;
  --pool.count;
  return true;
}

// Merges when the union covers no more than both areas added up. Two 10x10 squares side by side
// merge (200 >= 200); with a gap of 5 between them they do not (200 < 250).
bool WorthMerging(const TRect& a, const TRect& b) {
  return RectArea(a) + RectArea(b) >= RectArea(RectUnion(a, b));
}

void Optimize(TRectPool& pool, const TRect& view) {
  bool changed = false;
  auto& e = pool.entries;
  const auto n = static_cast<size_t>(pool.count);
  for (size_t i = 0; i < n; ++i)
    if (e[i].live && !RectsIntersect(e[i].rect, view)) {
      e[i].live = false;
      changed = true;
    }
  int64_t budget = kPoolMergeTestBudget;
  // A grown rectangle may now suit one it was compared with earlier, hence the repeated passes.
  // When the budget runs out the remaining rectangles just stay separate, and nothing in view is
  // lost.
  for (bool pass_changed = true; pass_changed && budget > 0;) {
    pass_changed = false;
    for (size_t a = 0; a < n && budget > 0; ++a) {
      if (!e[a].live) continue;
      for (size_t b = a + 1; b < n && budget > 0; ++b) {
        if (!e[b].live) continue;
        --budget;
        if (WorthMerging(e[a].rect, e[b].rect)) {
          e[a].rect = RectUnion(e[a].rect, e[b].rect);
          e[b].live = false;
          pass_changed = changed = true;
        }
      }
    }
  }
  if (!changed) return;
  // Closes the gaps, because Take expects every entry below count to be live.
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i)
    if (e[i].live) e[kept++] = e[i];
  for (size_t i = kept; i < n; ++i) e[i].live = false;
  pool.count = static_cast<int32_t>(kept);
}

}  // namespace

void rectman_init() {
  for (TRectPool* pool : {&Pools().ground, &Pools().objects}) {
    for (TRectPoolEntry& e : pool->entries) e.live = false;
    pool->count = 0;
  }
  Pools().full_redraw = false;
  Pools().scroll_dx = Pools().scroll_dy = 0;
}

// Leaves both pools alone, so rectangles not yet taken carry over into the new frame.
void rectman_new_frame() {
  Pools().full_redraw = false;
  Pools().scroll_dx = Pools().scroll_dy = 0;
}

void rectman_add_gr_rect(const TRect& rect) {
  QUEL_ASSERT(Sane(rect), "crazy rectangle", kRectPoolsUnit);
  if (Pools().full_redraw) return;
  Add(Pools().ground, rect);
}

void rectman_add_full_redraw(const TRect& rect) {
  QUEL_ASSERT(Sane(rect), "crazy rectangle", kRectPoolsUnit);
  // Must come before the flag is set, or the rectangle itself would be ignored.
  rectman_add_gr_rect(rect);
  Pools().full_redraw = true;
}

bool rectman_full_redraw() { return Pools().full_redraw; }
bool rectman_gr_rect_any() { return Pools().ground.count > 0; }
bool rectman_get_gr_rect(TRect& rect) { return Take(Pools().ground, rect); }
void rectman_optimize_gr_rects(const TRect& view) { Optimize(Pools().ground, view); }
bool rectman_gr_rects_nearly_full() { return Pools().ground.count > 9899; }
int32_t rectman_gr_rect_count() { return Pools().ground.count; }

void rectman_set_scroll(int32_t dx, int32_t dy) {
  if (Pools().full_redraw) return;
  Pools().scroll_dx = dx;
  Pools().scroll_dy = dy;
  const int32_t w = foundation::GameTables.MapView.width, h = foundation::GameTables.MapView.height;
  const int32_t ox = foundation::GameTables.MapView.x, oy = foundation::GameTables.MapView.y;
  auto band = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    rectman_add_gr_rect(TRect{l + ox, t + oy, r + ox, b + oy});
  };
  // Marks the strip uncovered by the scroll, one pixel wider than the shift: with w = 800, dx = -5
  // gives columns 794 to 799.
  if (dx > 0) band(0, 0, dx + 1, h);
  if (dx < 0) band(w + dx - 1, 0, w, h);
  if (dy > 0) band(0, 0, w, dy + 1);
  if (dy < 0) band(0, h + dy - 1, w, h);
}

bool rectman_get_scroll(int32_t& dx, int32_t& dy) {
  dx = Pools().scroll_dx;
  dy = Pools().scroll_dy;
  return dx != 0 || dy != 0;
}

// Unlike ground rectangles, these are still collected during a full redraw.
void rectman_add_or_rect(const TRect& rect) { Add(Pools().objects, rect); }
bool rectman_get_or_rect(TRect& rect) { return Take(Pools().objects, rect); }
void rectman_optimize_or_rects(const TRect& view) { Optimize(Pools().objects, view); }
int32_t rectman_or_rect_count() { return Pools().objects.count; }

}  // namespace graphics
