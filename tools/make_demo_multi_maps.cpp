// Writes the demo's multiplayer maps: the description files of each demo map
// into <program folder>/Missions/_multiplayer/<map>/ (the map's mission files
// are copied there by the build beside it), and the display names of the maps
// and game types into <program folder>/Texts/MultiDesc.wri.
//
//   make_demo_multi_maps <program folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "multiplayer/multi_desc.h"
#include "tools/demo_multi_maps.h"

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
  // The display names of the maps and game types, beside the program.
  const std::filesystem::path texts = std::filesystem::path(argv[1]) / "Texts";
  std::filesystem::create_directories(texts);
  const std::vector<uint8_t> names = multiplayer::MultiDescFileBytes(demo::DemoMapDisplayNames());
  std::ofstream out(texts / "MultiDesc.wri", std::ios::binary);
  out.write(reinterpret_cast<const char*>(names.data()), static_cast<std::streamsize>(names.size()));
  return out ? 0 : 1;
}
