// A rectangle (left, top, right, bottom), right and bottom exclusive.
#pragma once

#include <cstdint>

namespace foundation {

// The rectangle's four edges.
struct TRect {
  // Left and top are the first column and row inside, right and bottom the first past it.
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

inline bool operator==(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace foundation
