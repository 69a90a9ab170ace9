// Weapon steps: bursts and pauses tick by tick, burst fuel, turning to the aim
// and the facing rules of people.
#include <vector>

#include "engine/engine_modules.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"
#include "simulation/weapon_steps.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/task_list.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

class WeaponStepsTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    SetMutual(1, 2, 2);
    saved_ = Definitions.def_vehicles.weapons[rules_test::kCannon].attack;
    Definitions.def_vehicles.weapons[rules_test::kCannon].attack.frequency = 3;
    Definitions.def_vehicles.weapons[rules_test::kCannon].attack.frequency2 = 10;
  }
  void TearDown() override {
    Definitions.def_vehicles.weapons[rules_test::kCannon].attack = saved_;
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // A computer tank of side 1 with a single-shot gun of range 8 aiming at an enemy.
  TQMVehicle* Tank(PQMUnit target) {
    TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 4, 8);
    v->attack_type = 2;
    v->attack_range = 8;
    v->attack_values = {0, 10, 10, 10};
    v->rotate_type = 0;
    v->fire_target = target;
    return v;
  }
  TQMHuman* Enemy(int32_t x, int32_t y) {
    TQMHuman* e = Person(1, 2, x, y);
    e->seen[1] = 1;
    e->from_x = e->to_x = static_cast<int16_t>(x);  // standing: both ends of its movement on its hex
    e->from_y = e->to_y = static_cast<int16_t>(y);
    return e;
  }
  static int32_t shots() {
    int32_t n = 0;
    for (const TImpact& r : impact_list()) n += r.type == 2 ? 1 : 0;
    return n;
  }
  // The ticks (from 0) on which the step fired.
  template <class Step>
  static std::vector<int32_t> FiringTicks(PQMUnit o, int32_t ticks, Step step) {
    std::vector<int32_t> fired;
    for (int32_t t = 0; t < ticks; ++t) {
      const int32_t before = shots();
      step(o);
      if (shots() > before) fired.push_back(t);
      ++session::SessionValues.current_tick;
    }
    return fired;
  }
  tdefattack saved_;
};

TEST_F(WeaponStepsTest, ABurstOfThreeWithAPauseOfTenFiresAtTheRightTicks) {
  TQMVehicle* v = Tank(Enemy(8, 8));
  ASSERT_EQ(burst_of(v).shots, 3);
  ASSERT_EQ(burst_of(v).pause, 10);
  EXPECT_EQ(FiringTicks(v, 28, vehicle_weapon_step), (std::vector<int32_t>{0, 1, 2, 13, 14, 15, 26, 27}));
}

TEST_F(WeaponStepsTest, AnInterruptedBurstIsDroppedAndTheNextPaysFuelAgain) {
  TQMHuman* e = Enemy(8, 8);
  TQMVehicle* v = Tank(e);
  v->motor = kEngineSiberite;
  v->fuel = 1000;
  vehicle_weapon_step(v);  // burst start: pays (3 + 10 + 1) / 3
  EXPECT_EQ(v->fuel, 1000 - 14 / 3);
  v->fire_target = nullptr;
  for (int i = 0; i < 11; ++i) vehicle_weapon_step(v);  // P + 1 ticks without aim
  EXPECT_EQ(v->weapon_loading, 0);
  EXPECT_EQ(v->weapon_loading2, 0);
  v->fire_target = e;
  const int32_t before = shots();
  vehicle_weapon_step(v);
  EXPECT_EQ(shots(), before + 1);
  EXPECT_EQ(v->weapon_loading, 2);  // a whole new burst
  EXPECT_EQ(v->fuel, 1000 - 2 * (14 / 3));
}

TEST_F(WeaponStepsTest, TheBurstThatEmptiesTheTankStillFires) {
  TQMVehicle* v = Tank(Enemy(8, 8));
  v->motor = kEngineSiberite;
  v->fuel = 2;
  vehicle_weapon_step(v);
  EXPECT_EQ(shots(), 1);
  EXPECT_EQ(v->fuel, 0);
  EXPECT_TRUE(v->out_of_fuel);
}

