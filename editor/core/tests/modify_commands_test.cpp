// The Modify menu's own computations on a small map.
#include <gtest/gtest.h>

#include "editor/core/modify_commands.h"
#include "editor/core/mouse_tools.h"
#include "graphics/layers/layers.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "map/view/view_frame.h"

namespace editor {
namespace {

class ModifyCommands : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(40, 60);
  }
  void TearDown() override {
    // The water map belongs to the global view data and is made by the tests themselves, so it is
    // freed here before the base fixture cleans up.
    graphics::free_layer(map::MapViewData.WaterMap);
    MapTest::TearDown();
  }
  // A water map over the map's pixels with every byte set to value.
  static void MakeWaterMap(uint8_t value) {
    const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
    graphics::free_layer(map::MapViewData.WaterMap);
    // The layer counts in 16-bit units but is used as one byte per map pixel, so its width is half
    // the pixel width, rounded up: 101 pixels need 51 units.
    map::MapViewData.WaterMap = graphics::create_layer((b.Right - b.Left + 1) / 2, b.Bottom - b.Top, "water");
    graphics::layer16* w = map::MapViewData.WaterMap;
    for (int32_t y = 0; y < w->height; ++y) std::fill_n(reinterpret_cast<uint8_t*>(w->Row(y)), w->pitch, value);
  }
  // The water map byte at a map pixel.
  static uint8_t WaterAt(map::TPoint p) {
    // Map pixels can start left of and above the origin; the margins shift them to the layer's own
    // row and byte.
    return reinterpret_cast<uint8_t*>(map::MapViewData.WaterMap->Row(p.y + map::kMapMarginY))[p.x + map::kMapMarginX];
  }
};

TEST_F(ModifyCommands, CorrectWaterLevelAndTerrainByDepth) {
  struct TCase {
    uint8_t height, water, kind;
    uint8_t water_after, kind_after;
  };
  // The limit passed below is a depth of 8: water 10 over ground 2 is exactly 8 and still shallow,
  // 11 makes 9 and is deep. Water at 4 under ground at 10 is set to 0 and the kind stays. Equal
  // heights change nothing, so three hexes are counted.
  const TCase cases[] = {{10, 4, 1, 0, 1}, {2, 10, 1, 10, kShallowWaterKind}, {2, 11, 1, 11, kDeepWaterKind},
                         {5, 5, 3, 5, 3}};
  int32_t column = 5;
  for (const TCase& c : cases) {
    map::THexCell& h = map::Hex(column++, 10);
    h.height_level = c.height;
    h.height_level2 = c.water;
    h.ground_kind = c.kind;
  }
  EXPECT_EQ(CorrectWaterLevelAndTerrain(8), 3);
  column = 5;
  for (const TCase& c : cases) {
    const map::THexCell& h = map::Hex(column++, 10);
    EXPECT_EQ(h.height_level2, c.water_after) << column;
    EXPECT_EQ(h.ground_kind, c.kind_after) << column;
  }
}

TEST_F(ModifyCommands, WaterZBufferOnADryMapKeepsOnlyTheMarkers) {
  EXPECT_FALSE(ComputeWaterZBuffer()) << "no water animation map";
  // The two top bits are markers and the low six hold the depth. The old depth 0x15 is cleared on
  // dry ground, and when both markers are set only 0x80 is kept; 0x40 stays when it is alone.
  MakeWaterMap(0x80 | 0x40 | 0x15);
  ASSERT_TRUE(ComputeWaterZBuffer());
  EXPECT_EQ(WaterAt(map::hex2pixel(10, 10)), 0x80);
  MakeWaterMap(0x40 | 0x15);
  ASSERT_TRUE(ComputeWaterZBuffer());
  EXPECT_EQ(WaterAt(map::hex2pixel(10, 10)), 0x40);
}

TEST_F(ModifyCommands, WaterZBufferDepthsUnderAFloodedHex) {
  MakeWaterMap(0x80);
  // One height level is two pixels, so level 20 gives a depth of 40, which is added to the marker
  // in the same byte.
  map::Hex(10, 10).height_level2 = 20;  // a surface 40 pixels above flat ground
  map::Hex(12, 12).height_level2 = 10;  // 20 pixels
  ASSERT_TRUE(ComputeWaterZBuffer());
  EXPECT_EQ(WaterAt(map::hex2pixel(10, 10)), 0x80 + 40) << "at the centre node: its own depth";
  EXPECT_EQ(WaterAt(map::hex2pixel(12, 12)), 0x80 + 20);
  EXPECT_EQ(WaterAt(map::hex2pixel(20, 20)), 0x80) << "a dry hex keeps depth 0";
  // 100 levels would be 200 pixels, but six bits hold at most 63; anything more would run into the
  // markers. The map still has the depths of the first run, so this also shows that they are
  // replaced and not added to.
  map::Hex(10, 10).height_level2 = 100;
  ASSERT_TRUE(ComputeWaterZBuffer());
  EXPECT_EQ(WaterAt(map::hex2pixel(10, 10)), 0x80 + 63) << "deeper than 63 is held at 63";
}

TEST_F(ModifyCommands, BorderGrassGoesInsideGrassStays) {
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    // The centre and the six corners of every hex get grass. Corners on the edge can lie outside
    // the node grid, hence the check before writing.
    for (int32_t p = 0; p <= 6; ++p) {
      const map::TPoint n = simulation::hex_to_node_with_dir(c, r, p);
      if (map::node_in_map(n.x, n.y)) map::Node(n.x, n.y).grass_amount = 9;
    }
  });
  RemoveBorderGrass();
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  const int32_t r0 = g.first_row, c0 = g.first_column[static_cast<size_t>(r0)];
  // Three columns in from the start of the first row, so the node lies on the top edge and away
  // from the corner of the map.
  const map::TPoint top = simulation::hex_to_node_with_dir(c0 + 3, r0, 0);
  EXPECT_EQ(map::Node(top.x, top.y).grass_amount, 0);
  const map::TPoint inside = map::hex2node(15, 20);
  EXPECT_EQ(map::Node(inside.x, inside.y).grass_amount, 9);
}

}  // namespace
}  // namespace editor
