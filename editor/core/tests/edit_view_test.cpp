// The edit-mode view: the start map drawn, and a height edit showing in the next
// frame after the deferred terrain refresh.
#include <gtest/gtest.h>

#include <vector>

#include "editor/core/edit_view.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/terrain_refresh.h"
#include "graphics/layers/layers.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

// Starts an edit map with a small view, draws it and compares whole frames pixel by pixel, then
// checks how the view's origin is limited. An edit reaches the picture in three steps: the mouse
// tool changes the hex, RefreshChangedTerrain works the change through, and DrawEditView draws it.
// TearDown ends the edit map before the base fixture takes down its own state.
class EditView : public map::testing::MapTest {
 protected:
  void TearDown() override {
    EndEditMap();
    MapTest::TearDown();
  }
  // Copies the pixels out, because DrawEditView returns the same layer on each call and a later
  // draw would overwrite the earlier frame.
  static std::vector<uint16_t> Pixels(const graphics::layer16& layer) {
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < layer.height; ++y) out.insert(out.end(), layer.Row(y), layer.Row(y) + layer.width);
    return out;
  }
};

TEST_F(EditView, HeightEditShowsAfterTheRefresh) {
  StartNewEditMap(kStartMapWidth, kStartMapHeight, 320, 200);
  const graphics::layer16* frame = DrawEditView();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 320);
  EXPECT_EQ(frame->height, 200);
  const std::vector<uint16_t> before = Pixels(*frame);
  EXPECT_EQ(DrawEditView(), frame);
  EXPECT_EQ(Pixels(*frame), before) << "a still view draws the same frame";

  TMouseTools tools;
  tools.ToolHandClick(kToolRaiseHex);
  // Each click raises the hex by one level, so six clicks give level 6 and six undos bring it back
  // to 0.
  for (int32_t i = 0; i < 6; ++i) {
    const map::TPoint p = map::hex2pixel(6, 5);
    tools.EditorMouseDown(kButtonLeft, kLeftButton, p.x, p.y);
    tools.EditorMouseUp(kButtonLeft, 0, p.x, p.y);
    RefreshChangedTerrain(true);
  }
  EXPECT_EQ(map::Hex(6, 5).height_level, 6);
  EXPECT_NE(Pixels(*DrawEditView()), before);
  EXPECT_TRUE(map::HexPointList.empty());
  for (int32_t i = 0; i < 6; ++i) tools.undo.Undo();
  RefreshChangedTerrain(false);
  EXPECT_EQ(map::Hex(6, 5).height_level, 0);
}

TEST_F(EditView, OriginStaysOnTheMap) {
  StartNewEditMap(20, 16, 320, 200);
  const TMapPixelBounds b = EditMapPixelBounds();
  // Both values lie far outside the map: x stops at the left edge, y one view height, 200, above
  // the bottom.
  SetEditViewOrigin(-5000, 100000);
  EXPECT_EQ(foundation::GameTables.MapView.x, b.left);
  EXPECT_EQ(foundation::GameTables.MapView.y, b.bottom - 200);
}

}  // namespace
}  // namespace editor
