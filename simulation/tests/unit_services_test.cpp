// Unit services: side changes, vehicles, exits, falls, turns and sight tests.
#include "simulation/unit_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/random_streams.h"
#include "simulation/grid_placement.h"
#include "simulation/movement_data.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_start.h"
#include "simulation/unit_sight.h"
#include "map/model/sight.h"
#include "rules_fixture.h"
#include "simulation/definitions/game_ids.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Runs the services that change a unit's side, put a person into or out of a vehicle, and pick
// hexes, directions and witnesses, on units placed by each test. Reports to the rest of the
// program go through SimulationHooks, which the fixture points at log_ so that a test can check
// their order. Many tests change one field between calls and look at how the result moves. The
// second fixture, further down, works on the sight counters of the hexes, where a sight put on has
// to be taken off again.
class UnitServices : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    InitMoveCostTables();
    RebuildMovementData();
    foundation::InitRandomStreams(9);
    SimulationHooks.add_history_event = [this](int32_t side, int32_t kind, int32_t value) {
      log_.push_back("history " + std::to_string(side) + " " + std::to_string(kind) + " " + std::to_string(value));
    };
    SimulationHooks.move_face_image = [this](int32_t from, int32_t to) {
      log_.push_back("face " + std::to_string(from) + " " + std::to_string(to));
    };
    SimulationHooks.recolour_unit = [this](PQMUnit o) { log_.push_back("colour " + std::to_string(o->cislo)); };
  }
  void TearDown() override {
    // The hooks hold this fixture's address, so they are reset before it is destroyed.
    SimulationHooks = TSimulationHooks{};
    RulesFixture::TearDown();
  }
  std::vector<std::string> log_;
  static constexpr int32_t kX = 10, kY = 8;
};

TEST_F(UnitServices, ASideChangeGivesANewNumberAndDropsForeignTasks) {
  SetMutual(1, 2, 2);
  TQMHuman* captor = Person(3, 1, kX, kY);
  TQMVehicle* v = Vehicle(1, 1, 2, kX + 2, kY);
  TQMHuman* hunter = Person(1, 1, kX + 5, kY);
  // The hunter is of side 1, so its order against the vehicle is dropped once the vehicle joins
  // that side.
  Task(hunter, 'A', v);
  Task(v, 'M', nullptr, 3, 3);
  v->mc_commands = 7;
  const int32_t old_number = v->cislo;
  ChangeUnitSide(captor, v);
  EXPECT_EQ(v->side, 1);
  EXPECT_NE(v->cislo, old_number);
  // The old number finds nothing any more, so code that holds a number across a side change must
  // read it again.
  EXPECT_EQ(object_by_number(old_number), nullptr);
  EXPECT_EQ(object_by_number(v->cislo), v);
  EXPECT_TRUE(v->unitmode);
  EXPECT_EQ(v->mc_commands, 0);
  EXPECT_EQ(v->tasks, nullptr);
  EXPECT_EQ(hunter->tasks, nullptr);
  EXPECT_EQ(v->unsuitable[3], -1);
  // The order counts: the face moves from the old number to the new one first, then come the
  // entries for the losing side 2 and the gaining side 1, then the colours.
  const std::vector<std::string> expected{
      "face " + std::to_string(old_number) + " " + std::to_string(v->cislo), "history 2 2 1", "history 1 4 2",
      "colour " + std::to_string(v->cislo)};
  EXPECT_EQ(log_, expected);
  // The same side: only the colours.
  log_.clear();
  const int32_t number = v->cislo;
  ChangeUnitSide(captor, v);
  EXPECT_EQ(v->cislo, number);
  EXPECT_EQ(log_, std::vector<std::string>{"colour " + std::to_string(number)});
}

