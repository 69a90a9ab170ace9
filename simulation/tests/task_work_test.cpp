// Work, combat and special tasks where the worker meets its target: the in-reach
// checks (heal, repair, build, hack, teleport) and the end-of-path actions
// (recycle, contaminate, tame, exits and cameras, attacks, placing objects).
#include "engine/engine_modules.h"
#include "simulation/task_work.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/foundation_hooks.h"
#include "map/model/seeing_sources.h"
#include "simulation/activities.h"
#include "simulation/hex_marks.h"
#include "simulation/impacts.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/simulation_hooks.h"
#include "simulation/tests/rules_fixture.h"
#include "simulation/upgrades.h"

namespace {

using namespace simulation;

// Shared fixture for the tests below. Hooks installed in SetUp collect script event names in
// events and count side messages in side_messages, so a test can check what the task code reported
// as well as the state it left. GoogleTest builds a new fixture object for each test, but both
// records keep growing across the cases of a table, which is why some loops zero side_messages
// themselves.
class WorkTasks : public rules_test::RulesFixture {
 protected:
  // The lambdas capture this, so they may not outlive the fixture object; TearDown has to take
  // them out again.
  void SetUp() override {
    RulesFixture::SetUp();
    SimulationHooks.script_event_named = [this](std::string_view name, const std::vector<int32_t>&) {
      events.emplace_back(name);
    };
    foundation::FoundationHooks.message = [this](std::u16string_view, int32_t, int32_t) { ++side_messages; };
  }
  // Resetting the whole hook table also drops hooks that a single test installed, such as the
  // history counter of the factory test, which refers to a local variable. Impacts, seeing sources
  // and the specs count are global state and would otherwise leak into the next test.
  void TearDown() override {
    SimulationHooks = TSimulationHooks{};
    foundation::FoundationHooks.message = nullptr;
    clear_impacts();
    map::ClearSeeingSources();
    WorldState.specs_count = 0;
    RulesFixture::TearDown();
  }
  // An empty task list gives a zero character, which matches no task code, so callers can compare
  // the result without a null check first.
  static char HeadCode(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : '\0'; }
  // An empty table and map for the next case of a table.
  static void Fresh() {
    // Units go before the map is replaced. Treat unit pointers taken before this call as dead:
    // each case must create its own units again.
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }

  std::vector<std::string> events;
  int side_messages = 0;
};

// --- In reach ------------------------------------------------------------------------------

TEST_F(WorkTasks, AWorkerBesideItsTargetStartsOrEndsItsWork) {
  // kSite is the same depot as kBuilding, but with act_construction running on it.
  enum Target { kPerson, kPersonInVehicle, kVehicle, kBuilding, kSite };
  const struct {
    char code;
    int32_t worker_class;
    Target target;
    int32_t health;
    int32_t activity;  // the worker's activity afterwards; 0 when the task ended
  } cases[] = {
      {'l', kClassScientist, kPerson, 400, act_heal},
      {'l', kClassScientist, kPerson, 900, act_heal},            // below full: can be healed
      {'l', kClassScientist, kPerson, 1000, 0},                  // already healed
      {'l', kClassScientist, kPersonInVehicle, 500, act_heal},   // inside, but badly wounded
      {'l', kClassScientist, kPersonInVehicle, 700, 0},          // inside and lightly wounded
      {'r', kClassMechanic, kVehicle, 600, act_repair_vehicle},
      {'r', kClassMechanic, kVehicle, 1000, 0},
      {'o', kClassEngineer, kBuilding, 600, act_repair_building},
      {'o', kClassEngineer, kBuilding, 1000, 0},
      {'h', kClassEngineer, kSite, 1000, act_build_work},
      {'h', kClassEngineer, kBuilding, 1000, 0},                 // finished meanwhile
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.code) + " " + std::to_string(c.target) + " " + std::to_string(c.health));
    TQMHuman* worker = Person(c.worker_class, 1, 5, 5);
    PQMUnit target = nullptr;
    switch (c.target) {
      case kPerson:
        target = Person(kClassSoldier, 1, 6, 5);
        break;
      case kPersonInVehicle: {
        // Still on its hex beside the healer while it counts as inside a vehicle.
        TQMHuman* driver = Person(kClassSoldier, 1, 6, 5);
        // The vehicle stands far off at (12, 12), so it is the driver's own hex (6, 5) that lies
        // beside the worker at (5, 5).
        driver->inside = Vehicle(kControlManual, rules_test::kCannon, 1, 12, 12);
        target = driver;
        break;
      }
      case kVehicle:
        target = Vehicle(kControlManual, rules_test::kCannon, 1, 6, 5);
        break;
      case kBuilding:
      case kSite:
        target = Building(rules_test::kDepot, 1, 6, 5);
        // Only the activity separates a site from a finished building here. Both 'h' rows use
        // health 1000, yet the site gets act_build_work and the finished depot ends the task.
        if (c.target == kSite) target->activity = act_construction;
        break;
    }
    target->health = c.health;
    worker->action_target = target;  // already at work on it: no new script event
    Task(worker, c.code, target);
    // True means the call dealt with the task, whether work began or the task was dropped; the
    // activity and the head of the task list tell the two apart.
    EXPECT_TRUE(WorkTaskInReach(worker, 0));
    EXPECT_EQ(worker->activity, c.activity);
    // Comparing two truth values covers both outcomes in one line: a started activity requires the
    // task to stay at the head, and activity 0 requires it to be gone.
    EXPECT_EQ(HeadCode(worker) == c.code, c.activity != 0);
    if (c.activity == 0 && c.code == 'l') {
      EXPECT_EQ(worker->action_target.get(), nullptr);
    }
    Fresh();
  }
  EXPECT_TRUE(events.empty());
}

