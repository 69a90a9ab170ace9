// Writes the demo's four-side map "The Crossing" (tools/demo_map.h) as two
// missions into the demo program folder, each saved by the mission save with its
// script module Demo.src and its texts.txt (tools/demo_script.cpp):
//
// - Missions\_skirmish\DemoCrossing\: a base in each corner (depot, power plant,
//   factory, laboratory, an oil deposit beside it and a parking area for its
//   vehicles in front of it) for sides 1 to 4, the
//   Valemen on sides 1 and 3 and the Korrians on sides 2 and 4. Every side that
//   no player plays is a computer player, so that without a player
//   (session_run --computer) four computer sides fight it out.
// - Missions\_multiplayer\DemoCrossing\: the bare map, whose script gives every
//   side of a multiplayer game the camp of the start position its lobby drew.
//
// The written missions are read back before the tool ends, so a mission that
// does not load fails the build.
//
//   make_demo_crossing <demo program folder>
//
// Exit codes: 0 written; 1 the world could not be built or a mission did not
// read back (the reason on standard error); 2 a wrong command line.
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DUZA/script_threads.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/drawers/birds.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "map/view/ground_layer.h"
#include "map/view/view_frame.h"
#include "platform/host_paths.h"
#include "session/game_state_file.h"
#include "session/mission_folders.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"
#include "tools/demo_map.h"
#include "tools/demo_scene.h"
#include "tools/demo_script.h"

namespace {

// The camps, round the lake from the north-west: the depots' hexes, which are
// also the multiplayer map's start positions 1 to 4.
constexpr std::array<demo::TDemoCamp, 4> kCamps{{{20, 12}, {88, 12}, {111, 59}, {43, 59}}};
// Where each camp's oil deposit lies from its depot.
constexpr int32_t kOilColumn = -4, kOilRow = 6;
// What the factories make: the Valemen a buggy with a twin gun, the Korrians a
// crawler with an autocannon (engine 1).
constexpr int32_t kValemen = 1, kKorrians = 2;
constexpr int32_t kBuggy = 1, kTwinGun = 5, kCrawler = 3, kAutocannon = 4;
// The vehicles drive themselves: no one of the camp has to sit in them.
constexpr int32_t kComputerControl = 3;

std::vector<uint8_t> ReadHost(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteHost(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())))
    throw std::runtime_error("cannot write " + path.string());
}

// The mission as the editor's mission save writes it, with its script and texts.
std::filesystem::path SaveMission(const std::string& program_folder, const std::string& folder,
                                  const std::string& script, const std::string& texts) {
  duza::DuzaMachine.ScriptModuleLists.modules = {std::string("+") + demo::kDemoScriptModule};
  session::save_mission(folder, false);
  std::filesystem::path path = std::filesystem::path(program_folder) / "Missions";
  for (size_t from = 0; from <= folder.size();) {
    const size_t to = std::min(folder.find('\\', from), folder.size());
    path /= folder.substr(from, to - from);
    from = to + 1;
  }
  WriteHost(path / (std::string(demo::kDemoScriptModule) + ".src"), script);
  WriteHost(path / "texts.txt", texts);
  return path;
}

// Reads the mission's map back and returns how many objects it holds.
int32_t ReadBack(const std::filesystem::path& folder) {
  demo::ReleaseObjectPalettes();
  session::RestoreGameState({"map.bin2", ReadHost(folder / "map.bin2"), ReadHost(folder / "nodes.bin")});
  int32_t objects = 0;
  simulation::for_each_table_object([&](simulation::PQMUnit) { ++objects; });
  return objects;
}

// The Korrians know their track drives (technologies 1 and 2) on their sides, so
// that their forges can make crawlers from the start.
void GiveTrackDrives(int32_t side) {
  for (const size_t tech : {1, 2}) {
    simulation::TTechState& state = simulation::RulesState.tech_states[tech][static_cast<size_t>(side)];
    state.as_default = 0;
    state.enabled = 1;
    state.researched = 1;
  }
}

// The lake's middle, which the parking areas lie towards.
constexpr int32_t kLakeColumn = 66, kLakeRow = 36;

