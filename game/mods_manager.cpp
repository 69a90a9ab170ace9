#include "game/mods_manager.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/file_lists.h"
#include "foundation/archive/language_setup.h"
#include "foundation/archive/pak.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "game/game_shell_state.h"
#include "game/achievements_panel.h"
#include "game/main_menu.h"
#include "game/mods_window.h"
#include "game/sequences/sequences_state.h"
#include "game/side_choice.h"
#include "game/skirmish_list.h"
#include "game/title_form.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_fonts.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/opengl/surfaces.h"
#include "map/drawers/weather.h"
#include "media/sound_archives.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/start_window.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "screens/game_screen.h"
#include "screens/help_viewer.h"
#include "screens/options_screen.h"
#include "screens/saved_game_list.h"
#include "screens/screens_state.h"
#include "session/game_init.h"
#include "toolkit/desktop.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_templates.h"
#include "toolkit/ui_colours.h"

namespace game {

namespace {

using foundation::DataChain;

// The mod state the mod ini and the switch change, kept to be put back.
struct TModSnapshot {
  bool active = false;
  std::string folder, name, versionText;
  double versionNumber = 0;
  foundation::TModIni ini;
  bool official = false;
};

TModSnapshot TakeSnapshot() {
  return {DataChain.modActive,    DataChain.modName,    DataChain.modDisplayName, DataChain.modVersionText,
          DataChain.modVersionNumber, DataChain.modIni, DataChain.officialMod};
}

void PutBack(const TModSnapshot& s) {
  DataChain.modActive = s.active;
  DataChain.modName = s.folder;
  DataChain.modDisplayName = s.name;
  DataChain.modVersionText = s.versionText;
  DataChain.modVersionNumber = s.versionNumber;
  DataChain.modIni = s.ini;
  DataChain.officialMod = s.official;
}

std::string ModsFolder() { return DataChain.gameFolder + "mods\\"; }

// The pak of the mod's archive mods\<folder>\mod.qmp, or of the folder itself.
// A damaged archive raises its load error instead of ending the program.
std::unique_ptr<foundation::TPak> MakeModPak(const std::string& folder) {
  const std::string base = ModsFolder() + folder + "\\";
  if (platform::FileExists(base + "mod.qmp"))
    return std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "GamePak", .damagedIsError = true, .archiveName = "mods\\" + folder + "\\mod"});
  return std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .sourceFolder = base});
}

// A list's entries that are not one plain name are dropped; no entry left is no list.
void KeepPlainNames(std::unique_ptr<std::vector<std::string>>& list, const char* what) {
  if (!list) return;
  const size_t before = list->size();
  std::erase_if(*list, [](const std::string& entry) { return !foundation::IsPlainComponent(foundation::Trim(entry)); });
  if (list->size() != before)
    foundation::WriteLog(4, "QuelOGL: " + std::string(what) + ": " + std::to_string(before - list->size()) +
                                " entries that are not one plain name were dropped");
  if (list->empty()) list.reset();
}

// The profile the main tree remembers for the mod (text 419 when none).
void SelectRememberedProfile() {
  const std::u16string fallback = foundation::GetText(419, true);
  std::u16string profile = fallback;
  if (foundation::RegistryTrees.MainRegTree)
    profile = foundation::RegistryTrees.MainRegTree->ReadWideString(
        foundation::AnsiToWide(foundation::GetProfileRoot() + "profile"), fallback);
  if (!foundation::IsPlainComponent(foundation::WideToUtf8(profile))) profile = fallback;
  if (!foundation::IsPlainComponent(foundation::WideToUtf8(profile))) profile = u"Player";
  foundation::SetProfile(profile);
}

// The shell's windows take the new mod's texts and look at their next showing:
// those that keep their captions from their making are made again.
void RenewWindows() {
  toolkit::TDXControl* desktop = toolkit::ToolkitState.Desktop;
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->LastInterfaceType = -1;
  if (desktop) {
    if (GameShellState.profileWindow) {
      toolkit::FreeControl(GameShellState.profileWindow);
      GameShellState.profileWindow = toolkit::NewControl<TProfile>(desktop);
    }
    if (GameShellState.sideChoice) {
      toolkit::FreeControl(GameShellState.sideChoice);
      GameShellState.sideChoice = toolkit::NewControl<TChoiceSide>(desktop);
    }
    if (GameShellState.skirmishWindow) {
      toolkit::FreeControl(GameShellState.skirmishWindow);
      GameShellState.skirmishWindow = toolkit::NewControl<TSkirmish>(desktop);
    }
  }
  if (TMods* mods = GameShellState.modsWindow) mods->LastInterfaceType = -1;
  if (TAchievements* panel = GameShellState.achievementsPanel) panel->LastInterfaceType = -1;
  if (TTitleForm* title = GameShellState.titleForm) title->Rebuild();
  screens::DestroyOptionsScreen();
  screens::DestroySavedGameList();
  if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen) {
    if (screen->HelpForm) screen->HelpForm->Reload();
  }
  // The game screen's art and command icons load again for the next session.
  screens::ScreensState.GameScreen.LoadedScreenType = -1;
}

