// The minimap control: the view's corner marks and clicks that scroll the view.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "map/view/minimap.h"
#include "map/view/view_frame.h"
#include "screens/minimap_panel.h"
#include "simulation/tests/rules_fixture.h"
#include "toolkit/interface_parameters.h"

namespace screens {
namespace {

TEST(MinimapMarks, CornersFollowTheViewAndStayOnTheImage) {
  const foundation::TRect area{0, 0, 1000, 500};
  const foundation::TRect inside = MinimapViewMarks(area, 100, 50, 200, 100, 100, 50);
  EXPECT_EQ(inside.Left, 10);
  EXPECT_EQ(inside.Top, 5);
  EXPECT_EQ(inside.Right, 30);
  EXPECT_EQ(inside.Bottom, 15);
  // A view reaching beyond the right edge ends at the image's last column.
  const foundation::TRect beyond = MinimapViewMarks(area, 900, -20, 400, 100, 100, 50);
  EXPECT_EQ(beyond.Right, 99);
  EXPECT_EQ(beyond.Top, 0);
}

class MinimapClicks : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    graphics::DisplayState.UIType = 1;
    const std::vector<toolkit::TUIParameterLines> params = {{"Minimap", {{1, {10, 10, 200, 150}}}}};
    toolkit::LoadUIParametersFromText(toolkit::WriteUIParameters(params), "ui.txt");
    map::InitMinimap();
    map::ResetMinimapImage();
    map::RefreshMinimap(true);  // the ground pass
    map::RefreshMinimap(true);  // the picture
    minimap = toolkit::NewControl<TMiniMap>(nullptr, 0, 0, 240, 180, u"MiniMapControl");
  }
  void TearDown() override {
    minimap->Free();
    map::FreeMinimap();
    engine::ResetEngineParts({"interface parameters"});
    RulesFixture::TearDown();
  }
  bool Press(uint8_t kind, int32_t x, int32_t y) {
    toolkit::TDXEvent e;
    e.Kind = kind;
    e.IsMouse = true;
    e.X = x;
    e.Y = y;
    return minimap->HandleEvent(e);
  }
  TMiniMap* minimap = nullptr;
};

TEST_F(MinimapClicks, ALeftClickOnTheImageCentresTheView) {
  ASSERT_TRUE(minimap->PlaceImage());
  const map::TMinimapState& s = map::MapViewData.MinimapState;
  const int32_t w = s.max_x - s.min_x + 1, h = s.max_y - s.min_y + 1;
  EXPECT_EQ(minimap->ImageLeft, 10 + (200 - w) / 2);  // centred in the area
  EXPECT_EQ(minimap->ImageTop, 10 + (150 - h) / 2);
  auto& view = foundation::GameTables.MapView;
  view.x = view.y = 0;
  view.width = view.scaledWidth = 40;  // a small view: its centre goes where the click points
  view.height = view.scaledHeight = 30;
  const int32_t beforeX = view.x, beforeY = view.y;
  EXPECT_TRUE(Press(toolkit::event_kind::LeftDown, minimap->ImageLeft + w - 2, minimap->ImageTop + h - 2));
  EXPECT_GT(view.x, beforeX);
  EXPECT_GT(view.y, beforeY);
  // Outside the image the minimap takes no click.
  EXPECT_FALSE(Press(toolkit::event_kind::LeftDown, minimap->ImageLeft - 3, minimap->ImageTop));
}

TEST_F(MinimapClicks, TheBackgroundPictureDecidesOtherEventsInTheTopBand) {
  // The picture lies on the image under the minimap: its left half opaque,
  // its right half transparent; the band is the top 8 rows, the map image
  // lies below them.
  graphics::TSurf back("MiniMapUnder", nullptr);
  back.width = 240;
  back.height = 180;
  back.alpha.assign(240 * 180, 0);
  for (int32_t y = 0; y < 180; ++y)
    for (int32_t x = 0; x < 120; ++x) back.alpha[static_cast<size_t>(y * 240 + x)] = 255;
  minimap->BandHeight = 8;
  minimap->BandPicture = &back;
  ASSERT_TRUE(minimap->PlaceImage());
  ASSERT_GE(minimap->ImageTop, 8);
  namespace ek = toolkit::event_kind;
  const struct {
    uint8_t kind;
    int32_t x, y;
    bool taken;
  } cases[] = {
      {ek::Move, 20, 3, true},        // opaque, in the band
      {ek::LeftDown, 20, 3, true},    // a press beside the image, too
      {ek::Move, 200, 3, false},      // transparent: on to the map window below
      {ek::RightDown, 200, 3, false},
      {ek::Move, 20, 8, false},       // below the band
      {ek::LeftDown, 2, 170, false},  // below the band, beside the image
  };
  for (const auto& c : cases) EXPECT_EQ(Press(c.kind, c.x, c.y), c.taken) << int(c.kind) << " at " << c.x << ", " << c.y;
  back.alpha.clear();  // a picture without alpha takes nothing
  EXPECT_FALSE(Press(ek::Move, 20, 3));
  minimap->BandPicture = nullptr;
}

}  // namespace
}  // namespace screens
