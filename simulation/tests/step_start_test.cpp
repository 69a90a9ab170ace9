// Starting steps, turns and waits, and asking units to step aside.
#include "simulation/step_start.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/random_streams.h"
#include "simulation/grid_placement.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/simulation_hooks.h"
#include "rules_fixture.h"
#include "simulation/definitions/game_ids.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Definitions and SimulationHooks are shared by the whole program, so each test here borrows them:
// SetUp copies def_micrologic before changing it, and TearDown puts the copy back. The helpers
// below build units in the condition that StartStep expects, with their own start hex already
// vacated.
class StepStart : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    InitMoveCostTables();
    RebuildMovementData();
    saved_ = Definitions.def_micrologic;
    // With a base of 0 and a rise of 5, nervousness after i blocked steps is exactly 5 * i. The
    // waits of 11 and 17 differ so that a test can tell from activity_duration whether the hex
    // could not be entered or somebody stood on it.
    Definitions.def_micrologic.nervousness_base = 0;
    Definitions.def_micrologic.nervousness_incr = 5;
    Definitions.def_micrologic.waiting_cannot = 11;
    Definitions.def_micrologic.waiting_someone = 17;
    foundation::InitRandomStreams(3);
  }
  void TearDown() override {
    Definitions.def_micrologic = saved_;
    // Tests install lambdas that capture their local vectors by reference. The hooks have to be
    // cleared here, because those vectors are gone once the test body has returned.
    SimulationHooks.mc_move_blocked = nullptr;
    SimulationHooks.mc_move_record_stuck = nullptr;
    // One request record can be held by several units, so it is let go through every unit in the
    // table, before the base class tears down its own state.
    for_each_table_object([](PQMUnit o) { ReleaseDodgeRequests(o); });
    RulesFixture::TearDown();
  }
  // A person lifted off the grid, as the task interpreter lifts it before a step.
  TQMHuman* Walker(int32_t x, int32_t y, int32_t dir) {
    TQMHuman* p = Person(1, 1, x, y);
    p->dir = static_cast<uint8_t>(dir);
    p->footprint = 1;
    p->speed = 25;
    // Only the hex forgets the person; p keeps its x and y as the start of the step. A test that
    // needs a unit standing on the grid uses Person or Idle instead.
    map::Hex(x, y).occupant = nullptr;
    return p;
  }
  // The movement values are fixed so that expected durations can be computed in the tests: speed
  // 25 goes into StepDuration, and turn_time 16 is overwritten where a turn is timed. No task is
  // given, so each test adds its own.
  TQMVehicle* Driver(int32_t x, int32_t y, int32_t dir, uint8_t footprint) {
    TQMVehicle* v = Vehicle(1, 1, 1, x, y);
    v->dir = static_cast<uint8_t>(dir);
    v->footprint = footprint;
    v->speed = 25;
    v->turn_time = 16;
    v->movement_type = 1;
    map::Hex(x, y).occupant = nullptr;
    return v;
  }
  // Takes a unit that has started a step off the grid and out of the world.
  static void Discard(PQMUnit o) {
    // After StartStep the claimed hex is the one in step_x and step_y, while x, y and dir still
    // describe the start. They are moved on first so that RemoveFromGrid works on the claimed hex.
    // The record is freed last and the pointer must not be used afterwards.
    o->x = o->step_x, o->y = o->step_y, o->dir = o->step_heading;
    RemoveFromGrid(o, false);
    leave_object(o);
    free_object_record(o);
  }
  tdefmicrologic saved_;
  static constexpr int32_t kX = 10, kY = 8;
};

