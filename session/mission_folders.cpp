/*
 * Reads, writes, backs up and removes mission folders, and brings a mission into the session.
 * Loading parses description.txt into a TMissionDescription, follows it to the module lists, and
 * copies the result into MissionFolders and the script machine's ScriptModuleLists before reading
 * map, names and texts; saving writes from those same two records. StartMissionFiles runs
 * LoadMission ahead of PrepareMissionRun, which works from the mission name set there. A linked
 * campaign archive stays recorded in MissionFolders until UnlinkMissionArchive, so that call
 * belongs before ResetMissionFolders. Mission names pass CheckMissionName before they become
 * paths.
 */
#include "session/mission_folders.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "DUZA/runtime_log.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_threads.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/text/tokenizer.h"
#include "foundation/text/unicode_string_list.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/view/view_frame.h"
#include "media/sound_archives.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/game_state_file.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "session/text_files.h"

namespace session {

TMissionFolderState MissionFolders;

namespace {

constexpr std::string_view kDescription = "description.txt";
// This name and the next serve writing only. The reader takes the names of the list files from the
// description itself, so a mission whose lists are called otherwise still loads.
constexpr std::string_view kSources = "sources.txt";
constexpr std::string_view kLibrarySources = "libarysources.txt";
// Loading stages reported while the palettes are built.
constexpr int32_t kStageObjectPalettes = 421;
constexpr int32_t kStageGrassPalettes = 422;

// A file name read from a description: one plain name.
std::string CheckFileName(const std::string& name, std::string_view file, int32_t line) {
  // Callers join the name straight onto the mission folder, so it has to be a single component.
  if (!foundation::IsPlainComponent(name))
    throw foundation::EBadName(std::string(file) + ": bad file name '" + name + "' at line " + std::to_string(line));
  return name;
}

// The next word; line gets its line.
std::string ReadWord(foundation::tsoubor& f, std::string_view file, std::string_view ending, int32_t& line) {
  std::string word = ReadToken(f, line);
  // The reading loops have no other stop at the end of the text than this throw. The ending word
  // serves the message alone, and the line reported is where the file ends, not where the last
  // word stood.
  if (foundation::soubor_is_eof_token(word))
    throw foundation::ELoadError(std::string(file) + ": DESCRIPTION: " + std::string(ending) +
                                 " expected but the file ends at " + std::to_string(f.line));
  return word;
}

// Keeps its own line counter, so the caller's is left as it was until its next ReadWord. A word
// that does not convert becomes an ELoadError naming file and line, like the other damage in a
// description.
int32_t ReadNumber(foundation::tsoubor& f, std::string_view file, std::string_view ending) {
  int32_t line = 0;
  const std::string word = ReadWord(f, file, ending, line);
  try {
    return foundation::StrToInt(word);
  } catch (const foundation::EConvertError&) {
    throw foundation::ELoadError(std::string(file) + ": '" + word + "' is no number at line " +
                                 std::to_string(line));
  }
}

// Reads the entries of a module list up to END_OF_SOURCE_CODES (the SOURCE_CODES
// word already read).
void ReadModuleEntries(foundation::tsoubor& f, std::string_view file, bool libraries, std::vector<std::string>& out) {
  int32_t line = 0;
  for (;;) {
    const std::string word = ReadWord(f, file, "END_OF_SOURCE_CODES", line);
    if (foundation::SameText(word, "END_OF_SOURCE_CODES")) return;
    // Entries come as pairs, a state word and then a name: "DISABLED foo" becomes "-foo" in a
    // module list and plain "foo" in a library list. Entries are appended, so the caller provides
    // an empty list or clears it.
    const bool enabled = foundation::SameText(word, "ENABLED");
    if (!enabled && !foundation::SameText(word, "DISABLED"))
      throw foundation::ELoadError(std::string(file) + ": DESCRIPTION: END_OF_SOURCE_CODES expected but '" + word +
                                   "' found at " + std::to_string(line));
    const std::string name = ReadWord(f, file, "END_OF_SOURCE_CODES", line);
    // Called for its check alone: it throws EBadName on a bad name, and the entry keeps the name
    // as it was written.
    foundation::NormaliseDataName(name, "script module");
    // Library names carry no state character: every library takes part.
    out.push_back(libraries ? name : (enabled ? "+" : "-") + name);
  }
}

// The folder of the mission on disk for writing (an engine path with '\').
std::string MissionWriteFolder(std::string_view name) {
  // MissionFolder checks the name, so every writer that starts here refuses a bad one. The result
  // keeps its trailing separator, and callers append file names directly.
  return foundation::ExtractFilePath(data_write_path(MissionFolder(name) + std::string(kDescription)));
}

std::vector<std::u16string> LoadLines(std::string_view name) {
  foundation::TUnicodeStringList list;
  list.LoadFromFile(name);
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// The language-specific name of a file when the chain has it, else the name.
std::string Localised(const std::string& name) {
  std::string resolved;
  foundation::DataResolveName(name, false, resolved);
  return resolved;
}

void LoadNameLists(const std::string& folder) {
  auto load = [&](const char* file, std::vector<std::u16string>& out) {
    const std::string own = folder + file;
    out = LoadLines(Localised(foundation::DataFileExists(own, false) ? own : std::string("Texts\\") + file));
  };
  load("Counters.wri", MissionFolders.counter_names);
  load("BNames.wri", MissionFolders.name_texts.building_names);
  load("CharName.wri", MissionFolders.name_texts.character_names);
}

// Builds a list of candidate names in order of preference and loads the first that exists. It
// reads the campaign number, mission number and standalone flag, so LoadMission has to set those
// first. When no candidate exists, the mission texts end up empty.
void LoadMissionTexts(const std::string& folder) {
  std::string campaign_file;
  if (MissionFolders.campaign_number > 0) {
    // The mission number is padded to two digits: mission 5 gives Txt05.wri and mission 12 gives
    // Txt12.wri.
    const std::string number = std::to_string(MissionFolders.mission_number);
    campaign_file = Localised("Campaigns\\" + foundation::CampaignShortName(MissionFolders.campaign_number) +
                              "\\Txt" + (number.size() < 2 ? "0" + number : number) + ".wri");
  }
  struct Candidate {
    std::string name;
    bool mod_only;
  };
  std::vector<Candidate> candidates;
  // In these sessions a mod's texts in the mission folder go ahead of the campaign's file.
  // Otherwise the campaign file comes first and the folder's texts are the fallback.
  if (SessionFlow.editor || MissionFolders.standalone || SessionValues.multiplayer_game) {
    candidates.push_back({folder + "texts.wri", true});
    candidates.push_back({folder + "texts.txt", true});
  }
  if (!campaign_file.empty()) candidates.push_back({campaign_file, false});
  candidates.push_back({folder + "texts.wri", false});
  candidates.push_back({folder + "texts.txt", false});
  std::vector<std::u16string> lines;
  for (const Candidate& c : candidates) {
    if (c.mod_only && !foundation::DataChain.modActive) continue;
    if (!foundation::DataFileExists(c.name, c.mod_only)) continue;
    lines = LoadLines(c.name);
    break;
  }
  // Only spaces at the end are cut. A line that becomes empty stays in the list, so the positions
  // of the later lines do not shift.
  for (std::u16string& line : lines) {
    while (!line.empty() && line.back() == u' ') line.pop_back();
  }
  SessionFlow.mission_texts = std::move(lines);
}

// Records the archive only after AddPakFile accepted it, so UnlinkMissionArchive undoes just what
// was really linked. There is room for one name: an archive linked earlier has to be unlinked
// first, or its name is overwritten here.
void LinkMissionArchive(const std::string& archive) {
  if (archive.empty() || !foundation::DataChain.gamePak) return;
  if (!foundation::DataChain.gamePak->AddPakFile(archive, true, 3)) return;
  MissionFolders.linked_archive = archive;
  media::SoundMountPak(archive, true);
  MissionFolders.sound_archive_mounted = true;
}

// Reads the map named by MAP: the map.bin2 form first, then map.bin, then the text.
void ReadMissionMap(const std::string& folder, const std::string& name) {
  // For "map.txt" this gives "map.bin", and with the "2" added "map.bin2". The text is read only
  // when neither binary exists, so a change made by hand to map.txt has no effect while a map.bin2
  // lies beside it.
  const std::string binary = foundation::ChangeFileExt(name, ".bin");
  if (foundation::DataFileExists(foundation::LowerCase(folder + binary + "2"), false))
    ReadGameState(folder, binary + "2");
  else if (foundation::DataFileExists(foundation::LowerCase(folder + binary), false))
    ReadGameState(folder, binary);
  else
    ReadGameState(folder, name);
}

// A backup folder that is no symbolic link, made when missing.
void MakeBackupFolder(const std::string& path) {
  // The link test comes before the existence test, so a link is refused even when it leads to an
  // existing folder.
  const platform::FileStatus status = platform::GetFileStatus(path);
  if (status.isLink) throw foundation::EInOutError("Backup folder " + platform::ShownPath(path) + " is a symbolic link; nothing was copied");
  if (!status.exists && !platform::CreateFolders(path))
    throw foundation::EInOutError("Cannot create the backup folder " + platform::ShownPath(path));
}

// The backup root and every folder on the way to it, checked and made.
std::string BackupRoot(std::string_view name) {
  // Goes down level by level, since a link anywhere on the way would lead the backup elsewhere.
  // With the game folder "C:\Games\Prog" and the mission "campA\m01" it checks
  // C:\Games\BackupData, then Missions, campA and m01 below it.
  const std::string root = MissionBackupRoot(name);
  const std::string base = foundation::ExtractFilePath(foundation::ExcludeTrailingBackslash(
      foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder)));
  std::string path = base;
  for (const std::string& part : {std::string("BackupData"), std::string("Missions")}) {
    path += part;
    MakeBackupFolder(path);
    path += "\\";
  }
  // Cuts off the part already checked, leaving "campA\m01" or "m01". This holds only while
  // MissionBackupRoot builds the same beginning as the loop above; change the two together.
  std::string rest = root.substr(path.size());
  size_t slash = rest.find('\\');
  if (slash != std::string::npos) {
    MakeBackupFolder(path + rest.substr(0, slash));
  }
  MakeBackupFolder(root);
  return root;
}

// An emptied (or new) backup target folder.
void EmptyBackupFolder(const std::string& target) {
  // Files and links of the previous backup are deleted, a link as itself and not what it points
  // to. Real sub-folders stay.
  MakeBackupFolder(target);
  for (const platform::FolderEntry& e : platform::ListFolder(target))
    if (!e.isFolder || e.isLink) platform::DeleteFile(target + "\\" + e.name);
}

// The source folder comes with its trailing '\' and the target without one. The first file that
// fails throws, and the files copied before it remain in the target.
void CopyMissionFilesInto(const std::string& source_folder, const std::string& target) {
  for (const std::string& file : PlainFilesOf(source_folder)) {
    if (!CopyPlainFile(source_folder + file, target + "\\" + file))
      throw foundation::EInOutError("Cannot copy " + platform::ShownPath(source_folder + file) + " to " + platform::ShownPath(target));
  }
}

}  // namespace

std::string CheckMissionName(std::string_view name) {
  std::string safe;
  try {
    safe = foundation::NormaliseDataName(name, "mission");
  } catch (const foundation::EBadName&) {
    throw foundation::EBadName("mission: bad name '" + std::string(name) + "'");
  }
  // Splits at the first '\' and checks both halves: "campA\m01" gives "campA" and "m01", while
  // "a\b\c" leaves "b\c", which is no plain component and is refused.
  const size_t slash = safe.find('\\');
  const bool plain = slash == std::string::npos
                         ? foundation::IsPlainComponent(safe)
                         : foundation::IsPlainComponent(safe.substr(0, slash)) &&
                               foundation::IsPlainComponent(safe.substr(slash + 1));
  if (!plain) throw foundation::EBadName("mission: bad name '" + std::string(name) + "'");
  return safe;
}

std::string MissionFolder(std::string_view name) { return "Missions\\" + CheckMissionName(name) + "\\"; }

void split_mission_name(std::string_view name, std::string& folder_part, std::string& name_part) {
  const size_t slash = name.find('\\');
  if (slash == std::string_view::npos) {
    folder_part = "default";
    name_part = std::string(name);
    return;
  }
  folder_part = std::string(name.substr(0, slash + 1));
  name_part = std::string(name.substr(slash + 1));
}

bool FolderHasEntry(std::string_view folder, std::string_view name) {
  std::string look_in = foundation::IncludeTrailingBackslash(folder);
  std::string entry(name);
  const size_t slash = entry.rfind('\\');
  if (slash != std::string::npos) {
    // Moves the folder part of the name over to the search path: "campA\m01" looked for in
    // "Missions" lists "Missions\campA\" and compares its entries with "m01". Comparing against a
    // listing keeps the test free of case on disks that distinguish it.
    look_in += entry.substr(0, slash + 1);
    entry = entry.substr(slash + 1);
  }
  for (const platform::FolderEntry& e : platform::ListFolder(look_in))
    if (e.isFolder && foundation::SameText(e.name, entry)) return true;
  return false;
}

bool CreateDirectoryPath(std::string_view path) {
  if (path.size() < 3 || IsDirectory(path)) return true;
  return platform::CreateFolders(path);
}

bool IsDirectory(std::string_view path) { return !path.empty() && platform::FolderExists(path); }

std::string MissionBackupRoot(std::string_view name) {
  const std::string program = foundation::ExcludeTrailingBackslash(
      foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder));
  return foundation::ExtractFilePath(program) + "BackupData\\Missions\\" + CheckMissionName(name);
}

