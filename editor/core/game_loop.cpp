#include "editor/core/game_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "foundation/errors.h"
#include "foundation/pascal.h"

namespace editor {

TEditorModeMachine::TEditorModeMachine(TGameLoopServices services) : services_(std::move(services)) {}

bool TEditorModeMachine::AppIdle() {
  if (!GameTimerEnabled) return true;
  GameTimerTimer(false);
  return false;
}

void TEditorModeMachine::GameTimerTimer(bool from_timer) {
  if (!PendingMissionName.empty()) {
    PauseGameTimer();
    const std::string name = std::exchange(PendingMissionName, std::string());
    if (services_.switch_mission) services_.switch_mission(name);
    ResumeGameTimer();
    return;
  }
  if (pass_running_ || from_timer) return;
  pass_running_ = true;
  struct PassGuard {
    bool& running;
    ~PassGuard() { running = false; }
  } guard{pass_running_};
  if (ScriptEditorFocused) GameTimerEnabled = false;
  if (EditorMode) {
    if (EditModeRequested) {
      if (services_.edit_frame) services_.edit_frame();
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
  const int64_t due = int64_t{LastAutosaveTick} + std::max<int64_t>(int64_t{AutosaveSeconds} * kTicksPerSecond,
                                                                     kMinAutosaveTicks);
  if (tick < due) return;
  if (services_.autosave) services_.autosave("AutoSave");
  LastAutosaveTick = tick;
}

void TEditorModeMachine::GameLoopStep() {
  const uint32_t now = Now();
  if (now >= next_five_seconds_) {
    if (services_.five_seconds) services_.five_seconds();
    next_five_seconds_ = now + kFiveSecondsMs;
  }
  if (now < NextTickTime) {
    Frame();
    return;
  }
  if (Paused()) {
    pause_happened_ = true;
    if (services_.scroll_view) services_.scroll_view(kPausedScrollMs);
  } else {
    if (CurrentTick() <= 3 || pause_happened_) {
      NextTickTime = now;
      CatchUpCount = 0;
    }
    pause_happened_ = false;
    if (SpeedOption < 0 || SpeedOption >= static_cast<int32_t>(GameSpeedTable.size()))
      throw foundation::ERangeError("Range check error: speed option " + std::to_string(SpeedOption));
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
      NextTickTime += static_cast<uint32_t>(TickInterval);
      if (services_.game_tick) services_.game_tick();
      if (services_.breakpoint_hit && services_.breakpoint_hit()) {
        NextTickTime = 0;
        EditModeRequested = true;
        EnterEditMode();
        if (services_.show_breakpoint) services_.show_breakpoint();
        return;
      }
      if (services_.scroll_view) services_.scroll_view(TickInterval);
      if (services_.tick_done) services_.tick_done();
      const uint32_t now2 = Now();
      if (now2 < NextTickTime || (services_.stop_ticks && services_.stop_ticks())) break;
      ++CatchUpCount;
      if (CatchUpCount > CatchUpLimit) {
        NextTickTime = now2;
        break;
      }
    }
    if (services_.log_line)
      services_.log_line(CatchUpCount == 0 ? std::string("All OK")
                                           : "Skipped " + std::to_string(CatchUpCount) + " draw ticks");
    CatchUpCount = 0;
  }
  Frame();
}

void TEditorModeMachine::EnterGameMode() {
  NextTickTime = 0;
  EditorMode = false;
  EditModeRequested = false;
  if (services_.show_game_mode) services_.show_game_mode();
}

void TEditorModeMachine::EnterEditMode() {
  EditorMode = true;
  if (services_.show_edit_mode) services_.show_edit_mode();
}

void TEditorModeMachine::GameModeCommand() {
  if (EditorMode) {
    EnterGameMode();
    return;
  }
  EditModeRequested = true;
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

void TEditorModeMachine::SessionStarted() { LastAutosaveTick = CurrentTick(); }

}  // namespace editor