// The relative move is direction - dir + 2, taken modulo 6, so 2 means straight ahead. Facing 5
// and stepping in direction 0 gives 0 - 5 + 2 = -3, which wraps to 3; facing 2 and stepping in
// direction 1 gives 1.
TEST_F(StepStart, PeopleGiveDirectionsThatBecomeRelativeMoves) {
  const struct {
    int32_t dir, direction, move;
  } cases[] = {{2, 1, 1}, {2, 4, 4}, {2, 5, 5}, {2, 2, 2}, {0, 0, 2}, {5, 0, 3}};
  for (const auto& c : cases) {
    TQMHuman* p = Walker(kX, kY, c.dir);
    Task(p, 'M', nullptr, kX + 5, kY);
    const TPoint to = hex_step(kX, kY, c.direction);
    // The cost is read before StartStep, because the step itself puts p on the target hex and the
    // expected duration should come from the hex as it was when entered.
    const int32_t cost = HumanEnterCost(p, to.x, to.y, c.direction);
    // On the way in, a person's activity holds the absolute direction plus one; StartStep
    // overwrites it with the relative move. The same field therefore means two things before and
    // after the call.
    p->activity = c.direction + 1;
    StartStep(p);
    EXPECT_EQ(p->activity, c.move) << c.dir << " " << c.direction;
    EXPECT_EQ(p->step_dir, c.direction);
    EXPECT_EQ(p->step_heading, c.direction);
    EXPECT_EQ(p->step_x, to.x);
    EXPECT_EQ(p->step_y, to.y);
    // The entered hex is claimed while the person still stands where it was.
    EXPECT_EQ(map::Hex(to.x, to.y).occupant, p);
    EXPECT_EQ(map::Hex(to.x, to.y).occupancy_bits & 3, 0);
    EXPECT_TRUE(p->moving);
    EXPECT_EQ(p->x, kX);
    EXPECT_EQ(p->dir, c.dir);
    EXPECT_EQ(p->activity_duration, StepDuration(25, cost));
    // Every row starts from the same hex, so the claimed neighbour has to be released before the
    // next person is built.
    Discard(p);
  }
}

// For footprint 3 the step direction is dir + move - 2, modulo 6: from heading 0, move 1 goes to 5
// and move 4 to 2. When backing, the new heading is opposite to the step, so direction 2 leaves
// heading 5. Footprint 4 differs on move 4: it backs straight along 3 yet still ends with heading
// 5.
TEST_F(StepStart, VehiclesMoveRelativeToTheirHeadingAndReverseSlower) {
  const struct {
    uint8_t footprint;
    int32_t move, step_dir, heading;
  } cases[] = {{3, 5, 3, 0}, {3, 4, 2, 5}, {3, 2, 0, 0}, {3, 1, 5, 5}, {4, 5, 3, 0}, {4, 4, 3, 5}};
  for (const auto& c : cases) {
    TQMVehicle* v = Driver(kX, kY, 0, c.footprint);
    Task(v, 'M', nullptr, kX, kY - 5);
    const TPoint to = hex_step(kX, kY, c.step_dir);
    const int32_t cost = VehicleEnterCost(v, kX, kY, to.x, to.y, c.step_dir);
    ASSERT_GT(cost, 0);
    v->activity = c.move;
    StartStep(v);
    EXPECT_EQ(v->step_dir, c.step_dir) << int(c.footprint) << " " << c.move;
    EXPECT_EQ(v->step_heading, c.heading) << int(c.footprint) << " " << c.move;
    EXPECT_EQ(v->activity, c.move);  // vehicles keep the relative move
    if (c.footprint == 3) {
      // Moves 4 and 5 go backwards and cost half as much again, in integer arithmetic: a cost of
      // 25 becomes 75 / 2 = 37 before StepDuration is applied.
      EXPECT_EQ(v->activity_duration, StepDuration(25, c.move >= 4 ? 3 * cost / 2 : cost));
    }
    Discard(v);
  }
}

// Turns wrap around the six directions: left from 0 gives 5, right from 5 gives 0. A person's turn
// takes a fixed 3, while a vehicle's takes its turn_time, set to 24 here so that it differs from
// the 16 given by Driver.
TEST_F(StepStart, TurnsAndModeSwitchesTakeTheirOwnTime) {
  TQMHuman* p = Walker(kX, kY, 0);
  p->activity = act_turn_left;
  StartStep(p);
  EXPECT_EQ(p->step_dir, 5);
  EXPECT_EQ(p->state, 1);
  EXPECT_EQ(p->activity_duration, 3);
  TQMVehicle* v = Driver(kX + 4, kY, 5, 3);
  v->turn_time = 24;
  v->activity = act_aim_right;
  StartStep(v);
  EXPECT_EQ(v->step_dir, 0);
  EXPECT_EQ(v->activity_duration, 24);
  v->movement_type = 6;
  v->activity = act_switch_mode;
  StartStep(v);
  // Switching toggles movement_type between 6 and 5, and the second StartStep with the same
  // activity switches it back. The step_dir of 6 lies outside the directions 0 to 5, so it marks a
  // step that leads nowhere.
  EXPECT_EQ(v->movement_type, 5);
  EXPECT_EQ(v->activity_duration, 40);
  EXPECT_EQ(v->step_dir, 6);
  StartStep(v);
  EXPECT_EQ(v->movement_type, 6);
  v->activity = 20;  // not a movement activity: left alone
  v->activity_duration = 99;
  StartStep(v);
  EXPECT_EQ(v->activity_duration, 99);
}

