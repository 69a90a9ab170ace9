// The portrait pictures of map objects: their files, the cache, the downscale
// and the face grid.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/tga_pictures.h"
#include "platform/host_paths.h"
#include "screens/face_images.h"
#include "simulation/definitions/def_people.h"
#include "simulation/simulation_hooks.h"
#include "test_support/temp_folder.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

// These tests check the portrait path from file to screen: file names are built from an object's
// fields, the picture is loaded into a numbered record, smaller copies are made on request and a
// grid is fitted to the space. The record tests share the global object table, the definitions and
// ScreensState, so the UnitFaces fixture saves, fills and clears these around each test. Within a
// test the order matters: objects and picture files come first, then the data chain is opened,
// then RebuildUnitFace fills the record that UnitFace returns. The last test overlays the chosen
// animation frames on a still portrait.
TEST(ShrinkRGBA, FlatColourComesOutAShadeDarker) {
  // 80 x 100 of one colour to 40 x 50: each 2 x 2 block weighs 1024 and 1023
  // per axis, so the sum is v x (1024 + 1023)^2 / 1024 over an area of 4096.
  for (uint32_t v : {0u, 10u, 128u, 255u}) {
    // The target starts as all ones, so a pixel that ShrinkRGBA fails to write shows up as a
    // mismatch.
    std::vector<uint32_t> source(80 * 100, v | (v << 8) | (v << 16) | 0x7F000000u);
    std::vector<uint32_t> target(40 * 50, 0xFFFFFFFFu);
    ASSERT_TRUE(ShrinkRGBA(target.data(), 40, 50, 160, source.data(), 80, 100, 320));
    // The shift by 10 is applied to each product before adding, so its rounding is part of the
    // expected value. For v = 255 the terms are 261120, 521730 and 260610, together 1043460, and
    // 1043460 / 4096 gives 254. The top byte 0x7F is expected unchanged, not darkened like the
    // colours.
    const uint32_t sum = ((v * 1024 * 1024) >> 10) + 2 * ((v * 1024 * 1023) >> 10) + ((v * 1023 * 1023) >> 10);
    const uint32_t c = sum / 4096;
    for (uint32_t p : target) ASSERT_EQ(p, c | (c << 8) | (c << 16) | 0x7F000000u) << v;
    // Zero stays zero, so only the other values can come out darker.
    if (v > 0) {
      EXPECT_LT(c, v);
    }
  }
}

// With the same weights, 200 sums to 818400 and 818400 / 4096 gives 199, while 100 gives 99. The
// zero checks prove that neither block leaks into its neighbour. Pitches are in bytes: 8 for two
// target pixels, 16 for four source pixels.
TEST(ShrinkRGBA, EachOutputAveragesItsOwnBlock) {
  // 4 x 2 source, left block blue 200, right block red 100, halved to 2 x 1.
  std::vector<uint32_t> source = {200, 200, 100u << 16, 100u << 16, 200, 200, 100u << 16, 100u << 16};
  std::vector<uint32_t> target(2);
  ASSERT_TRUE(ShrinkRGBA(target.data(), 2, 1, 8, source.data(), 4, 2, 16));
  EXPECT_EQ(target[0] & 0xFF, 199u);
  EXPECT_EQ((target[0] >> 16) & 0xFF, 0u);
  EXPECT_EQ((target[1] >> 16) & 0xFF, 99u);
  EXPECT_EQ(target[1] & 0xFF, 0u);
}

TEST(ShrinkRGBA, RefusesMissingBuffersAndEmptySizes) {
  std::vector<uint32_t> source(4, 0x123456), target(4, 7);
  EXPECT_FALSE(ShrinkRGBA(nullptr, 2, 2, 8, source.data(), 2, 2, 8));
  EXPECT_FALSE(ShrinkRGBA(target.data(), 2, 2, 8, nullptr, 2, 2, 8));
  EXPECT_FALSE(ShrinkRGBA(target.data(), 0, 2, 8, source.data(), 2, 2, 8));
  EXPECT_FALSE(ShrinkRGBA(target.data(), 2, 0, 8, source.data(), 2, 2, 8));
  // A refused call must leave the target untouched, so all four sevens are still there.
  EXPECT_EQ(target, std::vector<uint32_t>(4, 7));
}

