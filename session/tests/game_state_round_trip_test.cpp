// The whole game-state file: a world with ground, environment, objects of every
// kind (with references between them), areas and map settings comes back from
// every form of the file, through memory and through files; a damaged file is
// refused naming the file, the keyword and the line, and leaves the world as it
// was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/drawers/birds.h"
#include "map/drawers/drawers_state.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/view/view_frame.h"
#include "session/game_state_file.h"
#include "session/main_definitions_section.h"
#include "session/selection.h"
#include "session/statistics.h"
#include "session/synchronised/building_permits.h"
#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "simulation/impacts.h"
#include "session/synchronised/session_values.h"
#include "simulation/experience.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/world_digest.h"
#include "platform/host_paths.h"
#include "test_support/program_folder.h"

namespace session {
namespace {

using namespace simulation;

class GameStateRoundTripTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    BuildWorld();
  }
  void TearDown() override {
    for (auto& side : WorldState.artifact_use_table) side.fill(0);
    for (auto& side : WorldState.artifact_use_lab) side.fill(0);
    WorldState.artifact_researched.fill(0);
    // The world read last shares side 2's vision slot with side 1.
    map::ResetFogSides();
    clear_impacts();
    engine::ResetEngineParts({"statistics history", "building permits"});
    duza::DuzaBuiltinState = duza::TDuzaBuiltinState{};
    SelectionState = TSelectionState{};
    WorldFixture::TearDown();
  }

