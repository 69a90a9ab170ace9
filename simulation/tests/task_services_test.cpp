// The task services: teleports, the release of a produced vehicle, the tasks of
// a person inside a building, follow-up tasks and the small weapon lookups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "rules_fixture.h"
#include "simulation/activities.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/step_services.h"
#include "simulation/task_services.h"

namespace {

using namespace rules_test;

// Shared fixture for all the cases below. Random stream 6 starts from a known seed, so a test can
// tell from an unchanged seed that a call refused before drawing, or replay the draws and compare
// the state they leave.
class TaskServices : public RulesFixture {
 protected:
  // An empty world for the next case of a table: no objects, a fresh map.
  static void NewWorld() {
    // The objects go before the map they stand on. Pointers from the previous case must not be
    // used after this call. Stream 6 and the definition tables are not touched, so a case that
    // needs a known seed has to set it itself.
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
  void SetUp() override {
    RulesFixture::SetUp();
    foundation::RandomState.RandomStreams[6] = 12345;
  }
  void TearDown() override {
    // These tables and hooks are global and outlive the test. Some tests install lambdas that
    // capture locals by reference, so a hook left in place would later reach into a stack frame
    // that is gone.
    foundation::GameTables.multiplayer_flag = 0;
    SimulationObjectsHooks.skirmish_flag = nullptr;
    SimulationObjectsHooks.selection_leader = nullptr;
    SimulationObjectsHooks.choose_selection_leader = nullptr;
    SimulationObjectsHooks.unit_exclamation = nullptr;
    RulesFixture::TearDown();
  }
  // A person standing on the grid as placing does it.
  static TQMHuman* Standing(int32_t cls, int32_t side, int32_t x, int32_t y) {
    TQMHuman* p = Person(cls, side, x, y);
    // Place_unit must meet an empty hex and enter the person as occupant itself. Clearing the hex
    // also wipes out anyone who stood there before, so call this only for hexes that are still
    // free.
    map::Hex(x, y).occupant = nullptr;
    Place_unit(p, false);
    return p;
  }
  // Stream 6 after n draws of the given ranges from its current seed, restored.
  static int32_t Stream6After(const std::vector<int32_t>& ranges) {
    // The draws are made on the real stream and the seed is put back afterwards. The result
    // therefore depends on the seed at the time of the call, and the caller must set it first.
    const int32_t saved = foundation::RandomState.RandomStreams[6];
    for (const int32_t r : ranges) foundation::RandStream6(r);
    const int32_t after = foundation::RandomState.RandomStreams[6];
    foundation::RandomState.RandomStreams[6] = saved;
    return after;
  }
};

TEST_F(TaskServices, TeleportWithoutScatterTriesOnlyTheExactHex) {
  TQMHuman* p = Standing(1, 1, 4, 4);
  ASSERT_TRUE(StartTeleport(p, 9, 6, 0));
  EXPECT_EQ(p->activity, act_teleport);
  EXPECT_EQ(p->faze, 1);
  EXPECT_EQ(p->activity_duration, Definitions.game_constants.teleportdelay);
  EXPECT_EQ(p->action_params[1], 9);
  EXPECT_EQ(p->action_params[2], 6);
  EXPECT_EQ(p->action_params[3], p->dir);
  // It stays where it was and holds both places until the teleport moves it.
  EXPECT_EQ(p->x, 4);
  EXPECT_EQ(p->y, 4);
  EXPECT_EQ(hex_occupant(4, 4), p);
  EXPECT_EQ(hex_occupant(9, 6), p);
  EXPECT_EQ(foundation::RandomState.RandomStreams[6], 12345);

  // A taken hex refuses it at once, without a draw, and nothing moves.
  TQMHuman* q = Standing(1, 1, 12, 6);
  // Nobody needs this person later; it only occupies the target hex.
  Standing(1, 1, 15, 6);
  EXPECT_FALSE(StartTeleport(q, 15, 6, 0));
  EXPECT_EQ(q->activity, 0);
  EXPECT_EQ(hex_occupant(12, 6), q);
  EXPECT_EQ(foundation::RandomState.RandomStreams[6], 12345);
}

TEST_F(TaskServices, TeleportRefusesNothingToMove) {
  TQMHuman* p = Standing(1, 1, 4, 4);
  EXPECT_FALSE(StartTeleport(nullptr, 5, 5, 10));
  // Column 0 and row 0 each count as no place. All these calls allow a scatter of 10, so the
  // unchanged seed at the end shows that they are refused before any scattered try is made.
  EXPECT_FALSE(StartTeleport(p, 0, 5, 10));
  EXPECT_FALSE(StartTeleport(p, 5, 0, 10));
  p->health = 0;
  EXPECT_FALSE(StartTeleport(p, 5, 5, 10));
  EXPECT_EQ(foundation::RandomState.RandomStreams[6], 12345);
}

TEST_F(TaskServices, ScatterGrowsWithTheTryNumber) {
  // The target is taken: with scatter 5 the tries 1..19 scatter by 0 (the same
  // taken hex, a random heading), try 20 is the first that may land beside it.
  TQMHuman* p = Standing(1, 1, 3, 3);
  Standing(1, 1, 10, 8);
  ASSERT_TRUE(StartTeleport(p, 10, 8, 5));
  // The candidates worked out independently: d = 5 i div 100, three draws a try.
  const int32_t saved = foundation::RandomState.RandomStreams[6];
  // Rewind to the seed StartTeleport began with, so the loop below sees the same sequence of
  // draws.
  foundation::RandomState.RandomStreams[6] = 12345;
  int32_t accepted = 0, cx = 0, cy = 0, ch = 0;
  for (int32_t i = 1; i <= 100 && accepted == 0; ++i) {
    // Integer division makes the scatter grow in steps: i = 19 gives 95 / 100 = 0, i = 20 gives 1
    // and i = 40 gives 2. A draw from 2 d + 1 values less d is centred on the target, so d = 1
    // reaches columns 9 to 11.
    const int32_t d = 5 * i / 100;
    cx = 10 + foundation::RandStream6(2 * d + 1) - d;
    cy = 8 + foundation::RandStream6(2 * d + 1) - d;
    // The heading is drawn before the hex is judged, so a rejected try uses up three draws as
    // well. Drawing it only for the accepted hex would put the replay out of step from the second
    // try on.
    ch = foundation::RandStream6(6);
    // Comparing with the target is enough here: the scatter is at most 5, so no candidate comes
    // near the person's own hex at 3,3, and nobody else is on the map.
    if (!(cx == 10 && cy == 8)) accepted = i;
  }
  const int32_t expected_seed = foundation::RandomState.RandomStreams[6];
  // Put back the state the real call left behind, so that the last check compares the call with
  // the replay and not the replay with itself.
  foundation::RandomState.RandomStreams[6] = saved;
  EXPECT_GE(accepted, 20);
  EXPECT_EQ(p->action_params[1], cx);
  EXPECT_EQ(p->action_params[2], cy);
  EXPECT_EQ(p->action_params[3], ch);
  // One hex of offset is the limit only for tries 20 to 39, where d is 1.
  EXPECT_LE(std::abs(cx - 10), 1);
  EXPECT_LE(std::abs(cy - 8), 1);
  EXPECT_EQ(foundation::RandomState.RandomStreams[6], expected_seed);
}

TEST_F(TaskServices, BuildingIsNeverTeleported) {
  TQMBuilding* b = Building(kDepot, 1, 6, 6);
  EXPECT_FALSE(StartTeleport(b, 12, 10, 10));
  // 101 tries: try 0 without a draw, then three draws each.
  std::vector<int32_t> ranges;
  for (int32_t i = 1; i <= 100; ++i) {
    // With scatter 10 the offset reaches 1 at try 10 and the full 10 only at try 100.
    const int32_t d = 10 * i / 100;
    ranges.insert(ranges.end(), {2 * d + 1, 2 * d + 1, 6});
  }
  foundation::RandomState.RandomStreams[6] = 12345;
  const int32_t expected = Stream6After(ranges);
  foundation::RandomState.RandomStreams[6] = 12345;
  // The same refusal from a known seed. Matching the state after 300 draws shows that a building
  // is not turned away early: every scattered try is made and fails before the call gives up.
  EXPECT_FALSE(StartTeleport(b, 12, 10, 10));
  EXPECT_EQ(foundation::RandomState.RandomStreams[6], expected);
  EXPECT_EQ(b->x, 6);
  EXPECT_EQ(b->y, 6);
  EXPECT_EQ(b->activity, 0);
}

TEST_F(TaskServices, TeleportPushGoesDistanceHexesInItsDirection) {
  // The landing hex is checked against ranges, since it may vary to the side. The start rows leave
  // room for the whole push on a map 16 rows high: 11 - 8 = 3 going up and 4 + 8 = 12 going down.
  const struct {
    int32_t direction, row;
    int32_t min_dx, max_dx, min_dy, max_dy;
  } cases[] = {
      {0, 11, -2, 1, -8, -7},  // up: the sideways offset moves the column
      {3, 4, -1, 2, 7, 8},     // down
  };
  for (const auto& c : cases) {
    NewWorld();
    TQMHuman* p = Standing(1, 1, 10, c.row);
    TeleportPush(p, 8, c.direction);
    ASSERT_EQ(p->activity, act_teleport) << c.direction;
    // The person has not moved yet, so the offset is taken from the target stored in the action
    // parameters and not from its position.
    const int32_t dx = p->action_params[1] - 10, dy = p->action_params[2] - c.row;
    EXPECT_GE(dx, c.min_dx) << c.direction;
    EXPECT_LE(dx, c.max_dx) << c.direction;
    EXPECT_GE(dy, c.min_dy) << c.direction;
    EXPECT_LE(dy, c.max_dy) << c.direction;
  }
}

TEST_F(TaskServices, TeleportPushLeavesBuildingsPassengersAndTeleportingObjectsAlone) {
  TQMBuilding* b = Building(kDepot, 1, 4, 4);
  TQMHuman* inside = Person(1, 1, 8, 8);
  PutInside(inside, b);
  TQMHuman* busy = Standing(1, 1, 12, 8);
  busy->activity = act_teleport;
  // The casts give the list a single element type; the three pointers differ in theirs and the
  // loop could not deduce one.
  for (PQMUnit o : {static_cast<PQMUnit>(b), static_cast<PQMUnit>(inside), static_cast<PQMUnit>(busy)}) {
    TeleportPush(o, 8, 0);
    // For the object that is already teleporting, the activity would look the same after a second
    // start. The untouched stream is what shows that it was left alone.
    EXPECT_EQ(foundation::RandomState.RandomStreams[6], 12345);
  }
  EXPECT_EQ(inside->activity, 0);
}

// The result does not say whether a task was pushed. False means the job cannot be done: the
// person cannot carry, or there is no depot. True also comes back without a task when there is
// nothing to carry or the cargo is an artefact, so a caller who needs to know must look at the
// tasks.
TEST_F(TaskServices, PushUnloadToDepotSendsACarrierToTheNearestDepot) {
  TQMHuman* engineer = Standing(2, 1, 4, 4);
  TQMHuman* soldier = Standing(1, 1, 6, 4);
  EXPECT_FALSE(PushUnloadToDepot(soldier, true));  // cannot carry
  EXPECT_EQ(soldier->tasks, nullptr);
  EXPECT_TRUE(PushUnloadToDepot(engineer, false));  // carries nothing yet
  EXPECT_EQ(engineer->tasks, nullptr);
  engineer->cargo_kind = kCargoCans;
  engineer->cargo_amount = 10;
  EXPECT_FALSE(PushUnloadToDepot(engineer, false));  // no depot
  EXPECT_EQ(engineer->tasks, nullptr);
  // The farther depot is created first, so taking the first one found would give 12,10 and fail
  // the check below.
  Building(kDepot, 1, 12, 10);
  Building(kDepot, 1, 8, 5);
  ASSERT_TRUE(PushUnloadToDepot(engineer, false));
  ASSERT_NE(engineer->tasks, nullptr);
  EXPECT_EQ(engineer->tasks->code, 'V');
  EXPECT_EQ(engineer->tasks->x, 8);
  EXPECT_EQ(engineer->tasks->y, 5);
  EXPECT_EQ(engineer->tasks->target.get(), nullptr);
  // An artefact is carried home another way.
  engineer->cargo_kind = kCargoArtefact;
  // Remove the unload task of the previous call, so that an empty list below speaks for the
  // artefact alone.
  ClearTasks(engineer);
  EXPECT_TRUE(PushUnloadToDepot(engineer, false));
  EXPECT_EQ(engineer->tasks, nullptr);
}

TEST_F(TaskServices, PushApproachOnlyWhenThePlaceIsFarAway) {
  TQMHuman* p = Standing(1, 1, 4, 4);
  // Without a task there is no place to approach.
  EXPECT_FALSE(PushApproach(p));
  TQMHuman* near = Standing(1, 1, 6, 4);
  Task(p, 'A', near);
  EXPECT_FALSE(PushApproach(p));
  // Only the coordinate changes; the grid still has this person at 6,4. The approach is measured
  // from the target's own fields: two columns away was too near, five is far enough, and the new
  // task gets 9,4 as its place.
  near->x = 9;
  ASSERT_TRUE(PushApproach(p));
  EXPECT_EQ(p->tasks->code, 'P');
  EXPECT_EQ(p->tasks->x, 9);
  EXPECT_EQ(p->tasks->y, 4);
  // The approach goes in front and the attack stays behind it, to be taken up once the approach
  // ends.
  EXPECT_EQ(p->tasks->next->code, 'A');
}

TEST_F(TaskServices, PushFleeWarnsTheFreeAlliesOnTheRings) {
  // Each of the bystanders below fails just one condition: the guard is not in unit mode, side 3
  // is not made an ally, the moving one already has a task, and the far one stands four hexes away
  // with a radius of 2.
  SetMutual(1, 2, 1);
  TQMHuman* planter = Standing(1, 1, 10, 8);
  TQMHuman* free_ally = Standing(1, 2, 11, 8);
  free_ally->unitmode = true;
  TQMHuman* guard = Standing(1, 1, 9, 8);  // not in unit mode
  TQMHuman* enemy = Standing(1, 3, 10, 9);
  enemy->unitmode = true;
  TQMHuman* moving = Standing(1, 1, 10, 6);
  moving->unitmode = true;
  Task(moving, 'M');
  TQMHuman* far = Standing(1, 1, 14, 8);
  far->unitmode = true;

  // With radius 0 only the planter itself gets the task. It is not in unit mode, so that condition
  // applies to the others and not to the one who starts the flight.
  PushFlee(planter, 10, 8, 0);
  ASSERT_NE(planter->tasks, nullptr);
  EXPECT_EQ(planter->tasks->code, '+');
  EXPECT_EQ(free_ally->tasks, nullptr);

  // Empty the list again, so that the checks below read the task given by the second call.
  ClearTasks(planter);
  PushFlee(planter, 10, 8, 2);
  for (TQMHuman* p : {planter, free_ally}) {
    ASSERT_NE(p->tasks, nullptr);
    EXPECT_EQ(p->tasks->code, '+');
    EXPECT_EQ(p->tasks->x, 10);
    EXPECT_EQ(p->tasks->y, 8);
    EXPECT_EQ(p->tasks->param1, 2);
  }
  EXPECT_EQ(guard->tasks, nullptr);
  EXPECT_EQ(enemy->tasks, nullptr);
  EXPECT_EQ(moving->tasks->code, 'M');
  EXPECT_EQ(far->tasks, nullptr);
}

TEST_F(TaskServices, WeaponLookups) {
  TQMHuman* p = Standing(1, 1, 4, 4);
  TQMVehicle* v = Vehicle(1, kCannon, 1, 8, 8);
  TQMBuilding* t = Building(kTurret, 1, 12, 8);
  t->turret_weapon = kCannon;
  EXPECT_EQ(ObjectWeapon(p), -1);
  EXPECT_EQ(ObjectWeapon(v), kCannon);
  EXPECT_EQ(ObjectWeapon(t), kCannon);

  // This is a reference into the shared definitions, so the lookups see each change at once. The
  // copy taken next is written back at the end of the test.
  tdefweapon& w = Definitions.def_vehicles.weapons[kCannon];
  const tdefweapon saved = w;
  w.rocket_ignition_delay = 0;
  // A delay of 0 in the weapon table means that none is set, and the general constant is used
  // instead. A person, who has no weapon entry, gets the same constant.
  EXPECT_EQ(RocketIgnitionDelay(v), Definitions.game_constants.siberiterocketignition_delay);
  EXPECT_EQ(RocketIgnitionDelay(p), Definitions.game_constants.siberiterocketignition_delay);
  w.rocket_ignition_delay = 40;
  EXPECT_EQ(RocketIgnitionDelay(v), 40);

  w.attack.attack_ground = 1;
  EXPECT_TRUE(WeaponAttacksGround(v));
  w.attack.attack_ground = 0;
  EXPECT_FALSE(WeaponAttacksGround(v));
  EXPECT_FALSE(WeaponAttacksGround(p));
  tdefbuilding& turret = Definitions.def_buildings.types[kTurret];
  const uint8_t saved_ground = turret.attack.attack_ground;
  turret.attack.attack_ground = 1;
  // The cannon's own flag is still 0 from above, so the answer for a turret comes from its
  // building type and not from the weapon mounted on it.
  EXPECT_TRUE(WeaponAttacksGround(t));
  turret.attack.attack_ground = saved_ground;
  w = saved;
}

TEST_F(TaskServices, ChangeOfClassResetsTheAttackState) {
  TQMHuman* p = Standing(1, 1, 4, 4);
  p->cargo_kind = kCargoOil;
  // The fields start away from their reset values so that the reset shows. Note that aktivniutok
  // goes back to 1 and not to 0.
  p->aktivniutok = 2;
  p->weapon_loading = 5;
  p->attack_a = 3;
  SetHumanClass(p, 2);
  EXPECT_EQ(p->class_, 2);
  EXPECT_EQ(p->cargo_kind, 0);
  EXPECT_EQ(p->aktivniutok, 1);
  EXPECT_EQ(p->weapon_loading, 0);
  EXPECT_EQ(p->attack_a, 0);
  EXPECT_EQ(hex_occupant(4, 4), p);
}

// --- A person inside a building ---------------------------------------------------------

class InsideTasks : public TaskServices {
 protected:
  TQMBuilding* Barracks(int32_t x, int32_t y) {
    TQMBuilding* b = Building(kBarracks, 1, x, y);
    // Entrances are offsets from the building's hex, and their order is the order in which they
    // are tried. For a building at 8,6 they are the hexes 8,8 and 9,8.
    b->entrances.items = {{0, 2}, {1, 2}};
    return b;
  }
};

TEST_F(InsideTasks, PersonLeavesByTheFirstFreeEntrance) {
  TQMBuilding* b = Barracks(8, 6);
  TQMHuman* p = Person(1, 1, 2, 2);
  PutInside(p, b);
  p->plan_flag = true;
  Task(p, 'u');
  Standing(1, 1, 8, 8);  // the first entrance is taken
  InsideTaskStep(p);
  EXPECT_EQ(p->inside.get(), nullptr);
  EXPECT_EQ(p->x, 9);
  EXPECT_EQ(p->y, 8);
  EXPECT_EQ(p->mode_x, 9);
  EXPECT_EQ(p->mode_y, 8);
  EXPECT_EQ(b->occupant_count, 0);
  EXPECT_EQ(p->tasks, nullptr);
  EXPECT_EQ(hex_occupant(9, 8), p);
}

TEST_F(InsideTasks, PersonWithoutExitKeepsItsTask) {
  TQMBuilding* b = Barracks(8, 6);
  TQMHuman* p = Person(1, 1, 2, 2);
  PutInside(p, b);
  Task(p, 'u');
  Standing(1, 1, 8, 8);
  Standing(1, 1, 9, 8);
  // With both entrances taken, the step changes nothing. The task stays at the head of the list,
  // so a later step can try again.
  InsideTaskStep(p);
  EXPECT_EQ(p->inside.get(), b);
  EXPECT_EQ(b->occupant_count, 1);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 'u');
}

// The limit is 2 and one specialist exists. The first person raises the count to 2 when the
// training starts, not when it ends, so the second finds the limit reached in the same tick. The
// refused task is removed as well, which keeps it from being tried again.
TEST_F(InsideTasks, SecondSpecialistOfTheTickMeetsTheRaisedCount) {
  foundation::GameTables.multiplayer_flag = 1;
  SimulationObjectsHooks.skirmish_flag = [] { return true; };
  Research(1, kTechLaserSight);
  ASSERT_EQ(profession_limit(1), 2);
  RulesState.SideStatus[1].special_class_count = 1;
  TQMBuilding* b = Barracks(8, 6);
  TQMHuman* first = Person(1, 1, 2, 2);
  TQMHuman* second = Person(1, 1, 3, 2);
  for (TQMHuman* p : {first, second}) {
    PutInside(p, b);
    Task(p, '!')->param1 = kClassSniper;
    InsideTaskStep(p);
    EXPECT_EQ(p->tasks, nullptr);
  }
  EXPECT_EQ(first->activity, act_requalify);
  EXPECT_EQ(first->activity_duration, 100);
  EXPECT_EQ(first->inside_param, kClassSniper);
  EXPECT_EQ(second->activity, 0);
  EXPECT_EQ(RulesState.SideStatus[1].special_class_count, 2);
}

TEST_F(InsideTasks, ArtefactCarrierGoesOutAndInFirst) {
  TQMBuilding* b = Barracks(8, 6);
  TQMHuman* p = Person(1, 1, 2, 2);
  PutInside(p, b);
  // A person holding an artefact does not change class at once. Two tasks are put in front of the
  // order, to leave and to enter the same building again, and the order itself stays third.
  p->cargo_kind = kCargoArtefact;
  Task(p, '!')->param1 = kClassEngineer;
  InsideTaskStep(p);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 'u');
  EXPECT_EQ(p->tasks->next->code, 'e');
  EXPECT_EQ(p->tasks->next->target.get(), b);
  EXPECT_EQ(p->tasks->next->next->code, '!');
}

