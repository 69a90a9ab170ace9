// The object step: the bookkeeping of one tick of one object, the deferred
// destruction, the remote link's patience, oil burnt as fuel and the crew carried
// along.
#include <gtest/gtest.h>

#include "simulation/object_step.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/definitions/game_ids.h"
#include "rules_fixture.h"

namespace {

using namespace rules_test;

// The tests put an object into a chosen state by writing its fields directly, call StepObject once
// for each tick they need, and read the fields back. SimulationHooks is global, so the teardown
// puts back the default set; a hook left behind would keep references to the locals of a finished
// test.
class ObjectStepTest : public RulesFixture {
 protected:
  void TearDown() override {
    SimulationHooks = TSimulationHooks{};
    RulesFixture::TearDown();
  }
};

TEST_F(ObjectStepTest, ADestructionDuringTheStepWaitsForItsEnd) {
  TQMHuman* p = Person(1, 2, 5, 5);
  p->selected = 1;
  foundation::GameTables.PlayerSide = 1;  // an unseen object of another side is deselected in step 2
  // Kept apart from the record because p may point at a removed object once the step has ended.
  const int32_t number = p->cislo;
  bool existed_after_the_request = false;
  // The hook runs inside StepObject, so it asks for the removal of the very object being stepped.
  // The lookup by number shows that the table still holds it at that moment.
  SimulationHooks.deselect_unit = [&](PQMUnit o) {
    destroy_unit(o, true, false);
    existed_after_the_request = object_by_number(number) != nullptr;
  };
  StepObject(p);
  EXPECT_TRUE(existed_after_the_request);
  EXPECT_EQ(object_by_number(number), nullptr);
  EXPECT_EQ(RulesState.current_object, 0);
  EXPECT_EQ(RulesState.deferred_destruction, 0);
}

TEST_F(ObjectStepTest, AnActivityThatEndsTheStepLeavesNoObjectCurrent) {
  TQMVehicle* v = Vehicle(kControlManual, kCannon, 1, 4, 4);
  TQMBuilding* b = Building(kFactory, 1, 10, 10);
  v->activity = 51;  // driving into recycling
  v->action_target = b;
  v->faze = 0;
  v->activity_duration = 5;
  StepObject(v);
  EXPECT_EQ(v->faze, 1);
  // The activity cuts the step short, yet current_object has to be back at 0 on this path too.
  EXPECT_EQ(RulesState.current_object, 0);
}

TEST_F(ObjectStepTest, ABrokenRemoteLinkClearsTheTasksAfter141IdleTicks) {
  const struct {
    char head;
    bool kept;
  } cases[] = {{'M', false}, {'A', false}};
  // The codes the rule keeps (D K U d m u) cannot be watched here: the task
  // interpreter ends each of them at once for a remote vehicle without a link.
  for (const auto& c : cases) {
    TQMVehicle* v = Vehicle(kControlRemote, kCannon, 1, 4, 4);
    Task(v, c.head, nullptr, 9, 9);
    for (int32_t tick = 1; tick <= 140; ++tick) {
      StepObject(v);
      // The activity is cleared after each step so that the next one finds the vehicle idle again
      // and the counter goes on.
      v->activity = 0;
    }
    ASSERT_NE(v->tasks, nullptr) << c.head << ": kept while the counter is at most 140";
    // After 140 steps the counter is still within its limit; this step brings it to 141 and the
    // tasks are dropped.
    StepObject(v);
    EXPECT_EQ(v->anim_state4, 141);
    EXPECT_EQ(v->tasks != nullptr, c.kept) << c.head;
    ClearTasks(v);
    // The next case puts its vehicle on the same hex, so this one has to leave both the hex and
    // the world.
    map::Hex(v->x, v->y).occupant = nullptr;
    destroy_unit(v, false, true);
  }
}

TEST_F(ObjectStepTest, ACargoVehicleBurnsItsOilAsFuel) {
  TQMVehicle* v = Vehicle(kControlManual, kCargoBay, 1, 4, 4);
  v->motor = kEngineCombustion;
  v->fuel_max = 100000;
  v->fuel = 19000;
  v->cargo[2] = 2;
  v->cargo_total = 2;
  v->out_of_fuel = true;
  StepObject(v);
  // 19000 is below a fifth of 100000, so one unit of oil is burnt: 19000 + 3334 = 22334. The unit
  // comes off both the slot and the total.
  EXPECT_EQ(v->fuel, 22334);
  EXPECT_EQ(v->cargo[2], 1);
  EXPECT_EQ(v->cargo_total, 1);
  EXPECT_FALSE(v->out_of_fuel);
  v->fuel = 20000;  // a fifth of the tank: no more burning
  StepObject(v);
  EXPECT_EQ(v->cargo[2], 1);
}

TEST_F(ObjectStepTest, TimersCountDownAndForget) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMHuman* attacker = Person(1, 2, 7, 5);
  p->stun = 2;
  p->hit_by = attacker->cislo;
  p->hit_tick = session::SessionValues.current_tick - 350;
  p->crater_dx = 127;
  p->health = 500;
  StepObject(p);
  EXPECT_EQ(p->stun, 1);
  EXPECT_EQ(p->hit_by, attacker->cislo) << "350 ticks are still remembered";
  EXPECT_EQ(p->health, 499) << "the crater mark costs a point a tick";
  // The hit is now 351 ticks old, one past the limit, so the next step clears the attacker and the
  // tick together.
  ++session::SessionValues.current_tick;
  StepObject(p);
  EXPECT_EQ(p->stun, 0);
  EXPECT_EQ(p->hit_by, 0);
  EXPECT_EQ(p->hit_tick, 0);
}

