/*
 * Runs the editor's two modes and the game's tick schedule. Idle calls lead into GameTimerTimer,
 * which first handles a pending mission switch, then either draws an edit frame, changes mode or
 * runs one game step. A game step runs the ticks that are due and then draws one frame. Mode
 * changes hinge on two flags, EditorMode for the present state and EditModeRequested for the
 * wanted one, and window work goes out through the hooks.
 */
#include "editor/core/game_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "DUZA/script_threads.h"
#include "editor/core/editor_core_hooks.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "platform/clock.h"
#include "session/game_tick.h"
#include "session/local/local_state.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"

namespace editor {

TEditorCoreHooks EditorCoreHooks;

namespace {

uint32_t Now() { return platform::TickCountMilliseconds(); }
int32_t CurrentTick() { return session::SessionValues.current_tick; }
bool Paused() { return session::LocalSession.pause_flag; }
// A script thread stopped at a breakpoint in the last tick.
bool BreakpointHit() { return duza::DuzaMachine.DuzaStoppedThread != nullptr; }
// A finished mission, or one a script's ChangeMap leaves, runs no further ticks.
bool StopTicks() { return session::SessionValues.end_of_mission != 0 || session::SessionFlow.change_map_requested; }

template <class Hook, class... Args>
void Call(const Hook& hook, Args&&... args) {
  // Calling an empty std::function would throw, so empty hooks are skipped here.
  if (hook) hook(std::forward<Args>(args)...);
}

void Frame() { Call(EditorCoreHooks.loop.game_frame); }

}  // namespace

bool TEditorModeMachine::AppIdle() {
  if (!GameTimerEnabled) return true;
  GameTimerTimer(false);
  return false;
}

void TEditorModeMachine::GameTimerTimer(bool from_timer) {
  // A script's ChangeMap in the last tick names the mission to switch to.
  if (PendingMissionName.empty() && session::SessionFlow.change_map_requested)
    PendingMissionName = session::SessionFlow.change_map_name;
  if (!PendingMissionName.empty()) {
    PauseGameTimer();
    // The name is moved out before the hook runs, so a name set during the switch is not wiped
    // afterwards.
    const std::string name = std::exchange(PendingMissionName, std::string());
    Call(EditorCoreHooks.loop.switch_mission, name);
    ResumeGameTimer();
    return;
  }
  // Timer calls get no further than the mission switch. The flag also turns away a nested call
  // made while a hook or tick is still running.
  if (pass_running_ || from_timer) return;
  pass_running_ = true;
  // Clears the flag on every way out, including the range errors GameLoopStep throws; left set, it
  // would block all later passes.
  struct PassGuard {
    bool& running;
    ~PassGuard() { running = false; }
  } guard{pass_running_};
  if (ScriptEditorFocused) GameTimerEnabled = false;
  if (EditorMode) {
    if (EditModeRequested) {
      Call(EditorCoreHooks.loop.edit_frame);
    } else {
      EnterGameMode();
    }
    return;
  }
  if (EditModeRequested) {
    EnterEditMode();
    return;
  }
  GameLoopStep();
  AutosaveIfDue();
}

void TEditorModeMachine::AutosaveIfDue() {
  if (AutosaveSeconds <= 0) return;
  const int32_t tick = CurrentTick();
  // Computed in 64 bits so a long interval cannot overflow.
  const int64_t due = int64_t{LastAutosaveTick} + std::max<int64_t>(int64_t{AutosaveSeconds} * kTicksPerSecond,
                                                                     kMinAutosaveTicks);
  if (tick < due) return;
  Call(EditorCoreHooks.loop.autosave, std::string("AutoSave"));
  LastAutosaveTick = tick;
}

void TEditorModeMachine::GameLoopStep() {
  const uint32_t now = Now();
  if (now >= next_five_seconds_) {
    Call(EditorCoreHooks.loop.five_seconds);
    next_five_seconds_ = now + kFiveSecondsMs;
  }
  if (now < NextTickTime) {
    Frame();
    return;
  }
  if (Paused()) {
    pause_happened_ = true;
    Call(EditorCoreHooks.loop.scroll_view, kPausedScrollMs);
  } else {
    // Restarts the schedule at the present time; otherwise the time spent paused would count as
    // lag and be caught up in a burst of ticks.
    if (CurrentTick() <= 3 || pause_happened_) {
      NextTickTime = now;
      CatchUpCount = 0;
    }
    pause_happened_ = false;
    if (SpeedOption < 0 || SpeedOption >= static_cast<int32_t>(GameSpeedTable.size()))
      throw foundation::ERangeError("Range check error: speed option " + std::to_string(SpeedOption));
    // The table holds ticks per second: an entry of 40 gives 25 ms.
    TickInterval = static_cast<int32_t>(
        foundation::Round(1000.0 / GameSpeedTable[static_cast<size_t>(SpeedOption)]));
    if (NextTickTime == 0) NextTickTime = now;
    while (!EditorMode) {
      if (CurrentTick() <= 3) {
        NextTickTime = now;
        CatchUpCount = 0;
      }
      if (NextTickTime > std::numeric_limits<uint32_t>::max() - static_cast<uint32_t>(TickInterval))
        throw foundation::ERangeError("Range check error: the tick schedule overflows");
      // The schedule moves on from the due time, not from now, so lag is caught up. With 25 ms
      // ticks due at 1000 and the clock at 1060, it passes 1025 and 1050 and stops at 1075: three
      // ticks, with CatchUpCount at 2.
      NextTickTime += static_cast<uint32_t>(TickInterval);
      session::GameTick();
      if (BreakpointHit()) {
        NextTickTime = 0;
        // Needed along with the switch: a pass in edit mode that finds no request enters game mode
        // again.
        EditModeRequested = true;
        EnterEditMode();
        Call(EditorCoreHooks.loop.show_breakpoint);
        return;
      }
      Call(EditorCoreHooks.loop.scroll_view, TickInterval);
      Call(EditorCoreHooks.loop.tick_done);
      const uint32_t now2 = Now();
      if (now2 < NextTickTime || StopTicks()) break;
      ++CatchUpCount;
      if (CatchUpCount > CatchUpLimit) {
        // Drops the lag still left by making the next tick due now, so a slow machine still gets a
        // frame.
        NextTickTime = now2;
        break;
      }
    }
    foundation::WriteLog(kLoopLogChannel, CatchUpCount == 0 ? std::string("All OK")
                                                            : "Skipped " + std::to_string(CatchUpCount) + " draw ticks");
    CatchUpCount = 0;
  }
  Frame();
}

void TEditorModeMachine::EnterGameMode() {
  NextTickTime = 0;
  EditorMode = false;
  EditModeRequested = false;
  Call(EditorCoreHooks.loop.show_game_mode);
}

void TEditorModeMachine::EnterEditMode() {
  EditorMode = true;
  Call(EditorCoreHooks.loop.show_edit_mode);
}

void TEditorModeMachine::GameModeCommand() {
  if (EditorMode) {
    EnterGameMode();
    return;
  }
  EditModeRequested = true;
  // Otherwise the request waits for the next pass of the timer.
  if (ReplayRecording && Paused()) EnterEditMode();
}

void TEditorModeMachine::ResumeGameTimer() {
  GameTimerEnabled = true;
  TimerRunning = true;
}

void TEditorModeMachine::PauseGameTimer() {
  GameTimerEnabled = false;
  TimerRunning = false;
}

void TEditorModeMachine::ResumeGameTimerIfRunning() {
  // TimerRunning stays set when a pass turns the timer off for the focused script editor, but
  // PauseGameTimer clears it, so a deliberate pause survives the editor losing focus.
  if (TimerRunning) GameTimerEnabled = true;
}

void TEditorModeMachine::ScriptEditorActivated() {
  ScriptEditorActive = true;
  ScriptEditorFocused = true;
}

void TEditorModeMachine::ScriptEditorDeactivated() {
  ScriptEditorFocused = false;
  ResumeGameTimerIfRunning();
}

// An old value above the new session's tick would hold back its autosaves.
void TEditorModeMachine::SessionStarted() { LastAutosaveTick = CurrentTick(); }

}  // namespace editor
