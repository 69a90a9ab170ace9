// Writes the generated files of the demo definitions with the engine's writers:
//
//   make_demo_gameinit <name list sources> <output folder>
//
// Each <name>.txt of the sources (UTF-8) becomes <output>/Data/gameinit/<name>.wri
// (UTF-16 little-endian with its byte-order mark, as the name lists are read),
// and <output>/Data/gameinit/buildings_anim.bin gets the animation phases of the
// four demo building types, written by the engine's buildings_anim.bin writer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/pascal.h"
#include "foundation/text/uni_text_file.h"
#include "platform/host_files.h"
#include "simulation/buildings_anim.h"

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  return platform::CreateHostFolders(path.parent_path().string()) &&
         platform::WriteHostFileAtomic(path.string(),
                                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// An animation entry: the map view reads its 30 bytes; the demo fills them with
// an effect number, a frame count and an offset.
simulation::TBuildingAnimEntry Entry(uint8_t effect, uint8_t frames, int8_t dx, int8_t dy) {
  simulation::TBuildingAnimEntry e{};
  e[0] = effect;
  e[1] = frames;
  e[2] = static_cast<uint8_t>(dx);
  e[3] = static_cast<uint8_t>(dy);
  return e;
}

simulation::building_phase Phase(bool b, int32_t kind, int32_t value, bool m, bool w, bool o) {
  simulation::building_phase p;
  p.flag_b = b;
  p.flag_m = m;
  p.flag_w = w;
  p.flag_o = o;
  p.phase_kind = kind;
  p.phase_value = value;
  return p;
}

// Types 1..4: the depot smokes, the workshop blinks while it works, the
// laboratory has no animation, the stockade waves its flag.
std::vector<simulation::TBuildingPhases> DemoPhases() {
  std::vector<simulation::TBuildingPhases> types(4);
  auto& depot = types[0];
  depot.anim_enabled = 1;
  depot.phases.push_back(Phase(true, 1, 0, false, false, false));
  depot.phases[0].anim_lists[0] = {Entry(0, 8, 4, -30)};
  depot.phases.push_back(Phase(false, 2, 0, true, false, false));
  auto& workshop = types[1];
  workshop.anim_enabled = 1;
  workshop.phases.push_back(Phase(true, 1, 0, false, false, false));
  workshop.phases.push_back(Phase(true, 3, 1, false, true, true));
  workshop.phases[1].anim_lists[0] = {Entry(1, 4, -6, -20), Entry(1, 4, 8, -20)};
  workshop.phases[1].anim_lists[2] = {Entry(0, 8, 0, -36)};
  auto& stockade = types[3];
  stockade.anim_enabled = 1;
  stockade.phases.push_back(Phase(true, 1, 0, false, false, true));
  stockade.phases[0].anim_lists[5] = {Entry(2, 6, 10, -44)};
  return types;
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
  if (!WriteFile(bin, simulation::write_building_phases(DemoPhases()))) {
    std::fprintf(stderr, "make_demo_gameinit: cannot write %s\n", bin.c_str());
    return 1;
  }
  std::printf("make_demo_gameinit: %d name lists and buildings_anim.bin in %s\n", lists, target.c_str());
  return 0;
}
