/*
 * Starts a mission, a campaign save or a script's changed map as the running session, and ends it
 * again. The three starts share one pattern: the loose mission folders are opened first, and a
 * standard exception becomes the error text and false.
 */
#include "editor/core/editor_mission.h"

#include <cstddef>
#include <cstdint>
#include <exception>

#include "map/model/map_grid.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"

namespace editor {

bool StartEditorMission(std::string_view name, std::string& error) {
  try {
    session::OpenLooseMissionFolders();
    session::StartMission(name);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // Success is judged by the map model holding a map, the same test EndEditorSession uses to
  // decide whether there is a session to end.
  return map::MapModel.CurrentMap != nullptr;
}

bool StartEditorCampaign(std::string_view save_file, int32_t choice, std::string& error) {
  try {
    session::OpenLooseMissionFolders();
    session::StartCampaign(save_file, choice, false);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return map::MapModel.CurrentMap != nullptr;
}

bool StartEditorChangedMap(const session::TChangeMapRequest& request, std::string& error) {
  try {
    session::OpenLooseMissionFolders();
    session::StartChangedMap(request);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return map::MapModel.CurrentMap != nullptr;
}

void EndEditorSession() {
  if (map::MapModel.CurrentMap == nullptr) return;
  session::EndGameSession();
}

}  // namespace editor
