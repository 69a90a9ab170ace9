// The turret step: a turret turns and finishes its pause only on ticks its base's
// power allows, fires once it points at the aim, and draws full power while busy.
#include <vector>

#include "engine/engine_modules.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"
#include "simulation/weapon_steps.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/power.h"
#include "simulation/tests/economy_fixture.h"
#include "simulation/objects/hex_geometry.h"

namespace {

using namespace simulation;
using economy_test::EconomyFixture;

class TurretStepTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    SetMutual(1, 2, 2);
    saved_ = Definitions.def_vehicles.weapons[rules_test::kCannon];
    tdefweapon& w = Definitions.def_vehicles.weapons[rules_test::kCannon];
    w.attack.frequency = 2;
    w.attack.frequency2 = 4;
    w.rotate_type = 3;  // free: turns on even ticks
    session::SessionValues.current_tick = 100;
    Depot(1, 10, 10);
    turret_ = Joining(Type(kBuildingTurret, 10), 1, 12, 10);
    turret_->turret_weapon = static_cast<uint8_t>(rules_test::kCannon);
    turret_->attack_type = 2;
    turret_->attack_range = 8;
    turret_->attack_values = {0, 10, 10, 10};
    turret_->turret_dir = 0;
    enemy_ = Person(1, 2, 16, 10);
    enemy_->seen[1] = 1;
    turret_->fire_target = enemy_;
  }
  void TearDown() override {
    Definitions.def_vehicles.weapons[rules_test::kCannon] = saved_;
    engine::ResetEngineParts({"combat"});
    EconomyFixture::TearDown();
  }
  // An oil plant in the turret's base gives it all the power it asks for.
  void Plant() {
    Joining(Type(kBuildingOilPower, -100), 1, 14, 12);
    UpdateBasePower(turret_->base);
    ASSERT_EQ(base_pool(turret_->base)->supply_percent, 100);
  }
  // The ticks (from 0) on which the turret fired.
  static size_t impacts() {
    size_t n = 0;
    for (const TImpact& r : impact_list()) n += r.done ? 0 : 1;
    return n;
  }
  std::vector<int32_t> FiringTicks(int32_t ticks) {
    std::vector<int32_t> fired;
    for (int32_t t = 0; t < ticks; ++t) {
      const size_t before = impacts();
      building_weapon_step(turret_);
      if (impacts() > before) fired.push_back(t);
      ++session::SessionValues.current_tick;
    }
    return fired;
  }
  tdefweapon saved_;
  TQMBuilding* turret_ = nullptr;
  TQMHuman* enemy_ = nullptr;
};

TEST_F(TurretStepTest, APoweredTurretTurnsOnEvenTicksThenFiresItsBursts) {
  ASSERT_GT(turret_->base, 0);
  Plant();
  const int32_t heading = hex_heading36(12, 10, 16, 10);
  ASSERT_EQ(heading, 6) << "the enemy lies one sixth of a turn round";
  // Six steps on ticks 0, 2, .., 10; the shot on tick 10 after the last step;
  // bursts of 2 with a pause of 4 after.
  EXPECT_EQ(FiringTicks(24), (std::vector<int32_t>{10, 11, 16, 17, 22, 23}));
  EXPECT_EQ(turret_->turret_dir, heading);
  EXPECT_EQ(turret_->consumption, Definitions.game_constants.consumption_max) << "busy";
}

TEST_F(TurretStepTest, ATurretWithoutPowerNeverTurnsNorFinishesItsPause) {
  turret_->consumption = static_cast<uint8_t>(Definitions.game_constants.consumption_max);
  UpdateBasePower(turret_->base);  // a busy turret that draws power, and no plant
  ASSERT_EQ(base_pool(turret_->base)->supply_percent, 0);
  turret_->weapon_loading2 = 3;
  EXPECT_TRUE(FiringTicks(40).empty());
  EXPECT_EQ(turret_->turret_dir, 0);
  EXPECT_EQ(turret_->weapon_loading2, 3);
}

TEST_F(TurretStepTest, AnIdleTurretDrawsTheLeastPower) {
  Plant();
  turret_->fire_target = nullptr;
  turret_->consumption = static_cast<uint8_t>(Definitions.game_constants.consumption_max);
  FiringTicks(1);
  EXPECT_EQ(turret_->consumption, Definitions.game_constants.consumption_min);
}

}  // namespace
