// The task interpreter's entry, its first dispatch and the immediate tasks,
// driven through ExecuteHeadTask on the small rules map.
#include "engine/engine_modules.h"
#include "simulation/task_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/foundation_hooks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/simulation_hooks.h"
#include "simulation/tests/rules_fixture.h"

namespace rules_test {
namespace {

// Each test queues tasks on an object, runs the interpreter once or a few times and checks what is
// left in the list and which activity began. One call may drop refused tasks, replace the head by
// another task and start an activity, so the list and the activity are checked together. Messages,
// hints and script events are caught by hooks that count or record them. SearchCredits is shared
// state: it starts high, and a test sets it to -1 when a task that needs credits should stay in
// the list.
class TaskInterpreter : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    RulesState.SearchCredits = 20000;
    RulesState.first_refused_object = 0;
    foundation::GameTables.PlayerSide = 1;
    // The lambda captures this fixture object, which lives for one test only, so the hook is
    // cleared in TearDown before the object goes.
    foundation::FoundationHooks.message = [this](std::u16string_view, int32_t, int32_t) { ++side_messages; };
    SimulationObjectsHooks.add_hint = [this](const std::u16string&, int32_t, int32_t, int32_t, int32_t) { ++hints; };
    SimulationHooks.script_event_named = [this](std::string_view name, const std::vector<int32_t>&) {
      events.emplace_back(name);
    };
  }
  void TearDown() override {
    foundation::FoundationHooks.message = nullptr;
    SimulationHooks = TSimulationHooks{};
    RulesState.SearchCredits = 0;
    RulesFixture::TearDown();
  }

  static void Run(PQMUnit o) {
    // The interpreter gets a local copy of the pointer, so it cannot change the caller's.
    PQMUnit variable = o;
    ExecuteHeadTask(variable);
  }
  // The codes of the object's list, head first.
  static std::string Codes(PQMUnit o) {
    std::string s;
    for (TQMTask* t = o->tasks; t != nullptr; t = t->next) s += t->code;
    return s;
  }
  // Returns the same task so that a call can go on to set patrol. Leaving out p2 sets param2 to 0.
  static TQMTask* Param(TQMTask* t, int32_t p1, int32_t p2 = 0) {
    t->param1 = p1;
    t->param2 = p2;
    return t;
  }

  int side_messages = 0;
  int hints = 0;
  std::vector<std::string> events;
};

// Without patrol, both refused tasks go and 'S' starts within the same call. With patrol, the
// refused '9' is dropped and not moved to the end, and 'S' has to wait for the next call.
TEST_F(TaskInterpreter, RejectedHeadTasksGoAndAPatrolTaskEndsTheChecking) {
  for (const bool patrol : {false, true}) {
    SCOPED_TRACE(patrol);
    TQMHuman* p = Person(1, 1, 4, 4);
    // '9' and '_' are orders to buildings: a person may not perform them.
    Task(p, '9')->patrol = patrol;
    Task(p, '_');
    Param(Task(p, 'S'), 20);
    Run(p);
    if (patrol) {
      // Only the patrol task was checked; '_' ran as the head and finished.
      EXPECT_EQ(Codes(p), "S");
      EXPECT_EQ(p->activity, 0);
    } else {
      EXPECT_EQ(Codes(p), "");
      EXPECT_EQ(p->activity, act_wait);
      EXPECT_EQ(p->activity_duration, 20);
    }
  }
}

