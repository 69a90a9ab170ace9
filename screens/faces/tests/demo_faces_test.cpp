// The demo face data: it loads through the face archive, composes a golden
// portrait, and random faces of both face types are drawn from it.
#include <gtest/gtest.h>

#include <set>

#include "foundation/archive/pak.h"
#include "foundation/data_chain.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "graphics/layers/layers.h"
#include "map/tests/golden_checksum.h"
#include "platform/host_paths.h"
#include "screens/faces/face_data.h"
#include "test_support/temp_folder.h"
#include "tools/demo_faces.h"
#include "tools/demo_files.h"

namespace screens {
namespace {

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
    saved565 = graphics::use565;
    graphics::use565 = true;
  }
  void TearDown() override {
    FreeFaceTypes();
    foundation::ResetDataChain();
    graphics::use565 = saved565;
  }
  bool saved565 = false;
};

TEST_F(DemoFaces, TheGalleryPortraitComposesItsGoldenPicture) {
  auto male = demo::DemoFaceType("male");
  const std::string text = demo::DemoGalleryText(*male);
  faceData.faceTypes["male"] = std::move(male);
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
  test_support::TempFolder folder("demo_faces");
  for (const auto& [name, bytes] : demo::DemoFaceFiles()) demo::WriteDemoFile(folder.Host("faces"), name, bytes);
  foundation::facePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
      .label = "FacePak", .sourceFolder = platform::HostToEngine(folder.Host("faces").string() + "/")});
  foundation::InitRandomStreams(7);
  for (int sex : {1, 2}) {
    std::set<std::string> keys;
    for (int i = 0; i < 6; ++i) {
      std::unique_ptr<TXichtPortret> p = random_face(sex, 1, 1, 0x0000FF, i == 0, 1);
      p->LoadPictures();
      p->GenerujPortret();
      ASSERT_EQ(p->still.pixels.size(), size_t(kPortraitWidth * kPortraitHeight)) << sex;
      EXPECT_EQ(p->components[kClothesSlot]->name, "shirt-sol");
      EXPECT_EQ(p->components[kBackgroundSlot]->name, i == 0 ? "us-pozadibr" : "us-pozadi");
      keys.insert(p->spriteKey);
    }
    EXPECT_GT(keys.size(), 1u) << "faces of sex " << sex << " all alike";
  }
}

}  // namespace
}  // namespace screens