TEST_F(UnitServices, EnteringMakesTheDriverAndRedirectsReferences) {
  TQMHuman* p = Person(2, 1, kX, kY);
  TQMVehicle* v = Vehicle(1, 1, 0, kX + 1, kY);
  TQMHuman* follower = Person(1, 1, kX + 4, kY);
  Task(follower, 'M', p);
  p->plan = 0x21;
  p->activity = 3;
  v->driver_tick = 55;
  EnterVehicle(p, v);
  EXPECT_EQ(p->inside.get(), v);
  EXPECT_EQ(v->driver.get(), p);
  EXPECT_EQ(v->driver_tick, 0);
  EXPECT_EQ(v->side, 1);
  EXPECT_EQ(follower->tasks->target.get(), v);
  EXPECT_EQ(p->plan, 0);
  EXPECT_EQ(p->activity, 0);
  EXPECT_TRUE(p->activity_changed);
}

TEST_F(UnitServices, CapturingTakesTheVehicleOverWithThePersonsTasks) {
  SetMutual(1, 2, 2);
  TQMHuman* p = Person(3, 1, kX, kY);
  TQMVehicle* v = Vehicle(1, 1, 2, kX + 1, kY);
  Task(p, 'E', v);
  Task(p, 'M', nullptr, 4, 4);
  Task(v, 'M', nullptr, 9, 9);
  int32_t captured_by = 0;
  SimulationHooks.mc_report_captured_vehicle = [&](PQMUnit c, PQMUnit) { captured_by = c->cislo; };
  p->mc_commands = 3;
  EnterAndCaptureVehicle(p, v);
  EXPECT_EQ(map::Hex(kX, kY).occupant, nullptr);  // off the grid
  EXPECT_EQ(v->side, 1);
  EXPECT_EQ(v->driver.get(), p);
  EXPECT_EQ(captured_by, p->cislo);
  EXPECT_EQ(p->tasks, nullptr);
  ASSERT_NE(v->tasks, nullptr);  // the boarding task ended, the move went over
  EXPECT_EQ(v->tasks->x, 4);
  // The move to 9, 9 that the vehicle had from its former side is gone, not queued behind.
  EXPECT_EQ(v->tasks->next, nullptr);
}

TEST_F(UnitServices, LeavingHandsTasksBackAndKeepsAnOrderAboutTheDriver) {
  TQMHuman* p = Person(3, 1, kX, kY);
  p->footprint = 1;
  TQMVehicle* v = Vehicle(1, 1, 1, kX + 1, kY);
  EnterVehicle(p, v);
  map::Hex(kX, kY).occupant = nullptr;
  Task(v, 'X');             // the exit order itself: finished on leaving
  Task(v, ',', p, 5, 5);    // about the driver: goes with it, aimed at the vehicle
  Task(v, 'M', nullptr, 7, 7);
  LeaveVehicle(p, kX + 1, kY + 1);
  EXPECT_EQ(p->inside.get(), nullptr);
  EXPECT_EQ(v->driver.get(), nullptr);
  EXPECT_EQ(map::Hex(kX + 1, kY + 1).occupant, p);
  // The person faces away from the vehicle, along the step from its hex to the exit hex.
  EXPECT_EQ(p->dir, hex_direction(kX + 1, kY, kX + 1, kY + 1));
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, ',');
  EXPECT_EQ(p->tasks->target.get(), v);
  EXPECT_EQ(p->tasks->next, nullptr);
  ASSERT_NE(v->tasks, nullptr);
  EXPECT_EQ(v->tasks->code, 'M');

  // Any other head: the whole list goes to the person.
  ClearTasks(p);
  map::Hex(kX + 1, kY + 1).occupant = nullptr;
  EnterVehicle(p, v);
  ClearTasks(v);
  Task(v, 'X');
  Task(v, 'M', nullptr, 2, 2);
  Task(v, 'M', nullptr, 3, 3);
  // The exit order ends as before, and with a plain move next in line both moves go over in their
  // order, leaving the vehicle without tasks.
  LeaveVehicle(p, kX, kY);
  EXPECT_EQ(v->tasks, nullptr);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->x, 2);
  ASSERT_NE(p->tasks->next, nullptr);
  EXPECT_EQ(p->tasks->next->x, 3);
  LeaveVehicle(p, kX + 3, kY);  // not inside anything: nothing happens
  EXPECT_EQ(p->x, kX);
}

