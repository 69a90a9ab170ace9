#include "graphics/opengl/tick_timer_system.h"

#include <gtest/gtest.h>

#include "test_support/fake_clock.h"

namespace graphics {
namespace {

// The counter in milliseconds, driven by the test.
class TickTimers : public ::testing::Test {
 protected:
  test_support::FakeClock clock_{10000};
  int64_t& g_now = clock_.now;
};

TEST_F(TickTimers, TicksOfAWholeSecondBecomeTicksPerSecond) {
  TTickTimerSystem timers;
  for (int i = 1; i <= 34; ++i) {
    g_now += 29;
    EXPECT_EQ(timers.Tick(false), i);
  }
  EXPECT_EQ(timers.TicksPerSecond(), 0);
  g_now += 40;  // 34 x 29 + 40 = 1026 ms: the second closes with this tick
  EXPECT_EQ(timers.Tick(false), 0);
  EXPECT_EQ(timers.TicksPerSecond(), 35);
  // Skipped ticks measure time but count nothing.
  for (int i = 0; i < 10; ++i) {
    g_now += 100;
    timers.Tick(true);
  }
  EXPECT_EQ(timers.TicksPerSecond(), 0);
}

TEST_F(TickTimers, AStallClosesOneSecondAndRestartsFromZero) {
  TTickTimerSystem timers;
  g_now += 100;
  timers.Tick(false);
  timers.Tick(false);
  g_now += 2500;
  EXPECT_EQ(timers.Tick(false), 0);
  EXPECT_EQ(timers.TicksPerSecond(), 3);
  // The accumulator restarted at 0: the next second needs a full second again.
  g_now += 900;
  EXPECT_EQ(timers.Tick(false), 1);
  EXPECT_EQ(timers.TicksPerSecond(), 3);
  g_now += 100;
  EXPECT_EQ(timers.Tick(false), 0);
  EXPECT_EQ(timers.TicksPerSecond(), 2);
}

TEST_F(TickTimers, TheFrameFiguresAreThoseOfTheFrameTimer) {
  TTickTimerSystem timers;
  for (int i = 0; i < 30; ++i) {
    g_now += 50;
    timers.Update();
  }
  EXPECT_EQ(timers.FramesPerSecond(), 20);
}

TEST(StatusLine, NumbersArePaddedToFourDigits) {
  struct Case {
    TStatusFigures figures;
    const char* line;
  } cases[] = {
      {{7, 59, 35, -1, 12345, ""}, "FPS: 0007 AFPS: 0059 TPS: 0035 tck: 12345"},
      {{60, 60, 0, 5, 0, ""}, "FPS: 0060 AFPS: 0060 TPS: 0000 CPU: 005% tck: 0000"},
      {{1000, 999, 35, 100, 42, " MP: 3/4"}, "FPS: 1000 AFPS: 0999 TPS: 0035 CPU: 100% tck: 0042 MP: 3/4"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStatusLine(c.figures), c.line);
}

}  // namespace
}  // namespace graphics