TEST_F(InsideTasks, HeadTasksThatEndOrWait) {
  const struct {
    char code;
    bool finished;
  } cases[] = {{'[', false}, {'H', true}, {'^', true}, {'~', true}};
  for (const auto& c : cases) {
    NewWorld();
    TQMBuilding* b = Barracks(8, 6);
    TQMHuman* p = Person(1, 1, 2, 2);
    PutInside(p, b);
    Task(p, c.code);
    InsideTaskStep(p);
    EXPECT_EQ(p->tasks == nullptr, c.finished) << c.code;
    EXPECT_EQ(p->inside.get(), b) << c.code;
  }
}

TEST_F(InsideTasks, OtherTasksMakeThePersonGetOutFirst) {
  TQMBuilding* b = Barracks(8, 6);
  TQMHuman* p = Person(1, 1, 2, 2);
  PutInside(p, b);
  // Keep the pointer: the step puts another task in front, so this one is no longer the head when
  // it is checked. It is given no target here, and the step fills in the building.
  TQMTask* transport = Task(p, '<');
  b->transport = Standing(1, 1, 14, 10);
  InsideTaskStep(p);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 'u');
  EXPECT_EQ(transport->target.get(), b);
}

TEST_F(InsideTasks, DetonationArmsThePlantedCharge) {
  TQMBuilding* b = Barracks(8, 6);
  TQMHuman* p = Person(1, 1, 2, 2);
  PutInside(p, b);
  WorldState.specs_count = 2;
  WorldState.specs[2] = TSpec{};
  WorldState.specs[2].kind = -101;  // armed and waiting
  // The charge is an index into specs, which is filled from 1 here, so 2 names the entry set up
  // above. Detonating changes that entry's kind to 0 and clears the person's link to it.
  p->charge = 2;
  Task(p, '*');
  InsideTaskStep(p);
  EXPECT_EQ(WorldState.specs[2].kind, 0);
  EXPECT_EQ(p->charge, 0);
  EXPECT_EQ(p->tasks, nullptr);
  WorldState.specs_count = 0;
}