TEST_F(StepStart, CrawlingTriplesAheadAndTakesHalfAgainBackwards) {
  // Footprint class 2 is the crawling person's. Facing 1, direction 1 is move 2
  // (ahead), direction 4 move 4 (back-right): x 3 and x 1.5 to the even neighbour.
  const struct {
    int32_t direction;
    // The factor is stored doubled to keep 1.5 a whole number. For a cost of 10, the step ahead
    // counts as 6 * 10 / 2 = 30 and the one backwards as 3 * 10 / 2 = 15.
    int32_t factor_x2;
  } cases[] = {{1, 6}, {4, 3}};
  for (const auto& c : cases) {
    TQMHuman* p = Walker(kX, kY, 1);
    p->footprint = 2;
    p->crawl = true;
    Task(p, 'M', nullptr, 1, 1);
    const TPoint to = hex_step(kX, kY, c.direction);
    // The cost is asked for without a person, and the crawling factor is then applied by the test
    // itself when it builds the expected duration.
    const int32_t cost = HumanEnterCost(nullptr, to.x, to.y, c.direction);
    ASSERT_GT(cost, 0);
    p->activity = c.direction + 1;
    StartStep(p);
    EXPECT_EQ(p->activity_duration, StepDuration(25, RoundRatio(int64_t{c.factor_x2} * cost, 2))) << c.direction;
    Discard(p);
  }
}

// Two tasks are queued so that dropping the head one can be seen by the x of the task that
// remains. The walker faces 1 and tries direction 1, straight into the person beside it, and
// nothing ever moves out of the way.
TEST_F(StepStart, ATakenHexMakesTheUnitWaitAndEventuallyDropItsTask) {
  TQMHuman* p = Walker(kX, kY, 1);
  Person(1, 1, kX + 1, kY);  // stands in the way
  Task(p, 'M', nullptr, kX + 5, kY);
  Task(p, 'M', nullptr, kX + 6, kY);
  std::vector<int32_t> stuck;
  p->mc_commands = 258;
  SimulationHooks.mc_move_record_stuck = [&](int32_t mc, PQMUnit o) { stuck.push_back(mc * 1000 + o->cislo); };
  for (int32_t i = 1; i <= 80; ++i) {
    // StartStep replaces the activity with act_wait when the hex is taken, so the step has to be
    // requested anew on each pass.
    p->activity = 2;
    StartStep(p);
    ASSERT_EQ(p->nervousness, 5 * i);
  }
  EXPECT_EQ(p->activity, act_wait);
  EXPECT_EQ(p->activity_duration, 17);
  EXPECT_EQ(p->state, 2);
  EXPECT_EQ(p->tasks->x, kX + 5);
  // Reports start once nervousness exceeds 100: pass 20 gives 100 and is silent, pass 21 gives
  // 105. Passes 21 to 80 make 60 reports. Pass 80 ends at exactly 400, which still keeps the task.
  EXPECT_EQ(stuck.size(), 60u);  // from 105 on
  p->activity = 2;
  StartStep(p);  // the 81st: 405 drops the head task
  EXPECT_EQ(p->nervousness, 0);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->x, kX + 6);
  EXPECT_EQ(p->activity, act_wait);
  // A recycle task is kept even then.
  p->tasks->code = 'Q';
  // Starting from 400 lets a single blocked step reach 405, the value that dropped the 'M' task
  // above. Nervousness is reset to 0 in both cases, but here the task survives.
  p->nervousness = 400;
  p->activity = 2;
  StartStep(p);
  EXPECT_EQ(p->tasks->code, 'Q');
  EXPECT_EQ(p->nervousness, 0);
}