// Counterpart of the preset target in the table above: action_target starts out unset here, so
// taking the patient is new and raises StartHeal once.
TEST_F(WorkTasks, AHealerTellsTheScriptsWhenItTakesANewPatient) {
  TQMHuman* healer = Person(kClassScientist, 1, 5, 5);
  TQMHuman* patient = Person(kClassSoldier, 1, 6, 5);
  patient->health = 300;
  Task(healer, 'l', patient);
  EXPECT_TRUE(WorkTaskInReach(healer, 0));
  EXPECT_EQ(events, std::vector<std::string>{"StartHeal"});
  EXPECT_EQ(healer->action_target.get(), patient);
}

// The patient is four hexes away, so the call returns false and leaves both task and activity
// alone, which lets the caller carry on with the walk. The second half queues an 'M' behind a 'r'
// without a target: seeing 'M' at the head proves that only the repair was removed.
TEST_F(WorkTasks, AWorkerAwayFromItsTargetGoesOnAndALostTargetEnds) {
  TQMHuman* medic = Person(kClassScientist, 1, 5, 5);
  TQMHuman* patient = Person(kClassSoldier, 1, 9, 5);
  patient->health = 300;
  Task(medic, 'l', patient);
  EXPECT_FALSE(WorkTaskInReach(medic, 0));
  EXPECT_EQ(HeadCode(medic), 'l');
  EXPECT_EQ(medic->activity, 0);

  // A repair whose vehicle is gone ends and counts as handled.
  TQMHuman* mechanic = Person(kClassMechanic, 1, 3, 3);
  Task(mechanic, 'r');
  Task(mechanic, 'M', nullptr, 7, 7);
  EXPECT_TRUE(WorkTaskInReach(mechanic, 0));
  EXPECT_EQ(HeadCode(mechanic), 'M');
}

