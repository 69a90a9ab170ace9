// Frame and animation timers over the high-resolution counter.
//
// THiRes_SimpleTimer measures the time between two updates (at most one second
// with the cap); THiRes_Timer also counts updates per tenth of a second over the
// last second, which gives the frame rates of the statistics line; T03_SimpleTimer
// behaves like the simple timer and can restart. The counter is read through a
// hook so that tests can drive time by hand.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace graphics {

// The counter's current value and counts per second, as the timers read them
// (GraphicsHooks.hires_counter and hires_frequency, else the platform's counter).
int64_t HiResCounterNow();
int64_t HiResCounterFrequency();

// The time between two updates.
class THiRes_SimpleTimer {
 public:
  // Starts now; with cap no interval counts more than a second.
  explicit THiRes_SimpleTimer(bool cap = true);
  virtual ~THiRes_SimpleTimer() = default;
  // Measures the interval since the last update.
  virtual void Update();
  // Starts the counts afresh (nothing to forget here).
  virtual void Reset() {}

  // Seconds between the last two updates.
  long double elapsed() const { return elapsed_; }

 protected:
  bool cap_;
  int64_t frequency_ = 1;
  int64_t last_ = 0;
  long double elapsed_ = 0;
};

// The simple timer that also counts its updates per tenth of a second.
class THiRes_Timer : public THiRes_SimpleTimer {
 public:
  // Starts now with no updates counted; cap as for the simple timer.
  explicit THiRes_Timer(bool cap = true);
  void Update() override;
  void Reset() override;
  // Updates in the last second (the ten tenths).
  int FramesPerSecond() const;
  // The updates of the tenths that saw any, scaled to one second.
  int AverageFramesPerSecond() const;
  const std::array<int32_t, 10>& slots() const { return slots_; }

 private:
  long double accumulated_ = 0;
  int32_t current_ = 0;
  std::array<int32_t, 10> slots_{};  // 0 = the latest finished tenth
};

// The simple timer that can restart.
class T03_SimpleTimer : public THiRes_SimpleTimer {
 public:
  // Starts now; cap as for the simple timer.
  explicit T03_SimpleTimer(bool cap = true) : THiRes_SimpleTimer(cap) {}
  // Starts measuring afresh from now.
  void Restart();
};

// A process-wide stop watch; it has no operations of its own.
class THiRes_StopWatch {};

// The timer module's process-wide timer and stop watch.
THiRes_Timer& ProcessTimer();
THiRes_StopWatch& ProcessStopWatch();

}  // namespace graphics
