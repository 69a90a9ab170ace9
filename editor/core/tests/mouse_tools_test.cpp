// The mouse tools' strokes, the layer boxes, the status texts and scrolling.
#include <gtest/gtest.h>

#include <vector>

#include "editor/core/editor_core_hooks.h"
#include "editor/core/mouse_tools.h"
#include "engine/engine_modules.h"
#include "map/tests/map_test_support.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"

namespace editor {
namespace {

// Drives the mouse tools with presses, moves and releases at hex centres on a 16 by 12 map, then
// checks the hexes, the undo history, the layer flags and the status texts. A test usually picks
// its tool with ToolHandClick and then sends events through Press, Drag and Release, which turn a
// column and row into the pixel the tools expect. The map, the hooks and the definitions are
// global state shared with other tests, so TearDown has to put them back. The layer and status
// tests call the tools directly, and the scroll test needs only a free function.
class MouseTools : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(16, 12);
  }
  void TearDown() override {
    // Some tests install hooks that capture their own locals by reference. Those locals are gone
    // once the test body returns, so the hooks must be dropped before anything can call them
    // again.
    EditorCoreHooks = {};
    // The status text test writes a ground name into the global definitions. Without this reset
    // that name would leak into later tests.
    engine::ResetEngineParts({"definitions"});
    MapTest::TearDown();
  }
  void Press(int32_t c, int32_t r, uint32_t shift = 0, int32_t button = kButtonLeft) {
    const map::TPoint p = map::hex2pixel(c, r);
    tools.EditorMouseDown(button, shift | kLeftButton, p.x, p.y);
  }
  // dx moves the pointer sideways in pixels from the hex centre, so a small value gives a second
  // move event inside the same hex.
  void Drag(int32_t c, int32_t r, int32_t dx = 0) {
    const map::TPoint p = map::hex2pixel(c, r);
    tools.EditorMouseMove(kLeftButton, p.x + dx, p.y);
  }
  void Release(int32_t c, int32_t r) {
    const map::TPoint p = map::hex2pixel(c, r);
    tools.EditorMouseUp(kButtonLeft, 0, p.x, p.y);
  }
  TMouseTools tools;
};

// Two of the moves stay on a hex the stroke has already visited. A height of 1 rather than 2 shows
// that the stroke remembers its hexes and does not act per event.
TEST_F(MouseTools, RaiseStrokeRaisesEachHexOnceAndUndoesInOneStep) {
  tools.ToolHandClick(kToolRaiseHex);
  Press(3, 5);
  Drag(3, 5, 3);  // still on the same hex
  Drag(4, 5);
  Drag(4, 5, -2);
  Drag(5, 5);
  Release(5, 5);
  EXPECT_EQ(map::Hex(3, 5).height_level, 1);
  EXPECT_EQ(map::Hex(4, 5).height_level, 1);
  EXPECT_EQ(map::Hex(5, 5).height_level, 1);
  EXPECT_EQ(tools.undo.UndoCount(), 1u) << "only the press takes a snapshot";
  tools.undo.Undo();
  // Hex (4, 5) was raised by a move, not by the press, yet one Undo restores it because the
  // snapshot predates the whole stroke.
  EXPECT_EQ(map::Hex(4, 5).height_level, 0);
}

// The raise starts at the maximum level and the lowering at 0, so neither stroke can change its
// hex. A stroke without effect must not leave an empty undo step.
TEST_F(MouseTools, HeightLimitsChangeNothingAndRecordNothing) {
  map::Hex(3, 5).height_level = map::kMaxHeightLevel;
  tools.ToolHandClick(kToolRaiseHex);
  Press(3, 5);
  Release(3, 5);
  tools.ToolHandClick(kToolLowerHex);
  Press(6, 5);
  Release(6, 5);
  EXPECT_EQ(map::Hex(3, 5).height_level, map::kMaxHeightLevel);
  EXPECT_EQ(map::Hex(6, 5).height_level, 0);
  EXPECT_EQ(tools.undo.UndoCount(), 0u);
  map::Hex(7, 5).height_level = 4;
  // The lowering tool is still chosen here. The press takes 4 down to 3 and records one step,
  // while the move then meets a hex already at 0.
  Press(7, 5);
  Drag(8, 5);
  EXPECT_EQ(map::Hex(7, 5).height_level, 3);
  EXPECT_EQ(tools.undo.UndoCount(), 1u) << "lowering at 0 records nothing";
}

