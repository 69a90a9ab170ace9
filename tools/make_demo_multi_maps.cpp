// Writes the demo's multiplayer maps: the description files of each demo map
// into <program folder>/Missions/_multiplayer/<map>/ (the map's mission files
// are written there by make_demo_mission and make_demo_crossing), and the display names of the maps
// and game types into <program folder>/Texts/MultiDesc.wri. Each map folder also
// gets the lobby's picture of the map (mappic.tga), drawn from the map's hexes.
//
//   make_demo_multi_maps <program folder>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "multiplayer/multi_desc.h"
#include "simulation/definitions/definitions.h"
#include "tools/demo_map.h"
#include "tools/demo_multi_maps.h"
#include "tools/demo_picture.h"

namespace {

// The map picture's width in pixels; its height follows the map's shape.
constexpr int kPictureWidth = 176;

// The current map from above: each hex in its ground's colour, lighter the
// higher it lies, at its place on the map scaled down to the picture.
demo::Picture MapPicture() {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // A hex covers 28 x 18 map pixels from its flat pixel place.
  constexpr int kHexWidth = 28, kHexHeight = 18;
  int min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      const map::TPoint p = map::hex2pixel_flat(c, r);
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x + kHexWidth);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y + kHexHeight);
    }
  }
  const double scale = static_cast<double>(kPictureWidth) / (max_x - min_x);
  demo::Picture picture(kPictureWidth, static_cast<int>(std::lround((max_y - min_y) * scale)));
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      const map::THexCell& h = map::Hex(c, r);
      const int32_t colour = simulation::Definitions.def_grounds.grounds[h.ground_kind].dummy_color;
      const double light = std::min(1.3, 0.8 + 0.04 * h.height_level);
      const auto channel = [light](int32_t v) { return std::min(255, static_cast<int>((v & 0xFF) * light)); };
      const map::TPoint p = map::hex2pixel_flat(c, r);
      const int x0 = static_cast<int>(std::floor((p.x - min_x) * scale));
      const int y0 = static_cast<int>(std::floor((p.y - min_y) * scale));
      const int x1 = static_cast<int>(std::ceil((p.x + kHexWidth - min_x) * scale));
      const int y1 = static_cast<int>(std::ceil((p.y + kHexHeight - min_y) * scale));
      picture.Fill(x0, y0, x1 - x0, y1 - y0, {channel(colour), channel(colour >> 8), channel(colour >> 16)});
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_multi_maps <program folder>\n");
    return 2;
  }
  for (const demo::TDemoMultiDesc& d : demo::DemoMultiDescs()) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Missions" / "_multiplayer" / d.folder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / ("MultiDesc" + d.game_type + ".wri");
    const std::vector<uint8_t> bytes = multiplayer::MultiDescFileBytes(d.text);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_demo_multi_maps: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  // The lobby's picture of each map.
  using TBuild = void (*)();
  for (const auto& [folder, build] : {std::pair<const char*, TBuild>{"DemoValley", demo::BuildDemoMap},
                                      std::pair<const char*, TBuild>{"DemoCrossing", demo::BuildCrossingMap}}) {
    build();
    const std::filesystem::path picture =
        std::filesystem::path(argv[1]) / "Missions" / "_multiplayer" / folder / "mappic.tga";
    if (!MapPicture().Write(picture)) {
      std::fprintf(stderr, "make_demo_multi_maps: cannot write %s\n", picture.string().c_str());
      return 1;
    }
  }
  // The display names of the maps and game types, beside the program.
  const std::filesystem::path texts = std::filesystem::path(argv[1]) / "Texts";
  std::filesystem::create_directories(texts);
  const std::vector<uint8_t> names = multiplayer::MultiDescFileBytes(demo::DemoMapDisplayNames());
  std::ofstream out(texts / "MultiDesc.wri", std::ios::binary);
  out.write(reinterpret_cast<const char*>(names.data()), static_cast<std::streamsize>(names.size()));
  return out ? 0 : 1;
}