// The second argument carries the result of the target search. At -1 the tiger and the slinger
// lose the attack and the call returns true; a tiger with 0, or a soldier with -1, keeps the task
// and gets false.
TEST_F(WorkTasks, ATigerWhoseTargetSearchFailedGivesUpItsAttack) {
  const struct {
    int32_t cls, search;
    bool ends;
  } cases[] = {{kClassTiger, -1, true}, {kClassSlinger, -1, true}, {kClassTiger, 0, false}, {kClassSoldier, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls * 10 + c.search);
    TQMHuman* hunter = Person(c.cls, 0, 5, 5);
    Task(hunter, 'A', Person(kClassSoldier, 1, 9, 9));
    EXPECT_EQ(WorkTaskInReach(hunter, c.search), c.ends);
    EXPECT_EQ(hunter->tasks == nullptr, c.ends);
    // Clears the units but keeps the map, which is enough because the next case puts new ones on
    // the same hexes.
    engine::ResetEngineParts({"world objects"});
  }
}

TEST_F(WorkTasks, AScientistHacksAComputerVehicleBesideIt) {
  TQMHuman* hacker = Person(kClassScientist, 1, 5, 5);
  TQMVehicle* drone = Vehicle(kControlComputer, rules_test::kCannon, 2, 6, 6);
  TQMVehicle* manned = Vehicle(kControlManual, rules_test::kCannon, 2, 4, 5);
  Task(hacker, 'k', drone);
  // Both fields are set to values the hack must clear. Left at their defaults, the checks below
  // would pass even if the code never touched them.
  hacker->nostop = 7;
  hacker->other_flag = true;
  EXPECT_TRUE(WorkTaskInReach(hacker, 0));
  EXPECT_EQ(hacker->activity, act_hack);
  EXPECT_EQ(hacker->activity_duration, 10);
  EXPECT_EQ(hacker->action_target.get(), drone);
  EXPECT_EQ(hacker->dir, hex_direction(5, 5, 6, 6));
  EXPECT_EQ(hacker->state, 4);
  EXPECT_EQ(hacker->nostop, 0);
  EXPECT_FALSE(hacker->other_flag);
  // A driven vehicle cannot be hacked: the task ends.
  ClearTasks(hacker);
  // The first hack is still running, so its task and activity are removed by hand; otherwise the
  // final check for activity 0 would not show what the second call did.
  hacker->activity = 0;
  Task(hacker, 'k', manned);
  EXPECT_TRUE(WorkTaskInReach(hacker, 0));
  EXPECT_EQ(hacker->tasks, nullptr);
  EXPECT_EQ(hacker->activity, 0);
}

// --- Teleports ---------------------------------------------------------------------------

class Teleports : public WorkTasks {
 protected:
  // A teleport at (8, 8) whose entrance is (8, 10), its exit at (15, 12) when given.
  TQMBuilding* Gate(bool with_exit) {
    TQMBuilding* t = Building(rules_test::kTeleport, 1, 8, 8);
    // Entrances are stored as offsets from the building's own hex: (8, 8) plus (0, 2) gives the
    // entrance at (8, 10).
    t->entrances.items = {{0, 2}};
    if (with_exit) {
      t->teleport_x = 15;
      t->teleport_y = 12;
    }
    return t;
  }
  static TQMHuman* Traveller(PQMUnit gate, int32_t x, int32_t y) {
    TQMHuman* p = Person(kClassSoldier, 1, x, y);
    Task(p, 'q', gate);
    return p;
  }
};

TEST_F(Teleports, APersonInTheEntranceIsSentAndTheGateRests) {
  TQMBuilding* gate = Gate(true);
  TQMHuman* p = Traveller(gate, 8, 10);
  TQMHuman* follower = Person(kClassSoldier, 1, 3, 3);
  Task(follower, 'M', p);
  EXPECT_TRUE(WorkTaskInReach(p, 0));
  EXPECT_EQ(p->activity, act_teleport_gate);
  EXPECT_EQ(p->tasks, nullptr);
  EXPECT_EQ(follower->tasks, nullptr);  // every reference to the traveller is dropped
  EXPECT_EQ(gate->activity, act_teleport_busy);
  // Worked out from the upgrade value and the game constants instead of a fixed number, so the
  // test follows changed definitions. An upgrade value of 10 would give 350 plus teleportdelay.
  EXPECT_EQ(gate->activity_duration,
            upgrade_value(kUpgradeTeleportRecharge, 1) * 35 + Definitions.game_constants.teleportdelay);
  EXPECT_EQ(events, std::vector<std::string>{"UnitTeleported"});
  EXPECT_EQ(map::Hex(15, 12).occupant, p);  // the exit place is held meanwhile
}

