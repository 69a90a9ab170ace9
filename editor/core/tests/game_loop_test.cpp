// The mode machine and the game loop's pacing on the platform's tick driven by
// hand, running the session's own ticks on an empty world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUZA/script_threads.h"
#include "editor/core/editor_core_hooks.h"
#include "editor/core/game_loop.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "platform/clock.h"
#include "session/local/local_state.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"

namespace editor {
namespace {

// A machine whose clock and breakpoints the test drives, and whose window work
// it counts.
class GameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects", "game tick", "session's local state"});
    session::SessionValues = session::TSessionValues{};
    platform::StartManualClock(1000);
    TGameLoopHooks& h = EditorCoreHooks.loop;
    h.show_breakpoint = [this] { ++breakpoints_shown; };
    h.scroll_view = [this](int32_t ms) { scrolls.push_back(ms); };
    h.game_frame = [this] { ++game_frames; };
    h.edit_frame = [this] { ++edit_frames; };
    h.autosave = [this](const std::string& name) { autosaves.push_back(name); };
    h.switch_mission = [this](const std::string& name) { missions.push_back(name); };
    // A script stops at a breakpoint in the tick that reaches breakpoint_tick.
    session::SessionHooks.multiplayer.tick_ended = [this] {
      if (session::SessionValues.current_tick == breakpoint_tick) duza::DuzaMachine.DuzaStoppedThread = &stopped;
      if (session::SessionValues.current_tick == change_map_tick) {
        session::SessionFlow.change_map_requested = true;
        session::SessionFlow.change_map_name = "__Am\\02";
      }
    };
  }
  void TearDown() override {
    EditorCoreHooks = {};
    session::SessionHooks.multiplayer = {};
    duza::DuzaMachine.DuzaStoppedThread = nullptr;
    platform::StopManualClock();
    session::SessionValues = session::TSessionValues{};
    engine::ResetEngineParts({"game tick", "session's local state", "session flow"});
  }

  // Into game mode, at a tick past the session's first ticks.
  void StartGame(int32_t at_tick = 10) {
    session::SessionValues.current_tick = at_tick;
    machine.ResumeGameTimer();
    machine.AppIdle();  // enters edit mode
    machine.GameModeCommand();
  }
  // One pass of the idle handler; the ticks it ran.
  int32_t Step() { return Step(machine); }
  static int32_t Step(TEditorModeMachine& m) {
    const int32_t before = Tick();
    m.AppIdle();
    return Tick() - before;
  }
  static int32_t Tick() { return session::SessionValues.current_tick; }
  static uint32_t Now() { return platform::TickCountMilliseconds(); }
  static void Later(uint32_t ms) { platform::AdvanceManualClock(ms); }
  static void SetPaused(bool paused) { session::LocalSession.pause_flag = paused; }

  duza::TDuzaThread stopped;
  int32_t breakpoint_tick = -1;
  int32_t change_map_tick = -1;  // the tick whose script asks for another map
  int32_t breakpoints_shown = 0;
  int32_t game_frames = 0;
  int32_t edit_frames = 0;
  std::vector<int32_t> scrolls;
  std::vector<std::string> autosaves, missions;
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
  session::SessionValues.current_tick = 10;
  EXPECT_EQ(Step(), 1);
  machine.GameModeCommand();  // in game mode: only a request
  EXPECT_FALSE(machine.EditorMode);
  EXPECT_EQ(Step(), 0);
  EXPECT_TRUE(machine.EditorMode);
  EXPECT_EQ(Tick(), 11) << "one tick ran";
}

TEST_F(GameLoop, TickIntervalComesFromTheSpeedTable) {
  const struct {
    int32_t option, interval;
  } cases[] = {{0, 50}, {4, 29}, {8, 5}, {10, 1}};
  for (const auto& c : cases) {
    TEditorModeMachine m;
    m.SpeedOption = c.option;
    m.ResumeGameTimer();
    m.AppIdle();
    m.GameModeCommand();
    session::SessionValues.current_tick = 10;
    m.AppIdle();
    EXPECT_EQ(m.TickInterval, c.interval) << "option " << c.option;
  }
  TEditorModeMachine bad;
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
  Later(28);
  EXPECT_EQ(Step(), 0) << "no tick is due before its time";
  Later(1 + 2 * 29);  // three ticks due: the late one and two more
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(machine.NextTickTime, 1116u);
  EXPECT_EQ(game_frames, 3) << "every step ends with a frame";
}

TEST_F(GameLoop, CatchUpStopsAfterTheLimitAndRestartsFromNow) {
  StartGame();
  Step();
  Later(10000);
  EXPECT_EQ(Step(), kEditorCatchUpLimit + 1);
  EXPECT_EQ(machine.NextTickTime, Now());
  EXPECT_EQ(Step(), 1) << "the schedule restarted, no second catch-up";
}

TEST_F(GameLoop, FirstTicksOfASessionResetTheSchedule) {
  StartGame(0);
  machine.NextTickTime = 100;  // far behind
  platform::StopManualClock();
  platform::StartManualClock(10000);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Step(), 0);
  while (Tick() <= 3) {
    Later(29 * 5);
    EXPECT_EQ(Step(), 1) << "tick " << Tick() << " still resets the schedule";
  }
  Later(29 * 5);
  EXPECT_GT(Step(), 1) << "past tick 3 the loop catches up";
}

TEST_F(GameLoop, BreakpointStopsTheLoopAndReopensEditMode) {
  StartGame();
  Step();
  breakpoint_tick = Tick() + 2;
  Later(10000);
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
  SetPaused(true);
  Later(1000);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(scrolls.back(), kPausedScrollMs);
  SetPaused(false);
  Later(1000);
  EXPECT_EQ(Step(), 1) << "after a pause the schedule starts from now";
}

TEST_F(GameLoop, AutosaveWaitsAtLeast350Ticks) {
  machine.AutosaveSeconds = 1;
  StartGame(10);
  machine.SessionStarted();
  for (int32_t i = 0; i < 400; ++i) {
    Later(29);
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

// A script's ChangeMap in a tick: the tick loop stops there although it is
// behind, and the next pass switches to the named mission before anything else.
TEST_F(GameLoop, AChangeMapStopsTheTicksAndTheNextPassSwitches) {
  StartGame(10);
  EXPECT_EQ(Step(), 1);
  change_map_tick = 13;
  Later(1000);  // far behind: without the request the loop would catch up
  EXPECT_EQ(Step(), 2) << "no tick runs after the one that asked for another map";
  EXPECT_TRUE(missions.empty());
  Later(29);
  EXPECT_EQ(Step(), 0) << "the switch pass runs no tick";
  ASSERT_EQ(missions, std::vector<std::string>{"__Am\\02"});
  EXPECT_TRUE(machine.GameTimerEnabled);
}

}  // namespace
}  // namespace editor