TEST_F(ObjectStepTest, IdleCounter) {
  TQMHuman* p = Person(1, 1, 5, 5);
  StepObject(p);
  StepObject(p);
  EXPECT_EQ(p->idle_ticks, 2);
  Task(p, 'M', nullptr, 9, 9);
  StepObject(p);
  EXPECT_EQ(p->idle_ticks, 0);
  ClearTasks(p);
  TQMBuilding* depot = Building(kDepot, 1, 10, 10);
  // Both buildings start at 11: the depot falls straight to 0 while the factory counts on to 12,
  // so the kind of building decides.
  depot->idle_ticks = 11;
  StepObject(depot);
  EXPECT_EQ(depot->idle_ticks, 0) << "a depot does not wait for work";
  TQMBuilding* factory = Building(kFactory, 1, 14, 10);
  factory->idle_ticks = 11;
  StepObject(factory);
  EXPECT_EQ(factory->idle_ticks, 12);
}

TEST_F(ObjectStepTest, AutomaticFreeModeUnlessTheSideStandsItsGround) {
  for (const bool hold : {false, true}) {
    WorldState.holdfreemode[1] = hold;
    TQMHuman* p = Person(1, 1, 5, 5);
    Task(p, 'M', nullptr, 9, 9);
    StepObject(p);
    EXPECT_EQ(p->unitmode, !hold) << hold;
    ClearTasks(p);
    map::Hex(p->x, p->y).occupant = nullptr;
    destroy_unit(p, false, true);
  }
}

TEST_F(ObjectStepTest, AVehicleCarriesItsCrew) {
  TQMVehicle* v = Vehicle(kControlManual, kCannon, 1, 4, 4);
  TQMHuman* driver = Person(1, 1, 8, 8);
  PutInside(driver, v);
  v->activity = 45;  // teleport half-way in this tick
  // The step advances the phase from 4 to 5, half of the duration of 10, which is when the vehicle
  // jumps.
  v->faze = 4;
  v->activity_duration = 10;
  v->action_params = {0, 12, 9, 2};
  StepObject(v);
  EXPECT_EQ(v->x, 12);
  // The driver was made at 8, 8, so he can be at 12, 9 only if the step moved him with the
  // vehicle.
  EXPECT_EQ(driver->x, 12);
  EXPECT_EQ(driver->y, 9);
}

}  // namespace
