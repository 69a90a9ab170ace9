// Writes the demo mission "Demo Valley" into the demo program folder: the demo
// map with people and vehicles of two sides near each other and a small base
// of each side (depot, power plant, factory, laboratory), saved by the
// mission save as Missions\DemoValley\description.txt, sources.txt, map.txt,
// map.bin2 and nodes.bin, with the mission's script module Demo.src and the
// mission texts texts.txt it speaks from (tools/demo_script.cpp). The
// written files are read back before the tool ends, so a mission that does not
// load fails the build.
//
// Beside it the valley for multiplayer games (Missions\_multiplayer\DemoValley\:
// the bare map with a script that makes each side's camp at its start position),
// the skirmish of the valley: the same valley and script, where every
// side that no player plays is a computer player (Missions\_skirmish\DemoValley\,
// which the skirmish list offers), and the mission "Valley Raid": the same valley, script and texts, with the
// computer players' macros at work in its map: side 3's band attacks what its
// registry sees around the fight and withdraws its wounded, side 2 keeps its
// base (builders, a power plant and research), moves its vehicles to the base
// and patrols it (Missions\ValleyRaid\).
//
//   make_demo_mission <demo program folder>
//
// Exit codes: 0 written; 1 the world could not be built or the mission did not
// read back (the reason on standard error); 2 a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/drawers/birds.h"
#include "map/view/anim_ground.h"
#include "map/view/ground_layer.h"
#include "map/view/view_frame.h"
#include "platform/host_paths.h"
#include "session/game_state_file.h"
#include "session/mission_folders.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/upgrades.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"
#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/macro_constants.h"
#include "macros/macro_slots.h"
#include "macros/move_macro.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "macros/withdraw_macro.h"
#include "simulation/definitions/game_ids.h"
#include "tools/demo_map.h"
#include "tools/demo_scene.h"
#include "tools/demo_script.h"

namespace {

// Where the mission lies under the program folder.
constexpr const char* kMissionFolder = "Missions\\DemoValley\\";
// The hex the two sides meet around.
constexpr int32_t kSceneColumn = 40, kSceneRow = 22;

// The mission's fight: a band of side 3 meets a group of the player's side 1 in
// the valley's south, out of sight and reach of the sides' other people (sides
// 1 and 2 stay as they are, so that no order of theirs walks into the fight).
// Sides 1 and 3 are hostile; the first minutes leave the dead, corpses and
// craters that a save must carry on exactly.
constexpr int32_t kFightColumn = 30, kFightRow = 48, kFightSide = 3;

void PlaceMissionFight(demo::TDemoSceneCount& placed) {
  const demo::TDemoSceneCount fight = demo::PlaceDemoFight(kFightColumn, kFightRow, 1, kFightSide);
  if (fight.people == 0 || fight.vehicles == 0) throw std::runtime_error("the fight placed no people or vehicles");
  demo::MakeSidesHostile(1, kFightSide);
  placed.people += fight.people;
  placed.vehicles += fight.vehicles;
}

// The scene's sides 1 and 2 stand a few hexes apart around the player's people.
// Hostile, their idle people search for targets in reach and open fire in the
// first seconds, so the player's people would be wounded before any order; the
// mission keeps them neutral to each other (the fight above is side 1 against 3).
void MakeSceneSidesNeutral() {
  constexpr size_t kPlayer = 1, kOther = 2;
  foundation::GameTables.AttitudeTable[kPlayer][kOther] = 0;
  foundation::GameTables.AttitudeTable[kOther][kPlayer] = 0;
}

// The sides' bases, away from the people of the scene and from the fight: the
// player's in the north-west, the other side's in the east beyond the lake.
// Their people and orders come from the mission's script.
constexpr int32_t kPlayerBaseColumn = 14, kPlayerBaseRow = 12;
constexpr int32_t kOtherBaseColumn = 66, kOtherBaseRow = 40;
// What the factories make: the Valemen a buggy with a cargo bay, the Korrians
// a crawler with an autocannon (engine and control 1).
constexpr int32_t kBuggy = 1, kCargoBay = 12, kCrawler = 3, kAutocannon = 4;

demo::TDemoBaseWork PlaceMissionBase(int32_t column, int32_t row, int32_t side, int32_t nation, int32_t chassis,
                                     int32_t weapon, demo::TDemoSceneCount& placed) {
  const demo::TDemoBase base = demo::PlaceDemoBase(column, row, side, nation);
  if (base.depot == 0 || base.power_plant == 0 || base.factory == 0 || base.lab == 0 || base.site_x == 0)
    throw std::runtime_error("the base of side " + std::to_string(side) + " found no room around " +
                             std::to_string(column) + "," + std::to_string(row));
  placed.buildings += 4;
  return {side, nation, base.depot, base.factory, base.lab, base.site_x, base.site_y, chassis, weapon};
}

// The Korrians know their track drives already (technologies 1 and 2): their
// forge can make crawlers from the start. The mission holds the technology
// states, so a load computes the side's vehicles with them.
void GiveKorriansTrackDrives() {
  constexpr size_t kKorrianSide = 2;
  for (const size_t tech : {1, 2}) {
    simulation::TTechState& state = simulation::RulesState.tech_states[tech][kKorrianSide];
    state.as_default = 0;
    state.enabled = 1;
    state.researched = 1;
  }
}

std::vector<uint8_t> ReadHost(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Frees the palettes of every person, vehicle and building in the object table.
void ReleasePalettes() {
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (simulation::TQMHuman* person = simulation::person_part(o)) graphics::uvolni_palety_cloveka(person);
    if (simulation::TQMVehicle* vehicle = simulation::vehicle_part(o)) graphics::uvolni_palety_vozidla(vehicle);
    if (simulation::TQMBuilding* building = simulation::building_part(o)) graphics::uvolni_palety_budovy(building);
  }
}

void WriteHost(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())))
    throw std::runtime_error("cannot write " + path.string());
}

