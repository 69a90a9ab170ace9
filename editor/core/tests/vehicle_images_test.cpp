// The unit panel's vehicle preview rule and the "Save Image" pictures, drawn
// from the demo vehicles of the demo program folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/core/vehicle_images.h"
#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/vehicle_portraits.h"
#include "platform/host_paths.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"
#include "test_support/program_folder.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using simulation::Definitions;

// Fixture on the demo data: SetUp points the program folder at the demo, mounts its Data1 archive,
// loads the definitions and only then creates the portrait layer. TearDown takes these apart
// roughly in reverse, and each test loads the definitions again, so the edits one test makes to
// them do not reach the next.
class VehicleImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the ASSERT below can leave SetUp: googletest still calls TearDown after a
    // failed SetUp, and TearDown writes this value back.
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    const std::string demo = std::string(QUEL_DEMO_DIR) + "/";
    ASSERT_TRUE(fs::exists(fs::path(demo) / "Data1.QMP")) << "no demo folder " << demo;
    platform::SetProgramFolder(demo);
    foundation::InitPPak();
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
    simulation::load_game_definitions();
    engine::ResetEngineParts({"world objects"});
    graphics::create_vehicle_portrait_layer();
  }
  void TearDown() override {
    graphics::free_vehicle_portrait_layer();
    engine::ResetEngineParts({"world objects"});
    graphics::free_all_graphics();
    engine::ResetEngineParts({"definitions", "data chain"});
    foundation::DonePPak();
    platform::SetProgramFolder("");
    graphics::GraphicsState.use565 = saved565_;
  }
  bool saved565_ = true;
};

// A file that cannot be opened gives an empty vector, so a missing picture shows up as a wrong
// size.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian word: the bytes 0x50, 0x00 give 80. The caller must make sure that at + 1
// lies inside the vector.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST_F(VehicleImages, ThePreviewShowsForAValidOrAOneNationVehicle) {
  const int32_t weapon_nation = Definitions.def_vehicles.weapons[5].nation;
  // Forces chassis 1 to the nation of weapon 5, so that this part of the one-nation rows does not
  // depend on the demo data.
  Definitions.def_vehicles.chassis[1].nation = static_cast<uint8_t>(weapon_nation);
  struct TCase {
    int32_t chassis, engine, control, weapon;
    bool valid, shown;
  } cases[] = {
      {1, 1, 1, 5, true, true},
      {1, 1, 1, 5, false, true},   // refused, but all four parts of one nation
      {1, 0, 1, 5, false, false},  // no engine
      {1, 1, 0, 5, false, false},  // no control
      {0, 0, 0, 0, true, true},    // the check said so
      {99, 1, 1, 5, false, false},  // a chassis the data does not have
  };
  for (const TCase& c : cases)
    EXPECT_EQ(VehiclePreviewShown(c.chassis, c.engine, c.control, c.weapon, c.valid), c.shown)
        << c.chassis << "," << c.engine << "," << c.control << "," << c.weapon << " valid " << c.valid;
  // One more than the weapon's nation is certain to differ from it, which breaks the one-nation
  // rule although the parts are the same as before.
  Definitions.def_vehicles.chassis[1].nation = static_cast<uint8_t>(weapon_nation + 1);
  EXPECT_FALSE(VehiclePreviewShown(1, 1, 1, 5, false)) << "chassis and weapon of two nations";
}

TEST_F(VehicleImages, ScalingTakesTheMeanOfTheCoveredPixels) {
  // Each colour channel is full in one of the four pixels, so its mean is 255 / 4 = 63.75. The
  // expected 0x40 is 64: the mean is rounded, not cut off.
  TRgbPicture p{2, 2, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}};
  const TRgbPicture one = ScalePicture(p, 1, 1);
  ASSERT_EQ(one.pixels.size(), 1u);
  EXPECT_EQ(one.pixels[0], 0x404040u);
  const TRgbPicture same = ScalePicture(p, 2, 2);
  EXPECT_EQ(same.pixels, p.pixels);
}

TEST_F(VehicleImages, SaveImageWritesEachInterfacesFaceAndInfoPanelPictures) {
  test_support::TempProgramFolder folder("vehicle_images");
  const fs::path interface_folder = folder.Program() / "mods" / "Demo" / "interface";
  const std::string name = VehicleImageFileName(1, 1, 1, 5);
  EXPECT_EQ(name.substr(0, 7), "vehimg-");
  EXPECT_EQ(name.substr(name.size() - 15), "01-01-01-05.tga");
  const std::vector<fs::path> written = SaveVehicleImages(interface_folder, 1, 1, 1, 5);
  ASSERT_EQ(written.size(), 12u);
  struct TPicture {
    const char* path;
    int32_t width, height;
  } pictures[] = {{"Amer/Faces", 80, 64},          {"Rus/1024/InfoPanelFaces", 38, 30},
                  {"Arab/800/InfoPanelFaces", 30, 24}, {"Amer/600/InfoPanelFaces", 24, 19}};
  for (const TPicture& p : pictures) {
    const std::vector<uint8_t> tga = ReadBytes(interface_folder / p.path / name);
    // 18 header bytes and two bytes a pixel: 80 x 64 gives 10258. The ASSERT keeps the header
    // reads below from running on a file that is too short.
    ASSERT_EQ(tga.size(), 18u + static_cast<size_t>(p.width * p.height * 2)) << p.path;
    EXPECT_EQ(tga[2], 2) << "uncompressed true colour";
    EXPECT_EQ(U16(tga, 12), p.width);
    EXPECT_EQ(U16(tga, 14), p.height);
    EXPECT_EQ(tga[16], 16);
    EXPECT_EQ(tga[17], 0) << "no alpha bits, rows bottom-up";
  }
  // The face's corner is each interface's background; the vehicle itself is
  // drawn over it in the middle.
  const auto corner = [&](const char* set) { return U16(ReadBytes(interface_folder / set / "Faces" / name), 18); };
  // Five bits a channel, red highest: 3 << 10 | 7 << 5 | 6 = 3302. With rows bottom-up, offset 18
  // is the bottom left pixel.
  EXPECT_EQ(corner("Amer"), (24 >> 3) << 10 | (57 >> 3) << 5 | (49 >> 3));
  EXPECT_EQ(corner("Rus"), 0);
  EXPECT_EQ(corner("Arab"), 0);
  const std::vector<uint8_t> face = ReadBytes(interface_folder / "Rus" / "Faces" / name);
  size_t drawn = 0;
  // The Russian background is 0, so each non-zero word counts as a pixel of the vehicle.
  for (size_t i = 18; i + 1 < face.size(); i += 2) drawn += U16(face, i) != 0;
  EXPECT_GT(drawn, 60u) << "the vehicle is in the picture";
}

}  // namespace
}  // namespace editor
