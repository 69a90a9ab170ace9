/*
 * Turns requests of the editor's mission dialogs into files under the missions folder, and cleans
 * the names and map sizes those dialogs show. The saving calls meet in SaveStaged, which writes
 * beside the mission, backs up an existing one and then renames file by file. It borrows the
 * shared session::MissionFolders.mission_name for the backup, and callers that adopt a new name
 * set it only after SaveStaged returns. The calls that take an error string run their work through
 * Reported, which turns exceptions into false and a message. The lookups answer with false, an
 * empty path or "?x?" instead.
 */
#include "editor/core/mission_files.h"

#include <algorithm>
#include <exception>

#include "DUZA/script_threads.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "platform/files.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/synchronised/keyword_stream.h"

namespace editor {

namespace {

// The staging folder of a save lies beside the mission folder under this suffix.
constexpr const char* kStagingSuffix = "~saving";
// An empty colour profile list.
constexpr const char* kEmptyColourProfiles = "begin\r\nend\r\n";

// Letters of either case always pass; extra lists the other characters one by one. A '-' in extra
// is a literal hyphen, not a range, because it is only searched for.
bool Allowed(char c, std::string_view extra) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || extra.find(c) != std::string_view::npos;
}

// The folder the mission writer writes name into (an engine path with '\').
std::string WriteFolder(std::string_view name) {
  return foundation::ExtractFilePath(session::data_write_path(session::MissionFolder(name) + "description.txt"));
}

// '\r' counts as blank because MapSizeText cuts lines at '\n', so a line of a CRLF file still ends
// in '\r'. Text of blanks only gives an empty string.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// The fog choice for the time of a save; the editor's own afterwards.
class TSaveFog {
 public:
  // Stores the shown value before overwriting it. The destructor puts it back on every way out of
  // the save, exceptions included, so the object must live in the scope that surrounds the whole
  // save.
  explicit TSaveFog(uint8_t fog) : shown_(map::MapViewData.SeeAll) { map::MapViewData.SeeAll = fog; }
  ~TSaveFog() { map::MapViewData.SeeAll = shown_; }
  TSaveFog(const TSaveFog&) = delete;
  TSaveFog& operator=(const TSaveFog&) = delete;

 private:
  uint8_t shown_;
};

// Removes a staging folder (only a folder: a file of that name stays, and the
// save that needs the name says so).
void DropStaging(const std::string& staging) {
  // The staging path ends in '\', which is taken off before the tree is deleted. Calling this with
  // no such folder does nothing, so each failure path can call it.
  if (session::IsDirectory(staging)) foundation::DeleteFolderTree(foundation::ExcludeTrailingBackslash(staging));
}

// Writes the mission into the staging folder, backs the old one up and renames
// each staged file over the old one.
void SaveStaged(const std::string& name) {
  // From here on only the name returned by CheckMissionName is used, so the staging folder and the
  // target folder are derived from the same string.
  const std::string mission = session::CheckMissionName(name);
  const std::string staging_name = mission + kStagingSuffix;
  const std::string staging = WriteFolder(staging_name);
  const std::string target = WriteFolder(mission);
  // A staging folder left by an interrupted save must go first: its files would otherwise be
  // listed with the new ones and renamed into the mission.
  DropStaging(staging);
  try {
    session::save_mission(staging_name, false);
  } catch (...) {
    DropStaging(staging);
    throw;
  }
  // The current name is only borrowed for the backup and is restored on both the normal and the
  // throwing path. A save under another name therefore does not change which mission the editor
  // has open.
  const std::string current = session::MissionFolders.mission_name;
  if (session::IsDirectory(target)) {
    // BackupMission backs up the current mission.
    session::MissionFolders.mission_name = mission;
    try {
      session::BackupMission(false);
    } catch (...) {
      session::MissionFolders.mission_name = current;
      DropStaging(staging);
      throw;
    }
    session::MissionFolders.mission_name = current;
  } else if (!session::CreateDirectoryPath(target)) {
    DropStaging(staging);
    throw foundation::EInOutError("Cannot create " + target);
  }
  // The listing is taken once and walked twice: all targets are checked before the first rename,
  // so a folder in the way is found while no file has been replaced yet.
  const std::vector<platform::FolderEntry> staged = platform::ListFolder(staging);
  // Nothing is replaced while a folder stands where a file goes.
  for (const platform::FolderEntry& e : staged) {
    if (e.isFile && session::IsDirectory(target + e.name)) {
      DropStaging(staging);
      throw foundation::EInOutError("Cannot replace " + target + e.name + ": it is a folder");
    }
  }
  // Only files with a staged name are replaced. Whatever else lies in the target, such as scripts
  // or pictures the writer did not produce, stays where it is.
  for (const platform::FolderEntry& e : staged) {
    if (!e.isFile) continue;
    if (!platform::RenameFile(staging + e.name, target + e.name)) {
      DropStaging(staging);
      throw foundation::EInOutError("Cannot replace " + target + e.name + " (the old files are in the backup)");
    }
  }
  DropStaging(staging);
  // The older binary map form goes, as the mission writer's own save does.
  if (platform::FileExists(target + "map.bin")) platform::DeleteFile(target + "map.bin");
}

// Runs work and returns true when it comes back normally, leaving error untouched. Only exceptions
// derived from std::exception become a message; others pass on to the caller.
template <typename Work>
bool Reported(std::string& error, Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

}  // namespace

std::string MissionsRoot() {
  // Where the mission writer puts a mission folder's files.
  return foundation::ExtractFilePath(session::data_write_path("Missions\\description.txt"));
}

// Links are left out, and so is any folder with the staging suffix anywhere in its name, so a save
// in progress or an interrupted one never shows up as a mission.
std::vector<std::string> ListMissionFolders(std::string_view group_folder) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& e : platform::ListFolder(MissionsRoot() + std::string(group_folder)))
    if (e.isFolder && !e.isLink && e.name.find(kStagingSuffix) == std::string::npos) names.push_back(e.name);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return foundation::CompareText(a, b) < 0; });
  return names;
}