  // The temporary program folder as the game folder and its pak (files written
  // there read back through the data chain).
  static void UseProgramFolderAsGamePak() {
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = platform::ProgramFolderEngine()});
  }

  // Ground, trees, people, vehicles, a building, a crate, areas and settings,
  // created in ascending number so that a load makes them in the same order.
  void BuildWorld() {
    // Serials as a game running a while has them, not counted from 1.
    set_next_object_serial(700);
    map::Hex(6, 4).terrain_kind = 2;
    map::Hex(6, 4).ground_kind = 3;
    map::Hex(7, 4).height_level = 75;
    map::Hex(7, 4).slope = 9;
    map::Hex(8, 5).height_level2 = 3;
    map::Hex(8, 5).selection = 1;
    map::Hex(9, 5).explored() = 5;
    map::Hex(9, 5).blocked = 1;
    for (int32_t c = 0; c < map::kNodeRowCells; ++c) {
      if (map::node_in_map(c, 12)) map::Node(c, 12).height = static_cast<uint8_t>(c * 3);
    }
    Tree(15, 20);
    Tree(18, 21, 2);
    person_ = Person(10, 10, 1);
    person_->name = "Ada Vrba";
    person_->ident = "Ada";
    person_->experience[2] = 1234;
    person_->bskill[3] = 4;
    // The levels follow the experience, as they do for every person in play
    // (a loaded person's levels are derived from its saved experience).
    simulation::recompute_skill_levels(person_);
    person_->limits = {0, 5, 6, 7, 8};
    person_->charge = 3;
    person_->other_flag = true;
    person_->hit_by = 4;
    person_->hit_side = 2;
    person_->hit_tick = 99;
    enemy_ = Person(13, 10, 2);
    vehicle_ = Vehicle(16, 12, 1);
    vehicle_->fuel = 4321;
    vehicle_->lean = {1, -2, 3};
    vehicle_->cargo[2] = 40;
    vehicle_->cargo_total = 40;
    vehicle_->smoke.intensity = {1, 2, 3};
    vehicle_->smoke.head = 13;
    vehicle_->smoke.tail = 2;
    vehicle_->smoke.elements[13] = {100, 200, 5, -6, 7, 9};
    vehicle_->smoke.elements[14] = {101, 201, 0, 0, 0, 0};
    vehicle_->smoke.elements[0] = {102, 202, 3, 4, 5, 1};
    vehicle_->smoke.elements[1] = {103, 203, 1, 2, 3, 4};
    TQMHuman* driver = Person(16, 14, 1, false);
    driver->inside = vehicle_;
    vehicle_->driver = driver;
    vehicle_->driver_tick = 250;
    // A building of kind 9, not a depot: the bases have a test of their own.
    building_ = Building(20, 16, 0, 2);
    building_->advantage = "fast";
    building_->mason = person_;
    for (char code : {'M', 'A', 'G'}) {
      TQMTask* t = AppendTask(person_, true);
      t->code = code;
      t->x = code;
      t->y = 3;
      t->target = code == 'A' ? PQMUnit(enemy_) : code == 'G' ? PQMUnit(building_) : nullptr;
      t->param1 = code == 'G' ? 7 : 0;
      t->patrol = code == 'M';
    }
    crate_ = Crate(12, 16);
    ASSERT_NE(crate_, nullptr);
    SetWorkingFields();
    auto area = std::make_unique<map::tarea>();
    area->name = "Ford";
    area->colour = 0x123456;
    area->show_value = 4;
    area->hot_key = '2';
    const std::vector<uint8_t> bits = {1, 0, 1, 1, 1, 0};
    area->mask = map::CheckedAreaMask(3, 4, 3, 2, bits, "test");
    map::AddArea(std::move(area));
    auto empty = std::make_unique<map::tarea>();
    empty->name = "Nothing yet";
    map::AddArea(std::move(empty));
    SessionValues.current_tick = 321;
    foundation::GameTables.PlayerSide = 1;
    map::MapModel.FogSides[2] = 1;
    map::SetBirdSettings(7, 30);
    map::MapViewData.WaveSettings.count = 12;
    map::DrawersState.EditorFlies = {true, 100, 120, 300, 200};
    MapSettings.mouse_texts = true;
    MapSettings.second_wave_value = 5;
    RulesState.tech_states[5][1] = {0, 1, 1, 0, 0};
    RulesState.tech_states[7][2].progress = 77;
    ASSERT_TRUE(AddSpec(22, 20, kSpecOil, -1));
    ASSERT_TRUE(AddSpec(24, 20, kSpecSiberium, 1));
    add_battle_flag(2, 25, 8);
    WorldState.BattleFlags[1].options[3] = -9;
    SetSessionSections();
    // The derived state a load recomputes.
    for_each_table_object([](PQMUnit o) { UpdateUnitStats(o); });
    RecomputeAllStats();
  }

  // What the sections beside the objects hold: a restriction, an objective and
  // the stopwatch, a dead unit, a pending impact, a group and a history.
  void SetSessionSections() {
    set_building_permitted(1, 3, false);
    WorldState.artifact_use_table[3][7] = 2;
    WorldState.artifact_use_lab[3][7] = 4;
    WorldState.artifact_researched[2] = 1;
    ASSERT_TRUE(AddArmedCharge(12, 12, 3));
    duza::DuzaBuiltinState.objectives = {{1, 'O', "FORD", u"Hold the ford"}};
    duza::DuzaBuiltinState.timer_started = true;
    duza::DuzaBuiltinState.timer_tick = 300;
    auto* corpse = new TCorpse();
    corpse->side = 2;
    corpse->x = 5;
    corpse->y = 7;
    corpse->kind_value = 12;
    corpse->variant = 2;
    corpse->age = 40;
    RulesState.CorpseList.push_front(corpse);
    add_impact_plain(400, 3, enemy_, 11, 10, 6);
    SelectionState.groups[2].units = {TObjectRef(person_)};
    tsidehistory record;
    record.people = 2;
    Statistics.history[1] = {record, record, tsidehistory{}};
  }

  // The running fields of objects that only the objects' own working line holds.
  void SetWorkingFields() {
    person_->fire_target = enemy_;
    person_->last_target = 2;
    person_->aim_x = 13;
    person_->aim_y = 10;
    person_->fire_mode = 1;
    person_->remember_inside = 3;
    person_->path_a = 11;
    person_->path_b = -4;
    person_->away_ticks = 17;
    person_->search_failures = 35;
    person_->healer = enemy_;
    person_->time_budget = 0.375f;
    person_->step_disabled = true;
    person_->idle_ticks = 700;
    person_->sel_echo = 2;
    person_->use_side_options = true;
    person_->action_params = {0, 4, 5, 6};
    person_->own_options[11] = 9;
    person_->laser_links[2].partner = 2;
    person_->laser_links[2].beam.items = {{1, 0}, {2, 0}, {3, -1}};
    person_->class_value = 42;
    person_->inside_param = 6;
    person_->fortified = 1;
    building_->consumption = 12;
    building_->power_short = true;
    building_->wall_links = 5;
    building_->extensions[1] = vehicle_;
    person_->mark = 200;
    person_->display_number = -12;
    building_->bname = "Fortress1";
  }

  static uint64_t Digest() { return WorldStateDigest(); }

  // Each object's digest by number: a difference names the objects that came
  // back otherwise.
  static std::map<int32_t, uint64_t> ObjectDigests() {
    std::map<int32_t, uint64_t> digests;
    for_each_table_object([&](PQMUnit o) { digests[o->cislo] = ObjectStateDigest(o); });
    for (const PQMUnit o : WorldState.ArrivalList) digests[o->cislo] = ObjectStateDigest(o);
    return digests;
  }

  TQMHuman* person_ = nullptr;
  TQMHuman* enemy_ = nullptr;
  TQMVehicle* vehicle_ = nullptr;
  TQMBuilding* building_ = nullptr;
  PQMUnit crate_ = nullptr;
};

