// The splitter's drag: the free area beside the other docked controls, the
// margins that stop the bar, and the size the resized control gets.
#include <gtest/gtest.h>

#include "script_editor/core/split_drag.h"

namespace script_editor {
namespace {

TEST(SplitDrag, TheAreaLeavesOutTheOtherDockedControls) {
  const TSplitRect client{0, 0, 400, 300};
  const TSplitRect area = AvailableSplitArea(client, {{TSplitAlign::kTop, {0, 0, 400, 30}},
                                                      {TSplitAlign::kBottom, {0, 280, 400, 300}},
                                                      {TSplitAlign::kLeft, {0, 30, 50, 280}},
                                                      {TSplitAlign::kClient, {50, 30, 400, 280}}});
  EXPECT_EQ(area.left, 50);
  EXPECT_EQ(area.top, 30);
  EXPECT_EQ(area.right, 400);
  EXPECT_EQ(area.bottom, 280);
}

// A horizontal bar 3 high over a bottom control that ends at 280, in an area
// from 30 down; margins 20 and 20: the bar stays within 50..257.
TEST(SplitDrag, ADragBeyondTheMarginsStopsAtThem) {
  TSplitDrag drag;
  drag.orientation = TOrientation::soHorizontal;
  drag.area = {0, 30, 400, 280};
  drag.far_edge = 280;
  drag.splitter_size = 3;
  struct Case {
    int32_t asked, bar, bottom_height;
  } const cases[] = {
      {150, 150, 300 - 150 - 3},  // inside: where the mouse took it
      {10, 50, 300 - 50 - 3},     // above the top margin
      {50, 50, 300 - 50 - 3},     // on it
      {270, 257, 300 - 257 - 3},  // below the bottom margin
      {-1000, 50, 300 - 50 - 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drag.Clamp(c.asked), c.bar) << c.asked;
    EXPECT_EQ(drag.ControlSize(c.asked, 300), c.bottom_height) << c.asked;
  }
}

TEST(SplitDrag, AVerticalBarSizesTheRightControlsWidth) {
  TSplitDrag drag;  // vertical, 5 wide, margins 20
  drag.area = {0, 0, 500, 200};
  drag.far_edge = 500;
  EXPECT_EQ(drag.Clamp(300), 300);
  EXPECT_EQ(drag.ControlSize(300, 200), 500 - 300 - 5);
  EXPECT_EQ(drag.Clamp(490), 475);
  EXPECT_EQ(drag.Clamp(5), 20);
  // A left control that needs 100 pixels keeps them.
  drag.left_top_least = 100;
  EXPECT_EQ(drag.Clamp(5), 100);
  EXPECT_EQ(drag.Clamp(300), 300);
}

}  // namespace
}  // namespace script_editor
