// The Areas tab's work on a small map: new areas from the selection with their
// names, colours and hot keys, hot keys taken over, and hexes moved between an
// area and the selection.
#include "editor/core/area_tab.h"

#include <gtest/gtest.h>

#include "editor/core/selection_ops.h"
#include "editor/core/undo_history.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"

namespace editor {
namespace {

// Areas, hot keys and the map are global state, so each test starts from empty areas on a fresh 20
// x 16 map and clears up after itself.
class AreaTab : public ::testing::Test {
 protected:
  void SetUp() override {
    map::DeleteAllAreas();
    map::ResetAreas();
    map::MapModel.AreaEditorState2 = 0;
    map::CreateMap(20, 16);
  }
  void TearDown() override {
    map::DeleteAllAreas();
    map::ResetAreas();
    map::FreeCurrentMap();
  }
  static void Select(std::initializer_list<std::pair<int32_t, int32_t>> hexes) {
    // Cleared first, so the listed hexes replace the old selection although each one is added.
    map::ClearHexSelection();
    for (auto [c, r] : hexes) map::SelectHex(c, r, kSelectAdd);
  }
  static bool Selected(int32_t c, int32_t r) { return (map::Hex(c, r).selection & 1) != 0; }
  // Passed to CreateAreaFromSelection as its source of numbers; a constant 0 makes each run give
  // the same result.
  static int32_t Zero(int32_t) { return 0; }
};

TEST_F(AreaTab, ElevenAreasTakeTheHotKeysOneToNineThenZeroThenNone) {
  Select({{6, 4}});
  for (int32_t i = 1; i <= 11; ++i) ASSERT_EQ(CreateAreaFromSelection(Zero), i);
  // The leading blank shifts the string so that index n holds the key of area n; expected[10] is
  // '0'.
  const char expected[12] = " 1234567890";
  for (int32_t n = 1; n <= 10; ++n) EXPECT_EQ(map::AreaAt(n).hot_key, expected[n]) << n;
  EXPECT_EQ(map::AreaAt(11).hot_key, ' ') << "the 11th area has no hot key";
  EXPECT_EQ(map::AreaAt(1).name, "Area01");
  EXPECT_EQ(map::AreaAt(11).name, "Area11");
  EXPECT_EQ(CurrentArea(), 11);
  EXPECT_EQ(map::AreaAt(1).editor_flag, 1) << "new areas are visible";
  EXPECT_EQ(AreaHexCount(1), 1);
  // Deleting the last steps the current area back.
  DeleteCurrentArea();
  EXPECT_EQ(map::MapModel.AreaCount, 10);
  EXPECT_EQ(CurrentArea(), 10);
}

TEST_F(AreaTab, AHotKeyIsTakenFromTheAreaThatHadIt) {
  Select({{5, 5}});
  CreateAreaFromSelection(Zero);
  CreateAreaFromSelection(Zero);
  CreateAreaFromSelection(Zero);
  ASSERT_EQ(map::AreaAt(3).hot_key, '3');
  SetAreaHotKey(1, '3');
  EXPECT_EQ(map::AreaAt(1).hot_key, '3');
  EXPECT_EQ(map::AreaAt(3).hot_key, ' ') << "area 3 loses its key";
  // AreaHotKeys is the reverse table, from digit to area number, with 0 for a free key. It has to
  // change together with the areas' own hot_key.
  EXPECT_EQ(map::MapModel.AreaHotKeys[3], 1);
  EXPECT_EQ(map::MapModel.AreaHotKeys[1], 0) << "the old key of area 1 is free";
  SetAreaHotKey(1, ' ');
  EXPECT_EQ(map::MapModel.AreaHotKeys[3], 0);
  // Area 1 has given up both keys by now, while area 2 still holds '2', so '1' is the first free
  // one.
  EXPECT_EQ(FirstFreeAreaHotKey(), '1');
}

TEST_F(AreaTab, ColoursRampBetweenTwoChannels) {
  EXPECT_EQ(AreaColourOfDraw(0), 0x0000FF) << "red, no green";
  // Red sits in the lowest byte and blue in the highest. A channel moves by 6.375 per draw, so a
  // full ramp of 255 takes 40 draws.
  EXPECT_EQ(AreaColourOfDraw(20), 0x0080FF) << "red with half green (round(20 * 6.375) = 128)";
  EXPECT_EQ(AreaColourOfDraw(80), 0x00FF00) << "green";
  // One draw before the circle of 240 closes: a single step of blue is left, and 6.375 rounds to
  // 6.
  EXPECT_EQ(AreaColourOfDraw(239), 0x0000FF | (6 << 16)) << "blue runs out into red";
}

TEST_F(AreaTab, SelectAndModifyMoveHexesBetweenAreaAndSelection) {
  TUndoHistory undo;
  Select({{4, 4}, {5, 4}});
  ASSERT_EQ(CreateAreaFromSelection(Zero), 1);
  // Overlaps the area in one hex only, so adding gives three selected hexes and replacing gives
  // two.
  Select({{5, 4}, {6, 4}});
  SelectCurrentArea(undo, kShiftKey);  // add the area to the selection
  EXPECT_TRUE(Selected(4, 4) && Selected(5, 4) && Selected(6, 4));
  EXPECT_EQ(undo.NewestUndoName(), "Select Area");
  SelectCurrentArea(undo, 0);  // replace
  EXPECT_TRUE(Selected(4, 4) && Selected(5, 4));
  EXPECT_FALSE(Selected(6, 4));
  Select({{6, 4}});
  // Here the selection is the source and the area the target, the opposite of SelectCurrentArea.
  ModifyCurrentArea(kShiftKey);  // add the selection to the area
  EXPECT_EQ(AreaHexCount(1), 3);
  EXPECT_TRUE(Selected(6, 4));
  EXPECT_FALSE(Selected(4, 4)) << "the selection is unchanged";
  // Alt on an area equal to the selection empties the area.
  Select({{4, 4}, {5, 4}, {6, 4}});
  ModifyCurrentArea(kAltKey);
  EXPECT_EQ(AreaHexCount(1), 0);
  EXPECT_TRUE(Selected(4, 4) && Selected(5, 4) && Selected(6, 4)) << "the selection stays";
  // Visibility: solo, then all again.
  CreateAreaFromSelection(Zero);
  // Creating an area makes it the current one, so the first has to be chosen again before the solo
  // switch.
  SetCurrentArea(1);
  ToggleCurrentAreaVisible(true);
  EXPECT_EQ(map::AreaAt(1).editor_flag, 1);
  EXPECT_EQ(map::AreaAt(2).editor_flag, 0);
  ToggleCurrentAreaVisible(true);
  EXPECT_EQ(map::AreaAt(2).editor_flag, 1) << "solo on the only visible area shows all";
  SetAllAreasVisible(false);
  EXPECT_EQ(map::AreaAt(1).editor_flag + map::AreaAt(2).editor_flag, 0);
}

}  // namespace
}  // namespace editor