std::string CampaignArchiveName(std::string_view mission_name) {
  std::string name = foundation::LowerCase(mission_name);
  // A name made only of underscores gives npos here; the min turns that into the full length, so
  // the name becomes empty and fails the length test below.
  name.erase(0, std::min(name.find_first_not_of('_'), name.size()));
  const size_t slash = name.find('\\');
  // Joins the folder and the mission name: "Am\05" becomes "am05". A second '\' would survive this
  // and is caught by IsPlainComponent at the end.
  if (slash != std::string::npos) name.erase(slash, 1);
  // Repeats until no "_cont" is left, so "am05_cont_cont" gives "am05" too. Each pass shortens the
  // name by five characters, which ends the loop.
  for (size_t at; (at = name.find("_cont")) != std::string::npos;) name.erase(at, 5);
  if (name.size() < 3 || !(name.compare(0, 2, "am") == 0 || name.compare(0, 2, "ru") == 0)) return {};
  auto digit = [&](size_t i) { return i < name.size() && name[i] >= '0' && name[i] <= '9'; };
  // The third character must be a digit, so "amber" names no archive. What follows that digit is
  // not tested for digits: "am05x" is returned as it is.
  if (!digit(2)) return {};
  if (!foundation::IsPlainComponent(name)) return {};
  return name;
}

