// The minimap: scales, pixels at known hexes for scales 8, 4 and 2, clipping on
// the widest and tallest maps at every scale, slope shading, the refresh timing
// and the click mapping.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "map/model/map_grid.h"
#include "map/tests/map_test_support.h"
#include "map/view/map_view_hooks.h"
#include "map/view/minimap.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definitions.h"
#include "foundation/game_tables.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGround = MinimapRGB(10, 20, 30);
constexpr uint32_t kMarked = MinimapRGB(200, 100, 50);

class Minimap : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    saved_grounds_ = simulation::Definitions.def_grounds;
    simulation::Definitions.def_grounds.grounds[1].dummy_color = static_cast<int32_t>(kGround);
    simulation::Definitions.def_grounds.grounds[2].dummy_color = static_cast<int32_t>(kMarked);
    MapViewHooks.minimap = {};
    MapViewHooks.minimap.clock_ms = [this] { return now_; };
    InitMinimap();
    MapViewData.SeeAll = 1;
  }
  void TearDown() override {
    FreeMinimap();
    MapViewHooks.minimap = {};
    simulation::Definitions.def_grounds = saved_grounds_;
    MapTest::TearDown();
  }
  // A new map, the picture reset for it, ground colours computed.
  void NewMap(uint16_t width, uint16_t height) {
    FreeCurrentMap();
    CreateMap(width, height);
    ResetMinimapImage();
    ComputeMinimapGround();
  }
  void DrawAll(int32_t scale) {
    MapViewData.MinimapState.scale = scale;
    ForAllHexes([](int32_t c, int32_t r) { DrawMinimapHex(c, r, 0); });
  }
  static int32_t Written() {
    int32_t n = 0;
    for (uint32_t p : MapViewData.MinimapState.pixels) n += p != 0 ? 1 : 0;
    return n;
  }
  uint32_t now_ = 100000;
  simulation::tdefgrounds saved_grounds_;
};

TEST_F(Minimap, ScaleFitsTheMapToThePanel) {
  EXPECT_EQ(MinimapScaleFor(256, 200, 60, 60), 8);   // min(17, 13) clamped to 8
  EXPECT_EQ(MinimapScaleFor(256, 200, 100, 400), 2);
  EXPECT_EQ(MinimapScaleFor(256, 200, 521, 1), 1);
  NewMap(100, 400);
  EXPECT_EQ(MapViewData.MinimapState.scale, 2);
  MapViewHooks.minimap.panel_size = [](int32_t& w, int32_t& h) {
    w = 128;
    h = 400;
    return true;
  };
  ResetMinimapImage();
  EXPECT_EQ(MapViewData.MinimapState.scale, 4);  // min(5, 4)
}

// Each case: a marked hex, the pixels it must cover and one it must not.
struct PixelCase {
  int32_t scale;
  int32_t column, row;
  std::vector<std::pair<int32_t, int32_t>> covered;
  std::pair<int32_t, int32_t> beside;
};

TEST_F(Minimap, MarkedHexesLandOnTheirPixels) {
  const PixelCase cases[] = {
      // Scale 8: two by two (row 4 even: x = 2 (column - first), y = 2 row).
      {8, 5, 4, {{6, 8}, {7, 8}, {6, 9}, {7, 9}}, {8, 8}},
      // Odd row 5: x + 1 and x + 2.
      {8, 6, 5, {{7, 10}, {8, 10}, {7, 11}, {8, 11}}, {6, 10}},
      // Scale 4: one pixel a hex at (column - (row + 1) div 2, row).
      {4, 5, 4, {{3, 4}}, {4, 4}},
      {4, 9, 7, {{5, 7}}, {6, 7}},
      // Scale 2: one pixel for two by two hexes, the even one of each pair.
      {2, 6, 4, {{2, 2}}, {3, 2}},
  };
  for (const PixelCase& c : cases) {
    NewMap(30, 20);
    Hex(c.column, c.row).ground_kind = 2;
    ComputeMinimapGround();
    DrawAll(c.scale);
    for (auto [x, y] : c.covered) EXPECT_EQ(MinimapPixel(x, y), kMarked | kOpaque) << c.scale << " " << x << "," << y;
    EXPECT_EQ(MinimapPixel(c.beside.first, c.beside.second), kGround | kOpaque) << c.scale;
  }
}

