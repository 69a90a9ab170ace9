// Health by time: regeneration, falling into the red, bleeding to death, sleeping
// off a stun, and vehicles and buildings burning down, tick by tick.
#include <vector>

#include "engine/engine_modules.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/activities.h"
#include "simulation/health.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/task_list.h"
#include "simulation/unit_sight.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Each test starts from a freshly reset combat part and a known tick, then drives the world by
// hand through Run, so every expected number below can be counted in steps.
class HealthTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    // 1000 is a multiple of 20, so a step run straight after SetUp is already a regeneration tick.
    session::SessionValues.current_tick = 1000;
  }
  void TearDown() override {
    // The hook outlives a single test, so it is cleared here; otherwise a dialogue set by one test
    // would still be on in the next.
    SimulationObjectsHooks.dialogue_on = nullptr;
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // Runs the step for n ticks (the tick is raised after each).
  static void Run(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      step_health_and_dying();
      ++session::SessionValues.current_tick;
    }
  }
};

TEST_F(HealthTest, PeopleAboveFiveHundredRegenerateEveryTwentyTicks) {
  struct Case {
    int32_t health, after_100;
  };
  // Run(100) covers ticks 1000 to 1099, which hold five multiples of 20, so 600 becomes 605. 998
  // stops at the ceiling of 1000, and exactly 500 gains nothing.
  for (const Case& c : {Case{600, 605}, Case{500, 500}, Case{998, 1000}, Case{1000, 1000}}) {
    TQMHuman* p = Person(1, 1, 5, 5);
    p->health = c.health;
    Run(100);
    EXPECT_EQ(p->health, c.after_100) << c.health;
    // Frees the hex for the next case's person; the earlier person is not destroyed here.
    map::Hex(5, 5).occupant = nullptr;
  }
}

TEST_F(HealthTest, AWoundedPersonFallsBleedsAndDies) {
  TQMHuman* p = Person(1, 1, 5, 5);
  p->attr[1] = 5;  // bleeds every 10 ticks
  p->health = 20;
  Run(1);
  ASSERT_EQ(p->dying, 1) << "in the red";
  std::vector<int32_t> health;
  // The size limit ends the loop if the person never dies, so a failure shows up as a failed
  // assertion and not as a hang.
  while (p->dying > 0 && health.size() < 200) {
    Run(1);
    health.push_back(p->health);
  }
  ASSERT_EQ(p->dying, -1) << "dead";
  // 2 every tenth tick of the red: 18 at dying 10, ..., 2 at dying 90, 0 at 100.
  EXPECT_EQ(health[8], 18);
  // Entry i is recorded when dying has reached i + 2, so entry 79 is taken at 81, after eight
  // losses of 2: 20 - 16 = 4.
  EXPECT_EQ(health[9 + 10 * 7], 4);
  EXPECT_EQ(health.back(), 0);
  EXPECT_EQ(static_cast<int32_t>(health.size()), 99);
}

TEST_F(HealthTest, AStunnedPersonSleepsUntilTheStunIsOver) {
  TQMHuman* p = Person(1, 1, 5, 5);
  // 800 is far above the red, so the fall can come from the stun alone.
  p->health = 800;
  p->stun = 3;
  Run(1);
  EXPECT_EQ(p->dying, 1);
  Run(5);
  EXPECT_GT(p->dying, 1) << "still down while stunned";
  p->stun = 0;
  Run(1);
  EXPECT_EQ(p->dying, 0) << "up again";
}

TEST_F(HealthTest, DuringADialogueNobodyBleedsOrBurnsButPeopleRegenerate) {
  SimulationObjectsHooks.dialogue_on = [] { return true; };
  TQMHuman* bleeding = Person(1, 1, 5, 5);
  bleeding->attr[1] = 1;
  bleeding->health = 100;
  TQMHuman* healing = Person(1, 1, 7, 5);
  healing->health = 600;
  TQMVehicle* burning = Vehicle(kControlComputer, rules_test::kCannon, 1, 10, 5);
  burning->health = 100;
  // Ticks 1000 to 1039 hold two regeneration ticks, 1000 and 1020, hence 602 for the healthy
  // person.
  Run(40);
  EXPECT_EQ(bleeding->health, 100);
  EXPECT_EQ(burning->health, 100);
  EXPECT_EQ(healing->health, 602);
}

