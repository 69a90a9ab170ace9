// The order input's owner record: what this machine keeps between the player's
// mouse and key events and the orders they become.
//
// MouseLayer is the cursor layer "mouse": a 64 x 64 16-bit layer into which the
// order code draws the current cursor picture every frame; while it exists, the
// software cursor shows it. The order code makes it when it starts and frees it
// when it ends. ReplayPlaying is set while a replay plays: the main window then
// hands only Space, Page Up, Page Down and F10 of the key-downs to the interface.
//
// The rest is the local state of order issuing, the hover pass and the keys: the
// order mode with its pending action, the last shift state, the mouse and its
// button edges, the cursor the hover pass chose and the mouse text (the arrow
// keys' scroll speed is the local session's). None of it is synchronised: a
// click reaches the world only as a command record through the command queue.
#pragma once

#include <cstdint>
#include <string>

namespace graphics {
struct layer16;
}

namespace session {

inline constexpr int32_t kMouseLayerSize = 64;

// Order modes: no pending order, a pending order waits for its target, formation.
inline constexpr uint8_t kOrderModeNone = 0;
inline constexpr uint8_t kOrderModePending = 1;
inline constexpr uint8_t kOrderModeFormation = 2;

// Bits of the last shift state (the toolkit's mouse and key shift flags).
inline constexpr uint8_t kShiftHeld = 1;
inline constexpr uint8_t kAltHeld = 2;
inline constexpr uint8_t kCtrlHeld = 4;
inline constexpr uint8_t kLeftButton = 8;
inline constexpr uint8_t kRightButton = 16;
inline constexpr uint8_t kDoubleClick = 64;

// Placement states: none, the placement at the cursor is valid, it is not.
inline constexpr uint8_t kPlacementNone = 0;
inline constexpr uint8_t kPlacementValid = 1;
inline constexpr uint8_t kPlacementInvalid = 2;

struct TOrderInput {
  graphics::layer16* MouseLayer = nullptr;  // the 64 x 64 cursor layer the cursor is drawn into
  uint8_t ReplayPlaying = 0;            // 1 while a replay plays back

  uint8_t order_mode = kOrderModeNone;  // see kOrderMode...
  uint8_t pending_action = 0;           // the action a pending order waits to give
  uint8_t cursor_action = 0;            // what the last hover pass found under the cursor
  uint8_t placement_state = kPlacementNone;
  int32_t pending_value = 0;            // the teleport of a two-step teleport order
  int32_t chosen_ability = 0;           // the side's special ability slot 1..14 last chosen
  uint8_t last_shift = 0;               // see kShiftHeld...
  bool shift_down = false, alt_down = false, ctrl_down = false;
  // The mouse in map pixels and in view pixels.
  int32_t mouse_x = 0, mouse_y = 0;
  int32_t view_mouse_x = 0, view_mouse_y = 0;
  // This event's button edges.
  bool left_pressed = false, left_released = false, right_pressed = false, right_released = false;
  bool button_down = false;    // a press was seen and not yet released
  bool click_consumed = false; // the last press was used by an order
  // The rubber band: its flag and its corners in map pixels.
  bool rubber_band = false;
  int32_t band_x1 = 0, band_y1 = 0, band_x2 = 0, band_y2 = 0;
  // The mouse is over the game screen's panels rather than the map window, and the
  // unit whose face is under it there (0 none).
  bool over_panels = false;
  int32_t hovered_face = 0;

  // The cursor the hover pass chose: kind 1..85, colour variant 0..4, animation.
  uint8_t cursor_kind = 1;
  uint8_t cursor_variant = 1;
  bool cursor_animates = false;
  int32_t cursor_frame = 1;
  bool target_valid = false;      // the pending order's target under the cursor is valid
  bool target_in_fog = false;     // the hovered hex or object lies in the fog

  // The last digit key and when it was pressed (the double press centres the view).
  int32_t last_digit = -1;
  uint32_t last_digit_ms = 0;
  // The last unit the next-idle-unit key chose.
  int32_t last_idle_unit = 0;
  // The editor's game-mode pause flag, which Ctrl+E toggles.
  bool editor_game_pause = false;
};
extern TOrderInput OrderInput;

// Creates the cursor layer (again, freeing an earlier one); zeroed, that is all black.
void InitMouseLayer();
void DoneMouseLayer();

// The order input back to its start: no pending order, the plain arrow, no shift,
// no rubber band (a session start; the cursor layer stays).
void ResetOrderInput();

// The order mode (see kOrderMode...).
uint8_t get_order_mode();
void set_order_mode(uint8_t mode);

}  // namespace session
