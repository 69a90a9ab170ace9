// Writes the generated files of the demo definitions with the engine's writers:
//
//   make_demo_gameinit <name list sources> <output folder>
//
// Each <name>.txt of the sources (UTF-8) becomes <output>/Data/gameinit/<name>.wri
// (UTF-16 little-endian with its byte-order mark, as the name lists are read),
// and <output>/Data/gameinit/buildings_anim.bin gets the animation phases of the
// twelve demo building types, written by the engine's buildings_anim.bin writer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/pascal.h"
#include "foundation/text/uni_text_file.h"
#include "platform/host_files.h"
#include "simulation/definitions/buildings_anim.h"
#include "tools/demo_building_pictures.h"

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  return platform::CreateHostFolders(path.parent_path().string()) &&
         platform::WriteHostFileAtomic(path.string(),
                                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_gameinit <name list sources> <output folder>\n");
    return 2;
  }
  const fs::path sources = argv[1];
  const fs::path target = fs::path(argv[2]) / "Data" / "gameinit";
  int lists = 0;
  for (const auto& entry : fs::directory_iterator(sources)) {
    if (entry.path().extension() != ".txt" || entry.path().stem() == "readme") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path out = target / (entry.path().stem().string() + ".wri");
    if (!WriteFile(out, foundation::unisoubor_file_bytes(foundation::Utf8ToWide(text)))) {
      std::fprintf(stderr, "make_demo_gameinit: cannot write %s\n", out.c_str());
      return 1;
    }
    ++lists;
  }
  const fs::path bin = target / "buildings_anim.bin";
  if (!WriteFile(bin, simulation::write_building_phases(demo::DemoBuildingPhases()))) {
    std::fprintf(stderr, "make_demo_gameinit: cannot write %s\n", bin.c_str());
    return 1;
  }
  std::printf("make_demo_gameinit: %d name lists and buildings_anim.bin in %s\n", lists, target.c_str());
  return 0;
}
