// The local session's owner record: what this machine alone keeps (the viewing
// side, the order marks, the building placement, the input echo and mouse, the
// pause flags and the scroll speed). No synchronised code reads it: it sits in
// session/local/, right above the world's rules and below the map view, far
// below the rest of the session (session/, above the media).
#pragma once

#include "session/local/game_pause.h"
#include "session/local/order_marks.h"
#include "session/local/view_state.h"

namespace session {

struct TLocalSession {
  // No view draws the session and no sound plays it (the headless tools): the
  // animation layer's effects, which are only drawn, are not stepped, and the
  // units' exclamations are heard by nobody, so that the tick asks neither the
  // sound system nor the clock for them.
  bool headless = false;
  // The game stands still: the pause screen, a modal form, the options or the
  // player's pause.
  bool pause_flag = false;
  // The player paused the game (the space key); the game screen shows its pause label.
  bool tactical_pause = false;
  // The arrow keys' scroll speed (-2..2 per axis; a modal form stops it), the
  // screen edges' directions (-1..1) and the wheel's momentum (-24..24).
  int32_t map_scroll_speed_x = 0;
  int32_t map_scroll_speed_y = 0;
  int32_t edge_scroll_x = 0;
  int32_t edge_scroll_y = 0;
  int32_t wheel_momentum = 0;
  TWaypointList WaypointList;
  TBuildingPlacement BuildingPlacement;
  TInputEcho InputEcho;
  // The mouse point in view pixels, kept by the order code.
  int32_t InputMouseX = 0;
  int32_t InputMouseY = 0;
  // The side (0..8) whose fog of war the map view shows.
  uint8_t ViewingSide = 0;
};
extern TLocalSession LocalSession;

}  // namespace session
