/*
 * Runs a thread that ends the process when a shutdown takes too long. Execute polls the tick until
 * the stop flag is set or the time is up, and then prepares the report. GameShellState owns the
 * one watchdog that StartAutoShutdown makes and StopAutoShutdown joins and frees.
 */
#include "game/exit_watchdog.h"

#include "foundation/error_report.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "game/game_shell_state.h"
#include "graphics/opengl/game_window.h"
#include "platform/clock.h"

namespace game {

namespace {

// The time-out of a hung shutdown: the display back, the silent report, a log
// line, and the end of the process with code 0.
void EndHungShutdown(const std::string& reportText) {
  graphics::RestoreDisplayMode();
  foundation::WriteErrorReport(reportText, false);
  foundation::WriteLog(16, reportText, true);
  foundation::EndProcess(0);
}

}  // namespace

TAutoShutdown::TAutoShutdown(bool endProcess)
    : endProcess_(endProcess), startMs_(platform::TickCountMilliseconds()) {
  thread_ = std::thread([this] { Execute(); });
}

TAutoShutdown::~TAutoShutdown() { Stop(); }

void TAutoShutdown::Stop() {
  // The flag must be set before the join, or the wait could last until the time-out. A second call
  // finds nothing to join.
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void TAutoShutdown::Execute() {
  while (!stop_.load()) {
    if (platform::TickCountMilliseconds() - startMs_ >= kShutdownMilliseconds) {
      report_ = AutoShutdownReportText("");
      // Set after the report is stored, so whoever sees TimedOut true can read the finished text.
      timedOut_.store(true);
      if (endProcess_) EndHungShutdown(report_);
      return;
    }
    foundation::SleepOne();
  }
}

std::string AutoShutdownReportText(const std::string& lastThreadNote) {
  const std::string note = lastThreadNote.empty() ? std::string() : "Last thread was " + lastThreadNote;
  return "AutoShutdown: Quelmark has taken too long to shutdown. " + note;
}

void StartAutoShutdown() {
  // A repeated call keeps the running watchdog and its start time.
  if (GameShellState.autoShutdown) return;
  GameShellState.autoShutdown = std::make_unique<TAutoShutdown>(true);
}

void StopAutoShutdown() {
  if (!GameShellState.autoShutdown) return;
  GameShellState.autoShutdown->Stop();
  GameShellState.autoShutdown.reset();
}

}  // namespace game
