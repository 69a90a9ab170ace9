// The idle step: looking for work, stepping aside, going home, automatic jobs.
#include "simulation/idle_step.h"

#include <gtest/gtest.h>

#include "simulation/dodge_requests.h"
#include "simulation/simulation_hooks.h"
#include "rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

class IdleStep : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    saved_ = Definitions.def_micrologic;
    Definitions.def_micrologic.homesickness_distance = 3;
    Definitions.def_micrologic.homesickness_delay = 50;
  }
  void TearDown() override {
    Definitions.def_micrologic = saved_;
    SimulationHooks.last_search_find = nullptr;
    for_each_table_object([](PQMUnit o) { ReleaseDodgeRequests(o); });
    RulesFixture::TearDown();
  }
  static char Head(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : 0; }
  // p serves a new dodge request of the owner.
  static void Serve(PQMUnit p, PQMUnit owner) {
    TDodgeRequest* r = NewDodgeRequest(owner);
    r->servers = 1;
    p->plnena_zadost = r;
  }
  tdefmicrologic saved_;
  static constexpr int32_t kX = 10, kY = 8;
};

TEST_F(IdleStep, FreeMindedUnitsSeekTargetsEveryTwentiethIdleTick) {
  TQMHuman* p = Person(1, 1, kX, kY);
  p->unitmode = true;
  const struct {
    int32_t faze;
    char head;
  } cases[] = {{0, '~'}, {20, '~'}, {15, 0}, {7, 0}, {40, '~'}};
  for (const auto& c : cases) {
    ClearTasks(p);
    p->faze = c.faze;
    EXPECT_FALSE(idle_step(p));
    EXPECT_EQ(Head(p), c.head) << c.faze;
  }
  // A wild animal never seeks on its own.
  TQMHuman* ape = Person(12, 0, kX + 3, kY, 0);
  ape->unitmode = true;
  idle_step(ape);
  EXPECT_EQ(Head(ape), 0);
}

TEST_F(IdleStep, BusyMindedUnitsTakeTheFirstJobOfTheirListThatFindsSomething) {
  // An engineer (class type 2: 'o', 'h', 'A', 'C', '<') outside free mode beside a
  // crate takes it; beside a damaged allied building as well, the repair comes
  // first and ends the list, so no crate task is made.
  TQMHuman* e = Person(2, 1, kX, kY);
  e->unitmode = false;
  e->faze = 15;
  PQMUnit crate = Crate(1, kX + 1, kY);
  idle_step(e);
  ASSERT_EQ(Head(e), 'C');
  EXPECT_EQ(e->tasks->x, crate->x);
  ClearTasks(e);
  TQMBuilding* b = Building(rules_test::kDepot, 1, kX - 1, kY);
  b->health = 500;
  idle_step(e);
  EXPECT_EQ(Head(e), 0);
  // Off the fifteen-tick beat nothing happens.
  b->health = b->maxhealth;
  e->skill[2] = 0;
  e->faze = 16;
  idle_step(e);
  EXPECT_EQ(Head(e), 0);
}

TEST_F(IdleStep, FindersTakeTheMatchInTheHighestDirection) {
  TQMHuman* doc = Person(4, 1, kX, kY);
  TQMHuman* low = Person(1, 1, kX + 1, kY);       // direction 1
  TQMHuman* high = Person(1, 1, kX - 1, kY);      // direction 4
  TQMHuman* enemy = Person(1, 2, kX - 1, kY - 1);  // direction 5, not an ally
  low->health = high->health = enemy->health = 600;
  EXPECT_EQ(FindPatientNear(doc), high);
  high->health = 1000;
  EXPECT_EQ(FindPatientNear(doc), low);
  // Vehicles look further for crates: class 3 two steps, class 4 three.
  TQMVehicle* v = Vehicle(1, rules_test::kCargoBay, 1, kX, kY + 5);
  v->footprint = 3;
  Crate(1, kX + 1, kY + 5);
  PQMUnit two = Crate(1, kX + 2, kY + 5);
  EXPECT_EQ(FindCrateNear(v), two);
  v->footprint = 4;
  EXPECT_EQ(FindCrateNear(v), nullptr);
  EXPECT_EQ(FindCrateNear(low), nullptr);
}