TEST_F(Minimap, ScaleTwoSkipsTheOddHexesUnlessAnOccupantCounts) {
  NewMap(30, 20);
  Hex(7, 4).ground_kind = 2;  // c = 5, odd: not drawn at scale 2
  ComputeMinimapGround();
  DrawAll(2);
  EXPECT_EQ(MinimapPixel(2, 2), kGround | kOpaque);
  simulation::TQMUnit unit;
  unit.kind = simulation::kKindCrate;
  unit.CrateType = 4;
  unit.x = 7;
  unit.y = 4;
  Hex(7, 4).occupant = &unit;
  DrawMinimapHex(7, 4, 0);
  EXPECT_EQ(MinimapPixel(2, 2), kMinimapCrate4 | kOpaque);
  Hex(7, 4).occupant = nullptr;
}

TEST_F(Minimap, NothingIsWrittenOutsideThePictureAtAnyScale) {
  // The widest map (521 hexes a row) and the tallest (400 rows), at every scale.
  const std::pair<uint16_t, uint16_t> maps[] = {{521, 1}, {520, 2}, {321, 400}};
  for (auto [w, h] : maps) {
    NewMap(w, h);
    for (int32_t scale = 1; scale <= 8; ++scale) {
      std::fill(MapViewData.MinimapState.pixels.begin(), MapViewData.MinimapState.pixels.end(), 0u);
      MapViewData.MinimapState.min_x = MapViewData.MinimapState.min_y = 1000;
      MapViewData.MinimapState.max_x = MapViewData.MinimapState.max_y = -1000;
      DrawAll(scale);
      ASSERT_EQ(MapViewData.MinimapState.pixels.size(), static_cast<size_t>(kMinimapWidth * kMinimapHeight));
      EXPECT_LT(MapViewData.MinimapState.max_x, kMinimapWidth) << w << "x" << h << " scale " << scale;
      EXPECT_LT(MapViewData.MinimapState.max_y, kMinimapHeight) << w << "x" << h << " scale " << scale;
      if (h <= 2 && scale == 1) {
        // One picture row; a write past the right edge would wrap into the next row.
        for (int32_t x = 0; x < kMinimapWidth; ++x) EXPECT_EQ(MinimapPixel(x, 1), 0u) << x;
        EXPECT_EQ(Written(), kMinimapWidth);
      }
    }
  }
}

TEST_F(Minimap, SlopeShading) {
  NewMap(30, 20);
  simulation::Definitions.def_grounds.grounds[1].dummy_color = static_cast<int32_t>(MinimapRGB(100, 200, 10));
  Hex(5, 4).slope = static_cast<uint8_t>(6 << 3 | 6);  // direction 6, steepness 6: black
  Hex(6, 4).slope = static_cast<uint8_t>(6 << 3 | 0);  // direction 0: 1.6 times, capped
  Hex(7, 4).slope = static_cast<uint8_t>(3 << 3 | 3);  // direction 3, steepness 3: 80 %
  ComputeMinimapGround();
  EXPECT_EQ(Hex(5, 4).minimap_colour32, 0u);
  EXPECT_EQ(Hex(6, 4).minimap_colour32, MinimapRGB(160, 255, 16));
  EXPECT_EQ(Hex(7, 4).minimap_colour32, MinimapRGB(80, 160, 8));
  EXPECT_EQ(Hex(8, 4).minimap_colour32, MinimapRGB(100, 200, 10));
}

TEST_F(Minimap, GrassBlendsIntoTheGround) {
  NewMap(30, 20);
  simulation::Definitions.def_grounds.grounds[1].dummy_color = static_cast<int32_t>(MinimapRGB(0, 0, 0));
  const TPoint n = hex2node(5, 4);
  Node(n.x, n.y).drawn_grass_amount = 2;  // 2 of 8 parts grass of type 1
  Node(n.x, n.y).drawn_grass_variant = 255;
  Node(n.x, n.y).drawn_grass_kind = 2;
  ComputeMinimapGround();
  const auto& c = simulation::Definitions.def_grass.types[1].color;
  EXPECT_EQ(Hex(5, 4).minimap_colour32, MinimapRGB(c[0] * 2 / 8, c[1] * 2 / 8, c[2] * 2 / 8));
}

TEST_F(Minimap, FogDarkensAndHides) {
  NewMap(30, 20);
  MapViewData.SeeAll = 0;
  Hex(5, 4).fog_code() = 1;
  Hex(6, 4).fog_code() = 2;
  Hex(7, 4).fog_code() = 4;
  Hex(8, 4).fog_code() = 1;
  Hex(8, 4).area_show = 1;
  bool counted = false;
  EXPECT_EQ(MinimapHexColour(5, 4, counted), kGround);
  EXPECT_EQ(MinimapHexColour(6, 4, counted), MinimapRGB(5, 10, 15));
  EXPECT_EQ(MinimapHexColour(7, 4, counted), 0u);
  EXPECT_EQ(MinimapHexColour(8, 4, counted), MinimapRGB(132, 10, 15));
  EXPECT_FALSE(counted);
}

