#include "game/game_shell_state.h"

#include "game/exit_watchdog.h"
#include "game/main_menu.h"
#include "game/shell_dialogs.h"
#include "screens/screens_hooks.h"
#include "session/session_hooks.h"
#include "toolkit/toolkit_hooks.h"

namespace game {

TGameShellState GameShellState;

TGameShellState::TGameShellState() = default;
TGameShellState::~TGameShellState() = default;

void InitGameShell() {
  toolkit::ToolkitHooks.start_exit_watchdog = [] { StartAutoShutdown(); };
  toolkit::ToolkitHooks.time_demo = [] { return GameShellState.options.timeDemo; };
  screens::ScreensHooks.return_to_menu = [] { ShowMenuAndBackground(); };
  session::SessionScreenHooks.query_dialog = [](const std::u16string& text, const std::vector<std::u16string>& buttons) {
    return AskPlayer(text, buttons);
  };
}

void DoneGameShell() {
  StopAutoShutdown();
  toolkit::ToolkitHooks.start_exit_watchdog = nullptr;
  toolkit::ToolkitHooks.time_demo = nullptr;
  screens::ScreensHooks.return_to_menu = nullptr;
  session::SessionScreenHooks.query_dialog = nullptr;
  GameShellState.options = {};
  GameShellState.endedNormally = false;
  GameShellState.demoWorldBuilt = false;
  GameShellState.ask = nullptr;
  GameShellState.askName = nullptr;
}

}  // namespace game