TEST_F(Teleports, ABusyDamagedOrExitlessGateKeepsTheTraveller) {
  const struct {
    bool exit;
    int32_t gate_activity, gate_health;
    int messages;
  } cases[] = {{true, act_teleport_busy, 1000, 0}, {true, 0, 250, 0}, {false, 0, 1000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gate_activity * 10000 + c.gate_health);
    // The counter lives in the fixture and survives the loop, so it is cleared to keep each case
    // independent of the order of the rows.
    side_messages = 0;
    TQMBuilding* gate = Gate(c.exit);
    gate->activity = c.gate_activity;
    gate->health = c.gate_health;
    TQMHuman* p = Traveller(gate, 8, 10);
    const bool handled = WorkTaskInReach(p, 0);
    EXPECT_EQ(handled, c.exit);  // waiting at a busy gate is handled; no exit falls through
    EXPECT_EQ(HeadCode(p), 'q');
    EXPECT_NE(p->activity, act_teleport_gate);
    EXPECT_EQ(gate->activity, c.gate_activity);
    EXPECT_EQ(side_messages, c.messages);
    Fresh();
  }
}

// With the gate at (8, 8), a vehicle at (8, 10) facing 0 is sent. One hex further back at (8, 11),
// or on the right hex but facing the opposite way, it is not.
TEST_F(Teleports, AVehicleGoesThroughOnlyFacingTheGateTwoHexesAhead) {
  const struct {
    int32_t x, y, dir;
    bool sent;
  } cases[] = {{8, 10, 0, true}, {8, 11, 0, false}, {8, 10, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 100 + c.y * 10 + c.dir);
    TQMBuilding* gate = Gate(true);
    TQMVehicle* car = Vehicle(kControlManual, rules_test::kCannon, 1, c.x, c.y);
    car->dir = static_cast<uint8_t>(c.dir);
    Task(car, 'q', gate);
    // The return value is left unchecked on purpose of this table; what matters is that vehicle
    // and gate change together or not at all.
    WorkTaskInReach(car, 0);
    EXPECT_EQ(car->activity == act_teleport_gate, c.sent);
    EXPECT_EQ(gate->activity == act_teleport_busy, c.sent);
    Fresh();
  }
}

TEST_F(Teleports, AnExitIsPlacedWhereThePlacerStands) {
  TQMBuilding* gate = Gate(false);
  TQMHuman* placer = Person(kClassEngineer, 1, 12, 12);
  map::Hex(12, 12).occupant = nullptr;  // the movement part lifts the worker off the grid while it acts
  // The gate travels as its cislo in param1, while the task's target stays null and its
  // coordinates name the hex for the exit.
  Task(placer, 'L', nullptr, 12, 12)->param1 = gate->cislo;
  EXPECT_TRUE(WorkTaskAtPathEnd(placer));
  EXPECT_EQ(gate->teleport_x, 12);
  EXPECT_EQ(gate->teleport_y, 12);
  EXPECT_EQ(placer->tasks, nullptr);
  EXPECT_EQ(side_messages, 0);
  // Moved: the old exit leaves the specs table and the new one is the only one.
  placer->x = 14;
  Task(placer, 'L', nullptr, 14, 12)->param1 = gate->cislo;
  EXPECT_TRUE(WorkTaskAtPathEnd(placer));
  EXPECT_EQ(gate->teleport_x, 14);
  int32_t exits = 0;
  // The specs table is counted from 1 up to and including specs_count. Entries of kind 10 are the
  // exits, so a second one would mean the old exit had stayed behind after the move.
  for (int32_t i = 1; i <= WorldState.specs_count; ++i) exits += WorldState.specs[static_cast<size_t>(i)].kind == 10;
  EXPECT_EQ(exits, 1);
  // Not on the hex: refused.
  Task(placer, 'L', nullptr, 3, 3)->param1 = gate->cislo;
  // The placer stands at (14, 12) while the task names (3, 3). The refusal still counts as
  // handled, raises one message and leaves the gate's exit as it was.
  EXPECT_TRUE(WorkTaskAtPathEnd(placer));
  EXPECT_EQ(gate->teleport_x, 14);
  EXPECT_EQ(side_messages, 1);
}

