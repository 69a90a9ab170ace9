/*
 * Counts simulation ticks per second and builds the statistics text. Each Tick call adds the
 * counter time since the previous one to seconds_; once a full second has gathered, currentTicks_
 * moves to ticksPerSecond_ and starts again at 0. The shared instance lives in DisplayState and is
 * made on first use.
 */
#include "graphics/opengl/tick_timer_system.h"

#include <memory>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"

namespace graphics {

namespace {


// n in decimal with at least `digits` digits; the sign stays in front.
std::string Padded(int n, int digits) {
  // Widened to 64 bits before the sign is turned, because the lowest int has no positive
  // counterpart in 32 bits.
  if (n < 0) return "-" + foundation::PadZeros(foundation::IntToStr(-static_cast<int64_t>(n)), digits);
  return foundation::PadZeros(foundation::IntToStr(n), digits);
}

}  // namespace

TTickTimerSystem::TTickTimerSystem() { lastCounter_ = HiResCounterNow(); }

int TTickTimerSystem::Tick(bool skip) {
  const int64_t now = HiResCounterNow();
  // A counter that went back adds no time.
  if (now > lastCounter_)
    seconds_ += static_cast<double>(now - lastCounter_) / static_cast<double>(HiResCounterFrequency());
  lastCounter_ = now;
  if (!skip) ++currentTicks_;
  if (seconds_ >= 1.0) {
    seconds_ -= 1.0;
    ticksPerSecond_ = currentTicks_;
    currentTicks_ = 0;
    // After a stall of 3.4 seconds 2.4 would remain and close a second on each of the next calls,
    // so such a rest is dropped; a rest below 1.0 is carried over.
    if (seconds_ >= 1.0) seconds_ = 0;
  }
  return currentTicks_;
}

TTickTimerSystem& TickTimerSystem() {
  if (!DisplayState.TickTimers) DisplayState.TickTimers = std::make_unique<TTickTimerSystem>();
  return *DisplayState.TickTimers;
}

void ResetTickTimerSystem() { DisplayState.TickTimers = std::make_unique<TTickTimerSystem>(); }

std::string FormatStatusLine(const TStatusFigures& f) {
  std::string line = "FPS: " + Padded(f.fps, 4) + " AFPS: " + Padded(f.averageFps, 4) + " TPS: " + Padded(f.tps, 4);
  if (f.cpuPercent >= 0) line += " CPU: " + Padded(f.cpuPercent, 3) + "%";
  line += " tck: " + Padded(f.tick, 4);
  line += f.multiplayerText;
  return line;
}

}  // namespace graphics
