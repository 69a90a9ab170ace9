// The engine's own game window, in which game mode runs the mission.
//
// The editor creates the game window and its game screen once, hidden, when the
// main window starts; entering game mode shows them, entering edit mode hides
// them again. The editor's game loop (core/game_loop.h) runs the simulation
// ticks from a Qt timer on the main thread, so while the window is open the
// game screen is told through ScreensHooks.ticks_run_above to leave the ticks
// to it and run only its panels. Each game-mode frame takes the game window's
// waiting messages (keys and mouse go to the game screen as in the game), ticks
// the visible forms, updates the game frame and draws it.
//
// Ctrl+E in the game window asks for edit mode, as the main window's
// "Go to Edit Mode" does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace editor {

// The game window's size when the display names no work area: the smallest
// screen the editor runs on. Otherwise the window and its game screen take the
// monitor's work area, the size every game-mode form switches the screen to.
constexpr int32_t kGameWindowWidth = 1024;
constexpr int32_t kGameWindowHeight = 768;

class TEditorGameWindow {
 public:
  TEditorGameWindow() = default;
  TEditorGameWindow(const TEditorGameWindow&) = delete;
  TEditorGameWindow& operator=(const TEditorGameWindow&) = delete;
  ~TEditorGameWindow();

  // Creates the game window (hidden) and the game screen at the size of the
  // monitor's work area; false, with the reason in error and nothing left
  // open, when the display offers no OpenGL window or the data lack the game
  // screen's art. edit_mode_key runs when Ctrl+E is pressed in the game window.
  bool Open(std::function<void()> edit_mode_key, std::string& error);
  bool IsOpen() const { return open_; }
  // Shows the window with the game screen over the session's map, the change
  // list reset to the whole view (entering game mode).
  void Show();
  // Hides the window and the game screen (entering edit mode).
  void Hide();
  bool Shown() const { return shown_; }
  // One game-mode frame: the window's messages, the forms' ticks, the game
  // frame's update and its drawing.
  void Frame();
  // Frees the game screen and the window; the hook given back to the screen.
  void Close();

 private:
  void TakeMessages();
  bool open_ = false;
  bool shown_ = false;
};

}  // namespace editor