TEST_F(UnitServices, TheDriverGetsOutWhereItIsCheapestWithTheSidesHalved) {
  TQMVehicle* v = Vehicle(1, 1, 1, kX, kY);
  v->dir = 0;
  // On even ground the third and sixth candidates cost half: the third (direction 2
  // then 1, weight +1) wins over the sixth (direction 5 then 4, weight +2).
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ChooseExitHex(v, x, y));
  const TPoint third = hex_step(hex_step(kX, kY, 2).x, hex_step(kX, kY, 2).y, 1);
  EXPECT_EQ(TPoint(x, y), third);
  Person(1, 1, third.x, third.y);
  ASSERT_TRUE(ChooseExitHex(v, x, y));
  const TPoint sixth = hex_step(hex_step(kX, kY, 5).x, hex_step(kX, kY, 5).y, 4);
  EXPECT_EQ(TPoint(x, y), sixth);
}

TEST_F(UnitServices, FreeDirectionsAreTriedOutwardsFromTheHeading) {
  TQMHuman* p = Person(1, 1, kX, kY);
  p->dir = 2;
  // From heading 2 the order is 2, 1, 3, 0, 4, 5: the heading, then one step to either side, then
  // two, then the opposite, with the lower side first. With all six blocked, dir is left at the
  // last one tried, 5, so only the return value tells that nothing was found.
  const struct {
    std::vector<int32_t> blocked;
    bool found;
    int32_t dir;
  } cases[] = {{{}, true, 2}, {{2}, true, 1}, {{2, 1}, true, 3}, {{2, 1, 3, 0, 4}, true, 5},
               {{0, 1, 2, 3, 4, 5}, false, 5}};
  for (const auto& c : cases) {
    std::vector<PQMUnit> blockers;
    for (const int32_t d : c.blocked) {
      const TPoint n = hex_step(kX, kY, d);
      blockers.push_back(Person(1, 1, n.x, n.y));
    }
    int32_t dir = -1;
    EXPECT_EQ(FindFreeDirection(p, dir), c.found);
    EXPECT_EQ(dir, c.dir);
    // Clearing the occupant is enough to free the ring of hexes for the next case; the records
    // themselves are not removed.
    for (PQMUnit b : blockers) map::Hex(b->x, b->y).occupant = nullptr;
  }
}

TEST_F(UnitServices, SightReachesItsRangeInWorldUnitsPlusHeight) {
  TQMHuman* p = Person(1, 1, 6, kY);
  p->sight = 5;
  // With a sight of 5, a sixth hex needs either 1 extra or a viewer standing 3 levels up; 2 levels
  // fall short.
  const struct {
    int32_t dx, extra, height;
    bool seen;
  } cases[] = {{5, 0, 0, true}, {6, 0, 0, false}, {6, 1, 0, true}, {6, 0, 2, false}, {6, 0, 3, true}};
  for (const auto& c : cases) {
    map::Hex(6, kY).height_level = static_cast<uint8_t>(c.height);
    EXPECT_EQ(CanSeeHex(p, 6 + c.dx, kY, c.extra), c.seen) << c.dx << " " << c.extra << " " << c.height;
  }
  // Only looking down helps: a target hex above the viewer adds nothing.
  map::Hex(6, kY).height_level = 0;
  map::Hex(12, kY).height_level = 3;
  EXPECT_FALSE(CanSeeHex(p, 12, kY, 0));
  EXPECT_FALSE(CanSeeHex(p, 6, kY + 101, 200));  // beyond the row reach whatever the sight
}