// --- A factory lets out a vehicle -------------------------------------------------------

class ProducedVehicle : public TaskServices {
 protected:
  TQMBuilding* Factory(int32_t x, int32_t y, int32_t control) {
    TQMBuilding* f = Building(kFactory, 1, x, y);
    // Facing down keeps the exit in the factory's own column, so the exit distance can be read
    // straight from the row.
    f->dir = 3;  // facing down
    f->construct = {1, 1, control, kCannon};
    return f;
  }
};

TEST_F(ProducedVehicle, ExitDistanceFollowsTheChassisSize) {
  tdefchassis& chassis = Definitions.def_vehicles.chassis[1];
  const uint8_t saved = chassis.footprint_size;
  // The small chassis is put farther out than the large one: from a factory in row 2, size 3 ends
  // in row 6 and size 1 in row 7.
  for (const auto& [size, distance] : {std::pair{uint8_t{3}, 4}, std::pair{uint8_t{1}, 5}}) {
    NewWorld();
    chassis.footprint_size = size;
    TQMBuilding* f = Factory(8, 2, 1);
    ASSERT_TRUE(ReleaseProducedVehicle(f)) << int(size);
    // A new object gets the next number, so right after the release the table count is the number
    // of the vehicle.
    const PQMUnit v = object_by_number(WorldState.ObjectTableCount);
    ASSERT_EQ(v->kind, kKindVehicle);
    EXPECT_EQ(v->x, 8);
    EXPECT_EQ(v->y, 2 + distance) << int(size);
    EXPECT_EQ(v->dir, 3);
    EXPECT_EQ(v->activity, act_leave_factory);
    EXPECT_EQ(v->faze, 1);
    EXPECT_EQ(v->activity_duration, 150);
    // The vehicle already stands on its final hex while it leaves; the from and to fields hold the
    // stretch that the activity covers.
    EXPECT_EQ(v->from_y, 2);
    EXPECT_EQ(v->to_y, 2 + distance);
  }
  chassis.footprint_size = saved;
}