// A standard exception raised while the name is checked or the file looked up counts as "no
// mission", so callers can pass any typed text.
bool IsMissionFolder(std::string_view name) {
  try {
    return platform::FileExists(MissionsRoot() + session::CheckMissionName(name) + "\\description.txt");
  } catch (const std::exception&) {
    return false;
  }
}

// Letter case and inner blanks are kept, but separators vanish: "  my/map 2" gives "mymap 2" and
// "__AM\one" gives "__AMone". A group folder must therefore be put in front afterwards. Text of
// blanks only gives an empty string.
std::string CleanTypedMissionName(std::string_view typed) {
  const size_t first = typed.find_first_not_of(' ');
  std::string out;
  if (first == std::string_view::npos) return out;
  for (char c : typed.substr(first))
    if (Allowed(c, " !-0123456789_")) out += c;
  return out;
}

bool NameListed(std::string_view name, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return foundation::SameText(n, name); });
}

// Replaces byte by byte, so the length stays the same and a multi-byte character turns into
// several underscores. "a-10.5" becomes "a-10__", since '.' and '5' are both outside the set.
std::string WizardShortName(std::string_view typed) {
  std::string out(typed);
  for (char& c : out)
    if (!Allowed(c, "-01_")) c = '_';
  return out;
}

// A nation other than 1 or 2 gets "__AM\", and every choice besides the first two, LoadMap
// included, lands in "_Skirmish\". Singleplayer with nation 2 and "map 2" gives "__RU\map__".
std::string WizardMissionName(TWizardChoice choice, int32_t nation, std::string_view short_name) {
  std::string folder;
  switch (choice) {
    case TWizardChoice::Singleplayer:
      folder = nation == 1 ? "__AR\\" : nation == 2 ? "__RU\\" : "__AM\\";
      break;
    case TWizardChoice::Multiplayer:
      folder = "_Multiplayer\\";
      break;
    default:
      folder = "_Skirmish\\";
      break;
  }
  return folder + WizardShortName(short_name);
}

// The clamp comes before the addition, so out-of-range nations still give 1 to 3: -1 gives 1 and 7
// gives 3.
int32_t WizardCampaignNumber(TWizardChoice choice, int32_t nation) {
  return choice == TWizardChoice::Singleplayer ? std::clamp(nation, 0, 2) + 1 : 0;
}

// Testing the lowest bit also works for negative values: 41 becomes 42, 40 stays, and -3 becomes
// -2.
int32_t EvenMapSize(int32_t value) { return (value & 1) != 0 ? value + 1 : value; }