// A parking area in front of the camp, a third of the way to the lake: where the
// camp's new vehicles wait for its raid. Returns its number.
int32_t AddParkingArea(const demo::TDemoCamp& camp, int32_t side) {
  constexpr int32_t kWidth = 7, kHeight = 5;
  auto area = std::make_unique<map::tarea>();
  area->name = "Parking" + std::to_string(side);
  area->colour = 0x40C0C0;
  area->mask = std::make_unique<map::TAreaMask>();
  area->mask->x0 = camp.x + (kLakeColumn - camp.x) / 3 - kWidth / 2;
  area->mask->y0 = camp.y + (kLakeRow - camp.y) / 3 - kHeight / 2;
  area->mask->width = kWidth;
  area->mask->height = kHeight;
  area->mask->data.assign(static_cast<size_t>(kWidth * kHeight), 1);
  const int32_t number = map::AddArea(std::move(area));
  map::UpdateAreaRect(number);
  return number;
}

std::vector<demo::TDemoBaseWork> PlaceBases() {
  std::vector<demo::TDemoBaseWork> bases;
  for (size_t i = 0; i < kCamps.size(); ++i) {
    const int32_t side = static_cast<int32_t>(i) + 1;
    const int32_t nation = side % 2 == 1 ? kValemen : kKorrians;
    const demo::TDemoCamp& camp = kCamps[i];
    const demo::TDemoBase base = demo::PlaceDemoBase(camp.x, camp.y, side, nation);
    if (base.depot == 0 || base.power_plant == 0 || base.factory == 0 || base.lab == 0 || base.site_x == 0)
      throw std::runtime_error("the base of side " + std::to_string(side) + " found no room around " +
                               std::to_string(camp.x) + "," + std::to_string(camp.y));
    demo::TDemoBaseWork work{side, nation, base.depot, base.factory, base.lab, base.site_x, base.site_y,
                             nation == kValemen ? kBuggy : kCrawler, nation == kValemen ? kTwinGun : kAutocannon,
                             kComputerControl};
    if (!demo::PlaceDemoOilDeposit(camp.x + kOilColumn, camp.y + kOilRow, nation, work.oil_x, work.oil_y))
      throw std::runtime_error("no oil deposit fits beside the base of side " + std::to_string(side));
    work.parking_area = AddParkingArea(camp, side);
    if (nation == kKorrians) GiveTrackDrives(side);
    bases.push_back(work);
  }
  return bases;
}

void WriteMissions(const std::string& program_folder) {
  demo::BuildCrossingMap();
  map::SetTerrainSections(demo::kCrossingSectionsFile);
  map::MapViewData.WaveSettings.count = demo::kDemoWaveCount;
  map::SetBirdSettings(3, 50);
  map::MapViewData.SeeAll = 0;
  foundation::GameTables.PlayerSide = 1;
  // The bare map for multiplayer games first: their script makes the camps.
  const std::filesystem::path multi = SaveMission(
      program_folder, "_multiplayer\\DemoCrossing",
      demo::DemoMultiplayerScript("The Crossing", std::vector<demo::TDemoCamp>(kCamps.begin(), kCamps.end())),
      demo::DemoMultiplayerTexts());
  const std::vector<demo::TDemoBaseWork> bases = PlaceBases();
  // The camps start neutral to each other: their raids walk out before the
  // script makes them enemies (a registry that sees enemies holds its patrol).
  for (const demo::TDemoBaseWork& a : bases)
    for (const demo::TDemoBaseWork& b : bases)
      if (a.side != b.side)
        foundation::GameTables.AttitudeTable[static_cast<size_t>(a.side)][static_cast<size_t>(b.side)] = 0;
  const std::filesystem::path skirmish = SaveMission(program_folder, "_skirmish\\DemoCrossing",
                                                     demo::CrossingSkirmishScript(bases), demo::CrossingMissionTexts());
  const int32_t placed = ReadBack(skirmish);
  if (placed < 4 * 4) throw std::runtime_error("the skirmish read back " + std::to_string(placed) + " objects");
  if (map::MapModel.AreaCount != 4)
    throw std::runtime_error("the skirmish read back " + std::to_string(map::MapModel.AreaCount) + " areas, not 4");
  if (const int32_t bare = ReadBack(multi); bare != 0)
    throw std::runtime_error("the multiplayer map read back " + std::to_string(bare) + " objects, not none");
  demo::ReleaseObjectPalettes();
  std::printf("make_demo_crossing: %d objects in Missions\\_skirmish\\DemoCrossing\\, the bare map in "
              "Missions\\_multiplayer\\DemoCrossing\\\n",
              placed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_crossing <demo program folder>\n");
    return 2;
  }
  try {
    demo::OpenDemoWorld(argv[1]);
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    WriteMissions(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_crossing: %s\n", e.what());
    demo::CloseDemoWorld();
    return 1;
  }
  demo::CloseDemoWorld();
  return 0;
}