// Everything the file holds beyond the objects' digest, as set by BuildWorld.
void ExpectSettingsAndAreas() {
  EXPECT_EQ(SessionValues.current_tick, 321);
  EXPECT_EQ(foundation::GameTables.PlayerSide, 1);
  EXPECT_EQ(map::MapModel.FogSides[2], 1);
  EXPECT_EQ(map::GetBirdSettings().wanted, 7);
  EXPECT_EQ(map::GetBirdSettings().percentage, 30);
  EXPECT_EQ(map::MapViewData.WaveSettings.count, 12);
  EXPECT_TRUE(map::DrawersState.EditorFlies.on);
  EXPECT_EQ(map::DrawersState.EditorFlies.width, 300);
  EXPECT_TRUE(MapSettings.mouse_texts);
  EXPECT_EQ(MapSettings.second_wave_value, 5);
  EXPECT_EQ(RulesState.tech_states[5][1].as_default, 0);
  EXPECT_EQ(RulesState.tech_states[5][1].researched, 1);
  EXPECT_EQ(RulesState.tech_states[5][2].researched, 0);
  EXPECT_EQ(RulesState.tech_states[7][2].progress, 77);
  ASSERT_EQ(WorldState.BattleFlagCount, 1);
  EXPECT_EQ(WorldState.BattleFlags[1].x, 25);
  EXPECT_EQ(WorldState.BattleFlags[1].side, 2);
  EXPECT_EQ(WorldState.BattleFlags[1].options[3], -9);
  EXPECT_EQ(WorldState.BattleFlagIdentCounter, 1);
  ASSERT_EQ(map::MapModel.AreaCount, 2);
  const map::tarea& ford = map::AreaAt(1);
  EXPECT_EQ(ford.name, "Ford");
  EXPECT_EQ(ford.colour, 0x123456);
  EXPECT_EQ(ford.show_value, 4);
  EXPECT_EQ(map::MapModel.AreaHotKeys[2], 1);
  ASSERT_TRUE(ford.mask);
  EXPECT_EQ(ford.mask->data, (std::vector<uint8_t>{1, 0, 1, 1, 1, 0}));
  EXPECT_EQ(map::Hex(3, 4).area_show, 4);
  EXPECT_EQ(map::AreaAt(2).name, "Nothing yet");
  ASSERT_TRUE(map::AreaAt(2).mask);
  EXPECT_TRUE(map::AreaAt(2).mask->data.empty());
  EXPECT_FALSE(building_permitted(1, 3));
  EXPECT_EQ(WorldState.artifact_use_lab[3][7], 4);
  EXPECT_EQ(WorldState.artifact_researched[2], 1);
  EXPECT_EQ(WorldState.artifact_researched[3], 0);
  ASSERT_GE(WorldState.specs_count, 1);
  EXPECT_EQ(WorldState.specs[1].owner, 3);
  ASSERT_EQ(duza::DuzaBuiltinState.objectives.size(), 1u);
  EXPECT_EQ(duza::DuzaBuiltinState.objectives[0].key, "FORD");
  EXPECT_EQ(duza::DuzaBuiltinState.timer_tick, 300);
  ASSERT_FALSE(RulesState.CorpseList.empty());
  EXPECT_EQ(RulesState.CorpseList.front()->age, 40);
  ASSERT_FALSE(impact_list().empty());
  EXPECT_EQ(PQMUnit(impact_list().front().attacker), object_by_number(2));
  EXPECT_EQ(PQMUnit(SelectionState.groups[2].units.at(0)), object_by_number(1));
  EXPECT_EQ(Statistics.history[1].size(), 3u);
}

// The world taken apart before a read, so that nothing read can be a leftover.
void ClearEverything() {
  ClearWorld();
  map::DeleteAllAreas();
  map::ResetAreas();
  SessionValues.current_tick = 0;
  foundation::GameTables.PlayerSide = 0;
  map::MapModel.FogSides[2] = 2;
  map::SetBirdSettings(0, 50);
  map::DrawersState.EditorFlies = {};
  ResetMapSettings();
  reset_tech_states();
}

