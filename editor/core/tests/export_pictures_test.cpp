// The height, water and colour map pictures of a small map, against hand
// values and their golden pictures.
#include <gtest/gtest.h>

#include "editor/core/colour_map.h"
#include "editor/core/height_exports.h"
#include "map/model/hex_geometry.h"
#include "map/tests/golden_checksum.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

uint64_t PictureChecksum(const graphics::TRgbImage& picture) {
  uint64_t h = 1469598103934665603ull;
  for (const uint8_t v : picture.rgb) h = (h ^ v) * 1099511628211ull;
  return h;
}

class ExportPictures : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(40, 60);
  }
  // A hill of node heights around a hex's centre node.
  static void Hill(int32_t c, int32_t r, uint8_t top) {
    const map::TPoint n = map::hex2node(c, r);
    map::Node(n.x, n.y).height = top;
    for (size_t k = 0; k < 6; ++k) map::Node(n.x + map::HexDirCol[k], n.y + map::HexDirRow[k]).height = top / 2;
  }
};

TEST_F(ExportPictures, InterpolationTakesACornersOwnValue) {
  EXPECT_EQ(HeightMapValue(10, 20, 30, 0, 5, 5), 10);
  EXPECT_EQ(HeightMapValue(10, 20, 30, 5, 5, 0), 30);
  EXPECT_EQ(InverseDistanceValue(10, 20, 30, 4, 0, 3), 20);
  EXPECT_DOUBLE_EQ(HeightMapValue(10, 10, 10, 1, 2, 3), 10);
  EXPECT_EQ(WaterMapValue(40), 131) << "a depth of 40 is drawn as 31";
  EXPECT_EQ(WaterMapValue(-3), 255);
}

TEST_F(ExportPictures, HeightMapGreyOnMagentaAndSmoothed) {
  Hill(10, 10, 40);
  graphics::TRgbImage picture = RenderHeightMap();
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  ASSERT_EQ(picture.width, b.Right - b.Left - 112);
  ASSERT_EQ(picture.height, b.Bottom - b.Top - 192);
  const map::TPoint top = map::hex2pixel_flat(10, 10);
  EXPECT_EQ(PixelOf(picture, top.x, top.y), (TRgb{120, 120, 120})) << "3 x the centre node's height";
  const map::TPoint flat = map::hex2pixel_flat(20, 30);
  EXPECT_EQ(PixelOf(picture, flat.x, flat.y), (TRgb{0, 0, 0}));
  // A magenta block, as outside every hex, stays magenta, and pixels beside it
  // are smoothed from their other neighbours only.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) SetPixel(picture, x, y, kHeightMapBackground);
  SmoothHeightMap(picture);
  SmoothHeightMap(picture);
  EXPECT_EQ(PixelOf(picture, 9, 9), kHeightMapBackground);
  EXPECT_EQ(PixelOf(picture, 10, 10), (TRgb{0, 0, 0})) << "flat ground beside the block stays flat";
  EXPECT_LT(PixelOf(picture, top.x, top.y)[0], 120) << "the top is smoothed by its lower neighbours";
  map::testing::ExpectGoldenChecksum("height_map", PictureChecksum(picture), "editor/core/tests/golden");
}

TEST_F(ExportPictures, WaterMapShadesTheFloodedHexesOnly) {
  map::Hex(10, 10).height_level2 = 40;
  const graphics::TRgbImage picture = RenderWaterMap({255, 255, 255});
  const map::TPoint p = map::hex2pixel(10, 10);
  EXPECT_EQ(PixelOf(picture, p.x + 56, p.y + 96), (TRgb{0, 131, 131}));
  const map::TPoint dry = map::hex2pixel(20, 20);
  EXPECT_EQ(PixelOf(picture, dry.x + 56, dry.y + 96), (TRgb{255, 255, 255}));
}

TEST_F(ExportPictures, HexColourByKindAndDirection) {
  EXPECT_EQ(ColourMapHexColour(10, 0), (TRgb{95, 159, 159})) << "hue 0.5, saturation 0.25, lightness 0.5";
  double r = 0, g = 0, b = 0;
  HslToRgb(0, 1, 0.5, r, g, b);
  EXPECT_DOUBLE_EQ(r, 1);
  EXPECT_DOUBLE_EQ(g, 0);
}

TEST_F(ExportPictures, ColourMapUniformAndALoneOddHex) {
  const graphics::TRgbImage uniform = DrawColourMap();
  const TRgb colour = ColourMapHexColour(1, 0);
  const auto centre = [](int32_t c, int32_t r) { return std::pair{28 * c - 14 * r + 40, 18 * r + 100}; };
  auto [x, y] = centre(10, 10);
  EXPECT_EQ(PixelOf(uniform, x, y), colour);
  // A lone hex of another kind keeps all its corners: its own colour inside,
  // its neighbours' around it.
  map::Hex(10, 10).ground_kind = 7;
  const graphics::TRgbImage odd = DrawColourMap();
  EXPECT_EQ(PixelOf(odd, x, y), ColourMapHexColour(7, 0));
  EXPECT_EQ(PixelOf(odd, x, y - 11), ColourMapHexColour(7, 0)) << "the top corner is not cut";
  std::tie(x, y) = centre(11, 10);
  EXPECT_EQ(PixelOf(odd, x, y), colour);
  map::testing::ExpectGoldenChecksum("colour_map_odd_hex", PictureChecksum(odd), "editor/core/tests/golden");
}

TEST_F(ExportPictures, ColourMapCutsTheCornerBetweenTwoMatchingNeighbours) {
  // Hex (10, 10)'s neighbours in directions 2 and 3 (the next row, so that the
  // hex is cut first) are of kind 3, its others of its own kind 1: its bottom
  // corner 3 is cut and the two neighbours join below its straight edge.
  map::Hex(10 + map::HexDirCol[2], 10 + map::HexDirRow[2]).ground_kind = 3;
  map::Hex(10 + map::HexDirCol[3], 10 + map::HexDirRow[3]).ground_kind = 3;
  const graphics::TRgbImage picture = DrawColourMap();
  const int32_t x = 28 * 10 - 14 * 10 + 40, y = 18 * 10 + 100;
  EXPECT_EQ(PixelOf(picture, x, y + 10), ColourMapHexColour(3, 0)) << "the cut corner belongs to the neighbours";
  EXPECT_EQ(PixelOf(picture, x, y + 4), ColourMapHexColour(1, 0));
}

}  // namespace
}  // namespace editor
