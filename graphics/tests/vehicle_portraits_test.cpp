// Vehicle portraits of the demo vehicles, drawn from the demo program folder that
// the tools build (the test program is built after it).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/sets/vehicle_portraits.h"
#include "foundation/random_streams.h"
#include "platform/host_paths.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

namespace {

class VehiclePortraits : public ::testing::Test {
 protected:
  void SetUp() override {
    saved565_ = GraphicsState.use565;
    GraphicsState.use565 = true;
    const std::string demo = std::string(QUEL_DEMO_DIR) + "/";
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(demo) / "Data1.QMP")) << "no demo folder " << demo;
    platform::SetProgramFolder(demo);
    foundation::InitPPak();
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
    simulation::load_game_definitions();
    engine::ResetEngineParts({"world objects"});
    create_vehicle_portrait_layer();
  }
  void TearDown() override {
    free_vehicle_portrait_layer();
    engine::ResetEngineParts({"world objects"});
    free_all_graphics();
    engine::ResetEngineParts({"definitions", "data chain"});
    foundation::DonePPak();
    platform::SetProgramFolder("");
    GraphicsState.use565 = saved565_;
  }
  static uint16_t At(const win* w, int32_t x, int32_t y) { return w->rows[static_cast<size_t>(y)][x]; }
  bool saved565_ = true;
};

TEST_F(VehiclePortraits, FileNamesCarryTheNationAndTwoDigitNumbers) {
  simulation::Definitions.def_vehicles.chassis[3].nation = 2;
  EXPECT_EQ(vehicle_portrait_file_name(3, 1, 2, 11), "img\\vehimg-a-03-01-02-11.bmp");
  simulation::Definitions.def_vehicles.chassis[3].nation = 1;
  EXPECT_EQ(vehicle_portrait_file_name(3, 1, 2, 11), "img\\vehimg-u-03-01-02-11.bmp");
  simulation::Definitions.def_vehicles.chassis[3].nation = 3;
  EXPECT_EQ(vehicle_portrait_file_name(3, 10, 2, 112), "img\\vehimg-r-03-10-02-112.bmp");
  simulation::Definitions.def_vehicles.chassis[3].nation = 255;
  EXPECT_EQ(vehicle_portrait_file_name(3, 1, 2, 11), "img\\vehimg-03-01-02-11.bmp");
}

TEST_F(VehiclePortraits, ADemoVehicleIsDrawnOnItsBackground) {
  win* portrait =
      render_vehicle_portrait(1, 1, 1, 5, simulation::Definitions.def_vehicles.chassis[1].nation, 0, 0, 255);
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->width, 200);
  EXPECT_EQ(portrait->height, 150);
  const uint16_t blue = RGBTo16(0, 0, 255);
  EXPECT_EQ(At(portrait, 0, 0), blue);
  EXPECT_EQ(At(portrait, 199, 149), blue);
  // The body covers the origin's surroundings, and the parts stand out in colours
  // of their own: count the pixels that are not background.
  int32_t drawn = 0;
  for (int32_t y = 60; y < 120; ++y) {
    for (int32_t x = 70; x < 130; ++x) drawn += At(portrait, x, y) != blue ? 1 : 0;
  }
  EXPECT_GT(drawn, 200);
  EXPECT_NE(At(portrait, 100, 96), blue);
  // Everything was temporary: no vehicle is left in the world.
  for (int32_t i = 1; i <= simulation::WorldState.ObjectTableCount; ++i)
    EXPECT_EQ(simulation::WorldState.ObjectTable[static_cast<size_t>(i)], nullptr);
  free_win(portrait);

  // The same vehicle on magenta differs only in the background.
  win* again = render_vehicle_portrait(1, 1, 1, 5, 1, 255, 0, 255);
  EXPECT_EQ(At(again, 0, 0), RGBTo16(255, 0, 255));
  EXPECT_NE(At(again, 100, 96), RGBTo16(255, 0, 255));
  free_win(again);
}

// A portrait's vehicle is a record of its own: the object table keeps its count
// and its objects, the next record gets the serial it would have got, and no
// random stream moves, whatever kind of vehicle is drawn (a Behemoth made in the
// world would bring its nine parts along).
TEST_F(VehiclePortraits, DrawingAPortraitLeavesTheWorldAsItWas) {
  simulation::enter_object(simulation::new_object_record(simulation::kKindCrate), 1);
  const simulation::PQMUnit probe = simulation::new_object_record(simulation::kKindCrate);
  const uint32_t serial_before = probe->serial;
  simulation::free_object_record(probe);
  const auto streams = foundation::RandomState.RandomStreams;
  for (int32_t chassis = 1; chassis <= simulation::Definitions.def_max_chassis; ++chassis) {
    const int32_t nation = simulation::Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].nation;
    win* portrait = render_vehicle_portrait(chassis, 1, 1, 5, nation, 0, 0, 255);
    free_win(portrait);
  }
  EXPECT_EQ(simulation::WorldState.ObjectTableCount, 1);
  EXPECT_NE(simulation::object_by_number(1), nullptr);
  EXPECT_TRUE(simulation::WorldState.ArrivalList.empty());
  EXPECT_EQ(foundation::RandomState.RandomStreams, streams);
  const simulation::PQMUnit next = simulation::new_object_record(simulation::kKindCrate);
  EXPECT_EQ(next->serial, serial_before + 1);
  simulation::free_object_record(next);
}

TEST_F(VehiclePortraits, AVehicleThatCannotBeMadeGivesAnEmptyBitmap) {
  win* portrait = render_vehicle_portrait(40, 1, 1, 5, 1, 255, 0, 255);  // no chassis 40
  ASSERT_NE(portrait, nullptr);
  for (int32_t y = 0; y < 150; y += 7) {
    for (int32_t x = 0; x < 200; x += 7) EXPECT_EQ(At(portrait, x, y), 0);
  }
  free_win(portrait);
}

TEST_F(VehiclePortraits, TheExportWritesOnlyCombinationsOfOneNation) {
  const std::filesystem::path img = std::filesystem::path(platform::ProgramFolder()) / "img";
  std::filesystem::remove_all(img);
  export_vehicle_portraits();
  auto written = [&](int32_t c, int32_t e, int32_t co, int32_t w) {
    return std::filesystem::exists(img / vehicle_portrait_file_name(c, e, co, w).substr(4));
  };
  EXPECT_TRUE(written(1, 1, 1, 5));   // buggy with its twin gun
  EXPECT_TRUE(written(3, 1, 1, 4));   // crawler with the autocannon
  EXPECT_FALSE(written(1, 1, 1, 4));  // the autocannon belongs to the other nation
  EXPECT_FALSE(written(3, 1, 1, 5));
  // A written portrait is a 24-bit picture of 200 x 150 with the magenta ground.
  const std::uintmax_t size = std::filesystem::file_size(img / vehicle_portrait_file_name(1, 1, 1, 5).substr(4));
  EXPECT_EQ(size, 54u + 200u * 150u * 3u);
  std::filesystem::remove_all(img);
}

}  // namespace
