// Small services of the main window that the interface offers its users.
#pragma once

#include <cstdint>

namespace toolkit {

// Runs the main window's frame step four times, so that a change made during a
// long operation (a loading text, a progress bar) shows at once.
void RefreshScreen();
// Posts a key-down message with the key code to the main window.
void PostKeyDown(uint16_t key);
// The game's exit watchdog first, the frame timings when the time-demo switch is
// on, then a close message to the main window.
void CloseMainWindow();
// Left <= X < Left + Width and Top <= Y < Top + Height.
bool PointInRect(int32_t X, int32_t Y, int32_t Left, int32_t Top, int32_t Width, int32_t Height);

}  // namespace toolkit
