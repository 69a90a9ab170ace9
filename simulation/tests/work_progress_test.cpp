// One unit of work: healing with the rescue out of the red and the pool rule,
// building a site up from nothing, improving a building to the worker's skill,
// and the progress of research and production with the experience it pays.
#include "engine/engine_modules.h"
#include "simulation/work_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/health.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/human_attributes.h"
#include "simulation/unit_sight.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;

class WorkProgress : public rules_test::RulesFixture {
 protected:
  static TQMHuman* Worker(int32_t cls, int32_t side, int32_t x, int32_t y) {
    TQMHuman* p = Person(cls, side, x, y);
    p->skill.fill(3);
    UpdateHumanStats(p);
    return p;
  }
};

TEST_F(WorkProgress, AHealerBringsADyingPersonOutOfTheRed) {
  TQMHuman* healer = Worker(kClassScientist, 1, 5, 5);
  healer->class_value = 3;
  TQMHuman* patient = Person(kClassSoldier, 1, 6, 5);
  patient->health = 249;
  patient->dying = 40;
  Task(patient, 'M', nullptr, 9, 9);
  const int32_t before = healer->experience[kSkillScientific];
  heal_step(healer, patient);
  EXPECT_EQ(patient->health, 252);
  EXPECT_EQ(patient->dying, 0);
  EXPECT_EQ(patient->healer.get(), healer);
  EXPECT_EQ(patient->tasks, nullptr);
  EXPECT_GT(healer->experience[kSkillScientific], before);
  // Healed to full: nothing more happens.
  patient->health = 1000;
  heal_step(healer, patient);
  EXPECT_EQ(patient->health, 1000);
}

// Every hex's sight counters, row by row.
std::vector<int32_t> SightCounters() {
  std::vector<int32_t> all;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r)
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      for (const int32_t counter : map::SightCounters(c, r)) all.push_back(counter);
  return all;
}

TEST_F(WorkProgress, AHealedPersonGetsUpWithTheSightALoadRebuilds) {
  // A load rebuilds the sight counters from the placed objects' present ranges,
  // so the range a person gets back when healed out of the red must be on the hexes.
  TQMHuman* healer = Worker(kClassScientist, 1, 5, 5);
  healer->class_value = 10;
  TQMHuman* patient = Person(kClassSoldier, 1, 9, 5);
  patient->health = 200;
  session::SessionValues.current_tick = 1001;
  RecomputeSight();
  const std::vector<int32_t> standing = SightCounters();
  step_health_and_dying();
  ASSERT_EQ(patient->dying, 1) << "it falls into the red";
  ASSERT_NE(SightCounters(), standing) << "and its sight goes";
  patient->health = 245;
  heal_step(healer, patient);
  ASSERT_EQ(patient->dying, 0) << "one heal gets it up";
  const std::vector<int32_t> healed = SightCounters();
  RecomputeSight();
  EXPECT_EQ(healed, SightCounters());
}

TEST_F(WorkProgress, HealingAnEnemyFillsItsPoolAndPaysNothing) {
  TQMHuman* healer = Worker(kClassScientist, 1, 5, 5);
  healer->class_value = 20;
  TQMHuman* enemy = Person(kClassSoldier, 2, 6, 5);
  TQMHuman* friend_ = Person(kClassSoldier, 1, 4, 5);
  enemy->health = friend_->health = 500;
  friend_->pool = -30;
  const int32_t before = healer->experience[kSkillScientific];
  heal_step(healer, enemy);
  EXPECT_EQ(enemy->pool, 20);
  EXPECT_EQ(healer->experience[kSkillScientific], before);
  // An ally's debt is paid off first: no experience until the pool is back at 0.
  heal_step(healer, friend_);
  EXPECT_EQ(friend_->pool, -10);
  EXPECT_EQ(healer->experience[kSkillScientific], before);
  heal_step(healer, friend_);
  EXPECT_EQ(friend_->pool, 0);
  EXPECT_GT(healer->experience[kSkillScientific], before);
}