TEST_F(GameStateRoundTripTest, EveryFormGivesBackTheSameWorld) {
  // A stream drawn last leaves the generator's seed apart from stream 1's.
  foundation::RandStream(3, 100);
  const uint64_t before = Digest();
  const auto objects = ObjectDigests();
  const uint32_t next_serial = next_object_serial();
  const std::vector<uint8_t> nodes = NodesFileBytes();
  for (const char* name : {"map.txt", "map.bin", "map.bin2"}) {
    const TGameStateImage first = CaptureGameState(name);
    EXPECT_EQ(Digest(), before) << name << ": saving changed the world";
    // The next binary state reserves the whole of this one, end byte included.
    if (std::string_view(name) != "map.txt") {
      EXPECT_EQ(GameStateLoad.written_bytes, first.bytes.size()) << name;
    }
    ClearEverything();
    RestoreGameState(first);
    EXPECT_EQ(ObjectDigests(), objects) << name;
    EXPECT_EQ(Digest(), before) << name;
    EXPECT_EQ(next_object_serial(), next_serial) << name;
    EXPECT_EQ(NodesFileBytes(), nodes) << name;
    ExpectSettingsAndAreas();
    const TGameStateImage second = CaptureGameState(name);
    EXPECT_EQ(second.bytes, first.bytes) << name;
  }
}

// Crates waiting to land take their numbers in the order of the arrival list
// when they land: a load keeps that order.
TEST_F(GameStateRoundTripTest, ObjectsWaitingToArriveComeBackInTheirOrder) {
  ASSERT_NE(Crate(14, 16), nullptr);
  ASSERT_NE(Crate(15, 17), nullptr);
  const auto order = [] {
    std::vector<std::pair<int32_t, int32_t>> hexes;
    for (const PQMUnit o : WorldState.ArrivalList) hexes.emplace_back(o->x, o->y);
    return hexes;
  };
  const auto before = order();
  ASSERT_EQ(before.size(), 3u);
  for (const char* name : {"map.txt", "map.bin2"}) {
    const TGameStateImage image = CaptureGameState(name);
    ClearEverything();
    RestoreGameState(image);
    EXPECT_EQ(order(), before) << name;
  }
}

// What a load keeps that the world step reads afterwards: the object table's
// count (a new object takes the number after it, also when the objects at the
// top were destroyed), a crate's health and last hit, and a crate that has
// landed stays landed (its file line says so).
TEST_F(GameStateRoundTripTest, TheObjectCountAndALandedCrateComeBackAsTheyWere) {
  destroy_unit(Person(18, 18), true, false);
  const int32_t count = WorldState.ObjectTableCount;
  crate_->arrival_tick = SessionValues.current_tick - 50;
  crate_->health = 74;
  crate_->hit_by = 2;
  crate_->hit_tick = SessionValues.current_tick - 3;
  crate_->hit_side = 2;
  const uint64_t before = Digest();
  for (const char* name : {"map.txt", "map.bin2"}) {
    const TGameStateImage image = CaptureGameState(name);
    ClearEverything();
    RestoreGameState(image);
    EXPECT_EQ(WorldState.ObjectTableCount, count) << name;
    ASSERT_FALSE(WorldState.ArrivalList.empty()) << name;
    const PQMUnit crate = WorldState.ArrivalList.front();
    EXPECT_EQ(crate->arrival_tick, -1) << name;
    EXPECT_EQ(crate->health, 74) << name;
    EXPECT_EQ(crate->hit_by, 2) << name;
    EXPECT_EQ(crate->hit_tick, 318) << name;
    EXPECT_EQ(crate->hit_side, 2) << name;
    EXPECT_EQ(Digest(), before) << name;
  }
}

