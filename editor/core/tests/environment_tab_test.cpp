// The Environment tab's work: the readable set names, the flags, and the
// stacked preview of a set the engine's writer made (bands, colours, depth).
#include "editor/core/environment_tab.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"
#include "graphics/pictures/picture_writer.h"
#include "simulation/definitions/definitions.h"

namespace editor {
namespace {

TEST(EnvironmentTab, SetNamesAreLookedUpLowerCased) {
  struct TCase {
    const char* display;
    const char* listed;
  };
  for (const TCase& c : {TCase{"LIST-PLATAN", "Sycamore"}, TCase{"stone_07", "Stone 07"},
                         TCase{"Jehl-Borov-Vysoka-Spal", "conifer-conifer-pine-tall-burnt"},
                         TCase{"Monolit", "monolith"}, TCase{"E(Pine)", "e(pine)"}, TCase{"", ""}})
    EXPECT_EQ(EnvironmentSetListName(c.display), c.listed) << c.display;
}

TEST(EnvironmentTab, FlagsReadYesOrNothing) {
  const simulation::tdefenviroment saved = simulation::Definitions.def_enviroments.types[3];
  simulation::tdefenviroment& d = simulation::Definitions.def_enviroments.types[3];
  d.ground = 1;
  d.obstacle = 0;
  d.destroy = 1;
  d.camera = 0;
  const TEnvironmentFlags f = EnvironmentSetFlags(3);
  EXPECT_EQ(f.ground, "Yes");
  EXPECT_EQ(f.obstacle, "");
  EXPECT_EQ(f.destroy, "Yes");
  EXPECT_EQ(f.camera, "");
  EXPECT_EQ(EnvironmentSetFlags(0).ground, "") << "no set 0";
  EXPECT_EQ(EnvironmentSetFlags(101).ground, "") << "no set 101";
  d = saved;
}

// Two variants of two animation frames each (four pictures, 4 x 2 pixels),
// each variant's first picture in its own palette index, with depth steps.
struct TTwoVariantSet {
  std::vector<uint8_t> set, palette;
};
TTwoVariantSet TwoVariantSet() {
  std::vector<graphics::PictureRecord> pictures;
  for (int16_t picture = 0; picture < 4; ++picture) {
    graphics::PictureRecord r;
    r.width = 4;
    r.height = 2;
    r.x_offset = -2;
    r.y_offset = -1;
    // Variant 1 in index 1, variant 2 in index 2; the frames between in 9.
    const int16_t index = picture == 0 ? 1 : picture == 2 ? 2 : 9;
    const std::vector<int16_t> indices = {index, index, 0, index, index, index, index, 0};
    const std::vector<uint8_t> steps = {3, 3, 0, 3, 5, 5, 5, 0};
    r.data = graphics::EncodeZ(4, 2, indices, steps);
    pictures.push_back(r);
  }
  std::vector<uint16_t> colours(256, 0);
  colours[1] = 0x001F;  // blue
  colours[2] = 0x07E0;  // green
  colours[9] = 0xFFFF;
  return {graphics::WritePictureSet('Z', pictures), graphics::WritePalette16(colours)};
}

TEST(EnvironmentTab, PreviewStacksEachVariantsFirstPicture) {
  const TTwoVariantSet files = TwoVariantSet();
  const TEnvironmentPreview p = EnvironmentPreviewOf(2, files.set, files.palette, "two");
  ASSERT_EQ(p.width, 4 + 2);
  ASSERT_EQ(p.height, 2 * 2 + 2);
  ASSERT_EQ(p.band_tops, (std::vector<int32_t>{1, 3, 5}));
  const auto rgb = [&](int32_t x, int32_t y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
    return std::vector<uint8_t>{p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]};
  };
  const auto depth = [&](int32_t x, int32_t y) { return p.depth[static_cast<size_t>(y * p.width + x)]; };
  EXPECT_EQ(rgb(0, 0), (std::vector<uint8_t>{255, 0, 0})) << "red around the pictures";
  EXPECT_EQ(rgb(1, 1), (std::vector<uint8_t>{0, 0, 248})) << "variant 1: its first picture, blue";
  EXPECT_EQ(rgb(3, 1), (std::vector<uint8_t>{255, 0, 0})) << "a transparent pixel stays red";
  EXPECT_EQ(rgb(1, 3), (std::vector<uint8_t>{0, 252, 0})) << "variant 2 is picture 3, green, not a frame";
  EXPECT_EQ(depth(1, 1), kPreviewDepth + 3);
  EXPECT_EQ(depth(2, 2), kPreviewDepth + 5);
  EXPECT_EQ(depth(3, 1), kPreviewDepth) << "nothing drawn: the cleared depth";
  // A click's height chooses the variant of its band; the bottom frame row
  // belongs to the last one, the top frame row to none.
  EXPECT_EQ(VariantAtY(p, 0), 0);
  EXPECT_EQ(VariantAtY(p, 1), 1);
  EXPECT_EQ(VariantAtY(p, 2), 1);
  EXPECT_EQ(VariantAtY(p, 3), 2);
  EXPECT_EQ(VariantAtY(p, p.height - 1), 2);
  EXPECT_EQ(VariantAtY(p, p.height), 0);
}

TEST(EnvironmentTab, DamagedSetIsRefusedByName) {
  TTwoVariantSet files = TwoVariantSet();
  files.set.resize(files.set.size() / 2);
  try {
    EnvironmentPreviewOf(2, files.set, files.palette, "enviroment\\Woodland-E(Cut)");
    FAIL() << "a set that ends early is refused";
  } catch (const foundation::EQuelError& e) {
    EXPECT_NE(std::string(e.what()).find("Woodland-E(Cut).gmz"), std::string::npos) << e.what();
  }
  EXPECT_EQ(EnvironmentPreviewOf(0, files.set, files.palette, "x").width, 0) << "a set without variants";
}

}  // namespace
}  // namespace editor
