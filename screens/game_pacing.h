// The game's pacing: how many fixed-step simulation ticks a frame runs.
//
// Ticks are due on a schedule of one Interval each (Round(1000 / ticks per
// second) of the speed option: 50, 77, 56, 40, 29, 20, 15, 10 ms for options
// 0..7; an unknown option paces as option 4; 1 ms in fast mode; the network's
// interval in a multiplayer game). A frame that finds a tick due runs ticks
// until the schedule is ahead of the clock again, so a late frame catches up,
// but after more than the catch-up limit of extra ticks (15 unless the game
// state sets another) the schedule jumps to now: a slow machine plays slower
// instead of stalling. A frame ahead of schedule sleeps 10 ms. The first ticks
// of a session (tick number 3 or less) and every paused frame put the schedule
// at now, so loading time and pauses are never caught up.
//
// The pacing lives outside the simulation: it decides only when ticks run,
// never what they do. Its clock is the platform's tick (a test drives it by
// hand: the frame's nap then moves the test's time on), its ticks are
// session::GameTick, each counted on the tick-rate timer.
#pragma once

#include <cstdint>

namespace screens {

// The pacing's state, a part of ScreensState (all times in milliseconds of the
// tick clock).
struct TGamePacing {
  uint32_t NextDue = 0;      // time at which the next tick is due
  int32_t Interval = 29;     // length of one tick
  int32_t CatchUpCount = 0;  // ticks of this frame beyond the first
  bool ScheduleReset = false;  // the next frame puts NextDue at now
  double ScrollAccumulator = 0;  // frame time not yet turned into scroll steps
  uint32_t LastFrameTime = 0;    // when the last frame's scrolling ran (0: none yet)
  uint32_t LastSoundRefresh = 0;  // time of the last sound-listener refresh
  bool FastMode = false;  // the multiplayer test mode: one tick per frame at 1 ms
};

// The frame time that makes one view-scroll step, and the step it runs with.
constexpr int32_t ScrollPeriod = 10;
constexpr int32_t kScrollStepMs = ScrollPeriod + ScrollPeriod / 2;
// The nap of a frame that is ahead of the schedule.
constexpr uint32_t kAheadSleepMs = 10;
// Before the network's catch-up: a multiplayer game below this tick runs
// further ticks while more than kNetworkBacklog wait.
constexpr int32_t kNetworkCatchUpTicks = 100;
constexpr int32_t kNetworkBacklog = 20;

// The tick length of a speed option (see the banner).
int32_t TickInterval(int32_t speedOption);

// What one frame's pacing did.
struct TPacingResult {
  int32_t ticks = 0;         // simulation ticks run
  int32_t ticks_done = 0;    // of them, those that ran to the end of their round
  bool tick_due = false;     // a tick was due (even when the network held it back)
  bool session_ended = false;  // a tick set the mission's end code or asked for another map
  bool schedule_reset = false;  // the catch-up limit moved the schedule to now
};

// The pacing of one frame of a running, unpaused game (step 12 of the frame
// tick): reads the speed option, the catch-up limit, the tick number, the
// multiplayer and fast-mode switches from the session.
TPacingResult PaceFrame(TGamePacing& pacing);

// The paused frame's part: a set first pause flag asks for a reset, and an asked
// reset puts NextDue at now.
void PacePausedSchedule(TGamePacing& pacing, bool paused, uint32_t now);

// Adds a frame's time to the scroll accumulator and returns how many scroll
// steps of kScrollStepMs are due.
int32_t TakeScrollSteps(TGamePacing& pacing, double frameMs);
// The longest frame time one frame turns into scroll steps: a frame after a
// stall (a modal loop elsewhere, a slow load) scrolls as this long, not as many
// steps as the stall lasted.
constexpr uint32_t kLongestScrollFrameMs = 250;
// The time since the last frame's scrolling (0 for the first frame), at most
// kLongestScrollFrameMs; now becomes the last frame's time.
uint32_t TakeFrameTime(TGamePacing& pacing, uint32_t now);

// The speed bar's change handler in the game: position p (1..7) becomes the
// speed option unless the option is 0 and p is 1, or no tick ran yet; in a
// multiplayer game only the host changes it, by sending the difference. True
// when the option changed (the replay then records it).
bool GameSpeedBarChanged(int32_t position);
// The speed a multiplayer game's interval shows on the host's bar.
int32_t SpeedFromNetworkInterval(int32_t intervalMs);

void ResetGamePacing();

}  // namespace screens