TEST_F(TaskInterpreter, WaitsAndAnimationsLastTheirTicks) {
  // A wait of zero or less becomes 35 ticks. For '-' the parameter is the number of an animation,
  // whose length comes from the table: 9 gives 65 ticks, 33 gives 5.
  const struct {
    char code;
    int32_t param1;
    int32_t activity, duration;
  } cases[] = {
      {'S', 0, act_wait, 35}, {'S', -3, act_wait, 35}, {'S', 12, act_wait, 12},
      {'-', 9, act_anim, 65}, {'-', 33, act_anim, 5},  {'-', 1, act_anim, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.code) + std::to_string(c.param1));
    TQMHuman* p = Person(1, 1, 4, 4);
    Param(Task(p, c.code), c.param1);
    Run(p);
    EXPECT_EQ(p->activity, c.activity);
    EXPECT_EQ(p->activity_duration, c.duration);
    EXPECT_EQ(p->faze, 0);
    // The task leaves the list when its activity starts, not when the ticks have run out.
    EXPECT_EQ(p->tasks, nullptr);
    if (c.code == '-') {
      EXPECT_EQ(p->anim_state, c.param1);
      EXPECT_TRUE(p->activity_changed);
    }
    // A new world for each case leaves the hex free for the next person. The objects are cleared
    // before the map they stand on is replaced.
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
}

