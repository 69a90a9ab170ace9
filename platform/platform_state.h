// The platform layer's owner record: what its pieces keep for the process.
//
// The registry's and the program folder's test overrides, the lost display's end,
// the host windows with the video subsystem and the GL library, the message boxes'
// handler, the clipboard's fake, the message queue of the windows, the keys and
// the mouse as the events left them, the cursors and the window timers. Each piece
// reaches its own part only; the parts a second thread may touch carry their lock.
// Nothing here is reset: the pieces start over through their own calls (a window
// destroyed, an override set back to empty, the video subsystem shut down).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/host_window.h"
#include "platform/message_box.h"

struct SDL_Cursor;

namespace platform {

// A window's timer: its identifier, its interval and when it is due (host ms).
struct HostTimer {
  HostWindow window;
  uintptr_t id;
  uint32_t interval;
  uint64_t due;
};

struct TPlatformState {
  TPlatformState();
  ~TPlatformState();
  TPlatformState(const TPlatformState&) = delete;
  TPlatformState& operator=(const TPlatformState&) = delete;

  // The registry root's and the program folder's overrides (empty: none).
  std::mutex registryRootLock;
  std::string registryRoot;
  std::mutex programFolderLock;
  std::string programFolder;
  // The lost display's end has begun (only the first report ends the process).
  std::atomic<bool> displayLostEnding{false};
  // The video subsystem is up, the GL library loaded; the windows alive and the
  // text of the last failure.
  bool videoUp = false;
  bool glLibraryLoaded = false;
  std::vector<std::unique_ptr<HostWindowData>> windows;
  std::string lastError;
  // The message boxes' handler (tests script it), behind its lock.
  std::mutex messageBoxLock;
  MessageBoxHandler messageBoxHandler;
  // The clipboard's fake while one exists.
  FakeClipboard* fakeClipboard = nullptr;
  // The message queue, the windows that accept messages and the wake-up, behind
  // one lock; the main thread takes it briefly and never calls out while holding it.
  std::mutex queueLock;
  std::deque<HostMessage> queue;
  std::vector<HostWindow> openWindows;
  bool wakeUp = false;
  uint32_t wakeEvent = 0;
  std::thread::id mainThread;
  // The keys held, the mouse buttons held (mk:: bits as translated so far), whether
  // the last mouse position came from an event inside a window, that position on
  // the screen, and whether Pause went down with Ctrl (it comes up as Break too).
  std::array<bool, 256> keyDown{};
  uint32_t mouseButtons = 0;
  bool mouseKnown = false;
  int mouseX = 0, mouseY = 0;
  bool breakDown = false;
  SDL_Cursor* arrowCursor = nullptr;
  SDL_Cursor* crossCursor = nullptr;
  std::vector<HostTimer> timers;
};
extern TPlatformState PlatformState;

}  // namespace platform
