// Rectangle pools of the map view: the rectangles whose ground must be redrawn
// (gr_rect) and those whose objects must be redrawn (or_rect), with the frame's
// scroll step and a full-redraw switch.
//
// The pools are fixed (10,001 entries each) and allocate nothing. Optimising a pool
// drops what lies outside the view and merges pairs whose union costs no extra
// area; the merge stops after a fixed number of pair tests, so even a full pool
// costs milliseconds (what is left unmerged is still covered).
#pragma once

#include <array>
#include <cstdint>

#include "graphics/layers/rect.h"

namespace graphics {

inline constexpr int32_t kRectPoolEntries = 10001;
// Pair tests one optimisation may make before it stops merging.
inline constexpr int64_t kPoolMergeTestBudget = int64_t{1} << 21;

struct TRectPoolEntry {
  bool live = false;
  TRect rect;
};
// One pool: the entries below count, and the text a full pool raises.
struct TRectPool {
  std::array<TRectPoolEntry, kRectPoolEntries> entries{};
  int32_t count = 0;
  const char* full_text = "";
};
// The pools of a frame with its scroll step and full-redraw switch; the
// graphics' owner record holds them (GraphicsState.rect_pools).
struct TRectPools {
  TRectPool ground{{}, 0, "out of free gr_rect!"};
  TRectPool objects{{}, 0, "out of free or_rect!"};
  bool full_redraw = false;
  int32_t scroll_dx = 0;
  int32_t scroll_dy = 0;
};

// The state at module start: both pools empty, no full redraw, no scroll.
void rectman_init();

// Clears the full-redraw switch and the scroll step.
void rectman_new_frame();
// Adds a ground rectangle; ignored during a full redraw. A coordinate beyond
// +-100,000 fails an assertion; a full pool raises ERectException "out of free gr_rect!".
void rectman_add_gr_rect(const TRect& rect);
// Adds the rectangle and turns the full-redraw switch on for the rest of the frame.
void rectman_add_full_redraw(const TRect& rect);
// Whether the whole view is redrawn this frame.
bool rectman_full_redraw();
// Whether a ground rectangle waits.
bool rectman_gr_rect_any();
// Takes the last rectangle added; false when the pool is empty.
bool rectman_get_gr_rect(TRect& rect);
// Drops the ground rectangles outside the view and merges those whose union costs no more.
void rectman_optimize_gr_rects(const TRect& view);
// Stores the scroll step and adds the uncovered bands (one pixel wider), moved by
// the view origin; ignored during a full redraw.
void rectman_set_scroll(int32_t dx, int32_t dy);
// The scroll step of this frame; false when none was set.
bool rectman_get_scroll(int32_t& dx, int32_t& dy);
// Whether the ground pool holds more than 9899 rectangles.
bool rectman_gr_rects_nearly_full();
int32_t rectman_gr_rect_count();

// Adds a rectangle of the object pool.
void rectman_add_or_rect(const TRect& rect);
// Takes the last rectangle of the object pool; false when it is empty.
bool rectman_get_or_rect(TRect& rect);
// The same optimisation for the object pool.
void rectman_optimize_or_rects(const TRect& view);
int32_t rectman_or_rect_count();

}  // namespace graphics
