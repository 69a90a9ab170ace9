// The three screen modes of the interface and the switch between them.
//
// Every form belongs to a screen mode: 1 the menus, 2 the videos, 3 the game.
// Switching the mode makes its size the virtual screen size of the main window
// and tells the main window (ScreenModeChangedHook), which resizes the window or,
// in the single-resolution display, only the desktop and its surfaces.
#pragma once

#include <array>
#include <cstdint>

namespace toolkit {

struct TScreenModeSize {
  int32_t width = 0;
  int32_t height = 0;
};

// By mode index; index 0 stays zero. Defaults: 800 x 600, 640 x 480, 1024 x 768.
extern std::array<TScreenModeSize, 4> ScreenModes;
// The current mode index; 1 at start (set without telling the main window).
extern uint8_t ScreenMode;

// Sets the virtual screen size to the mode's size (in the editor, mode 3 is the
// desktop's work area instead), stores the mode and calls the main window's hook.
void SetScreenMode(uint8_t mode);

// The default table and mode (tests, a new start).
void ResetScreenModes();

}  // namespace toolkit