// Steps of the switch once the new mod's pak is open (see the banner).
void TakeModData(std::unique_ptr<foundation::TPak> pak) {
  foundation::UnlinkModArchives();
  DataChain.modPak = std::move(pak);
  DataChain.allowList.reset();
  DataChain.disallowList.reset();
  DataChain.modArchiveChecksum = ModArchiveCrc();
  TStartOptions& options = GameShellState.options;
  if (DataChain.modActive) {
    foundation::LinkModArchives(DataChain.modName);
    foundation::LoadNameList("allowlist.txt", DataChain.allowList);
    foundation::LoadNameList("disallowlist.txt", DataChain.disallowList);
    DataChain.officialMod = DataChain.modPak->isArchive && DataChain.modPak->official;
    options.clanLeagueEnabled = options.clanLeagueTest || DataChain.officialMod;
  } else {
    DataChain.officialMod = false;
    options.clanLeagueEnabled = true;
  }
  foundation::LoadNameList("allowlist_CB.txt", DataChain.allowListCB);
  foundation::LoadNameList("disallowlist_CB.txt", DataChain.disallowListCB);
  KeepPlainNames(DataChain.allowList, "allowlist.txt");
  KeepPlainNames(DataChain.disallowList, "disallowlist.txt");
  KeepPlainNames(DataChain.allowListCB, "allowlist_CB.txt");
  KeepPlainNames(DataChain.disallowListCB, "disallowlist_CB.txt");
  if (!options.soundsDisabled) media::ReopenModSoundSets();
  // The language texts of the new chain.
  foundation::InitLanguage();
  foundation::LanguageFromParams();
  foundation::LoadTextsBin();
  foundation::SetSubstitutionWords(foundation::GetText(996, true), foundation::GetText(997, true));
  // The interface fonts of the new chain, read into the objects the controls
  // hold; the OpenGL fonts drawn from them load again at their next use.
  graphics::CreateUIFonts();
  graphics::FontManager().ReleaseAll();
  SelectRememberedProfile();
  // The interface definitions; parameters and colours are replaced in place.
  const int32_t type = graphics::DisplayState.UIType;
  toolkit::LoadUIParameters();
  toolkit::LoadUIColors();
  toolkit::LoadNationFiles();
  graphics::DisplayState.UIType = type;
  if (graphics::DisplayState.SurfCache) graphics::DisplayState.SurfCache->ReloadAll();
  // The game data definitions and the picture sets of the new chain, for the
  // next session (no session runs while the mod switches).
  session::game_done();
  session::game_init();
  graphics::free_all_graphics();
  graphics::load_all_graphics();
  RenewWindows();
  multiplayer::RenewMultiplayerWindowsForMod();
  multiplayer::TakeSwitchedMod();
  // The cursor's pictures and the weather's rain and snow of the new chain.
  if (graphics::DisplayState.MouseCursors[0] != nullptr) {
    graphics::LoadCursorPictures();
    graphics::LoadCursorPicture(0);
  }
  map::ReloadWeatherPictures();
}

// What "Default" sets beyond an empty mod folder.
void SetDefaultValues() {
  DataChain.modName.clear();
  DataChain.modDisplayName.clear();
  DataChain.modIni.Mod_Music.clear();
  DataChain.modVersionText.clear();
  DataChain.modVersionNumber = 0;
  DataChain.modActive = false;
  DataChain.modIni.NewMainMenu = false;
  DataChain.modIni.XichtBack_US = "us-pozadi";
  DataChain.modIni.XichtBack_RU = "pokus2-3";
  DataChain.modIni.XichtBack_AR = "pokus2-3";
  DataChain.modIni.OptionsColumns = 3;
  DataChain.modIni.GameInit_Separate_Files = true;
}

std::string ModLabel() { return DataChain.modActive ? DataChain.modDisplayName : std::string(kDefaultModEntry); }

