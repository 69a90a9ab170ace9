// Windows bitmaps (.bmp: the editor's ground pictures, water bitmaps, animated
// ground frames): any bytes read in every depth and row order, and the round trip:
// the picture written again (8-bit with its palette, else 24-bit) reads back the
// same indices and palette, or the same colours.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "graphics/pictures/bitmap_files.h"

namespace {

void Run(std::span<const uint8_t> input) {
  const graphics::TBitmapImage image = graphics::ReadBitmap(input, "fuzz.bmp");
  if (image.Paletted()) {
    const graphics::TBitmapImage back = graphics::ReadBitmap(graphics::WriteBitmap8(image), "again.bmp");
    if (back.width != image.width || back.height != image.height || back.indices != image.indices ||
        back.palette != image.palette) {
      std::fprintf(stderr, "bitmap: the 8-bit picture written again reads back differently\n");
      std::abort();
    }
  } else {
    const graphics::TBitmapImage back =
        graphics::ReadBitmap(graphics::WriteBitmap24(image.width, image.height, image.rgb), "again.bmp");
    if (back.width != image.width || back.height != image.height || back.rgb != image.rgb) {
      std::fprintf(stderr, "bitmap: the picture written again as 24-bit reads back differently\n");
      std::abort();
    }
  }
}

std::vector<fuzz::Seed> Seeds() {
  graphics::TBitmapImage paletted;
  paletted.width = 7;
  paletted.height = 5;
  paletted.bits = 8;
  for (int i = 0; i < 35; ++i) paletted.indices.push_back(static_cast<uint8_t>(i * 7));
  for (size_t i = 0; i < 256; ++i)
    paletted.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)};
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 5 * 3 * 3; ++i) rgb.push_back(static_cast<uint8_t>(i * 17));
  std::vector<uint8_t> topDown = graphics::WriteBitmap24(5, 3, rgb);
  for (int i = 0; i < 4; ++i) topDown[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(-3) >> (8 * i));  // height -3
  return {{"paletted.bmp", graphics::WriteBitmap8(paletted)},
          {"rgb.bmp", graphics::WriteBitmap24(5, 3, rgb)},
          {"top_down.bmp", topDown}};
}

}  // namespace

QUEL_FUZZ_TARGET(bitmap, &Run, &Seeds);
