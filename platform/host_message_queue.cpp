#include "platform/host_window_internal.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform_state.h"
#include "platform/window_messages.h"

namespace platform {
namespace window_internal {
namespace {

// One lock over the queue, the windows that accept messages and the wake-up; the
// main thread takes it briefly and never calls out while holding it (all in the
// platform's owner record).
std::mutex& g_mutex = PlatformState.queueLock;
std::deque<HostMessage>& g_queue = PlatformState.queue;
std::vector<HostWindow>& g_open = PlatformState.openWindows;
bool& g_wakeUp = PlatformState.wakeUp;
Uint32& g_wakeEvent = PlatformState.wakeEvent;
std::thread::id& g_mainThread = PlatformState.mainThread;

uint32_t Now() { return SDL_GetTicks(); }

bool IsOpen(HostWindow window) { return std::find(g_open.begin(), g_open.end(), window) != g_open.end(); }

// A main thread waiting in SDL_WaitEventTimeout returns at the next host event:
// a post from another thread gives it one. Called with the lock held.
void WakeMainThread() {
  if (!g_wakeUp || std::this_thread::get_id() == g_mainThread) return;
  SDL_Event e{};
  e.type = g_wakeEvent;
  SDL_PushEvent(&e);
}

}  // namespace

void Queue(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(HostMessage{window, message, wParam, lParam, Now()});
}

void OpenQueueFor(HostWindow window) {
  std::lock_guard lock(g_mutex);
  if (!IsOpen(window)) g_open.push_back(window);
}

void CloseQueueFor(HostWindow window) {
  std::lock_guard lock(g_mutex);
  std::erase(g_open, window);
  std::erase_if(g_queue, [window](const HostMessage& m) { return m.window == window; });
}

void RemoveQueued(const std::function<bool(const HostMessage&)>& which) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_queue, which);
}

bool QueueEmpty() {
  std::lock_guard lock(g_mutex);
  return g_queue.empty();
}

void SetWakeUp(bool on) {
  std::lock_guard lock(g_mutex);
  if (on && g_wakeEvent == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) g_wakeEvent = type;
  }
  g_wakeUp = on && g_wakeEvent != 0;
  g_mainThread = std::this_thread::get_id();
}

void ResetQueue() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
  g_open.clear();
}

}  // namespace window_internal

using namespace window_internal;

bool PostHostMessage(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(g_mutex);
  if (!window || !IsOpen(window)) return false;
  g_queue.push_back(HostMessage{window, message, wParam, lParam, Now()});
  WakeMainThread();
  return true;
}

void PostQuitHostMessage(int exitCode) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(HostMessage{nullptr, wm::Quit, static_cast<uintptr_t>(exitCode), 0, Now()});
  WakeMainThread();
}

bool PeekHostMessage(HostMessage& out, bool remove) {
  PumpHostEvents();
  QueueDueTimer();
  {
    std::lock_guard lock(g_mutex);
    if (g_queue.empty()) return false;
    out = g_queue.front();
    if (remove) g_queue.pop_front();
  }
  if (remove) NoteTaken(out);
  return true;
}

namespace {
// Sleeps until a host event arrives (or a short while passes).
void Doze() {
  if (VideoUp())
    SDL_WaitEventTimeout(nullptr, 10);
  else
    SDL_Delay(10);
}
}  // namespace

bool WaitHostMessage(HostMessage& out) {
  for (;;) {
    if (PeekHostMessage(out, true)) return out.message != wm::Quit;
    Doze();
  }
}

void WaitForHostMessage() {
  HostMessage m;
  while (!PeekHostMessage(m, false)) Doze();
}

intptr_t DispatchHostMessage(const HostMessage& msg) {
  if (!msg.window) return 0;
  return SendHostMessage(msg.window, msg.message, msg.wParam, msg.lParam);
}

}  // namespace platform
