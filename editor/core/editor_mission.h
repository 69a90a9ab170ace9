// The mission the editor edits and runs: a mission folder of the data started
// as the session, so that game mode runs its world and scripts as the game
// would, and the session taken down again with its objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace session {
struct TChangeMapRequest;
}

namespace editor {

// The mission the editor opens at its start when the data hold it.
inline constexpr const char* kDemoMissionName = "DemoValley";

// Starts the named mission folder (its map, objects and scripts) as the
// session; false, with the reason in error and nothing left running, when the
// data hold no such mission or it cannot be read.
bool StartEditorMission(std::string_view name, std::string& error);
// Starts the campaign save (its file name, e.g. "Am.txt" for the campaign's
// start) with the chosen next mission as the session; false with the reason
// in error when it cannot be started.
bool StartEditorCampaign(std::string_view save_file, int32_t choice, std::string& error);
// Starts the mission a script's ChangeMap asked for, on the campaign data the
// request saved, as the session (the running one ended before); false with the
// reason in error when it cannot be started.
bool StartEditorChangedMap(const session::TChangeMapRequest& request, std::string& error);
// Ends the running session, if any: the objects leave with their palettes,
// then the scripts, the world and the map.
void EndEditorSession();

}  // namespace editor
