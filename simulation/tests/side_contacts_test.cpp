// Side contacts: heat by the time since the pair's last hit, battle by mutual
// heat, cooling on the fixed ticks after the last hit.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/side_contacts.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definitions.h"

namespace {

using namespace simulation;

// Records hits between sides with TrackSideAttack and moves the session clock by hand, then reads
// the heat table and the contact queries. Heat is kept per direction, first argument against
// second, while contact time is shared by the pair. Since steps, cooling and contact times all
// depend on the current tick, the clock has to be moved before the call that is to see it. Combat
// state is reset around each test, and the side limit is put back afterwards.
class SideContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"combat"});
    saved_max_sides_ = Definitions.def_max_sides;
    // With a limit of 8, side 9 in the last test lies outside the range.
    Definitions.def_max_sides = 8;
    session::SessionValues.current_tick = 5000;
  }
  void TearDown() override {
    engine::ResetEngineParts({"combat"});
    Definitions.def_max_sides = saved_max_sides_;
    session::SessionValues.current_tick = 0;
  }
  static int32_t heat(int32_t a, int32_t b) { return CombatState.heat[static_cast<size_t>(a)][static_cast<size_t>(b)]; }
  int32_t saved_max_sides_ = 0;
};

TEST_F(SideContactsTest, HitsInOneTickRaiseTheHeatByTwoUpToTen) {
  const int32_t expected[] = {2, 4, 6, 8, 10, 10, 10};
  for (int32_t e : expected) {
    TrackSideAttack(1, 2);
    EXPECT_EQ(heat(1, 2), e);
  }
  EXPECT_EQ(heat(2, 1), 0);
  EXPECT_FALSE(SidesInBattle(1, 2));  // one-sided heat is no battle
  // The contact time counts from the hit whichever side asks, although side 2 has no heat of its
  // own.
  EXPECT_EQ(SideContactTime(2, 1), 0);
}

TEST_F(SideContactsTest, TheHeatStepDependsOnTheTimeSinceThePairsLastHit) {
  // Starting from 2, a gap up to 40 adds 2, and one up to 100 adds 1. Longer gaps all end at 2
  // here, so the cases cannot tell keeping the heat from resetting it; the higher heat further
  // down does.
  const struct {
    int32_t gap, heat;
  } cases[] = {{40, 4}, {41, 3}, {100, 3}, {101, 2}, {200, 2}, {201, 2}, {999, 2}};
  for (const auto& c : cases) {
    engine::ResetEngineParts({"combat"});
    TrackSideAttack(3, 4);  // heat 2
    // The clock runs on from case to case; only the gap matters, as the reset has cleared the
    // earlier contacts.
    session::SessionValues.current_tick += c.gap;
    TrackSideAttack(3, 4);
    EXPECT_EQ(heat(3, 4), c.heat) << "gap " << c.gap;
  }
  // A gap of 150 leaves a higher heat alone; 201 resets it to 2.
  engine::ResetEngineParts({"combat"});
  for (int i = 0; i < 3; ++i) TrackSideAttack(3, 4);
  session::SessionValues.current_tick += 150;
  TrackSideAttack(3, 4);
  EXPECT_EQ(heat(3, 4), 6);
  session::SessionValues.current_tick += 201;
  TrackSideAttack(3, 4);
  EXPECT_EQ(heat(3, 4), 2);
}

TEST_F(SideContactsTest, MutualHeatMakesABattleThatCoolsDownOnFixedTicks) {
  // All hits fall in one tick, so each adds the full 2 and both directions reach 8.
  for (int i = 0; i < 4; ++i) {
    TrackSideAttack(1, 2);
    TrackSideAttack(2, 1);
  }
  // 8 x 8 = 64.
  ASSERT_TRUE(SidesInBattle(2, 1));
  EXPECT_TRUE(SideInBattle(1));
  EXPECT_FALSE(SideInBattle(3));
  const int32_t last = session::SessionValues.current_tick;
  int32_t cooled = 0;
  int32_t ended = 0;
  for (int32_t dt = 1; dt <= 260; ++dt) {
    session::SessionValues.current_tick = last + dt;
    const int32_t before = heat(1, 2);
    DecaySideContacts();
    if (heat(1, 2) < before) ++cooled;
    // Only the first tick without a battle is kept. At tick 99 the heat is still 2 on both sides,
    // and 2 x 2 is enough to go on.
    if (ended == 0 && !SidesInBattle(1, 2)) ended = dt;
  }
  // The heat falls 8 -> 1 on ticks 10, 50..54 and 100 (seven steps), when 1 x 1 ends the battle.
  EXPECT_EQ(cooled, 7);
  EXPECT_EQ(ended, 100);
  EXPECT_EQ(heat(2, 1), 1);
  // Cooling leaves the time of the last hit alone, so the contact time covers the whole loop.
  EXPECT_EQ(SideContactTime(1, 2), 260);
}

TEST_F(SideContactsTest, ContactTimesOfSidesThatNeverMetOrLieOutside) {
  EXPECT_EQ(SideContactTime(1, 2), kNoContactTime);
  EXPECT_EQ(SideLastContactTime(1), kNoContactTime);
  EXPECT_EQ(SideContactTime(-1, 2), kNoContactTime);
  EXPECT_EQ(SideContactTime(1, 9), kNoContactTime);
  EXPECT_FALSE(SidesInBattle(1, 9));
  TrackSideAttack(3, 3);
  session::SessionValues.current_tick += 7;
  EXPECT_EQ(SideContactTime(3, 3), 7);
  TrackSideAttack(5, 1);
  session::SessionValues.current_tick += 5;
  TrackSideAttack(1, 6);
  session::SessionValues.current_tick += 2;
  // Side 1 was hit by 5 and then struck 6; the latest contact counts in either role, here 2 ticks
  // ago, while the pair with 5 stands at 5 + 2 = 7.
  EXPECT_EQ(SideLastContactTime(1), 2);
  EXPECT_EQ(SideContactTime(1, 5), 7);
}

}  // namespace