// Script values for the macros' creators.
duza::TDuzaVar IntList(const std::vector<int32_t>& values) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const int32_t x : values) duza::list_append_int(v, x);
  return v;
}
duza::TDuzaVar Pair(int32_t key, const duza::TDuzaVar& value) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  duza::list_append_int(v, key);
  duza::list_append_var(v, value);
  return v;
}
duza::TDuzaVar ListOf(const std::vector<duza::TDuzaVar>& items) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const duza::TDuzaVar& item : items) duza::list_append_var(v, item);
  return v;
}

// The people and vehicles of a side on the map, by number; of one class when
// class_ is not 0 (people only then).
std::vector<int32_t> SideUnits(int32_t side, int32_t class_ = 0, bool vehicles = true) {
  std::vector<int32_t> numbers;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->side != side || o->placed == 0) return;
    if (const simulation::TQMHuman* p = simulation::person_part(o)) {
      if (class_ == 0 || p->class_ == class_) numbers.push_back(o->cislo);
    } else if (vehicles && class_ == 0 && simulation::is_vehicle(o)) {
      numbers.push_back(o->cislo);
    }
  });
  return numbers;
}

// The macros of the raid, made by the manager on the valley's world.
void StartRaidMacros(const demo::TDemoBaseWork& korrians) {
  using namespace macros;
  const auto require = [](int32_t number, const char* what) {
    if (number < 1) throw std::runtime_error(std::string("the raid's ") + what + " macro was not made");
    return number;
  };
  // Side 3 registers the enemies around the fight and attacks them; its badly
  // wounded withdraw to the valley's south-west corner.
  const int32_t band_registry = require(
      McRegistryCreate(kFightSide, ListOf({Pair(kRegAreaToGuard, IntList({kFightColumn, kFightRow, 10})),
                                           duza::TDuzaVar::Int(kRegIgnoreFog)})),
      "band registry");
  const std::vector<int32_t> band = SideUnits(kFightSide);
  require(McAttackCreate(5, band_registry, IntList(band), ListOf({Pair(kOptRetreatLivesPeople, duza::TDuzaVar::Int(300)),
                                                                  Pair(kOptOutOfFuel, duza::TDuzaVar::Int(100))})),
          "attack");
  require(McWithdrawCreate(8, 0, IntList(band),
                           ListOf({Pair(kWithdrawPeoplePlace, IntList({kFightColumn - 12, kFightRow + 4, 3}))})),
          "withdraw");
  // Side 2 keeps its base: its engineer and scientist of the scene build one
  // more power plant at the base's site and research in its laboratory; its
  // soldier and mechanic walk to the base and then patrol its surroundings
  // (the patrol, less important, remembers them until the move lets them go).
  const auto one = [&](int32_t class_) {
    const std::vector<int32_t> found = SideUnits(korrians.side, class_, false);
    if (found.empty()) throw std::runtime_error("side 2 has no person of class " + std::to_string(class_));
    return found.front();
  };
  const simulation::PQMUnit lab = simulation::object_by_number(korrians.lab);
  if (lab == nullptr) throw std::runtime_error("side 2 has no laboratory");
  require(McBaseCreate(4, IntList({one(simulation::kClassEngineer), one(simulation::kClassScientist)}),
                       ListOf({IntList({simulation::kBuildingSiberitePower, korrians.site_x, korrians.site_y, -1}),
                               IntList({simulation::kBuildingLab, lab->x, lab->y, -1})}),
                       IntList({6}), ListOf({IntList({kBaseContinue, 1})})),
          "base");
  const std::vector<int32_t> walkers = {one(simulation::kClassSoldier), one(simulation::kClassMechanic)};
  require(McMoveCreate(2, IntList(walkers),
                       ListOf({IntList({kSceneColumn + 14, kSceneRow + 8}),
                               IntList({kOtherBaseColumn - 6, kOtherBaseRow - 4})}),
                       ListOf({IntList({kMoveWait, 1})})),
          "move");
  const int32_t base_registry = require(
      McRegistryCreate(korrians.side, ListOf({Pair(kRegAreaToGuard, IntList({kOtherBaseColumn, kOtherBaseRow, 8}))})),
      "base registry");
  require(McPatrolCreate(1, base_registry, IntList(walkers), IntList({})), "patrol");
}

