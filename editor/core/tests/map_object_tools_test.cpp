// The tools that plant and remove environment elements and resource sources,
// and the grass brush.
#include <gtest/gtest.h>

#include <vector>

#include "editor/core/editor_core_hooks.h"
#include "editor/core/mouse_tools.h"
#include "map/model/hex_geometry.h"
#include "simulation/hex_marks.h"
#include "simulation/grass.h"
#include "simulation/tests/world_fixture.h"

namespace editor {
namespace {

// The tests press and release the mouse at a hex's pixel, so they cover the way from the chosen
// tool to the change in the world, and count how often the window is told of it.
class MapObjectTools : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    EditorCoreHooks.tools.environment_changed = [this] { ++environment_changes; };
  }
  void TearDown() override {
    // The hooks are global and hold a pointer to this fixture, so they are emptied before it goes
    // away.
    EditorCoreHooks = {};
    WorldFixture::TearDown();
  }
  void Click(int32_t tool, int32_t c, int32_t r, uint32_t shift) {
    tools.ToolHandClick(tool);
    const map::TPoint p = map::hex2pixel(c, r);
    // The press reports the left button as held along with the keys and the release does not. Both
    // come at the same point, so this is a click and not a drag.
    tools.EditorMouseDown(kButtonLeft, shift | kLeftButton, p.x, p.y);
    tools.EditorMouseUp(kButtonLeft, shift, p.x, p.y);
  }
  static int32_t Elements() { return simulation::WorldState.SimulationEntryCount; }
  TMouseTools tools;
  int32_t environment_changes = 0;
};

TEST_F(MapObjectTools, EnvironmentToolPlantsOnShiftRemovesOnAltAndIgnoresAPlainClick) {
  Click(kToolPlaceEnvironment, 10, 10, 0);
  EXPECT_EQ(Elements(), 0) << "a plain click plants nothing";
  Click(kToolPlaceEnvironment, 10, 10, kShiftKey);
  ASSERT_EQ(Elements(), 1);
  ASSERT_NE(map::Hex(10, 10).environment_object, nullptr);
  // The tool was given no settings, so this is the type it plants by default.
  EXPECT_EQ(map::Hex(10, 10).environment_object->type, 1);
  Click(kToolPlaceEnvironment, 10, 10, kShiftKey);
  EXPECT_EQ(Elements(), 1) << "the creation check refuses a second element on the hex";
  Click(kToolPlaceEnvironment, 10, 10, kAltKey);
  EXPECT_EQ(Elements(), 0);
  EXPECT_EQ(map::Hex(10, 10).environment_object, nullptr);
  // Five clicks give two reports: the plain click and the refused second plant change nothing and
  // stay silent.
  EXPECT_EQ(environment_changes, 2) << "the plant and the removal restart the movement timer";
}

TEST_F(MapObjectTools, DeleteEnvRemovesTheHexsElementOnly) {
  Tree(8, 8);
  // The tree on the neighbouring hex shows that the tool takes only the hex it hits.
  Tree(9, 8);
  Click(kToolDeleteEnvironment, 8, 8, 0);
  EXPECT_EQ(map::Hex(8, 8).environment_object, nullptr);
  EXPECT_NE(map::Hex(9, 8).environment_object, nullptr);
  // A click on an empty hex removes nothing and sends no report, which is why the count below is
  // still 1.
  Click(kToolDeleteEnvironment, 12, 8, 0);
  EXPECT_EQ(Elements(), 1);
  EXPECT_EQ(environment_changes, 1);
}

TEST_F(MapObjectTools, WoodToolScattersNineAttemptsAndSkipsTakenHexes) {
  // Every step 3 gives 2 x 3 - 6 = 0: the attempts fall on the 3 x 3 pattern.
  std::vector<int32_t> draws;
  // The tool takes its random numbers from this function. It returns 3 whatever the range and
  // notes the range asked for, so the places are fixed and the draws can be checked.
  const auto threes = [&](int32_t n) {
    draws.push_back(n);
    return 3;
  };
  EXPECT_EQ(WoodToolAt(tools.environment, 0, 15, 12, threes), 0);
  EXPECT_EQ(Elements(), 0) << "only a Shift press plants trees";
  // The call without Shift is kept out of the record, so the list below belongs to the second call
  // alone.
  draws.clear();
  Person(15 - 3 - 1, 12 - 3);  // the first attempt's hex holds a person
  EXPECT_EQ(WoodToolAt(tools.environment, kShiftKey, 15, 12, threes), 8);
  // There are 18 draws although one attempt fails: both numbers are drawn before the hex is found
  // taken.
  EXPECT_EQ(draws, std::vector<int32_t>(18, 7)) << "two draws of 0..6 for each of the nine attempts";
  EXPECT_EQ(Elements(), 8);
  for (int32_t o = -1; o <= 1; ++o)
    for (int32_t i = -1; i <= 1; ++i)
      if (o != -1 || i != -1) {
        EXPECT_NE(map::Hex(15 + 3 * o + i, 12 + 3 * i).environment_object, nullptr) << o << i;
      }
  // This is the person's hex, from the attempt with o = -1 and i = -1: 15 - 3 - 1 = 11 and 12 - 3
  // = 9.
  EXPECT_EQ(map::Hex(11, 9).environment_object, nullptr);
  // The tool scatters with the editor's own generator and tells the window.
  Click(kToolWood, 15, 12, 0);
  EXPECT_EQ(Elements(), 8);
  EXPECT_EQ(environment_changes, 0);
  Click(kToolWood, 22, 12, kShiftKey);
  // These places are truly drawn, so some attempts may fall on taken hexes and only "more than
  // before" can be asked for.
  EXPECT_GT(Elements(), 8);
  // One click sends one report, however many trees it planted.
  EXPECT_EQ(environment_changes, 1);
}

