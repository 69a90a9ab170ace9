/*
 * Lists the mods of the program folder and builds new ones: CreateMod checks the short name, makes
 * the folder tree, writes the ini and then copies chosen archive members through ExtractArchive
 * and ExtractPakToFolder. Listing and folder creation use std::filesystem paths, while archives
 * and ini reading use engine paths with '\'. Failures up to the ini are refusals returned as text.
 * Failures during extraction are collected in the mod's not_extracted and do not undo the mod.
 */
#include "editor/core/mod_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak.h"
#include "foundation/errors.h"
#include "foundation/ini_files.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "platform/files.h"
#include "platform/host_paths.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModFolders[] = {"Missions",       "Missions/__AM",          "Missions/__AR",
                                       "Missions/__RU",  "Missions/_Multiplayer", "Missions/_Skirmish"};

fs::path ModsFolder() { return fs::path(platform::ProgramFolder()) / "mods"; }

// Compares plain ASCII ranges, so the result does not depend on the locale and every byte of a
// non-ASCII character is refused.
bool ShortNameCharacter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' ||
         ch == '_' || ch == '-';
}

// An ini value on one line.
std::string IniValue(std::string_view text) {
  // A line break inside a typed value would start a new ini line and could add a key or a section.
  // Each break character becomes a blank, so "1.0\r\nX=1" stays one value, "1.0  X=1".
  std::string value(text);
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  return value;
}

// Brings both slash styles and any letter case to one form: "Missions/__AM/a.txt" becomes
// "missions\__am\a.txt". The unsigned char parameter matters, since std::tolower is undefined for
// negative values.
std::string LowerSlashed(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char ch) {
    return ch == '/' ? '\\' : static_cast<char>(std::tolower(ch));
  });
  return out;
}

// Matches a part anywhere in name, not just at its start. The parts must be given in lower case
// with '\', because name has been through LowerSlashed.
bool ContainsAny(const std::string& name, std::initializer_list<const char*> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const char* part) { return name.find(part) != std::string::npos; });
}

// The label of the archives opened for an extraction.
constexpr const char* kExtractLabel = "Editor Extract Pak";

// Opens the archive (an engine path without its ".QMP"), links the patch
// archives given and extracts it into the mod; a missing or damaged archive is
// noted, not fatal.
void ExtractArchive(const std::string& archive, std::initializer_list<const char*> patches, TNewMod& mod,
                    const std::string& target) {
  const std::string file = archive + ".QMP";
  if (!platform::FileExists(file)) {
    mod.not_extracted.push_back(file + ": no such archive");
    return;
  }
  try {
    foundation::TPak pak({.label = kExtractLabel, .damagedIsError = true, .archiveName = "|" + archive});
    // Each patch is looked up in the program folder and linked only if it passes IsPatchArchive,
    // so a patch that does not pass is skipped without a note.
    for (const char* patch : patches)
      if (foundation::IsPatchArchive(platform::ProgramFolderEngine() + patch + ".qmp")) pak.AddPakFile(patch, false, -1);
    // Adds to the count, since one CreateMod call may come here for several archives.
    mod.extracted += ExtractPakToFolder(pak, target, mod.extraction, mod.not_extracted);
  } catch (const foundation::EQuelError& e) {
    mod.not_extracted.push_back(file + ": " + e.what());
  }
}

bool IniFileName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext == ".ini";
}

}  // namespace

std::vector<TModInfo> ScanMods() {
  std::vector<std::string> files;
  // With an error_code the iterator does not throw when the mods folder is absent or unreadable;
  // the loop is just empty and so is the list.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(ModsFolder(), error)) {
    if (entry.is_regular_file(error) && IniFileName(entry.path())) files.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified. Sorting fixes it, which also keeps the "MOD n" names below
  // stable between scans. The comparison is bytewise, so capitals come before small letters.
  std::sort(files.begin(), files.end());
  std::vector<TModInfo> mods;
  for (const std::string& file : files) {
    TModInfo info;
    // Cuts the four characters of ".ini"; IniFileName has already made sure the name ends that
    // way, in whatever case.
    info.short_name = file.substr(0, file.size() - 4);
    if (info.short_name.empty()) continue;
    const foundation::TIniFile ini(platform::ProgramFolderEngine() + "mods\\" + file);
    info.display_name = ini.ReadString("main", "mod", "");
    // The number is the entry's own position counted from 0, not a count of nameless mods: a
    // nameless mod after two listed ones is "MOD 2".
    if (info.display_name.empty()) info.display_name = "MOD " + std::to_string(mods.size());
    mods.push_back(std::move(info));
  }
  return mods;
}

bool ModsIniPresent() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(ModsFolder(), error)) {
    if (entry.is_regular_file(error) && IniFileName(entry.path())) return true;
  }
  return false;
}

// The length limit counts kept characters only, so dropped ones use up no room. Blanks are refused
// until something has been kept, which covers blanks after dropped characters too: "/ My!Mod"
// gives "MyMod".
std::string CleanShortName(std::string_view text) {
  std::string name;
  for (const char ch : text) {
    if (!ShortNameCharacter(ch) || (name.empty() && ch == ' ')) continue;
    if (name.size() < kModShortNameLength) name += ch;
  }
  return name;
}