void WriteRaidMission(const std::string& program_folder, const demo::TDemoBaseWork& korrians,
                      const std::vector<demo::TDemoBaseWork>& bases) {
  StartRaidMacros(korrians);
  duza::DuzaMachine.ScriptModuleLists.modules = {std::string("+") + demo::kDemoScriptModule};
  session::save_mission("ValleyRaid", false);
  const std::filesystem::path folder = std::filesystem::path(program_folder) / "Missions" / "ValleyRaid";
  WriteHost(folder / (std::string(demo::kDemoScriptModule) + ".src"), demo::DemoMissionScript(bases));
  WriteHost(folder / "texts.txt", demo::DemoMissionTexts());
  // The macros must read back as they were written.
  const std::vector<uint8_t> nodes = ReadHost(folder / "nodes.bin");
  ReleasePalettes();
  session::RestoreGameState({"map.txt", ReadHost(folder / "map.txt"), nodes});
  int32_t live = 0;
  for (const macros::TMcSlot& slot : macros::Macros.slots) live += slot.kind != macros::kMcFree ? 1 : 0;
  if (live != 7) throw std::runtime_error("the raid's map read back " + std::to_string(live) + " macros, not 7");
  ReleasePalettes();
  std::printf("make_demo_mission: 7 macros at work in Missions\\ValleyRaid\\\n");
}

// The skirmish of the valley: the same map, where the script makes every side
// that no player plays a computer player (Missions\_skirmish\DemoValley\, which
// the skirmish list offers).
void WriteSkirmishMission(const std::string& program_folder, const std::vector<demo::TDemoBaseWork>& bases) {
  duza::DuzaMachine.ScriptModuleLists.modules = {std::string("+") + demo::kDemoScriptModule};
  session::save_mission("_skirmish\\DemoValley", false);
  const std::filesystem::path folder = std::filesystem::path(program_folder) / "Missions" / "_skirmish" / "DemoValley";
  WriteHost(folder / (std::string(demo::kDemoScriptModule) + ".src"),
            demo::DemoSkirmishScript(bases, {kFightSide}));
  WriteHost(folder / "texts.txt", demo::DemoMissionTexts());
  std::printf("make_demo_mission: computer players in Missions\\_skirmish\\DemoValley\\\n");
}

