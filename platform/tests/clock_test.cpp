// The hand-driven tick: what it gives while on, whose sleeps move it on, and the
// real clock again once it is off.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

TEST(ManualClock, GivesTheTestsTimeAndTheTestsSleepsMoveItOn) {
  StartManualClock(0xFFFFFFF0u);
  EXPECT_EQ(TickCountMilliseconds(), 0xFFFFFFF0u);
  AdvanceManualClock(0x20);
  EXPECT_EQ(TickCountMilliseconds(), 0x10u) << "it wraps like the system tick";
  SleepMilliseconds(250);
  EXPECT_EQ(TickCountMilliseconds(), 0x10u + 250);
  // Another thread's sleep is a real one and leaves the test's time alone.
  std::thread other([] { SleepMilliseconds(1); });
  other.join();
  EXPECT_EQ(TickCountMilliseconds(), 0x10u + 250);
  StopManualClock();
  // The real tick runs again: two readings a real sleep apart differ.
  const uint32_t before = TickCountMilliseconds();
  uint32_t after = before;
  for (int i = 0; i < 1000 && after == before; ++i) {
    SleepMilliseconds(1);
    after = TickCountMilliseconds();
  }
  EXPECT_NE(after, before);
}

}  // namespace
}  // namespace platform