TEST_F(GameStateRoundTripTest, AFallenPersonsDeadUnitRecordComesBackAsTheFallMadeIt) {
  // The record keeps the fighting figures the person had and nothing derived
  // beyond them; a load must not recompute it (a saved and continued fight
  // would then differ from the unbroken one).
  person_->attack_type = 1;
  person_->speed = 13;
  person_->armour = 7;
  const PQMUnit dead = new_dead_unit(*person_);
  UpdateUnitStats(person_);  // the living person's figures as a load recomputes them
  const int32_t number = dead->cislo;
  const uint64_t record = ObjectStateDigest(dead);
  const uint64_t before = Digest();
  for (const char* name : {"map.txt", "map.bin", "map.bin2"}) {
    const TGameStateImage image = CaptureGameState(name);
    ClearEverything();
    RestoreGameState(image);
    const TQMHuman* back = person_part(object_by_number(number));
    ASSERT_NE(back, nullptr) << name;
    EXPECT_TRUE(back->deadunit) << name;
    EXPECT_EQ(back->attack_type, 1) << name;
    EXPECT_EQ(back->speed, 13) << name;
    EXPECT_EQ(back->armour, 7) << name;
    EXPECT_EQ(back->sight, 0) << name;
    EXPECT_EQ(ObjectStateDigest(back), record) << name;
    EXPECT_EQ(Digest(), before) << name;
  }
}

TEST_F(GameStateRoundTripTest, APowerPlantAtWorkKeepsTheDurationOfItsActivity) {
  // An oil power plant generating with a period of its own, which the
  // recomputation after a load would give anew.
  constexpr int32_t kPlantType = 3;
  grow_building_table(kPlantType);
  Definitions.def_max_buildings = kPlantType;
  Definitions.def_buildings.types[kPlantType] = Definitions.def_buildings.types[1];
  Definitions.def_buildings.types[kPlantType].kind = kBuildingOilPower;
  TQMBuilding* plant = Building(24, 6, 0, kPlantType);
  ASSERT_NE(plant, nullptr);
  plant->activity = 28;
  plant->activity_duration = 37;
  plant->faze = 5;
  // A plant at work is in the status entries of the specs table, as a load makes them.
  RebuildStatusSpecs();
  const int32_t number = plant->cislo;
  const uint64_t before = Digest();
  for (const char* name : {"map.txt", "map.bin", "map.bin2"}) {
    const TGameStateImage image = CaptureGameState(name);
    ClearEverything();
    RestoreGameState(image);
    const PQMUnit back = object_by_number(number);
    ASSERT_NE(back, nullptr) << name;
    EXPECT_EQ(back->activity, 28) << name;
    EXPECT_EQ(back->activity_duration, 37) << name;
    EXPECT_EQ(back->faze, 5) << name;
    EXPECT_EQ(Digest(), before) << name;
  }
}

TEST_F(GameStateRoundTripTest, ReferencesComeBackAsTheObjectsTheyNamed) {
  const TGameStateImage image = CaptureGameState("map.bin2");
  ClearEverything();
  RestoreGameState(image);
  const TQMHuman* ada = person_part(object_by_number(1));
  ASSERT_NE(ada, nullptr);
  EXPECT_EQ(ada->name, "Ada Vrba");
  std::string codes;
  std::vector<PQMUnit> targets;
  for (const TQMTask* t = ada->tasks; t != nullptr; t = t->next) {
    codes += t->code;
    targets.push_back(t->target);
  }
  EXPECT_EQ(codes, "MAG");
  EXPECT_EQ(targets, (std::vector<PQMUnit>{nullptr, object_by_number(2), object_by_number(5)}));
  const TQMVehicle* vehicle = vehicle_part(object_by_number(3));
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(PQMUnit(vehicle->driver), object_by_number(4));
  EXPECT_EQ(vehicle->driver_tick, 250);
  EXPECT_EQ(PQMUnit(person_part(object_by_number(4))->inside), object_by_number(3));
  EXPECT_EQ(map::Hex(16, 14).occupant, nullptr) << "the driver sits inside, off the grid";
  EXPECT_EQ(PQMUnit(building_part(object_by_number(5))->mason), object_by_number(1));
  EXPECT_EQ(map::Hex(10, 10).occupant, object_by_number(1));
}

