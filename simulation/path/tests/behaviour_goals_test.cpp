// Behaviour goals: which jobs a unit lays goals for and which one it names, the
// timid person's attack from where it stands, the flight under fire, crates,
// depots and the flight vector.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "simulation/target_choice.h"
#include "simulation/activities.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/path_module.h"
#include "simulation/path/path_search.h"
#include "simulation/path/search_work.h"
#include "simulation/tests/rules_fixture.h"
#include "map/model/sight.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

class BehaviourGoals : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    map::FreeCurrentMap();
    map::CreateMap(80, 30);
    RebuildMovementData();
    engine::ResetEngineParts({"path search"});
    SetMutual(1, 2, 2);
    WorldState.run_away_wounded.fill(0);
    WorldState.run_away_non_combat.fill(0);
    work().jobRadius = 20;
    work().attackReach = 26;
  }
  void TearDown() override {
    WorldState.run_away_wounded.fill(0);
    WorldState.run_away_non_combat.fill(0);
    foundation::GameTables.PlayerSide = 0;
    engine::ResetEngineParts({"path search"});
    RulesFixture::TearDown();
  }
  static TSearchWork& work() { return PathSearch.work; }
  // A person of side 1 with a rifle of range 6 and a '~' task.
  static TQMHuman* Searcher(int32_t cls, int32_t x, int32_t y, char code = '~') {
    TQMHuman* p = Person(cls, 1, x, y);
    p->attack_type = kAttackRifleShot;
    p->attack_range = 6;
    p->attack_values = {0, 10, 10, 10};
    p->aktivniutok = 1;
    p->unsuitable.fill(-1);
    Task(p, code);
    return p;
  }
  // An enemy person of side 2 that side 1 sees.
  static TQMHuman* Enemy(int32_t x, int32_t y) {
    TQMHuman* e = Person(1, 2, x, y);
    e->seen[1] = 1;
    e->unsuitable.fill(-1);
    e->attack_range = 6;
    return e;
  }
  static uint8_t GoalNextTo(PQMUnit o) {
    uint8_t best = kNoGoal;
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint h = hex_step(o->x, o->y, d);
      best = std::min(best, work().human_goal(h.x, h.y));
    }
    return best;
  }
};

TEST_F(BehaviourGoals, EachClassLaysOnlyTheJobsOfItsList) {
  // A wounded ally at 600 health (urgency 20) far from an enemy in reach.
  const struct {
    int32_t cls;
    char code;        // the job named
    bool heals;       // goals next to the ally
    bool fires;       // firing positions around the enemy
  } cases[] = {{kClassSoldier, 'A', false, true}, {kClassScientist, 'l', true, true}};
  for (const auto& c : cases) {
    engine::ResetEngineParts({"world objects"});
    TQMHuman* p = Searcher(c.cls, 30, 15);
    TQMHuman* ally = Person(kClassSoldier, 1, 30, 12);
    ally->health = 600;
    TQMHuman* enemy = Enemy(50, 15);
    PersonBehaviourGoals(work(), p);
    EXPECT_EQ(work().goalsSet, 1) << c.cls;
    EXPECT_EQ(GoalNextTo(ally) != kNoGoal, c.heals) << c.cls;
    if (c.heals) {
      EXPECT_EQ(GoalNextTo(ally), 20) << c.cls;
    }
    // A soldier's attack job has value 0, a scientist's 30; plus TargetValue / 5.
    const int32_t base = c.cls == kClassSoldier ? 0 : 30;
    const int32_t at_edge = work().human_goal(enemy->x - 6, enemy->y);
    EXPECT_EQ(at_edge != kNoGoal, c.fires) << c.cls;
    EXPECT_GE(at_edge, base + TargetValue(p, enemy) / 5) << c.cls;
    EXPECT_EQ(work().foundCode, c.code) << c.cls;
  }
}

TEST_F(BehaviourGoals, ASlashTaskOnlyRepairsVehicles) {
  TQMHuman* p = Searcher(kClassMechanic, 30, 15, '/');
  TQMVehicle* wreck = Vehicle(kControlManual, rules_test::kCargoBay, 1, 33, 15);
  wreck->health = 300;
  TQMHuman* hurt = Person(kClassSoldier, 1, 27, 15);
  hurt->health = 300;
  Enemy(40, 15);
  PersonBehaviourGoals(work(), p);
  EXPECT_EQ(work().foundCode, 'r');
  EXPECT_EQ(work().foundObject.get(), wreck);
  EXPECT_EQ(work().human_goal(40 + 6, 15), kNoGoal);
  EXPECT_EQ(GoalNextTo(hurt), kNoGoal);
}

TEST_F(BehaviourGoals, ATimidPersonFiresFromWhereItStands) {
  foundation::GameTables.PlayerSide = 1;
  TQMHuman* p = Searcher(kClassSoldier, 30, 15);
  p->health = 400;
  TQMHuman* enemy = Enemy(33, 15);
  ASSERT_TRUE(can_fire_at(p, enemy));
  PersonBehaviourGoals(work(), p);
  EXPECT_EQ(work().goalsSet, 0);  // no firing positions
  EXPECT_EQ(work().directAttack, 1);
  EXPECT_EQ(work().foundCode, 'A');
  EXPECT_EQ(work().foundObject.get(), enemy);

  // A scientist that laid a goal for another job does not attack directly.
  engine::ResetEngineParts({"world objects", "path search"});
  work().jobRadius = 20;
  work().attackReach = 26;
  TQMHuman* doc = Searcher(kClassScientist, 30, 15);
  doc->health = 400;
  Enemy(33, 15);
  Person(kClassSoldier, 1, 27, 15)->health = 600;
  PersonBehaviourGoals(work(), doc);
  EXPECT_EQ(work().goalsSet, 1);
  EXPECT_EQ(work().directAttack, 0);
  EXPECT_EQ(work().foundCode, 'l');
}