void OpenLooseMissionFolders() {
  foundation::TDataChain& chain = foundation::DataChain;
  if (foundation::ProcessState.isEditorProgram || chain.editorPakActive) return;
  chain.editorPak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "EditorPak", .sourceFolder = chain.gameFolder});
  chain.editorPakActive = true;
}

// Undoes LinkMissionArchive in reverse, the sound first and then the archive. Both fields are
// cleared at the end, so a second call does nothing.
void UnlinkMissionArchive() {
  if (MissionFolders.linked_archive.empty()) return;
  if (MissionFolders.sound_archive_mounted) media::SoundMountPak(MissionFolders.linked_archive, false);
  if (foundation::DataChain.gamePak) foundation::DataChain.gamePak->UnlinkPakFile(MissionFolders.linked_archive);
  MissionFolders.linked_archive.clear();
  MissionFolders.sound_archive_mounted = false;
}

// The text must open with SOURCE_CODES, which is consumed here because ReadModuleEntries expects
// it already read. Words after END_OF_SOURCE_CODES are not looked at, and an empty text is
// refused.
std::vector<std::string> ReadModuleList(std::string text, std::string_view file, bool libraries) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), file);
  std::vector<std::string> entries;
  int32_t line = 0;
  const std::string first = ReadWord(f, file, "SOURCE_CODES", line);
  if (!foundation::SameText(first, "SOURCE_CODES"))
    throw foundation::ELoadError(std::string(file) + ": DESCRIPTION: SOURCE_CODES expected but '" + first +
                                 "' found at " + std::to_string(line));
  ReadModuleEntries(f, file, libraries, entries);
  return entries;
}