TEST_F(GameStateRoundTripTest, FilesWrittenIntoAFolderReadBack) {
  test_support::TempProgramFolder folder("game_state");
  UseProgramFolderAsGamePak();
  const uint64_t before = Digest();
  for (const char* name : {"map.txt", "map.bin2"}) {
    WriteGameState("Missions\\Test\\", name);
    EXPECT_TRUE(std::filesystem::exists(folder.Program() / "Missions" / "Test" / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(folder.Program() / "Missions" / "Test" / "nodes.bin"));
    ClearEverything();
    ReadGameState("Missions\\Test\\", name);
    EXPECT_EQ(Digest(), before) << name;
    ExpectSettingsAndAreas();
  }
  engine::ResetEngineParts({"data chain"});
}

// The state taken before a load is written into the buffers the last save left
// and they are kept again once the load is over.
TEST_F(GameStateRoundTripTest, TheStateBeforeALoadIsWrittenIntoTheSavesBuffers) {
  test_support::TempProgramFolder folder("game_state");
  UseProgramFolderAsGamePak();
  const uint64_t before = Digest();
  WriteGameState("Missions\\Test\\", "map.bin2");
  const uint8_t* const bytes = GameStateLoad.state_output.data();
  const uint8_t* const nodes = GameStateLoad.state_nodes.data();
  ASSERT_NE(bytes, nullptr);
  ASSERT_NE(nodes, nullptr);
  ReadGameState("Missions\\Test\\", "map.bin2");
  EXPECT_EQ(Digest(), before);
  EXPECT_EQ(GameStateLoad.state_output.data(), bytes);
  EXPECT_EQ(GameStateLoad.state_nodes.data(), nodes);
  engine::ResetEngineParts({"data chain"});
}

// A load reads the state file and nodes.bin into the buffers the last load kept,
// whatever they hold, and gives the world the plain read gives; the buffers are
// kept again holding the files' bytes, in place where they had room.
TEST_F(GameStateRoundTripTest, ALoadReadsIntoTheBuffersTheLastLoadKept) {
  test_support::TempProgramFolder folder("game_state");
  UseProgramFolderAsGamePak();
  const uint64_t before = Digest();
  WriteGameState("Missions\\Test\\", "map.bin2");
  const auto file_bytes = [&](const char* name) {
    std::ifstream in(folder.Program() / "Missions" / "Test" / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<uint8_t> state = file_bytes("map.bin2"), nodes = file_bytes("nodes.bin");
  ASSERT_FALSE(state.empty());
  ASSERT_FALSE(nodes.empty());
  // The kept buffers' sizes: none, shorter than the files, as long, longer.
  for (const int64_t extra : {-1, -2, 0, 64}) {
    SCOPED_TRACE(extra);
    const auto kept = [extra](size_t size) {
      return std::vector<uint8_t>(extra == -1 ? 0 : extra == -2 ? size / 2 : size + extra, 0x5A);
    };
    GameStateLoad.state_input = kept(state.size());
    GameStateLoad.nodes_input = kept(nodes.size());
    const uint8_t* const state_room = GameStateLoad.state_input.data();
    const uint8_t* const nodes_room = GameStateLoad.nodes_input.data();
    ClearEverything();
    ReadGameState("Missions\\Test\\", "map.bin2");
    EXPECT_EQ(Digest(), before);
    ExpectSettingsAndAreas();
    EXPECT_EQ(GameStateLoad.state_input, state);
    EXPECT_EQ(GameStateLoad.nodes_input, nodes);
    if (extra >= 0) {
      EXPECT_EQ(GameStateLoad.state_input.data(), state_room);
      EXPECT_EQ(GameStateLoad.nodes_input.data(), nodes_room);
    }
  }
  engine::ResetEngineParts({"data chain"});
}

// Files larger than a size fail to write while it lives (the signal such a
// write raises is ignored, so the write just fails).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, old_handler_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*old_handler_)(int) = SIG_DFL;
};

// nodes.bin belongs to the state file beside it: a save one of whose files
// cannot be written leaves the old nodes.bin and the old state file (and no
// temporary file) behind. The larger file is the one that fails: the text state
// file, or nodes.bin beside the binary state file written as it is made.
TEST_F(GameStateRoundTripTest, ASaveWhoseStateFileFailsLeavesTheOldNodesFile) {
  test_support::TempProgramFolder folder("game_state");
  UseProgramFolderAsGamePak();
  for (const std::string name : {"map.txt", "map.bin2"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path saves = folder.Program() / "Missions" / ("Test_" + name);
    const std::string engine = "Missions\\Test_" + name + "\\";
    WriteGameState(engine, name);
    const std::string old_nodes = test_support::TempProgramFolder::Read(saves / "nodes.bin");
    const std::string old_state = test_support::TempProgramFolder::Read(saves / name);
    const size_t smaller = std::min(old_state.size(), old_nodes.size());
    const size_t larger = std::max(old_state.size(), old_nodes.size());
    ASSERT_GT(larger, smaller + 100);
    const map::TMapGrid& grid = *map::MapModel.CurrentMap;
    map::Node(grid.first_node_column[grid.first_node_row], grid.first_node_row).height += 3;
    {
      // Room for the smaller file, not for the larger.
      const TFileSizeLimit limit((smaller + larger) / 2);
      EXPECT_THROW(WriteGameState(engine, name), foundation::EInOutError);
    }
    EXPECT_TRUE(test_support::TempProgramFolder::Read(saves / "nodes.bin") == old_nodes);
    EXPECT_TRUE(test_support::TempProgramFolder::Read(saves / name) == old_state);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(saves)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{name, "nodes.bin"}));
    // Once the file can be written, the save replaces both.
    WriteGameState(engine, name);
    EXPECT_FALSE(test_support::TempProgramFolder::Read(saves / "nodes.bin") == old_nodes);
  }
  foundation::ResetDataChain();
}

// The text form of the world with one piece replaced (the first occurrence).
TGameStateImage Edited(const TGameStateImage& text, const std::string& from, const std::string& to) {
  std::string t(text.bytes.begin(), text.bytes.end());
  const size_t at = t.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) t.replace(at, from.size(), to);
  return {text.name, std::vector<uint8_t>(t.begin(), t.end()), text.nodes};
}

