// Undo and redo over 20 levels for each snapshot kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/core/editor_core_hooks.h"
#include "editor/core/undo_history.h"
#include "foundation/errors.h"
#include "map/model/heights.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

// Drives TUndoHistory on a small real map. A test pushes a snapshot first, then edits the map
// directly, and compares the map read after Undo or Redo with a copy read earlier. Since a
// snapshot holds the state before the edit, pushing after the change would record the wrong map.
// Map, hex point list and hooks are global, so SetUp creates a fresh map and TearDown clears the
// hooks.
class UndoHistory : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(12, 10);
  }
  void TearDown() override {
    // The hooks installed by the tests capture their local variables by reference, so they must
    // not outlive the test body.
    EditorCoreHooks = {};
    MapTest::TearDown();
  }
};

// One snapshot kind: how step i changes the map, and the map state it covers.
struct KindCase {
  const char* name;
  TUndoKind kind;
  // Takes the step number, so that repeated calls leave distinguishable maps.
  std::function<void(int32_t)> change;
  // Reads the covered state into a plain vector, which makes two moments of the map comparable
  // with ==.
  std::function<std::vector<int32_t>()> state;
};

// The pointer to member lets one function read whichever byte field a kind covers, over the whole
// map and in a fixed hex order.
std::vector<int32_t> HexState(uint8_t map::THexCell::*field) {
  std::vector<int32_t> out;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) { out.push_back(map::Hex(c, r).*field); });
  return out;
}

// The hex that step i changes: a different one for each step.
map::TPoint StepPos(int32_t i) {
  // Ten steps share a row: step 0 gives (1, 1), step 9 gives (10, 1), step 10 gives (2, 2) and
  // step 20 gives (2, 3). The start column moves by r / 2 with the row.
  const int32_t r = i / 10 + 1;
  return {1 + i % 10 + r / 2, r};
}
// Returns a reference into the current map, so assigning to the result edits the map.
map::THexCell& StepHex(int32_t i) { return map::Hex(StepPos(i).x, StepPos(i).y); }
map::TNodeCell& StepNode(int32_t i) {
  const map::TPoint n = map::hex2node(StepPos(i).x, StepPos(i).y);
  return map::Node(n.x, n.y);
}

std::vector<KindCase> Kinds() {
  return {
      {"heights", TUndoKind::Heights, [](int32_t i) { StepHex(i).height_level = static_cast<uint8_t>(i + 1); },
       [] { return HexState(&map::THexCell::height_level); }},
      {"terrain", TUndoKind::Terrain, [](int32_t i) { StepHex(i).ground_kind = static_cast<uint8_t>(2 + i % 5); },
       [] { return HexState(&map::THexCell::ground_kind); }},
      {"selection", TUndoKind::Selection, [](int32_t i) { StepHex(i).selection = 1; },
       [] { return HexState(&map::THexCell::selection); }},
      {"grass", TUndoKind::Grass,
       [](int32_t i) { StepNode(i).grass_amount = static_cast<uint8_t>(i + 1); },
       [] {
         // Grass is stored on nodes, which HexState cannot read. The 21 nodes written by the 21
         // steps of the test are read instead of the whole node grid.
         std::vector<int32_t> out;
         for (int32_t i = 0; i < 21; ++i) out.push_back(StepNode(i).grass_amount);
         return out;
       }},
  };
}

TEST_F(UndoHistory, TwentyLevelsBackAndForthForEachKind) {
  for (const KindCase& k : Kinds()) {
    TUndoHistory history;
    // states[0] is the untouched map and states[i + 1] the map after step i, 22 entries in the
    // end.
    std::vector<std::vector<int32_t>> states{k.state()};
    for (int32_t i = 0; i < 21; ++i) {
      history.PushUndo(k.kind, "Step " + std::to_string(i), true);
      k.change(i);
      states.push_back(k.state());
    }
    // Of the 21 pushes one is dropped, the oldest, which held states[0]. The first undo therefore
    // gives states[20], the twentieth states[1], and the untouched map can no longer be reached.
    EXPECT_EQ(history.UndoCount(), kUndoLevels) << k.name;
    for (int32_t back = 1; back <= 20; ++back) {
      ASSERT_TRUE(history.Undo()) << k.name;
      EXPECT_EQ(k.state(), states[static_cast<size_t>(21 - back)]) << k.name << " undo " << back;
    }
    EXPECT_FALSE(history.Undo()) << k.name << ": the 21st action's oldest step is gone";
    // A refused undo must leave the map as it was.
    EXPECT_EQ(k.state(), states[1]) << k.name;
    for (int32_t forth = 1; forth <= 20; ++forth) ASSERT_TRUE(history.Redo()) << k.name;
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(k.state(), states[21]) << k.name;
    // Redo hands the step names back to the undo list along with the states.
    EXPECT_EQ(history.NewestUndoName(), "Step 20") << k.name;
  }
}

