// The game's main window: its display settings, its resolution, and the run of
// the message loop until the window closes.
#pragma once

#include <cstdint>
#include <span>

#include "platform/host_window.h"

namespace game {

// The display settings of the game from the start-up record (the ini files'
// values as the command line changed them): full screen (else neither the
// display change nor the single-resolution display), border, centring, single
// resolution and aspect ratio, vertical sync, the mouse limit, developer mode,
// and the statistics line shown when the FPS counter is enabled or the main
// registry tree's "DisableFpsCounter" is false.
void ReadDisplaySettings();

// The game mode from the main registry tree's "ResDet2011": 0 is 800 x 600, 1
// (the default) 1024 x 768, n >= 2 the (n - 1)-th display mode of at least 1024 x
// 768 (PickDisplayMode); then DEMO800, DEMO640 and CUSTOMRES of the start-up
// record. The video mode (with SAMERES the menu mode too) and the virtual screen
// take the game mode.
void ChooseGameResolution();

struct ModeSize {
  int32_t width = 0;
  int32_t height = 0;
};
// The mode at index (counting from 0) among the listed modes of at least 1024 x
// 768, repeats skipped; 800 x 600 when the list ends first.
ModeSize PickDisplayMode(int32_t index, std::span<const platform::DisplayModeSize> modes);

// Reads the display settings, chooses the resolution and creates the main window.
void OpenGameWindow();
// Runs the message loop until the main window is closed, then frees the game
// screen, shuts the window down and puts the display back.
void RunGameWindowUntilClosed();

}  // namespace game
