#include "session/local/game_pause.h"

#include "session/synchronised/session_values.h"

namespace session {

bool pause_flag = false;
bool pause_flag2 = false;
int32_t map_scroll_speed_x = 0;
int32_t map_scroll_speed_y = 0;

void ResetGamePause() {
  pause_flag = false;
  pause_flag2 = false;
  map_scroll_speed_x = 0;
  map_scroll_speed_y = 0;
}

bool PauseForModalDialog() {
  const bool saved = pause_flag;
  pause_flag = !multiplayer_game;
  map_scroll_speed_x = 0;
  map_scroll_speed_y = 0;
  return saved;
}

void ResumeAfterModalDialog(bool saved_pause) { pause_flag = saved_pause; }

}  // namespace session
