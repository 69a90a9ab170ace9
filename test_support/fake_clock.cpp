#include "test_support/fake_clock.h"

#include "graphics/opengl/hires_timers.h"

namespace test_support {

FakeClock::FakeClock(int64_t startMs) : now(startMs) {
  graphics::HiResCounterHook = {[this] { return now; }, [] { return int64_t{1000}; }};
}

FakeClock::~FakeClock() { graphics::HiResCounterHook = {}; }

}  // namespace test_support
