// The demo definitions from the demo program folder that the tools build: they
// load without an error in the game and in the editor through the start of a
// session, fit together, and load to the same tables after another set. The test
// program is built after the demo folder (QUEL_DEMO_DIR), so the folder is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/mod_state.h"
#include "platform/host_paths.h"
#include "session/game_init.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/world_links.h"
#include "foundation/process_helpers.h"

using namespace simulation;

namespace {

class DemoDefinitions : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(QUEL_DEMO_DIR);
    foundation::InitPPak();
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  }
  void TearDown() override {
    engine::ResetEngineParts({"data chain"});
    foundation::DataChain.modActive = false;
    foundation::ProcessState.isEditorProgram = false;
    platform::SetProgramFolder("");
    reset_world_links();
    engine::ResetEngineParts({"definitions"});
  }
};

TEST_F(DemoDefinitions, LoadInTheGameAndTheEditor) {
  for (const bool editor : {false, true}) {
    foundation::ProcessState.isEditorProgram = editor;
    ASSERT_NO_THROW(session::game_init()) << (editor ? "editor" : "game");
    EXPECT_FALSE(session::definitions_need_reload());
    EXPECT_EQ(Definitions.def_max_sides, 8);
    EXPECT_EQ(Definitions.def_max_grounds, 6);
    EXPECT_EQ(Definitions.nartab[4], 0);  // deep water closes its hexes
    EXPECT_EQ(Definitions.def_max_grass, 1);
    EXPECT_EQ(Definitions.def_max_nations, 2);
    EXPECT_EQ(Definitions.def_max_classes, 12);
    EXPECT_EQ(class_type_of_class(12), 6);
    EXPECT_EQ(Definitions.def_people.classes[12].nation, 0);
    EXPECT_EQ(Definitions.def_max_buildings, 12);
    EXPECT_EQ(building_definition(1).kind, 0);  // a depot
    for (const int32_t mine : {11, 12}) EXPECT_EQ(building_definition(mine).kind, 29) << mine;  // oil mines
    // Each nation's factory and laboratory draw power, its power plant gives it.
    for (const int32_t consumer : {2, 3, 6, 7}) EXPECT_GT(building_definition(consumer).power, 0) << consumer;
    for (const int32_t plant : {5, 8}) {
      EXPECT_EQ(building_definition(plant).kind, 28) << plant;
      EXPECT_LT(building_definition(plant).power, 0) << plant;
    }
    EXPECT_EQ(building_definition(2).phase_count, 3);
    EXPECT_EQ(building_definition(3).phase_count, 1);
    // The soldier's rifle (second ANIM value): type 1, bursts whose every fourth
    // shot hits. Type 2 would be a thrown charge, which a person never fires.
    EXPECT_EQ(Definitions.def_people.classes[1].attack[1].anim[2], 1);
    EXPECT_EQ(Definitions.def_max_chassis, 3);
    EXPECT_EQ(Definitions.def_max_enviroments, 2);
    EXPECT_EQ(Definitions.def_enviroments.types[1].env_type, 2);
    EXPECT_EQ(Definitions.def_enviroments.types[1].shapes[2].count(), 1);  // from env_shapes.txt
    EXPECT_EQ(Definitions.def_techs.count, 6);
    EXPECT_GT(Definitions.def_micrologic.min_plan, 0);
    EXPECT_EQ(Definitions.def_upgrades.count, 50);
    EXPECT_EQ(Definitions.def_exclamations.count, 10);
    EXPECT_EQ(Definitions.def_voices.count, 12);  // every voice a person can get
    EXPECT_EQ(Definitions.def_music.count, 5);
    EXPECT_EQ(Definitions.game_constants.max_distance, 24);
    EXPECT_DOUBLE_EQ(Definitions.game_constants.recycleratio, 0.5);
    EXPECT_EQ(Definitions.tech_names[1], u"Assembly lines");
    EXPECT_EQ(Definitions.vehicle_names[3][12], u"Cargo bay");
    EXPECT_EQ(Definitions.exclamation_texts.size(), 8u);
    // Each nation has a vehicle its factory can build, and the wrong weapon is named.
    int32_t text = 0;
    EXPECT_TRUE(vehicle_combination_ok(1, 1, 1, 12, text));
    EXPECT_EQ(text, 471);
    EXPECT_TRUE(vehicle_combination_ok(3, 1, 1, 4, text));
    EXPECT_FALSE(vehicle_combination_ok(1, 1, 1, 4, text));
    EXPECT_EQ(text, 477);  // the buggy is too light for the cannon
    session::game_done();
    EXPECT_TRUE(session::definitions_need_reload());
  }
}

TEST_F(DemoDefinitions, LoadToTheSameTablesAfterAnotherSet) {
  session::game_init();
  const uint32_t demo = definitions_checksum();
  // Another set: a mod overriding three files with other numbers.
  const std::filesystem::path mod =
      std::filesystem::temp_directory_path() / ("quel_other_definitions_" + std::to_string(::getpid()));
  const auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories(mod / "data" / "gameinit");
    std::ofstream(mod / "data" / "gameinit" / name, std::ios::binary) << text;
  };
  write("sides.txt", "GAMEINIT SIDES SIDE 1 NAME Other COLOR 123456 END_OF_SIDES END_OF_GAMEINIT");
  write("buildings.txt", "GAMEINIT BUILDINGS BUILDING 300 NAME Huge END_OF_BUILDINGS END_OF_GAMEINIT");
  write("game.txt", "GAMEINIT GAME max_distance 50 end_of_game END_OF_GAMEINIT");
  write("buildings_anim.txt", "");
  foundation::DataChain.modPak = std::make_unique<foundation::TPak>(
      foundation::TPakOptions{.label = "GamePak", .sourceFolder = platform::HostToEngine(mod.string())});
  foundation::DataChain.modActive = true;
  session::game_init();
  EXPECT_EQ(Definitions.def_sides.sides[1].name, "Other");
  EXPECT_EQ(Definitions.building_type_count, 300);
  EXPECT_NE(definitions_checksum(), demo);

  foundation::DataChain.modActive = false;
  for (int i = 0; i < 2; ++i) {
    session::game_init();
    EXPECT_EQ(definitions_checksum(), demo) << i;
  }
  EXPECT_EQ(Definitions.building_type_count, kInitialBuildingTypes);
  std::filesystem::remove_all(mod);
}

}  // namespace
