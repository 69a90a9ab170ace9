// The movement part of the task interpreter: waiting for search credits,
// searching and stepping, arrival, unreachable targets and the leap of
// creatures on the path maps; the logistics actions on arrival (fuel, oil,
// boarding, entering buildings, cargo, building sites) on the rules map.
#include "engine/engine_modules.h"
#include "simulation/task_movement.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/foundation_hooks.h"
#include "foundation/game_tables.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/activities.h"
#include "simulation/activity_progress.h"
#include "simulation/dodge_requests.h"
#include "simulation/grid_placement.h"
#include "simulation/object_step.h"
#include "simulation/objects/world_links.h"
#include "simulation/path/tests/path_test_map.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_interpreter.h"
#include "simulation/tests/rules_fixture.h"
#include "simulation/definitions/game_ids.h"

namespace {

using namespace simulation;
using namespace rules_test;

void Move(PQMUnit o) {
  PQMUnit variable = o;
  ExecuteMovementTask(variable);
}

// What the movement part told the player and the scripts.
struct Notices {
  std::vector<std::tuple<int32_t, int32_t>> barks;  // type, kind
  std::vector<std::string> events;
  int side_messages = 0;

  void Listen() {
    SimulationObjectsHooks.unit_exclamation = [this](int32_t type, PQMUnit, int32_t kind, bool, char) {
      barks.emplace_back(type, kind);
    };
    SimulationHooks.script_event_named = [this](std::string_view name, const std::vector<int32_t>&) {
      events.emplace_back(name);
    };
    foundation::FoundationHooks.message = [this](std::u16string_view, int32_t, int32_t) { ++side_messages; };
  }
  static void Stop() {
    SimulationObjectsHooks.unit_exclamation = nullptr;
    SimulationHooks = TSimulationHooks{};
    foundation::FoundationHooks.message = nullptr;
  }
};

// --- On the path maps ----------------------------------------------------------------

class MovementOnPaths : public path_test::PathFixture {
 protected:
  void SetUp() override {
    PathFixture::SetUp();
    RulesState.first_refused_object = 0;
    session::SessionValues.current_tick = 1000;
    foundation::GameTables.PlayerSide = 1;
    engine::StartEngineModule("path search");
    notices.Listen();
  }
  void TearDown() override {
    Notices::Stop();
    engine::EndEngineModule("path search");
    session::SessionValues.current_tick = 0;
    foundation::GameTables.PlayerSide = 0;
    PathFixture::TearDown();
  }
  // A person placed on the grid at the start hex with a move order.
  PQMUnit Walker(TPoint to, char code = 'M', bool plan_flag = true) {
    PQMUnit o = Person(start_, to, code);
    o->plan_flag = plan_flag;
    o->placed = 1;
    o->health = 1000;
    Place_unit(o, false);
    return o;
  }