TEST_F(WorkProgress, ASiteGrowsFromNothingToFullHealthInTenSteps) {
  for (const bool upgrade : {false, true}) {
    SCOPED_TRACE(upgrade);
    TQMHuman* engineer = Worker(kClassEngineer, 1, 5, 5);
    const int32_t rate = engineering_rate(engineer);
    ASSERT_GT(rate, 0);
    TQMBuilding* site = Building(rules_test::kDepot, 1, 8, 8);
    auto& def = Definitions.def_buildings.types[rules_test::kDepot];
    const int32_t saved_from = def.upgraded_from;
    def.upgraded_from = upgrade ? kBuildingWarehouse : -1;
    site->activity = act_construction;
    site->activity_duration = rate * 10;
    site->faze = 0;
    site->health = 1;
    site->maxhealth = upgrade ? 700 : 1;
    int32_t last = site->health;
    for (int step = 0; step < 10; ++step) {
      construct_step(engineer, site);
      EXPECT_GE(site->health, last);
      last = site->health;
    }
    EXPECT_EQ(site->faze, site->activity_duration);
    EXPECT_EQ(site->maxhealth, upgrade ? 700 : 1000);
    EXPECT_EQ(site->health, upgrade ? 700 : 1000);
    EXPECT_EQ(site->dismantle_health, site->health);
    construct_step(engineer, site);  // done: nothing moves
    EXPECT_EQ(site->faze, site->activity_duration);
    def.upgraded_from = saved_from;
    engine::ResetEngineParts({"world objects"});
  }
}

TEST_F(WorkProgress, AWorkerImprovesAFullBuildingUpToItsOwnSkill) {
  TQMHuman* engineer = Worker(kClassEngineer, 1, 5, 5);
  engineer->skill[kSkillEngineering] = 5;
  TQMBuilding* depot = Building(rules_test::kDepot, 1, 8, 8);
  depot->level = 3;
  for (int i = 0; i < 4; ++i) repair_building_step(engineer, depot);
  EXPECT_EQ(depot->level, 5);
  // Damaged: the step repairs instead and keeps within the building's maximum.
  depot->health = 400;
  repair_building_step(engineer, depot);
  EXPECT_GT(depot->health, 400);
  EXPECT_LE(depot->health, depot->maxhealth);
  EXPECT_EQ(depot->level, 5);
}

TEST_F(WorkProgress, ResearchAndProductionAdvanceByTheWorkersRate) {
  TQMHuman* scientist = Worker(kClassScientist, 1, 5, 5);
  TQMHuman* mechanic = Worker(kClassMechanic, 1, 6, 5);
  TQMBuilding* lab = Building(rules_test::kLab, 1, 8, 8);
  TQMBuilding* factory = Building(rules_test::kFactory, 1, 12, 8);
  lab->activity_duration = factory->activity_duration = 100000;
  lab->idle_ticks = factory->idle_ticks = 9;
  const int32_t science = scientist->experience[kSkillScientific];
  const int32_t mechanics = mechanic->experience[kSkillMechanical];
  research_step(scientist, lab);
  produce_step(mechanic, factory, false);
  EXPECT_EQ(lab->faze, research_rate(scientist));
  EXPECT_EQ(factory->faze, production_rate(mechanic));
  EXPECT_GT(scientist->experience[kSkillScientific], science);
  EXPECT_GT(mechanic->experience[kSkillMechanical], mechanics);
  EXPECT_EQ(lab->idle_ticks, 0);
  EXPECT_EQ(factory->idle_ticks, 0);
  // Finished work takes no more.
  factory->faze = factory->activity_duration;
  produce_step(mechanic, factory, false);
  EXPECT_EQ(factory->faze, factory->activity_duration);
}

// The completion runs only when the progress equals the duration: a last step
// that would pass it stops there, or the work would never end.
TEST_F(WorkProgress, ALastStepStopsAtTheDuration) {
  TQMHuman* scientist = Worker(kClassScientist, 1, 5, 5);
  TQMHuman* mechanic = Worker(kClassMechanic, 1, 6, 5);
  TQMBuilding* lab = Building(rules_test::kLab, 1, 8, 8);
  TQMBuilding* factory = Building(rules_test::kFactory, 1, 12, 8);
  ASSERT_GT(research_rate(scientist), 1);
  ASSERT_GT(production_rate(mechanic), 1);
  lab->activity_duration = 1000;
  factory->activity_duration = 1000;
  lab->faze = lab->activity_duration - 1;
  factory->faze = factory->activity_duration - 1;
  const int32_t science = scientist->experience[kSkillScientific];
  research_step(scientist, lab);
  produce_step(mechanic, factory, false);
  EXPECT_EQ(lab->faze, lab->activity_duration);
  EXPECT_EQ(factory->faze, factory->activity_duration);
  EXPECT_GT(scientist->experience[kSkillScientific], science);
}

}  // namespace
