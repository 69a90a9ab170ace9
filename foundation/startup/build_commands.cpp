/*
 * Builds the archives the command line can ask for: faces, campaign missions and the common data.
 * FindBuildCommand and IsFacePakCommand only choose; the caller then runs the matching build.
 * Apart from the face pak, the builds fill parallel lists in DataChain (files and folders, with a
 * base for each entry) through AddGroundPicture and AddFolder, and BuildArchiveFromLists packs
 * what the lists hold at that moment. The lists are shared state, so they must be emptied between
 * archives. ReadBuildSources has to run before the builds that use configured folders, and
 * failures leave as exceptions.
 */
#include "foundation/startup/build_commands.h"

#include <cstdio>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/ini_files.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text_file.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "foundation/archive/data_chain.h"

namespace foundation {

namespace {

// The 26 data folders of Data1, spelled as the data folders are.
constexpr const char* kCommonFolders[26] = {
    "Buildings", "Buildings_small", "Campaigns", "Cursors",   "Cursors_small", "Data",
    "Efects",    "Efects_small",    "Enviroment", "Enviroment_small", "Fonts", "Gallery",
    "Grass",     "Grass_small",     "GroundAnim", "Intro",    "Interface",     "Misc",
    "Misc_small", "People",         "People_small", "Texts",  "Titles",        "Textures",
    "Vehicles",  "Vehicles_small"};

// A configured folder as an engine path with a trailing backslash.
std::string ConfiguredFolder(const std::string& value) {
  // The value may be written with the host's separators, so it is converted before the test for an
  // absolute path. A relative "faces" becomes the folder faces under the program folder.
  const std::string engine = platform::HostToEngine(value);
  return AddBackslash(IsAbsolutePath(engine) ? engine
                                             : DataChain.gameFolder + NormaliseDataName(engine, "[Build] folder"));
}

std::vector<std::string> ReadLines(const std::string& path) {
  TextFile file;
  file.Assign(path);
  ResetNamed(file, path);
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLn());
  return lines;
}

// The ground picture named by a MAP_GBI line: the text from the 9th character
// of the keyword on, trimmed.
std::string GroundPictureOf(const std::string& line) {
  // Pos counts from 1: in "  MAP_GBI  mp1b.gbi " it gives 3, so the copy starts at 11, past the
  // keyword and one separator, and Trim drops the remaining blanks. Callers test for the keyword
  // first, since Pos gives 0 without it.
  const int at = Pos("MAP_GBI", line);
  return Trim(Copy(line, at + 8, static_cast<int64_t>(line.size())));
}

// NormaliseDataName raises EBadName for a name like ..\..\secret.gbi before either list has grown,
// so files and bases stay paired.
void AddGroundPicture(const std::string& picture) {
  DataChain.buildFiles.push_back(DataChain.dataRoot + "GroundBI\\" + NormaliseDataName(picture, "ground picture"));
  DataChain.buildFileBases.push_back(DataChain.dataRoot);
}

void AddFolder(const std::string& folder, const std::string& base) {
  DataChain.buildFolders.push_back(folder);
  DataChain.buildFolderBases.push_back(base);
}

void Report(const std::string& text) {
  WriteLog(1, text);
  std::printf("%s\n", text.c_str());
  // Flushed at once, because the process may end right after a build.
  std::fflush(stdout);
}

// Tells what the pak's build did; raises when the archive could not be written.
void CheckBuild(const TPak& pak) {
  const PakBuildResult& result = pak.LastBuild();
  // Skipped files are told before the result is tested, so they are listed for a failed build too.
  for (const PakSkippedFile& skipped : result.skipped) Report("  skipped " + skipped.path + " (" + skipped.reason + ")");
  const std::string archive = platform::ShownPath(pak.archivePath);
  if (!result.ok) throw EArchiveBuildError(archive + " not built: " + result.error);
  Report(archive + ": " + IntToStr(result.added) + " members written, " + IntToStr(result.reused) +
         " kept");
}


// The folders directly in a folder, in listing order.
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& e : platform::ListFolder(folder)) {
    if (e.isFolder && !e.isLink) names.push_back(e.name);
  }
  return names;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The mission number of a campaign mission: the last word of the description's