TEST_F(IdleStep, AServerOfADodgeRequestStepsAsideUnlessBusyRecycling) {
  TQMHuman* owner = Person(1, 1, kX + 5, kY);
  TQMHuman* p = Person(1, 1, kX, kY);
  Serve(p, owner);
  PreTaskStep(p);
  EXPECT_EQ(Head(p), '>');
  // Recycling a target exactly four hexes away is kept, unless it is in activity 24.
  TQMBuilding* plant = Building(rules_test::kFactory, 1, kX + 4, kY + 4);
  ClearTasks(p);
  Task(p, 'Q', plant);
  p->plan_flag = true;
  ASSERT_EQ(object_distance(p, plant), 4);
  PreTaskStep(p);
  EXPECT_EQ(Head(p), 'Q');
  plant->activity = 24;
  PreTaskStep(p);
  EXPECT_EQ(Head(p), '>');
}

TEST_F(IdleStep, AStepAsideWhoseOwnerLeftEndsAndReleasesTheRequest) {
  TQMHuman* owner = Person(1, 1, kX + 5, kY);
  TQMHuman* p = Person(1, 1, kX, kY);
  Serve(p, owner);
  Task(p, '>');
  p->plan = 0x33;
  ReleaseDodgeRequests(owner);  // the owner gives it up: it lives on for p
  PreTaskStep(p);
  EXPECT_EQ(p->plnena_zadost, nullptr);
  EXPECT_EQ(p->plan, 0);
  EXPECT_NE(Head(p), '>');
}

TEST_F(IdleStep, HeadTasksAimedAtTheObjectItselfAreDropped) {
  TQMHuman* p = Person(1, 1, kX, kY);
  Task(p, 'M', p);
  Task(p, 'M', nullptr, 3, 3);
  p->plan = 7;
  PreTaskStep(p);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->target.get(), nullptr);
  EXPECT_EQ(p->plan, 0);
}

TEST_F(IdleStep, StrayedUnitsReturnHomeAfterTheDelay) {
  TQMHuman* p = Person(1, 1, kX, kY);
  p->unitmode = true;
  p->mode_x = kX - 4;  // one hex beyond the distance of 3
  p->mode_y = kY;
  for (int32_t i = 1; i <= 50; ++i) {
    homesickness_step(p);
    ASSERT_EQ(p->away_ticks, i);
  }
  EXPECT_EQ(Head(p), 0);
  homesickness_step(p);  // the 51st check
  ASSERT_EQ(Head(p), 'a');
  EXPECT_EQ(p->tasks->x, kX - 4);
  EXPECT_EQ(p->away_ticks, 0);

  // Home taken by a unit whose own home is within two hexes: halve and wait.
  ClearTasks(p);
  p->plan_flag = false;
  TQMHuman* squatter = Person(1, 1, kX - 4, kY);
  squatter->mode_x = kX - 3;
  squatter->mode_y = kY + 1;
  p->away_ticks = 50;
  homesickness_step(p);
  EXPECT_EQ(p->away_ticks, 25);
  EXPECT_EQ(Head(p), 0);
  // Back within reach, or busy, the count starts again.
  p->x = kX - 2;
  homesickness_step(p);
  EXPECT_EQ(p->away_ticks, 0);
  p->x = kX;
  p->away_ticks = 10;
  p->activity = 9;
  homesickness_step(p);
  EXPECT_EQ(p->away_ticks, 0);
}

