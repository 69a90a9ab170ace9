// The demo map from the demo program folder that the tools build: its sections,
// grass, waves and spring load from the demo archive and draw a 1920 x 1080 view,
// whose pixels and depths must match the golden checksum in
// map/tests/golden/demo_ground.txt. The test program is built after the demo
// folder (QUEL_DEMO_DIR), so the folder is there. A missing golden file is
// written only when QUEL_UPDATE_GOLDEN=1 is set; otherwise the test fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/side_palettes.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/map_test_support.h"
#include "tools/demo_map.h"

namespace map {
namespace {

// FNV-1a over the layer's pixels and depths, row by row.
uint64_t LayerChecksum(const graphics::layer16* layer) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const uint16_t* row) {
    for (int32_t x = 0; x < layer->width; ++x) {
      h = (h ^ (row[x] & 0xFF)) * 1099511628211ull;
      h = (h ^ (row[x] >> 8)) * 1099511628211ull;
    }
  };
  for (int32_t y = 0; y < layer->height; ++y) {
    add(layer->Row(y));
    add(layer->ZRow(y));
  }
  return h;
}

class DemoMap : public testing::MapTest {};

TEST_F(DemoMap, TheDemoViewDrawsItsGoldenPicture) {
  const char* source = std::getenv("QUEL_TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "QUEL_TEST_SOURCE_DIR names the checkout";
  ASSERT_TRUE(testing::OpenDemoMap()) << "no demo program folder " << QUEL_DEMO_DIR;
  graphics::priprav_palety_travy();
  SetView(150, 60, 1920, 1080);
  InitGround();
  SetTerrainSections(std::string("groundbi\\") + demo::kDemoGbiName);
  ASSERT_TRUE(TerrainSectionsLoaded()) << TerrainSectionsError();
  EXPECT_GT(WavePaths.size(), 3u);
  CreateAnimGround(0, demo::kDemoSpringFile, demo::kDemoSpringX, demo::kDemoSpringY);
  EXPECT_EQ(AnimGround[0]->frame_count, demo::kDemoSpringFrames);
  session::current_tick = 7 * 3;
  RedrawGroundNow();

  // Water and shore marks reach the depths; grass covers some of the sections.
  int32_t wet = 0;
  for (int32_t y = 0; y < GroundLayer->height; ++y) {
    for (int32_t x = 0; x < GroundLayer->width; ++x) wet += (GroundLayer->ZRow(y)[x] & 0xC000) != 0 ? 1 : 0;
  }
  EXPECT_GT(wet, 10000);

  // The waves over a copy of the ground, as the object layer would show them.
  WaveSettings.count = demo::kDemoWaveCount;
  foundation::RandomStreams[8] = 99;
  for (int tick = 0; tick < 30; ++tick) StepWaves();
  EXPECT_EQ(WaveAnimCount, demo::kDemoWaveCount);
  graphics::layer16* objects = graphics::create_layer_zbuffer(1920, 1080, "objects");
  DrawGroundWithFog(foundation::GetViewRect(), objects);
  for (int32_t slot = 1; slot <= WaveAnimCount; ++slot) DrawWaveAnim(slot, objects, 1);
  const uint64_t checksum = LayerChecksum(objects) ^ LayerChecksum(GroundLayer) * 31;
  graphics::free_layer(objects);

  std::ostringstream text;
  text << std::hex << checksum;
  const std::filesystem::path golden = std::filesystem::path(source) / "map" / "tests" / "golden" / "demo_ground.txt";
  if (!std::filesystem::exists(golden)) {
    const char* update = std::getenv("QUEL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
      std::filesystem::create_directories(golden.parent_path());
      std::ofstream(golden) << text.str() << "\n";
      std::printf("wrote %s\n", golden.string().c_str());
    } else {
      ADD_FAILURE() << golden << " is missing (checksum " << text.str() << "); run with QUEL_UPDATE_GOLDEN=1";
    }
  } else {
    std::string expected;
    std::ifstream(golden) >> expected;
    EXPECT_EQ(text.str(), expected) << "the demo view no longer draws its golden picture";
  }

  testing::CloseDemoMap();
}

}  // namespace
}  // namespace map