std::string CreateMod(TNewMod& mod) {
  const std::string clean = CleanShortName(mod.short_name);
  // The cleaned name is handed back and nothing is made, so the user can see the changed name
  // first; calling again with it passes this test.
  if (clean != mod.short_name) {
    mod.short_name = clean;
    return kBadShortNameText;
  }
  if (clean.empty()) return kInvalidShortNameText;
  const fs::path folder = ModsFolder() / clean;
  std::error_code error;
  fs::create_directories(ModsFolder(), error);
  // create_directory returns false without an error when the folder already exists. That case is
  // refused too, so the folder of an existing mod is never reused.
  if (error || !fs::create_directory(folder, error) || error) return kInvalidShortNameText;
  for (const char* sub : kModFolders) {
    fs::create_directories(folder / sub, error);
    if (error) return kInvalidShortNameText;
  }
  std::string ini = "[Main]\r\nMod=" + IniValue(mod.name) + "\r\nMod_Ver=" + IniValue(mod.version) + "\r\n";
  if (!mod.menu_music.empty()) ini += "Mod_Music=" + IniValue(mod.menu_music) + "\r\n";
  ini += "Req_Ver=" + IniValue(foundation::ProcessState.versionText) + "\r\nMulti_Name=\r\n";
  // Binary mode keeps the "\r\n" written above exactly as it is on every platform.
  std::ofstream file(ModsFolder() / (clean + ".ini"), std::ios::binary);
  file << ini;
  // Closing before the test flushes the buffer, so a write that fails only then, on a full disk
  // for example, is noticed as well.
  file.close();
  if (!file) return kInvalidShortNameText;
  const TModExtraction& e = mod.extraction;
  if (!e.campaigns && !e.multiplayer && !e.skirmish && !e.data) return {};
  const std::string target = platform::ProgramFolderEngine() + "mods\\" + clean + "\\";
  if (e.campaigns) {
    // The campaign archives' folder, whatever the case of its name.
    fs::path disk2;
    // Without a matching folder disk2 stays empty, the next iterator reports an error and yields
    // nothing, and no campaign archive is opened.
    for (const fs::directory_entry& entry : fs::directory_iterator(platform::ProgramFolder(), error))
      if (entry.is_directory(error) && LowerSlashed(entry.path().filename().string()) == "disk2") disk2 = entry.path();
    std::vector<std::string> archives;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk2, error))
      if (entry.is_regular_file(error) && LowerSlashed(entry.path().extension().string()) == ".qmp")
        archives.push_back(entry.path().stem().string());
    std::sort(archives.begin(), archives.end());
    for (const std::string& archive : archives)
      ExtractArchive(platform::ProgramFolderEngine() + disk2.filename().string() + "\\" + archive, {}, mod, target);
  }
  // Runs when at least one box is ticked, campaigns alone included. ModExtractionAccepts then
  // picks the members that belong to the ticked boxes.
  ExtractArchive(platform::ProgramFolderEngine() + "Data1", {"patch", "patch1", "patch2", "patch3"}, mod, target);
  return {};
}

// The texts.bin test comes first because "texts\texts.bin" would otherwise pass with the data box.
// With that box ticked "Texts/a.txt" is taken; with only the skirmish box it is not.
bool ModExtractionAccepts(const TModExtraction& e, std::string_view member) {
  const std::string name = LowerSlashed(member);
  if (name.find("texts.bin") != std::string::npos) return false;
  return (e.campaigns && ContainsAny(name, {"campaigns\\", "missions\\__am\\", "missions\\__ar\\", "missions\\__ru\\"})) ||
         (e.multiplayer && ContainsAny(name, {"missions\\_multiplayer\\"})) ||
         (e.skirmish && ContainsAny(name, {"missions\\_skirmish\\"})) ||
         (e.data && ContainsAny(name, {"groundbi\\", "texts\\", "gallery\\", "data\\"}));
}

int32_t ExtractPakToFolder(foundation::TPak& pak, const std::string& folder, const TModExtraction& extraction,
                           std::vector<std::string>& not_extracted) {
  if (folder.empty()) return 0;
  pak.TakeOwnership();
  // Names are copied out first, so the directory is not being iterated while members are
  // extracted.
  std::vector<std::string> members;
  for (const auto& [name, entry] : pak.directory)
    if (ModExtractionAccepts(extraction, name)) members.push_back(name);
  int32_t written = 0;
  for (const std::string& member : members) {
    bool done = false;
    try {
      // A false return and an EQuelError both leave done false, so the member is listed once as
      // not extracted and the loop goes on with the next.
      done = pak.ExtractFileInto(member, folder);
    } catch (const foundation::EQuelError& e) {
      foundation::WriteLog(4, "qm_zudiveDIZ: not extracted " + member + ": " + e.what());
    }
    if (done) {
      ++written;
    } else {
      not_extracted.push_back(member);
    }
  }
  return written;
}

}  // namespace editor
