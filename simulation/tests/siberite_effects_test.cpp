// The script-facing siberite effects: what each queues, when it refuses, and
// the deposit that contaminates only once.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "simulation/combat_state.h"
#include "simulation/impact_effects.h"
#include "simulation/impacts.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/siberite_effects.h"
#include "simulation/simulation_hooks.h"
#include "simulation/tests/rules_fixture.h"
#include "simulation/upgrades.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Calls each effect routine and reads the queued impacts back, so type, due value and damage are
// checked without stepping the world until they strike. The base fixture supplies the 20 by 16 map
// and sets the clock to 1000, from which the rocket and mine times are counted. Deposits are
// written straight into the world's spec table, and a hook counts the teleport effects. Combat
// state is reset around each test because the base fixture resets only the world objects.
class SiberiteEffects : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
  }
  void TearDown() override {
    engine::ResetEngineParts({"combat"});
    WorldState.specs_count = 0;
    // The hook set by a test refers to a local counter of that test, so it must not outlive it.
    SimulationHooks.teleport_effect_at_hex = nullptr;
    RulesFixture::TearDown();
  }
  static std::vector<TImpact> Impacts() { return {impact_list().begin(), impact_list().end()}; }
  static void Deposit(int32_t x, int32_t y) {
    // The count is raised before it is used as the index, so the first deposit goes into slot 1.
    TSpec& s = WorldState.specs[static_cast<size_t>(++WorldState.specs_count)];
    s.x = x;
    s.y = y;
    s.kind = 2;
  }
};

TEST_F(SiberiteEffects, EveryRoutineRefusesAHexOffTheMap) {
  int32_t effects = 0;
  SimulationHooks.teleport_effect_at_hex = [&](int32_t, int32_t) { ++effects; };
  EXPECT_FALSE(SendSiberiteRocket(-1, 5));
  EXPECT_FALSE(MineExplosion(500, 5, true));
  EXPECT_FALSE(ContaminateDeposit(1, -3, -3));
  EXPECT_FALSE(ArtifactContamination(-1, -1, 50));
  EXPECT_FALSE(TeleportEffect(-1, 0));
  EXPECT_FALSE(SiberiteExplosionEffect(-1, 0));
  EXPECT_TRUE(Impacts().empty());
  EXPECT_EQ(effects, 0);
  // The same hook fires on a valid hex, which proves that the zero above came from the refusals.
  EXPECT_TRUE(TeleportEffect(5, 5));
  EXPECT_EQ(effects, 1);
}

TEST_F(SiberiteEffects, TheRocketHitsAfterItsFlightAndTheMineOnTheNextTick) {
  ASSERT_TRUE(SendSiberiteRocket(5, 6));
  ASSERT_TRUE(MineExplosion(8, 8, false));
  ASSERT_EQ(Impacts().size(), 1u);  // a mine without damage only marks the ground
  ASSERT_TRUE(MineExplosion(8, 9, true));
  const auto impacts = Impacts();
  ASSERT_EQ(impacts.size(), 2u);
  // The mine was queued after the rocket yet is expected in front of it, so these indexes do not
  // follow the order of the calls.
  const TImpact& mine = impacts[0];
  EXPECT_EQ(mine.type, 13);
  EXPECT_EQ(mine.due, 1001);
  EXPECT_EQ(mine.values, Definitions.game_constants.mine_damage);
  const TImpact& rocket = impacts[1];
  EXPECT_EQ(rocket.type, kAttackSiberiteRocket);
  EXPECT_EQ(rocket.due, 1000 + kSiberiteRocketFlightTicks);
  EXPECT_EQ(rocket.x, 5);
  EXPECT_EQ(rocket.y, 6);
}

TEST_F(SiberiteEffects, ADepositContaminatesOnceWithTheSidesDamage) {
  EXPECT_FALSE(ContaminateDeposit(2, 7, 7));  // no deposit
  Deposit(7, 7);
  // Sides out of range are tried while the deposit is still unused; after the successful call a
  // refusal would prove nothing about the side.
  EXPECT_FALSE(ContaminateDeposit(9, 7, 7));
  EXPECT_FALSE(ContaminateDeposit(-1, 7, 7));
  ASSERT_TRUE(ContaminateDeposit(2, 7, 7));
  EXPECT_FALSE(ContaminateDeposit(3, 7, 7));  // already contaminating
  const auto impacts = Impacts();
  ASSERT_EQ(impacts.size(), 1u);
  const TGameConstants& g = Definitions.game_constants;
  EXPECT_EQ(impacts[0].type, kImpactContamination);
  // Unlike the rocket's due value, this one is the bare duration, without the current tick of 1000
  // added.
  EXPECT_EQ(impacts[0].due, g.contamination_duration);
  const int32_t percent = upgrade_value(25, 2);
  // Multiplying before the integer division keeps the fraction until last: a damage of 15 at 110
  // percent gives 16.
  for (size_t k = 1; k <= 3; ++k) EXPECT_EQ(impacts[0].values[k], g.contamination_damage[k] * percent / 100) << k;
}

TEST_F(SiberiteEffects, ArtifactContaminationLastsItsShareOfTheFullDuration) {
  const int32_t full = Definitions.game_constants.siberiteexplosion_contamination_duration;
  // Zero and negative shares are accepted too: they still queue an impact, with a due value of 0.
  const struct {
    int32_t percent, due;
  } cases[] = {{50, full / 2}, {100, full}, {0, 0}, {-20, 0}};
  for (const auto& c : cases) {
    engine::ResetEngineParts({"combat"});
    ASSERT_TRUE(ArtifactContamination(4, 4, c.percent));
    ASSERT_EQ(Impacts().size(), 1u);
    EXPECT_EQ(Impacts()[0].type, kImpactSiberiteContamination);
    EXPECT_EQ(Impacts()[0].due, c.due) << c.percent;
  }
}

}  // namespace
