/*
 * Connects the game shell to the engine modules below it and disconnects it again. InitGameShell
 * sets callbacks into the hook tables of the toolkit, the screens, the session, the sequences,
 * multiplayer, the script built-ins and the graphics, so that those modules can call up into the
 * shell without knowing it, for example to return to the menu. DoneGameShell stops the services,
 * empties the hooks and puts fields of the shared GameShellState record back to their starting
 * values. The window pointers are only cleared there, not freed.
 */
#include "game/game_shell_state.h"

#include "DUZA/builtins/builtins_hooks.h"
#include "foundation/command_line.h"
#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/tick_timer_system.h"
#include "game/campaign_road.h"
#include "game/exit_watchdog.h"
#include "game/game_sessions.h"
#include "game/main_menu.h"
#include "game/mods_manager.h"
#include "game/multiplayer_start.h"
#include "game/sequences/sequences_hooks.h"
#include "game/sequences/sequences_state.h"
#include "game/shell_dialogs.h"
#include "game/steam_binding.h"
#include "multiplayer/multiplayer_hooks.h"
#include "screens/debriefing_screen.h"
#include "screens/screens_hooks.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "toolkit/toolkit_hooks.h"

namespace game {

TGameShellState GameShellState;

namespace {

// The name the shell's hooks are noted under (foundation/hook_ledger.h).
constexpr char kGameShellHooks[] = "game shell";

}  // namespace

// The header only forward-declares TAutoShutdown, and the unique_ptr to it needs the complete type
// to delete it, so the constructor and destructor are defined here, after the includes.
TGameShellState::TGameShellState() = default;
TGameShellState::~TGameShellState() = default;

void InitGameShell() {
  // Must stand before the first SetHook: the hooks set while this object lives are noted under the
  // shell's name, and DoneGameShell empties them by that name.
  const foundation::THookSetterScope setter(kGameShellHooks);
  foundation::SetHook(toolkit::ToolkitHooks.start_exit_watchdog, [] { StartAutoShutdown(); });
  foundation::SetHook(toolkit::ToolkitHooks.time_demo, [] { return GameShellState.options.timeDemo; });
  // end_of_mission is read when the hook is called, not when it is set, so AfterMissionEnd gets
  // the value of the mission that has just ended.
  foundation::SetHook(screens::ScreensHooks.return_to_menu,
                      [] { AfterMissionEnd(session::SessionValues.end_of_mission); });
  foundation::SetHook(screens::ScreensHooks.load_saved_game,
                      [](const std::string& name, std::string& error) { return LoadFromShell(name, error); });
  foundation::SetHook(screens::ScreensHooks.restart_mission, [] { RestartFromShell(); });
  foundation::SetHook(screens::ScreensHooks.change_map, [] { ChangeMapFromShell(); });
  foundation::SetHook(
      session::SessionHooks.screens.query_dialog,
      [](const std::u16string& text, const std::vector<std::u16string>& buttons) { return AskPlayer(text, buttons); });
  foundation::SetHook(session::SessionHooks.screens.show_debriefing, [] { return screens::ShowDebriefing(); });
  foundation::SetHook(SequencesHooks.start_campaign_mission,
                      [](const std::string& save) { PlayCampaignMission(save); });
  foundation::SetHook(SequencesHooks.show_background, [] { ShowDesktopBackground(); });
  foundation::SetHook(multiplayer::MultiplayerHooks.start_game,
                      [](const std::string& mission, std::string& error) { return StartLobbyGame(mission, error); });
  foundation::SetHook(multiplayer::MultiplayerHooks.store_user_name, [] { return SteamUserName(); });
  foundation::SetHook(multiplayer::MultiplayerHooks.join_with_mod,
                      [](const std::string& folder, std::string& error) { return JoinWithMod(folder, error); });
  // The achievements, with ACHCLEAR anywhere on the command line.
  bool clearAll = false;
  // The whole argument must match, in any case: "achclear" counts, "achclear1" does not.
  for (const std::string& arg : foundation::CommandLineArgs()) clearAll |= foundation::UpperCase(arg) == "ACHCLEAR";
  // The achievements are set up before the hook below lets a script unlock one.
  InitAchievements(clearAll);
  foundation::SetHook(duza::BuiltinsHooks.unlock_achievement,
                      [](const std::string& id) { ScriptUnlockAchievement(id); });
  foundation::SetHook(graphics::GraphicsHooks.window_game.frame_presented, [](bool presented) {
    SteamFrame(presented ? 1 : 0, static_cast<double>(graphics::TickTimerSystem().elapsed()));
  });
}

void DoneGameShell() {
  StopAutoShutdown();
  ShutdownSteam();
  DoneAchievements();
  // The hooks stay set until the watchdog, Steam and the achievements have shut down, so a call
  // made during those steps still reaches the shell.
  foundation::EmptyHooksSetBy(kGameShellHooks);
  GameShellState.options = {};
  GameShellState.endedNormally = false;
  GameShellState.sessionViewStarted = false;
  // An empty record has `on` false, so questions are shown in windows again.
  GameShellState.answers = {};
  GameShellState.sideChoice = nullptr;
  GameShellState.skirmishWindow = nullptr;
  GameShellState.campaignWindow = nullptr;
  GameShellState.campaignSave = GameShellState.campaignPlaceholder = nullptr;
  GameShellState.rejected = false;
  GameShellState.returnFromMission = nullptr;
  ResetSequences();
  GameShellState.titleForm = nullptr;
  GameShellState.modsWindow = nullptr;
  GameShellState.achievementsPanel = nullptr;
}

}  // namespace game