TEST_F(MapObjectTools, DeleteSourceRenumbersTheSourcesBehindIt) {
  // Sources are numbered from 1 in the order they are added, and a hex stores the number of its
  // source, with 0 for none. Removing number 2 therefore has to change the hex of number 3 too.
  ASSERT_TRUE(simulation::AddSpec(3, 3, simulation::kSpecOil, -1));
  ASSERT_TRUE(simulation::AddSpec(5, 3, simulation::kSpecSiberium, -1));
  ASSERT_TRUE(simulation::AddSpec(7, 3, simulation::kSpecOil, -1));
  const int32_t middle = map::Hex(5, 3).spec;
  ASSERT_GT(middle, 0);
  Click(kToolDeleteSource, 5, 3, 0);
  const simulation::TWorldState& w = simulation::WorldState;
  EXPECT_EQ(w.specs_count, 2);
  EXPECT_EQ(map::Hex(5, 3).spec, 0);
  // The number is used as an index in the next check, so the test stops here if the hex has lost
  // its source.
  ASSERT_GE(map::Hex(7, 3).spec, 1);
  // The x stored in the entry tells which source it is: the one at column 7 was the third and is
  // now the second.
  EXPECT_EQ(w.specs[map::Hex(7, 3).spec].x, 7) << "the entry behind moved down and its hex follows";
  EXPECT_EQ(w.specs[map::Hex(3, 3).spec].x, 3);
  EXPECT_EQ(w.specs[3].kind, 0) << "the freed last entry is cleared";
  // The third argument is the source's number, and 0 is what a hex without a source holds, so
  // there is nothing to remove.
  EXPECT_FALSE(RemoveSource(3, 3, 0));
  EXPECT_FALSE(RemoveSource(3, 3, 3)) << "a number above the count does nothing";
  EXPECT_EQ(w.specs_count, 2);
}

TEST_F(MapObjectTools, BrushKindFollowsThePercentages) {
  TGrassBrushSettings s;
  s.kind = 4;
  EXPECT_EQ(BrushGrassKind(s, 50), 4) << "an empty brush gives the chosen kind";
  s.brush = {{2, 30}, {3, 50}};
  // The percentages are added up in order: a draw below 30 gives kind 2, below 30 + 50 = 80 kind
  // 3. The 20 percent that the brush leaves open go to kind 1.
  const struct {
    int32_t r, kind;
  } cases[] = {{0, 2}, {29, 2}, {30, 3}, {79, 3}, {80, 1}, {99, 1}};
  for (const auto& c : cases) EXPECT_EQ(BrushGrassKind(s, c.r), c.kind) << c.r;
}

// The grass amount of every node of the map.
std::vector<int32_t> GrassAmounts() {
  // The walk goes by column and then row in the same order each time, so two lists can be compared
  // entry by entry.
  std::vector<int32_t> out;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t nc = g.first_node_col; nc <= g.last_node_col; ++nc)
    for (int32_t nr = g.first_node_row_of[nc]; nr <= g.last_node_row_of[nc]; ++nr)
      if (map::node_in_map(nc, nr)) out.push_back(simulation::node_grass_amount(map::Node(nc, nr)));
  return out;
}

TEST_F(MapObjectTools, GrassBrushGrowsWithinItsRadiusAndCutsWithAlt) {
  const map::TPoint centre = map::hex2node(12, 10);
  const map::TPoint p = map::node2pixel(centre.x, centre.y);
  // The amounts are taken before the first stroke; all later counts of changed nodes are measured
  // against this list.
  const std::vector<int32_t> bare = GrassAmounts();
  const int32_t start = simulation::node_grass_amount(map::Node(centre.x, centre.y));
  TGrassBrushSettings s;
  EXPECT_EQ(GrassBrushAt(p.x, p.y, 0, s), 0) << "without Shift or Alt nothing changes";
  EXPECT_EQ(GrassAmounts(), bare);
  EXPECT_GT(GrassBrushAt(p.x, p.y, kShiftKey, s), 1);
  EXPECT_EQ(simulation::node_grass_amount(map::Node(centre.x, centre.y)), start + s.strength) << "full weight at the centre";
  // A node two columns off is 28 pixels away, beyond the radius of 20.
  const std::vector<int32_t> grown = GrassAmounts();
  // The growth fades with distance, so the nodes around the centre are only counted as changed and
  // not checked for an amount.
  int32_t changed = 0;
  for (size_t i = 0; i < grown.size(); ++i) changed += grown[i] != bare[i];
  EXPECT_GT(changed, 1);
  EXPECT_LT(changed, 8) << "only the nodes within the radius";
  // One stroke of growth is followed by three of cutting, more than enough to reach the ground, so
  // the lower limit is tested too.
  for (int32_t i = 0; i < 3; ++i) GrassBrushAt(p.x, p.y, kAltKey, s);
  EXPECT_EQ(simulation::node_grass_amount(map::Node(centre.x, centre.y)), 0) << "Alt cuts, not below 0";
}

