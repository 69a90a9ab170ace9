// Makes the demo's screenshot templates.
//
//   make_demo_templates <folder>
//
// Writes <folder>/Interface/ with SaveTemplate.tga (a saved game's 160 x 120
// thumbnail) and SaveTemplate640.tga, SaveTemplate800.tga and
// SaveTemplate1024.tga (screenshots of the three screen widths): uncompressed
// 16-bit (1-5-5-5) pictures whose pixels the screenshot overwrites, so only the
// header and the size matter; they are dark grey with a lighter frame. Written
// by the engine's own TGA writer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/opengl/tga_pictures.h"

namespace {

bool Write(const std::filesystem::path& path, int width, int height) {
  const uint16_t fill = 0x8000 | 4 << 10 | 4 << 5 | 5, frame = 0x8000 | 12 << 10 | 12 << 5 | 14;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const uint16_t v = edge ? frame : fill;
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 2;
      pixels[i] = static_cast<uint8_t>(v);
      pixels[i + 1] = static_cast<uint8_t>(v >> 8);
    }
  const std::vector<uint8_t> tga = graphics::WriteTga(width, height, 16, pixels);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  if (!out.good()) {
    std::fprintf(stderr, "make_demo_templates: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_templates <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Interface";
  std::filesystem::create_directories(folder);
  const bool ok = Write(folder / "SaveTemplate.tga", 160, 120) && Write(folder / "SaveTemplate640.tga", 640, 480) &&
                  Write(folder / "SaveTemplate800.tga", 800, 600) && Write(folder / "SaveTemplate1024.tga", 1024, 768);
  return ok ? 0 : 1;
}
