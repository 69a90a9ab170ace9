// The frame compositor: the marker ageing, the scroll and full-redraw rules, the
// effect options and the life cycle, over a view without a map.
#include <gtest/gtest.h>

#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "map/tests/map_view_test_support.h"
#include "foundation/game_tables.h"
#include "graphics/opengl/game_window.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

class Compositor : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    graphics::DisplayState.UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
    SetView(0, 0, 320, 200);
    InitMapView();
  }
  void TearDown() override {
    DoneMapView();
    graphics::DisplayState.UIColorTable.Clear();
    MapViewTest::TearDown();
  }
  // Composes a frame at the origin and tells how many rectangles were repainted.
  int32_t Frame(int32_t x, int32_t y) {
    foundation::GameTables.MapView.x = x;
    foundation::GameTables.MapView.y = y;
    DrawMapFrame();
    return RepaintedRectCount();
  }
};

TEST_F(Compositor, TheFirstFrameRedrawsAllAndAgesNoMarkers) {
  MapViewData.AnimationTime = 500;
  EXPECT_EQ(Frame(0, 0), 1);
  EXPECT_EQ(MapViewData.MapViewState.marker_steps, 0);
  EXPECT_TRUE(MapViewData.MapViewState.new_picture);
  EXPECT_EQ(Frame(0, 0), 0);  // a still view repaints nothing
  EXPECT_EQ(MapViewData.MapViewState.view_frame_counter, 2);
}

TEST_F(Compositor, RepaintedRectanglesReachTheChangeList) {
  // The change list keeps a frame's rectangles for the next frame's upload too;
  // the second still frame uploads nothing.
  TRect r;
  for (int frame = 0; frame < 2; ++frame) {
    Frame(0, 0);
    graphics::chlist_gather();
    while (graphics::chlist_get(r)) {
    }
  }
  Frame(0, 0);
  graphics::chlist_gather();
  EXPECT_FALSE(graphics::chlist_get(r));
  RequestViewRedraw();
  Frame(0, 0);
  graphics::chlist_gather();
  ASSERT_TRUE(graphics::chlist_get(r));
  EXPECT_EQ(r, (TRect{0, 0, 320, 200}));
}

TEST_F(Compositor, MarkersAgeByTheAnimationTimeAtMostAHundredSteps) {
  const struct {
    int32_t time;
    int32_t steps;
  } cases[] = {{10, 0}, {13, 3}, {13, 0}, {9, 0}, {259, 100}, {359, 100}, {360, 1}};
  for (const auto& c : cases) {
    MapViewData.AnimationTime = c.time;
    Frame(0, 0);
    EXPECT_EQ(MapViewData.MapViewState.marker_steps, c.steps) << c.time;
  }
  MapViewSessionStart();
  MapViewData.AnimationTime = 900;
  Frame(0, 0);
  EXPECT_EQ(MapViewData.MapViewState.marker_steps, 0);
}

TEST_F(Compositor, SmallMovesScrollByCopyAndFourFifthsRedrawAll) {
  Frame(0, 0);
  const struct {
    int32_t x, y;
    bool by_copy;
  } cases[] = {{10, 0, true}, {10, 6, true}, {10 + 254, 6, true}, {10 + 254 + 256, 6, false},
               {10 + 254 + 256, 6 + 160, false}};
  for (const auto& c : cases) {
    Frame(c.x, c.y);
    EXPECT_EQ(MapViewData.MapViewState.scrolled_by_copy, c.by_copy) << c.x << "," << c.y;
  }
  EXPECT_EQ(MapViewData.MapViewState.dy, -160);  // exactly four fifths of the height
}