TEST_F(TaskInterpreter, FreeAndGuardModes) {
  TQMHuman* p = Person(1, 1, 6, 5);
  p->state = 1;
  Task(p, 'F');
  Run(p);
  EXPECT_TRUE(p->unitmode);
  EXPECT_EQ(p->state, 3);
  // Moved by hand, so that mode_x 7 shows 'H' recording the place where it runs and not the
  // starting place 6.
  p->x = 7;
  Task(p, 'H');
  Run(p);
  EXPECT_FALSE(p->unitmode);
  EXPECT_EQ(p->state, 4);
  EXPECT_EQ(p->mode_x, 7);
  EXPECT_EQ(p->mode_y, 5);
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(TaskInterpreter, TurnStaysWhileItIsTheLastTask) {
  TQMHuman* p = Person(1, 1, 6, 6);
  p->dir = 0;
  TQMHuman* target = Person(1, 1, 9, 6);
  Task(p, 'R', target);
  Run(p);
  EXPECT_EQ(p->dir, hex_direction(6, 6, 9, 6));
  EXPECT_EQ(Codes(p), "R");
  // The target moves round: the same task turns the person again.
  target->x = 6;
  target->y = 9;
  Run(p);
  EXPECT_EQ(p->dir, hex_direction(6, 6, 6, 9));
  // With a task behind it the turn is finished and removed, but 'S' is not started in the same
  // call.
  Param(Task(p, 'S'), 5);
  Run(p);
  EXPECT_EQ(Codes(p), "S");
  EXPECT_EQ(map::Hex(6, 6).occupant, p);
}

TEST_F(TaskInterpreter, TurnThatDoesNotFitKeepsTheHeadingAndStillFinishes) {
  TQMHuman* p = Person(1, 1, 6, 6);
  p->dir = 0;
  p->footprint = 2;  // a lying person takes the hex behind it too
  // The footprint must be set first, so that placing the person also claims the second hex.
  Place_unit(p, false);
  // A neighbour stands where the turned body would lie.
  const int32_t turned = hex_direction(6, 6, 9, 6);
  // Three of the six directions on is the opposite one: heading 1 puts the body at 4, and heading
  // 4 gives 7, which wraps to 1.
  const TPoint behind = hex_step(6, 6, WrapHexDir(turned + 3));
  Person(1, 2, behind.x, behind.y);
  Task(p, 'R', nullptr, 9, 6);
  Param(Task(p, 'S'), 5);
  Run(p);
  EXPECT_EQ(p->dir, 0);
  EXPECT_EQ(Codes(p), "S");
}

TEST_F(TaskInterpreter, BuildingOrdersSetAndClearTheDeliveryTarget) {
  TQMBuilding* depot = Building(kDepot, 1, 5, 5);
  TQMBuilding* other = Building(kDepot, 1, 12, 5);
  // 0x205 is 2 * 256 + 5, and res_kind becomes 5: the upper byte is no part of the kind.
  Param(Task(depot, '<', other), 0x205);
  Run(depot);
  EXPECT_EQ(depot->transport.get(), other);
  EXPECT_EQ(depot->res_kind, 5);
  EXPECT_EQ(depot->tasks, nullptr);
  Task(depot, 'y');
  Run(depot);
  EXPECT_EQ(depot->transport.get(), nullptr);
  EXPECT_EQ(depot->res_kind, 0);
  // Without a kind the order clears the target.
  depot->transport = other;
  Param(Task(depot, '<', other), 0);
  Run(depot);
  EXPECT_EQ(depot->transport.get(), nullptr);
}

TEST_F(TaskInterpreter, LeavingToMakeWayQueuesGetOutMoveAsideAndBoard) {
  TQMVehicle* v = Vehicle(1, kCannon, 1, 8, 8);
  TQMHuman* driver = Person(1, 1, 3, 3);
  PutInside(driver, v);
  Task(driver, '\\');
  Run(driver);
  // Must stop the test on failure, since the next line follows two next pointers. The last task
  // has to lead back to the vehicle the driver left.
  ASSERT_EQ(Codes(driver), "U/E");
  EXPECT_EQ(driver->tasks->next->next->target.get(), v);
  // A person outside any vehicle drops the order and goes on with the next task.
  TQMHuman* walker = Person(1, 1, 12, 3);
  Task(walker, '\\');
  Param(Task(walker, 'S'), 7);
  Run(walker);
  EXPECT_EQ(Codes(walker), "");
  EXPECT_EQ(walker->activity, act_wait);
  EXPECT_EQ(walker->activity_duration, 7);
}

TEST_F(TaskInterpreter, ProductionThatCannotBePaidRetriesAndHintsOnlyOnce) {
  TQMBuilding* factory = Building(kFactory, 1, 5, 5);
  // Chassis 1, engine 1, manual control, the cannon: the empty base cannot pay.
  Param(Task(factory, 'j'), 1 + 1 * 256, kControlManual + kCannon * 256);
  Run(factory);
  EXPECT_EQ(Codes(factory), "j");
  EXPECT_EQ(factory->activity, act_production_blocked);
  EXPECT_EQ(factory->activity_duration, 35);
  EXPECT_EQ(factory->faze, 1);
  // The task stays in the list for the retry, and its x goes to 1 with the first refusal. The
  // second attempt sends another message but no further hint.
  EXPECT_EQ(factory->tasks->x, 1);
  EXPECT_EQ((std::array<int32_t, 4>{1, 1, kControlManual, kCannon}), factory->construct);
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(side_messages, 1);
  // Stands in for the end of the 35-tick wait.
  factory->activity = 0;
  Run(factory);
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(side_messages, 2);
  EXPECT_EQ(Codes(factory), "j");
}

// A finished patrol task normally returns to the end of the list, where this one would fail again
// and again. It is removed for good instead.
TEST_F(TaskInterpreter, ProductionInABuildingThatMakesNothingEndsEvenOnPatrol) {
  TQMBuilding* depot = Building(kDepot, 1, 5, 5);
  Param(Task(depot, 'j'), 1 + 256, kControlManual + kCannon * 256)->patrol = true;
  Run(depot);
  EXPECT_EQ(depot->tasks, nullptr);
}

TEST_F(TaskInterpreter, ResearchStartsWhenTheLabAndTheRequirementsFit) {
  const struct {
    int32_t lab_kind, requirement;
    bool researched, starts;
  } cases[] = {
      {kBuildingLabBasic, 0, false, true},
      {kBuildingLabBasic, 7, true, true},
      {kBuildingLabBasic, 7, false, false},
      {kBuildingLabWeapon, 0, false, false},  // the lab has no weapon module
  };
  for (const auto& c : cases) {
    // Gives each case its own number; the two cases with requirement 7 end in 71 and 70.
    SCOPED_TRACE(c.lab_kind * 100 + c.requirement * 10 + c.researched);
    // The second case researches technology 7, which the third needs to be missing.
    reset_tech_states();
    tdeftech& tech = Definitions.def_techs.techs[3];
    tech.lab = static_cast<uint8_t>(c.lab_kind);
    tech.requires_ = {0, static_cast<uint8_t>(c.requirement), 0};
    tech.time = 10;
    if (c.researched) Research(1, 7);
    // Indexed by technology, then side. A time of 10 becomes a duration of 500 ticks, and faze
    // starts at 40, so work already done counts.
    RulesState.tech_states[3][1].progress = 40;
    TQMBuilding* lab = Building(kLab, 1, 5, 5);
    Param(Task(lab, 'i'), 3);
    events.clear();
    Run(lab);
    EXPECT_EQ(lab->tasks, nullptr);
    if (c.starts) {
      EXPECT_EQ(lab->activity, act_research);
      EXPECT_EQ(lab->research, 3);
      EXPECT_EQ(lab->activity_duration, 500);
      EXPECT_EQ(lab->faze, 40);  // the side's progress so far
      EXPECT_EQ(events, std::vector<std::string>{"ResearchStarted"});
    } else {
      EXPECT_EQ(lab->activity, 0);
      EXPECT_TRUE(events.empty());
    }
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
  // The definitions outlive the test, so the changed entry is emptied again for the tests that
  // follow.
  Definitions.def_techs.techs[3] = tdeftech{};
}

// Only the first occupant gets the order to leave, and '2' stays at the head so that a later call
// can deal with the next one.
TEST_F(TaskInterpreter, RebuildEmptiesTheBuildingOneOccupantPerCall) {
  TQMBuilding* turret = Building(kTurret, 1, 5, 5);
  TQMHuman* a = Person(1, 1, 8, 8);
  TQMHuman* b = Person(1, 1, 9, 8);
  PutInside(a, turret);
  PutInside(b, turret);
  Task(turret, '2');
  Run(turret);
  EXPECT_EQ(Codes(turret), "2");
  EXPECT_EQ(Codes(a), "u");
  EXPECT_EQ(Codes(b), "");
}

// With no factory named and none on the map, the order is dropped with a message and the turret
// does not start waiting.
TEST_F(TaskInterpreter, WeaponOrderWithoutAFactoryIsRefused) {
  TQMBuilding* turret = Building(kTurret, 1, 5, 5);
  Param(Task(turret, 'W'), 0, kCannon * 256);
  Run(turret);
  EXPECT_EQ(turret->tasks, nullptr);
  EXPECT_EQ(side_messages, 1);
  EXPECT_EQ(turret->activity, 0);
}

TEST_F(TaskInterpreter, WeaponOrderGoesToTheNamedFactory) {
  TQMBuilding* turret = Building(kTurret, 1, 5, 5);
  TQMBuilding* factory = Building(kFactory, 1, 12, 5);
  // The added 7 shows that param2 is handed on whole and not just its weapon byte.
  Param(Task(turret, 'W', factory), 3, kCannon * 256 + 7);
  Run(turret);
  EXPECT_EQ(turret->tasks, nullptr);
  ASSERT_EQ(Codes(factory), "j");
  EXPECT_EQ(factory->tasks->param1, 3);
  EXPECT_EQ(factory->tasks->param2, kCannon * 256 + 7);
  // The two point at each other: the factory's task names the turret it builds for, and the
  // turret's action_target names the factory it waits for.
  EXPECT_EQ(factory->tasks->target.get(), turret);
  EXPECT_EQ(turret->activity, act_await_weapon);
  EXPECT_EQ(turret->activity_duration, 35);
  EXPECT_EQ(turret->action_target.get(), factory);
}

TEST_F(TaskInterpreter, LyingDownWithNoFreeDirectionWaitsAndStandingUpTurnsRound) {
  TQMHuman* p = Person(1, 1, 6, 6);
  std::vector<TQMHuman*> around;  // every hex around holds someone: no room to lie down
  for (int32_t d = 0; d < 6; ++d) around.push_back(Person(1, 1, 6 + HexDirCol[d], 6 + HexDirRow[d]));
  // The order is not given up when there is no room: it stays at the head and the person waits 6
  // ticks before another try.
  Task(p, 'c');
  Run(p);
  EXPECT_EQ(Codes(p), "c");
  EXPECT_EQ(p->activity, act_wait);
  EXPECT_EQ(p->activity_duration, 6);
  // The blocked 'c' would still be the head, so it is forced out. As the person never lay down,
  // crawl is set by hand.
  FinishHeadTask(p, true);
  p->activity = 0;
  p->crawl = true;
  p->dir = 1;
  Task(p, 'w');
  Run(p);
  EXPECT_EQ(p->activity, act_stand_up);
  EXPECT_EQ(p->activity_duration, 15);
  // Opposite to heading 1, as 1 + 3 = 4.
  EXPECT_EQ(p->step_dir, 4);
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(TaskInterpreter, AttackOnARememberedObjectBecomesAnAttackWhenItIsSeen) {
  RulesState.SearchCredits = -1;  // the attack that follows waits for credits
  TQMHuman* p = Person(1, 1, 4, 4);
  TQMHuman* enemy = Person(1, 2, 10, 10);
  enemy->seen[1] = 1;
  // This order holds a place and a kind but no object. Once a person is seen there, the task turns
  // into 'A' with that person as target and runs in the same call, which ends in a one-tick wait.
  Param(Task(p, '6', nullptr, 10, 10), kKindPerson);
  Run(p);
  EXPECT_EQ(Codes(p), "A");
  EXPECT_EQ(p->tasks->target.get(), enemy);
  EXPECT_EQ(p->activity, act_wait);
  EXPECT_EQ(p->activity_duration, 1);
}

TEST_F(TaskInterpreter, CaptureOrAttackWhatIsSeenOnTheHex) {
  for (const uint8_t seen : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(seen);
    RulesState.SearchCredits = -1;
    TQMHuman* p = Person(1, 1, 4, 4);
    TQMHuman* enemy = Person(1, 2, 10, 10);
    enemy->seen[1] = seen;
    Task(p, '}', nullptr, 10, 10);
    Run(p);
    // A person cannot be captured: what is seen is attacked.
    EXPECT_EQ(Codes(p), seen ? "A" : "}");
    // An enemy that stands on the hex unseen must not leak into the order, so the target stays
    // empty.
    EXPECT_EQ(p->tasks->target.get(), seen ? enemy : nullptr);
    EXPECT_EQ(p->mode_x, 0);
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
}

// The interpreter looks at the task behind the head: because '5' follows, 's' is turned into 'C'.
// Negative credits keep 'C' in the list, where it can be checked.
TEST_F(TaskInterpreter, CollectingBeforeAHandOverTakesInstead) {
  RulesState.SearchCredits = -1;
  TQMHuman* p = Person(2, 1, 4, 4);
  Task(p, 's', nullptr, 10, 10);
  Task(p, '5');
  Run(p);
  EXPECT_EQ(Codes(p), "C5");
}

TEST_F(TaskInterpreter, ScriptEventsOfTheEventTask) {
  TQMHuman* p = Person(1, 1, 4, 4);
  Param(Task(p, ';'), 42);
  Run(p);
  // The hook records the name only, so the 42 is not checked here. The name must match exactly, as
  // scripts are called by it.
  EXPECT_EQ(events, std::vector<std::string>{"DuzaEvent"});
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(TaskInterpreter, AnimationTable) {
  EXPECT_EQ(AnimationDuration(1), 1);
  EXPECT_EQ(AnimationDuration(9), 65);
  EXPECT_EQ(AnimationDuration(27), 60);
  // Numbers 0 and 34, just beyond the 1 and 33 used above, give one tick and not zero.
  EXPECT_EQ(AnimationDuration(0), 1);
  EXPECT_EQ(AnimationDuration(34), 1);
}

}  // namespace
}  // namespace rules_test
