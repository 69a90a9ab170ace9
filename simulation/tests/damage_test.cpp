// Damage evaluation: the full rule of one hit as a table (classes, armour,
// factors, stunning, god mode), then crate stacks, battle flags, drivers, the
// experience pool and the enemies made by WorldState.autoenemy.
#include "engine/engine_modules.h"
#include "foundation/display_clock.h"
#include "simulation/combat_state.h"
#include "simulation/damage.h"
#include "simulation/impacts.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/object_step.h"
#include "simulation/objects/world_switches.h"
#include "simulation/tests/rules_fixture.h"
#include "simulation/upgrades.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Fixture for hits worked out by vyhodnot_zraneni. Sides 1 and 2 start as enemies (attitude 2) and
// no battle flag stands. WorldState is global, so TearDown switches god mode, autoenemy and the
// flags off again before the base fixture is taken down.
class DamageTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    SetMutual(1, 2, 2);
    WorldState.BattleFlagCount = 0;
  }
  void TearDown() override {
    WorldState.godmode = false;
    WorldState.autoenemy = false;
    WorldState.BattleFlagCount = 0;
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // Index 1 is the value against persons and mounts, 2 against vehicles, 3 against buildings and
  // crates.
  static constexpr TDamageValues kValues{0, 100, 50, 30};
};

// A target starts with 1000 health and loses value x 10 x factor / armour. A person with armour 2
// loses 100 x 10 / 2 = 500, a vehicle with armour 5 loses 50 x 10 / 5 = 100. Crawling divides the
// loss by 1.5, giving 333. Armour 0 must not lead to a division by zero, and armour 5000 would
// round the loss to nothing; both cost 1 point.
TEST_F(DamageTest, OneHitByTheFullRule) {
  enum Target { kPerson, kCrawler, kVehicle, kMount, kBuilding };
  const struct {
    const char* what;
    Target target;
    int32_t armour;
    double factor;
    bool god;
    int32_t health;
  } cases[] = {
      {"person, armour 2", kPerson, 2, 1.0, false, 500},
      {"crawling person", kCrawler, 2, 1.0, false, 1000 - 333},
      {"half damage", kPerson, 2, 0.5, false, 750},
      {"no armour deals the minimum", kPerson, 0, 1.0, false, 999},
      {"thick armour deals the minimum", kPerson, 5000, 1.0, false, 999},
      {"vehicle takes the second value", kVehicle, 5, 1.0, false, 900},
      {"a mount takes the first value", kMount, 5, 1.0, false, 800},
      {"building takes the third value", kBuilding, 3, 1.0, false, 900},
      {"god mode", kPerson, 2, 1.0, true, 1000},
  };
  TQMHuman* shooter = Person(1, 2, 2, 2);
  // A new target is made for each row, so the losses do not add up from case to case.
  for (const auto& c : cases) {
    PQMUnit t = nullptr;
    switch (c.target) {
      case kPerson:
      case kCrawler:
        t = Person(1, 1, 6, 6);
        static_cast<TQMHuman*>(t)->crawl = c.target == kCrawler;
        break;
      case kVehicle:
      case kMount:
        t = Vehicle(kControlComputer, rules_test::kCannon, 1, 6, 6);
        // The same vehicle serves both cases; its vehicle_type alone decides whether the first or
        // the second damage value counts.
        static_cast<TQMVehicle*>(t)->vehicle_type = c.target == kMount ? kVehicleMastodont : kVehicleCombined;
        break;
      case kBuilding:
        t = Building(rules_test::kLab, 1, 6, 6);
        break;
    }
    t->armour = c.armour;
    WorldState.godmode = c.god;
    vyhodnot_zraneni(kValues, t, 2, c.factor, shooter, 1.0);
    EXPECT_EQ(t->health, c.health) << c.what;
    // The attacker and its side are recorded even when god mode keeps the health at 1000.
    EXPECT_EQ(t->hit_by, shooter->cislo) << c.what;
    EXPECT_EQ(t->hit_side, 2) << c.what;
  }
}