  Notices notices;
  static inline const std::vector<std::string> kOpen{
      "##########", "#........#", "#.S......#", "#........#", "#......T.#", "#........#", "##########"};
};

TEST_F(MovementOnPaths, WithoutCreditsOnlyUnitsWithMovesLeftGoOn) {
  DrawMap(kOpen);
  PQMUnit first = Walker(target_);
  PQMUnit second = Walker(target_);
  PQMUnit moving = Walker(target_);
  moving->plan = 0x31;
  RulesState.SearchCredits = -1;
  Move(first);
  Move(second);
  Move(moving);
  for (PQMUnit o : {first, second}) {
    EXPECT_EQ(o->activity, act_wait);
    EXPECT_EQ(o->activity_duration, 1);
    EXPECT_EQ(o->plan, 0);
  }
  EXPECT_EQ(RulesState.first_refused_object, first->cislo);
  EXPECT_EQ(moving->step_dir, 0);  // the plan's first move, direction 0
  EXPECT_EQ(moving->plan, 3);
  EXPECT_EQ(RulesState.SearchCredits, -1);
  EXPECT_EQ(map::Hex(start_.x, start_.y).occupant, moving);  // every walker was put back
}

TEST_F(MovementOnPaths, ASearchGivesThePlanAndTheFirstMoveStartsAtOnce) {
  DrawMap(kOpen);
  PQMUnit o = Walker(target_);
  o->expire_stops_to_attack = 900;
  RulesState.SearchCredits = 20000;
  Move(o);
  EXPECT_LT(RulesState.SearchCredits, 20000);
  EXPECT_GE(o->activity, 1);
  EXPECT_LE(o->activity, 6);
  // The first move went into the activity; the rest of the plan waits.
  const TPoint first = hex_step(start_.x, start_.y, o->step_dir);
  EXPECT_LT(hex_distance(first.x, first.y, target_.x, target_.y), hex_distance(start_.x, start_.y, target_.x, target_.y));
  EXPECT_EQ(o->expire_stops_to_attack, 0);
  EXPECT_EQ(o->tasks->code, 'M');
}

TEST_F(MovementOnPaths, ArrivalBarksOnlyWhenNoMoveFollows) {
  const struct {
    const char* follow;
    bool plan_flag;
    size_t barks;
  } cases[] = {{"", true, 1}, {"M", true, 0}, {"a", true, 0}, {"S", true, 1}, {"", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.follow) + (c.plan_flag ? "+" : "-"));
    DrawMap(kOpen);
    notices.barks.clear();
    PQMUnit o = Walker(start_, 'M', c.plan_flag);
    if (*c.follow != '\0') AppendTask(o, c.plan_flag)->code = *c.follow;
    RulesState.SearchCredits = 20000;
    Move(o);
    EXPECT_EQ(o->tasks == nullptr, *c.follow == '\0');
    ASSERT_EQ(notices.barks.size(), c.barks);
    if (c.barks > 0) {
      EXPECT_EQ(notices.barks[0], std::make_tuple(2, 16));
    }
    engine::ResetEngineParts({"world objects"});
  }
}

TEST_F(MovementOnPaths, FollowingAnUnreachableUnitEndsAfterTheExpiryTime) {
  DrawMap({"##########", "#.S......#", "#.....###.", "#.....#T#.", "#.....###.", "##########"});
  const PQMUnit walled_in = Occupy(target_.x, target_.y, 2);
  PQMUnit o = Walker(target_);
  o->tasks->target = walled_in;
  RulesState.SearchCredits = 20000;
  Move(o);
  EXPECT_EQ(o->plan, 0);
  EXPECT_EQ(o->expire_stops_to_attack, 1000);
  EXPECT_EQ(notices.events, std::vector<std::string>{"DestinationUnreachable"});
  EXPECT_EQ(notices.side_messages, 1);
  EXPECT_EQ(notices.barks, (std::vector<std::tuple<int32_t, int32_t>>{{8, 0}}));
  // Meanwhile it waits to search again.
  ASSERT_NE(o->tasks, nullptr);
  EXPECT_EQ(o->state, 2);
  EXPECT_EQ(o->activity, act_wait);
  EXPECT_EQ(o->activity_duration, Definitions.def_micrologic.waiting_follow);
  // Within the expiry time the task stays; one tick past it, it ends.
  o->activity = 0;
  session::SessionValues.current_tick = 1000 + Definitions.game_constants.maxtaskexpiretime;
  Move(o);
  ASSERT_NE(o->tasks, nullptr);
  EXPECT_EQ(o->expire_stops_to_attack, 1000);
  o->activity = 0;
  session::SessionValues.current_tick += 1;
  notices.barks.clear();
  Move(o);
  EXPECT_EQ(o->tasks, nullptr);
  EXPECT_EQ(o->expire_stops_to_attack, 0);
  // The failing search and the expiry each tell the player.
  EXPECT_EQ(notices.barks, (std::vector<std::tuple<int32_t, int32_t>>{{8, 0}, {8, 0}}));
}

TEST_F(MovementOnPaths, CollectingTellsNoScriptWhenItsPlaceIsUnreachable) {
  DrawMap({"##########", "#.S......#", "#.....###.", "#.....#T#.", "#.....###.", "##########"});
  PQMUnit o = Walker(target_, 's', false);
  RulesState.SearchCredits = 20000;
  Move(o);
  EXPECT_TRUE(notices.events.empty());
  EXPECT_EQ(o->expire_stops_to_attack, 1000);
}