TEST_F(Compositor, AScrolledFrameEqualsAFullRedraw) {
  // The ground is drawn from a ground picture varied enough that a wrong shift
  // shows; the scrolled frame must match a frame drawn from scratch.
  MapViewData.GroundPictureMode = true;
  MapViewData.GroundPicture = graphics::create_layer256(2000, 1000, "picture");
  MapViewData.GroundPicture->palette = new uint16_t[256];
  for (int i = 0; i < 256; ++i) MapViewData.GroundPicture->palette[i] = static_cast<uint16_t>(i * 257);
  for (int32_t y = 0; y < 1000; ++y)
    for (int32_t x = 0; x < 2000; ++x)
      MapViewData.GroundPicture->Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 13 + (x * y) % 11);
  Frame(100, 100);
  Frame(130, 84);
  ASSERT_TRUE(MapViewData.MapViewState.scrolled_by_copy);
  const graphics::layer16* layer = GetFrameObjLayer();
  std::vector<uint16_t> scrolled;
  for (int32_t y = 0; y < layer->height; ++y) scrolled.insert(scrolled.end(), layer->Row(y), layer->Row(y) + layer->width);
  RedrawMapFrame();
  std::vector<uint16_t> full;
  for (int32_t y = 0; y < layer->height; ++y) full.insert(full.end(), layer->Row(y), layer->Row(y) + layer->width);
  EXPECT_EQ(scrolled, full);
  delete[] MapViewData.GroundPicture->palette;
  MapViewData.GroundPicture->palette = nullptr;
  graphics::free_layer256(MapViewData.GroundPicture);
  MapViewData.GroundPictureMode = false;
}

TEST_F(Compositor, AnyChangedEffectByteForcesAFullRedraw) {
  Frame(0, 0);
  for (size_t byte : {size_t{3}, size_t{6}, size_t{8}}) {
    EXPECT_EQ(Frame(0, 0), 0);
    MapViewData.EffectOptions[byte] ^= 1;
    EXPECT_EQ(Frame(0, 0), 1) << byte;
  }
}

TEST_F(Compositor, ASizeChangeRecreatesTheLayers) {
  Frame(0, 0);
  SetView(0, 0, 400, 240);
  Frame(0, 0);
  EXPECT_EQ(GetFrameObjLayer()->width, 400);
  EXPECT_EQ(MapViewData.GroundLayer->height, 240);
  SetViewResized();
  EXPECT_EQ(Frame(0, 0), 1);
  EXPECT_FALSE(MapViewData.MapViewState.view_resized);
}

TEST_F(Compositor, EffectOptionsLoadWithTheAlwaysOnBytesSet) {
  MapViewData.EffectOptions = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  LoadEffectOptions();
  EXPECT_EQ(MapViewData.EffectOptions, (std::array<uint8_t, 9>{1, 1, 1, 1, 1, 1, 0, 1, 1}));
}

TEST_F(Compositor, AnimationItemsAreGoneInTheNextFrame) {
  Frame(0, 0);
  TRegBack* back = AnimLayerBack();
  ASSERT_NE(back, nullptr);
  const uint16_t before = GetFrameObjLayer()->Row(20)[20];
  // An item drawn by hand the way the draw pass does; the next frame's restore
  // takes it away again.
  back->Reset();
  back->SetLayer(GetFrameObjLayer());
  back->Add(back->SetupLine(10, 20, 60, 20, static_cast<uint16_t>(before ^ 0xFFFF)));
  back->SaveBackground();
  back->DrawAll();
  EXPECT_NE(GetFrameObjLayer()->Row(20)[20], before);
  Frame(0, 0);
  EXPECT_EQ(GetFrameObjLayer()->Row(20)[20], before);
}

TEST_F(Compositor, TheEditorPasteZoomsOutByTheScale) {
  int32_t scale = 2;
  MapViewHooks.editor.scale = [&] { return scale; };
  Frame(0, 0);
  EXPECT_EQ(GetFrameObjLayer()->width, 640);
  graphics::win* window = graphics::create_win(320, 200);
  PasteViewToWindow(window);
  PasteViewToWindow(nullptr);
  graphics::free_win(window);
  MapViewHooks.editor = TMapViewEditorHooks{};
}

}  // namespace
}  // namespace map
