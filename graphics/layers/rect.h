// Rectangle helpers over the engine's TRect (left and top inclusive, right and
// bottom exclusive).
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/rect.h"

namespace graphics {

using foundation::TRect;

// The rectangle every union starts from: any rectangle joined to it is itself.
inline constexpr TRect kEmptyUnionRect{100000000, 100000000, -100000000, -100000000};

inline int32_t RectWidth(const TRect& r) { return r.Right - r.Left; }
inline int32_t RectHeight(const TRect& r) { return r.Bottom - r.Top; }
inline bool RectIsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Area as (right - left) x (bottom - top), in 64 bits; negative for inverted sides.
inline int64_t RectArea(const TRect& r) {
  return static_cast<int64_t>(r.Right - r.Left) * static_cast<int64_t>(r.Bottom - r.Top);
}

inline TRect RectUnion(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// The common part; may come out empty (right <= left or bottom <= top).
inline TRect RectIntersection(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// Strict overlap: both rectangles share at least one pixel.
inline bool RectsIntersect(const TRect& a, const TRect& b) {
  return a.Right > b.Left && b.Right > a.Left && a.Bottom > b.Top && b.Bottom > a.Top;
}

// True when r lies wholly inside outer (an empty r with sane sides counts as inside).
inline bool RectInside(const TRect& r, const TRect& outer) {
  return r.Left >= outer.Left && r.Top >= outer.Top && r.Right <= outer.Right &&
         r.Bottom <= outer.Bottom && r.Left <= r.Right && r.Top <= r.Bottom;
}

}  // namespace graphics