// The reverse of ReadModuleList. A module entry must carry its state character: "+units" is
// written as ENABLED units and "-units" as DISABLED units. Library entries are written whole, so a
// '+' in front of one would become part of its name.
std::vector<uint8_t> ModuleListBytes(const std::vector<std::string>& entries, bool libraries) {
  MemoryTextWriter writer(libraries ? kLibrarySources : kSources);
  foundation::tsoubor& f = writer.file();
  foundation::soubor_write_token(f, "SOURCE_CODES");
  foundation::soubor_writeln(f);
  foundation::soubor_indent(f, 2);
  for (const std::string& entry : entries) {
    const bool enabled = libraries || (!entry.empty() && entry[0] == '+');
    foundation::soubor_write_token(f, enabled ? "ENABLED" : "DISABLED");
    // Copy counts from 1 as in Pascal, so starting at 2 drops just the state character.
    foundation::soubor_write_token(f, libraries ? entry : foundation::Copy(entry, 2, INT32_MAX));
    foundation::soubor_writeln(f);
  }
  foundation::soubor_unindent(f, 2);
  foundation::soubor_write_token(f, "END_OF_SOURCE_CODES");
  foundation::soubor_writeln(f);
  return writer.Finish();
}

// The MAP and TEXTS names are fixed and not those the mission was loaded with; save_mission writes
// its map under the same name. Author, numbers and exchange names come from MissionFolders.
std::vector<uint8_t> MissionDescriptionBytes() {
  MemoryTextWriter writer(kDescription);
  foundation::tsoubor& f = writer.file();
  auto line = [&](std::initializer_list<std::string> tokens) {
    for (const std::string& t : tokens) foundation::soubor_write_token(f, t);
    foundation::soubor_writeln(f);
  };
  line({"MISSION"});
  foundation::soubor_indent(f, 2);
  line({"MAP", "map.txt"});
  line({"TEXTS", "texts.txt"});
  line({"SOURCES", std::string(kSources)});
  // Must use the same condition as save_mission does for writing the list file. The parser refuses
  // a description that names a list it cannot find.
  if (!duza::DuzaMachine.ScriptModuleLists.includes.empty()) line({"LIBARYSOURCES", std::string(kLibrarySources)});
  foundation::soubor_write_token(f, "CAMPAIGN");
  foundation::soubor_write_int(f, MissionFolders.campaign_number);
  foundation::soubor_write_int(f, MissionFolders.mission_number);
  foundation::soubor_writeln(f);
  line({"AUTOR", MissionFolders.author});
  // The parser takes exactly two words after this keyword, so both names are written even when the
  // exchange is off.
  line({MissionFolders.input_output_enabled ? "ENABLED_INPUT_OUTPUT" : "DISABLED_INPUT_OUTPUT",
        MissionFolders.input_name, MissionFolders.output_name});
  foundation::soubor_unindent(f, 2);
  line({"END_OF_MISSION"});
  return writer.Finish();
}