// --- At the end of the path --------------------------------------------------------------

TEST_F(WorkTasks, AVehicleDrivesIntoAnIdleFactoryFacingItsWay) {
  // The factory faces 2, so a vehicle may enter facing 2 or the opposite 5 (2 + 3), but not 1. A
  // factory that is already in act_wait refuses even a well-aligned vehicle.
  const struct {
    int32_t factory_activity, vehicle_dir;
    bool enters;
  } cases[] = {{0, 2, true}, {0, 5, true}, {0, 1, false}, {act_wait, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factory_activity * 10 + c.vehicle_dir);
    int32_t history_events = 0;
    // The hook refers to this case's own counter, so every case installs a new one. Only events of
    // kind 7 are counted.
    SimulationHooks.add_history_event = [&](int32_t, int32_t kind, int32_t) { history_events += kind == 7; };
    TQMBuilding* factory = Building(rules_test::kFactory, 1, 8, 8);
    factory->dir = 2;
    factory->activity = c.factory_activity;
    TQMVehicle* car = Vehicle(kControlManual, rules_test::kCargoBay, 1, 10, 8);
    car->dir = static_cast<uint8_t>(c.vehicle_dir);
    car->cargo[kCargoCans] = 20;
    car->cargo_total = 20;
    Task(car, 'Q', factory);
    EXPECT_TRUE(WorkTaskAtPathEnd(car));
    if (c.enters) {
      EXPECT_EQ(car->activity, act_recycle_enter);
      EXPECT_EQ(car->activity_duration, 150);
      EXPECT_EQ(car->action_target.get(), factory);
      EXPECT_EQ(car->to_x, 8);
      EXPECT_EQ(car->to_y, 8);
      EXPECT_EQ(car->tasks, nullptr);
      EXPECT_EQ(factory->activity, act_wait);
      EXPECT_EQ(factory->activity_duration, 150);
      EXPECT_EQ(car->cargo[kCargoCans], 0);  // dropped as crates
      EXPECT_EQ(history_events, 1);
    } else {
      // A refused vehicle waits 35 and keeps its 'Q' task at the head, so the entry is put off and
      // not cancelled.
      EXPECT_EQ(car->activity, act_wait);
      EXPECT_EQ(car->activity_duration, 35);
      EXPECT_EQ(car->faze, 1);
      EXPECT_EQ(HeadCode(car), 'Q');
      EXPECT_EQ(history_events, 0);
    }
    Fresh();
  }
}

// The truck faces 4, opposite to the factory's 1 (1 + 3), and has footprint 4. Its destination is
// therefore the hex one step from (8, 8) in direction 4, not the factory's own hex as in the test
// above.
TEST_F(WorkTasks, ALongVehicleTurnedAgainstTheFactoryStopsOneHexShort) {
  TQMBuilding* factory = Building(rules_test::kFactory, 1, 8, 8);
  factory->dir = 1;
  TQMVehicle* truck = Vehicle(kControlManual, rules_test::kCargoBay, 1, 10, 8);
  truck->footprint = 4;
  truck->dir = 4;
  Task(truck, 'Q', factory);
  // The test of nearness uses the grid around the truck's anchor.
  ASSERT_TRUE(WorkTaskAtPathEnd(truck));
  ASSERT_EQ(truck->activity, act_recycle_enter);
  const TPoint short_of = hex_step(8, 8, 4);
  EXPECT_EQ(truck->to_x, short_of.x);
  EXPECT_EQ(truck->to_y, short_of.y);
}