// A tile's height is its row's share of the area less one gap, and its width follows from the
// shape of the full tile. Five faces in one column get 200 / 5 - 22 = 18 high and 18 x 52 / 65 =
// 14 wide. In the low area, 50 - 12 = 38 high gives 38 x 40 / 50 = 30 wide. No faces give an
// all-zero grid.
TEST(FitFaceGrid, PicksTheWidestTiles) {
  struct Case {
    int32_t count, areaWidth, areaHeight, maxWidth, maxHeight, gapX, gapY;
    FaceGrid want;
  };
  const Case cases[] = {
      // Five faces: 1 column gives 14 x 18, 2 columns 35 x 44, 3 columns the full tile.
      {5, 300, 200, 52, 65, 42, 22, {52, 65, 3, 2}},
      {1, 300, 200, 52, 65, 42, 22, {52, 65, 1, 1}},
      // Too low for the full tile: the height limits, the shape stays.
      {1, 300, 50, 40, 50, 6, 12, {30, 38, 1, 1}},
      // Equal widths: the layout with more columns wins.
      {2, 1000, 1000, 40, 50, 6, 12, {40, 50, 2, 1}},
      {0, 300, 200, 52, 65, 42, 22, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const FaceGrid g = FitFaceGrid(c.count, c.areaWidth, c.areaHeight, c.maxWidth, c.maxHeight, c.gapX, c.gapY);
    EXPECT_EQ(g.tileWidth, c.want.tileWidth) << c.count << " in " << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(g.tileHeight, c.want.tileHeight) << c.count;
    EXPECT_EQ(g.columns, c.want.columns) << c.count;
    EXPECT_EQ(g.rows, c.want.rows) << c.count;
  }
}

// The first number selects the letter, and the other four are padded to two digits in the order
// given. The folder names end in a backslash, so a file name can be appended directly.
TEST(FaceFiles, VehicleAndNationNames) {
  EXPECT_EQ(VehicleFaceFile(1, 3, 1, 2, 11), "vehimg-u-03-01-02-11.TGA");
  EXPECT_EQ(VehicleFaceFile(0, 12, 10, 9, 0), "vehimg-n-12-10-09-00.TGA");
  EXPECT_EQ(VehicleFaceFile(3, 1, 1, 1, 1), "vehimg-r-01-01-01-01.TGA");
  EXPECT_EQ(InterfaceNationFolder(1), "Amer\\");
  EXPECT_EQ(InterfaceNationFolder(5), "Rus\\");
  EXPECT_EQ(InterfaceNationFolder(9), "Arab\\");
  EXPECT_EQ(InterfaceNationFolder(0), "Alien\\");
}

// Objects in the table and picture files in a data chain of their own.
class UnitFaces : public ::testing::Test {
 protected:
  // The pixel values expected below are in 565 layout, so that mode is forced on and the former
  // setting kept for TearDown.
  void SetUp() override {
    saved565 = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    savedCount = simulation::WorldState.ObjectTableCount;
    ResetFaceImages();
  }
  void TearDown() override {
    // The table holds pointers to objects local to the test body, which are already gone here, so
    // each used slot must be cleared before anything reads the table again.
    for (int n : used) simulation::WorldState.ObjectTable[static_cast<size_t>(n)] = nullptr;
    simulation::WorldState.ObjectTableCount = savedCount;
    simulation::Definitions.def_people.classes[7].icon.clear();
    ResetFaceImages();
    // The chain is reset while the temporary folder still exists, as that member is destroyed only
    // after TearDown.
    engine::ResetEngineParts({"data chain"});
    graphics::GraphicsState.use565 = saved565;
  }
  // A w x h 24-bit picture of one colour (blue, green, red bytes).
  void Picture(const std::string& name, int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {b, g, r});
    const auto file = graphics::WriteTga(w, h, 24, px);
    folder.Write("data/" + name, std::string(file.begin(), file.end()));
  }
  // Each call replaces the previous pak, so a test that adds a picture later calls this again
  // before it rebuilds a face.
  void OpenChain() {
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "GamePak", .sourceFolder = platform::HostToEngine(folder.Host("data").string() + "/")});
  }
  // Stores the address, not a copy, so the object must live until the test ends. The count only
  // ever grows here, which lets tests fill the slots in any order.
  void Put(int n, simulation::TQMUnit& object) {
    object.cislo = static_cast<int16_t>(n);
    simulation::WorldState.ObjectTable[static_cast<size_t>(n)] = &object;
    simulation::WorldState.ObjectTableCount = std::max(simulation::WorldState.ObjectTableCount, n);
    used.push_back(n);
  }

  test_support::TempFolder folder{"unit_faces"};
  bool saved565 = false;
  int32_t savedCount = 0;
  std::vector<int> used;
};