TEST_F(BehaviourGoals, UnderFireAWoundedPersonFleesAndAHealthyOneKeepsItsZeroJobs) {
  WorldState.run_away_wounded[1] = 1;
  foundation::GameTables.PlayerSide = 1;
  TQMHuman* p = Searcher(kClassSoldier, 30, 15);
  TQMHuman* enemy = Enemy(25, 15);
  p->hit_by = enemy->cislo;
  p->hit_tick = 900;
  p->health = 400;
  PersonBehaviourGoals(work(), p);
  EXPECT_EQ(work().foundCode, '{');
  EXPECT_EQ(work().foundObject.get(), nullptr);
  EXPECT_EQ(work().targetX, 35);  // five hexes on, straight away from the attacker
  EXPECT_EQ(work().targetY, 15);
  EXPECT_EQ(work().human_goal(35, 15), 0);
  EXPECT_EQ(p->hit_by, 0);
  EXPECT_EQ(p->hit_tick, 0);

  // At 800 health the attack job (value 0) still lays goals and nobody flees.
  engine::ResetEngineParts({"path search"});
  work().jobRadius = 20;
  work().attackReach = 26;
  p->health = 800;
  p->hit_by = enemy->cislo;
  PersonBehaviourGoals(work(), p);
  EXPECT_EQ(work().foundCode, 'A');
  EXPECT_EQ(p->hit_by, enemy->cislo);
  EXPECT_NE(work().human_goal(enemy->x + 6, enemy->y), kNoGoal);
}

TEST_F(BehaviourGoals, TheFlightVectorBendsAwayFromEnemiesAndNeverDividesByZero) {
  TQMHuman* p = Searcher(kClassSoldier, 30, 15, '{');
  p->dir = 0;
  // The threat on the unit's own hex and no other enemy: the vector is zero, the
  // unit runs straight back from its heading.
  ResetHumanSearch(work());
  FleeFromEnemies(work(), p, nullptr, 30, 15);
  const TPoint back = hex_step(30, 15, 3, 5);
  EXPECT_EQ(work().targetX, back.x);
  EXPECT_EQ(work().targetY, back.y);
  EXPECT_EQ(work().goalsSet, 1);

  // The attacker in a lower column (dx > 0): an enemy in a higher column pulls
  // the row only. Its pull (30 - 32, 15 - 20) x (10 - 5) = (-10, -25) loses -10.
  TQMHuman* attacker = Enemy(26, 15);
  Enemy(32, 20);
  ResetHumanSearch(work());
  FleeFromEnemies(work(), p, attacker, 0, 0);
  // V = (8, 0) + (0, -25) = (8, -25); |V| = 33; P = (30 + 40 / 33, 15 - 125 / 33).
  EXPECT_EQ(work().targetX, 31);
  EXPECT_EQ(work().targetY, 12);
}

TEST_F(BehaviourGoals, ACrateFarFromThePointIsTakenOnlyNearTheUnitWithNearFlag) {
  TQMHuman* p = Searcher(kClassEngineer, 30, 15, 'N');
  for (int32_t x = 0; x < 80; ++x) {
    for (int32_t y = 0; y < 30; ++y) {
      if (!hex_out_of_map(x, y)) map::MutableSightCounter(x, y, 1) = 1;
    }
  }
  PQMUnit crate = Crate(kCargoCans, 35, 15);
  crate->arrival_tick = 0;
  // The collecting point 13 hexes from the crate.
  ResetHumanSearch(work());
  EXPECT_EQ(CratesSearch(work(), p, nullptr, 22, 15, 0, false, 0), nullptr);
  ResetHumanSearch(work());
  EXPECT_EQ(CratesSearch(work(), p, nullptr, 22, 15, 0, true, 0), crate);
  EXPECT_EQ(GoalNextTo(crate), 15 * 13);
  // A wall across both L-shaped lines keeps it.
  const auto nartab = Definitions.nartab;
  Definitions.nartab[3] = 0;  // ground kind 3 without movement
  for (int32_t y = 10; y <= 20; ++y) map::Hex(33, y).ground_kind = 3;
  RebuildMovementData();
  Definitions.nartab = nartab;
  EXPECT_FALSE(FreeLinePath(p, 30, 15, 35, 15));
  ResetHumanSearch(work());
  EXPECT_EQ(CratesSearch(work(), p, nullptr, 22, 15, 0, true, 0), nullptr);
}

TEST_F(BehaviourGoals, UnloadingLooksFiftyHexesAwayUnlessPlanned) {
  TQMHuman* p = Searcher(kClassEngineer, 5, 15, 'V');
  p->cargo_kind = kCargoCans;
  p->cargo_amount = 10;
  p->plan_flag = false;
  TQMBuilding* far = Building(rules_test::kDepot, 1, 70, 15);
  ResetHumanSearch(work());
  EXPECT_EQ(UnloadSearch(work(), p, nullptr), nullptr);
  p->plan_flag = true;
  TQMBuilding* farther = Building(rules_test::kDepot, 1, 75, 20);
  ResetHumanSearch(work());
  EXPECT_EQ(UnloadSearch(work(), p, nullptr), far);
  EXPECT_EQ(work().goalsSet, 1);
  // A given depot is taken, unless it is a building site.
  EXPECT_EQ(UnloadSearch(work(), p, farther), farther);
  farther->activity = act_construction;
  EXPECT_EQ(UnloadSearch(work(), p, farther), far);
}

}  // namespace