TEST_F(IdleStep, UnitsWithAContainerHomeGoBackOnlyWhileItIsPlaced) {
  TQMHuman* p = Person(1, 1, kX, kY);
  p->unitmode = true;
  TQMVehicle* v = Vehicle(1, 1, 1, kX + 6, kY);
  TQMBuilding* b = Building(rules_test::kBarracks, 1, kX - 5, kY);
  p->mode_x = -1;
  p->mode_y = v->cislo;
  p->away_ticks = 50;
  homesickness_step(p);
  ASSERT_EQ(Head(p), 'E');
  EXPECT_EQ(p->tasks->target.get(), v);
  ClearTasks(p);
  p->mode_y = b->cislo;
  p->away_ticks = 50;
  homesickness_step(p);
  EXPECT_EQ(Head(p), 'e');
  ClearTasks(p);
  b->placed = 0;  // inside something, say: never starts back
  p->away_ticks = 50;
  homesickness_step(p);
  EXPECT_EQ(p->away_ticks, 50);
  EXPECT_EQ(Head(p), 0);
}

TEST_F(IdleStep, CargoVehiclesTakeCratesAndArmedBuildingsAttack) {
  TQMVehicle* v = Vehicle(1, rules_test::kCargoBay, 1, kX, kY);
  v->footprint = 1;
  ASSERT_GT(cargo_capacity(v), 0);
  PQMUnit crate = Crate(1, kX, kY + 1);
  auto_job(v);
  ASSERT_EQ(Head(v), 'C');
  EXPECT_EQ(v->tasks->y, crate->y);

  TQMBuilding* tower = Building(rules_test::kTower, 1, kX + 6, kY + 4);
  TQMHuman* enemy = Person(1, 2, kX + 8, kY + 4);
  auto_job(tower);
  EXPECT_EQ(Head(tower), 0);  // unarmed
  tower->attack_range = 5;
  tower->fire_target = enemy;
  auto_job(tower);
  ASSERT_EQ(Head(tower), 'A');
  EXPECT_EQ(tower->tasks->target.get(), enemy);
}

TEST_F(IdleStep, FoundTargetsBecomeTasks) {
  TQMHuman* p = Person(2, 1, kX, kY);
  TQMBuilding* depot = Building(rules_test::kDepot, 1, kX + 4, kY);
  char code = '<';
  PQMUnit found = depot;
  SimulationHooks.last_search_find = [&](char& c, PQMUnit& f) { c = code, f = found; };
  act_on_found_target(p);
  ASSERT_EQ(Head(p), '<');
  EXPECT_EQ(p->tasks->target.get(), depot);
  EXPECT_EQ(p->tasks->param1, 0);
  PQMUnit crate = Crate(1, kX, kY + 3);
  code = 'C', found = crate;
  act_on_found_target(p);
  ASSERT_EQ(Head(p), 'C');
  EXPECT_EQ(p->tasks->y, kY + 3);
  TQMVehicle* v = Vehicle(1, rules_test::kCargoBay, 1, kX + 8, kY);
  code = 'v', found = depot;
  act_on_found_target(v);
  ASSERT_EQ(Head(v), 'v');
  EXPECT_EQ(v->tasks->target.get(), depot);
  code = 'l';  // not a vehicle's job
  ClearTasks(v);
  act_on_found_target(v);
  EXPECT_EQ(Head(v), 0);
}

TEST_F(IdleStep, HoversRestEveryFourthTickAfterALongTrip) {
  TQMVehicle* v = Vehicle(1, 1, 1, kX, kY);
  v->movement_type = 7;
  v->arrival_tick = 251;
  session::SessionValues.current_tick = 1000 + ((v->cislo % 4) + 1) % 4;  // not its tick
  PreTaskStep(v);
  EXPECT_EQ(v->activity, 0);
  session::SessionValues.current_tick = 1000 + v->cislo % 4;
  PreTaskStep(v);
  EXPECT_EQ(v->activity, 13);
  EXPECT_EQ(v->activity_duration, 20);
}

}  // namespace