TEST_F(WorkTasks, ContaminationStartsAtAFreeDepositWithinTwoHexes) {
  // Added once before the loop, because the cases reset only the world objects and all rely on
  // this deposit.
  AddSpec(9, 5, 2, 0);  // a siberium deposit
  // The deposit is at x 9: from 7 the distance is two and work starts, from 6 it is three and the
  // task ends silently. An impact already pending on the deposit ends the task with a message,
  // even within reach.
  const struct {
    int32_t x;
    bool pending;
    bool starts;
    int messages;
  } cases[] = {{7, false, true, 0}, {6, false, false, 0}, {7, true, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 10 + c.pending);
    side_messages = 0;
    clear_impacts();
    if (c.pending) add_impact_plain(2000, 20, nullptr, 9, 5, 0);
    TQMHuman* p = Person(kClassScientist, 1, c.x, 5);
    Task(p, 'G', nullptr, 9, 5);
    EXPECT_TRUE(WorkTaskAtPathEnd(p));
    EXPECT_EQ(p->activity == act_contaminate, c.starts);
    EXPECT_EQ(p->tasks != nullptr, c.starts);  // the activity's completion goes on with it
    EXPECT_EQ(side_messages, c.messages);
    if (c.starts) {
      EXPECT_EQ(p->activity_duration, 20);
      EXPECT_EQ(p->dir, hex_direction(c.x, 5, 9, 5));
      EXPECT_TRUE(p->other_flag);
    }
    engine::ResetEngineParts({"world objects"});
  }
}

// There are six directions, so a tiger at 2 takes two right turns (0, 1, 2) and one at 5 a single
// left turn. At 3 both ways are equally long and the tamer goes left: 0, 5, 4, 3. Each call starts
// one turn, and taming begins on the call after the last.
TEST_F(WorkTasks, ATamerTurnsTheShortWayToTheCreatureBeforeTaming) {
  // Directions of the tiger from the tamer, the tamer facing 0: ahead, right rear, behind, left.
  const struct {
    int32_t tiger_dir;
    std::vector<int32_t> activities;  // what the tamer starts, call after call
  } cases[] = {
      {0, {act_tame}},
      {2, {act_turn_right, act_turn_right, act_tame}},
      {3, {act_turn_left, act_turn_left, act_turn_left, act_tame}},
      {5, {act_turn_left, act_tame}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tiger_dir);
    TQMHuman* tamer = Person(kClassDesertWarrior, 1, 8, 8);
    tamer->sight = 5;
    const TPoint at = hex_step(8, 8, c.tiger_dir);
    TQMHuman* tiger = Person(kClassTiger, 0, at.x, at.y);
    Task(tamer, 'T', tiger);
    std::vector<int32_t> started;
    for (size_t i = 0; i < c.activities.size(); ++i) {
      ASSERT_TRUE(WorkTaskAtPathEnd(tamer));
      started.push_back(tamer->activity);
      if (tamer->activity != act_tame) {
        EXPECT_EQ(tamer->activity_duration, 5);
        tamer->dir = tamer->step_dir;  // the turn's completion
      }
    }
    EXPECT_EQ(started, c.activities);
    EXPECT_EQ(tamer->activity_duration, 40);
    EXPECT_EQ(tamer->action_target.get(), tiger);
    engine::ResetEngineParts({"world objects"});
  }
}

// The task names no creature, so one has to be found by sight. Both tigers fail for different
// reasons: one is far beyond sight 2, the other is adjacent but on the tamer's side.
TEST_F(WorkTasks, TamingWithoutACreatureInSightEnds) {
  TQMHuman* tamer = Person(kClassDesertWarrior, 1, 2, 2);
  tamer->sight = 2;
  Person(kClassTiger, 0, 12, 12);  // too far
  Person(kClassTiger, 1, 3, 2);    // of the tamer's own side
  Task(tamer, 'T');
  EXPECT_TRUE(WorkTaskAtPathEnd(tamer));
  EXPECT_EQ(tamer->tasks, nullptr);
  EXPECT_EQ(tamer->activity, 0);
  EXPECT_EQ(side_messages, 1);
}

