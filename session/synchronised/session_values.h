// Values of the running session that scripts and the screens read and write.
// The world and the scripts decide with them, so they sit low in the engine
// (session/synchronised/, right above the foundation) and hold the same on every
// peer; what only this machine keeps is in session/local/. They live here until
// the session flow that owns them is built around them.
#pragma once

#include <cstdint>

namespace session {

extern int32_t end_of_mission;         // the mission end code, 0 while the mission runs
extern int32_t game_speed;             // the speed option 0..7 (4: 35 ticks per second)
extern int32_t max_undisplayed_ticks;  // ticks run in a row before a frame is drawn
extern int32_t game_difficulty;        // 1..3
extern bool multiplayer_game;          // a multiplayer game runs
extern bool loading_flag;              // a map or saved game is being read
extern bool session_running;           // a session runs (dead-unit records are made)
extern bool edit_mode;                 // the editor edits (no dead-unit records, no entrance test)
// The attribute updates of the world do nothing while set (during loading); the
// recomputation of every object's attributes lifts it for its own run.
extern bool stat_updates_suspended;

// Ticks per second of each speed option.
int32_t TicksPerSecond(int32_t speedOption);

}  // namespace session
