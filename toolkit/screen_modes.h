// The three screen modes of the interface and the switch between them.
//
// Every form belongs to a screen mode: 1 the menus, 2 the videos, 3 the game.
// Switching the mode makes its size the virtual screen size of the main window
// and tells the main window (GraphicsHooks.screen_mode_changed), which resizes the window or,
// in the single-resolution display, only the desktop and its surfaces.
//
// The sizes come from the profile's registry values ScreenModeMenuW/H,
// ScreenModeVideoW/H and ScreenModeGameW/H. A stored size that is no usable
// screen size (not 1..kMaxScreenSide) is refused when it is read and the
// default taken, so the mouse scaling never divides by zero.
#pragma once

#include <array>
#include <cstdint>

namespace toolkit {

struct TScreenModeSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The sizes of modes 1..3 (entry 0 unused) before the profile is read.
inline constexpr std::array<TScreenModeSize, 4> kDefaultScreenModes{{{0, 0}, {800, 600}, {640, 480}, {1024, 768}}};

// The largest width or height a stored screen mode may have.
inline constexpr int32_t kMaxScreenSide = 16384;


// Fills ScreenModes from the profile's registry tree (defaults where a value is
// missing or unusable) and sets ScreenMode to 1. With "TORV" in the first three
// command-line arguments (joined, upper case) the menu mode is 1024 x 768.
void InitScreenModes();

// Sets the virtual screen size to the mode's size (in the editor, mode 3 is the
// desktop's work area instead), stores the mode and calls the main window's hook.
void SetScreenMode(uint8_t mode);

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A point of the main window's client area in the current mode's virtual screen:
// unchanged unless the single-resolution display shows the menu or video mode,
// which is scaled from the game mode's size.
TPoint ScaleToScreenMode(int32_t x, int32_t y);
// The cursor position in the main window's client coordinates, scaled as above.
// Runs on the main thread and on the software-cursor thread (reads only).
TPoint GetMousePos();

// The default table and mode (tests, a new start).
void ResetScreenModes();

}  // namespace toolkit