// --- On the rules map --------------------------------------------------------------------

class MovementActions : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    foundation::GameTables.PlayerSide = 1;
    RulesState.SearchCredits = 20000;
    engine::StartEngineModule("path search");
    notices.Listen();
  }
  void TearDown() override {
    Notices::Stop();
    engine::EndEngineModule("path search");
    RulesState.SearchCredits = 0;
    RulesFixture::TearDown();
  }
  // The target search finds no way to the hex, so the actions at the end of the
  // path run in the same call.
  static void NoWayTo(int32_t x, int32_t y) { map::Hex(x, y).blocked = 1; }
  Notices notices;
};

TEST_F(MovementActions, RefuellingTakesAtMostOneUnitOfOilACall) {
  TQMVehicle* car = Vehicle(kControlManual, kCannon, 1, 6, 6);
  car->footprint = 3;
  car->fuel = 0;
  TQMVehicle* tanker = Vehicle(kControlManual, kCargoBay, 1, 8, 6);
  tanker->cargo[kCargoOil] = 5;
  tanker->cargo_total = 5;
  Task(car, 'X', tanker);
  car->plan = 0x1;  // on its way: the check is made whatever the plan
  Move(car);
  EXPECT_EQ(car->fuel, kFuelPerOilUnit);
  EXPECT_EQ(tanker->cargo[kCargoOil], 4);
  EXPECT_EQ(tanker->cargo_total, 4);
  ASSERT_NE(car->tasks, nullptr);
  // A full tank ends the task though oil is left.
  car->activity = 0;
  car->fuel = car->fuel_max;
  Move(car);
  EXPECT_EQ(car->tasks, nullptr);
  EXPECT_EQ(tanker->cargo[kCargoOil], 4);
}

TEST_F(MovementActions, TheLastUnitOfOilEmptiesThePerson) {
  TQMHuman* p = Person(2, 1, 5, 5);
  p->cargo_kind = kCargoOil;
  p->cargo_amount = 1;
  TQMVehicle* car = Vehicle(kControlManual, kCannon, 1, 6, 5);
  p->transport = car;
  car->fuel = 0;
  car->out_of_fuel = true;
  Task(p, 'O', car);
  p->plan = 0x1;
  Move(p);
  EXPECT_EQ(car->fuel, kFuelPerOilUnit);
  EXPECT_FALSE(car->out_of_fuel);
  EXPECT_EQ(p->cargo_kind, 0);
  EXPECT_EQ(p->cargo_amount, 0);
  EXPECT_EQ(p->transport.get(), nullptr);
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(MovementActions, BoardingNextToAFreeVehicleMovesIntoIt) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMVehicle* car = Vehicle(kControlManual, kCannon, 1, 6, 5);
  Task(p, 'E', car);
  NoWayTo(6, 5);
  Move(p);
  // The single move into the vehicle's hex started as the person's step.
  EXPECT_EQ(p->step_dir, hex_direction(5, 5, 6, 5));
  EXPECT_EQ(p->plan, 0);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 'E');
}

TEST_F(MovementActions, BoardingATakenVehicleEnds) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMVehicle* car = Vehicle(kControlManual, kCannon, 1, 6, 5);
  TQMHuman* driver = Person(1, 1, 10, 10);
  PutInside(driver, car);
  Task(p, 'E', car);
  NoWayTo(6, 5);
  Move(p);
  EXPECT_EQ(p->tasks, nullptr);
}

class EnteringBuildings : public MovementActions {
 protected:
  TQMBuilding* BarracksWithEntranceAt(int32_t x, int32_t y) {
    TQMBuilding* b = Building(kBarracks, 1, 8, 8);
    b->entrances.items = {{static_cast<int16_t>(x - 8), static_cast<int16_t>(y - 8)}};
    return b;
  }
};