void save_mission(std::string_view name, bool description_only) {
  const std::string folder = MissionWriteFolder(name);
  if (!CreateDirectoryPath(folder)) throw foundation::EInOutError("save_mission: Can't create " + platform::ShownPath(folder));
  if (!description_only) {
    WriteGameState(folder, "map.txt");
    WriteGameState(folder, "map.bin2");
    // Goes once the new map is written. A leftover map.bin would hold an older state, and
    // ReadMissionMap would prefer it to map.txt whenever map.bin2 is missing.
    const std::string old_binary = folder + "map.bin";
    if (platform::FileExists(old_binary)) platform::DeleteFile(old_binary);
  }
  const auto& lists = duza::DuzaMachine.ScriptModuleLists;
  write_file_replacing(folder + std::string(kDescription), MissionDescriptionBytes());
  write_file_replacing(folder + std::string(kSources), ModuleListBytes(lists.modules, false));
  // Without libraries an existing list file is left on disk. It has no effect, because the new
  // description does not name it.
  if (!lists.includes.empty())
    write_file_replacing(folder + std::string(kLibrarySources), ModuleListBytes(lists.includes, true));
  // Comes after the files are written, so it informs and does not stop the save.
  if (!description_only && map::MapViewData.SeeAll != 0 && SessionHooks.screens.warning)
    SessionHooks.screens.warning("Warning! Saved with open fog!");
}

