// PNG pictures (the ground picture overrides and the picture inside a terrain
// sections file): any bytes decoded to red, green and blue, and the round trip:
// the picture encoded again decodes to the same pixels.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "graphics/pictures/png_files.h"

namespace {

void Run(std::span<const uint8_t> input) {
  const graphics::TRgbImage image = graphics::DecodePng(input, "fuzz.png");
  const graphics::TRgbImage back = graphics::DecodePng(graphics::EncodePng(image), "again.png");
  if (back.width != image.width || back.height != image.height || back.rgb != image.rgb) {
    std::fprintf(stderr, "png: the picture encoded again decodes differently\n");
    std::abort();
  }
}

std::vector<fuzz::Seed> Seeds() {
  graphics::TRgbImage image{9, 4, {}};
  for (int i = 0; i < 9 * 4 * 3; ++i) image.rgb.push_back(static_cast<uint8_t>(i * 29 % 256));
  graphics::TRgbImage flat{64, 2, std::vector<uint8_t>(64 * 2 * 3, 200)};
  return {{"small.png", graphics::EncodePng(image)}, {"flat.png", graphics::EncodePng(flat)}};
}

}  // namespace

QUEL_FUZZ_TARGET(png, &Run, &Seeds);
