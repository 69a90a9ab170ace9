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
#include "media/game_sounds.h"
#include "media/music_control.h"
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
#include "session/view_movement.h"
#include "simulation/grass.h"
#include "simulation/health.h"
#include "simulation/impacts.h"
#include "simulation/side_contacts.h"
#include "simulation/timers.h"
#include "simulation/world_step.h"

namespace session {

TGameTickState GameTickState;

namespace {

// The grass regrows in every tick whose number (after the increment) is a
// multiple of this.
constexpr int32_t kGrassRegrowthTicks = 5;

// Writes the step's name down while a test traces the tick.
void note(std::string_view step) {
  if (GameTickState.trace.on) GameTickState.trace.steps.push_back(step);
}

// The hover pass runs at most once per 50 ms, from the tick or the frame step.
void hover_if_due() {
  const uint32_t now = platform::TickCountMilliseconds();
  if (now - GameTickState.Clock.last_hover_time < kHoverIntervalMs) return;
  note("hover");
  hover_pass();
  GameTickState.Clock.last_hover_time = now;
}

}  // namespace

void GameTick() {
  duza::TDuzaBuiltinState& script = duza::DuzaBuiltinState;
  // 1.-5. Options, scripts, the music hold, a stale dialogue skip.
  if (SessionValues.current_tick < 100 && SessionValues.current_tick % 10 == 1) {
    note("options");
    apply_game_options();
  }
  note("scripts");
  duza::DuzaSchedulerTick();
  // 3. The computer players' macros, unless a dialogue holds the world.
  if (!script.stop_action && SessionHooks.macros.tick_all) {
    note("macros");
    SessionHooks.macros.tick_all();
  }
  int16_t& hold = media::Media.music.firstTickCountdown;
  if (hold > 0 && --hold == 0) {
    note("music forced");
    media::update_music(true);
  }
  if (script.dialogue_skipped && !script.ingame_video && !script.stop_action) script.dialogue_skipped = false;
  // 6. The mission-end check; a mission that ends here ends the tick.
  if (SessionValues.end_of_mission == 0) {
    SessionValues.end_of_mission = CheckMissionEnd();
    if (SessionValues.end_of_mission != 0) {
      note("mission end");
      if (SessionHooks.screens.mission_ended) SessionHooks.screens.mission_ended(SessionValues.end_of_mission);
      return;
    }
  }
  // 7. The commands due now.
  note("commands");
  simulation::ExecuteDueCommands();
  // 8. The world, unless a dialogue holds it.
  if (!script.stop_action) {
    ++SessionValues.current_tick;
    if (SessionValues.current_tick % kGrassRegrowthTicks == 0) {
      note("grass");
      simulation::RegrowGrass();
    }
    note("wind");
    map::UpdateWind();
    hover_if_due();
    note("world");
    simulation::StepWorld();
    // After the world step: charges count down, impacts land, health moves on,
    // corpses age.
    note("charges");
    simulation::step_charges();
    note("impacts");
    simulation::process_impacts();
    note("health");
    simulation::step_health_and_dying();
    note("corpses");
    simulation::age_corpses();
    // The map view's per-tick work: the movement set-up, then the animation
    // layer's effects.
    note("animation");
    map::TickMapView();
    // The sides' contacts cool down, timed seeing sources run out.
    note("contacts");
    simulation::DecaySideContacts();
    note("seeing");
    map::TickSeeingSources();
    note("sounds");
    media::environment_sounds_tick();
    note("destroyed");
    ProcessDestroyedObjects();
  }
  // 9.-11. Message lines and the multiplayer sync.
  note("messages");
  UpdateMessageLines();
  note("sync");
  SyncTick();
  note("vote");
  ResolveSyncMismatch();
  if (SessionHooks.multiplayer.tick_ended) SessionHooks.multiplayer.tick_ended();
}

void UpdateGameFrame() {
  uint32_t now = platform::TickCountMilliseconds();
  if (static_cast<int32_t>(now) < 0) now += 0x80000000u;
  map::MapViewData.AnimationTime = static_cast<int32_t>(now / 30);
  hover_if_due();
  if (LocalSession.pause_flag || LocalSession.tactical_pause) {
    note("commands");
    simulation::ExecuteDueCommands();
  }
  note("draw");
  map::DrawMapFrame();
  // The view glides to an object to follow, else to a target hex.
  glide_to_targets();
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

void ResetGameTick() { GameTickState = TGameTickState{}; }

}  // namespace session
