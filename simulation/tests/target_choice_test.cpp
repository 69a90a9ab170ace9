// Weapon reach and target choice: keeping the last target, the staggered scan,
// unseen and invisible enemies, fixed forward guns, explicit orders and the
// target value.
#include "engine/engine_modules.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/target_choice.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Each test places a shooter and a few objects on the rules map, calls the target choice directly
// and reads back fire_target, the aim or a value. The rules hold for side 1 against side 2, so the
// seen and unsuitable entries that matter are those at index 1. Time enters only through
// current_tick, which the tests set by hand because the scan depends on object number plus tick.
// The see-all setting in CombatState is shared between tests, so the combat part is reset before
// and after each one.
class TargetChoiceTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    SetMutual(1, 2, 2);
  }
  void TearDown() override {
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // A rifleman of side 1 with range 6.
  TQMHuman* Rifleman(int32_t x, int32_t y) {
    TQMHuman* p = Person(1, 1, x, y);
    p->attack_type = kAttackRifleShot;
    p->attack_range = 6;
    p->attack_values = {0, 10, 10, 10};
    p->aktivniutok = 1;
    // An entry of -1 means no special value, so a target is judged by its own kind; 0 or more
    // would replace that base.
    p->unsuitable.fill(-1);
    return p;
  }
  // An enemy person of side 2 seen by side 1.
  TQMHuman* Enemy(int32_t x, int32_t y, int32_t importance = 0) {
    TQMHuman* e = Person(1, 2, x, y);
    e->seen[1] = 1;
    e->importance = static_cast<int16_t>(importance);
    e->unsuitable.fill(-1);
    return e;
  }
  // Sets the tick so that (number + tick) mod 10 is the phase.
  static void Phase(PQMUnit u, int32_t phase) {
    // For number 7 and phase 3: 1000 - 7 + 3 = 996, and 996 + 7 = 1003 ends in 3.
    session::SessionValues.current_tick = 1000 - (1000 + u->cislo) % 10 + phase;
    while ((session::SessionValues.current_tick + u->cislo) % 10 != phase) ++session::SessionValues.current_tick;
  }
};

TEST_F(TargetChoiceTest, TheLastTargetIsKeptNineTicksOfTenThenABetterOneIsFound) {
  TQMHuman* s = Rifleman(4, 8);
  TQMHuman* far = Enemy(9, 8);
  // For a number below 10 the sum of number and tick is 1000 here, a multiple of 8 as well as of
  // 10, so a scan runs although there is no last target yet.
  Phase(s, 0);
  choose_target(s, false);
  ASSERT_EQ(s->fire_target.get(), far);
  EXPECT_EQ(s->last_target, far->cislo);
  TQMHuman* near = Enemy(6, 8);  // a lower value: 2 against 5
  for (int32_t phase = 1; phase <= 9; ++phase) {
    Phase(s, phase);
    choose_target(s, false);
    EXPECT_EQ(s->fire_target.get(), far) << "phase " << phase;
  }
  Phase(s, 0);
  choose_target(s, false);
  EXPECT_EQ(s->fire_target.get(), near);
  // The rescan flag finds the best at once.
  near->unsuitable[1] = 90;
  // Phase 3 alone would keep the near target. With the flag the scan compares 90 + 2 with 0 + 5
  // and goes back to the far one.
  Phase(s, 3);
  choose_target(s, true);
  EXPECT_EQ(s->fire_target.get(), far);
}

TEST_F(TargetChoiceTest, WithoutALastTargetTheScanRunsEveryEighthTick) {
  TQMHuman* s = Rifleman(4, 8);
  Enemy(7, 8);
  int32_t found = 0;
  for (int32_t t = 0; t < 8; ++t) {
    session::SessionValues.current_tick = 2000 + t;
    // Clearing last_target in each pass keeps the ten-tick rule out of the test. Eight ticks in a
    // row hold exactly one multiple of 8, so a second find would mean a wrong rhythm or a target
    // left over from an earlier pass.
    s->last_target = 0;
    choose_target(s, false);
    if (s->fire_target.get() != nullptr) {
      ++found;
      EXPECT_EQ((s->cislo + session::SessionValues.current_tick) % 8, 0);
    }
  }
  EXPECT_EQ(found, 1);
}

