// A high-resolution counter driven by the test: the timers read it instead of
// the platform's clock while the object lives, so tests advance time by hand
// and never sleep.
#pragma once

#include <cstdint>

namespace test_support {

class FakeClock {
 public:
  // Counts milliseconds, starting at startMs.
  explicit FakeClock(int64_t startMs = 0);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  int64_t now = 0;  // the counter's value in milliseconds; tests move it freely
  void Advance(int64_t ms) { now += ms; }
};

}  // namespace test_support
