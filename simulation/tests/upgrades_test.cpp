// Upgrade values by researched technology, the limits technologies raise, and the
// shipped skill factor table.
#include "engine/engine_modules.h"
#include "simulation/upgrades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/game_tables.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/skill_factors.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"

using namespace simulation;

namespace {

// The upgrade table, tech states, side counters and multiplayer flag are all globals, so the
// fixture resets them both before and after each test. Otherwise a technology researched in one
// test would raise values in the next.
class Upgrades : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"definitions"});
    reset_tech_states();
    reset_world_links();
    foundation::GameTables.multiplayer_flag = 0;
    RulesState.SideStatus.fill(TSideStatus{});
    // Row 7 gets four levels, each value paired with the technology at the same index: 110 needs
    // 11, 125 needs 12, 150 needs 13. Level 0 has technology 0, so 100 is the base value that
    // needs no research.
    tdefupgrade& u = Definitions.def_upgrades.upgrades[7];
    u.values = {100, 110, 125, 150};
    u.techs = {0, 11, 12, 13};
    Definitions.def_upgrades.count = 7;
  }
  void TearDown() override {
    engine::ResetEngineParts({"definitions"});
    reset_tech_states();
    reset_world_links();
    foundation::GameTables.multiplayer_flag = 0;
    RulesState.SideStatus.fill(TSideStatus{});
  }
  // The table is indexed by technology first and side second, the reverse of this helper's
  // argument order.
  static void Research(int32_t side, int32_t tech) {
    RulesState.tech_states[static_cast<size_t>(tech)][static_cast<size_t>(side)].researched = 1;
  }
  static void Skirmish(bool multiplayer, bool skirmish) {
    foundation::GameTables.multiplayer_flag = multiplayer ? 1 : 0;
    // The flag is captured by value because the hook is called long after this function has
    // returned.
    SimulationObjectsHooks.skirmish_flag = [skirmish] { return skirmish; };
  }
};

TEST_F(Upgrades, ValueOfTheHighestResearchedLevel) {
  EXPECT_EQ(upgrade_value(7, 3), 100);
  Research(3, 12);
  EXPECT_EQ(upgrade_value(7, 3), 125);  // level 2 without level 1
  Research(3, 11);
  EXPECT_EQ(upgrade_value(7, 3), 125);
  Research(3, 13);
  EXPECT_EQ(upgrade_value(7, 3), 150);
  EXPECT_EQ(upgrade_value(7, 4), 100);  // another side
  // Sides 0 and 9 get the base value even with everything researched.
  for (int32_t t = 11; t <= 13; ++t) Research(0, t);
  EXPECT_EQ(upgrade_value(7, 0), 100);
  EXPECT_EQ(upgrade_value(7, 9), 100);
  // A row outside the table gives 0, not a base value.
  EXPECT_EQ(upgrade_value(0, 3), 0);
  EXPECT_EQ(upgrade_value(51, 3), 0);
}

TEST_F(Upgrades, TechnologyZeroAndOutsideTheTableAreNeverResearched) {
  // The flag is set directly, so the refusal below comes from the rule on technology 0 and not
  // from a missing mark.
  RulesState.tech_states[0][3].researched = 1;
  EXPECT_FALSE(has_technology(3, 0));
  EXPECT_FALSE(has_technology(3, 201));
  EXPECT_FALSE(has_technology(9, 5));
  EXPECT_FALSE(has_technology(-1, 5));
  Research(3, 200);
  EXPECT_TRUE(has_technology(3, 200));
}

TEST_F(Upgrades, VehicleAndProfessionLimits) {
  struct Case {
    int control;
    std::vector<int32_t> techs;
    int32_t limit;
  };
  // Control 3 climbs from 6 to 9 to 12 with 57 and 58. A negative limit still counts by its size,
  // so -15 allows fifteen vehicles. With both 60 and 62 researched, 62 decides, and control 1
  // stays at 100 whatever the others have.
  const Case cases[] = {
      {3, {}, 6},         {3, {57}, 9},   {3, {57, 58}, 12}, {3, {59}, -15},
      {2, {}, 6},         {2, {61}, 12},  {2, {62, 60}, -15}, {1, {59, 62}, 100},
  };
  for (const Case& c : cases) {
    // Side 2 is used in every case, so technologies from the previous one would add up without
    // this reset.
    reset_tech_states();
    for (int32_t t : c.techs) Research(2, t);
    EXPECT_EQ(vehicle_limit(2, c.control), c.limit) << c.control;
  }
  reset_tech_states();
  EXPECT_EQ(profession_limit(2), 100);  // limits only in a multiplayer skirmish
  Skirmish(true, true);
  EXPECT_EQ(profession_limit(2), 2);
  Research(2, 53);
  EXPECT_EQ(profession_limit(2), -5);
}

TEST_F(Upgrades, BelowVehicleLimitOnlyInAMultiplayerSkirmish) {
  RulesState.SideStatus[2].computer_count = 6;
  RulesState.SideStatus[2].remote_count = 14;
  Research(2, 62);  // remote limit -15
  // Six computer vehicles already reach the limit of 6, yet this passes until both the multiplayer
  // and the skirmish flag are set.
  EXPECT_TRUE(side_below_vehicle_limit(2, 3));
  Skirmish(true, false);
  EXPECT_TRUE(side_below_vehicle_limit(2, 3));
  Skirmish(false, true);
  EXPECT_TRUE(side_below_vehicle_limit(2, 3));
  Skirmish(true, true);
  EXPECT_FALSE(side_below_vehicle_limit(2, 3));  // 6 computer vehicles of 6
  EXPECT_TRUE(side_below_vehicle_limit(2, 2));   // 14 of |-15|
  RulesState.SideStatus[2].remote_count = 15;
  // The comparison is strict: 14 is below 15, but 15 is already full.
  EXPECT_FALSE(side_below_vehicle_limit(2, 2));
  EXPECT_TRUE(side_below_vehicle_limit(2, 1));
}

TEST(SkillFactors, ShippedTableMatchesThePowersAndClamps) {
  for (int32_t r = 1; r <= 6; ++r) {
    for (int32_t e = -10; e <= 50; ++e) {
      const double exact = power_real(1 + 0.02 * r, e);
      // Dividing by the exact power makes the tolerance relative, so large factors such as 1.12^50
      // are held to the same precision as small ones.
      EXPECT_NEAR(skill_factor(r, e) / exact, 1.0, 1e-14) << r << " " << e;
    }
  }
  EXPECT_EQ(skill_factor(1, 0), 1.0);
  EXPECT_EQ(F8(1), 1.08);
  EXPECT_EQ(F2(-1), 50.0 / 51.0);
  // A row of zero or less gives factor 0, while a row above 6 is held at 6. Exponents are held
  // within -10 to 50.
  EXPECT_EQ(skill_factor(0, 5), 0.0);
  EXPECT_EQ(skill_factor(-3, 5), 0.0);
  EXPECT_EQ(skill_factor(9, 5), skill_factor(6, 5));
  EXPECT_EQ(F8(80), F8(50));
  EXPECT_EQ(F8(-40), F8(-10));
  EXPECT_EQ(skill_scaled(1000, 4, 10), 2159);  // 1.08^10 = 2.158925
  EXPECT_EQ(skill_scaled(1000, 40, 400), rnd(1000 * skill_factor(6, 50)));
  EXPECT_EQ(skill_scaled(500, 2, 0), 500);
}

}  // namespace