TEST_F(UnitFaces, VehiclePictureOrTheMissingFace) {
  simulation::TQMVehicle known, unknown;
  known.kind = unknown.kind = simulation::kKindVehicle;
  known.nation = 1;
  known.chassis = 3, known.motor = 1, known.control = 2, known.weapon = 11;
  unknown.nation = 2;
  Put(5, known);
  Put(6, unknown);
  Picture("interface/Rus/Faces/vehimg-u-03-01-02-11.TGA", 50, 40, 0, 0, 255);
  OpenChain();
  // The folder comes from this shared setting, not from the vehicle: nation 1 supplies only the
  // letter u, and the file is still looked up under Rus.
  ScreensState.FaceImages.nationFolder = "Rus\\";
  RebuildUnitFace(5);
  RebuildUnitFace(6);
  const tfaceimage& k = *UnitFace(5);
  EXPECT_EQ(k.width, 50);
  EXPECT_EQ(k.height, 40);
  ASSERT_EQ(k.pixels.size(), 2000u);
  EXPECT_EQ(k.pixels[0], 0xF800);
  // Five red bits of 31 widen to 31 x 8 + 7 = 255, green 0 to 0 x 4 + 3 = 3 and blue 0 to 0 x 8 +
  // 7 = 7.
  EXPECT_EQ(k.rgba[0], 0xFF0307u);  // widened: the low bits are ones
  EXPECT_TRUE(UnitFace(6)->pixels.empty());  // no missing-face picture either

  Picture("interface/MissingFace.TGA", 8, 10, 255, 0, 0);
  OpenChain();
  // The record was left empty by the first attempt, and a second rebuild fills it now that the
  // fallback picture can be found.
  RebuildUnitFace(6);
  EXPECT_EQ(UnitFace(6)->width, 8);
  EXPECT_EQ(UnitFace(6)->pixels[0], 0x001F);
}

// The world's two requests about cached pictures reach the cache through the
// game screen links' start: a hacked vehicle's new number takes its picture
// along (the old number is left empty), a changed face is freed and made anew.
TEST_F(UnitFaces, TheWorldsRenumberAndFreeReachTheCachedPictures) {
  // Starting the module installs the two hooks used below, and the test ends it again so that they
  // do not stay active for later tests.
  engine::StartEngineModule("game screen links");
  simulation::TQMVehicle vehicle;
  vehicle.kind = simulation::kKindVehicle;
  vehicle.nation = 1;
  vehicle.chassis = 3, vehicle.motor = 1, vehicle.control = 2, vehicle.weapon = 11;
  Put(5, vehicle);
  Picture("interface/Rus/Faces/vehimg-u-03-01-02-11.TGA", 50, 40, 0, 0, 255);
  OpenChain();
  ScreensState.FaceImages.nationFolder = "Rus\\";
  RebuildUnitFace(5);
  ASSERT_EQ(UnitFace(5)->width, 50);
  // These are fatal checks, so the test stops here instead of calling an empty hook.
  ASSERT_TRUE(simulation::SimulationHooks.move_face_image);
  ASSERT_TRUE(simulation::SimulationHooks.free_face_image);
  simulation::SimulationHooks.move_face_image(5, 9);
  EXPECT_EQ(UnitFace(9)->width, 50);
  EXPECT_EQ(UnitFace(9)->pixels.size(), 2000u);
  EXPECT_TRUE(UnitFace(5)->pixels.empty());
  EXPECT_EQ(UnitFace(5)->width, 0);
  simulation::SimulationHooks.free_face_image(9);
  EXPECT_TRUE(UnitFace(9)->pixels.empty());
  EXPECT_EQ(UnitFace(9)->width, 0);
  simulation::SimulationHooks.free_face_image(123);  // a number with no record stays without one
  // The slot is read directly because UnitFace hands out a usable record even for a number nothing
  // was loaded for, which would hide whether the free had created one.
  EXPECT_EQ(ScreensState.FaceImages.UnitFaces[123], nullptr);
  engine::EndEngineModule("game screen links");
}

