// The demo face data: it loads through the face archive, composes a golden
// portrait, and random faces of both face types are drawn from it.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "map/tests/golden_checksum.h"
#include "platform/host_paths.h"
#include "screens/faces/face_data.h"
#include "screens/person_faces.h"
#include "test_support/temp_folder.h"
#include "tools/demo_faces.h"
#include "tools/demo_files.h"

namespace screens {
namespace {

// Folds each pixel into h low byte first, by xor and then multiply (the 64-bit FNV-1a step), so
// the value does not depend on the machine's byte order. The result can be passed in again as h,
// which chains several pictures into one number and makes their order part of it. Width and height
// are not folded in.
uint64_t Checksum(uint64_t h, const FaceImage& image) {
  for (uint16_t p : image.pixels) {
    h = (h ^ (p & 0xFF)) * 1099511628211ull;
    h = (h ^ (p >> 8)) * 1099511628211ull;
  }
  return h;
}

class DemoFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    // 16-bit pictures are converted to the current pixel format and the golden value covers raw
    // pixels, so the format is fixed here. The setting is global, hence the restore in TearDown.
    saved565 = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
  }
  // The demo faces written into a folder that serves as the face archive.
  void OpenFaceArchive() {
    for (const auto& [name, bytes] : demo::DemoFaceFiles()) demo::WriteDemoFile(folder.Host("faces"), name, bytes);
    foundation::DataChain.facePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "FacePak", .sourceFolder = platform::HostToEngine(folder.Host("faces").string() + "/")});
  }
  void TearDown() override {
    // The face type cache is global: a type left in it would be found by the next test in place of
    // its own. The folder is a member, so it is destroyed after TearDown has run.
    FreeFaceTypes();
    engine::ResetEngineParts({"data chain"});
    graphics::GraphicsState.use565 = saved565;
  }
  bool saved565 = false;
  test_support::TempFolder folder{"demo_faces"};
};

TEST_F(DemoFaces, TheGalleryPortraitComposesItsGoldenPicture) {
  auto male = demo::DemoFaceType("male");
  const std::string text = demo::DemoGalleryText(*male);
  // The text is written first because male is empty after the move. Read finds a portrait's face
  // type by name in this cache, so the type must be in place before it.
  FaceDataState.faceTypes["male"] = std::move(male);
  TXichtGallery gallery("Gallery\\demo.xgl", "demo");
  foundation::tsoubor f;
  foundation::soubor_open_text(f, text, gallery.filePath);
  gallery.Read(f);
  ASSERT_EQ(gallery.portraits.size(), 3u);
  uint64_t h = 1469598103934665603ull;
  TXichtPortret& p = *gallery.portraits[1];
  p.GenerujPortret();
  p.GenerateAnimations();
  ASSERT_EQ(p.still.width, kPortraitWidth);
  h = Checksum(h, p.still);
  for (const auto& row : p.upperFrames)
    for (const FaceImage& frame : row) h = Checksum(h, frame);
  for (const FaceImage& frame : p.lowerFrames) h = Checksum(h, frame);
  // The face is more than its background: many colours.
  std::set<uint16_t> colours(p.still.pixels.begin(), p.still.pixels.end());
  EXPECT_GT(colours.size(), 40u);
  map::testing::ExpectGoldenChecksum("demo_male_portrait", h, "screens/faces/tests/golden");
}

TEST_F(DemoFaces, RandomFacesOfBothTypesFromTheFaceArchive) {
  OpenFaceArchive();
  foundation::InitRandomStreams(7);
  for (int sex : {1, 2}) {
    std::set<std::string> keys;
    for (int i = 0; i < 6; ++i) {
      // The first round alone asks for the important background: i == 0 expects "us-pozadibr", the
      // other five "us-pozadi".
      std::unique_ptr<TXichtPortret> p = random_face(sex, 1, 1, 0x0000FF, i == 0, 1);
      p->LoadPictures();
      p->GenerujPortret();
      ASSERT_EQ(p->still.pixels.size(), size_t(kPortraitWidth * kPortraitHeight)) << sex;
      EXPECT_EQ(p->components[kClothesSlot]->name, "shirt-sol");
      EXPECT_EQ(p->components[kBackgroundSlot]->name, i == 0 ? "us-pozadibr" : "us-pozadi");
      keys.insert(p->spriteKey);
    }
    // Six draws may repeat a face by chance, so two different keys are enough.
    EXPECT_GT(keys.size(), 1u) << "faces of sex " << sex << " all alike";
  }
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

TEST_F(DemoFaces, PeopleTakeTheirColoursFromTheirFace) {
  OpenFaceArchive();
  foundation::InitRandomStreams(3);
  const auto person = [](int32_t seed) {
    auto p = std::make_unique<simulation::TQMHuman>();
    p->kind = simulation::kKindPerson;
    p->sex = 1, p->nation = 1, p->class_ = 1, p->side = 2;
    // Face parts and colours are drawn on stream 13. Setting it right before the call makes the
    // face independent of how many draws earlier persons took.
    foundation::RandomState.RandomStreams[13] = seed;
    initialize_human_face(*p);
    return p;
  };
  auto a = person(555), b = person(555), c = person(556);
  ASSERT_NE(a->portrait, nullptr);
  EXPECT_EQ(a->face_kind, 2);
  std::string code = a->portrait->spriteKey.substr(0, 8);
  // The colour code is the first eight characters of the key without the second: "abcdefgh" would
  // give "acdefgh", seven characters. Its first character is a digit, so '2' gives color_digit 2.
  code.erase(1, 1);
  EXPECT_EQ(a->color_code, code);
  EXPECT_EQ(a->color_digit, code[0] - '0');
  EXPECT_EQ(a->color1, static_cast<int32_t>(a->portrait->PartColourShade(50)));
  EXPECT_EQ(a->portrait->still.width, kPortraitWidth);
  // The same seed, the same face.
  EXPECT_EQ(b->color_code, a->color_code);
  EXPECT_EQ(b->color1, a->color1);
  EXPECT_EQ(b->color2, a->color2);
  EXPECT_EQ(b->portrait->still.pixels, a->portrait->still.pixels);
  EXPECT_NE(c->portrait->still.pixels, a->portrait->still.pixels);
  // Leaves a->portrait null, so the comparisons that read it have to come before this call.
  FreeObjectFaces(a.get());
  EXPECT_EQ(a->portrait, nullptr);
  FreeObjectFaces(b.get());
  FreeObjectFaces(c.get());

  // A gallery the data lacks leaves the person faceless, drawn in the first
  // face kind's colours so that its palettes can be made.
  simulation::TQMHuman faceless;
  faceless.sex = 1, faceless.face_kind = 1, faceless.galery = "missing", faceless.face = 1;
  initialize_human_face(faceless);
  EXPECT_EQ(faceless.portrait, nullptr);
  EXPECT_EQ(faceless.color_code, "1");
  EXPECT_EQ(faceless.color_digit, 1);
}

}  // namespace
}  // namespace screens
