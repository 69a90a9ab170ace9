// What the game screens ask of the programs above them: the multiplayer
// module's network pacing, the game shell's menu and the editor's game loop. Each owner sets its hooks
// when it starts and empties them at its end; each empty hook answers as a
// single-player game without a menu would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace screens {

struct TScreensHooks {
  // The network's tick interval in milliseconds of a multiplayer game. Empty:
  // the speed option paces the game.
  std::function<int32_t()> network_tick_interval;
  // Ticks waiting in the network queue. Empty: none wait.
  std::function<int32_t()> network_backlog;
  // This program hosts the multiplayer game. Empty: it does not.
  std::function<bool()> is_host;
  // The host asks the server to change the speed by the signed steps (speed
  // option - bar position). Empty: nothing is sent.
  std::function<void(int8_t steps)> send_speed_change;
  // Space in a multiplayer game: the session asks every player to go on when the
  // game is paused and to pause otherwise. Empty: Space does nothing there.
  std::function<void()> toggle_network_pause;
  // The top bar's diplomacy button in a multiplayer game: the diplomacy window
  // is shown modally and applied. Empty: the button only clicks.
  std::function<void()> show_diplomacy;
  // Enter in a multiplayer game: the chat window opens. Empty: Enter is an
  // ordinary key there.
  std::function<void()> open_chat;
  // The multiplayer debriefing opens: the match's end result (won or lost,
  // and whether the programs fell out of step) goes to the services that are
  // owed it, once per match. Empty: nothing is reported.
  std::function<void(bool won, bool sync_lost)> report_match_end;
  // The player confirmed leaving or quitting a running multiplayer match from
  // the game screen's file menu: the match's end (left) goes to the services
  // owed it, once per match. Empty: nothing is reported.
  std::function<void()> report_match_quit;
  // The multiplayer debriefing opens: the diplomacy window makes its controls
  // anew for the next game.
  std::function<void()> forget_diplomacy_layout;
  // The session ended and the game screen hid: the game shell's return to its
  // menu. Empty: the screen only hides.
  std::function<void()> return_to_menu;
  // The program above runs the simulation ticks and the game frame itself (the
  // editor's game loop): the screen's frame tick then runs only its panels.
  // Empty: the screen paces and runs the ticks.
  std::function<bool()> ticks_run_above;
  // Loads the saved game of that name in place of the running session; false
  // with the reason in error when it does not load. Empty: the file menu says
  // that loading is not available.
  std::function<bool(const std::string& name, std::string& error)> load_saved_game;
  // Starts the running mission again. Empty: the file menu says that restarting
  // is not available.
  std::function<void()> restart_mission;
  // A script asked for another map (ChangeMap): the program ends the session
  // and starts the requested mission (session_flow.h). Empty: the request ends
  // with its session.
  std::function<void()> change_map;
  // The editor's file menu entry and the end of a mission there: the editor
  // leaves game mode for edit mode. Empty (the game): the entry does nothing
  // and a mission's end is left to the game screen's next frame.
  std::function<void()> leave_game_mode;
};
extern TScreensHooks ScreensHooks;

}  // namespace screens