// Waiting makes sense only for a unit with a task to resume. Without one the activity becomes 0
// instead of act_wait, and the blocked try does not raise nervousness either.
TEST_F(StepStart, WithoutATaskABlockedStepJustStops) {
  TQMHuman* p = Walker(kX, kY, 1);
  Person(1, 1, kX + 1, kY);
  p->activity = 2;
  StartStep(p);
  EXPECT_EQ(p->activity, 0);
  EXPECT_EQ(p->nervousness, 0);
}

// The start value is only two above the base, so the result shows that a successful step lowers
// nervousness but stops at the base of 10.
TEST_F(StepStart, FreeStepsCalmDownToTheBase) {
  Definitions.def_micrologic.nervousness_base = 10;
  TQMHuman* p = Walker(kX, kY, 1);
  Task(p, 'M', nullptr, 1, 1);
  p->nervousness = 12;
  p->activity = 2;
  StartStep(p);
  EXPECT_EQ(p->nervousness, 10);
}

TEST_F(StepStart, ImpassableHexesMakeUnitsWaitOrFellTrees) {
  // These elements live on the stack while the map holds bare pointers to them, so the hexes must
  // be reset to null before the test returns. Type 2 is made indestructible and type 1
  // destructible just below, whatever the loaded definitions say.
  tenvelement boulder, stump, tree;
  boulder.type = stump.type = 2;
  tree.type = 1;
  const auto saved1 = Definitions.def_enviroments.types[1].destroy, saved2 = Definitions.def_enviroments.types[2].destroy;
  Definitions.def_enviroments.types[1].destroy = 1;
  Definitions.def_enviroments.types[2].destroy = 0;
  TQMHuman* p = Walker(kX, kY, 0);
  Task(p, 'M', nullptr, 1, 1);
  // The plan is set to something other than zero so that the later check can show it was thrown
  // away when the step proved impossible.
  p->plan = 0x22;
  map::Hex(kX, kY - 1).environment_object = &boulder;
  // A tree-felling vehicle facing the same kind of hex.
  TQMVehicle* v = Driver(kX, kY + 4, 0, 3);
  v->attack_type = 12;
  Task(v, 'M', nullptr, 1, 1);
  map::Hex(kX, kY + 3).environment_object = &stump;
  RebuildMovementData();

  p->activity = 1;  // direction 0
  StartStep(p);
  EXPECT_EQ(p->activity, act_wait);
  EXPECT_EQ(p->activity_duration, 11);
  EXPECT_EQ(p->plan, 0);

  // Nothing to fell two steps ahead or on the rings around: the task is given up.
  v->activity = 2;
  StartStep(v);
  EXPECT_EQ(v->activity, 0);
  EXPECT_EQ(v->tasks, nullptr);
  // With a tree two steps ahead it attacks the tree's hex first.
  Task(v, 'M', nullptr, 1, 1);
  map::Hex(kX, kY + 2).environment_object = &tree;
  tree.x = kX, tree.y = kY + 2;
  v->activity = 2;
  StartStep(v);
  ASSERT_NE(v->tasks, nullptr);
  // The felling task is put in front of the 'M' task and does not replace it, so the vehicle
  // resumes its journey when the attack on the tree's hex is done.
  EXPECT_EQ(v->tasks->code, '|');
  EXPECT_EQ(v->tasks->x, kX);
  EXPECT_EQ(v->tasks->y, kY + 2);
  ASSERT_NE(v->tasks->next, nullptr);
  EXPECT_EQ(v->tasks->next->code, 'M');
  for (const TPoint h : {TPoint{kX, kY - 1}, TPoint{kX, kY + 3}, TPoint{kX, kY + 2}})
    map::Hex(h.x, h.y).environment_object = nullptr;
  Definitions.def_enviroments.types[1].destroy = saved1;
  Definitions.def_enviroments.types[2].destroy = saved2;
}