// Heights with everything derived from them: hex levels and slopes, node
// heights, slopes and shades.
std::vector<int32_t> TerrainState() {
  // Levels, slopes and node values are appended in a fixed order, so one comparison covers the
  // edited field and the derived ones.
  std::vector<int32_t> out = HexState(&map::THexCell::height_level);
  const std::vector<int32_t> slopes = HexState(&map::THexCell::slope);
  out.insert(out.end(), slopes.begin(), slopes.end());
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    // Node rows do not share one column range, so the bounds are looked up for each row.
    for (int32_t x = g.first_node_column[static_cast<size_t>(y)]; x <= g.last_node_column[static_cast<size_t>(y)]; ++x) {
      const map::TNodeCell& n = map::Node(x, y);
      out.insert(out.end(), {n.height, n.slope, n.shade});
    }
  }
  return out;
}

TEST_F(UndoHistory, HeightsComeBackWithTheirTerrain) {
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    map::Hex(c, r).height_level = static_cast<uint8_t>((c + r) % 4);
  });
  // Writing height_level alone leaves slopes and shades stale; they have to match the heights
  // before the reference copy is taken.
  map::RecomputeTerrain();
  const std::vector<int32_t> before = TerrainState();
  TUndoHistory history;
  history.PushUndoHeights("Raise");
  for (int32_t r = 3; r <= 5; ++r)
    for (int32_t c = 4 + r / 2; c <= 6 + r / 2; ++c) map::Hex(c, r).height_level = 9;
  map::RecomputeTerrain();
  const std::vector<int32_t> after = TerrainState();
  // Without a visible difference the checks after Undo would pass even if it did nothing.
  ASSERT_NE(after, before);

  // No recomputation stands between Undo and the comparison, so Undo itself has to bring back the
  // derived values.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(TerrainState(), before);
  // The terrain that came back is the one its heights give.
  map::RecomputeTerrain();
  EXPECT_EQ(TerrainState(), before);

  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(TerrainState(), after);
}

TEST_F(UndoHistory, ASnapshotOfAnotherMapIsRefusedAndKept) {
  TUndoHistory history;
  // Taken on the 12 by 10 map and used after that map is replaced by one of 8 by 8.
  history.PushUndoTerrain("Paint");
  map::FreeCurrentMap();
  map::CreateMap(8, 8);
  EXPECT_THROW(history.Undo(), foundation::EQuelError);
  // The exception must leave both lists alone: the snapshot is neither lost nor moved to the redo
  // list.
  EXPECT_EQ(history.UndoCount(), 1u);
  EXPECT_EQ(history.RedoCount(), 0u);
}

TEST_F(UndoHistory, NewActionClearsRedoButRedoKeepsIt) {
  TUndoHistory history;
  for (int32_t i = 0; i < 3; ++i) {
    history.PushUndoHeights("Raise");
    StepHex(i).height_level = 9;
  }
  history.Undo();
  history.Undo();
  EXPECT_EQ(history.RedoCount(), 2u);
  // Redo adds to the undo list as a new action does, but must not empty the redo list as
  // PushUndoHeights does below.
  history.Redo();
  EXPECT_EQ(history.RedoCount(), 1u) << "a redo keeps the rest of the redo list";
  history.PushUndoHeights("Another");
  EXPECT_EQ(history.RedoCount(), 0u);
}

