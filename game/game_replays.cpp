/*
 * Turns a replay's name into a mission start, handing the name over in
 * session::ReplayState.chosen_replay, which holds it only while StartFromMenu runs.
 */
#include "game/game_replays.h"

#include <cstdio>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "game/game_shell_state.h"
#include "game/main_menu.h"
#include "game/shell_dialogs.h"
#include "session/mission_folders.h"
#include "session/replay.h"

namespace game {

std::string ReplayMission(std::string_view replayName) {
  // Either slash separates folders and the last one splits: "A\B\c" gives "A\B". A name whose only
  // slash comes first, "\c", also gives an empty mission.
  const size_t slash = replayName.find_last_of("\\/");
  if (slash == std::string_view::npos) return {};
  return std::string(replayName.substr(0, slash));
}

// ShowSessionInGameScreen calls this before it sets session_running, for new missions and loaded
// saves alike.
void StartGameScreenReplay() {
  session::StartSessionReplay(GameShellState.options.recordReplay, session::MissionFolders.mission_name);
}

bool PlayReplayFromShell(std::string_view replayName) {
  const std::string mission = ReplayMission(replayName);
  if (mission.empty()) {
    const std::string error = "The replay " + std::string(replayName) + " names no mission folder";
    foundation::WriteLog(4, "QuelOGL: " + error);
    ShowMenuAndBackground();
    TellPlayer(foundation::AnsiToWide(error));
    return false;
  }
  session::ReplayState.chosen_replay = std::string(replayName);
  const bool running = StartFromMenu(mission);
  // A mission that did not start leaves no replay waiting for the next one.
  session::ReplayState.chosen_replay.clear();
  // The joined strings are temporaries that live until printf returns, so their c_str() pointers
  // stay valid here.
  std::printf("QuelOGL: %s\n", running ? ("playing the replay " + std::string(replayName)).c_str()
                                      : ("the replay " + std::string(replayName) + " does not play").c_str());
  std::fflush(stdout);
  return running;
}

}  // namespace game
