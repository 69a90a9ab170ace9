/*
 * Decides in each frame how many game ticks to run, so that game speed does not hang on the frame
 * rate. PaceFrame compares the millisecond clock with the due time in TGamePacing, runs late ticks
 * and moves the due time on; pausing shifts that same due time. Scrolling keeps its own remainder
 * there. Speed changes go into SessionValues, from which the next frame takes its interval.
 */
#include "screens/game_pacing.h"

#include "foundation/pascal.h"
#include "graphics/opengl/tick_timer_system.h"
#include "platform/clock.h"
#include "screens/screens_hooks.h"
#include "session/game_tick.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "screens/screens_state.h"

namespace screens {

TScreensHooks ScreensHooks;

namespace {

// The speed option when nothing else is known.
constexpr int32_t kDefaultSpeedOption = 4;
// The first ticks of a session reset the schedule.
constexpr int32_t kScheduleStartTicks = 3;
// The multiplayer speed: 5 ms of interval per step of the bar.
constexpr int32_t kNetworkStepMs = 5;
constexpr int32_t kNetworkTopSpeed = 9;
constexpr int32_t kLowestGameSpeed = 1, kHighestGameSpeed = 7;

bool NetworkGame() { return session::SessionValues.multiplayer_game; }

// Single player is always ready. In a match the hook may take time, which PaceFrame measures
// around this call.
bool NextTickReady() {
  const auto& wait = session::SessionHooks.multiplayer.wait_for_tick;
  return !NetworkGame() || !wait || wait();
}

}  // namespace

// Milliseconds per tick, rounded: 30 ticks a second would give 33.
int32_t TickInterval(int32_t speedOption) {
  const int32_t option = speedOption >= 0 && speedOption <= 7 ? speedOption : kDefaultSpeedOption;
  return static_cast<int32_t>(foundation::Round(1000.0 / session::TicksPerSecond(option)));
}

TPacingResult PaceFrame(TGamePacing& pacing) {
  const auto now = [] { return platform::TickCountMilliseconds(); };
  const auto run_tick = [] { session::GameTick(); };
  session::TSessionValues& values = session::SessionValues;
  TPacingResult result;
  // Differences of the wrapping clock, read as signed.
  const auto before_due = [&](uint32_t t) { return static_cast<int32_t>(t - pacing.NextDue) < 0; };

  // Sleeps once at most; if the tick is still early afterwards, the frame runs none.
  if (before_due(now())) platform::SleepMilliseconds(kAheadSleepMs);
  if (values.current_tick <= kScheduleStartTicks) {
    pacing.NextDue = now();
    pacing.CatchUpCount = 0;
  }
  // Later lines win: fast mode overrides the speed option, and the network's interval overrides
  // both.
  pacing.Interval = TickInterval(values.game_speed);
  if (pacing.FastMode) pacing.Interval = 1;
  if (NetworkGame() && ScreensHooks.network_tick_interval) pacing.Interval = ScreensHooks.network_tick_interval();

  if (!before_due(now())) {
    result.tick_due = true;
    // One scheduled tick per pass until the due time lies ahead. With interval 50, due time 1000
    // and clock 1120, it moves to 1050, 1100 and 1150: three ticks.
    for (;;) {
      graphics::TickTimerSystem().Tick(false);
      const uint32_t t0 = now();
      // The due time stays put, so the tick is tried again next frame.
      if (!NextTickReady()) break;
      const uint32_t t1 = now();
      // Time spent waiting for the network moves the schedule.
      pacing.NextDue += static_cast<uint32_t>(pacing.Interval) + (t1 - t0);
      run_tick();
      ++result.ticks;
      // The frame stops after a tick that ended the mission or asked for
      // another map.
      if (values.end_of_mission != 0 || session::SessionFlow.change_map_requested) {
        result.session_ended = true;
        return result;
      }
      // These extra ticks leave the due time and ticks_done alone, so they shorten the backlog
      // without disturbing the schedule.
      if (NetworkGame() && values.current_tick < kNetworkCatchUpTicks && ScreensHooks.network_backlog) {
        while (ScreensHooks.network_backlog() > kNetworkBacklog && NextTickReady()) {
          run_tick();
          ++result.ticks;
        }
      }
      ++result.ticks_done;
      if (before_due(now()) || pacing.FastMode) break;
      ++pacing.CatchUpCount;
      // With a limit of 3, the fourth tick that is still late drops the remaining delay, so a slow
      // machine still gets to draw frames.
      if (pacing.CatchUpCount > values.max_undisplayed_ticks) {
        pacing.NextDue = now();
        result.schedule_reset = true;
        break;
      }
    }
  }
  pacing.CatchUpCount = 0;
  return result;
}

// While paused, each call moves the due time to now, so no ticks pile up to be caught up on
// resuming.
void PacePausedSchedule(TGamePacing& pacing, bool paused, uint32_t now) {
  if (paused) pacing.ScheduleReset = true;
  if (pacing.ScheduleReset) {
    pacing.ScheduleReset = false;
    pacing.NextDue = now;
  }
}

// The remainder carries over: if the period were 20, 50 ms would give 2 steps and keep 10.
int32_t TakeScrollSteps(TGamePacing& pacing, double frameMs) {
  pacing.ScrollAccumulator += frameMs;
  int32_t steps = 0;
  while (pacing.ScrollAccumulator >= ScrollPeriod) {
    ++steps;
    pacing.ScrollAccumulator -= ScrollPeriod;
  }
  return steps;
}

// A LastFrameTime of 0 means no earlier frame. The cap keeps a long stall from becoming a
// scrolling jump.
uint32_t TakeFrameTime(TGamePacing& pacing, uint32_t now) {
  const uint32_t frame = pacing.LastFrameTime == 0 ? 0 : now - pacing.LastFrameTime;
  pacing.LastFrameTime = now;
  return frame < kLongestScrollFrameMs ? frame : kLongestScrollFrameMs;
}

bool GameSpeedBarChanged(int32_t position) {
  session::TSessionValues& values = session::SessionValues;
  if (position < kLowestGameSpeed || position > kHighestGameSpeed) return false;
  if (NetworkGame()) {
    if (!ScreensHooks.is_host || !ScreensHooks.is_host() || position == values.game_speed) return false;
    // Sends old minus new, so going from 5 to 7 sends -2; it must precede the assignment.
    if (ScreensHooks.send_speed_change) ScreensHooks.send_speed_change(static_cast<int8_t>(values.game_speed - position));
    values.game_speed = position;
    return true;
  }
  if (values.game_speed == 0 && position == 1) return false;
  if (values.current_tick < 1) return false;
  values.game_speed = position;
  return true;
}

// Whole-number division: 20 to 24 ms all give speed 5, and 10 ms gives 7.
int32_t SpeedFromNetworkInterval(int32_t intervalMs) { return kNetworkTopSpeed - intervalMs / kNetworkStepMs; }

void ResetGamePacing() { ScreensState.Pacing = TGamePacing(); }

}  // namespace screens
