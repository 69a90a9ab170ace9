// The game's pacing on the platform's tick driven by hand, running the session's
// own ticks on an empty world: the intervals of the speed options, the catch-up
// of a late frame and its limit, the pauses and the speed bar.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "platform/clock.h"
#include "screens/game_pacing.h"
#include "screens/screens_hooks.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

class Pacing : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGamePacing();
    engine::ResetEngineParts({"world objects", "game tick"});
    ScreensHooks = TScreensHooks();
    session::SessionValues = session::TSessionValues{};
    session::SessionValues.multiplayer_game = false;
    session::SessionValues.current_tick = 100;
    duza::DuzaBuiltinState = {};
    platform::StartManualClock(clock);
  }
  void TearDown() override {
    platform::StopManualClock();
    ResetGamePacing();
    ScreensHooks = TScreensHooks();
    session::SessionHooks.multiplayer = {};
    session::SessionValues = session::TSessionValues{};
    duza::DuzaBuiltinState = {};
    engine::ResetEngineParts({"game tick"});
  }
  // The time the frame's nap moved the clock on.
  static uint32_t Slept() { return platform::TickCountMilliseconds() - clock; }
  static constexpr uint32_t clock = 100000;
};

TEST(PacingIntervals, EachSpeedOptionAndUnknownOnes) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 50}, {1, 77}, {2, 56}, {3, 40}, {4, 29},
                                               {5, 20}, {6, 15}, {7, 10}, {9, 29}, {-1, 29}};
  for (const auto& [option, ms] : cases) EXPECT_EQ(TickInterval(option), ms) << "option " << option;
}

TEST_F(Pacing, ALateFrameCatchesUpWithinTheLimit) {
  // At 35 ticks per second: 200 ms late runs 7 ticks and keeps the schedule.
  ScreensState.Pacing.NextDue = clock - 200;
  TPacingResult r = PaceFrame(ScreensState.Pacing);
  EXPECT_EQ(r.ticks, 7);
  EXPECT_EQ(r.ticks_done, 7);
  EXPECT_EQ(session::SessionValues.current_tick, 100 + 7) << "the session's own ticks ran";
  EXPECT_TRUE(r.tick_due);
  EXPECT_FALSE(r.schedule_reset);
  EXPECT_EQ(ScreensState.Pacing.NextDue, clock - 200 + 7 * 29);
  EXPECT_EQ(ScreensState.Pacing.CatchUpCount, 0);

  // 2 s late: 1 + 15 ticks, then the schedule jumps to now.
  ScreensState.Pacing.NextDue = clock - 2000;
  r = PaceFrame(ScreensState.Pacing);
  EXPECT_EQ(r.ticks, 16);
  EXPECT_TRUE(r.schedule_reset);
  EXPECT_EQ(ScreensState.Pacing.NextDue, clock);
  EXPECT_EQ(Slept(), 0u);
}

TEST_F(Pacing, TheGameStateSetsTheCatchUpLimit) {
  session::SessionValues.max_undisplayed_ticks = 3;
  ScreensState.Pacing.NextDue = clock - 2000;
  EXPECT_EQ(PaceFrame(ScreensState.Pacing).ticks, 4);
}

// A frame ahead of the schedule naps; still ahead after the nap, it runs
// nothing, and a tick that fell due during the nap runs.
TEST_F(Pacing, AFrameAheadOfTheScheduleSleepsAndRunsNothing) {
  ScreensState.Pacing.NextDue = clock + kAheadSleepMs + 5;
  TPacingResult r = PaceFrame(ScreensState.Pacing);
  EXPECT_EQ(r.ticks, 0);
  EXPECT_FALSE(r.tick_due);
  EXPECT_EQ(Slept(), kAheadSleepMs);
  EXPECT_EQ(ScreensState.Pacing.NextDue, clock + kAheadSleepMs + 5);
  r = PaceFrame(ScreensState.Pacing);
  EXPECT_EQ(r.ticks, 1);
  EXPECT_EQ(Slept(), 2 * kAheadSleepMs);
}

TEST_F(Pacing, TheFirstTicksStartTheScheduleAtNow) {
  // A session that loaded for a minute does not catch up on it.
  session::SessionValues.current_tick = 0;
  ScreensState.Pacing.NextDue = clock - 60000;
  EXPECT_EQ(PaceFrame(ScreensState.Pacing).ticks, 1);
  EXPECT_EQ(ScreensState.Pacing.NextDue, clock + 29);
}

TEST_F(Pacing, PausedFramesResetTheScheduleAndTheTickStays) {
  ScreensState.Pacing.NextDue = clock - 1000;
  const int32_t tick = session::SessionValues.current_tick;
  for (int frame = 0; frame < 5; ++frame) {
    platform::AdvanceManualClock(500);
    PacePausedSchedule(ScreensState.Pacing, true, platform::TickCountMilliseconds());
    EXPECT_EQ(ScreensState.Pacing.NextDue, platform::TickCountMilliseconds());
  }
  EXPECT_EQ(session::SessionValues.current_tick, tick);
  // The first frame after the pause finds one tick due, not five seconds' worth.
  PacePausedSchedule(ScreensState.Pacing, false, platform::TickCountMilliseconds());
  EXPECT_EQ(PaceFrame(ScreensState.Pacing).ticks, 1);
}