TEST_F(TargetChoiceTest, UnseenAndInvisibleEnemiesAreNeverChosenAutomatically) {
  foundation::GameTables.PlayerSide = 1;
  TQMHuman* s = Rifleman(4, 8);
  TQMHuman* hidden = Enemy(6, 8);
  hidden->seen[1] = 0;
  // The rescan flag rules out the tick as the reason for finding nothing.
  choose_target(s, true);
  EXPECT_EQ(s->fire_target.get(), nullptr);
  EXPECT_FALSE(can_fire_at(s, hidden));
  // The synchronised see-all setting lets it be seen.
  CombatState.rules_see_all = true;
  choose_target(s, true);
  EXPECT_EQ(s->fire_target.get(), hidden);
  CombatState.rules_see_all = false;
  // An invisible enemy is no automatic target, but an order on one's own side's
  // invisible unit still aims at it.
  hidden->seen[1] = 1;
  hidden->activity = 43;
  hidden->nation = kNationAmerican;
  RulesState.SideStatus[2].has_module15 = true;
  Research(2, kTechPartialInvisibility);
  // Activity, nation, module and technology are all set up for this. Without the check, the
  // missing target below could have another cause.
  ASSERT_TRUE(is_invisible(hidden));
  choose_target(s, true);
  EXPECT_EQ(s->fire_target.get(), nullptr);
  Task(s, 'A', hidden);
  choose_target(s, true);
  EXPECT_EQ(s->fire_target.get(), nullptr);
  TQMHuman* own = Person(1, 1, 6, 9);
  own->activity = 43;
  own->nation = kNationAmerican;
  own->seen[1] = 1;
  RulesState.SideStatus[1].has_module15 = true;
  Research(1, kTechPartialInvisibility);
  // Task appends to the list, so the order on the enemy would otherwise stay at the head.
  ClearTasks(s);
  Task(s, 'A', own);
  choose_target(s, false);
  EXPECT_EQ(s->fire_target.get(), own);
}

TEST_F(TargetChoiceTest, AFixedForwardGunReachesOnlyWhatItFaces) {
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 8, 8);
  v->attack_type = kAttackBazooka;
  v->attack_range = 6;
  v->rotate_type = 2;
  v->dir = 1;  // facing +x
  // Both enemies stand 3 hexes away, well within range 6, so only the facing can tell them apart.
  TQMHuman* ahead = Enemy(11, 8);
  TQMHuman* behind = Enemy(5, 8);
  EXPECT_TRUE(CanAttackHex(v, 11, 8));
  EXPECT_FALSE(CanAttackHex(v, 5, 8));
  EXPECT_TRUE(can_fire_at(v, ahead));
  EXPECT_FALSE(can_fire_at(v, behind));
  // Without the facing rule the object is in reach.
  EXPECT_TRUE(CanAttackObject(v, behind, 0, 6));
  Task(v, 'A', behind);
  choose_target(v, true);
  EXPECT_EQ(v->fire_target.get(), ahead);  // the order cannot be kept; the automatic choice aims
}

TEST_F(TargetChoiceTest, ATaskHexBecomesTheAim) {
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 8, 8);
  v->attack_type = kAttackBazooka;
  v->attack_range = 6;
  // The order names a hex and no object, so the aim is set while fire_target stays empty. No
  // rescan flag is needed for it.
  Task(v, '|', nullptr, 11, 9);
  choose_target(v, false);
  EXPECT_EQ(v->aim_x, 11);
  EXPECT_EQ(v->aim_y, 9);
  EXPECT_EQ(v->fire_target.get(), nullptr);
  EXPECT_EQ(v->fire_mode, kFireNormal);
}

// A value is a base plus the distance in hexes, the lowest is preferred and -1 means no target.
// The tank 4 hexes away gives 70 + 4.
TEST_F(TargetChoiceTest, TargetValues) {
  TQMHuman* s = Rifleman(4, 8);
  TQMVehicle* tank = Vehicle(kControlComputer, rules_test::kCannon, 2, 8, 8);
  TQMVehicle* truck = Vehicle(kControlComputer, rules_test::kCargoBay, 2, 9, 8);
  ASSERT_GT(Definitions.def_vehicles.weapons[rules_test::kCannon].attack.range, 0);
  ASSERT_EQ(Definitions.def_vehicles.weapons[rules_test::kCargoBay].attack.range, 0);
  TQMBuilding* empty = Building(rules_test::kLab, 2, 12, 8);
  TQMBuilding* barracks = Building(rules_test::kBarracks, 2, 14, 8);
  TQMHuman* vip = Enemy(6, 8, 30);
  TQMHuman* down = Enemy(7, 8, 30);
  // Same importance as the other person, but health 200 lifts the base from 30 to 280, so the
  // healthy one is preferred.
  down->health = 200;
  for (PQMUnit o : {static_cast<PQMUnit>(tank), static_cast<PQMUnit>(truck), static_cast<PQMUnit>(empty),
                    static_cast<PQMUnit>(barracks)}) {
    o->unsuitable.fill(-1);
  }
  const struct {
    PQMUnit target;
    int32_t value;
  } cases[] = {{tank, 70 + 4}, {truck, 220 + 5}, {empty, -1}, {barracks, -1}, {vip, 30 + 2}, {down, 280 + 3}};
  for (const auto& c : cases) EXPECT_EQ(TargetValue(s, c.target), c.value) << c.target->cislo;
  // One occupant turns the barracks from no target into one with base 120, at distance 10.
  barracks->occupant_count = 1;
  EXPECT_EQ(TargetValue(s, barracks), 120 + 10);
  tank->health = 250;
  EXPECT_EQ(TargetValue(s, tank), -1);
  // The entry takes the place of importance 30, and the distance is still added. An entry of -2,
  // unlike -1, rules the target out.
  vip->unsuitable[1] = 7;
  EXPECT_EQ(TargetValue(s, vip), 7 + 2);
  vip->unsuitable[1] = -2;
  EXPECT_EQ(TargetValue(s, vip), -1);
}

}  // namespace
