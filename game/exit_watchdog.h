// The exit watchdog: once the player quits, a thread gives the shutdown five
// seconds; a shutdown still running then is ended by the watchdog, which puts
// the display back, writes a silent error report and a log line, and ends the
// process with code 0.
//
// The watchdog exists only between the quit and the end of the shutdown
// (StopAutoShutdown). Its clock and its time-out action are injected so tests
// run it without waiting five real seconds and without ending their process.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace game {

// How long a shutdown may take, in seconds.
inline constexpr double kShutdownSeconds = 5.0;

// The watchdog thread.
class TAutoShutdown {
 public:
  // The seconds since the previous call (the first call gives the time since the
  // watchdog started).
  using IntervalClock = std::function<double()>;
  // What happens when the time is up: gets the report text.
  using TimeoutAction = std::function<void(const std::string& reportText)>;

  TAutoShutdown(IntervalClock clock, TimeoutAction onTimeout);
  ~TAutoShutdown();
  TAutoShutdown(const TAutoShutdown&) = delete;
  TAutoShutdown& operator=(const TAutoShutdown&) = delete;

  // Sets the stop flag and waits for the thread to end.
  void Stop();
  // True once the time-out action ran.
  bool TimedOut() const { return timedOut_.load(); }

 private:
  // Sums the clock's intervals until kShutdownSeconds or the stop flag.
  void Execute();

  IntervalClock clock_;
  TimeoutAction onTimeout_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> timedOut_{false};
  std::thread thread_;
};

// The report text of a shutdown that took too long; the last-thread note, when
// there is one, is added as "Last thread was <note>".
std::string AutoShutdownReportText(const std::string& lastThreadNote);

// Starts the one watchdog of the process on the real clock (called when the
// player quits, before the main window is asked to close).
void StartAutoShutdown();
// Stops and frees the watchdog when one runs; nothing otherwise.
void StopAutoShutdown();

}  // namespace game
