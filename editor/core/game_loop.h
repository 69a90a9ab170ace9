// The editor's two modes and the fixed-step game loop that runs the mission in
// game mode.
//
// The pair (EditorMode, EditModeRequested) drives the mode machine:
//   (true, true)   edit mode: every pass draws an edit-mode frame;
//   (true, false)  a switch to game mode was asked for: the next pass enters it;
//   (false, true)  a switch back was asked for: the next pass enters edit mode;
//   (false, false) game mode: every pass runs one step of the game loop.
// The machine starts in (false, true), so its first pass enters edit mode.
//
// The game timer's enabled state is the run switch: while it is on, the
// application's idle handler runs one pass per call and asks to be called again,
// so the loop never sleeps; the pace comes from NextTickTime. A loop step runs
// every tick that is due, back to back, up to CatchUpLimit + 1 ticks; after that
// the schedule restarts from now instead of catching up. During a session's first
// three ticks, and after a pause, the schedule is reset to now before each tick.
// A script breakpoint stops the loop at once and reopens edit mode.
//
// The loop runs the session's ticks and reads the platform's tick, the
// session's tick counter, the pause, the script machine's breakpoint and the
// mission's end directly; what it asks of the windows (the frames, the mode
// switches' window work, the breakpoint shown, the autosave) goes through
// EditorCoreHooks.loop, each empty hook doing nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace editor {

// Ticks per second of the speed options 0..10.
inline constexpr std::array<int32_t, 11> GameSpeedTable{20, 13, 18, 25, 35, 49, 67, 96, 200, 400, 1500};
constexpr int32_t kDefaultSpeedOption = 4;
constexpr int32_t kEditorCatchUpLimit = 15;
// Ticks a second of game time, and the shortest autosave interval in ticks.
constexpr int32_t kTicksPerSecond = 35;
constexpr int32_t kMinAutosaveTicks = 350;
constexpr uint32_t kFiveSecondsMs = 5000;
// The view scrolls as for a frame of this many ms while the game is paused.
constexpr int32_t kPausedScrollMs = 28;
// The log channel of the loop's catch-up lines.
constexpr int32_t kLoopLogChannel = 3;


// The mode machine and the game loop's schedule: the main window's run-time state
// of the two modes.
class TEditorModeMachine {
 public:

  bool EditorMode = false;          // `EditorMode`: in edit mode
  bool EditModeRequested = true;    // `EditModeRequested`: edit mode asked for
  bool GameTimerEnabled = false;    // `GameTimer`: the idle handler's run switch
  bool TimerRunning = false;        // `TimerRunning`: the timer should run
  bool ScriptEditorActive = true;   // `ScriptEditorActive`: the script editor is the active window
  bool ScriptEditorFocused = false; // `ScriptEditorFocused`: the script editor has the focus
  int32_t SpeedOption = kDefaultSpeedOption;  // `SpeedOption`: index into GameSpeedTable
  int32_t TickInterval = 20;        // `TickInterval`: ms between ticks
  uint32_t NextTickTime = 0;        // `NextTickTime`: when the next tick is due, 0 none
  int32_t CatchUpCount = 0;         // `CatchUpCount`: ticks run back to back
  int32_t CatchUpLimit = kEditorCatchUpLimit;  // `CatchUpLimit`: most catch-up ticks
  std::string PendingMissionName;   // `PendingMissionName`: mission a script switches to
  int32_t LastAutosaveTick = 0;     // `LastAutosaveTick`: tick of the last autosave
  int32_t AutosaveSeconds = 0;      // `AutosaveSeconds`: autosave interval, 0 off
  bool ReplayRecording = false;     // replay recording is on (the game-mode command)

  // `AppIdle`: one pass while the game timer is on; returns whether the idle
  // handler is done (the timer is off).
  bool AppIdle();
  // `GameTimerTimer`: the mode machine; from_timer marks the timer's own events,
  // which only serve the pending mission switch.
  void GameTimerTimer(bool from_timer);
  // `GameLoopStep`: the ticks that are due, then a frame.
  void GameLoopStep();
  // `EnterGameMode`, `EnterEditMode`: the two mode switches.
  void EnterGameMode();
  void EnterEditMode();
  // The "Game Mode" command (Ctrl+E).
  void GameModeCommand();
  // `ResumeGameTimer`, `PauseGameTimer`, `ResumeGameTimerIfRunning`.
  void ResumeGameTimer();
  void PauseGameTimer();
  void ResumeGameTimerIfRunning();
  // The script editor's activation and deactivation.
  void ScriptEditorActivated();
  void ScriptEditorDeactivated();
  // A session started: the autosave counts from its current tick.
  void SessionStarted();

 private:
  void AutosaveIfDue();

  bool pass_running_ = false;    // guards the machine against re-entry
  bool pause_happened_ = false;  // a paused step came before this one
  uint32_t next_five_seconds_ = 0;
};

}  // namespace editor