TEST_F(UnitServices, TheNearestSeeingPersonOfTheSideWitnesses) {
  TQMHuman* far = Person(1, 1, kX - 6, kY);
  TQMHuman* first = Person(1, 1, kX + 3, kY);
  TQMHuman* tie = Person(1, 1, kX - 3, kY);
  TQMHuman* other = Person(1, 2, kX + 1, kY);
  for (TQMHuman* p : {far, first, tie, other}) p->sight = 10;
  // The person called other is nearest at one hex but belongs to side 2; first and tie are both
  // three hexes off, and first, created earlier, is taken.
  EXPECT_EQ(NearestWitness(kX, kY, 1), first);
  first->sight = 0;
  EXPECT_EQ(NearestWitness(kX, kY, 1), tie);
  tie->placed = 0;
  EXPECT_EQ(NearestWitness(kX, kY, 1), far);
  EXPECT_EQ(NearestWitness(kX + 26, kY, 1), nullptr);  // 20 hexes or more
}

TEST_F(UnitServices, TurningPicksTheShorterSideAndTigersStepInstead) {
  TQMHuman* p = Person(1, 1, kX, kY);
  TQMHuman* target = Person(1, 1, kX - 2, kY);  // direction 4
  p->dir = 1;
  EXPECT_FALSE(TurnToFace(p, target, 12));
  EXPECT_EQ(p->activity, act_turn_left);  // (4 - 1) = 3 > 2
  EXPECT_EQ(p->activity_duration, 12);
  p->activity = 0;
  p->dir = 5;
  TurnToFace(p, target, 12);
  EXPECT_EQ(p->activity, act_turn_left);  // (4 - 5 + 6) mod 6 = 5
  p->activity = 0;
  p->dir = 2;
  TurnToFace(p, target, 12);
  // Here (4 - 2) = 2 is not above 2, so the turn goes right; the exact opposite, a difference of
  // 3, went left.
  EXPECT_EQ(p->activity, act_turn_right);
  p->activity = 0;
  p->dir = 4;
  EXPECT_TRUE(TurnToFace(p, target, 12));
  EXPECT_EQ(p->activity, 0);
}

TEST_F(UnitServices, MountsKneelDownAndStandUp) {
  TQMVehicle* m = Vehicle(1, 1, 1, kX, kY);
  StopKneel(m);  // not kneeling: nothing
  EXPECT_EQ(m->anim_state, 0);
  StartKneel(m);
  EXPECT_EQ(m->activity, 11);
  EXPECT_EQ(m->anim_state, 11);
  EXPECT_EQ(m->activity_duration, 20);
  EXPECT_EQ(m->faze, 1);
  m->faze = 9;
  StartKneel(m);  // already going down
  EXPECT_EQ(m->faze, 9);
  StopKneel(m);
  EXPECT_EQ(m->anim_state, 13);
  EXPECT_EQ(m->faze, 1);
}

TEST_F(UnitServices, FallingPeopleTakeASecondHexWhereThereIsRoom) {
  TQMHuman* p = Person(1, 1, kX, kY);
  p->footprint = 1;
  p->dir = 0;
  // This refers into the shared definitions, so FallDown sees the offsets written below, and the
  // saved one has to go back at the end.
  auto& offset = Definitions.def_people.classes[1].fall_directions[p->nation][p->sex];
  const auto saved = offset;
  // 6 lies outside the directions 0 to 5 and stands for no second hex: the person stays put.
  offset = 6;
  FallDown(p);
  EXPECT_EQ(p->step_dir, 6);
  EXPECT_EQ(p->x, kX);
  offset = 3;  // falls backwards: direction 3 first
  // Heading 0 plus offset 3 gives direction 3: the person moves one hex to row kY + 1 but keeps
  // facing 0.
  FallDown(p);
  EXPECT_EQ(p->step_dir, 3);
  EXPECT_EQ(p->dir, 0);
  EXPECT_EQ(p->y, kY + 1);
  offset = saved;
}

TEST_F(UnitServices, SortNumbersPutImportantPeopleFirst) {
  TQMHuman* p = Person(1, 1, kX, kY);
  p->importance = 40;
  TQMVehicle* v = Vehicle(1, 1, 1, kX + 2, kY);
  SetSortNum(p);
  SetSortNum(v);
  // Lower numbers come first: an importance of 40 gives 960, ahead of the vehicle's 1000.
  EXPECT_EQ(p->sortnum, 1000 - 40);
  EXPECT_EQ(v->sortnum, 1000);
}

}  // namespace