TEST_F(Minimap, FirstRefreshComputesGroundOnlyThenTheMapIsDrawn) {
  FreeCurrentMap();
  CreateMap(30, 20);
  ResetMinimapImage();
  int32_t invalidated = 0;
  MapViewHooks.minimap.invalidate_control = [&] { ++invalidated; };
  EXPECT_FALSE(RefreshMinimap(false));
  EXPECT_EQ(Written(), 0);
  EXPECT_EQ(Hex(5, 4).minimap_colour32, kGround);
  EXPECT_EQ(invalidated, 0);
  EXPECT_TRUE(RefreshMinimap(false));  // the next full redraw draws the map
  EXPECT_GT(Written(), 0);
  EXPECT_TRUE(MapViewData.MinimapState.changed);
  EXPECT_EQ(invalidated, 1);
  now_ += 500;
  EXPECT_FALSE(RefreshMinimap(false));  // at most every half second
  now_ += 1;
  EXPECT_TRUE(RefreshMinimap(false));
  EXPECT_TRUE(RefreshMinimap(true));
  now_ += 5000;
  EXPECT_FALSE(RefreshMinimap(false));  // every five seconds the ground colours again
}

TEST_F(Minimap, ClicksMapTheDrawnBoundsOntoTheMap) {
  NewMap(30, 20);
  std::vector<std::array<int32_t, 4>> events;
  MapViewHooks.minimap.mouse_event = [&](int32_t x, int32_t y, int32_t buttons, bool release) {
    events.push_back({x, y, buttons, release ? 1 : 0});
  };
  // Nothing drawn: ignored.
  MinimapClick(10, 10, false, 1);
  EXPECT_TRUE(events.empty());
  // A single drawn column: zero wide, ignored.
  PutMinimapPixel(5, 5, kGround);
  PutMinimapPixel(5, 9, kGround);
  MinimapClick(5, 7, false, 1);
  EXPECT_TRUE(events.empty());
  MapViewData.MinimapState.scale = 8;
  DrawAll(8);
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  const TMinimapState& s = MapViewData.MinimapState;
  MinimapClick(s.min_x, s.min_y, false, 1);
  MinimapClick(s.max_x + 50, s.max_y + 50, false, 2);  // clamped to the bounds
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], (std::array<int32_t, 4>{b.Left, b.Top, 1, 0}));
  EXPECT_EQ(events[1], (std::array<int32_t, 4>{b.Left, b.Top, 1, 1}));
  EXPECT_EQ(events[2], (std::array<int32_t, 4>{b.Right, b.Bottom, 2, 0}));
  // The editor ignores points outside and sends its own button.
  MinimapEditorClick(s.max_x + 1, s.min_y, false);
  EXPECT_EQ(events.size(), 4u);
  MinimapEditorClick(s.max_x, s.max_y, false);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[4][2], 16);
  // Centring moves the view instead.
  SetView(0, 0, 320, 200);
  MinimapClick((s.min_x + s.max_x) / 2, (s.min_y + s.max_y) / 2, true, 1);
  EXPECT_EQ(events.size(), 6u);
  EXPECT_NE(foundation::GameTables.MapView.x, 0);
}

TEST_F(Minimap, TheEditorTwinPaintsTheLayerAndShowsTheView) {
  graphics::layer16* layer = graphics::create_layer(kMinimapWidth, kMinimapHeight, "minimap");
  FreeCurrentMap();
  CreateMap(60, 60);
  ResetMinimapSurface(layer);
  EXPECT_EQ(MapViewData.MinimapState.scale, 8);
  EXPECT_FALSE(RefreshMinimap(false));  // the ground colours first
  EXPECT_TRUE(RefreshMinimap(false));
  EXPECT_FALSE(MapViewData.MinimapState.changed);   // the game screen's flag stays off
  EXPECT_EQ(layer->pixels[0], graphics::ColorRefTo16(kGround));
  EXPECT_EQ(MinimapPixel(0, 0), 0u);    // the RGBA picture is not touched
  // The view at the inner bounds' top left, half their width: the left half.
  const TRect& in = MapModel.CurrentMap->inner_bounds;
  SetView(in.Left, in.Top, (in.Right - in.Left) / 2, 100);
  const TRect r = MinimapViewRect();
  const int32_t drawn = MapViewData.MinimapState.max_x - MapViewData.MinimapState.min_x + 1;
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, 0);
  EXPECT_NEAR(r.Right, drawn / 2, 1);
  EXPECT_GT(r.Bottom, 0);
  MapViewData.MinimapState.layer = nullptr;
  graphics::free_layer(layer);
}

}  // namespace
}  // namespace map
