// What the units of the host window share; private to platform/ (it includes SDL).
//
// The window system is split by concern, one unit each:
//   host_window.cpp         start and end of the video layer, the windows, their
//                           geometry and the default window procedure
//   host_message_queue.cpp  the message queue, the only part other threads use
//   host_events.cpp         host events into messages, key state, accelerators,
//                           mouse tracking and the cursor
//   host_timers.cpp         window timers
//   host_display_modes.cpp  screen modes, monitors and display mode lists
//   host_gl_context.cpp     the OpenGL context and its pixel format
//
// Threads: everything belongs to the main thread except PostHostMessage and
// PostQuitHostMessage, which any thread may call (sound, music and network
// threads post to the main window). The queue unit keeps its own lock and its own
// list of the windows that accept messages, so posting never reads the window
// list the main thread changes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host_window.h"

namespace platform {

struct HostWindowData {
  SDL_Window* sdl = nullptr;
  uint32_t id = 0;
  WindowProcedure procedure = nullptr;
  bool trackLeave = false;
  bool destroying = false;
};

namespace window_internal {

// host_window.cpp
bool VideoUp();
// The window of a host window id; nullptr when none or being destroyed.
HostWindow FindById(uint32_t id);
// Every window not being destroyed, in creation order.
std::vector<HostWindow> LiveWindows();
// Sets LastHostError to what, followed by the host's own error text.
void SetError(const char* what);
void SetErrorText(std::string text);

// host_message_queue.cpp
// Appends a message for a window the caller knows is alive (main thread).
void Queue(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The window starts or stops accepting messages; stopping drops its queued ones.
void OpenQueueFor(HostWindow window);
void CloseQueueFor(HostWindow window);
void RemoveQueued(const std::function<bool(const HostMessage&)>& which);
bool QueueEmpty();
// With the video layer up, a post from another thread wakes a main thread that
// waits for host events. Set by the video layer's start and cleared by its end.
void SetWakeUp(bool on);
// Empties the queue and forgets every window.
void ResetQueue();

// host_events.cpp
void PumpHostEvents();
// Key state follows the messages as the program takes them.
void NoteTaken(const HostMessage& message);
void ResetInput();

// host_timers.cpp
// A due timer gives its message only when nothing else waits.
void QueueDueTimer();
void DropTimersOf(HostWindow window);
void ResetTimers();

// host_display_modes.cpp
Uint32 ScreenModeFlags(ScreenMode mode);

// host_gl_context.cpp
void ApplyPixelFormat(const GLPixelFormat& format);

}  // namespace window_internal
}  // namespace platform
