#include "session/game_tick.h"

#include "DUZA/builtin_state.h"
#include "DUZA/script_threads.h"
#include "map/model/seeing_sources.h"
#include "map/model/wind.h"
#include "map/view/map_view.h"
#include "map/view/view_frame.h"
#include "media/sound/game_sounds.h"
#include "media/sound/music_control.h"
#include "platform/clock.h"
#include "session/game_options.h"
#include "session/local/game_pause.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/world_step.h"

namespace session {

TGameTickCalls GameTickCalls = DefaultGameTickCalls();
TSessionClock SessionClock;

namespace {

void call(const std::function<void()>& f) {
  if (f) f();
}

// The hover pass runs at most once per 50 ms, from the tick or the frame step.
void hover_if_due() {
  const uint32_t now = GameTickCalls.clock_ms ? GameTickCalls.clock_ms() : 0;
  if (now - SessionClock.last_hover_time < kHoverIntervalMs) return;
  call(GameTickCalls.hover_pass);
  SessionClock.last_hover_time = now;
}

}  // namespace

TGameTickCalls DefaultGameTickCalls() {
  TGameTickCalls c;
  c.apply_game_options = apply_game_options;
  c.CheckMissionEnd = CheckMissionEnd;
  c.HandleMissionEnd = [] {
    if (SessionScreenHooks.mission_ended) SessionScreenHooks.mission_ended(end_of_mission);
  };
  c.DuzaSchedulerTick = duza::DuzaSchedulerTick;
  c.update_music = media::update_music;
  c.ExecuteDueCommands = simulation::ExecuteDueCommands;
  c.UpdateWind = map::UpdateWind;
  c.StepWorld = simulation::StepWorld;
  // The map view's per-tick work: the movement set-up, then the animation
  // layer's effects.
  c.StepAnimationTick = map::TickMapView;
  c.TickSeeingSources = map::TickSeeingSources;
  c.environment_sounds_tick = media::environment_sounds_tick;
  c.DrawMapFrame = [] { map::DrawMapFrame(); };
  c.clock_ms = platform::TickCountMilliseconds;
  return c;
}

void GameTick() {
  const TGameTickCalls& c = GameTickCalls;
  duza::TDuzaBuiltinState& script = duza::DuzaBuiltinState;
  // 1.-5. Options, scripts, macros, the music hold, a stale dialogue skip.
  if (current_tick < 100 && current_tick % 10 == 1) call(c.apply_game_options);
  call(c.DuzaSchedulerTick);
  if (!script.stop_action) call(c.McTickAll);
  int16_t& hold = media::MusicControl.firstTickCountdown;
  if (hold > 0 && --hold == 0 && c.update_music) c.update_music(true);
  if (script.dialogue_skipped && !script.ingame_video && !script.stop_action) script.dialogue_skipped = false;
  // 6. The mission-end check; a mission that ends here ends the tick.
  if (end_of_mission == 0 && c.CheckMissionEnd) {
    end_of_mission = c.CheckMissionEnd();
    if (end_of_mission != 0) {
      call(c.HandleMissionEnd);
      return;
    }
  }
  // 7. The commands due now.
  call(c.ExecuteDueCommands);
  // 8. The world, unless a dialogue holds it.
  if (!script.stop_action) {
    ++current_tick;
    if (current_tick % 5 == 0) call(c.RegrowGrass);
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
}

void UpdateGameFrame() {
  const TGameTickCalls& c = GameTickCalls;
  uint32_t now = c.clock_ms ? c.clock_ms() : 0;
  if (static_cast<int32_t>(now) < 0) now += 0x80000000u;
  map::AnimationTime = static_cast<int32_t>(now / 30);
  hover_if_due();
  if (pause_flag || pause_flag2) call(c.ExecuteDueCommands);
  call(c.UpdateDialogueSubtitle);
  call(c.DrawMapFrame);
}

void ResetGameTick() {
  GameTickCalls = DefaultGameTickCalls();
  SessionClock = {};
}

}  // namespace session