// The copy is made before the save touches the folder, and a failing backup throws, so the mission
// on disk is then left as it was. A mission saved for the first time has no folder yet and gets no
// backup.
void save_mission_with_backup(std::string_view name) {
  const std::string folder = MissionWriteFolder(name);
  if (IsDirectory(folder)) {
    const std::string target = BackupRoot(name) + "\\BACKUP";
    EmptyBackupFolder(target);
    CopyMissionFilesInto(folder, target);
  }
  save_mission(name, false);
}

// Copies what lies on disk; changes not yet saved are not in the backup.
std::string BackupMission(bool versioned) {
  const std::string& name = MissionFolders.mission_name;
  const std::string root = BackupRoot(name);
  std::string target;
  if (versioned) {
    // Starting at -1 makes the first folder "Version 00". The next number follows the highest
    // found and gaps are not filled: with 00 and 07 present the new one is "Version 08".
    int32_t highest = -1;
    for (const platform::FolderEntry& e : platform::ListFolder(root)) {
      const std::string upper = foundation::UpperCase(e.name);
      if (!e.isFolder || upper.rfind("VERSION ", 0) != 0) continue;
      // The 8 is the length of "VERSION ". At most nine digits are accepted, so both the
      // conversion and the later + 1 fit an int32_t; a folder such as "Version 3 old" is passed
      // over.
      const std::string digits = e.name.substr(8);
      if (digits.empty() || digits.size() > 9 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      highest = std::max(highest, foundation::StrToInt(digits));
    }
    const std::string number = std::to_string(highest + 1);
    target = root + "\\Version " + (number.size() < 2 ? "0" + number : number);
    MakeBackupFolder(target);
  } else {
    target = root + "\\BACKUP";
    EmptyBackupFolder(target);
  }
  CopyMissionFilesInto(MissionWriteFolder(name), target);
  return target;
}

// Moves files and links and passes over real sub-folders. If one remains, it throws instead of
// deleting it; the moved files are then already in REMOVED and the mission folder still stands.
void RemoveMission(std::string_view name) {
  const std::string folder = MissionWriteFolder(name);
  const std::string target = BackupRoot(name) + "\\REMOVED";
  EmptyBackupFolder(target);
  for (const platform::FolderEntry& e : platform::ListFolder(folder)) {
    if (e.isFolder && !e.isLink) continue;
    if (!platform::RenameFile(folder + e.name, target + "\\" + e.name))
      throw foundation::EInOutError("Cannot move " + platform::ShownPath(folder + e.name) + " to " + platform::ShownPath(target));
  }
  // Makes sure the recursive delete below meets an empty folder.
  if (!platform::ListFolder(folder).empty())
    throw foundation::EInOutError("Cannot remove " + platform::ShownPath(folder) + ": it still holds folders");
  foundation::DeleteFolderTree(folder);
}

// Files already in the target stay there unless the source has one of the same name. The separator
// is cut from the target because CopyMissionFilesInto adds its own.
void copy_mission_files(std::string_view source, std::string_view target) {
  const std::string from = MissionWriteFolder(source);
  const std::string to = MissionWriteFolder(target);
  if (!CreateDirectoryPath(to)) throw foundation::EInOutError("Cannot create " + platform::ShownPath(to));
  CopyMissionFilesInto(from, foundation::ExcludeTrailingBackslash(to));
}

// Reads one keyword at a time, each branch consuming exactly the words that belong to it; a branch
// that took too few would leave an operand to be read as a keyword and refused. Keywords may come
// in any order, and a repeated one replaces the earlier value.
TMissionDescription ParseMissionDescription(std::string text, std::string_view file,
                                            const std::function<std::optional<std::string>(const std::string&)>& read_list) {
  TMissionDescription d;
  const std::string description(file);
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), description);
  int32_t line = 0;
  auto list = [&](bool libraries, std::vector<std::string>& out) {
    const std::string word = ReadWord(f, description, "END_OF_MISSION", line);
    const std::string name = CheckFileName(word, description, line);
    const std::optional<std::string> body = read_list(name);
    if (!body) throw foundation::ELoadError(description + ": " + name + " doesn`t exist");
    out = ReadModuleList(*body, name, libraries);
  };
  for (;;) {
    const std::string word = ReadWord(f, description, "END_OF_MISSION", line);
    const auto is = [&](const char* w) { return foundation::SameText(word, w); };
    if (is("END_OF_MISSION")) break;
    // These two carry no operand and are skipped wherever they stand, so a description is accepted
    // without MISSION as well.
    if (is("MISSION") || is("UNCOMPILED")) continue;
    if (is("COMPILED")) {
      ReadWord(f, description, "END_OF_MISSION", line);
    } else if (is("MAP")) {
      d.map_file = ReadWord(f, description, "END_OF_MISSION", line);
      CheckFileName(d.map_file, description, line);
    } else if (is("TEXTS")) {
      d.texts_file = ReadWord(f, description, "END_OF_MISSION", line);
      CheckFileName(d.texts_file, description, line);
    } else if (is("SOURCES")) {
      list(false, d.modules);
    } else if (is("LIBARYSOURCES")) {
      list(true, d.libraries);
    } else if (is("SOURCE_CODES")) {
      // ReadModuleEntries appends, so the clear makes an inline list replace an earlier one, as
      // SOURCES does by assignment.
      d.modules.clear();
      ReadModuleEntries(f, description, false, d.modules);
    } else if (is("CAMPAIGN")) {
      d.campaign_number = ReadNumber(f, description, "END_OF_MISSION");
      d.mission_number = ReadNumber(f, description, "END_OF_MISSION");
    } else if (is("AUTOR")) {
      d.author = ReadWord(f, description, "END_OF_MISSION", line);
    } else if (is("ENABLED_INPUT_OUTPUT") || is("DISABLED_INPUT_OUTPUT")) {
      d.input_output_enabled = is("ENABLED_INPUT_OUTPUT");
      for (std::string* name : {&d.input_name, &d.output_name}) {
        *name = ReadWord(f, description, "END_OF_MISSION", line);
        // An empty name is allowed and means none was given; anything else must be a plain file
        // name.
        if (!name->empty()) CheckFileName(*name, description, line);
      }
    } else {
      throw foundation::ELoadError(description + ": DESCRIPTION: END_OF_MISSION expected but '" + word +
                                   "' found at " + std::to_string(line));
    }
  }
  return d;
}

