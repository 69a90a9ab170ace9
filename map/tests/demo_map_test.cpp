// The demo map from the demo program folder that the tools build: its sections,
// grass, waves and spring load from the demo archive and draw a 1920 x 1080 view,
// whose pixels and depths must match the golden checksum in
// map/tests/golden/demo_ground.txt (golden_checksum.h: QUEL_UPDATE_GOLDEN=1
// rewrites it). The test program is built after the demo folder (QUEL_DEMO_DIR),
// so the folder is there.
#include <gtest/gtest.h>

#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/golden_checksum.h"
#include "map/tests/map_test_support.h"
#include "tools/demo_map.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "foundation/random_streams.h"

namespace map {
namespace {

class DemoMap : public testing::MapTest {};

TEST_F(DemoMap, TheDemoViewDrawsItsGoldenPicture) {
  ASSERT_TRUE(testing::OpenDemoMap()) << "no demo program folder " << QUEL_DEMO_DIR;
  graphics::priprav_palety_travy();
  SetView(150, 60, 1920, 1080);
  InitGround();
  SetTerrainSections(std::string("groundbi\\") + demo::kDemoGbiName);
  ASSERT_TRUE(TerrainSectionsLoaded()) << TerrainSectionsError();
  EXPECT_GT(MapViewData.WavePaths.size(), 3u);
  CreateAnimGround(0, demo::kDemoSpringFile, demo::kDemoSpringX, demo::kDemoSpringY);
  EXPECT_EQ(MapViewData.AnimGround[0]->frame_count, demo::kDemoSpringFrames);
  session::SessionValues.current_tick = 7 * 3;
  RedrawGroundNow();

  // Water and shore marks reach the depths; grass covers some of the sections.
  int32_t wet = 0;
  for (int32_t y = 0; y < MapViewData.GroundLayer->height; ++y) {
    for (int32_t x = 0; x < MapViewData.GroundLayer->width; ++x)
      wet += (MapViewData.GroundLayer->ZRow(y)[x] & 0xC000) != 0 ? 1 : 0;
  }
  EXPECT_GT(wet, 10000);

  // The waves over a copy of the ground, as the object layer would show them.
  MapViewData.WaveSettings.count = demo::kDemoWaveCount;
  foundation::RandomState.RandomStreams[8] = 99;
  for (int tick = 0; tick < 30; ++tick) StepWaves();
  EXPECT_EQ(MapViewData.WaveAnimCount, demo::kDemoWaveCount);
  graphics::layer16* objects = graphics::create_layer_zbuffer(1920, 1080, "objects");
  DrawGroundWithFog(foundation::GetViewRect(), objects);
  for (int32_t slot = 1; slot <= MapViewData.WaveAnimCount; ++slot) DrawWaveAnim(slot, objects, 1);
  const uint64_t checksum = testing::LayerChecksum(objects) ^ testing::LayerChecksum(MapViewData.GroundLayer) * 31;
  graphics::free_layer(objects);

  testing::ExpectGoldenChecksum("demo_ground", checksum);

  testing::CloseDemoMap();
}

}  // namespace
}  // namespace map
