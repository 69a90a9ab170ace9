// Mission folders: Missions\<name>\ with its description, module lists, map and
// texts, and the editor's backups of them.
//
//   description.txt  MISSION, then indented: MAP "map.txt", TEXTS "texts.txt",
//                    SOURCES "sources.txt", [LIBARYSOURCES "libarysources.txt"],
//                    CAMPAIGN c m, AUTOR a, ENABLED_INPUT_OUTPUT|DISABLED_INPUT_OUTPUT
//                    i o, END_OF_MISSION (older files: COMPILED w, UNCOMPILED and
//                    an inline SOURCE_CODES list are read too)
//   sources.txt      SOURCE_CODES, ENABLED|DISABLED name per module, END_OF_SOURCE_CODES
//   map.txt, map.bin2, nodes.bin   the game-state file (map.bin, an older form, is
//                    read but never written and removed at every save)
//
// Every file is looked up and written through the data chain, so a mission in an
// archive or a mod is read where it lies. A mission name is one folder name or a
// campaign folder and one folder name ("campA\m01"); anything else (parent or
// absolute parts, more levels, control characters) is refused before it reaches
// the disk. Backups lie beside the program's data, in
// ..\BackupData\Missions\<name>\ (Version NN, BACKUP, REMOVED); a backup copies
// the plain files of the mission folder only, and never follows a symbolic link,
// neither to read a file nor to write one.
//
// Reading stops only at END_OF_MISSION and END_OF_SOURCE_CODES; a file that ends
// before them is refused as damaged, naming the file and its line (a report of the
// script compiler in the editor goes on reading, so the end of the words must
// end it).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/display_names.h"

namespace session {

// The mission folder reader's and writer's owner record.
struct TMissionFolderState {
  // The current mission name (one folder level allowed).
  std::string mission_name;
  // The TEXTS name of the description (kept; texts load by fixed names).
  std::string texts_file;
  // The campaign and mission numbers; stand-alone unless the campaign is above 0.
  int32_t campaign_number = 0;
  int32_t mission_number = 0;
  bool standalone = true;
  // The author (AUTOR).
  std::string author;
  // The campaign-data exchange: input and output names and whether it is on.
  std::string input_name;
  std::string output_name;
  bool input_output_enabled = false;
  // The name lists (counter texts; building and character names for the display
  // names, which translate no first names or surnames: no option turns that on)
  // and the hints.
  std::vector<std::u16string> counter_names;
  simulation::TNameTexts name_texts;
  std::vector<std::u16string> hints;
  // The mission's files are read and its scripts ready.
  bool mission_ready = false;
  // The campaign archive LoadMission linked (empty: none), unlinked at session end.
  std::string linked_archive;
  bool sound_archive_mounted = false;
};
extern TMissionFolderState MissionFolders;

// Checks a mission name (one folder name, or a folder, '\' and a folder name) and
// returns it with '/' read as '\'; EBadName naming it otherwise.
std::string CheckMissionName(std::string_view name);
// "Missions\" + name + "\".
std::string MissionFolder(std::string_view name);

// Splits at the first '\': the folder part keeps the '\'; without one the folder
// part is "default".
void split_mission_name(std::string_view name, std::string& folder_part, std::string& name_part);
// Whether folder (an engine path) has a sub-folder named name, ignoring case; a
// name with a folder part is looked up in that sub-folder.
bool FolderHasEntry(std::string_view folder, std::string_view name);
// Creates the folder and its missing parents; an empty path, one shorter than 3
// characters or an existing folder gives true.
bool CreateDirectoryPath(std::string_view path);
// Whether the path names an existing folder.
bool IsDirectory(std::string_view path);

// The description.txt of the current mission and a module list file (libraries:
// every entry ENABLED), as save_mission writes them.
std::vector<uint8_t> MissionDescriptionBytes();
std::vector<uint8_t> ModuleListBytes(const std::vector<std::string>& entries, bool libraries);
// Writes description.txt, sources.txt and (with libraries) libarysources.txt;
// unless description_only, also map.txt and map.bin2, and removes map.bin.
void save_mission(std::string_view name, bool description_only);
// Refreshes the BACKUP copy when the mission folder exists, then saves it whole.
void save_mission_with_backup(std::string_view name);
// Copies the current mission's files into a new Version NN folder (versioned) or
// into BACKUP; gives the folder made.
std::string BackupMission(bool versioned);
// Moves the mission's files into REMOVED and deletes the mission folder.
void RemoveMission(std::string_view name);
// Copies every file of Missions\source into Missions\target.
void copy_mission_files(std::string_view source, std::string_view target);

// What a mission's description says (its module lists read in).
struct TMissionDescription {
  std::string map_file;  // the MAP name (empty: none)
  std::string texts_file;
  std::vector<std::string> modules;    // entries led by '+' or '-'
  std::vector<std::string> libraries;  // names without a state character
  int32_t campaign_number = 0;
  int32_t mission_number = 0;          // the mission's number in that campaign
  std::string author;
  std::string input_name;
  std::string output_name;
  bool input_output_enabled = false;
};
// Parses a description's text (file names errors); read_list gives the text of a
// module list file by its name in the folder, nothing when there is none.
TMissionDescription ParseMissionDescription(std::string text, std::string_view file,
                                            const std::function<std::optional<std::string>(const std::string&)>& read_list);
// Reads and parses the description of Missions\name\ through the data chain,
// changing nothing; ELoadError naming the file and line when it is damaged.
TMissionDescription ReadMissionDescription(std::string_view name);
// Reads the description of Missions\name\ (and, when load_map, its map) into the
// session: module lists, numbers, names, texts, name lists and hints.
void LoadMission(std::string_view name, bool load_map);
// After the mission's files were read: the colour profile (an engine name through
// the data chain), the palettes of every object and of the grass, and the scripts
// (the stored code, else compiled); the mission is then ready.
void PrepareMissionRun(std::string_view colour_profile);
// The mission start: LoadMission with the colour profile, palettes and scripts.
void StartMissionFiles(std::string_view name, bool load_map);
// Parses a module list file's text (SOURCE_CODES ... END_OF_SOURCE_CODES) into
// entries led by '+' or '-' (library names without one); file names errors.
std::vector<std::string> ReadModuleList(std::string text, std::string_view file, bool libraries);

// The campaign archive a mission name belongs to ("_am05_cont" -> "am05"), or
// empty when the name names none.
std::string CampaignArchiveName(std::string_view mission_name);
// The backup root ..\BackupData\Missions\<name> (an engine path).
std::string MissionBackupRoot(std::string_view name);
// Unlinks the campaign archive LoadMission linked.
void UnlinkMissionArchive();
// The game program's data chain holds only the archives. This adds the loose
// files beside the program to it (the mission folders the editor and the demo
// tool write), asked after a mod and ahead of the archives as the editor asks
// them, so that StartMission finds a mission folder no archive holds. The editor
// has them already; a second call does nothing.
void OpenLooseMissionFolders();

void ResetMissionFolders();

}  // namespace session