TMissionDescription ReadMissionDescription(std::string_view name) {
  const std::string folder = MissionFolder(name);
  const std::string description = folder + std::string(kDescription);
  foundation::PakBuffer bytes = foundation::DataLoadFile(description);
  if (!bytes || bytes->empty())
    throw foundation::ELoadError(platform::ShownPath(folder + "description.txt") + " is empty or doesn`t exist");
  return ParseMissionDescription(std::string(bytes->begin(), bytes->end()), platform::ShownPath(description),
                                 [&](const std::string& file) -> std::optional<std::string> {
                                   foundation::PakBuffer list = foundation::DataLoadFile(folder + file);
                                   // Nothing means the list is missing, which the parser reports
                                   // as such. A list that exists but is empty goes on to
                                   // ReadModuleList, which fails for want of SOURCE_CODES.
                                   if (!list) return std::nullopt;
                                   return std::string(list->begin(), list->end());
                                 });
}

// The description is parsed into a record of its own, so a damaged one throws before the module
// lists and numbers change. The mission name is already set by then, and the campaign archive may
// be linked.
void LoadMission(std::string_view name, bool load_map) {
  const std::string mission = CheckMissionName(name);
  const std::string folder = MissionFolder(mission);
  MissionFolders.mission_name = mission;
  // Outside multiplayer the archive follows from the mission name alone and is linked first, so
  // the description can be read from it. In multiplayer the campaign number is needed, so the link
  // waits until the description is read; at most one of the two places links.
  if (!SessionValues.multiplayer_game) LinkMissionArchive(CampaignArchiveName(mission));
  TMissionDescription d = ReadMissionDescription(mission);
  auto& lists = duza::DuzaMachine.ScriptModuleLists;
  lists.modules = std::move(d.modules);
  lists.includes = std::move(d.libraries);
  lists.folder = folder;
  MissionFolders.texts_file = d.texts_file;
  MissionFolders.campaign_number = d.campaign_number;
  MissionFolders.mission_number = d.mission_number;
  MissionFolders.standalone = d.campaign_number <= 0;
  MissionFolders.author = d.author;
  MissionFolders.input_name = d.input_name;
  MissionFolders.output_name = d.output_name;
  MissionFolders.input_output_enabled = d.input_output_enabled;
  if (load_map && !d.map_file.empty()) ReadMissionMap(folder, d.map_file);
  if (SessionValues.multiplayer_game && MissionFolders.campaign_number > 0) {
    // Joins the campaign's short name to what follows the first 12 characters of the mission name.
    // With a short name "am", "abcdefghijkl05" gives "am05"; a name of 12 characters or fewer adds
    // nothing, and "am" alone names no archive.
    const std::string lower = foundation::LowerCase(mission);
    LinkMissionArchive(CampaignArchiveName(foundation::CampaignShortName(MissionFolders.campaign_number) +
                                           (lower.size() > 12 ? lower.substr(12) : std::string())));
  }
  // Names and texts come after both linking places, so files in the campaign archive can be found.
  LoadNameLists(folder);
  LoadMissionTexts(folder);
  MissionFolders.hints = LoadLines(Localised("Campaigns\\hints.wri"));
}

