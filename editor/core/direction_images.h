// The unit panel's six direction pictures: an arrow for each heading 0..5
// toward its neighbour hex (clockwise from the upper right). The chosen one
// is tinted green, the one chosen before restored; a click on a picture
// chooses its heading.
#pragma once

#include <cstdint>
#include <vector>

namespace editor {

constexpr int32_t kDirectionImageSize = 24;

// Pixels 0xAARRGGBB, top row first; alpha 0 is transparent.
struct TArgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// The arrow of heading 0..5 in grey (green equal to blue) on a clear ground.
TArgbPicture DirectionImage(int32_t direction);
// The chosen picture: on pixels whose four neighbours are opaque the green
// channel becomes min(255, 3 x blue).
void TintDirectionImage(TArgbPicture& picture);
// The picture chosen before: green back to blue.
void RestoreDirectionImage(TArgbPicture& picture);

}  // namespace editor
