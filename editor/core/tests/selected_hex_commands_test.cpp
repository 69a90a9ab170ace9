// The buttons for the selected hexes, each compared with the map it should give.
#include <gtest/gtest.h>

#include "editor/core/selected_hex_commands.h"
#include "editor/core/undo_history.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

// Runs the commands for selected hexes on four neighbours in row 4 of a small map and compares
// heights, ground and water with the expected result. The fixture selects the hexes and gives them
// heights and water that reach the limits. Commands that change the ground take the undo history,
// and the tests step back through it to prove that each records one step.
class SelectedHexCommands : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(10, 8);
    // 126 can rise exactly to 127 and 0 cannot be lowered. The sum is 139, and 139 / 4 = 34.75 is
    // cut to 34 by the equalizing.
    const int32_t heights[] = {4, 9, 126, 0};
    for (int32_t i = 0; i < 4; ++i) {
      map::Hex(3 + i, 4).height_level = static_cast<uint8_t>(heights[i]);
      map::Hex(3 + i, 4).selection = 1;
    }
    map::Hex(3, 4).ground_kind = 4;
    map::Hex(4, 4).ground_kind = 5;
    map::Hex(4, 4).height_level2 = 6;
  }
  static std::vector<int32_t> Heights() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 4; ++i) out.push_back(map::Hex(3 + i, 4).height_level);
    return out;
  }
  TUndoHistory undo;
};

TEST_F(SelectedHexCommands, HeightButtons) {
  const struct {
    const char* name;
    bool (*command)(TUndoHistory&);
    std::vector<int32_t> after;
  } cases[] = {
      {"raise", [](TUndoHistory& u) { return StepSelectedHeights(u, 1); }, {5, 10, 127, 1}},
      {"lower", [](TUndoHistory& u) { return StepSelectedHeights(u, -1); }, {3, 8, 125, 0}},
      {"equalize", [](TUndoHistory& u) { return EqualizeSelected(u); }, {34, 34, 34, 34}},
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> before = Heights();
    EXPECT_TRUE(c.command(undo)) << c.name;
    EXPECT_EQ(Heights(), c.after) << c.name;
    EXPECT_FALSE(map::MapModel.HexPointList.empty()) << c.name;
    // The list of changed hexes must be emptied, or the next case would pass its check on entries
    // left by this one.
    map::ClearHexPointList();
    // Undoing restores the heights, so every case starts from the same four values.
    undo.Undo();
    EXPECT_EQ(Heights(), before) << c.name;
  }
  map::ClearHexSelection();
  map::Hex(3, 4).selection = 1;
  EXPECT_FALSE(EqualizeSelected(undo)) << "one hex is no equalizing";
  // All three commands above were undone and the refused one recorded nothing.
  EXPECT_EQ(undo.UndoCount(), 0u);
}

TEST_F(SelectedHexCommands, TerrainButtons) {
  EXPECT_TRUE(DeleteWaterOnSelected(undo));
  EXPECT_EQ(map::Hex(3, 4).ground_kind, 1);
  EXPECT_EQ(map::Hex(4, 4).ground_kind, 1);
  EXPECT_EQ(map::Hex(4, 4).height_level2, 0);
  EXPECT_EQ(undo.NewestUndoName(), "Remove water terrain");
  EXPECT_TRUE(ApplyTerrainToSelected(undo, 5, 6));
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(map::Hex(3 + i, 4).ground_kind, 5);
    EXPECT_EQ(map::Hex(3 + i, 4).height_level2, 1) << "shallow water raises the water byte";
  }
  // Kind 7 is beyond the last kind 6. Had the refusal recorded a step, the two undos below would
  // not get back to the original water.
  EXPECT_FALSE(ApplyTerrainToSelected(undo, 7, 6));
  undo.Undo();
  undo.Undo();
  EXPECT_EQ(map::Hex(3, 4).ground_kind, 4);
  EXPECT_EQ(map::Hex(4, 4).ground_kind, 5);
  // The map has no units, so the number deleted is 0.
  EXPECT_EQ(DeleteUnitsOnSelected(), 0);
}

}  // namespace
}  // namespace editor