// No tool is clicked first, so the tool that a fresh TMouseTools starts with does the selecting.
TEST_F(MouseTools, SelectionToolRecordsAndRightButtonShowsHexInfo) {
  int32_t info_column = -1;
  EditorCoreHooks.tools.show_hex_info = [&](int32_t c, int32_t) { info_column = c; };
  Press(4, 4);
  // The move jumps from column 4 to 6. The count of 3 below shows that the skipped hex 5 is filled
  // in.
  Drag(6, 4);
  Release(6, 4);
  EXPECT_EQ(TMapSelection::SelectedCount(), 3);
  EXPECT_EQ(tools.undo.NewestUndoName(), "Hand Selection");
  Press(9, 4, 0, kButtonRight);
  EXPECT_EQ(info_column, 9);
  EXPECT_EQ(TMapSelection::SelectedCount(), 3) << "the right button selects nothing";
  tools.undo.Undo();
  EXPECT_EQ(TMapSelection::SelectedCount(), 0);
}

// Deleting water turns the ground into kind 1 and also zeroes the water byte; changing only the
// kind would leave a stale water level behind.
TEST_F(MouseTools, DeleteWaterAndUnitRanges) {
  map::Hex(5, 5).ground_kind = kDeepWaterKind;
  map::Hex(5, 5).height_level2 = 4;
  tools.ToolHandClick(kToolDeleteWater);
  Press(5, 5);
  EXPECT_EQ(map::Hex(5, 5).ground_kind, 1);
  EXPECT_EQ(map::Hex(5, 5).height_level2, 0);

  tools.ToolHandClick(kToolCreateUnit);
  tools.range_unit = TRangeUnit{TRangeUnit::Person, 4, 0, 0};
  // With the unit tool, a right press previews the unit's range instead of placing it. Hex (10, 6)
  // is two columns from the press and so well within a sight of 4.
  Press(8, 6, 0, kButtonRight);
  EXPECT_EQ(map::Hex(10, 6).overlay_code, 2);
  Release(8, 6);
  EXPECT_EQ(map::Hex(10, 6).overlay_code, 0) << "the release clears the marks";
}

TEST_F(MouseTools, DeleteGrassClearsTheHexsNodesAndUndoes) {
  // The centre node and a corner of the hex, and the centre of another hex.
  const std::vector<map::TPoint> nodes = {simulation::hex_to_node_with_dir(6, 5, 6),
                                          simulation::hex_to_node_with_dir(6, 5, 1)};
  // This node belongs to a different hex and guards against the tool clearing more than the
  // pressed one.
  const map::TPoint other = map::hex2node(10, 5);
  for (const map::TPoint& n : {nodes[0], nodes[1], other}) {
    map::Node(n.x, n.y).grass_amount = 9;
    map::Node(n.x, n.y).grass_variant = 64;
  }
  int32_t redraws = 0;
  EditorCoreHooks.tools.overlay_changed = [&] { ++redraws; };
  tools.ToolHandClick(kToolDeleteGrass);
  Press(6, 5);
  for (const map::TPoint& n : nodes) {
    EXPECT_EQ(map::Node(n.x, n.y).grass_amount, 0) << n.x << "," << n.y;
    // A cleared node gets variant 255, not 0, along with amount 0.
    EXPECT_EQ(map::Node(n.x, n.y).grass_variant, 255);
  }
  EXPECT_EQ(map::Node(other.x, other.y).grass_amount, 9) << "another hex keeps its grass";
  // One press on several nodes asks for one redraw, not one per node.
  EXPECT_EQ(redraws, 1);
  ASSERT_EQ(tools.undo.NewestUndoName(), "Remove grass");
  tools.undo.Undo();
  for (const map::TPoint& n : nodes) EXPECT_EQ(map::Node(n.x, n.y).grass_amount, 9) << n.x << "," << n.y;
}