TEST_F(Pacing, ATickThatEndsTheMissionEndsTheFrame) {
  // After the first tick the scripts end the mission: the second tick's check
  // finds it.
  session::SessionHooks.multiplayer.tick_ended = [] {
    duza::TDuzaVar result = duza::TDuzaVar::EmptyList();
    result.MutableItems().push_back(duza::TDuzaVar::Int(3));
    duza::DuzaBuiltinState.mission_result = std::move(result);
  };
  ScreensState.Pacing.NextDue = clock - 1000;
  const TPacingResult r = PaceFrame(ScreensState.Pacing);
  EXPECT_TRUE(r.session_ended);
  EXPECT_EQ(r.ticks, 2);
  EXPECT_EQ(r.ticks_done, 1);
  EXPECT_EQ(session::SessionValues.end_of_mission, 3);
}

TEST_F(Pacing, FastModeRunsOneTickAFrameAtOneMillisecond) {
  ScreensState.Pacing.FastMode = true;
  ScreensState.Pacing.NextDue = clock - 1000;
  EXPECT_EQ(PaceFrame(ScreensState.Pacing).ticks, 1);
  EXPECT_EQ(ScreensState.Pacing.Interval, 1);
}

TEST_F(Pacing, ANetworkThatHoldsTheTickBackStopsTheFrame) {
  session::SessionValues.multiplayer_game = true;
  ScreensHooks.network_tick_interval = [] { return 40; };
  // Everything from the network is waiting two ticks in.
  int32_t ready = 2;
  session::TSessionMultiplayerHooks saved = session::SessionHooks.multiplayer;
  session::SessionHooks.multiplayer.wait_for_tick = [&] { return ready-- > 0; };
  ScreensState.Pacing.NextDue = clock - 1000;
  const TPacingResult r = PaceFrame(ScreensState.Pacing);
  session::SessionHooks.multiplayer = saved;
  session::SessionValues.multiplayer_game = false;
  EXPECT_TRUE(r.tick_due);
  EXPECT_EQ(r.ticks, 2);
  EXPECT_EQ(ScreensState.Pacing.Interval, 40);
  EXPECT_EQ(ScreensState.Pacing.NextDue, clock - 1000 + 2 * 40);
}

TEST_F(Pacing, ScrollStepsFromTheFrameTime) {
  EXPECT_EQ(TakeScrollSteps(ScreensState.Pacing, 25.0), 2);
  EXPECT_EQ(TakeScrollSteps(ScreensState.Pacing, 4.0), 0);
  EXPECT_EQ(TakeScrollSteps(ScreensState.Pacing, 1.0), 1);
  EXPECT_DOUBLE_EQ(ScreensState.Pacing.ScrollAccumulator, 0.0);
}

TEST_F(Pacing, TheSpeedBarInASinglePlayerGame) {
  session::SessionValues.game_speed = 4;
  EXPECT_TRUE(GameSpeedBarChanged(7));
  EXPECT_EQ(session::SessionValues.game_speed, 7);
  EXPECT_FALSE(GameSpeedBarChanged(8));
  EXPECT_FALSE(GameSpeedBarChanged(0));
  // Bringing the bar to its lowest position keeps option 0.
  session::SessionValues.game_speed = 0;
  EXPECT_FALSE(GameSpeedBarChanged(1));
  EXPECT_EQ(session::SessionValues.game_speed, 0);
  EXPECT_TRUE(GameSpeedBarChanged(2));
  // Before the first tick nothing changes.
  session::SessionValues.current_tick = 0;
  EXPECT_FALSE(GameSpeedBarChanged(5));
  EXPECT_EQ(session::SessionValues.game_speed, 2);
}

TEST_F(Pacing, TheSpeedBarInAMultiplayerGame) {
  session::SessionValues.multiplayer_game = true;
  std::vector<int8_t> sent;
  ScreensHooks.send_speed_change = [&](int8_t steps) { sent.push_back(steps); };
  session::SessionValues.game_speed = 4;
  EXPECT_FALSE(GameSpeedBarChanged(6));  // not the host
  ScreensHooks.is_host = [] { return true; };
  EXPECT_TRUE(GameSpeedBarChanged(6));
  EXPECT_FALSE(GameSpeedBarChanged(6));
  session::SessionValues.multiplayer_game = false;
  EXPECT_EQ(sent, (std::vector<int8_t>{-2}));
  EXPECT_EQ(session::SessionValues.game_speed, 6);
  EXPECT_EQ(SpeedFromNetworkInterval(40), 1);
  EXPECT_EQ(SpeedFromNetworkInterval(10), 7);
}

}  // namespace
}  // namespace screens