TEST_F(StepStart, BaggiesOnTheRunAndFishInWater) {
  TQMHuman* b = Walker(kX, kY, 1);
  b->class_ = 13;
  b->stav1 = 1;
  Task(b, 'M', nullptr, 1, 1);
  const int32_t normal = StepDuration(25, HumanEnterCost(b, kX + 1, kY, 1));
  b->activity = 2;
  StartStep(b);
  // The factor is applied to the finished duration and not to the cost, and the division
  // truncates: a normal duration of 10 would become 30 / 4 = 7.
  EXPECT_EQ(b->activity_duration, 3 * normal / 4);

  TQMHuman* f = Walker(kX, kY + 4, 1);
  f->class_ = 20;
  Task(f, 'M', nullptr, 1, 1);
  f->activity = 2;  // dry land: cannot enter
  StartStep(f);
  EXPECT_EQ(f->activity, act_wait);
  // Ground kind 5 is what lets class 20 enter. The expected duration uses a flat cost of 25 at
  // speed 25, not a cost looked up for the hex.
  map::Hex(kX + 1, kY + 4).ground_kind = 5;
  f->activity = 2;
  StartStep(f);
  EXPECT_EQ(f->activity_duration, StepDuration(25, 25));
  EXPECT_TRUE(f->moving);
}

class DodgeRequests : public StepStart {
 protected:
  // Unlike Walker, this leaves the person on the grid, where a request can find it. State 3 is the
  // free mode in which a friend agrees to step aside; tests pass 1 for a busy unit and 4 for a
  // standing one.
  TQMHuman* Idle(int32_t side, int32_t x, int32_t y, uint8_t state = 3) {
    TQMHuman* p = Person(1, side, x, y);
    p->footprint = 1;
    p->state = state;
    return p;
  }
};

TEST_F(DodgeRequests, PlannedPathAsksIdleFriendsOnItsHexesAndSharesOneRecord) {
  TQMHuman* r = Walker(kX, kY, 0);
  // Each step takes four bits, the first in the lowest, and holds direction plus one. The value is
  // 0x322, read as 2, 2, 3, which leads over (11, 8) and (12, 8) to (13, 9), where b stands.
  r->plan = 0x22 | (0x3 << 8);  // east, east, south-east (directions 1, 1, 2)
  TQMHuman* a = Idle(1, kX + 1, kY);
  TQMHuman* b = Idle(1, kX + 3, kY + 1);
  TQMHuman* busy = Idle(1, kX + 2, kY, 1);  // not in free mode
  clear_planned_path(r);
  ASSERT_NE(a->plnena_zadost, nullptr);
  EXPECT_EQ(a->plnena_zadost, b->plnena_zadost);
  EXPECT_EQ(busy->plnena_zadost, nullptr);
  const TDodgeRequest* q = a->plnena_zadost;
  EXPECT_EQ(q->owner, r);
  // servers counts the units that took the request, a and b but not busy, while count is the
  // number of hexes on the path. The path itself starts at block[1]; the owner's own hex is kept
  // in origin.
  EXPECT_EQ(q->servers, 2);
  EXPECT_EQ(q->count, 3);
  EXPECT_EQ(q->origin, (TPoint{kX, kY}));
  EXPECT_EQ(q->block[1], (TPoint{kX + 1, kY}));
  EXPECT_EQ(q->block[3], (TPoint{kX + 3, kY + 1}));
  EXPECT_EQ(r->request, q);
}

TEST_F(DodgeRequests, EnemiesBusyServersAndTheOwnTargetAreNotAsked) {
  SetMutual(1, 2, 2);
  TQMHuman* r = Walker(kX, kY, 0);
  TQMHuman* enemy = Idle(2, kX + 1, kY);
  TQMHuman* target = Idle(1, kX + 2, kY);
  TQMHuman* serving = Idle(1, kX + 3, kY);
  TDodgeRequest* other = NewDodgeRequest(target);
  // The count is set by hand because serving is given the record directly below, without passing
  // through the code that asks units and counts them.
  other->servers = 1;
  serving->plnena_zadost = other;
  Task(r, 'M', target);
  r->plan = 0x222;
  clear_planned_path(r);
  EXPECT_EQ(enemy->plnena_zadost, nullptr);
  EXPECT_EQ(target->plnena_zadost, nullptr);
  EXPECT_EQ(serving->plnena_zadost, other);
  EXPECT_EQ(r->request, nullptr);  // nobody took it: no record was made
}

