// Writes the editor's start-up pictures (splash.imgs) for the demo program
// folder: the colour maps of the two demo maps, each stretched over the
// splash window's 800 x 600 pixels. Usage: make_demo_splash FILE
#include <cstdio>
#include <fstream>

#include "editor/core/colour_map.h"
#include "editor/core/splash_images.h"
#include "graphics/pictures/png_files.h"
#include "map/model/map_grid.h"
#include "tools/demo_map.h"

namespace {

constexpr int32_t kSplashWidth = 800;
constexpr int32_t kSplashHeight = 600;

// The picture stretched to the splash window's size, each pixel taken from
// the nearest one of the source.
graphics::TRgbImage Stretched(const graphics::TRgbImage& source) {
  graphics::TRgbImage out{kSplashWidth, kSplashHeight, std::vector<uint8_t>(kSplashWidth * kSplashHeight * 3)};
  for (int32_t y = 0; y < kSplashHeight; ++y)
    for (int32_t x = 0; x < kSplashWidth; ++x) {
      const int32_t sx = x * source.width / kSplashWidth, sy = y * source.height / kSplashHeight;
      for (int32_t c = 0; c < 3; ++c)
        out.rgb[static_cast<size_t>((y * kSplashWidth + x) * 3 + c)] =
            source.rgb[static_cast<size_t>((sy * source.width + sx) * 3 + c)];
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_splash FILE\n");
    return 2;
  }
  demo::FillDemoDefinitions();
  std::vector<std::vector<uint8_t>> pictures;
  demo::BuildDemoMap();
  pictures.push_back(graphics::EncodePng(Stretched(editor::DrawColourMap())));
  map::FreeCurrentMap();
  demo::BuildCrossingMap();
  pictures.push_back(graphics::EncodePng(Stretched(editor::DrawColourMap())));
  map::FreeCurrentMap();
  const std::vector<uint8_t> file = editor::JoinSplashImages(pictures);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "make_demo_splash: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