// last CAMPAIGN line.
int32_t CampaignMissionNumber(const std::string& descriptionPath) {
  std::string last;
  bool found = false;
  for (const std::string& line : ReadLines(descriptionPath)) {
    if (Contains(line, "CAMPAIGN")) {
      // The trim comes first because a trailing blank would leave an empty last word. "CAMPAIGN 1
      // old" followed by "  CAMPAIGN am 3  " ends as "CAMPAIGN am 3", whose text after the last
      // blank gives 3.
      last = Trim(line);
      found = true;
    }
  }
  QUEL_ASSERT(found, "No CAMPAIGN line in " + platform::ShownPath(descriptionPath), "global");
  const size_t blank = last.find_last_of(' ');
  const std::string number = blank == std::string::npos ? last : last.substr(blank + 1);
  int32_t n;
  if (!TryStrToInt(number, n)) {
    throw EArchiveBuildError("Bad mission number '" + number + "' in " + platform::ShownPath(descriptionPath));
  }
  return n;
}

}  // namespace

void ReadBuildSources() {
  // Starting from fresh defaults lets each read below pass the field's own value as its default,
  // so a key missing now does not keep an earlier setting.
  DataChain.buildSources = TBuildSources{};
  const TIniFile ini(DataChain.gameFolder + "quel.ini");
  DataChain.buildSources.faceSource = ini.ReadString("Build", "FaceSource", DataChain.buildSources.faceSource);
  DataChain.buildSources.dialogSource = ini.ReadString("Build", "DialogSource", DataChain.buildSources.dialogSource);
  DataChain.buildSources.soundRoot = ini.ReadString("Build", "SoundRoot", DataChain.buildSources.soundRoot);
}

bool IsFacePakCommand(const std::vector<std::string>& args) { return !args.empty() && args[0] == "make_facepak"; }

BuildCommand FindBuildCommand(const std::vector<std::string>& args) {
  std::string joined;
  // Missing arguments add only blanks. The search runs over the joined text, so a longer word such
  // as xmake_missionsx matches as well.
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) joined += ' ';
    if (i < args.size()) joined += args[i];
  }
  joined = LowerCase(joined);
  if (Contains(joined, "make_missions")) return BuildCommand::Missions;
  if (Contains(joined, "make_common")) return BuildCommand::Common;
  return BuildCommand::None;
}

void BuildFacePak() {
  const std::string source = ConfiguredFolder(DataChain.buildSources.faceSource);
  // A missing folder would make an empty face archive in place of the real one.
  if (!platform::FolderExists(source)) {
    throw EArchiveBuildError("make_facepak: the face source folder " + platform::ShownPath(source) +
                             " does not exist (quel.ini [Build] FaceSource)");
  }
  // The pak is local to this function; GlobalInit opens Data3 afterwards with an object of its
  // own.
  const TPak pak({.label = "FacePak", .archiveName = "Data3", .sourceFolder = source});
  CheckBuild(pak);
}

