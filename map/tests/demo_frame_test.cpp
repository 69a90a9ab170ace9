// The demo map composed through the frame compositor: ground, registered object
// pictures in depth order and the animation layer's waves, checked against
// pictures drawn directly with the same picture sets (made by the picture writer)
// over a copy of the ground, and a scrolled frame against one drawn from scratch.
#include <gtest/gtest.h>

#include <string>

#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "map/model/terrain_sections.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/map_view_test_support.h"

namespace map {
namespace {

std::vector<uint16_t> Pixels(const graphics::layer16* layer) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < layer->height; ++y) out.insert(out.end(), layer->Row(y), layer->Row(y) + layer->width);
  return out;
}

class DemoFrame : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    ASSERT_TRUE(testing::OpenDemoMap()) << "no demo program folder " << QUEL_DEMO_DIR;
    graphics::UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
    SeeAll = 1;
    SetView(150, 60, 1280, 720);
    InitMapView();
    SetTerrainSections(std::string("groundbi\\") + demo::kDemoGbiName);
    ASSERT_TRUE(TerrainSectionsLoaded()) << TerrainSectionsError();
    MapViewSessionStart();
  }
  void TearDown() override {
    DoneMapView();
    graphics::UIColorTable.Clear();
    testing::CloseDemoMap();
    MapViewTest::TearDown();
  }
};

TEST_F(DemoFrame, ObjectsArePaintedOverTheGroundInDepthOrder) {
  DrawMapFrame();
  const graphics::layer16* frame = GetFrameObjLayer();
  ASSERT_EQ(frame->width, 1280);
  ASSERT_EQ(foundation::MapView.x, 150);
  ASSERT_EQ(foundation::MapView.y, 60);
  // Without objects and waves the frame is the ground.
  EXPECT_EQ(Pixels(frame), Pixels(GroundLayer));

  // Three objects: two overlapping at different depths, one half out of the view.
  auto z = testing::SolidSet('Z', 3, 40, 30, "demo objects");
  const std::vector<uint16_t> palette = testing::TestPalette();
  struct Placed {
    int32_t x, bottom, depth, frame;
  } placed[] = {{400, 260, 60, 1}, {420, 250, 45, 2}, {130, 120, 50, 3}};
  std::vector<TRegPicPair> pairs(std::size(placed));
  StartObjectRegistration();
  for (size_t i = 0; i < std::size(placed); ++i) {
    const Placed& p = placed[i];
    RegPicBegin(pairs[i], nullptr, "demo", 0, 0, 0, 0, 0)->RegisterPicture(p.x, p.bottom, p.depth, z.get(), p.frame,
                                                                          palette.data());
    RegPicFinish(pairs[i], false);
    objdraw2_reg_rp(pairs[i].current, kDrawUnits);
  }
  EXPECT_EQ(DrawListCount(), 3);
  RepaintObjLayer();

  // The expectation: the ground with the same pictures drawn straight onto it, in
  // the order of their bottoms.
  graphics::layer16* expected = graphics::create_layer_zbuffer(1280, 720, "expected");
  graphics::paste_layer2layer(GroundLayer, expected);
  for (const int i : {2, 1, 0}) {
    const Placed& p = placed[i];
    z->draw_picz(static_cast<uint16_t>(p.frame), expected, p.x - 150, p.bottom - 60, p.depth, palette.data());
  }
  EXPECT_EQ(Pixels(frame), Pixels(expected));
  graphics::free_layer(expected);

  // The nearer object covers the farther one where they overlap.
  EXPECT_EQ(frame->Row(250 - 60 - 5)[425 - 150], palette[1]);
  for (TRegPicPair& pair : pairs) RegPicFree(pair);
}

TEST_F(DemoFrame, AScrolledFrameWithWavesEqualsAFullRedraw) {
  WaveSettings.count = demo::kDemoWaveCount;
  foundation::RandomStreams[8] = 99;
  for (int tick = 0; tick < 30; ++tick) StepWaves();
  ASSERT_GT(WaveAnimCount, 0);
  DrawMapFrame();
  const std::vector<uint16_t> still = Pixels(GetFrameObjLayer());
  EXPECT_NE(still, Pixels(GroundLayer));  // the waves are drawn over the ground
  foundation::MapView.x += 40;
  foundation::MapView.y += 18;
  DrawMapFrame();
  ASSERT_TRUE(MapViewState.scrolled_by_copy);
  const std::vector<uint16_t> scrolled = Pixels(GetFrameObjLayer());
  RedrawMapFrame();
  EXPECT_FALSE(MapViewState.scrolled_by_copy);
  EXPECT_EQ(scrolled, Pixels(GetFrameObjLayer()));
}

}  // namespace
}  // namespace map
