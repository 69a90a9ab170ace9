#include "game/exit_watchdog.h"

#include "foundation/error_report.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "game/game_shell_state.h"
#include "graphics/opengl/game_window.h"
#include "platform/clock.h"

namespace game {

TAutoShutdown::TAutoShutdown(IntervalClock clock, TimeoutAction onTimeout)
    : clock_(std::move(clock)), onTimeout_(std::move(onTimeout)) {
  thread_ = std::thread([this] { Execute(); });
}

TAutoShutdown::~TAutoShutdown() { Stop(); }

void TAutoShutdown::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void TAutoShutdown::Execute() {
  double sum = 0.0;
  while (sum < kShutdownSeconds && !stop_.load()) {
    sum += clock_();
    foundation::SleepOne();
  }
  if (stop_.load() && sum < kShutdownSeconds) return;
  timedOut_.store(true);
  onTimeout_(AutoShutdownReportText(""));
}

std::string AutoShutdownReportText(const std::string& lastThreadNote) {
  const std::string note = lastThreadNote.empty() ? std::string() : "Last thread was " + lastThreadNote;
  return "AutoShutdown: Quelmark has taken too long to shutdown. " + note;
}

namespace {

// The seconds of the high-resolution counter since the previous call.
TAutoShutdown::IntervalClock RealIntervalClock() {
  return [last = platform::HighResCounter()]() mutable {
    const int64_t now = platform::HighResCounter();
    const double seconds = static_cast<double>(now - last) / static_cast<double>(platform::HighResFrequency());
    last = now;
    return seconds;
  };
}

// The time-out of a hung shutdown: the display back, the silent report, a log
// line, and the end of the process with code 0.
void EndHungShutdown(const std::string& reportText) {
  graphics::RestoreDisplayMode();
  foundation::WriteErrorReport(reportText, false);
  foundation::WriteLog(16, reportText, true);
  foundation::EndProcess(0);
}

}  // namespace

void StartAutoShutdown() {
  if (GameShellState.autoShutdown) return;
  GameShellState.autoShutdown = std::make_unique<TAutoShutdown>(RealIntervalClock(), EndHungShutdown);
}

void StopAutoShutdown() {
  if (!GameShellState.autoShutdown) return;
  GameShellState.autoShutdown->Stop();
  GameShellState.autoShutdown.reset();
}

}  // namespace game