// The stun needs both the sniper shot as attack type and the second attack active. The hit is
// worth 80 x 10 / 1 = 800, which reaches the limit of 750, so the target keeps its health and gets
// a stun time instead.
TEST_F(DamageTest, ASniperStunsInsteadOfHurting) {
  TQMHuman* sniper = Person(5, 2, 2, 2);
  sniper->attack_type = kAttackSniperShot;
  sniper->aktivniutok = 2;
  TQMHuman* target = Person(1, 1, 6, 6);
  target->armour = 1;
  vyhodnot_zraneni(TDamageValues{0, 80, 0, 0}, target, 2, 1.0, sniper, 1.0);  // 800 >= 1000 - 250
  EXPECT_EQ(target->health, 1000);
  EXPECT_EQ(target->stun, upgrade_value(47, 2) * 35);
  // The same shooter with its first attack hurts.
  sniper->aktivniutok = 1;
  TQMHuman* other = Person(1, 1, 7, 6);
  other->armour = 1;
  vyhodnot_zraneni(TDamageValues{0, 80, 0, 0}, other, 2, 1.0, sniper, 1.0);
  EXPECT_EQ(other->health, 200);
  EXPECT_EQ(other->stun, 0);
}

TEST_F(DamageTest, CrateStacksLoseCratesAndBarrelsBlowUp) {
  PQMUnit cans = Crate(kCargoCans, 4, 4, 3);
  cans->armour = 1;
  cans->health = cans->maxhealth = 100;
  vyhodnot_zraneni(TDamageValues{0, 0, 0, 25}, cans, 2, 1.0, nullptr, 1.0);  // d = 250
  // stav1 is the number of crates and health belongs to the crate being hit. Of the 250 damage,
  // 100 destroys the first crate, 100 the second, and the last 50 leaves the third at 50.
  EXPECT_EQ(cans->stav1, 1);
  EXPECT_EQ(cans->health, 50);

  PQMUnit barrels = Crate(kCargoOil, 8, 4, 3);
  barrels->armour = 1;
  barrels->health = barrels->maxhealth = 100;
  barrels->attack_values = {0, 10, 20, 30};
  vyhodnot_zraneni(TDamageValues{0, 0, 0, 25}, barrels, 2, 1.0, nullptr, 1.0);
  EXPECT_EQ(barrels->dying, -1);
  // Barrels do not lose crates to an ordinary hit: the stack is marked as dying with its count
  // kept, and the explosion is queued as an impact four ticks later.
  EXPECT_EQ(barrels->stav1, 3);
  ASSERT_FALSE(impact_list().empty());
  const TImpact& blast = impact_list().front();
  EXPECT_EQ(blast.type, kImpactBarrels);
  EXPECT_EQ(blast.due, session::SessionValues.current_tick + 4);
  // The blast is the stack's own attack_values times its three crates, and the stack itself counts
  // as the attacker.
  EXPECT_EQ(blast.values, (TDamageValues{0, 30, 60, 90}));
  EXPECT_EQ(blast.attacker.get(), barrels);
  // A blown stack takes no further hits; a flame burns barrels crate by crate.
  vyhodnot_zraneni(TDamageValues{0, 0, 0, 25}, barrels, 2, 1.0, nullptr, 1.0);
  EXPECT_EQ(barrels->stav1, 3);
  PQMUnit more = Crate(kCargoOil, 12, 4, 2);
  more->armour = 1;
  more->health = more->maxhealth = 100;
  TQMVehicle* flamer = Vehicle(kControlComputer, rules_test::kCannon, 2, 2, 8);
  flamer->attack_type = kAttackFlame;
  vyhodnot_zraneni(TDamageValues{0, 0, 0, 15}, more, 2, 1.0, flamer, 1.0);
  // The flame deals 150: one crate burns for 100, and the other keeps 50 of its 100 health. No
  // explosion takes the whole stack.
  EXPECT_EQ(more->stav1, 1);
  EXPECT_EQ(more->health, 50);
}

