// The editor's missions on disk: the two-level browser of the data folder
// "Missions\" (group folders, then the missions inside one), the names a user
// types for new missions, the map size a mission's map.txt states, and the
// saves, backups, removals and copies of the File menu and its dialogs.
//
// A save never leaves a half-written mission behind: the files the mission
// writer makes go first into a staging folder beside the mission; only when all
// of them are written is the old mission copied into its BACKUP folder and each
// staged file renamed over the old one. A save that fails leaves the old mission
// as it was and gives the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The folder the missions lie in ("Missions\" through the data chain, an engine
// path with a trailing '\').
std::string MissionsRoot();
// The sub-folders of the missions folder (group folder empty) or of one group
// folder (with its trailing '\'), sorted ignoring case.
std::vector<std::string> ListMissionFolders(std::string_view group_folder);
// Whether the mission folder holds a mission (its description.txt).
bool IsMissionFolder(std::string_view name);

// Names typed for new or duplicated missions: leading blanks go, then every
// character other than blank, '!', '-', '0'..'9', 'A'..'Z', '_', 'a'..'z' is
// dropped.
std::string CleanTypedMissionName(std::string_view typed);
// Whether name equals one of names, ignoring case.
bool NameListed(std::string_view name, const std::vector<std::string>& names);

// The new-map wizard's choices.
enum class TWizardChoice : int32_t { Singleplayer = 0, Multiplayer = 1, LoadMap = 2, Skirmish = 3 };
// The wizard's short name: every character other than '-', '0', '1', 'A'..'Z',
// '_' and 'a'..'z' becomes '_' ("map 2" -> "map__"). Path separators and ':'
// are replaced too, so the name stays one folder name.
std::string WizardShortName(std::string_view typed);
// The mission name of a new wizard map: "__AM\", "__AR\" or "__RU\" by nation
// (0 American, 1 Arabian, 2 Russian) for a single-player mission,
// "_Multiplayer\" or "_Skirmish\", then the cleaned short name.
std::string WizardMissionName(TWizardChoice choice, int32_t nation, std::string_view short_name);
// The CAMPAIGN number of a new wizard map: 1..3 by nation for a single-player
// mission, 0 otherwise.
int32_t WizardCampaignNumber(TWizardChoice choice, int32_t nation);

// A map size field's value after a change: an odd value goes up by one.
int32_t EvenMapSize(int32_t value);
// The new-map dialog's and the resize's limits.
constexpr int32_t kMinMapWidth = 40, kMaxMapWidth = 320;
constexpr int32_t kMinMapHeight = 60, kMaxMapHeight = 400;

// The map size a map.txt states: after the line MAIN_DEFINITIONS (trimmed, any
// case) the first line starting with SIZE before END_OF_MAIN_DEFINITIONS, as
// width + "x" + height; "?x?" when there is none.
std::string MapSizeText(std::string_view map_txt);
// The same for a mission folder's map.txt; "?x?" when it has none.
std::string MissionMapSize(std::string_view name);
// The engine path of a mission folder's preview picture "_P.png" when it
// exists, else empty.
std::string MissionPreviewPath(std::string_view name);

// Saves the running session's mission under name (see above); the map is
// written with the fog choice fog (the editor shows it with its own, which is
// put back afterwards). False, with the reason in error and the old mission
// folder as it was, when it cannot be saved.
bool SaveEditorMission(std::string_view name, uint8_t fog, std::string& error);
// "Save As" and "Save a Copy": every file of the current mission folder is
// copied into target first (scripts, texts and pictures go along), then the
// mission is saved there. With keep_name the current mission name stays, else
// target becomes it.
bool SaveEditorMissionAs(std::string_view target, uint8_t fog, bool keep_name, std::string& error);
// "Create Backup": the current mission's files into the next numbered version
// folder of its backups; the folder made, or false with the reason.
bool BackupEditorMission(std::string& folder, std::string& error);
// Removes a mission (its files move into its REMOVED backup) / copies a mission
// folder under a new name; false with the reason when the files cannot be moved.
bool RemoveEditorMission(std::string_view name, std::string& error);
bool DuplicateEditorMission(std::string_view source, std::string_view target, std::string& error);
// A new mission: its folder made, a new session on an empty map of width x
// height (odd sizes made even), no scripts, the CAMPAIGN number set, fog 0, the
// mission saved at once under name, and an empty colour profile list
// (colors.txt) written unless the folder has one. False with the reason; the
// previous session is ended either way.
bool StartNewEditorMission(std::string_view name, int32_t width, int32_t height, int32_t campaign,
                           std::string& error);

}  // namespace editor