TEST_F(GameStateRoundTripTest, ADamagedFileIsRefusedNamingWhereAndLeavesTheWorld) {
  const TGameStateImage text = CaptureGameState("map.txt");
  const uint64_t before = Digest();
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"MAIN_DEFINITIONS\r\n", "AREAS\r\nEND_OF_AREAS\r\nMAIN_DEFINITIONS\r\n", "Keyword 'MAIN_DEFINITIONS' expected"},
      {"NEW_UNITS\r\n", "UNITS\r\n", "Unknown keyword found"},
      {"SIZE 30 24", "SIZE 30 999", "Map size 30 x 999"},
      // A tick that would wrap after one tick, and timers before the start.
      {"TICK 321", "TICK 2147483647", "Tick 2147483647 out of 0..1073741823"},
      {"TICK 321", "TICK -5", "Tick -5 out of 0..1073741823"},
      {"SCRIPT_TIMER", "SCRIPT_TIMER T -2147483648 SCRIPT_TIMER", "Script timer tick -2147483648 out of"},
      {"LINE 4 2 31", "LINE 99 2 31", "Hex row 99 outside the map"},
      {"LINE 4 2 31", "LINE 4 2 40", "Columns 2..40 of row 4"},
      {"t2r3", "t2r3g#41", "Grass summary g65 out of 0..64"},
      {"CLASS 1", "CLASS 200", "Load error! Unit 1:"},
      {"ANIM_LEGS T", "OTHER 5 1", "Load \"other\" error."},
      {"SMOKE_ELEMENTS 4", "SMOKE_ELEMENTS 15", "SMOKE_ELEMENTS count 15"},
      {"LEAN 1 -2 3", "LEAN 1 -200 3", "Value in LEAN -200 out of -128..127"},
      {"ACTIVE_ATTACK 1", "ACTIVE_ATTACK 0", "Value in ACTIVE_ATTACK 0 out of 1..3"},
      {"EXTERNAL_NODES nodes.bin", "EXTERNAL_NODES ..\\nodes.bin", "no plain file name"},
      {"AREA 1", "AREA 201", "Area 201 out of 1..200"},
      {"RESEARCH 7 2 77", "RESEARCH 7 9 77", "Side 9 out of 0..8"},
      {"FLAG 1 25", "FLAG 33 25", "Battle flag 33 out of 0..32"},
      {"\r\n    22 20 1", "\r\n    22 99 1", "Mark at 22,99 outside the map"},
      {"UNIT 2", "UNIT 1", "Object 1 twice"},
      {"TASK M", "TASKS M", "Unexpected keyword 'TASKS'"},
      {"PARAMS 0 40 8", "PARAMS 0 40 9", "Highest side 9 out of 0..8"},
      {"\"Hold the ford\" 1 FORD", "\"Hold the ford\" 9 FORD", "Objective kind 9 out of 0..3"},
      {"ATTACK 400 3", "ATTACK 400 31", "Impact type 31 out of 1..29"},
      {"STATE 12 2", "STATE 12 9", "Dead unit variant 9 out of 1..4"},
      {"END_OF_LASER_EFECTS", "PARAMS 1 2 3 4 5 6 1 -1 0 1\r\nEND_OF_LASER_EFECTS", "Bad laser effect: duration 1"},
      {"NUMBERED_GROUP 2 1", "NUMBERED_GROUP 12 1", "Group 12 out of 0..9"},
      {"KIRSA_FLAG 2", "KIRSA_FLAG 3", "Load error. (Excl.)"},
      {"END_OF_MC_COMMANDS", "IDENT 1 1\r\nEND_OF_MC_COMMANDS", "Computer-player macros are not kept"},
      {"SIDE 0 10", "SIDE 0 12", "Load debriefing error."},
  };
  for (const Case& c : cases) {
    try {
      RestoreGameState(Edited(text, c.from, c.to));
      ADD_FAILURE() << "taken: " << c.to;
    } catch (const foundation::ELoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find("map.txt"), std::string::npos) << what;
      EXPECT_NE(what.find("line"), std::string::npos) << what;
    }
    EXPECT_EQ(Digest(), before) << c.to;
    ExpectSettingsAndAreas();
  }
}

