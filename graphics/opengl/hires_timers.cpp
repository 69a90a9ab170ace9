/*
 * Turns readings of a high-resolution counter into seconds and frame rates. Each Update measures
 * from the previous reading; the counting timer adds that interval to a running sum and files its
 * update count into a row of ten slots whenever a tenth of a second is full. The rates are then
 * computed from the slots alone.
 */
#include "graphics/opengl/hires_timers.h"

#include <memory>

#include "foundation/pascal.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/game_window.h"
#include "platform/clock.h"

namespace graphics {

int64_t HiResCounterNow() {
  return GraphicsHooks.hires_counter ? GraphicsHooks.hires_counter() : platform::HighResCounter();
}

int64_t HiResCounterFrequency() {
  const int64_t f = GraphicsHooks.hires_frequency ? GraphicsHooks.hires_frequency() : platform::HighResFrequency();
  // Update divides by this value, so it must not be zero.
  return f > 0 ? f : 1;
}

THiRes_SimpleTimer::THiRes_SimpleTimer(bool cap) : cap_(cap) {
  frequency_ = HiResCounterFrequency();
  last_ = HiResCounterNow();
}

void THiRes_SimpleTimer::Update() {
  int64_t now = HiResCounterNow();
  if (now < last_) last_ = now;  // the counter went back: no time passed
  elapsed_ = static_cast<long double>(now - last_) / static_cast<long double>(frequency_);
  // Stored before the cap applies, so time beyond a second is dropped, not carried over: a 3
  // second pause counts as 1.
  last_ = now;
  if (cap_ && elapsed_ > 1.0L) elapsed_ = 1.0L;
}

THiRes_Timer::THiRes_Timer(bool cap) : THiRes_SimpleTimer(cap) { Reset(); }

void THiRes_Timer::Update() {
  THiRes_SimpleTimer::Update();
  ++current_;
  accumulated_ += elapsed_;
  // A long interval fills several slots. Starting from an empty sum, one update after 0.25 s files
  // 1, then 0, and keeps 0.05 s.
  while (accumulated_ >= 0.1L) {
    accumulated_ -= 0.1L;
    // Moves from the oldest end so no count is overwritten before it is copied; the last slot's
    // count falls out.
    for (size_t i = slots_.size() - 1; i > 0; --i) slots_[i] = slots_[i - 1];
    slots_[0] = current_;
    current_ = 0;
  }
}

// Leaves the last reading alone, so the next Update still measures from the previous one.
void THiRes_Timer::Reset() {
  current_ = 0;
  accumulated_ = 0;
  slots_.fill(0);
}

int THiRes_Timer::FramesPerSecond() const {
  int sum = 0;
  for (int32_t s : slots_) sum += s;
  return sum;
}

// With 5 updates in each of four slots and none elsewhere, 20 / 0.4 gives 50, while
// FramesPerSecond gives 20.
int THiRes_Timer::AverageFramesPerSecond() const {
  int n = 1;  // slot 0 always counts
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i] != 0) ++n;
  const long double tenths = static_cast<long double>(n) / 10.0L;
  return static_cast<int>(foundation::Round(static_cast<double>(static_cast<long double>(FramesPerSecond()) / tenths)));
}

// Moving the last reading to now keeps the time before the restart out of the next interval.
void T03_SimpleTimer::Restart() {
  Reset();
  last_ = HiResCounterNow();
  elapsed_ = 0;
}

THiRes_Timer& ProcessTimer() {
  if (!DisplayState.ProcessTimer) DisplayState.ProcessTimer = std::make_unique<THiRes_Timer>();
  return *DisplayState.ProcessTimer;
}

THiRes_StopWatch& ProcessStopWatch() {
  if (!DisplayState.ProcessStopWatch) DisplayState.ProcessStopWatch = std::make_unique<THiRes_StopWatch>();
  return *DisplayState.ProcessStopWatch;
}

}  // namespace graphics
