// The main window, its OpenGL context and the message queue.
//
// A small window system of our own over the host's video layer: windows with a
// window procedure, a message queue fed by the host's input and window events
// (translated into the messages and virtual-key codes of window_messages.h),
// posted messages, timers, mouse-leave tracking, keyboard accelerators, the key
// state as of the last message taken from the queue, and an OpenGL 2.1 context per
// window. Everything here belongs to the main thread, except PostHostMessage and
// PostQuitHostMessage: any thread may post (the sound, music and network threads
// post to the main window), and a post wakes a main thread waiting for messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct HostWindowData;
using HostWindow = HostWindowData*;

// The window procedure: handles one message and returns its result.
using WindowProcedure = intptr_t (*)(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// What the window's OpenGL drawing surface must offer.
struct GLPixelFormat {
  int colorBits = 32;
  int depthBits = 16;
  bool doubleBuffer = true;
  int samples = 0;  // multisampling; 0 = none
};

// How the window takes the screen.
enum class ScreenMode {
  Windowed,
  FullScreenDesktop,    // covers the monitor at the desktop's resolution
  FullScreenExclusive,  // switches the monitor to the window's size
};

struct HostWindowDesc {
  std::string caption;
  int x = 0, y = 0;                // top-left of the client area in screen pixels
  int width = 640, height = 480;   // client size
  bool bordered = false;           // caption and frame; otherwise a bare popup
  bool hidden = false;             // created hidden (ShowHostWindow shows it)
  ScreenMode screenMode = ScreenMode::Windowed;
  GLPixelFormat pixelFormat;
  WindowProcedure procedure = nullptr;  // nullptr: DefaultWindowProcedure
};

struct HostRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }   // pixels across, right being exclusive
  int Height() const { return bottom - top; }  // pixels down, bottom being exclusive
};

struct HostMessage {
  HostWindow window = nullptr;  // nullptr for thread messages (wm::Quit)
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;  // tick count when queued
};

// Starts the host's video layer once (CreateHostWindow does it on demand); false
// with LastHostError() when there is no display to open ("No display could be
// opened ..."). Unless SDL_VIDEODRIVER names a driver, only drivers that show on
// a display are tried, never the offscreen one.
bool InitHostVideo();
// The drivers of the available list that show on a display, comma-separated in
// their order; Wayland only when a Wayland display can be reached.
std::string DisplayDrivers(const std::vector<std::string>& available, bool waylandReachable);
// Destroys every window (each gets wm::Destroy), empties the queue, drops timers
// and key state and closes the video layer. Tests call it between cases.
void ShutdownHostVideo();
// The last failure of this layer in words.
std::string LastHostError();

// Creates the window; nullptr on failure (see LastHostError). The window shows at
// once unless desc.hidden is set.
HostWindow CreateHostWindow(const HostWindowDesc& desc);
// Sends wm::Destroy to the procedure, then closes the window and drops its queued
// messages and timers. Harmless for a window that is already gone.
void DestroyHostWindow(HostWindow window);
bool IsHostWindow(HostWindow window);