TEST_F(GameStateRoundTripTest, ABinaryFileCutAnywhereIsRefusedAndLeavesTheWorld) {
  const TGameStateImage whole = CaptureGameState("map.bin2");
  const uint64_t before = Digest();
  for (size_t cut = 0; cut < whole.bytes.size(); cut += whole.bytes.size() / 23 + 1) {
    TGameStateImage part = whole;
    part.bytes.resize(cut);
    EXPECT_THROW(RestoreGameState(part), foundation::ELoadError) << cut;
    EXPECT_EQ(Digest(), before) << cut;
  }
}

// A map section that makes a map of the world's own size and then breaks off
// (as fuzzing found): the refused file leaves every byte a save writes as it
// was, a new objective still new.
TEST_F(GameStateRoundTripTest, ARefusedFileAfterAMapOfTheSameSizeLeavesEveryWrittenByte) {
  duza::DuzaBuiltinState.objectives.push_back({3, 'N', "SCOUT", u"Find the scout"});
  const TGameStateImage whole = CaptureGameState("map.bin2");
  const uint64_t before = Digest();
  const std::string broken = "MAIN_DEFINITIONS\r\n  SIZE 30 24\r\n  5 6 7 8\r\n  MUCHY_RECT 0 0 0 0\r\n";
  for (const char* name : {"broken.txt", "broken.bin"}) {
    TGameStateImage file{name, std::vector<uint8_t>(broken.begin(), broken.end()), {}};
    if (std::string(name).ends_with(".bin")) {
      // The binary form of the same start, cut after the map's size.
      file.bytes = CaptureGameState(name).bytes;
      file.bytes.resize(40);
    }
    EXPECT_THROW(RestoreGameState(file), foundation::ELoadError) << name;
    EXPECT_EQ(Digest(), before) << name;
    EXPECT_TRUE(CaptureGameState("map.bin2").bytes == whole.bytes) << name;
    ASSERT_EQ(duza::DuzaBuiltinState.objectives.size(), 2u);
    EXPECT_EQ(duza::DuzaBuiltinState.objectives[1].state, 'N') << name;
  }
}

TEST_F(GameStateRoundTripTest, ValuesOutsideTheirUseAreReadAsTheFileFormatSays) {
  const TGameStateImage text = CaptureGameState("map.txt");
  struct Case {
    const char* from;
    const char* to;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"WAVES 12", "WAVES 80", [] { EXPECT_EQ(map::MapViewData.WaveSettings.count, 50); }},
      {"MUCHY_RECT 100 120 300 200", "MUCHY_RECT 10 20 0 5", [] { EXPECT_FALSE(map::DrawersState.EditorFlies.on); }},
      {"TASK A 65 3 2", "TASK A 65 3 999", [] { EXPECT_EQ(PQMUnit(object_by_number(1)->tasks->next->target), nullptr); }},
      {"NEW_FUEL 4321 F", "NEW_FUEL 999999 T",
       [] {
         const TQMVehicle* v = vehicle_part(object_by_number(3));
         EXPECT_EQ(v->fuel, v->fuel_max);
         EXPECT_FALSE(v->out_of_fuel);
       }},
      {"NEW_FUEL 4321 F", "FUEL 7 T",
       [] {
         EXPECT_EQ(vehicle_part(object_by_number(3))->fuel, 70);
         EXPECT_TRUE(vehicle_part(object_by_number(3))->out_of_fuel);
       }},
      {"OTHER 2 0 T", "OTHER 2 5 T",
       [] {
         EXPECT_EQ(person_part(object_by_number(1))->other_value, 5);
         EXPECT_TRUE(person_part(object_by_number(1))->other_flag);
       }},
  };
  for (const Case& c : cases) {
    RestoreGameState(Edited(text, c.from, c.to));
    c.check();
  }
}

}  // namespace
}  // namespace session
