/*
 * Takes the game's main window from its settings to its teardown. OpenGameWindow copies the
 * start-up options into the display settings, works out the game's resolution, stores it in the
 * toolkit's screen modes and the virtual screen size, and then creates the window.
 * RunGameWindowUntilClosed stays in the message loop until the window closes and then frees the
 * forms, the session's view and the game screen before the window itself. The registry trees that
 * supply some values may be absent, and built-in defaults apply then.
 */
#include "game/game_window_start.h"

#include "multiplayer/game_hooks.h"

#include <string>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "game/campaign_window.h"
#include "game/game_sessions.h"
#include "game/sequences/sequences_state.h"
#include "game/game_shell_state.h"
#include "game/mods_window.h"
#include "game/achievements_panel.h"
#include "game/title_form.h"
#include "screens/colour_dialogs.h"
#include "graphics/opengl/game_window.h"
#include "game/main_menu.h"
#include "screens/game_screen.h"
#include "screens/file_menu.h"
#include "screens/options_screen.h"
#include "screens/saved_game_list.h"
#include "game/side_choice.h"
#include "screens/loading_screen.h"
#include "screens/debriefing_screen.h"
#include "screens/multi_debriefing.h"
#include "screens/victory_screen.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "toolkit/desktop.h"

namespace game {

void ReadDisplaySettings() {
  const TStartOptions& o = GameShellState.options;
  graphics::TDisplaySettings& s = graphics::DisplayState.DisplaySettings;
  s.windowed = !o.fullScreen;
  s.displayChange = o.fullScreen;
  s.border = o.border;
  s.centerWindow = o.centerWindow;
  // A single resolution counts only in full screen: a windowed start with the option set still
  // gets false here.
  s.singleResolution = o.fullScreen && o.singleResolution;
  s.keepAspectRatio = o.keepAspectRatio;
  s.vsyncOff = o.vsyncOff;
  s.bitOnExit32 = o.bitOnExit32;
  s.limitMouse = o.limitMouse;
  s.developerMode = o.developerMode;
  s.statusLineHidden = foundation::RegistryTrees.MainRegTree
                           ? foundation::RegistryTrees.MainRegTree->ReadBool("DisableFpsCounter", true)
                           : true;
  // The option can only bring the statistics line back; when it is off, the registry's value
  // stands.
  if (o.fpsCounterEnabled) s.statusLineHidden = false;
}

// Modes are told apart by their size alone. With 1024x768, 1024x768, 1280x720 and 1280x1024 listed
// and index 1, the first is number 0, the repeat and the mode only 720 high are skipped, and
// 1280x1024 is returned. A negative index matches no mode and gives 800 x 600 too.
ModeSize PickDisplayMode(int32_t index, std::span<const platform::DisplayModeSize> modes) {
  std::vector<std::string> seen;
  int32_t accepted = 0;
  for (const platform::DisplayModeSize& m : modes) {
    if (m.width < 1024 || m.height < 768) continue;
    const std::string text = std::to_string(m.width) + "x" + std::to_string(m.height);
    bool repeated = false;
    for (const std::string& s : seen) repeated = repeated || s == text;
    if (repeated) continue;
    seen.push_back(text);
    if (accepted == index) return {m.width, m.height};
    ++accepted;
  }
  return {800, 600};
}

void ChooseGameResolution() {
  ModeSize game{800, 600};
  // Without a registry tree the choice is 1. A choice below 1 passes both branches and keeps 800 x
  // 600.
  const int32_t choice =
      foundation::RegistryTrees.MainRegTree ? foundation::RegistryTrees.MainRegTree->ReadInteger("ResDet2011", 1) : 1;
  if (choice == 1) {
    game = {1024, 768};
  } else if (choice >= 2) {
    const std::vector<platform::DisplayModeSize> modes = platform::ListDisplayModes();
    // A choice of 2 asks for index 1, the second accepted mode, and 3 for index 2. When the
    // display lists fewer, the game falls back to 800 x 600.
    game = PickDisplayMode(choice - 1, modes);
  }
  // DEMO800 and DEMO640 take the profile's game mode with their own defaults.
  const foundation::TRegTree* profile = foundation::GameTables.ProfileRegTree.get();
  // Width and height fall back separately: a profile that holds only ScreenModeGameW with 1280
  // gives 1280 x 600 for the first fallback below.
  const auto profileMode = [profile](TModeChoice fallback) {
    if (!profile) return fallback;
    return TModeChoice{profile->ReadInteger("ScreenModeGameW", fallback.width),
                       profile->ReadInteger("ScreenModeGameH", fallback.height)};
  };
  const TStartOptions& o = GameShellState.options;
  const TModeChoice mode = ApplyModeSwitches({game.width, game.height}, o, profileMode({800, 600}),
                                             profileMode({640, 480}));
  game = {mode.width, mode.height};
  toolkit::ToolkitState.ScreenModes[3] = {game.width, game.height};
  toolkit::ToolkitState.ScreenModes[2] = {game.width, game.height};
  // A window keeps one size: the menus take the game's mode, as with SAMERES,
  // instead of shrinking the window to the menu mode after every mission (only a
  // full screen changes the display's mode for them).
  if (o.sameResolution || !o.fullScreen) toolkit::ToolkitState.ScreenModes[1] = {game.width, game.height};
  // The menu's forms are centred by the virtual screen and their labels placed by it, so it has to
  // be the same size as the mode chosen above.
  graphics::DisplayState.VirtualScreenWidth = game.width;
  graphics::DisplayState.VirtualScreenHeight = game.height;
}

void OpenGameWindow() {
  ReadDisplaySettings();
  ChooseGameResolution();
  graphics::GameWindowCreate({}, {});
}

void RunGameWindowUntilClosed() {
  toolkit::RunMessageLoop(nullptr);
  // Forms still shown close; a form that does not let go is left after 1000 tries.
  for (int i = 0; i < 1000 && toolkit::ToolkitState.ActiveForm; ++i) toolkit::ToolkitState.ActiveForm->Hide();
  // Cleared by hand, because a form that did not let go would otherwise remain the active one
  // after it is freed below.
  toolkit::ToolkitState.ActiveForm = nullptr;
  toolkit::FreeControl(GameShellState.mainMenu);
  toolkit::FreeControl(GameShellState.profileWindow);
  toolkit::FreeControl(GameShellState.sideChoice);
  toolkit::FreeControl(GameShellState.skirmishWindow);
  DestroyCampaignWindow();
  DestroySequenceScreens();
  toolkit::FreeControl(GameShellState.titleForm);
  toolkit::FreeControl(GameShellState.modsWindow);
  toolkit::FreeControl(GameShellState.achievementsPanel);
  screens::DestroyColourDialogs();
  screens::DestroySavedGameList();
  screens::DestroyOptionsScreen();
  screens::DestroyLoadingScreen();
  screens::DestroyVictoryScreen();
  screens::DestroyDebriefing();
  screens::DestroyMultiDebriefing();
  screens::DestroyFileMenu();
  multiplayer::FreeMultiplayerWindows();
  // The session's view and the game screen's pictures go while their OpenGL
  // context still exists.
  EndGameScreenSession();
  screens::DestroyGameScreen();
  // The window goes only after everything that draws through it. The display mode is put back
  // between its shutdown and the final cleanup.
  graphics::GameWindowShutdown(true);
  graphics::RestoreDisplayMode();
  graphics::GameWindowDone();
}

}  // namespace game