void BuildMapPaks() {
  const std::string dialogs = ConfiguredFolder(DataChain.buildSources.dialogSource);
  const std::string soundRoot = ConfiguredFolder(DataChain.buildSources.soundRoot);
  ForceDirectories(DataChain.gameFolder + "Disk2\\");
  for (const std::string group : {"__am", "__ru"}) {
    const std::string letters = group.substr(2);
    const std::string groupFolder = DataChain.dataRoot + "missions\\" + group + "\\";
    const std::vector<std::string> names = SubFolders(groupFolder);
    for (const std::string& mission : names) {
      // A name with an underscore is a companion folder, such as 01_cont for mission 01, and goes
      // into that mission's archive instead of getting its own.
      if (Contains(mission, "^") || Contains(mission, "_")) continue;
      std::string companion;
      for (const std::string& name : names) {
        if (Contains(name, mission + "_")) {
          companion = name;
          break;
        }
      }
      std::vector<std::string> folders = {mission};
      if (!companion.empty()) folders.push_back(companion);

      // Without this the folders of the previous mission would be packed into this one's archives.
      ClearBuildLists();
      for (const std::string& folder : folders) {
        for (const std::string& line : ReadLines(groupFolder + folder + "\\map.txt")) {
          if (!Contains(line, "MAP_GBI")) continue;
          const std::string picture = GroundPictureOf(line);
          AddGroundPicture(picture);
          // The last four characters, the extension, are cut off: am01.gbi goes into
          // Disk2\am01_data. Only the folder's first MAP_GBI line counts, hence the break below.
          BuildArchiveFromLists("Disk2\\" + Copy(picture, 1, static_cast<int64_t>(picture.size()) - 4) + "_data",
                         "newpak in BuildMapPaks");
          // The picture has its own archive now; left in the list, it would also enter the next
          // one.
          DataChain.buildFiles.clear();
          DataChain.buildFileBases.clear();
          break;
        }
      }
      // The folders are added only after the picture archives are built, because every build packs
      // both the file and the folder lists.
      for (const std::string& folder : folders) AddFolder(groupFolder + folder + "\\", DataChain.dataRoot);
      const int32_t number = CampaignMissionNumber(groupFolder + mission + "\\description.txt");
      // The language suffix brings its own backslash, so the one after the dialog folder is
      // removed first. With the suffix "\", group am and mission 3 this gives dialogs\am\03\; with
      // ".GER\" it gives dialogs.GER\am\03\.
      const std::string sounds = ExcludeTrailingBackslash(dialogs) + DataChain.buildLangSuffix + letters + "\\" +
                                 PadZeros(IntToStr(number), 2) + "\\";
      if (!platform::FolderExists(sounds)) Report("  no dialog sounds: " + sounds + " does not exist");
      AddFolder(sounds, soundRoot);
      BuildArchiveFromLists("Disk2\\" + letters + mission, "newpak in BuildMapPaks");
    }
  }
  ClearBuildLists();
}

void BuildCommonPak() {
  // A build that raised may have left its entries in the lists.
  ClearBuildLists();
  bool anySource = false;
  for (const char* folder : kCommonFolders) {
    // Folders that do not exist are entered too and simply add no members; anySource remembers
    // whether at least one was there.
    AddFolder(DataChain.dataRoot + folder + "\\", DataChain.dataRoot);
    anySource = anySource || platform::FolderExists(DataChain.dataRoot + folder);
  }
  const std::string multiplayer = DataChain.dataRoot + "missions\\_multiplayer\\";
  for (const std::string& map : SubFolders(multiplayer)) {
    if (Contains(map, "^") || !platform::FileExists(multiplayer + map + "\\map.txt")) continue;
    AddFolder(DataChain.dataRoot + "Missions\\_multiplayer\\" + map + "\\", DataChain.dataRoot);
    anySource = true;
    // Every MAP_GBI line counts here, unlike in BuildMapPaks, so a map may bring several ground
    // pictures.
    for (const std::string& line : ReadLines(multiplayer + map + "\\map.txt")) {
      if (Contains(line, "MAP_GBI")) AddGroundPicture(GroundPictureOf(line));
    }
  }
  // Nothing to build from would leave an empty Data1 in place of the real one.
  if (!anySource) {
    ClearBuildLists();
    throw EArchiveBuildError("make_common: none of the data folders exists under " +
                             platform::ShownPath(DataChain.dataRoot));
  }
  BuildArchiveFromLists("Data1", "newpak in BuildCommonPak");
  ClearBuildLists();
}

// The contents come from DataChain's build lists, which the caller fills beforehand and clears
// afterwards.
void BuildArchiveFromLists(const std::string& archive, const std::string& label) {
  const TPak pak({.label = label, .quietBuild = true, .archiveName = archive, .sourceFolder = "A:\\"});
  CheckBuild(pak);
}

}  // namespace foundation
