// A true-colour picture of the editor's panels, converted from the engine's
// 16-bit pictures for the windows and the exports to use.
#pragma once

#include <cstdint>
#include <vector>

namespace editor {

// Pixels 0xRRGGBB, top row first.
struct TRgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

}  // namespace editor