TEST_F(ProducedVehicle, SomeoneOnTheExitKeepsTheVehicleIn) {
  TQMBuilding* f = Factory(8, 2, 1);
  // Row 7 is five hexes in front of the factory, the exit distance of a chassis of size 1.
  Standing(1, 1, 8, 7);
  // The count shows that the exit is checked before the vehicle is created; a refusal must not
  // leave an object behind.
  const int32_t count = WorldState.ObjectTableCount;
  EXPECT_FALSE(ReleaseProducedVehicle(f));
  EXPECT_EQ(WorldState.ObjectTableCount, count);
}

TEST_F(ProducedVehicle, HandDrivenVehicleTakesADriverFromTheCrew) {
  const struct {
    std::vector<int32_t> crew;  // classes in occupant order
    size_t driver;              // index into crew
  } cases[] = {
      {{3, 1}, 1},  // a mechanic and a soldier: the soldier drives
      {{3}, 0},     // only a mechanic: the mechanic drives
  };
  for (const auto& c : cases) {
    NewWorld();
    TQMBuilding* f = Factory(8, 2, 1);
    std::vector<TQMHuman*> crew;
    for (const int32_t cls : c.crew) {
      crew.push_back(Person(cls, 1, 1, 1));
      PutInside(crew.back(), f);
    }
    ASSERT_TRUE(ReleaseProducedVehicle(f));
    const PQMUnit v = object_by_number(WorldState.ObjectTableCount);
    TQMHuman* driver = crew[c.driver];
    // In the driver's mode fields, -1 as the column marks that the other one holds an object
    // number and not a row; here it names the new vehicle.
    EXPECT_EQ(driver->mode_x, -1);
    EXPECT_EQ(driver->mode_y, v->cislo);
    EXPECT_EQ(f->occupant_count, static_cast<int32_t>(c.crew.size()) - 1);
    // Occupants are counted from 1. The list must be closed up after the driver leaves, so that
    // the first occupant_count entries hold those who stayed.
    for (int32_t i = 1; i <= f->occupant_count; ++i) EXPECT_NE(f->occupants[static_cast<size_t>(i)].get(), driver);
  }
}

