#include "game/game_window_start.h"

#include <string>
#include <vector>

#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "graphics/opengl/game_window.h"
#include "screens/game_screen.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "toolkit/desktop.h"

namespace game {

void ReadDisplaySettings() {
  const foundation::TIniSettings& ini = foundation::IniSettings;
  graphics::TDisplaySettings& s = graphics::DisplayState.DisplaySettings;
  const bool fullScreen = !ini.Windowed;
  s.windowed = !fullScreen;
  s.displayChange = fullScreen;
  s.border = ini.Border;
  s.centerWindow = ini.CenterWindow;
  s.singleResolution = fullScreen && ini.SingleResolution;
  s.keepAspectRatio = ini.KeepAspectRatio;
  s.vsyncOff = ini.VSyncOff;
  s.bitOnExit32 = ini.BitOnExit32;
  s.statusLineHidden = foundation::RegistryTrees.MainRegTree
                           ? foundation::RegistryTrees.MainRegTree->ReadBool("DisableFpsCounter", true)
                           : true;
  if (ini.EnableFPSCounter) s.statusLineHidden = false;
}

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
  const int32_t choice =
      foundation::RegistryTrees.MainRegTree ? foundation::RegistryTrees.MainRegTree->ReadInteger("ResDet2011", 1) : 1;
  if (choice == 1) {
    game = {1024, 768};
  } else if (choice >= 2) {
    const std::vector<platform::DisplayModeSize> modes = platform::ListDisplayModes();
    game = PickDisplayMode(choice - 1, modes);
  }
  toolkit::ToolkitState.ScreenModes[3] = {game.width, game.height};
  toolkit::ToolkitState.ScreenModes[2] = {game.width, game.height};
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
  // The game screen's pictures go while their OpenGL context still exists.
  screens::DestroyGameScreen();
  graphics::GameWindowShutdown(true);
  graphics::RestoreDisplayMode();
  graphics::GameWindowDone();
}

}  // namespace game