TEST_F(UndoHistory, NamesAreCutAndRefreshRuns) {
  TUndoHistory history;
  int32_t menu_refreshes = 0, terrain_refreshes = 0;
  EditorCoreHooks.undo.menu_refresh = [&] { ++menu_refreshes; };
  EditorCoreHooks.undo.terrain_changed = [&] { ++terrain_refreshes; };
  history.PushUndoHeights("A name of twenty-five ch");
  // The 24 characters are cut to the first 20.
  EXPECT_EQ(history.NewestUndoName(), "A name of twenty-fiv");
  EXPECT_FALSE(history.Redo());
  EXPECT_TRUE(history.Undo());
  // A push, a redo with nothing to do and a successful undo leave each counter at 1, so the
  // callbacks do not run for every call.
  EXPECT_EQ(menu_refreshes, 1);
  EXPECT_EQ(terrain_refreshes, 1);
  EXPECT_EQ(history.NewestRedoName(), "A name of twenty-fiv");
  history.Clear();
  EXPECT_EQ(history.UndoCount() + history.RedoCount(), 0u);
}

TEST_F(UndoHistory, HeightAndTerrainUndoListOnlyTheChangedHexes) {
  TUndoHistory history;
  std::vector<map::TPoint> listed;
  // Copies the list while the callback runs, because that is when a redraw would read it.
  EditorCoreHooks.undo.terrain_changed = [&] { listed = map::MapModel.HexPointList; };
  const struct {
    TUndoKind kind;
    uint8_t map::THexCell::*field;
  } cases[] = {{TUndoKind::Heights, &map::THexCell::height_level}, {TUndoKind::Terrain, &map::THexCell::ground_kind}};
  for (const auto& c : cases) {
    // The list is shared by the whole map model, and hexes left from the previous case would be
    // counted again.
    map::ClearHexPointList();
    history.PushUndo(c.kind, "Edit", true);
    // c.field binds tighter than .* here, so the write goes through the member pointer of the
    // case. It bypasses the point list, so the entries found later come from Undo.
    map::Hex(3, 2).*c.field = 7;
    map::Hex(5, 6).*c.field = 7;
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(listed.size(), 2u) << "only the changed hexes are redrawn";
    EXPECT_EQ(listed[0].x, 3);
    EXPECT_EQ(listed[0].y, 2);
    EXPECT_EQ(listed[1].x, 5);
    EXPECT_EQ(listed[1].y, 6);
  }
  map::ClearHexPointList();
}

TEST_F(UndoHistory, AWholeMapUndoListsHexesOnlyUpToTheListsLimit) {
  map::FreeCurrentMap();
  map::CreateMap(130, 100);  // more hexes than the changed-hex list's limit
  TUndoHistory history;
  size_t listed = 0;
  EditorCoreHooks.undo.terrain_changed = [&] { listed = map::MapModel.HexPointList.size(); };
  map::ClearHexPointList();
  history.PushUndoTerrain("Everything");
  // Every hex is painted, so the number of changed hexes is well beyond what the list takes.
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { map::Hex(c, r).ground_kind = 3; });
  ASSERT_TRUE(history.Undo());
  // The list stops growing one entry past the limit, and that size is itself the signal to the
  // redraw.
  EXPECT_EQ(listed, map::kHexPointCheckLimit + 1) << "one past the limit asks for the whole ground";
  map::ClearHexPointList();
}

TEST_F(UndoHistory, SelectionUndoShowsTheMarksOnTheirNodes) {
  TUndoHistory history;
  history.PushUndoSelection("Hand Selection");
  map::Hex(4, 4).selection = 1;
  // This second snapshot holds the marked hex and the first one the unmarked hex, so the two undos
  // show the mark being set and then cleared.
  history.PushUndoSelection("Hand Selection");
  map::Hex(4, 4).selection = 0;
  history.Undo();
  const map::TPoint n = map::hex2node(4, 4);
  EXPECT_EQ(map::Hex(4, 4).selection, 1);
  // Bit 0 of editor_byte is the mark on a node. The test wrote only the hex field, so the bit can
  // come only from Undo.
  EXPECT_EQ(map::Node(n.x, n.y).editor_byte & 1, 1);
  EXPECT_EQ(map::Node(n.x + 1, n.y + 1).editor_byte & 1, 1);
  history.Undo();
  EXPECT_EQ(map::Node(n.x, n.y).editor_byte & 1, 0);
}

}  // namespace
}  // namespace editor