// --- Small upkeep -----------------------------------------------------------------------

TEST_F(TaskServices, FocusLeavesAUnitThatCannotBeCommanded) {
  foundation::GameTables.PlayerSide = 1;
  TQMHuman* own = Standing(1, 1, 4, 4);
  TQMHuman* other = Standing(1, 2, 6, 4);
  // The hook reads this variable by reference, so assigning to it later changes who leads.
  PQMUnit leader = own;
  int32_t chosen = 0;
  SimulationObjectsHooks.selection_leader = [&] { return leader; };
  SimulationObjectsHooks.choose_selection_leader = [&] { ++chosen; };
  DropFocusIfUncommandable(own);
  EXPECT_EQ(chosen, 0);
  // The leader is still the player's own unit, yet a new choice is asked for: the function judges
  // the unit it is given and needs only that some leader exists.
  DropFocusIfUncommandable(other);
  EXPECT_EQ(chosen, 1);
  leader = nullptr;
  DropFocusIfUncommandable(other);
  EXPECT_EQ(chosen, 1);
}

TEST_F(TaskServices, MoveBarkAnswersAnOrderNowAndThen) {
  struct Bark {
    int32_t type, situation;
    char letter;
  };
  std::vector<Bark> barks;
  SimulationObjectsHooks.unit_exclamation = [&](int32_t type, PQMUnit, int32_t situation, bool, char letter) {
    barks.push_back({type, situation, letter});
  };
  // A stream-7 seed whose first draw below 100 is under 5, found independently.
  int32_t seed = 1;
  // The search draws from the general seed, while MoveBark uses stream 7; the found seed serves
  // both because they share one generator. Such a draw comes up about once in twenty, so the loop
  // ends soon.
  for (;; ++seed) {
    foundation::RandomState.RandSeed = static_cast<uint32_t>(seed);
    if (foundation::Random(100) < 5) break;
  }
  TQMHuman* p = Standing(1, 1, 4, 4);
  Task(p, 'M');
  p->plan = 0x21;
  p->plan_flag = true;
  foundation::RandomState.RandomStreams[7] = seed;
  MoveBark(p);
  ASSERT_EQ(barks.size(), 1u);
  EXPECT_EQ(barks[0].type, 1);
  EXPECT_EQ(barks[0].situation, 2);
  EXPECT_EQ(barks[0].letter, 'M');
  // Without an order that may be acknowledged, or without a path, it is silent.
  p->plan_flag = false;
  // The lucky seed is set again before each call. Otherwise the silence could come from an unlucky
  // draw and would prove nothing about the missing order or path.
  foundation::RandomState.RandomStreams[7] = seed;
  MoveBark(p);
  p->plan_flag = true;
  p->plan = 0;
  foundation::RandomState.RandomStreams[7] = seed;
  MoveBark(p);
  EXPECT_EQ(barks.size(), 1u);
}

}  // namespace
