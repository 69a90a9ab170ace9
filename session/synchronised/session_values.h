// Values of the running session that scripts and the screens read and write.
// The world and the scripts decide with them, so they sit low in the engine
// (session/synchronised/, right above the foundation) and hold the same on every
// peer; what only this machine keeps is in session/local/. They live here until
// the session flow that owns them is built around them.
#pragma once

#include <cstdint>

#include "session/synchronised/building_permits.h"

namespace session {

// The highest tick a session reaches. Ticks to come (arrivals, timers) are the
// tick plus a delay; half the range of the counter leaves room for every delay
// and is more than a year of play at the fastest speed.
constexpr int32_t kMaxSessionTick = INT32_MAX / 2;

// The session's synchronised owner record: the tick, the mission's end code, the
// speed, difficulty, the session's modes and the building permission table.
struct TSessionValues {
  // The simulation tick counter, one more per tick.
  int32_t current_tick = 0;
  int32_t end_of_mission = 0;  // the mission end code, 0 while the mission runs
  int32_t game_speed = 4;  // the speed option 0..7 (4: 35 ticks per second)
  int32_t max_undisplayed_ticks = 15;  // ticks run in a row before a frame is drawn
  int32_t game_difficulty = 1;  // 1..3
  bool loading_flag = false;  // a map or saved game is being read
  bool session_running = false;  // a session runs (dead-unit records are made)
  bool edit_mode = false;  // the editor edits (no dead-unit records, no entrance test)
  bool multiplayer_game = false;  // a multiplayer game runs
  // The attribute updates of the world do nothing while set (during loading); the
  // recomputation of every object's attributes lifts it for its own run.
  bool stat_updates_suspended = false;
  // The persons' inside flags (each a walk over the whole table) are left to
  // one walk at the end while a load recomputes every object's attributes.
  bool inside_flags_deferred = false;
  // Units put on and take off no sight while set (during loading, until the
  // load recomputes every sight at once, after the last object is placed).
  bool sight_deferred = false;
  // The mission's building permission table.
  TBuildingPermitsState building_permits;
};
extern TSessionValues SessionValues;

// Ticks per second of each speed option.
int32_t TicksPerSecond(int32_t speedOption);

}  // namespace session