// Every hex's sight counters, row by row.
std::vector<int32_t> SightCounters() {
  std::vector<int32_t> all;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // Rows start and end at different columns, so each row uses its own bounds. The fixed order lets
  // two snapshots be compared entry by entry.
  for (int32_t r = g.first_row; r <= g.last_row; ++r)
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      for (const int32_t counter : map::SightCounters(c, r)) all.push_back(counter);
  return all;
}

TEST_F(HealthTest, CatchingFireAndGettingUpLeaveTheSightALoadRebuilds) {
  // A load rebuilds the counters from the placed objects' present ranges, so
  // a range changed in the step must take the old one off the hexes.
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 10, 5);
  TQMHuman* p = Person(1, 1, 5, 5);
  p->health = 800;
  p->stun = 3;
  // Brings the counters into line with the placed objects first, so a later difference can come
  // from the step alone.
  RecomputeSight();
  const int32_t slot = map::FogSideOf(1);
  // Makes sure the vehicle's own hex is seen before the fire; with no sight to take off, the
  // comparison below would prove little.
  ASSERT_GT(map::SightCounter(10, 5, slot), 0);
  v->health = 100;
  Run(1);
  ASSERT_EQ(v->dying, 1);
  ASSERT_EQ(v->sight, -1) << "a burning vehicle sees nothing";
  // The snapshot must be taken before RecomputeSight, which rebuilds the counters it is compared
  // with.
  std::vector<int32_t> stepped = SightCounters();
  RecomputeSight();
  EXPECT_EQ(stepped, SightCounters()) << "after catching fire";
  p->stun = 0;
  Run(1);
  ASSERT_EQ(p->dying, 0);
  stepped = SightCounters();
  RecomputeSight();
  EXPECT_EQ(stepped, SightCounters()) << "after getting up";
}

TEST_F(HealthTest, AVehicleBurnsDownByItsChassisDefenceAndStaysAWreck) {
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 10, 5);
  const int32_t defend = Definitions.def_vehicles.chassis[v->chassis].defend;
  const int32_t interval = defend / 2 + 1;
  v->health = 9;
  Run(1);
  ASSERT_EQ(v->dying, 1) << "it catches fire";
  int32_t ticks = 0;
  while (v->dying > 0 && ticks < 1000) {
    Run(1);
    ++ticks;
  }
  // 9 -> 6 -> 3 -> 0: three burns, one each interval of the burning counter.
  EXPECT_EQ(v->health, 0);
  EXPECT_EQ(v->dying, -1);
  // The first step already set dying to 1, so the third burn, at 3 * interval, comes one tick
  // sooner. With an interval of 4 the burns fall at 4, 8 and 12, which is 11 more steps.
  EXPECT_EQ(ticks, 3 * interval - 1);
  Run(5);
  EXPECT_EQ(v->dying, -6) << "a wreck counts down";
}

TEST_F(HealthTest, ABuildingBurnsButASiteUnderConstructionDoesNot) {
  TQMBuilding* ruin = Building(rules_test::kBarracks, 1, 5, 10);
  ruin->health = 8;
  ruin->armour = 6;  // burns 4 every 4 ticks
  TQMBuilding* site = Building(rules_test::kBarracks, 1, 10, 10);
  site->health = 50;
  // Activity 18 marks the site as under construction; its health of 50 would otherwise be low
  // enough to burn.
  site->activity = 18;
  Run(1);
  EXPECT_EQ(ruin->dying, 1);
  EXPECT_EQ(site->dying, 0);
  Run(7);  // burns at dying 4 and 8
  EXPECT_EQ(ruin->health, 0);
  EXPECT_EQ(ruin->dying, -1);
  EXPECT_EQ(site->health, 50);
}

