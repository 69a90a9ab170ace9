// The demo mission's world for the game program until missions load from the
// data: the demo map and the demo scene's units (tools/demo_scene.h) in the
// engine the game already started.
#include "game/demo_mission.h"
#include "foundation/data_chain.h"
#include "tools/demo_map.h"
#include "tools/demo_scene.h"

namespace game {

namespace {

// The hex in the middle of the scene.
constexpr int32_t kSceneColumn = 40, kSceneRow = 22;

}  // namespace

void BuildDemoWorld(int32_t x, int32_t y, int32_t width, int32_t height, int32_t side) {
  demo::BuildDemoWorldInStartedEngine();
  demo::StartDemoView(x, y, width, height, side);
  demo::PlaceDemoScene(kSceneColumn, kSceneRow, demo::kSceneEverything | demo::kSceneFight);
  demo::MakeFightSidesHostile();
  demo::RefreshDemoSight();
}

bool DemoWorldAvailable() { return foundation::DataFileExists(demo::kDemoSectionsFile, false); }

void CloseDemoWorld() { demo::CloseDemoWorldOfStartedEngine(); }

}  // namespace game