TEST_F(DodgeRequests, WildCreaturesOnEntrancesAreAskedWhateverTheyDo) {
  SetMutual(0, 1, 2);
  TQMBuilding* depot = Building(rules_test::kDepot, 1, kX, kY);
  // The entrance items are offsets from the building's position: {0, 2} is (10, 10), where the ape
  // stands, and {1, 2} is (11, 10), where the guard stands.
  depot->entrances.items = {{0, 2}, {1, 2}};
  TQMHuman* ape = Idle(0, kX, kY + 2, 1);  // hostile and busy, but side-less nature
  ape->nation = 0;
  TQMHuman* guard = Idle(1, kX + 1, kY + 2, 4);  // standing: asked by a building
  vyklidit_vstupy(depot);
  EXPECT_NE(ape->plnena_zadost, nullptr);
  EXPECT_EQ(guard->plnena_zadost, ape->plnena_zadost);
  EXPECT_EQ(ape->plnena_zadost->count, 3);
  // On a planned path (not wild) the same hostile ape is left alone.
  ReleaseDodgeRequest(ape);
  TQMHuman* r = Walker(kX - 1, kY + 2, 1);
  r->plan = 0x2;
  clear_planned_path(r);
  EXPECT_EQ(ape->plnena_zadost, nullptr);
  EXPECT_THROW(vyklidit_vstupy(Driver(kX + 5, kY + 5, 0, 3)), foundation::EQuelError);
}

TEST_F(DodgeRequests, StandingMacroBlockersAreReported) {
  std::vector<int32_t> reported;
  SimulationHooks.mc_move_blocked = [&](int32_t mc, PQMUnit member, PQMUnit blocker) {
    // Three numbers are packed into one so that a single comparison checks the command, the member
    // and the blocker together.
    reported.push_back(mc * 10000 + member->cislo * 100 + blocker->cislo);
  };
  TQMHuman* r = Walker(kX, kY, 0);
  r->mc_commands = 3;
  TQMHuman* stander = Idle(1, kX + 1, kY, 4);
  r->plan = 0x2;
  clear_planned_path(r);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], 3 * 10000 + r->cislo * 100 + stander->cislo);
}

TEST_F(DodgeRequests, VehiclesAlsoAskTheUnitsWhoseFootprintTouchesTheHex) {
  TQMVehicle* r = Driver(kX, kY, 1, 3);
  TQMVehicle* big = Vehicle(1, 1, 1, kX + 3, kY);
  big->footprint = 3;
  big->state = 3;
  // Vehicle is created before its footprint is changed, so the hex is vacated and Place_unit
  // enters it again with footprint 3. Otherwise the neighbouring hexes would not carry the marks
  // this test depends on.
  map::Hex(kX + 3, kY).occupant = nullptr;
  Place_unit(big, false);  // covers kX+2..kX+4 on the row, marks beyond
  r->plan = 0x2;            // ahead: direction 1, to kX+1, a marked hex next to big's body
  ASSERT_NE(map::Hex(kX + 1, kY).blocked_directions, 0);
  clear_planned_path(r);
  EXPECT_NE(big->plnena_zadost, nullptr);
  RemoveFromGrid(big, false);
}

TEST_F(DodgeRequests, LongListsAreCutAtThirtyHexes) {
  TQMBuilding* f = Building(rules_test::kFactory, 1, 8, 1);
  f->dir = 3;  // lanes run down the rows
  // Lanes start at (9, 1), (8, 1) and (7, 0) and list 2..12 steps each: 33 hexes,
  // of which the last three of the third lane are cut.
  TQMHuman* near = Idle(1, 8, 5);
  // The first two lanes use 22 hexes, leaving 8 for the third, which runs from (7, 2) to (7, 9).
  // So kept stands on the very last hex that fits, and cut at (7, 11) is beyond the limit.
  TQMHuman* kept = Idle(1, 7, 9);
  TQMHuman* cut = Idle(1, 7, 11);
  clear_exit_lane(f, 11);
  ASSERT_NE(near->plnena_zadost, nullptr);
  EXPECT_EQ(near->plnena_zadost->count, kMaxDodgeHexes);
  EXPECT_EQ(kept->plnena_zadost, near->plnena_zadost);
  EXPECT_EQ(cut->plnena_zadost, nullptr);
  EXPECT_THROW(clear_exit_lane(near, 2), foundation::EQuelError);

  tbuildingcreate site;
  site.type = rules_test::kDepot;
  site.head.x = 14;
  site.head.y = 10;
  TQMHuman* on_site = Idle(1, 14, 10);
  // No building exists on the site yet; the request is made from the creation data alone, with
  // near as the unit that asks.
  clear_building_site(near, site);
  EXPECT_NE(on_site->plnena_zadost, nullptr);
}

}  // namespace
