/*
 * Moves the map view by glide, keys, screen edges and wheel momentum, and puts the dialogue keys
 * and the wheel in front of the order code's input handlers. scroll_view_step tries
 * glide_to_targets first and stops there while a glide runs; otherwise it refreshes the edge
 * directions, adds up the pixel moves and normalises the view. The inputs meet in LocalSession,
 * where game_mouse_event builds up the wheel momentum that scroll_view_step spends. Glide targets
 * stand in the session clock and are cleared on arrival.
 */
#include "session/view_movement.h"

#include <algorithm>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "media/media_state.h"
#include "media/sound_player.h"
#include "platform/window_messages.h"
#include "session/game_tick.h"
#include "session/keyboard_commands.h"
#include "session/local/local_state.h"
#include "session/order_issuing.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/simulation_hooks.h"
#include "toolkit/desktop.h"

namespace session {

namespace {

// The edge direction of one axis for a pointer coordinate on a screen of that
// length: -1 at the near edge, 1 at the far edge, 0 between.
int32_t edge_direction(int32_t at, int32_t length) {
  if (at <= kEdgeScrollBand) return -1;
  // With a width of 800 the far band is 797 to 801; a pointer further out counts as no edge.
  if (at >= length - kEdgeScrollBand && at <= length + 1) return 1;
  return 0;
}

}  // namespace

bool glide_to_targets() {
  TSessionClock& clock = GameTickState.Clock;
  // When no object has the followed number, the target hex below is tried instead.
  if (clock.follow_object != 0) {
    if (const simulation::PQMUnit object = simulation::object_by_number(clock.follow_object)) {
      const map::TPoint at = map::hex2pixel(object->x, object->y);
      if (GlideViewTo(at.x, at.y)) clock.follow_object = 0;
      return true;
    }
  }
  // A -1 in either coordinate means that no target hex is set.
  if (clock.glide_x != -1 && clock.glide_y != -1) {
    const map::TPoint at = map::hex2pixel(clock.glide_x, clock.glide_y);
    if (GlideViewTo(at.x, at.y)) clock.glide_x = clock.glide_y = -1;
    return true;
  }
  return false;
}

void update_edge_scroll() {
  if (map::MapModel.CurrentMap == nullptr) return;
  const toolkit::TToolkitState& tk = toolkit::ToolkitState;
  if (tk.Desktop == nullptr) return;
  const int32_t ex = edge_direction(tk.DesktopMouseX, tk.Desktop->Width);
  const int32_t ey = edge_direction(tk.DesktopMouseY, tk.Desktop->Height);
  TLocalSession& local = LocalSession;
  if (ex == 0 && ey == 0) {
    local.edge_scroll_x = local.edge_scroll_y = 0;
    return;
  }
  if (ex != 0) local.edge_scroll_x = ex;
  if (ey != 0) local.edge_scroll_y = ey;
}

void scroll_view_step(int32_t frameMs) {
  if (glide_to_targets()) return;
  GameTickState.Clock.glide_accumulator = 0;
  update_edge_scroll();
  TLocalSession& local = LocalSession;
  const bool hidden = duza::DuzaBuiltinState.interface_hidden;
  // Clearing the lowest bit keeps the step even: 15 ms gives 7500 / 1000 = 7, then 6 pixels, while
  // 3 ms gives 1, then 0.
  const int32_t f = (frameMs * kScrollPixelsPerSecond / 1000) & ~1;
  int32_t move_x = 0, move_y = 0;
  if (!hidden) {
    move_x = (local.map_scroll_speed_x + local.edge_scroll_x) * f;
    move_y = (local.map_scroll_speed_y + local.edge_scroll_y) * f;
    int32_t& wheel = local.wheel_momentum;
    if (wheel != 0) {
      move_y += (wheel > 0 ? 2 : -2) * f;
      // The decay stops at 0, so a momentum of 1 ends at 0 instead of swinging to -1.
      wheel = wheel > 0 ? std::max(0, wheel - kWheelMomentumDecay) : std::min(0, wheel + kWheelMomentumDecay);
    }
  }
  if (move_x == 0 && move_y == 0) return;
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  view.x += move_x;
  view.y += move_y;
  map::NormalizeView();
}

bool game_key_down(uint16_t& key, uint8_t shift) {
  if (!SessionValues.multiplayer_game && (key == platform::vk::Return || key == platform::vk::Back)) {
    const int32_t speech = media::Media.sounds.caption.dialogueHandle;
    if (speech != 0) media::SoundStop(speech, false);
    if (key == platform::vk::Back) {
      duza::DuzaBuiltinState.dialogue_skipped = true;
      if (simulation::SimulationHooks.script_event) simulation::SimulationHooks.script_event(kDialogueSkippedEvent, {1});
    }
  }
  // Enter and Backspace reach the order code as well, since the dialogue block does not clear the
  // key.
  if (!handle_command(key, shift)) return false;
  key = 0;
  return true;
}

bool game_key_up(uint16_t& key, uint8_t shift) {
  if (handle_key_up(key, shift) == 0) return false;
  key = 0;
  return true;
}

void game_mouse_event(int32_t flags, int32_t x, int32_t y, int32_t wheel_delta) {
  if (wheel_delta != 0) {
    int32_t& wheel = LocalSession.wheel_momentum;
    // One notch of 120 gives a change of 6, which is subtracted: from rest a positive wheel_delta
    // makes the momentum negative and moves the view towards smaller y.
    const int32_t change = static_cast<int32_t>(
        foundation::Round(static_cast<double>(wheel_delta) * kWheelMomentumPerNotch / kWheelNotch));
    wheel = std::clamp(wheel - change, -kWheelMomentumLimit, kWheelMomentumLimit);
  }
  mouse_event(x, y, flags, wheel_delta);
}

}  // namespace session