TEST_F(MouseTools, LayerEyesToggleAndSolo) {
  EXPECT_FALSE(tools.LayerVisible(kLayerWater)) << "water starts hidden";
  EXPECT_TRUE(map::MapModel.EditorMapSettings.HideOverlay2);
  // Water starts hidden, so everything is shown first to give the solo clicks a known starting
  // point.
  tools.ShowAllLayers();
  tools.ClickLayerEye(kLayerGrass, true);
  for (int32_t layer = 1; layer <= 7; ++layer) EXPECT_EQ(tools.LayerVisible(layer), layer == kLayerGrass);
  // Soloing the layer that is already the only visible one is the way back to all layers.
  tools.ClickLayerEye(kLayerGrass, true);
  for (int32_t layer = 1; layer <= 7; ++layer) EXPECT_TRUE(tools.LayerVisible(layer)) << "solo again shows all";
  tools.ClickLayerEye(kLayerUnit, false);
  EXPECT_FALSE(tools.LayerVisible(kLayerUnit));
  EXPECT_TRUE(map::MapModel.EditorMapSettings.HideUnits) << "the map view follows the eyes";
  EXPECT_FALSE(map::MapModel.EditorMapSettings.HideGrass);
  // The box differs from the eye: it makes the layer active and, as the layer was hidden just
  // before, shows it as well.
  tools.ClickLayerBox(kLayerUnit);
  EXPECT_TRUE(tools.LayerVisible(kLayerUnit));
  EXPECT_EQ(tools.ActiveLayer(), kLayerUnit);
}

TEST_F(MouseTools, StatusTextsOfTheHoveredHex) {
  map::Hex(6, 6).height_level = 3;
  // The water text gives the depth above the ground, not the raw byte: 7 - 3 = 4.
  map::Hex(6, 6).height_level2 = 7;
  // The low three bits hold the direction and the bits above them the steepness, so (2 << 3) | 4 =
  // 20 reads as slope 2 in direction 4.
  map::Hex(6, 6).slope = (2 << 3) | 4;
  map::Hex(6, 6).terrain_kind = 4;
  simulation::Definitions.def_max_grounds = 1;
  simulation::Definitions.def_grounds.grounds[1].name = "Meadow";
  // The selected hex is not the hovered one, which shows that the last panel counts over the map.
  map::Hex(2, 2).selection = 1;
  tools.EditorMouseMove(0, map::hex2pixel(6, 6).x, map::hex2pixel(6, 6).y);
  const auto panels = tools.HexInfoTexts();
  EXPECT_EQ(panels[0], "Coords: x 6 y 6");
  EXPECT_EQ(panels[1], "Terrain: Meadow");
  EXPECT_EQ(panels[2], "Height: 3");
  EXPECT_EQ(panels[3], "water: 4");
  EXPECT_EQ(panels[4], "(slope 2 in direction 4)");
  EXPECT_EQ(panels[5], "(border)");
  EXPECT_EQ(panels[6], "Selected: 1");
  // Off the map, the panel that showed the border note carries the out of map note instead.
  tools.EditorMouseMove(0, -5000, -5000);
  EXPECT_EQ(tools.HexInfoTexts()[5], "(out of map)");
}

// The view moves by a percentage of maximum - minimum - extent, here 2600 - 0 - 600 = 2000, so 5 %
// is 100. From 1950 a step forward would give 2050 and is held at 2000; from 50 a step back would
// give -50 and is held at 0. A percentage outside 1..100 leaves the position alone.
TEST_F(MouseTools, ScrollViewSteps) {
  const struct {
    int32_t position, percent;
    bool forward;
    int32_t after;
  } cases[] = {
      {0, 5, true, 100},       // 5 % of a range of 2000
      {1950, 5, true, 2000},   // held at maximum - extent
      {2000, 5, true, 2000},   // already at the limit
      {50, 5, false, 0},
      {500, 0, true, 500},     // percent outside 1..100
      {500, 101, true, 500},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollViewPosition(c.position, 0, 2600, 600, c.percent, c.forward), c.after) << c.position;
}

}  // namespace
}  // namespace editor
