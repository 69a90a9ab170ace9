// The demo mission's world for the game program: the mission "DemoValley"
// started through the session from its folder, under a view of the demo map's
// terrain (tools/demo_scene.h) in the engine the game already started.
#include "game/demo_mission.h"
#include "foundation/data_chain.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "tools/demo_map.h"
#include "tools/demo_scene.h"

namespace game {

namespace {

// The demo mission's folder under Missions.
constexpr const char* kDemoMission = "DemoValley";

}  // namespace

void BuildDemoWorld(int32_t x, int32_t y, int32_t width, int32_t height, int32_t side) {
  session::StartMission(kDemoMission);
  demo::StartDemoView(x, y, width, height, side);
  demo::RefreshDemoSight();
}

bool DemoWorldAvailable() {
  return foundation::DataFileExists(demo::kDemoSectionsFile, false) &&
         platform::FileExists(platform::ProgramFolderEngine() + session::MissionFolder(kDemoMission) + "description.txt");
}

void CloseDemoWorld() { demo::CloseDemoWorldOfStartedEngine(); }

}  // namespace game
