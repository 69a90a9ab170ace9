/*
 * Pauses and resumes the local game by writing LocalSession; the old flag travels through the
 * caller, not through shared state.
 */
#include "session/local/game_pause.h"

#include "session/synchronised/session_values.h"
#include "session/local/local_state.h"

namespace session {

void ResetGamePause() {
  LocalSession.pause_flag = false;
  LocalSession.tactical_pause = false;
  LocalSession.map_scroll_speed_x = 0;
  LocalSession.map_scroll_speed_y = 0;
  LocalSession.edge_scroll_x = LocalSession.edge_scroll_y = 0;
  LocalSession.wheel_momentum = 0;
}

bool PauseForModalDialog() {
  // Each caller keeps its own saved value, so nested dialogs can unwind when closed in reverse
  // order.
  const bool saved = LocalSession.pause_flag;
  LocalSession.pause_flag = !SessionValues.multiplayer_game;
  LocalSession.map_scroll_speed_x = 0;
  LocalSession.map_scroll_speed_y = 0;
  return saved;
}

void ResumeAfterModalDialog(bool saved_pause) { LocalSession.pause_flag = saved_pause; }

}  // namespace session