TEST_F(WorkTasks, AHiddenCameraNeedsADestroyableElementBesideThePlacer) {
  TQMHuman* spy = Person(kClassSoldier, 1, 5, 5);
  Task(spy, 'g', nullptr, 12, 12);
  EXPECT_TRUE(WorkTaskAtPathEnd(spy));
  EXPECT_EQ(spy->tasks, nullptr);
  EXPECT_EQ(side_messages, 1);
  EXPECT_TRUE(map::SeeingSources().empty());
  EXPECT_EQ(spy->activity, act_wait);
}

TEST_F(WorkTasks, OnlyASoldierPlacesAnObject) {
  const struct {
    int32_t cls;
    bool places;
  } cases[] = {{kClassSoldier, true}, {kClassEngineer, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    TQMHuman* p = Person(c.cls, 1, 5, 5);
    // Preset so that the engineer's row proves something: a refusal must bring the activity back
    // to 0, not merely leave it unchanged.
    p->activity = act_wait;
    Task(p, 'p');
    EXPECT_TRUE(WorkTaskAtPathEnd(p));
    EXPECT_EQ(p->activity, c.places ? act_place_object : 0);
    EXPECT_EQ(p->tasks != nullptr, c.places);
    EXPECT_EQ(p->other_flag, c.places);
    engine::ResetEngineParts({"world objects"});
  }
}

TEST_F(WorkTasks, AnAttackOutOfReachWaitsAndTheSearchTasksEnd) {
  TQMHuman* soldier = Person(kClassSoldier, 1, 2, 2);
  TQMVehicle* tank = Vehicle(kControlManual, rules_test::kCannon, 1, 4, 2);
  TQMHuman* enemy = Person(kClassSoldier, 2, 18, 14);
  // The casts give both list elements one common type, which the braced list needs. Person and
  // vehicle must behave alike here: wait, and keep the attack at the head.
  for (PQMUnit o : {static_cast<PQMUnit>(soldier), static_cast<PQMUnit>(tank)}) {
    Task(o, 'A', enemy);
    EXPECT_TRUE(WorkTaskAtPathEnd(o));
    EXPECT_EQ(o->activity, act_wait);
    EXPECT_EQ(o->activity_duration, Definitions.def_micrologic.waiting_cannot);
    EXPECT_EQ(o->state, 2);
    EXPECT_EQ(HeadCode(o), 'A');
  }
  // The behaviour searches have no action where their path ends.
  for (char code : {'~', '^'}) {
    // Both searchers stay on the map, so the one for '^' is placed a row lower, at (6, 7), to
    // avoid sharing a hex.
    TQMHuman* searcher = Person(kClassSoldier, 1, 6, 6 + (code == '^'));
    Task(searcher, code);
    EXPECT_FALSE(WorkTaskAtPathEnd(searcher));
  }
}

// The depot is at (9, 9). An engineer at (9, 10) facing 0 starts; turned to 3, or standing three
// hexes away at (9, 12), the engineer does not, and the depot's dismantling flag stays clear.
TEST_F(WorkTasks, DismantlingStartsOnlyBesideTheBuildingFacingIt) {
  const struct {
    int32_t x, y, dir;
    bool dismantles;
  } cases[] = {{9, 10, 0, true}, {9, 10, 3, false}, {9, 12, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y * 10 + c.dir);
    TQMBuilding* depot = Building(rules_test::kDepot, 2, 9, 9);
    TQMHuman* p = Person(kClassEngineer, 1, c.x, c.y);
    p->dir = static_cast<uint8_t>(c.dir);
    Task(p, 'Y', depot, 9, 9);
    EXPECT_TRUE(WorkTaskAtPathEnd(p));
    EXPECT_EQ(HeadCode(p), 'Y');  // the task stays while the work or the wait goes on
    EXPECT_EQ(p->activity == act_dismantle, c.dismantles);
    EXPECT_EQ(depot->dismantling, c.dismantles);
    if (c.dismantles) {
      EXPECT_EQ(p->activity_duration, 30);
      EXPECT_EQ(p->action_target.get(), depot);
    }
    engine::ResetEngineParts({"world objects"});
  }
}

}  // namespace