TEST_F(MapObjectTools, GrassHueAndKindChanges) {
  const map::TPoint centre = map::hex2node(12, 10);
  const map::TPoint p = map::node2pixel(centre.x, centre.y);
  map::TNodeCell& node = map::Node(centre.x, centre.y);
  // With the hue change the brush works on the node's slope field. From 1, four strokes could
  // reach 5, so the stop at 3 is seen.
  node.slope = 1;
  TGrassBrushSettings s;
  s.change = kGrassChangeHue;
  for (int32_t i = 0; i < 4; ++i) GrassBrushAt(p.x, p.y, kShiftKey, s);
  EXPECT_EQ(node.slope, 3) << "the shade rises to 3 at most";
  // Six strokes take the shade from 3 to -3. The other three must change nothing, because -3 is
  // already below -2.
  for (int32_t i = 0; i < 9; ++i) GrassBrushAt(p.x, p.y, kAltKey, s);
  EXPECT_EQ(node.slope, -3) << "and falls while it is -2 or more";
  s.change = kGrassChangeKind;
  s.kind = 5;
  s.strength = 200;  // the weight at the centre beats every draw
  GrassBrushAt(p.x, p.y, kShiftKey, s);
  // Kind 5 of the brush is stored as 11 on the node, so the two numbers must not be compared
  // directly.
  EXPECT_EQ(node.grass_kind, 11);
}

TEST_F(MapObjectTools, GrassBrushKeepsToTheSelection) {
  map::Hex(12, 10).selection = 1;
  const map::TPoint centre = map::hex2node(12, 10);
  const map::TPoint p = map::node2pixel(centre.x, centre.y);
  const std::vector<int32_t> bare = GrassAmounts();
  TGrassBrushSettings s;
  // The radius is far wider than one hex, so it is the selection that holds the brush back and not
  // its reach.
  s.radius = 60;
  GrassBrushAt(p.x, p.y, kShiftKey, s);
  const std::vector<int32_t> grown = GrassAmounts();
  // The selection shows on the hex's centre node and the two below it.
  int32_t changed = 0;
  for (size_t i = 0; i < grown.size(); ++i) changed += grown[i] != bare[i];
  EXPECT_EQ(changed, 3) << "the brush reaches many nodes but changes only the selection's";
  EXPECT_GT(simulation::node_grass_amount(map::Node(centre.x, centre.y)), bare.front());
  // The test selects only the hex, so this bit shows that the selection was carried over to the
  // node.
  EXPECT_EQ(map::Node(centre.x, centre.y).editor_byte & 1, 1);
}

TEST_F(MapObjectTools, GrassToolRepeatsWhileHeldAndUndoesInOneStep) {
  int32_t started = 0, ended = 0;
  // Both counters are expected to stay at 1 for the whole stroke: the repeat belongs to the
  // running stroke and starts no new one.
  EditorCoreHooks.tools.grass_stroke_started = [&] { ++started; };
  EditorCoreHooks.tools.grass_stroke_ended = [&] { ++ended; };
  tools.ToolHandClick(kToolGrass);
  const std::vector<int32_t> bare = GrassAmounts();
  const map::TPoint centre = map::hex2node(12, 10);
  const map::TPoint p = map::node2pixel(centre.x, centre.y);
  tools.EditorMouseDown(kButtonLeft, kShiftKey | kLeftButton, p.x, p.y);
  const int32_t first = simulation::node_grass_amount(map::Node(centre.x, centre.y));
  // The repeat is called by hand and takes no position or keys, so the tool works from what the
  // press left behind.
  tools.GrassToolRepeat();
  EXPECT_GT(simulation::node_grass_amount(map::Node(centre.x, centre.y)), first) << "holding the button keeps growing";
  tools.EditorMouseUp(kButtonLeft, kShiftKey, p.x, p.y);
  const int32_t held = simulation::node_grass_amount(map::Node(centre.x, centre.y));
  tools.GrassToolRepeat();
  EXPECT_EQ(simulation::node_grass_amount(map::Node(centre.x, centre.y)), held) << "no repeat after the release";
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ended, 1);
  // The name is checked first, so that the undo below is known to take back the grass stroke and
  // not some other step.
  ASSERT_EQ(tools.undo.NewestUndoName(), "Grass Tool");
  tools.undo.Undo();
  // The press and the repeat each changed the grass, yet a single undo brings every node back to
  // its first amount.
  EXPECT_EQ(GrassAmounts(), bare) << "one undo step takes the whole stroke back";
}

}  // namespace
}  // namespace editor