TEST_F(EnteringBuildings, APersonAtTheEntranceMovesIn) {
  TQMBuilding* b = BarracksWithEntranceAt(8, 10);
  TQMHuman* p = Person(1, 1, 8, 10);
  Task(p, 'e', b);
  p->plan = 0x1;
  Move(p);
  ASSERT_EQ(b->occupant_count, 1);
  EXPECT_EQ(b->occupants[1].get(), p);
  EXPECT_EQ(p->inside.get(), b);
  EXPECT_EQ(p->x, 8);
  EXPECT_EQ(p->y, 8);
  EXPECT_EQ(p->tasks, nullptr);
  EXPECT_EQ(map::Hex(8, 10).occupant, nullptr);  // off the grid inside the building
  EXPECT_EQ(notices.events, std::vector<std::string>{"EnterBuilding"});
}

TEST_F(EnteringBuildings, AFullOrUnfinishedBuildingIsNotEntered) {
  const struct {
    int32_t occupants;
    int32_t activity, health;
    int messages;
  } cases[] = {
      {6, 0, 1000, 1},    // full and holding people: the side hears it
      {0, 18, 1000, 0},   // under construction
      {0, 0, 200, 0},     // badly damaged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.occupants * 100 + c.activity);
    notices.side_messages = 0;
    TQMBuilding* b = BarracksWithEntranceAt(8, 10);
    b->activity = c.activity;
    b->health = c.health;
    for (int32_t i = 0; i < c.occupants; ++i) PutInside(Person(1, 1, 2 + i, 2), b);
    TQMHuman* p = Person(1, 1, 8, 10);
    Task(p, 'e', b);
    p->plan = 0x1;
    Move(p);
    EXPECT_EQ(b->occupant_count, c.occupants);
    EXPECT_EQ(p->inside.get(), nullptr);
    EXPECT_EQ(p->tasks, nullptr);
    EXPECT_EQ(notices.side_messages, c.messages);
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
}

TEST_F(MovementActions, CargoIsHandedToTheCarrierNextToTheGiver) {
  TQMHuman* giver = Person(2, 1, 5, 5);
  giver->cargo_kind = kCargoSiberium;
  giver->cargo_amount = 10;
  TQMHuman* taker = Person(2, 1, 6, 5);
  Task(giver, '5', taker);
  Move(giver);
  EXPECT_EQ(taker->cargo_kind, kCargoSiberium);
  EXPECT_EQ(taker->cargo_amount, 10);
  EXPECT_EQ(giver->cargo_kind, 0);
  EXPECT_EQ(giver->tasks, nullptr);
}

TEST_F(MovementActions, ACarrierTakesOneCrateFromTheHex) {
  TQMHuman* p = Person(2, 1, 5, 5);
  PQMUnit crate = Crate(kCargoCans, 6, 5, 2);
  crate->activity = p->cislo;  // claimed by the carrier
  TQMTask* take = AppendTask(p, false);  // an automatic job: no order to acknowledge
  take->code = 'C';
  take->x = 6;
  take->y = 5;
  NoWayTo(6, 5);
  Move(p);
  EXPECT_EQ(p->cargo_kind, kCargoCans);
  EXPECT_EQ(p->cargo_amount, 10);
  EXPECT_EQ(crate->stav1, 1);
  EXPECT_EQ(crate->activity, 0);
  EXPECT_EQ(p->activity, act_wait);
  EXPECT_EQ(p->activity_duration, 10);
  EXPECT_EQ(p->tasks, nullptr);
  EXPECT_EQ(p->experience[kSkillEngineering], 1000);  // an untouched crate's pool is 0
}

// A vehicle's crew earns mechanics for a crate: the driver of a manual vehicle
// 500, the remote driver of a remote one 333.
TEST_F(MovementActions, AVehicleTakingACratePaysItsCrewMechanics) {
  const struct {
    int32_t control;
    int32_t gained;
  } cases[] = {{kControlManual, 500}, {kControlRemote, 333}};
  for (const auto& c : cases) {
    TQMVehicle* v = Vehicle(c.control, kCargoBay, 1, 5, 5);
    v->footprint = 3;  // reaches the hex behind its rear (heading 0: 5,7)
    TQMHuman* crew = Person(3, 1, 2, 2);
    if (c.control == kControlManual) {
      PutInside(crew, v);
    } else {
      v->remote_driver = crew;
    }
    Crate(kCargoCans, 5, 7, 2);
    TQMTask* take = AppendTask(v, false);
    take->code = 'C';
    take->x = 5;
    take->y = 7;
    NoWayTo(5, 7);
    Move(v);
    EXPECT_GT(v->cargo[kCargoCans], 0) << c.control;
    EXPECT_EQ(crew->experience[kSkillMechanical], c.gained) << c.control;
    EXPECT_EQ(crew->experience[kSkillEngineering], 0) << c.control;
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
}

TEST_F(MovementActions, TakingWithNoCrateInReachEndsAPatrolTaskToo) {
  TQMHuman* p = Person(2, 1, 5, 5);
  TQMTask* take = AppendTask(p, false);
  take->code = 'C';
  take->patrol = true;
  take->x = 6;
  take->y = 5;
  NoWayTo(6, 5);
  Move(p);
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(MovementActions, AMoveOnAnObjectEndsAtABuildingAndFollowsAnythingElse) {
  const struct {
    bool building, next_task;
    bool ends;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.building * 10 + c.next_task);
    TQMHuman* p = Person(1, 1, 5, 5);
    PQMUnit target = c.building ? static_cast<PQMUnit>(Building(kDepot, 1, 6, 5)) : Person(1, 1, 6, 5);
    Task(p, 'M', target);
    if (c.next_task) Task(p, 'H');
    NoWayTo(6, 5);
    Move(p);
    EXPECT_EQ(p->tasks == nullptr || p->tasks->code != 'M', c.ends);
    if (!c.ends) {
      EXPECT_EQ(p->state, 2);
      EXPECT_EQ(p->activity, act_wait);
      EXPECT_EQ(p->activity_duration, Definitions.def_micrologic.waiting_follow);
    }
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
}

TEST_F(MovementActions, SteppingAsideForAnOwnerThatGaveUpEnds) {
  TQMHuman* owner = Person(1, 1, 9, 9);
  TQMHuman* p = Person(1, 1, 5, 5);
  TDodgeRequest* request = NewDodgeRequest(owner);
  request->servers = 1;
  p->plnena_zadost = request;
  FreeDodgeRequest(request, false);  // the owner gives it up; its server keeps it
  AppendTask(p, false)->code = '>';
  Move(p);
  EXPECT_EQ(p->tasks, nullptr);
  EXPECT_EQ(p->plnena_zadost, nullptr);  // the last server let the request go
  EXPECT_EQ(map::Hex(5, 5).occupant, p);
}

TEST_F(MovementActions, ATigerLeapsTwoStraightStepsAtHalfTime) {
  // On open flat ground every straight step starts with one duration; the leap
  // halves the first two of three straight steps and leaves the third whole.
  TQMHuman* tiger = Person(2, 1, 5, 5);
  tiger->class_ = kClassTiger;
  tiger->speed = 7;  // one tick for each point of a step's cost
  tiger->dir = 1;    // facing along the plan's moves
  Task(tiger, 's', nullptr, 12, 5);
  tiger->plan = 0x222;
  std::vector<int32_t> durations;
  std::vector<int32_t> leap_states;
  for (int i = 0; i < 3; ++i) {
    Move(tiger);
    durations.push_back(tiger->activity_duration);
    leap_states.push_back(tiger->leap_state);
    // The step runs to its end and is finished as the object step would.
    for (int t = 0; t < 1000 && tiger->faze < tiger->activity_duration; ++t) AdvanceActivity(tiger);
    ActivityDone(tiger);
  }
  ASSERT_GT(durations[2], 1);
  EXPECT_EQ(durations[0], durations[2] / 2);
  EXPECT_EQ(durations[1], durations[2] / 2);
  EXPECT_EQ(leap_states, (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(MovementActions, ADriversMoveGoesToItsVehicleAndLeavesTheHexesAlone) {
  // A driver never steps from inside its vehicle: its object step hands the
  // move to the vehicle, and neither the vehicle's hex nor its neighbours' marks change.
  TQMVehicle* car = Vehicle(kControlManual, kCannon, 1, 8, 8);
  Place_unit(car, false);
  std::vector<uint8_t> marks;
  for (int32_t d = 0; d < 6; ++d) marks.push_back(map::Hex(8 + HexDirCol[d], 8 + HexDirRow[d]).blocked_directions);
  TQMHuman* driver = Person(1, 1, 3, 3);
  PutInside(driver, car);
  Task(driver, 'M', nullptr, 12, 12);
  driver->plan = 0x3;
  StepObject(driver);
  EXPECT_EQ(driver->tasks, nullptr);
  ASSERT_NE(car->tasks, nullptr);
  EXPECT_EQ(car->tasks->code, 'M');
  EXPECT_EQ(map::Hex(8, 8).occupant, car);
  for (int32_t d = 0; d < 6; ++d) {
    EXPECT_EQ(map::Hex(8 + HexDirCol[d], 8 + HexDirRow[d]).blocked_directions, marks[static_cast<size_t>(d)]) << d;
  }
}

TEST_F(MovementActions, AnApproachEndsAtOnceAndKeepsTheNervousness) {
  TQMHuman* p = Person(2, 1, 5, 5);
  Task(p, 'P', nullptr, 12, 5);
  Task(p, 's', nullptr, 12, 5);
  p->plan = 0x22;  // the approach's walk goes on under the task that follows
  p->nervousness = Definitions.def_micrologic.nervousness_base + 77;
  Move(p);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 's');
  // The interpreter keeps it; the step that starts takes one increment off.
  EXPECT_EQ(p->nervousness, Definitions.def_micrologic.nervousness_base + 77 - Definitions.def_micrologic.nervousness_incr);
  EXPECT_EQ(p->step_dir, 1);
  EXPECT_EQ(p->plan, 2);
}

TEST_F(MovementActions, ASiteOnAnOwnBuildingTurnsIntoHelpingToBuildIt) {
  TQMBuilding* site = Building(kDepot, 1, 9, 9);
  TQMHuman* engineer = Person(2, 1, 5, 5);
  // The engineer stands on the site's hex (as far as its task knows).
  Task(engineer, 'B', nullptr, 9, 9)->param1 = kDepot;
  engineer->x = 9;
  engineer->y = 9;
  Move(engineer);
  ASSERT_NE(engineer->tasks, nullptr);
  EXPECT_EQ(engineer->tasks->code, 'h');
  EXPECT_EQ(engineer->tasks->target.get(), site);
  EXPECT_EQ(engineer->tasks->next, nullptr);
}

TEST_F(MovementActions, ASiteOfAnotherNationWaitsForTheBuilder) {
  TQMHuman* engineer = Person(2, 1, 9, 9, 1);
  Task(engineer, 'B', nullptr, 9, 9)->param1 = rules_test::kDepot2;  // nation 2
  NoWayTo(9, 9);
  Move(engineer);
  EXPECT_EQ(engineer->activity, act_await_site);
  EXPECT_EQ(engineer->activity_duration, 20);
  EXPECT_EQ(engineer->state, 4);
  ASSERT_NE(engineer->tasks, nullptr);
  EXPECT_EQ(engineer->tasks->code, 'B');
}

TEST_F(MovementActions, ASiteWithoutABaseIsRefused) {
  // The demo's factory needs a base; none covers the site.
  TQMHuman* engineer = Person(2, 1, 9, 9, 1);
  Task(engineer, 'B', nullptr, 9, 9)->param1 = rules_test::kFactory;
  engineer->plan_flag = false;  // no order to acknowledge: only the refusal is told
  NoWayTo(9, 9);
  Move(engineer);
  EXPECT_EQ(engineer->tasks, nullptr);
  EXPECT_EQ(notices.side_messages, 1);
  EXPECT_EQ(map::Hex(9, 9).occupant, engineer);
}

}  // namespace
