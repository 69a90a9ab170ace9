#include "session/synchronised/session_values.h"

namespace session {

int32_t end_of_mission = 0;
int32_t game_speed = 4;
int32_t max_undisplayed_ticks = 15;
int32_t game_difficulty = 1;
bool multiplayer_game = false;
bool loading_flag = false;
bool session_running = false;
bool edit_mode = false;
bool stat_updates_suspended = false;

int32_t TicksPerSecond(int32_t speedOption) {
  static constexpr int32_t kTicks[8] = {20, 13, 18, 25, 35, 49, 67, 96};
  return speedOption >= 0 && speedOption < 8 ? kTicks[speedOption] : 35;
}

}  // namespace session
