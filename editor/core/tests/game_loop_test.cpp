// The mode machine and the game loop's pacing on a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/game_loop.h"
#include "foundation/errors.h"

namespace editor {
namespace {

// A machine whose clock, tick counter and breakpoints the test drives.
class GameLoop : public ::testing::Test {
 protected:
  GameLoop() : machine(Services()) {}

  TGameLoopServices Services() {
    TGameLoopServices s;
    s.now_ms = [this] { return now; };
    s.current_tick = [this] { return tick; };
    s.game_tick = [this] {
      ++tick;
      ++ticks_run;
    };
    s.breakpoint_hit = [this] { return tick == breakpoint_tick; };
    s.show_breakpoint = [this] { ++breakpoints_shown; };
    s.game_paused = [this] { return paused; };
    s.scroll_view = [this](int32_t ms) { scrolls.push_back(ms); };
    s.game_frame = [this] { ++game_frames; };
    s.edit_frame = [this] { ++edit_frames; };
    s.autosave = [this](const std::string& name) { autosaves.push_back(name); };
    s.switch_mission = [this](const std::string& name) { missions.push_back(name); };
    s.log_line = [this](const std::string& line) { log.push_back(line); };
    return s;
  }

  // Into game mode, at a tick past the session's first ticks.
  void StartGame(int32_t at_tick = 10) {
    tick = at_tick;
    machine.ResumeGameTimer();
    machine.AppIdle();  // enters edit mode
    machine.GameModeCommand();
    ticks_run = 0;
  }
  int32_t Step() {
    const int32_t before = ticks_run;
    machine.AppIdle();
    return ticks_run - before;
  }

  uint32_t now = 1000;
  int32_t tick = 0;
  int32_t ticks_run = 0;
  int32_t breakpoint_tick = -1;
  int32_t breakpoints_shown = 0;
  bool paused = false;
  int32_t game_frames = 0;
  int32_t edit_frames = 0;
  std::vector<int32_t> scrolls;
  std::vector<std::string> autosaves, missions, log;
  TEditorModeMachine machine;
};

TEST_F(GameLoop, ModeMachineWalksEditGameEdit) {
  EXPECT_TRUE(machine.AppIdle()) << "the idle handler is done while the game timer is off";
  EXPECT_FALSE(machine.EditorMode);
  machine.ResumeGameTimer();
  EXPECT_FALSE(machine.AppIdle());
  EXPECT_TRUE(machine.EditorMode);
  machine.AppIdle();
  EXPECT_EQ(edit_frames, 1);
  machine.GameModeCommand();  // in edit mode: game mode at once
  EXPECT_FALSE(machine.EditorMode);
  EXPECT_FALSE(machine.EditModeRequested);
  tick = 10;
  EXPECT_EQ(Step(), 1);
  machine.GameModeCommand();  // in game mode: only a request
  EXPECT_FALSE(machine.EditorMode);
  EXPECT_EQ(Step(), 0);
  EXPECT_TRUE(machine.EditorMode);
  EXPECT_EQ(ticks_run, 1);
}

TEST_F(GameLoop, TickIntervalComesFromTheSpeedTable) {
  const struct {
    int32_t option, interval;
  } cases[] = {{0, 50}, {4, 29}, {8, 5}, {10, 1}};
  for (const auto& c : cases) {
    TEditorModeMachine m(Services());
    m.SpeedOption = c.option;
    m.ResumeGameTimer();
    m.AppIdle();
    m.GameModeCommand();
    tick = 10;
    m.AppIdle();
    EXPECT_EQ(m.TickInterval, c.interval) << "option " << c.option;
  }
  TEditorModeMachine bad(Services());
  bad.SpeedOption = 11;
  bad.ResumeGameTimer();
  bad.AppIdle();
  bad.GameModeCommand();
  EXPECT_THROW(bad.AppIdle(), foundation::ERangeError);
}

TEST_F(GameLoop, DueTicksRunBackToBackAndTheRestWaits) {
  StartGame();
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(machine.NextTickTime, 1029u);
  EXPECT_EQ(log.back(), "All OK");
  now += 28;
  EXPECT_EQ(Step(), 0) << "no tick is due before its time";
  now += 1 + 2 * 29;  // three ticks due: the late one and two more
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(log.back(), "Skipped 2 draw ticks");
  EXPECT_EQ(machine.NextTickTime, 1116u);
  EXPECT_EQ(game_frames, 3) << "every step ends with a frame";
}

TEST_F(GameLoop, CatchUpStopsAfterTheLimitAndRestartsFromNow) {
  StartGame();
  Step();
  now += 10000;
  EXPECT_EQ(Step(), kEditorCatchUpLimit + 1);
  EXPECT_EQ(machine.NextTickTime, now);
  EXPECT_EQ(Step(), 1) << "the schedule restarted, no second catch-up";
}

TEST_F(GameLoop, FirstTicksOfASessionResetTheSchedule) {
  StartGame(0);
  machine.NextTickTime = 100;  // far behind
  now = 10000;
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Step(), 0);
  while (tick <= 3) {
    now += 29 * 5;
    EXPECT_EQ(Step(), 1) << "tick " << tick << " still resets the schedule";
  }
  now += 29 * 5;
  EXPECT_GT(Step(), 1) << "past tick 3 the loop catches up";
}

TEST_F(GameLoop, BreakpointStopsTheLoopAndReopensEditMode) {
  StartGame();
  Step();
  breakpoint_tick = tick + 2;
  now += 10000;
  const int32_t frames = game_frames;
  EXPECT_EQ(Step(), 2);
  EXPECT_TRUE(machine.EditorMode);
  EXPECT_TRUE(machine.EditModeRequested);
  EXPECT_EQ(machine.NextTickTime, 0u);
  EXPECT_EQ(breakpoints_shown, 1);
  EXPECT_EQ(game_frames, frames) << "no frame step after a breakpoint";
}

TEST_F(GameLoop, PauseScrollsOnlyAndRestartsTheSchedule) {
  StartGame();
  Step();
  paused = true;
  now += 1000;
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(scrolls.back(), kPausedScrollMs);
  paused = false;
  now += 1000;
  EXPECT_EQ(Step(), 1) << "after a pause the schedule starts from now";
}

TEST_F(GameLoop, AutosaveWaitsAtLeast350Ticks) {
  machine.AutosaveSeconds = 1;
  StartGame(10);
  machine.SessionStarted();
  for (int32_t i = 0; i < 400; ++i) {
    now += 29;
    Step();
  }
  ASSERT_EQ(autosaves.size(), 1u);
  EXPECT_EQ(autosaves[0], "AutoSave");
  EXPECT_EQ(machine.LastAutosaveTick, 360);
}

TEST_F(GameLoop, TimerSwitchesAndPendingMission) {
  machine.ResumeGameTimer();
  machine.ScriptEditorActivated();
  machine.AppIdle();
  EXPECT_FALSE(machine.GameTimerEnabled) << "the script editor's focus stops the timer";
  machine.ScriptEditorDeactivated();
  EXPECT_TRUE(machine.GameTimerEnabled) << "it was running before";
  machine.PauseGameTimer();
  machine.ResumeGameTimerIfRunning();
  EXPECT_FALSE(machine.GameTimerEnabled);

  machine.PendingMissionName = "Next";
  machine.GameTimerTimer(true);  // the timer's own event serves the switch
  ASSERT_EQ(missions, std::vector<std::string>{"Next"});
  EXPECT_TRUE(machine.PendingMissionName.empty());
  EXPECT_TRUE(machine.GameTimerEnabled);
}

}  // namespace
}  // namespace editor
