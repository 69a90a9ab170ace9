// Composed scenes of the demo map: a few objects of each kind placed by the
// world's routines (tools/demo_scene.h) and one frame of the map view over them,
// whose pixels and depths must match the golden checksums in map/tests/golden/
// (scene_*.txt; golden_checksum.h: QUEL_UPDATE_GOLDEN=1 rewrites them when a
// drawer's change is meant). Each scene starts its world anew from the demo
// program folder, at a fixed tick and animation time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "graphics/layers/layers.h"
#include "map/view/visibility_mode.h"
#include "map/tests/golden_checksum.h"
#include "map/tests/map_view_test_support.h"
#include "map/tests/world_test_hooks.h"
#include "map/view/map_view.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "tools/demo_scene.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {
namespace {

struct SceneCase {
  const char* golden;
  uint32_t kinds;
  int32_t viewing_side;  // 0: everything shown
};
void PrintTo(const SceneCase& scene, std::ostream* out) { *out << scene.golden; }

const SceneCase kScenes[] = {
    {"scene_people", demo::kScenePeople, 0},
    {"scene_vehicles", demo::kSceneVehicles, 0},
    {"scene_buildings", demo::kSceneBuildings, 0},
    {"scene_small_things", demo::kSceneSmallThings, 0},
    {"scene_everything_fogged", demo::kSceneEverything, 1},
};

constexpr int32_t kSceneViewX = 300, kSceneViewY = 160, kSceneWidth = 960, kSceneHeight = 540;
constexpr int32_t kSceneColumn = 40, kSceneRow = 22;

class SceneGolden : public testing::MapViewTest, public ::testing::WithParamInterface<SceneCase> {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    demo::OpenDemoWorld(QUEL_DEMO_DIR);
  }
  void TearDown() override {
    demo::CloseDemoWorld();
    testing::SetWorldTestHooks();  // the close ended the modules that set them
    MapViewTest::TearDown();
  }
  // The scene's frame at tick 0.
  static uint64_t ComposeScene(const SceneCase& scene, demo::TDemoSceneCount& placed) {
    demo::StartDemoView(kSceneViewX, kSceneViewY, kSceneWidth, kSceneHeight, scene.viewing_side);
    placed = demo::PlaceDemoScene(kSceneColumn, kSceneRow, scene.kinds);
    demo::RefreshDemoSight();
    session::SessionValues.current_tick = 0;
    MapViewData.AnimationTime = 0;
    DrawMapFrame();
    return testing::LayerChecksum(GetFrameObjLayer());
  }
};

TEST_P(SceneGolden, DrawsItsGoldenPicture) {
  const SceneCase& scene = GetParam();
  demo::TDemoSceneCount placed;
  const uint64_t checksum = ComposeScene(scene, placed);
  // Every kind the scene asks for stands on the map.
  const bool people = (scene.kinds & demo::kScenePeople) != 0;
  const bool small_things = (scene.kinds & demo::kSceneSmallThings) != 0;
  EXPECT_EQ(placed.people > 0, people || (scene.kinds & demo::kSceneVehicles) != 0);  // a driver
  EXPECT_EQ(placed.animals > 0, people);
  EXPECT_EQ(placed.vehicles > 0, (scene.kinds & demo::kSceneVehicles) != 0);
  EXPECT_EQ(placed.buildings > 0, (scene.kinds & demo::kSceneBuildings) != 0);
  for (const int32_t n : {placed.crates, placed.flags, placed.corpses, placed.environment}) EXPECT_EQ(n > 0, small_things);
  testing::ExpectGoldenChecksum(scene.golden, checksum);
}

INSTANTIATE_TEST_SUITE_P(DemoMap, SceneGolden, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.golden); });

// The fog of war dims what side 1 does not see: the same world seen by side 1
// differs from the world shown whole, and composing it again gives the same frame.
class SceneFog : public SceneGolden {};

TEST_F(SceneFog, AFoggedViewDiffersFromTheWholeViewAndRepeatsItself) {
  demo::TDemoSceneCount placed;
  const uint64_t whole = ComposeScene({"", demo::kSceneEverything, 0}, placed);
  MapViewData.SeeAll = 0;
  session::LocalSession.ViewingSide = 1;
  RedrawMapFrame();
  const uint64_t fogged = testing::LayerChecksum(GetFrameObjLayer());
  EXPECT_NE(fogged, whole);
  RedrawMapFrame();
  EXPECT_EQ(testing::LayerChecksum(GetFrameObjLayer()), fogged);
}

}  // namespace
}  // namespace map