TEST_F(DamageTest, BattleFlagsShieldTheirSideByDistance) {
  WorldState.BattleFlagCount = 1;
  // Battle flags are counted from 1, so with a count of 1 the flag in use is element 1.
  TBattleFlag& f = WorldState.BattleFlags[1];
  f = TBattleFlag{};
  f.x = 2;
  f.y = 8;
  f.side = 1;
  f.options = {56, 71, 100, 4, 100};
  const struct {
    int32_t x;
    // The unshielded loss is 100 x 10 / 1 = 1000. Up to 4 hexes from the flag at x 2, 56 percent
    // of it gets through. Beyond that the share rises evenly: 78 percent at distance 6 and the
    // full loss from distance 8 on.
    int32_t loss;
  } cases[] = {{2, 560}, {6, 560}, {8, 780}, {10, 1000}, {11, 1000}};
  for (const auto& c : cases) {
    TQMHuman* p = Person(1, 1, c.x, 8);
    p->armour = 1;
    // More health than the largest loss of 1000, so the person survives and the difference can be
    // read off.
    p->health = 5000;
    vyhodnot_zraneni(TDamageValues{0, 100, 0, 0}, p, 2, 1.0, nullptr, 1.0);
    EXPECT_EQ(5000 - p->health, c.loss) << "x " << c.x;
  }
  // Another side's object is not shielded.
  TQMHuman* enemy = Person(1, 2, 3, 8);
  enemy->armour = 1;
  vyhodnot_zraneni(TDamageValues{0, 10, 0, 0}, enemy, 1, 1.0, nullptr, 1.0);
  EXPECT_EQ(enemy->health, 900);
}

TEST_F(DamageTest, TheDriverOfAHitVehicleIsHurtToo) {
  TQMVehicle* v = Vehicle(kControlManual, rules_test::kCannon, 1, 6, 6);
  v->armour = 5;
  TQMHuman* driver = Person(1, 1, 9, 9);
  PutInside(driver, v);
  driver->armour = 2;
  vyhodnot_zraneni(TDamageValues{0, 60, 50, 0}, v, 2, 1.0, nullptr, 1.0);
  EXPECT_EQ(v->health, 900);
  // The driver's share comes from the value against persons, not the vehicle's 50, and passes
  // through both the vehicle's armour 5 and the driver's armour 2.
  EXPECT_EQ(driver->health, 1000 - 300);  // 60 / 5 x 150 / 3 / 2
  // A sniper's shot goes through to the driver by the game's coefficient.
  TQMHuman* sniper = Person(5, 2, 2, 2);
  sniper->attack_type = kAttackSniperShot;
  vyhodnot_zraneni(TDamageValues{0, 60, 50, 0}, v, 2, 1.0, sniper, 1.0);
  // Here the vehicle's armour does not count: 60 x 10 / 2 is divided by the coefficient alone. The
  // 700 is what the first hit left, so the order of the two hits matters.
  EXPECT_EQ(driver->health, 700 - 600 / 2 / Definitions.game_constants.koeficient_zraneni_ridice_sniperem);
}

TEST_F(DamageTest, AlliedHitsDriveThePoolNegativeAndBlockExperience) {
  TQMHuman* target = Person(1, 1, 6, 6);
  target->armour = 1;
  // Enough health to outlast the whole series of hits of 100 points each.
  target->health = 100000;
  TQMHuman* ally = Person(1, 1, 3, 3);
  vyhodnot_zraneni(TDamageValues{0, 10, 0, 0}, target, 1, 1.0, ally, 1.0);
  // An allied hit takes its damage of 100 from the pool and pays the ally nothing.
  EXPECT_EQ(target->pool, -100);
  EXPECT_EQ(ally->experience[1], 0);
  // An enemy earns from the target while the pool is 0 or less and it sees it.
  TQMHuman* enemy = Person(1, 2, 2, 2);
  target->seen[2] = 1;
  vyhodnot_zraneni(TDamageValues{0, 10, 0, 0}, target, 2, 1.0, enemy, 1.0);
  EXPECT_EQ(enemy->experience[1], rnd(10 * 1.1) * 12);
  // An enemy hit uses up a positive pool only; a negative one stays as it is.
  EXPECT_EQ(target->pool, -100);
  // A positive pool is used up first, and then no experience is paid.
  target->pool = 50;
  const int32_t before = enemy->experience[1];
  vyhodnot_zraneni(TDamageValues{0, 10, 0, 0}, target, 2, 1.0, enemy, 1.0);
  // The hit of 100 is larger than the pool of 50. The pool stops at 0, and the 50 left over pay no
  // experience either.
  EXPECT_EQ(target->pool, 0);
  EXPECT_EQ(enemy->experience[1], before);
  // An unseen target pays nothing, unless the synchronised see-all setting is on.
  target->seen[2] = 0;
  vyhodnot_zraneni(TDamageValues{0, 10, 0, 0}, target, 2, 1.0, enemy, 1.0);
  EXPECT_EQ(enemy->experience[1], before);
  CombatState.rules_see_all = true;
  vyhodnot_zraneni(TDamageValues{0, 10, 0, 0}, target, 2, 1.0, enemy, 1.0);
  EXPECT_GT(enemy->experience[1], before);
}

