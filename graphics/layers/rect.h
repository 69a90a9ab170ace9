// Screen and layer rectangles: left and top inclusive, right and bottom exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

namespace graphics {

struct TRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The rectangle every union starts from: any rectangle joined to it is itself.
inline constexpr TRect kEmptyUnionRect{100000000, 100000000, -100000000, -100000000};

inline TRect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TRect{left, top, right, bottom};
}

// Area as (right - left) x (bottom - top), in 64 bits; negative for inverted sides.
inline int64_t RectArea(const TRect& r) {
  return static_cast<int64_t>(r.right - r.left) * static_cast<int64_t>(r.bottom - r.top);
}

inline TRect RectUnion(const TRect& a, const TRect& b) {
  return TRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// The common part; may come out empty (right <= left or bottom <= top).
inline TRect RectIntersection(const TRect& a, const TRect& b) {
  return TRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

// Strict overlap: both rectangles share at least one pixel.
inline bool RectsIntersect(const TRect& a, const TRect& b) {
  return a.right > b.left && b.right > a.left && a.bottom > b.top && b.bottom > a.top;
}

// True when r lies wholly inside outer (an empty r with sane sides counts as inside).
inline bool RectInside(const TRect& r, const TRect& outer) {
  return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
         r.bottom <= outer.bottom && r.left <= r.right && r.top <= r.bottom;
}

}  // namespace graphics
