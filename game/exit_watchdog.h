// The exit watchdog: once the player quits, a thread gives the shutdown five
// seconds; a shutdown still running then is ended by the watchdog, which puts
// the display back, writes a silent error report and a log line, and ends the
// process with code 0.
//
// The watchdog exists only between the quit and the end of the shutdown
// (StopAutoShutdown). It counts the platform's millisecond tick, so tests run it
// on the hand-driven tick without waiting five real seconds; a watchdog made
// without the process end only keeps its report (tests).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace game {

// How long a shutdown may take, in milliseconds of the tick.
inline constexpr uint32_t kShutdownMilliseconds = 5000;

// The watchdog thread.
class TAutoShutdown {
 public:
  // Starts the thread; the time counts from now. endProcess: the time-out ends
  // the process (the program's watchdog); false: it only keeps its report.
  explicit TAutoShutdown(bool endProcess);
  ~TAutoShutdown();
  TAutoShutdown(const TAutoShutdown&) = delete;
  TAutoShutdown& operator=(const TAutoShutdown&) = delete;

  // Sets the stop flag and waits for the thread to end.
  void Stop();
  // True once the time was up.
  bool TimedOut() const { return timedOut_.load(); }
  // The time-out's report text, once TimedOut.
  const std::string& Report() const { return report_; }

 private:
  // Watches the tick until kShutdownMilliseconds have passed or the stop flag.
  void Execute();

  const bool endProcess_;
  const uint32_t startMs_;
  std::string report_;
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
