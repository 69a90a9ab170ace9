/*
 * Drives the high-resolution timers with a fake millisecond counter and checks the elapsed time
 * and frame rates they derive from it. Each test moves the counter through g_now, calls Update and
 * then reads the results, so a timer sees only the steps made between its own updates. Elapsed
 * times are in seconds, while the frame counts are gathered in tenths of a second.
 */
#include "graphics/opengl/hires_timers.h"

#include <gtest/gtest.h>

#include "test_support/fake_clock.h"

namespace graphics {
namespace {

// The counter in milliseconds, driven by the test.
class HiResTimers : public ::testing::Test {
 protected:
  test_support::FakeClock clock_{5000};
  // Bound to clock_, which has to be declared first so that it exists when the reference is made.
  int64_t& g_now = clock_.now;
};

TEST_F(HiResTimers, ElapsedIsCappedAtOneSecondAndNeverNegative) {
  THiRes_SimpleTimer capped;
  THiRes_SimpleTimer uncapped(false);
  g_now += 2500;
  capped.Update();
  uncapped.Update();
  EXPECT_EQ(capped.elapsed(), 1.0L);
  EXPECT_EQ(uncapped.elapsed(), 2.5L);
  g_now += 250;
  capped.Update();
  EXPECT_NEAR(static_cast<double>(capped.elapsed()), 0.25, 1e-12);
  g_now -= 1000;  // the counter went back
  capped.Update();
  EXPECT_EQ(capped.elapsed(), 0.0L);
  // The backward step also became the new starting point. Measured from the older, higher reading,
  // these 100 ms would still be negative and give 0.
  g_now += 100;
  capped.Update();
  EXPECT_NEAR(static_cast<double>(capped.elapsed()), 0.1, 1e-12);
}

TEST_F(HiResTimers, SixtyUpdatesASecondGiveSixtyFrames) {
  THiRes_Timer timer;
  for (int i = 0; i < 120; ++i) {
    g_now += (i % 3 == 0) ? 17 : 16;  // 16.67 ms on average
    timer.Update();
  }
  EXPECT_NEAR(timer.FramesPerSecond(), 60, 1);
  EXPECT_NEAR(timer.AverageFramesPerSecond(), 60, 1);
}

TEST_F(HiResTimers, QuarterSecondUpdatesFillEveryFourthTenth) {
  THiRes_Timer timer;
  for (int i = 0; i < 12; ++i) {
    g_now += 250;
    timer.Update();
  }
  int ones = 0;
  for (int32_t s : timer.slots()) {
    EXPECT_TRUE(s == 0 || s == 1);
    ones += s;
  }
  EXPECT_EQ(ones, 4);
  EXPECT_EQ(timer.slots()[0], 0);
  EXPECT_EQ(timer.FramesPerSecond(), 4);
  EXPECT_EQ(timer.AverageFramesPerSecond(), 8);  // 4 / (5 / 10)
}

TEST_F(HiResTimers, AStallPushesTheCountAndEmptyTenths) {
  THiRes_Timer timer;
  for (int i = 0; i < 3; ++i) {
    g_now += 20;
    timer.Update();  // 60 ms, three updates, no tenth finished yet
  }
  EXPECT_EQ(timer.FramesPerSecond(), 0);
  // The closing update counts too, so 3 + 1 = 4 goes to the first tenth that closes. The other two
  // push 0 in front of it, which leaves the 4 at index 2.
  g_now += 290;  // 350 ms in all: three tenths close
  timer.Update();
  EXPECT_EQ(timer.slots()[0], 0);
  EXPECT_EQ(timer.slots()[1], 0);
  EXPECT_EQ(timer.slots()[2], 4);
  EXPECT_EQ(timer.slots()[3], 0);
  timer.Reset();
  EXPECT_EQ(timer.FramesPerSecond(), 0);
}

TEST_F(HiResTimers, RestartMeasuresFromNow) {
  T03_SimpleTimer timer;
  g_now += 400;
  timer.Update();
  EXPECT_NEAR(static_cast<double>(timer.elapsed()), 0.4, 1e-12);
  g_now += 700;
  timer.Restart();
  EXPECT_EQ(timer.elapsed(), 0.0L);
  // The 700 ms before Restart are dropped, so only these 50 ms count.
  g_now += 50;
  timer.Update();
  EXPECT_NEAR(static_cast<double>(timer.elapsed()), 0.05, 1e-12);
}

}  // namespace
}  // namespace graphics