namespace {

using namespace simulation;

// Tests of the sight counters, which go up when a unit's sight is applied and down when it is
// taken off. The two must balance, or a hex would go on counting as seen with nobody seeing it.
class UnitSightServices : public rules_test::RulesFixture {
 protected:
  static int32_t Counter(const TQMUnit* o, int32_t x, int32_t y) {
    return map::SightCounter(x, y, map::FogSideOf(o->side));
  }
  static constexpr int32_t kX = 10, kY = 8;
};

TEST_F(UnitSightServices, SeersOfAPlaceTakeTheirSightOffAndBack) {
  TQMHuman* near = Person(4, 1, kX, kY);
  TQMHuman* far = Person(1, 1, kX + 9, kY + 6);
  near->sight = far->sight = 3;
  ApplyUnitSight(near, true);
  ApplyUnitSight(far, true);
  const int32_t seen_near = Counter(near, kX + 1, kY), seen_far = Counter(far, kX + 9, kY + 7);
  ASSERT_GT(seen_near, 0);
  ASSERT_GT(seen_far, 0);
  // The person called near stands two hexes from the place with a sight of 3, so its sight comes
  // off; this call has to be paired with the later one passing true.
  RefreshSightAround(nullptr, kX + 2, kY, false, 1);
  EXPECT_LT(Counter(near, kX + 1, kY), seen_near);
  EXPECT_EQ(Counter(far, kX + 9, kY + 7), seen_far);  // does not see the place
  RefreshSightAround(nullptr, kX + 2, kY, true, 1);
  EXPECT_EQ(Counter(near, kX + 1, kY), seen_near);
  // Scouts (class 4) take their sight off and put it back: the counters stay.
  ResightScouts(1);
  EXPECT_EQ(Counter(near, kX + 1, kY), seen_near);
  ApplyUnitSight(near, false);
  ApplyUnitSight(far, false);
}

TEST_F(UnitSightServices, ResearchRecomputesOnlyTheKindsItsUpgradesTouch) {
  const auto saved = Definitions.def_upgrades;
  constexpr int32_t kTech = 20;
  Definitions.def_upgrades.count = 2;
  tdefupgrade& people = Definitions.def_upgrades.upgrades[1];
  people = tdefupgrade{};
  // With tech 20 this upgrade goes from 0 to 5, while the flat one stays at 3 and so gives no
  // reason to recompute.
  people.values = {0, 5, 10, 15};
  people.techs = {0, kTech, 0, 0};
  people.uhp = 1;
  tdefupgrade& flat = Definitions.def_upgrades.upgrades[2];  // researched and unchanged: touches nothing
  flat = tdefupgrade{};
  flat.values = {3, 3, 3, 3};
  flat.techs = {0, kTech, 0, 0};
  flat.uvp = 1;
  Research(1, kTech);
  TQMHuman* own = Person(1, 1, kX, kY);
  TQMHuman* foreign = Person(1, 2, kX + 3, kY);
  TQMVehicle* car = Vehicle(1, 1, 1, kX + 6, kY);
  // The speed serves as a mark: where 12345 is gone afterwards, the unit was recomputed.
  for (PQMUnit o : std::initializer_list<PQMUnit>{own, foreign, car}) o->speed = 12345;
  RefreshAfterResearch(kTech, 1);
  EXPECT_NE(own->speed, 12345);
  EXPECT_EQ(foreign->speed, 12345);
  EXPECT_EQ(car->speed, 12345);
  // Before the side has it, the unchanged upgrade counts as well.
  RulesState.tech_states[kTech][1].researched = 0;
  RefreshAfterResearch(kTech, 1);
  EXPECT_NE(car->speed, 12345);
  Definitions.def_upgrades = saved;
}

}  // namespace