// The new mod's data did not all load: the mod the game had is taken again, whose
// data loaded before; should it no longer load either, the game's own data are
// taken. Adds to error what the game runs on now.
void TakeBack(const TModSnapshot& previous, std::string& error) {
  PutBack(previous);
  try {
    TakeModData(DataChain.modActive ? MakeModPak(DataChain.modName) : nullptr);
    error += " The game stays on '" + ModLabel() + "'.";
    return;
  } catch (const std::exception& e) {
    error += " '" + ModLabel() + "' does not load again either: " + e.what();
  }
  PutBack(previous);
  SetDefaultValues();
  TakeModData(nullptr);
  error += " The game is on 'Default'.";
}

bool SwitchMod(const TModSnapshot& previous, std::string& error) {
  std::unique_ptr<foundation::TPak> pak;
  if (DataChain.modActive) {
    if (!foundation::IsPlainComponent(DataChain.modName)) {
      error = "The mod folder '" + DataChain.modName + "' is not one plain folder name.";
      PutBack(previous);
      return false;
    }
    try {
      pak = MakeModPak(DataChain.modName);
    } catch (const std::exception& e) {
      error = "The mod '" + DataChain.modDisplayName + "' cannot be opened: " + e.what();
      PutBack(previous);
      return false;
    }
  }
  // A damaged file among the mod's definitions, pictures or interface files
  // stops the switch where it is read; what the switch let go of is taken again.
  try {
    TakeModData(std::move(pak));
  } catch (const std::exception& e) {
    error = "The mod '" + ModLabel() + "' cannot be used: " + e.what() + ".";
    TakeBack(previous, error);
    SayShellLine(error);
    return false;
  }
  SayShellLine("the mod is now " + ModLabel());
  return true;
}

}  // namespace

std::vector<TModEntry> ListMods() {
  std::vector<TModEntry> mods;
  const TModSnapshot current = TakeSnapshot();
  for (const platform::FolderEntry& file : platform::ListFolder(ModsFolder())) {
    if (file.isFolder || file.name.size() <= 4 ||
        !foundation::SameText(file.name.substr(file.name.size() - 4), ".ini"))
      continue;
    foundation::ReadModIni(ModsFolder() + file.name);
    mods.push_back({DataChain.modDisplayName, file.name.substr(0, file.name.size() - 4)});
  }
  PutBack(current);
  return mods;
}

bool SelectModByName(const std::string& name, std::string& error) {
  error.clear();
  const TModSnapshot previous = TakeSnapshot();
  if (name == kDefaultModEntry) {
    SetDefaultValues();
    return SwitchMod(previous, error);
  }
  for (const TModEntry& mod : ListMods()) {
    if (mod.name != name) continue;
    DataChain.modName = mod.folder;
    foundation::ReadModIni(ModsFolder() + mod.folder + ".ini");
    DataChain.modActive = true;
    return SwitchMod(previous, error);
  }
  error = "No mod is named '" + name + "'.";
  return false;
}

bool SelectModByFolder(const std::string& folder, std::string& error) {
  error.clear();
  const TModSnapshot previous = TakeSnapshot();
  DataChain.modName = folder;
  if (!folder.empty()) {
    if (!foundation::IsPlainComponent(folder)) {
      error = "The mod folder '" + folder + "' is not one plain folder name.";
      PutBack(previous);
      return false;
    }
    foundation::ReadModIni(ModsFolder() + folder + ".ini");
    DataChain.modActive = true;
  } else {
    DataChain.modActive = false;
    DataChain.modDisplayName.clear();
    DataChain.modIni.Mod_Music.clear();
    DataChain.modVersionText.clear();
    DataChain.modVersionNumber = 0;
  }
  return SwitchMod(previous, error);
}

bool JoinWithMod(const std::string& folder, std::string& error) {
  if (!SelectModByFolder(folder, error)) return false;
  multiplayer::TCreateJoinRetunForm* window = multiplayer::MultiplayerModule.start_window;
  if (window == nullptr) return true;
  if (window->Visible)
    window->FormShow();
  else
    window->Show();
  window->Command(multiplayer::start_command::Join);
  return true;
}

uint32_t ModArchiveCrc() {
  if (!DataChain.modActive || !foundation::IsPlainComponent(DataChain.modName)) return 0;
  const std::string file = ModsFolder() + DataChain.modName + "\\mod.qmp";
  if (!platform::FileExists(file)) return 0;
  std::string bytes;
  if (!platform::ReadHostFile(platform::ResolveEnginePath(file), bytes)) return 0;
  return foundation::StandardCrc32(bytes.data(), bytes.size());
}

}  // namespace game