TEST_F(HealthTest, ADamagedBuildingHaltsSendsItsPeopleOutAndResumesWhenRepaired) {
  TQMBuilding* b = Building(rules_test::kBarracks, 1, 5, 10);
  b->armour = 6;
  b->activity = 7;
  TQMHuman* p = Person(1, 1, 8, 8);
  PutInside(p, b);
  b->health = 200;
  Run(1);
  EXPECT_EQ(b->dying, 1);
  EXPECT_EQ(b->activity, act_damaged);
  // The halted activity is parked in suspend while act_damaged takes its place, and is put back
  // once health is high enough again.
  EXPECT_EQ(b->suspend, 7) << "the activity is kept";
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 'u') << "the occupant leaves";
  Run(3);
  int32_t tasks = 0;
  for (const TQMTask* t = p->tasks; t != nullptr; t = t->next) ++tasks;
  EXPECT_EQ(tasks, 1) << "one leave task, not one a tick";
  b->health = 600;
  Run(1);
  EXPECT_EQ(b->dying, 0);
  EXPECT_EQ(b->activity, 7) << "it resumes";
}

TEST_F(HealthTest, AFallingBuildingHurtsItsOccupantsButLeavesThemAlive) {
  const int32_t hurt = Definitions.game_constants.zraneni_ve_vybuchujici_budove;
  TQMBuilding* b = Building(rules_test::kBarracks, 1, 5, 10);
  TQMHuman* strong = Person(1, 1, 8, 8);
  TQMHuman* weak = Person(1, 1, 9, 8);
  PutInside(strong, b);
  PutInside(weak, b);
  // The blow equals the occupant's whole health, so plain subtraction would give 0; this checks
  // the floor of 1.
  weak->health = hurt;
  b->health = 0;
  // On a multiple of 20 the strong occupant could regain a point and miss the exact 1000 - hurt.
  session::SessionValues.current_tick = 1001;  // no regeneration on this tick
  Run(1);
  EXPECT_EQ(strong->health, 1000 - hurt);
  EXPECT_EQ(weak->health, 1) << "kept at 1";
}

TEST_F(HealthTest, ABurningMountWithoutADriverFallsOverBackwards) {
  struct Case {
    uint8_t dir;
    bool blocked;
    int32_t dx, dy;
  };
  for (const Case& c : {Case{0, false, HexDirCol[4], HexDirRow[4]}, Case{3, false, HexDirCol[1], HexDirRow[1]},
                        Case{0, true, 0, 0}}) {
    TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 10, 8);
    v->vehicle_type = 3;
    v->dir = c.dir;
    // Backwards is four directions on, wrapped to 0..5: 0 gives 4, and 3 gives 7, which wraps to
    // 1.
    const int32_t back = WrapHexDir(c.dir + 4);
    // The blocked case puts a person on the very hex the mount would fall onto; it then turns to
    // the new direction but keeps its place.
    TQMHuman* wall = c.blocked ? Person(1, 1, 10 + HexDirCol[back], 8 + HexDirRow[back]) : nullptr;
    v->health = 200;
    Run(1);
    EXPECT_EQ(v->dying, 1);
    EXPECT_EQ(v->dir, back);
    EXPECT_EQ(v->x, 10 + c.dx) << int(c.dir) << c.blocked;
    EXPECT_EQ(v->y, 8 + c.dy) << int(c.dir) << c.blocked;
    EXPECT_EQ(map::Hex(v->x, v->y).occupant, v);
    // Takes the mount off its hex so that the next case can put a new one at (10, 8).
    v->placed = 0;
    map::Hex(v->x, v->y).occupant = nullptr;
    if (wall != nullptr) {
      wall->placed = 0;
      map::Hex(wall->x, wall->y).occupant = nullptr;
    }
  }
}

TEST_F(HealthTest, ADyingDriverStopsItsVehicle) {
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 10, 8);
  TQMHuman* driver = Person(1, 1, 9, 9);
  PutInside(driver, v);
  AppendTask(v, false)->code = 'M';
  driver->health = 100;
  // The driver is already down before the step, so the vehicle's tasks must be cleared without
  // waiting for the moment of falling.
  driver->dying = 1;
  Run(1);
  EXPECT_EQ(v->tasks, nullptr);
}

}  // namespace