void PrepareMissionRun(std::string_view colour_profile) {
  graphics::load_color_profiles(colour_profile, false, false);
  graphics::priprav_palety_vsech_jednotek();
  ReportLoadingStage(kStageObjectPalettes);
  graphics::priprav_palety_travy();
  ReportLoadingStage(kStageGrassPalettes);
  const std::string folder = MissionFolder(MissionFolders.mission_name);
  // Compiles only when no usable stored code was loaded. An exception from here or above leaves
  // mission_ready unset by this call.
  if (!duza::DuzaLoadOrCompile(folder, SessionFlow.editor)) {
    duza::TDuzaCompileOptions options;
    options.editor = SessionFlow.editor;
    duza::DuzaCompileAll(options);
  }
  MissionFolders.mission_ready = true;
}

void StartMissionFiles(std::string_view name, bool load_map) {
  if (SessionFlow.editor) duza::DuzaClearLog();
  // Cleared before loading, so a start that throws leaves no quick restart on offer.
  SessionFlow.quick_restart_available = false;
  LoadMission(name, load_map);
  PrepareMissionRun(MissionFolder(name) + "colors.txt");
}

// Puts back the defaults, stand-alone with no campaign, and forgets the linked archive's name
// without unlinking it. Call UnlinkMissionArchive first, as it finds the archive by that name.
void ResetMissionFolders() {
  MissionFolders = TMissionFolderState{};
}

}  // namespace session
