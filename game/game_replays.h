// The game's replays: every session the game screen starts records or plays.
//
// A session's start (the game screen's last step before the first tick) either
// plays the replay the player chose or starts the recorder, recording when the
// program records replays. A replay file lies under Replays\<mission>\, so its
// name says which mission it repeats: the game starts that mission and the
// replay's seeds, speed and difficulty replace the mission's before the first
// tick; from then on only the replay's lines reach the world.
#pragma once

#include <string>
#include <string_view>

namespace game {

// The mission a replay name (its path under Replays\) repeats: the folders in
// front of its file name; empty when the name has no folder.
std::string ReplayMission(std::string_view replayName);
// The replay step of a session's start in the game screen.
void StartGameScreenReplay();
// Starts the mission of the replay with the replay waiting to be played; false
// (the menu shown and the player told) when it does not start.
bool PlayReplayFromShell(std::string_view replayName);

}  // namespace game