// The valley for multiplayer games: the bare map, whose script gives every side
// of the game the camp of the start position its lobby drew, the west camp where
// the player's base stands in the mission and the east camp where the other's
// does (Missions\_multiplayer\DemoValley\, beside its descriptions).
void WriteMultiplayerMission(const std::string& program_folder) {
  duza::DuzaMachine.ScriptModuleLists.modules = {std::string("+") + demo::kDemoScriptModule};
  session::save_mission("_multiplayer\\DemoValley", false);
  const std::filesystem::path folder =
      std::filesystem::path(program_folder) / "Missions" / "_multiplayer" / "DemoValley";
  WriteHost(folder / (std::string(demo::kDemoScriptModule) + ".src"),
            demo::DemoMultiplayerScript("Demo Valley", {{kPlayerBaseColumn, kPlayerBaseRow},
                                                        {kOtherBaseColumn, kOtherBaseRow}}));
  WriteHost(folder / "texts.txt", demo::DemoMultiplayerTexts());
  std::printf("make_demo_mission: the bare valley in Missions\\_multiplayer\\DemoValley\\\n");
}

void WriteMission(const std::string& program_folder) {
  map::SetTerrainSections(demo::kDemoSectionsFile);
  map::CreateAnimGround(0, demo::kDemoSpringFile, demo::kDemoSpringX, demo::kDemoSpringY);
  map::MapViewData.WaveSettings.count = demo::kDemoWaveCount;
  map::SetBirdSettings(3, 50);
  map::MapViewData.SeeAll = 0;
  foundation::GameTables.PlayerSide = 1;
  WriteMultiplayerMission(program_folder);
  demo::TDemoSceneCount placed =
      demo::PlaceDemoScene(kSceneColumn, kSceneRow, demo::kScenePeople | demo::kSceneVehicles);
  if (placed.people == 0 || placed.vehicles == 0) throw std::runtime_error("the scene placed no people or vehicles");
  PlaceMissionFight(placed);
  const std::vector<demo::TDemoBaseWork> bases = {
      PlaceMissionBase(kPlayerBaseColumn, kPlayerBaseRow, 1, 1, kBuggy, kCargoBay, placed),
      PlaceMissionBase(kOtherBaseColumn, kOtherBaseRow, 2, 2, kCrawler, kAutocannon, placed)};
  GiveKorriansTrackDrives();
  MakeSceneSidesNeutral();
  // The scene's people have no gallery: the game gives them random faces.
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    if (simulation::TQMHuman* person = simulation::person_part(simulation::WorldState.ObjectTable[static_cast<size_t>(n)]))
      person->face_kind = 0;
  }
  // The mission's description and module list beside the map, as the editor's
  // mission save writes them; the script module and the texts beside them.
  duza::DuzaMachine.ScriptModuleLists.modules = {std::string("+") + demo::kDemoScriptModule};
  session::save_mission("DemoValley", false);
  const std::filesystem::path folder = std::filesystem::path(program_folder) / "Missions" / "DemoValley";
  WriteHost(folder / (std::string(demo::kDemoScriptModule) + ".src"), demo::DemoMissionScript(bases));
  WriteHost(folder / "texts.txt", demo::DemoMissionTexts());
  // Both forms as written must give the same world. Each read replaces the
  // objects, which leave with their palettes.
  const std::vector<uint8_t> nodes = ReadHost(folder / "nodes.bin");
  ReleasePalettes();
  session::RestoreGameState({"map.bin2", ReadHost(folder / "map.bin2"), nodes});
  const uint64_t binary = simulation::WorldStateDigest();
  ReleasePalettes();
  session::RestoreGameState({"map.txt", ReadHost(folder / "map.txt"), nodes});
  if (simulation::WorldStateDigest() != binary) throw std::runtime_error("map.txt and map.bin2 differ");
  WriteSkirmishMission(program_folder, bases);
  WriteRaidMission(program_folder, bases[1], bases);
  ReleasePalettes();
  std::printf("make_demo_mission: %d people, %d vehicles, %d buildings in %s\n", placed.people, placed.vehicles,
              placed.buildings, kMissionFolder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_mission <demo program folder>\n");
    return 2;
  }
  try {
    demo::OpenDemoWorld(argv[1]);
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    WriteMission(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_mission: %s\n", e.what());
    demo::CloseDemoWorld();
    return 1;
  }
  demo::CloseDemoWorld();
  return 0;
}