TEST_F(DamageTest, AutoenemyTurnsNeutralSidesIntoEnemiesAndHeavyHitsSpillCargo) {
  // Both directions are set to neutral, since the hit must turn the attitude of the attacker's
  // side and of the owner's side alike.
  SetMutual(3, 4, 0);
  WorldState.autoenemy = true;
  TQMVehicle* truck = Vehicle(kControlComputer, rules_test::kCargoBay, 4, 6, 6);
  truck->armour = 1;
  truck->health = 5000;
  truck->cargo = {0, 10, 20, 30, 0};
  vyhodnot_zraneni(TDamageValues{0, 0, 100, 0}, truck, 3, 1.0, nullptr, 1.0);  // d = 1000: no spill
  EXPECT_EQ(truck->cargo[2], 20);
  EXPECT_EQ(attitude(3, 4), 2);
  EXPECT_EQ(attitude(4, 3), 2);
  // This hit deals 1010, just over the limit of 1000 that the previous one only reached, and
  // empties all cargo slots at once.
  vyhodnot_zraneni(TDamageValues{0, 0, 101, 0}, truck, 3, 1.0, nullptr, 1.0);
  EXPECT_EQ(truck->cargo, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(truck->cargo_total, 0);
}

TEST_F(DamageTest, BreakingOffAnAttackWhenFallingBelowHalf) {
  SetMutual(1, 2, 2);
  // The switch is kept per side, and index 1 is the side of the wounded person.
  WorldState.run_away_wounded[1] = 1;
  foundation::GameTables.PlayerSide = 1;
  TQMHuman* p = Person(1, 1, 6, 6);
  TQMHuman* enemy = Person(1, 2, 9, 9);
  Task(p, 'A', enemy);
  Task(p, '|', nullptr, 9, 9);
  // apply_damage is called directly here, so the record of who hit, from which side and when is
  // filled in by hand.
  p->hit_by = enemy->cislo;
  p->hit_side = 2;
  p->hit_tick = session::SessionValues.current_tick;
  apply_damage(p, 400, 2, false);  // 600: still above half
  EXPECT_EQ(p->tasks->code, 'A');
  // Health falls from 600 to 400, below half of 1000. The attack at the head of the list is
  // dropped and the task queued behind it moves up.
  apply_damage(p, 200, 2, false);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, '|');
  WorldState.run_away_wounded[1] = 0;
}

// A hit stamps the flash with the display clock; the object step lets it go
// once it is more than two seconds older than the display clock, which the
// screens move on (the tick count alone never clears it).
TEST_F(DamageTest, AHitFlashesForTwoSecondsOfTheDisplayClock) {
  TQMHuman* shooter = Person(1, 2, 2, 2);
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 6, 6);
  // A start value other than 0 is needed, because 0 in hit_clock2 means that no flash is running.
  foundation::DisplayClock.now_ms = 50000;
  vyhodnot_zraneni(kValues, v, 2, 1.0, shooter, 1.0);
  EXPECT_EQ(v->hit_clock, 50000);
  EXPECT_EQ(v->hit_clock2, 50000);
  // Many ticks pass while the display clock stands still, so a flash timed by ticks would be
  // cleared here.
  for (int32_t tick = 0; tick < 200; ++tick) StepObject(v);
  EXPECT_EQ(v->hit_clock2, 50000) << "no display time passed";
  foundation::DisplayClock.now_ms = 52000;
  StepObject(v);
  EXPECT_EQ(v->hit_clock2, 50000) << "two seconds are not more than two seconds";
  foundation::DisplayClock.now_ms = 52001;
  StepObject(v);
  EXPECT_EQ(v->hit_clock2, 0);
  EXPECT_EQ(v->hit_clock, 50000) << "the face bar clears its own stamp";
  // The fixture resets the "combat" part only, so the moved display clock is put back here for the
  // tests that follow.
  engine::ResetEngineParts({"display clock"});
}

}  // namespace