// Walks the text line by line with two states, before and after the MAIN_DEFINITIONS line. "SIZE
// 100 80" inside the block gives "100x80"; words after the second are ignored. The first SIZE line
// decides: when it is malformed the search stops and the result is "?x?", even if a good line
// follows.
std::string MapSizeText(std::string_view map_txt) {
  bool in_main = false;
  size_t at = 0;
  while (at < map_txt.size()) {
    size_t end = map_txt.find('\n', at);
    // The last line may lack its '\n'; it then reaches to the end of the text, and at moves past
    // the size, which ends the loop.
    if (end == std::string_view::npos) end = map_txt.size();
    const std::string line = Trimmed(map_txt.substr(at, end - at));
    at = end + 1;
    if (!in_main) {
      in_main = foundation::SameText(line, "MAIN_DEFINITIONS");
      continue;
    }
    if (foundation::SameText(line, "END_OF_MAIN_DEFINITIONS")) break;
    if (line.size() < 4 || !foundation::SameText(line.substr(0, 4), "SIZE")) continue;
    std::vector<std::string> words;
    size_t w = 4;
    while (words.size() < 2 && w < line.size()) {
      const size_t start = line.find_first_not_of(" \t", w);
      if (start == std::string::npos) break;
      const size_t stop = std::min(line.find_first_of(" \t", start), line.size());
      words.push_back(line.substr(start, stop - start));
      w = stop;
    }
    // Digits only, at most nine of them, so signs and decimals are refused. The words are joined
    // as text and never converted, which keeps leading zeros.
    const auto number = [](const std::string& s) {
      return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (words.size() == 2 && number(words[0]) && number(words[1])) return words[0] + "x" + words[1];
    break;
  }
  return "?x?";
}

std::string MissionMapSize(std::string_view name) {
  try {
    const std::string file = session::MissionFolder(name) + "map.txt";
    const foundation::PakBuffer bytes = foundation::DataLoadFile(file);
    if (!bytes) return "?x?";
    // The view points into bytes without copying, so the buffer has to outlive the call; it does,
    // as it is a local of this block.
    return MapSizeText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } catch (const std::exception&) {
    return "?x?";
  }
}

std::string MissionPreviewPath(std::string_view name) {
  try {
    const std::string path = MissionsRoot() + session::CheckMissionName(name) + "\\_P.png";
    return platform::FileExists(path) ? path : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

bool SaveEditorMission(std::string_view name, uint8_t fog, std::string& error) {
  if (map::MapModel.CurrentMap == nullptr) {
    error = "No map to save";
    return false;
  }
  // Created outside Reported so that the fog choice is put back only after the whole save, failed
  // or not, is over.
  TSaveFog save_fog(fog);
  return Reported(error, [&] { SaveStaged(std::string(name)); });
}

bool SaveEditorMissionAs(std::string_view target, uint8_t fog, bool keep_name, std::string& error) {
  if (map::MapModel.CurrentMap == nullptr) {
    error = "No map to save";
    return false;
  }
  TSaveFog save_fog(fog);
  return Reported(error, [&] {
    const std::string name = session::CheckMissionName(target);
    const std::string current = session::MissionFolders.mission_name;
    // The copy must come before the save, so that the freshly written files replace the copied
    // ones and not the reverse. It is skipped when there is no current mission, when source and
    // target are the same name in any case, or when the current folder is not on disk.
    if (!current.empty() && !foundation::SameText(current, name) && session::IsDirectory(WriteFolder(current)))
      session::copy_mission_files(current, name);
    SaveStaged(name);
    // Reached only when SaveStaged did not throw, so a failed save keeps the previous current
    // name.
    if (!keep_name) session::MissionFolders.mission_name = name;
  });
}

bool BackupEditorMission(std::string& folder, std::string& error) {
  if (session::MissionFolders.mission_name.empty()) {
    error = "The map has no mission folder yet: save it first";
    return false;
  }
  // folder is assigned only when the backup succeeds; on failure the caller's value stays.
  return Reported(error, [&] { folder = session::BackupMission(true); });
}

bool RemoveEditorMission(std::string_view name, std::string& error) {
  return Reported(error, [&] { session::RemoveMission(name); });
}

bool DuplicateEditorMission(std::string_view source, std::string_view target, std::string& error) {
  return Reported(error, [&] { session::copy_mission_files(source, target); });
}

bool StartNewEditorMission(std::string_view name, int32_t width, int32_t height, int32_t campaign,
                           std::string& error) {
  return Reported(error, [&] {
    const std::string mission = session::CheckMissionName(name);
    if (map::MapModel.CurrentMap != nullptr) session::EndGameSession();
    if (!session::CreateDirectoryPath(WriteFolder(mission)))
      throw foundation::EInOutError("Cannot create " + WriteFolder(mission));
    // The script module lists belong to the shared machine, not to the map, so they are emptied
    // here; otherwise modules of the previous mission would still be listed in the new one.
    duza::DuzaMachine.ScriptModuleLists.modules.clear();
    duza::DuzaMachine.ScriptModuleLists.includes.clear();
    // Rounding up comes before the clamp: 321 becomes 322 and then 320. Both limits are even, so
    // the result stays even, and it fits the 16 bits new_map takes. The lower limit here is 2, not
    // kMinMapWidth or kMinMapHeight.
    const int32_t w = std::clamp(EvenMapSize(width), 2, kMaxMapWidth);
    const int32_t h = std::clamp(EvenMapSize(height), 2, kMaxMapHeight);
    session::new_map(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    map::RecomputeTerrain();
    map::SaveNodeDrawState();
    session::MissionFolders.campaign_number = campaign;
    // Campaign number 0, which WizardCampaignNumber returns for anything but single-player, marks
    // the mission as standalone.
    session::MissionFolders.standalone = campaign <= 0;
    // Set directly and not through TSaveFog, because the value is meant to remain after the first
    // save.
    map::MapViewData.SeeAll = 0;
    SaveStaged(mission);
    session::MissionFolders.mission_name = mission;
    const std::string colours = WriteFolder(mission) + "colors.txt";
    // Checked after the save, so a list already lying in the folder is kept.
    if (!platform::FileExists(colours)) {
      const std::string text = kEmptyColourProfiles;
      session::write_file_replacing(colours, std::vector<uint8_t>(text.begin(), text.end()));
    }
  });
}

}  // namespace editor
