/*
 * Keeps window timers as plain due times that are checked only when QueueDueTimer is called, so a
 * timer fires by putting wm::Timer in the message queue, not by a callback.
 */
#include "platform/host_window_internal.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/platform_state.h"
#include "platform/window_messages.h"

namespace platform {
namespace {

// The timers, in the platform's owner record.
std::vector<HostTimer>& g_timers = PlatformState.timers;

}  // namespace

namespace window_internal {

// No catch-up: a timer that is late gives one message and is due again an
// interval after that.
void QueueDueTimer() {
  if (g_timers.empty() || !QueueEmpty()) return;
  const uint64_t now = SDL_GetTicks64();
  // One message per call: the first due timer in list order wins, and the others stay due for a
  // later call.
  for (auto& t : g_timers) {
    if (t.due <= now) {
      // Counted from now: with interval 100 and due 1000, a call at 1350 sets 1450, not 1100.
      t.due = now + t.interval;
      Queue(t.window, wm::Timer, t.id, 0);
      return;
    }
  }
}

void DropTimersOf(HostWindow window) {
  std::erase_if(g_timers, [window](const HostTimer& t) { return t.window == window; });
}

void ResetTimers() { g_timers.clear(); }

}  // namespace window_internal

void SetHostTimer(HostWindow window, uintptr_t id, uint32_t intervalMs) {
  if (!IsHostWindow(window)) return;
  // Shorter intervals, zero included, become 10 ms.
  const uint32_t interval = std::max<uint32_t>(intervalMs, 10);
  const uint64_t due = (window_internal::VideoUp() ? SDL_GetTicks64() : 0) + interval;
  for (auto& t : g_timers) {
    if (t.window == window && t.id == id) {
      t.interval = interval;
      t.due = due;
      return;
    }
  }
  g_timers.push_back(HostTimer{window, id, interval, due});
}

void KillHostTimer(HostWindow window, uintptr_t id) {
  std::erase_if(g_timers, [&](const HostTimer& t) { return t.window == window && t.id == id; });
  // A wm::Timer already queued would otherwise still arrive after the kill.
  window_internal::RemoveQueued([&](const HostMessage& m) {
    return m.window == window && m.message == wm::Timer && m.wParam == id;
  });
}

}  // namespace platform