TEST_F(UnitFaces, PersonWithAClassIconShowsTheIcon) {
  simulation::TQMHuman plain, iconic;
  plain.kind = iconic.kind = simulation::kKindPerson;
  plain.class_ = 1;
  iconic.class_ = 7;
  // Only class 7 gets an icon, so the two people differ in nothing else that matters. TearDown
  // clears the name again, as the definitions are shared.
  simulation::Definitions.def_people.classes[7].icon = "apeicon";
  Put(1, plain);
  Put(2, iconic);
  Picture("Interface/Faces/apeicon.tga", 40, 50, 0, 255, 0);
  OpenChain();
  RebuildUnitFace(1);
  RebuildUnitFace(2);
  // Without a portrait the generated picture is an empty 80 x 100.
  EXPECT_EQ(UnitFace(1)->width, kPortraitWidth);
  EXPECT_EQ(UnitFace(1)->pixels, std::vector<uint16_t>(kPortraitWidth * kPortraitHeight, 0));
  EXPECT_EQ(UnitFace(2)->width, 40);
  EXPECT_EQ(UnitFace(2)->pixels[0], 0x07E0);
}

// An icon named in the building's type wins and is read from the common Faces folder. Without one,
// the nation number is put before the menu node's name, so nation 2 gives 2Depot.tga in the
// current nation folder.
TEST_F(UnitFaces, ABuildingWithoutIconShowsItsMenuNodesPictureByNation) {
  simulation::TQMBuilding depot, iconic;
  depot.kind = iconic.kind = simulation::kKindBuilding;
  depot.druh = 1;  // kind 0: the depot's menu node
  depot.nation = 2;
  iconic.druh = 2;
  simulation::Definitions.def_buildings.types[1].kind = 0;
  simulation::Definitions.def_buildings.types[2].icon = "tower";
  Put(3, depot);
  Put(4, iconic);
  Picture("Interface/Rus/Faces/2Depot.tga", 50, 50, 0, 0, 255);
  Picture("Interface/Faces/tower.tga", 40, 40, 0, 255, 0);
  OpenChain();
  ScreensState.FaceImages.nationFolder = "Rus\\";
  RebuildUnitFace(3);
  RebuildUnitFace(4);
  // Cleared before the checks, because a failing ASSERT returns at once and would leave the icon
  // in the shared definitions.
  simulation::Definitions.def_buildings.types[2].icon.clear();
  EXPECT_EQ(UnitFace(3)->width, 50);
  ASSERT_FALSE(UnitFace(3)->pixels.empty());
  EXPECT_EQ(UnitFace(3)->pixels[0], 0xF800);
  EXPECT_EQ(UnitFace(4)->width, 40);
}

TEST_F(UnitFaces, ScaledImagesAreMadeOnceAndDroppedTogether) {
  simulation::TQMVehicle v;
  // Nation and parts keep their defaults, which is why the file written below has the letter n and
  // four zero pairs.
  v.kind = simulation::kKindVehicle;
  Put(9, v);
  Picture("interface/Amer/Faces/vehimg-n-00-00-00-00.TGA", 80, 100, 80, 80, 80);
  OpenChain();
  RebuildUnitFace(9);
  tfaceimage& r = *UnitFace(9);
  const std::vector<uint16_t>* small = ScaledFace(r, 40, 50);
  ASSERT_NE(small, nullptr);
  ASSERT_EQ(small->size(), 2000u);
  // The same pointer proves that the second request was answered from the cache and not scaled
  // again.
  EXPECT_EQ(ScaledFace(r, 40, 50), small);
  EXPECT_EQ(ScaledFace(r, 81, 50), nullptr);   // larger than the picture
  EXPECT_EQ(ScaledFace(r, 40, 101), nullptr);
  graphics::layer16 layer;
  GetScaledFace(r, 40, 50, layer);
  EXPECT_EQ(layer.width, 40);
  EXPECT_EQ(layer.pitch, 80);
  // The layer borrows the cached pixels, so it is valid only until the scaled copies are freed.
  // Its pitch of 80 is in bytes: 40 pixels of two bytes.
  EXPECT_EQ(layer.pixels, small->data());
  EXPECT_TRUE(layer.format565);
  FreeScaledFaces();
  // Scaled copies are indexed by their width. Only they are dropped; the full-size picture stays,
  // so a copy can be made again.
  EXPECT_TRUE(r.scaled[40].empty());
  EXPECT_FALSE(r.pixels.empty());
  // The layer still holds values from the call above, so this also shows that a refused request
  // clears it.
  GetScaledFace(r, 100, 50, layer);  // wider than the picture: nothing
  EXPECT_EQ(layer.width, 0);
  EXPECT_EQ(layer.pixels, nullptr);
}

