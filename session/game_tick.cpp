#include "session/game_tick.h"
#include "media/media_state.h"

#include "session/hover_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DUZA/builtin_state.h"
#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "map/model/hex_geometry.h"
#include "map/model/seeing_sources.h"
#include "map/model/wind.h"
#include "map/view/map_view.h"
#include "map/view/view_frame.h"
#include "media/sound/game_sounds.h"
#include "media/sound/music_control.h"
#include "platform/clock.h"
#include "session/game_options.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/session_flow.h"
#include "session/destroyed_objects.h"
#include "session/message_lines.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat/health.h"
#include "simulation/combat/impacts.h"
#include "simulation/combat/side_contacts.h"
#include "simulation/combat/timers.h"
#include "simulation/world_step.h"

namespace session {

TGameTickState GameTickState;

namespace {

void call(const std::function<void()>& f) {
  if (f) f();
}

// The hover pass runs at most once per 50 ms, from the tick or the frame step.
void hover_if_due() {
  const uint32_t now = GameTickState.Calls.clock_ms ? GameTickState.Calls.clock_ms() : 0;
  if (now - GameTickState.Clock.last_hover_time < kHoverIntervalMs) return;
  call(GameTickState.Calls.hover_pass);
  GameTickState.Clock.last_hover_time = now;
}

}  // namespace

TGameTickCalls DefaultGameTickCalls() {
  TGameTickCalls c;
  c.apply_game_options = apply_game_options;
  c.CheckMissionEnd = CheckMissionEnd;
  c.HandleMissionEnd = [] {
    if (SessionHooks.screens.mission_ended) SessionHooks.screens.mission_ended(SessionValues.end_of_mission);
  };
  c.DuzaSchedulerTick = duza::DuzaSchedulerTick;
  c.update_music = media::update_music;
  c.ExecuteDueCommands = simulation::ExecuteDueCommands;
  c.UpdateWind = map::UpdateWind;
  c.hover_pass = hover_pass;
  c.StepWorld = simulation::StepWorld;
  // After the world step: charges count down, impacts land, health moves on,
  // corpses age, and the sides' contacts cool down.
  c.step_charges = simulation::step_charges;
  c.process_impacts = simulation::process_impacts;
  c.step_health_and_dying = simulation::step_health_and_dying;
  c.age_corpses = simulation::age_corpses;
  c.DecaySideContacts = simulation::DecaySideContacts;
  // The map view's per-tick work: the movement set-up, then the animation
  // layer's effects.
  c.StepAnimationTick = map::TickMapView;
  c.TickSeeingSources = map::TickSeeingSources;
  c.environment_sounds_tick = media::environment_sounds_tick;
  c.SyncTick = SyncTick;
  c.ResolveSyncMismatch = ResolveSyncMismatch;
  c.ProcessDestroyedObjects = ProcessDestroyedObjects;
  c.UpdateMessageLines = UpdateMessageLines;
  c.DrawMapFrame = [] { map::DrawMapFrame(); };
  c.clock_ms = platform::TickCountMilliseconds;
  return c;
}

void GameTick() {
  const TGameTickCalls& c = GameTickState.Calls;
  duza::TDuzaBuiltinState& script = duza::DuzaBuiltinState;
  // 1.-5. Options, scripts, macros, the music hold, a stale dialogue skip.
  if (SessionValues.current_tick < 100 && SessionValues.current_tick % 10 == 1) call(c.apply_game_options);
  call(c.DuzaSchedulerTick);
  if (!script.stop_action) call(c.McTickAll);
  int16_t& hold = media::Media.music.firstTickCountdown;
  if (hold > 0 && --hold == 0 && c.update_music) c.update_music(true);
  if (script.dialogue_skipped && !script.ingame_video && !script.stop_action) script.dialogue_skipped = false;
  // 6. The mission-end check; a mission that ends here ends the tick.
  if (SessionValues.end_of_mission == 0 && c.CheckMissionEnd) {
    SessionValues.end_of_mission = c.CheckMissionEnd();
    if (SessionValues.end_of_mission != 0) {
      call(c.HandleMissionEnd);
      return;
    }
  }
  // 7. The commands due now.
  call(c.ExecuteDueCommands);
  // 8. The world, unless a dialogue holds it.
  if (!script.stop_action) {
    ++SessionValues.current_tick;
    if (SessionValues.current_tick % 5 == 0) call(c.RegrowGrass);
    call(c.UpdateWind);
    hover_if_due();
    call(c.StepWorld);
    call(c.step_charges);
    call(c.process_impacts);
    call(c.step_health_and_dying);
    call(c.age_corpses);
    call(c.StepAnimationTick);
    call(c.DecaySideContacts);
    call(c.TickSeeingSources);
    call(c.environment_sounds_tick);
    call(c.ProcessDestroyedObjects);
  }
  // 9.-11. Message lines and the multiplayer sync.
  call(c.UpdateMessageLines);
  call(c.SyncTick);
  call(c.ResolveSyncMismatch);
  call(SessionHooks.multiplayer.tick_ended);
}

void UpdateGameFrame() {
  const TGameTickCalls& c = GameTickState.Calls;
  uint32_t now = c.clock_ms ? c.clock_ms() : 0;
  if (static_cast<int32_t>(now) < 0) now += 0x80000000u;
  map::MapViewData.AnimationTime = static_cast<int32_t>(now / 30);
  hover_if_due();
  if (LocalSession.pause_flag || LocalSession.tactical_pause) call(c.ExecuteDueCommands);
  call(c.UpdateDialogueSubtitle);
  call(c.DrawMapFrame);
  // The view glides to an object to follow, else to a target hex.
  TSessionClock& clock = GameTickState.Clock;
  if (clock.follow_object != 0) {
    if (const simulation::PQMUnit object = simulation::object_by_number(clock.follow_object)) {
      const map::TPoint at = map::hex2pixel(object->x, object->y);
      if (GlideViewTo(at.x, at.y)) clock.follow_object = 0;
      return;
    }
  }
  if (clock.glide_x != -1 && clock.glide_y != -1) {
    const map::TPoint at = map::hex2pixel(clock.glide_x, clock.glide_y);
    if (GlideViewTo(at.x, at.y)) clock.glide_x = clock.glide_y = -1;
  }
}

bool GlideViewTo(int32_t px, int32_t py) {
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const int64_t s = foundation::Round(1000.0 / TicksPerSecond(SessionValues.game_speed)) + 1;
  const int32_t dx = px - view.scaledWidth / 2 - view.x;
  const int32_t dy = py - view.scaledHeight / 2 - view.y;
  const int64_t d = std::max<int64_t>(
      1, foundation::Round(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
  int64_t step_x = std::llabs(500 * s * dx / (d * 1000)) & ~int64_t{1};
  int64_t step_y = std::llabs(500 * s * dy / (d * 1000)) & ~int64_t{1};
  TSessionClock& clock = GameTickState.Clock;
  clock.glide_accumulator += static_cast<int32_t>(std::max(step_x, step_y));
  if (clock.glide_accumulator > kGlideJumpAfter) {
    clock.glide_accumulator = 0;
    if (d > kGlideJumpDistance) {
      step_x = std::llabs(dx - kGlideJumpShort * dx / d) & ~int64_t{1};
      step_y = std::llabs(dy - kGlideJumpShort * dy / d) & ~int64_t{1};
    }
  }
  const int32_t old_x = view.x, old_y = view.y;
  view.x += static_cast<int32_t>(dx >= 0 ? std::min<int64_t>(step_x, dx) : -std::min<int64_t>(step_x, -dx));
  view.y += static_cast<int32_t>(dy >= 0 ? std::min<int64_t>(step_y, dy) : -std::min<int64_t>(step_y, -dy));
  map::NormalizeView();
  const bool arrived = view.x == old_x && view.y == old_y;
  if (arrived) clock.glide_accumulator = 0;
  return arrived;
}

void ResetGameTick() {
  GameTickState.Calls = DefaultGameTickCalls();
  GameTickState.Clock = {};
}

}  // namespace session
