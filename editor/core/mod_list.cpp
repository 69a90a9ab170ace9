#include "editor/core/mod_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/ini_files.h"
#include "foundation/process_helpers.h"
#include "platform/host_paths.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModFolders[] = {"Missions",       "Missions/__AM",          "Missions/__AR",
                                       "Missions/__RU",  "Missions/_Multiplayer", "Missions/_Skirmish"};

fs::path ModsFolder() { return fs::path(platform::ProgramFolder()) / "mods"; }

bool ShortNameCharacter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' ||
         ch == '_' || ch == '-';
}

// An ini value on one line.
std::string IniValue(std::string_view text) {
  std::string value(text);
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  return value;
}

bool IniFileName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext == ".ini";
}

}  // namespace

std::vector<TModInfo> ScanMods() {
  std::vector<std::string> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(ModsFolder(), error)) {
    if (entry.is_regular_file(error) && IniFileName(entry.path())) files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<TModInfo> mods;
  for (const std::string& file : files) {
    TModInfo info;
    info.short_name = file.substr(0, file.size() - 4);
    if (info.short_name.empty()) continue;
    const foundation::TIniFile ini(platform::ProgramFolderEngine() + "mods\\" + file);
    info.display_name = ini.ReadString("main", "mod", "");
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
  if (clean != mod.short_name) {
    mod.short_name = clean;
    return kBadShortNameText;
  }
  if (clean.empty()) return kInvalidShortNameText;
  const fs::path folder = ModsFolder() / clean;
  std::error_code error;
  fs::create_directories(ModsFolder(), error);
  if (error || !fs::create_directory(folder, error) || error) return kInvalidShortNameText;
  for (const char* sub : kModFolders) {
    fs::create_directories(folder / sub, error);
    if (error) return kInvalidShortNameText;
  }
  std::string ini = "[Main]\r\nMod=" + IniValue(mod.name) + "\r\nMod_Ver=" + IniValue(mod.version) + "\r\n";
  if (!mod.menu_music.empty()) ini += "Mod_Music=" + IniValue(mod.menu_music) + "\r\n";
  ini += "Req_Ver=" + IniValue(foundation::ProcessState.versionText) + "\r\nMulti_Name=\r\n";
  std::ofstream file(ModsFolder() / (clean + ".ini"), std::ios::binary);
  file << ini;
  file.close();
  if (!file) return kInvalidShortNameText;
  return {};
}

}  // namespace editor