// Calls the window's procedure directly.
intptr_t SendHostMessage(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Appends a message to the queue; false for a window that does not exist or is
// being destroyed. Safe from any thread.
bool PostHostMessage(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues wm::Quit with the exit code. Safe from any thread.
void PostQuitHostMessage(int exitCode);
// What a window does with the messages its procedure does not handle: wm::Close
// destroys the window; Alt+F4 (wm::SysKeyDown) sends sys_command::Close, which
// sends wm::Close; sys_command Minimize/Maximize/Restore act on the window;
// wm::EraseBackground and wm::SetCursor report handled. Everything else gives 0.
intptr_t DefaultWindowProcedure(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Takes the host's pending events into the queue and looks at the first message;
// remove takes it out. False when the queue is empty.
bool PeekHostMessage(HostMessage& out, bool remove);
// Waits for a message and takes it out; false when it is wm::Quit.
bool WaitHostMessage(HostMessage& out);
// Waits until a message is queued, leaving it there.
void WaitForHostMessage();
// Hands the message to its window's procedure (0 for thread messages).
intptr_t DispatchHostMessage(const HostMessage& msg);

// Keyboard accelerators: a key-down (or system key-down) with exactly these
// modifiers held becomes wm::Command (wParam = command | 1 << 16), sent to the
// window; the key message itself is then not dispatched.
namespace accel_mod {
inline constexpr uint8_t Shift = 0x04;    // Shift held
inline constexpr uint8_t Control = 0x08;  // Ctrl held
inline constexpr uint8_t Alt = 0x10;
}  // namespace accel_mod
struct Accelerator {
  int key = 0;            // virtual-key code
  uint8_t modifiers = 0;  // accel_mod bits
  uint16_t command = 0;
};
bool TranslateHostAccelerator(HostWindow window, std::span<const Accelerator> table, const HostMessage& msg);

// Timers: wm::Timer with wParam = id every interval milliseconds (no catch-up:
// a late timer fires once). Setting an existing id restarts it.
void SetHostTimer(HostWindow window, uintptr_t id, uint32_t intervalMs);
void KillHostTimer(HostWindow window, uintptr_t id);

// Key and button state (virtual-key codes, including vk::LButton ...) as of the
// last message taken from the queue.
bool IsKeyDown(int virtualKey);
// The state as if the key's key-down (down) or key-up had just been taken from
// the queue (for tests that hold modifier keys without a window).
void SetKeyDown(int virtualKey, bool down);

// The next time the mouse leaves the window it gets one wm::MouseLeave.
void TrackMouseLeave(HostWindow window);

// The mouse cursor.
enum class CursorShape { Hidden, Arrow, Cross };
void SetHostCursor(CursorShape shape);
bool GetCursorScreenPos(int& x, int& y);
void SetCursorScreenPos(int x, int y);
void ClientToScreen(HostWindow window, int& x, int& y);
void ScreenToClient(HostWindow window, int& x, int& y);
// True while the window has the keyboard focus.
bool IsForegroundWindow(HostWindow window);

// Geometry, in screen pixels.
HostRect GetHostWindowRect(HostWindow window);  // with the frame
HostRect GetHostClientRect(HostWindow window);  // (0, 0, width, height)
// The outer rectangle of a window whose client area is the given rectangle.
HostRect OuterRectForClient(HostWindow window, HostRect client);
void MoveHostWindow(HostWindow window, int x, int y);   // client top-left
void ResizeHostWindow(HostWindow window, int width, int height);
void SetHostWindowMaximumSize(HostWindow window, int width, int height);
void SetHostWindowBordered(HostWindow window, bool bordered);
bool SetHostScreenMode(HostWindow window, ScreenMode mode);
ScreenMode GetHostScreenMode(HostWindow window);
void ShowHostWindow(HostWindow window, bool show);
void RestoreHostWindow(HostWindow window);
// The monitor under the window, the monitor under a screen point, and its size.
HostRect MonitorRectOfWindow(HostWindow window);
HostRect MonitorRectAtPoint(int x, int y);
HostRect DesktopWorkArea();
// The sizes the primary display can be switched to, smallest first (by width,
// then height); a size offered at several rates or depths is listed each time.
struct DisplayModeSize {
  int width = 0;
  int height = 0;
};
std::vector<DisplayModeSize> ListDisplayModes();

// OpenGL. A context belongs to the window it was made for.
using GLContextHandle = void*;
// Creates the context (compatibility profile, 2.1 or later) and makes it current;
// nullptr on failure (see LastHostError).
GLContextHandle CreateGLContext(HostWindow window, const GLPixelFormat& format);
bool MakeGLCurrent(HostWindow window, GLContextHandle context);
void DeleteGLContext(GLContextHandle context);
void SwapHostWindow(HostWindow window);
// Swap interval (1 = vertical sync); false when the driver cannot set it.
bool SetSwapInterval(int interval);
// The current swap interval, or -1 when the driver cannot tell.
int GetSwapInterval();
// Size of the window's drawable in pixels.
void GetDrawableSize(HostWindow window, int& width, int& height);

}  // namespace platform
