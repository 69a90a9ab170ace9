// The map view's movement by the player: the arrow keys, the screen edges and the
// mouse wheel, and the glide towards an object to follow or a target hex.
//
// The drivers call scroll_view_step once per scroll period: the game screen from
// its frame tick (every 10 ms of frame time, as a 15 ms step), the editor's game
// loop after each tick with the tick's length (28 ms while paused). A step that
// finds a glide target glides towards it and does nothing else; otherwise the
// pixel step f = frameMs * 500 / 1000, made even, moves the origin by
// (key + edge direction) * f per axis, the wheel momentum adds 2 * f up or down
// and decays by 2 towards zero, and the origin is normalised into the map's
// scroll limits. The compositor sees the moved origin in the next frame and
// scrolls by copy or redraws.
//
// Edge scroll reads the pointer where the interface last saw it: a column of 3
// or less scrolls left, one from the screen width - 3 to the width + 1 right, the
// rows likewise; when neither axis is at an edge both directions become 0, while
// one axis is at an edge the other keeps its last direction. While the scripts
// hide the interface (interface_hidden) keys and edges scroll nothing and the
// wheel momentum stands.
//
// The map window's keys and mouse pass here first: in single player Enter and
// Backspace stop the dialogue line being spoken, Backspace also marks the
// dialogue skipped (the scripts' dialogue_skipped) and raises script event 22
// DialogueSkipped; a wheel turn w changes the momentum by -Round(w * 6 / 120),
// limited to -24..24. Everything here is this machine's own: the view and the
// momentum never reach the synchronised world.
#pragma once

#include <cstdint>

namespace session {

// The pixel speed of the view: 500 pixels a second per direction unit.
constexpr int32_t kScrollPixelsPerSecond = 500;
// The pointer scrolls within this many pixels of the screen's edge.
constexpr int32_t kEdgeScrollBand = 3;
// The wheel momentum's limit either way, the momentum of one notch (120), and
// its decay per step.
constexpr int32_t kWheelMomentumLimit = 24;
constexpr int32_t kWheelMomentumPerNotch = 6;
constexpr int32_t kWheelNotch = 120;
constexpr int32_t kWheelMomentumDecay = 2;
// Script event 22 DialogueSkipped, raised by Backspace in a dialogue.
constexpr int32_t kDialogueSkippedEvent = 22;

// The view's movement for a frame of frameMs milliseconds (see the banner).
void scroll_view_step(int32_t frameMs);
// The edge directions from the pointer (only while a map is loaded).
void update_edge_scroll();
// One glide step towards the object to follow, else the target hex; false when
// neither is set.
bool glide_to_targets();

// A key pressed over the map: the dialogue keys, then the order code's keyboard
// handler. True when the key was used; it is then cleared.
bool game_key_down(uint16_t& key, uint8_t shift);
// A key released: the order code's key-up handler (the arrows stop).
bool game_key_up(uint16_t& key, uint8_t shift);
// The map window's mouse: the wheel's turn into the momentum, then the order
// code's mouse handler with the position and the flags (1 Shift, 2 Alt, 4 Ctrl,
// 8 left, 16 right, 32 middle, 64 double click).
void game_mouse_event(int32_t flags, int32_t x, int32_t y, int32_t wheel_delta);

}  // namespace session
