#include <string>

#include "editor/core/editor_mission.h"
#include "editor/demo_start_map.h"
#include "editor/editor_main.h"
#include "foundation/log_channels.h"

namespace {

// The demo mission when the program folder holds it, else the demo map alone.
bool OpenDemoMissionOrMap() {
  std::string error;
  if (editor::StartEditorMission(editor::kDemoMissionName, error)) return true;
  foundation::WriteLog(4, "qm_zudiveDIZ: the demo mission did not start (" + error + "); the demo map opens");
  return editor::BuildDemoStartMap();
}

}  // namespace

int main(int argc, char** argv) { return editor::EditorMain(argc, argv, OpenDemoMissionOrMap); }
