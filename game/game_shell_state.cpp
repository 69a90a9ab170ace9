#include "game/game_shell_state.h"

#include "game/campaign_road.h"
#include "game/exit_watchdog.h"
#include "game/game_sessions.h"
#include "game/main_menu.h"
#include "game/shell_dialogs.h"
#include "screens/screens_hooks.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "toolkit/toolkit_hooks.h"

namespace game {

TGameShellState GameShellState;

TGameShellState::TGameShellState() = default;
TGameShellState::~TGameShellState() = default;

void InitGameShell() {
  toolkit::ToolkitHooks.start_exit_watchdog = [] { StartAutoShutdown(); };
  toolkit::ToolkitHooks.time_demo = [] { return GameShellState.options.timeDemo; };
  screens::ScreensHooks.return_to_menu = [] { AfterMissionEnd(session::SessionValues.end_of_mission); };
  screens::ScreensHooks.load_saved_game = [](const std::string& name, std::string& error) {
    return LoadFromShell(name, error);
  };
  screens::ScreensHooks.restart_mission = [] { RestartFromShell(); };
  session::SessionHooks.screens.query_dialog = [](const std::u16string& text,
                                                  const std::vector<std::u16string>& buttons) {
    return AskPlayer(text, buttons);
  };
  session::SessionHooks.screens.show_debriefing = [] { return DebriefingWithoutScreen(); };
}

void DoneGameShell() {
  StopAutoShutdown();
  toolkit::ToolkitHooks.start_exit_watchdog = nullptr;
  toolkit::ToolkitHooks.time_demo = nullptr;
  screens::ScreensHooks.return_to_menu = nullptr;
  screens::ScreensHooks.load_saved_game = nullptr;
  screens::ScreensHooks.restart_mission = nullptr;
  session::SessionHooks.screens.query_dialog = nullptr;
  session::SessionHooks.screens.show_debriefing = nullptr;
  GameShellState.options = {};
  GameShellState.endedNormally = false;
  GameShellState.sessionViewStarted = false;
  GameShellState.answers = {};
  GameShellState.sideChoice = nullptr;
  GameShellState.skirmishWindow = nullptr;
}

}  // namespace game