// A move hands over the pixels and leaves the source empty. Moving onto a record that already has
// a picture must raise the assertion, and the picture there must survive.
TEST_F(UnitFaces, MoveNeedsAnEmptyDestination) {
  UnitFace(3)->width = 4;
  UnitFace(3)->pixels.assign(16, 9);
  MoveFaceImage(3, 4);
  EXPECT_TRUE(UnitFace(3)->pixels.empty());
  EXPECT_EQ(UnitFace(3)->width, 0);
  EXPECT_EQ(UnitFace(4)->pixels.size(), 16u);
  UnitFace(3)->height = 1;
  try {
    MoveFaceImage(3, 4);
    FAIL() << "moved onto a full record";
  } catch (const foundation::EAssertionFailed& e) {
    EXPECT_NE(std::string(e.what()).find("Assertion failure"), std::string::npos) << e.what();
  }
  EXPECT_EQ(UnitFace(4)->pixels.size(), 16u);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// An image of one 16-bit and 32-bit colour at (x, y).
FaceImage Flat(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t c16, uint32_t c32) {
  FaceImage image;
  image.x = x, image.y = y, image.width = w, image.height = h;
  image.pixels.assign(static_cast<size_t>(w * h), c16);
  image.rgba.assign(static_cast<size_t>(w * h), c32);
  return image;
}

TEST(TalkingFace, CurrentFramesLieOverTheStill) {
  TXichtTyp type("male");
  TXichtPortret portrait(&type);
  portrait.still = Flat(0, 0, kPortraitWidth, kPortraitHeight, 1, 0x010101);
  for (int e = 0; e < 3; ++e)
    for (int y = 0; y < 5; ++y) portrait.upperFrames[e][y] = Flat(20, 30, 10, 5, uint16_t(100 + 10 * e + y), 0xA0);
  for (int m = 0; m < 5; ++m) portrait.lowerFrames[m] = Flat(30, 95, 20, 10, uint16_t(200 + m), 0xB0);
  portrait.animationsReady = true;
  // The upper frame is picked by eyebrows and eyes together, the lower one by the mouth alone.
  // Frame [2][3] was filled with 100 + 20 + 3 = 123 and mouth frame 4 with 200 + 4 = 204, so each
  // colour identifies its frame.
  portrait.eyebrowsFrame = 2, portrait.eyesFrame = 3, portrait.mouthFrame = 4;
  std::vector<uint16_t> p16;
  std::vector<uint32_t> p32;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(ComposeTalkingFace(portrait, p16, p32, w, h));
  ASSERT_EQ(w, kPortraitWidth);
  ASSERT_EQ(h, kPortraitHeight);
  const auto at = [&](int x, int y) { return p16[static_cast<size_t>(y * w + x)]; };
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(20, 30), 123);
  // The upper frame covers columns 20 to 29 and rows 30 to 34. This is its last pixel, and the
  // next check lies just outside, where the still shows through.
  EXPECT_EQ(at(29, 34), 123);
  EXPECT_EQ(at(30, 35), 1);
  EXPECT_EQ(at(30, 95), 204);
  // The mouth frame would reach row 104, but the portrait ends at row 99, so the rows beyond must
  // be cut off and not written.
  EXPECT_EQ(at(49, 99), 204);  // the frame's lower half lies beyond the picture
  EXPECT_EQ(p32[static_cast<size_t>(30 * w + 20)], 0xA0u);
  EXPECT_EQ(p32[0], 0x010101u);
}

}  // namespace
}  // namespace screens
