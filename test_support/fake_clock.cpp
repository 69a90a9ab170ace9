#include "test_support/fake_clock.h"

#include "graphics/opengl/hires_timers.h"

namespace test_support {

namespace {

FakeClock* current = nullptr;

int64_t Counter() { return current ? current->now : 0; }
int64_t Frequency() { return 1000; }

}  // namespace

FakeClock::FakeClock(int64_t startMs) : now(startMs) {
  current = this;
  graphics::SetHiResCounterSource({&Counter, &Frequency});
}

FakeClock::~FakeClock() {
  graphics::SetHiResCounterSource({nullptr, nullptr});
  current = nullptr;
}

}  // namespace test_support
