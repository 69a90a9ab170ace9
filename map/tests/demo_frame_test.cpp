// The demo map composed through the frame compositor: ground, registered object
// pictures in depth order and the animation layer's waves, checked against
// pictures drawn directly with the same picture sets (made by the picture writer)
// over a copy of the ground, a scrolled frame against one drawn from scratch, the
// pictures-drawn statistic and the editor's whole-map exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "foundation/engine_start.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/view/terrain_sections.h"
#include "map/view/map_exports.h"
#include "platform/host_paths.h"
#include "test_support/temp_folder.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/map_view_test_support.h"
#include "foundation/game_tables.h"
#include "foundation/process_helpers.h"
#include "graphics/opengl/game_window.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"
#include "foundation/random_streams.h"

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
    graphics::DisplayState.UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
    MapViewData.SeeAll = 1;
    SetView(150, 60, 1280, 720);
    InitMapView();
    SetTerrainSections(std::string("groundbi\\") + demo::kDemoGbiName);
    ASSERT_TRUE(TerrainSectionsLoaded()) << TerrainSectionsError();
    MapViewSessionStart();
  }
  void TearDown() override {
    foundation::ProcessState.isEditorProgram = false;
    DoneMapView();
    graphics::DisplayState.UIColorTable.Clear();
    testing::CloseDemoMap();
    MapViewTest::TearDown();
  }
};

TEST_F(DemoFrame, ObjectsArePaintedOverTheGroundInDepthOrder) {
  DrawMapFrame();
  const graphics::layer16* frame = GetFrameObjLayer();
  ASSERT_EQ(frame->width, 1280);
  ASSERT_EQ(foundation::GameTables.MapView.x, 150);
  ASSERT_EQ(foundation::GameTables.MapView.y, 60);
  // Without objects and waves the frame is the ground.
  EXPECT_EQ(Pixels(frame), Pixels(MapViewData.GroundLayer));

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
  graphics::paste_layer2layer(MapViewData.GroundLayer, expected);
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
  MapViewData.WaveSettings.count = demo::kDemoWaveCount;
  foundation::RandomState.RandomStreams[8] = 99;
  for (int tick = 0; tick < 30; ++tick) StepWaves();
  ASSERT_GT(MapViewData.WaveAnimCount, 0);
  DrawMapFrame();
  const std::vector<uint16_t> still = Pixels(GetFrameObjLayer());
  EXPECT_NE(still, Pixels(MapViewData.GroundLayer));  // the waves are drawn over the ground
  foundation::GameTables.MapView.x += 40;
  foundation::GameTables.MapView.y += 18;
  DrawMapFrame();
  ASSERT_TRUE(MapViewData.MapViewState.scrolled_by_copy);
  const std::vector<uint16_t> scrolled = Pixels(GetFrameObjLayer());
  RedrawMapFrame();
  EXPECT_FALSE(MapViewData.MapViewState.scrolled_by_copy);
  EXPECT_EQ(scrolled, Pixels(GetFrameObjLayer()));
}

TEST_F(DemoFrame, TheFrameTakesThePicturesDrawnCount) {
  auto z = testing::SolidSet('Z', 1, 8, 8, "counted");
  const std::vector<uint16_t> palette = testing::TestPalette();
  DrawMapFrame();
  graphics::layer16* scratch = graphics::create_layer_zbuffer(64, 64, "scratch");
  for (int i = 0; i < 3; ++i) z->draw_picz(1, scratch, 10 * i, 20, 5, palette.data());
  graphics::free_layer(scratch);
  DrawMapFrame();  // a still view draws nothing of its own
  EXPECT_EQ(MapViewData.MapViewState.pictures_drawn, 3);
  EXPECT_EQ(graphics::GraphicsState.PicturesDrawnCounter, 0);
  DrawMapFrame();
  EXPECT_EQ(MapViewData.MapViewState.pictures_drawn, 0);
}

std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

TEST_F(DemoFrame, WholeMapExportsRestoreTheView) {
  const test_support::TempFolder temp("map exports");
  // The exports are the editor's (its view scrolls over the whole pixel bounds).
  foundation::ProcessState.isEditorProgram = true;
  DrawMapFrame();
  const foundation::TMapViewRecord before = foundation::GameTables.MapView;
  const std::vector<uint16_t> frame = Pixels(GetFrameObjLayer());
  const TRect bounds = MapModel.CurrentMap->pixel_bounds;
  const int32_t map_width = bounds.Right - bounds.Left, map_height = bounds.Bottom - bounds.Top;

  // The composed whole map in the display's 16-bit format: the frame seen before
  // is the part of it under the view.
  ExportMapViewFull(platform::HostToEngine(temp.Host("view.bmp").string()));
  const graphics::TBitmapImage view = graphics::ReadBitmap(ReadHostFile(temp.Host("view.bmp")), "view.bmp");
  EXPECT_EQ(view.bits, 16);
  ASSERT_EQ(view.width, map_width);
  ASSERT_EQ(view.height, map_height);
  int32_t differing = 0;
  for (int32_t y = 0; y < 720; ++y) {
    for (int32_t x = 0; x < 1280; ++x) {
      const size_t at = (static_cast<size_t>(y + before.y - bounds.Top) * static_cast<size_t>(map_width) +
                         static_cast<size_t>(x + before.x - bounds.Left)) * 3;
      if (graphics::RGBTo16(view.rgb[at], view.rgb[at + 1], view.rgb[at + 2]) != frame[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)])
        ++differing;
    }
  }
  EXPECT_EQ(differing, 0);

  // The 24-bit ground export of the whole map, with its red cross.
  ExportMapGroundFull(platform::HostToEngine(temp.Host("ground.bmp").string()));
  const graphics::TBitmapImage ground = graphics::ReadBitmap(ReadHostFile(temp.Host("ground.bmp")), "ground.bmp");
  EXPECT_EQ(ground.bits, 24);
  EXPECT_EQ(ground.width, map_width);
  EXPECT_EQ(ground.rgb[(5 * static_cast<size_t>(map_width) + 20) * 3], 255);

  // A failing write leaves the view as it was too.
  EXPECT_THROW(ExportMapTerrainFull("\\no_such_folder_quel\\x.bmp"), foundation::EInOutError);
  EXPECT_EQ(foundation::GameTables.MapView.x, before.x);
  EXPECT_EQ(foundation::GameTables.MapView.width, before.width);
  EXPECT_EQ(foundation::GameTables.MapView.scaledHeight, before.scaledHeight);
  EXPECT_EQ(MapViewData.GroundLayer->width, 1280);
  DrawMapFrame();
  EXPECT_EQ(GetFrameObjLayer()->width, 1280);
  EXPECT_EQ(Pixels(GetFrameObjLayer()), frame);
}

TEST(MapExports, TheGroundPictureGoesBesideTheExport) {
  EXPECT_EQ(GroundImageExportName("c:\\maps\\demo.bmp"), "c:\\maps\\demo_256.bmp");
  EXPECT_EQ(GroundImageExportName("a.b\\demo"), "a.b\\demo_256");
}

}  // namespace
}  // namespace map