TEST_F(WeaponStepsTest, AFreeTurretTurnsOneStepATickBeforeItFires) {
  TQMVehicle* v = Tank(Enemy(8, 8));
  v->rotate_type = 3;
  const int32_t heading = hex_heading36(4, 8, 8, 8);
  v->turret_dir = static_cast<int8_t>((heading + 3) % 36);
  std::vector<int32_t> fired = FiringTicks(v, 4, vehicle_weapon_step);
  EXPECT_EQ(fired, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(v->turret_dir, heading);
}

TEST_F(WeaponStepsTest, APersonFiresOnlyWhenFacingItsTarget) {
  TQMHuman* e = Enemy(8, 8);
  TQMHuman* p = Person(1, 1, 4, 8);
  p->attack_type = 1;
  p->attack_range = 8;
  p->aktivniutok = 1;
  p->attack_values = {0, 10, 10, 10};
  p->fire_target = e;
  e->armour = 1;
  p->dir = 4;  // facing away
  person_weapon_step(p);
  EXPECT_EQ(e->health, 1000);
  EXPECT_EQ(p->weapon_loading2, 0);
  p->dir = static_cast<uint8_t>(hex_direction(4, 8, 8, 8));
  person_weapon_step(p);
  EXPECT_EQ(e->health, 900);  // the first shot of a burst hits (type 1 every fourth shot)
  EXPECT_EQ(p->attack_a, 1);
  EXPECT_EQ(p->turret_dir, hex_heading36(4, 8, 8, 8));
  EXPECT_TRUE(p->attack_flag);
}

TEST_F(WeaponStepsTest, AFlameBurstBurnsTheTreeOnItsAimWithAQuarterLeftAndEndsTheTask) {
  const auto saved_env = Definitions.def_enviroments;
  for (const uint8_t t : {1, 45}) {
    Definitions.def_enviroments.types[t].destroy = 1;
    Definitions.def_enviroments.types[t].count = 3;
  }
  tenvcreate r;
  r.x = 7;
  r.y = 8;
  r.type = 1;
  r.variant = 1;
  ASSERT_TRUE(can_create_enviroment(r)) << RulesState.CreationError;
  tenvelement* tree = create_enviroment(r);
  Definitions.def_vehicles.weapons[rules_test::kCannon].attack.frequency = 8;  // S / 4 = 2
  TQMVehicle* v = Tank(nullptr);
  v->attack_type = kAttackFlame;
  v->aim_x = 7;
  v->aim_y = 8;
  TQMTask* t = AppendTask(v, false);
  t->code = '|';
  t->x = 7;
  t->y = 8;
  std::vector<uint8_t> types;
  for (int i = 0; i < 8; ++i) {
    vehicle_weapon_step(v);
    types.push_back(tree->type);
    ++session::SessionValues.current_tick;
  }
  // Shots 1..8 leave 7..0 in the burst: the sixth leaves 2.
  EXPECT_EQ(types, (std::vector<uint8_t>{1, 1, 1, 1, 1, 45, 45, 45}));
  EXPECT_EQ(v->tasks, nullptr) << "the attack on the place is done";
  destroy_enviroment(tree);
  Definitions.def_enviroments = saved_env;
}

}  // namespace

// A behemoth body with one mounted part, both aiming at one enemy.
class BehemothStepTest : public WeaponStepsTest {
 protected:
  void SetUp() override {
    WeaponStepsTest::SetUp();
    enemy_ = Enemy(8, 8);
    body_ = Tank(enemy_);
    part_ = Tank(enemy_);
    body_->parts[1] = part_;
    part_->parts[1] = body_;
    // Both keep the enemy as their last target, so the choice keeps it.
    body_->last_target = part_->last_target = enemy_->cislo;
  }
  TQMHuman* enemy_ = nullptr;
  TQMVehicle* body_ = nullptr;
  TQMVehicle* part_ = nullptr;
};

TEST_F(BehemothStepTest, TheBodyAndItsPartFireTheirBurstsAndRestLongerAfterAShot) {
  EXPECT_EQ(FiringTicks(body_, 14, behemoth_weapon_step), (std::vector<int32_t>{0, 1, 2, 13}));
  // Each shot of the body and of its part queues its own impact.
  EXPECT_EQ(shots(), 8);
  EXPECT_EQ(body_->attack_d, 50);
  EXPECT_EQ(part_->attack_d, 20);
}

TEST_F(BehemothStepTest, ABadlyWoundedBodyAndItsPartsNeverFire) {
  body_->health = 250;
  EXPECT_TRUE(FiringTicks(body_, 5, behemoth_weapon_step).empty());
  EXPECT_EQ(body_->fire_target.get(), nullptr);
  EXPECT_EQ(part_->fire_target.get(), nullptr);
  EXPECT_FALSE(part_->attack_flag);
}

TEST_F(BehemothStepTest, ALimitedPartTurnsOnEvenTicksOnlyWithinHalfItsTolerance) {
  // A real part under a body that attacks the enemy; the body's own shots are of
  // another type, so only the part's are counted.
  part_->chassis = kChassisBehemothPart;
  part_->rotate_type = 2;
  body_->attack_type = 4;
  body_->action_target = enemy_;
  const auto attacking = [&](PQMUnit o) {
    body_->activity = 32;
    behemoth_weapon_step(o);
  };
  const int32_t heading = hex_heading36(4, 8, 8, 8);
  // The cannon's tolerance is 4: the mount reaches 2 either side of where it is set.
  const struct {
    int32_t mounted_off;
    std::vector<int32_t> fired;
  } cases[] = {{0, {0, 1, 2}}, {2, {2, 3, 4}}, {-2, {2, 3, 4}}, {3, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mounted_off);
    clear_impacts();
    session::SessionValues.current_tick = 0;
    part_->weapon_loading = part_->weapon_loading2 = 0;
    part_->turret_dir = 0;
    body_->weapon_dest_dir = part_->weapon_dest_dir = static_cast<int16_t>((heading - c.mounted_off + 36) % 36);
    EXPECT_EQ(FiringTicks(body_, 5, attacking), c.fired);
  }
}
