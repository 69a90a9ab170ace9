// Idle behaviour of people and creatures on a small map: what each does and how
// many draws of stream 6 it takes.
#include "simulation/idle_behaviour.h"

#include <gtest/gtest.h>

#include "foundation/random_streams.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/dodge_requests.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/tests/stream_draws.h"
#include "rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Runs single idle steps of people and animals and checks both the outcome and how many random
// numbers each took from stream 6. Setup prepares the movement costs and seeds the streams, then
// each test places units, calls one idle function and reads the unit and the grid. Draw counts
// matter as much as movement here, because an extra draw would shift the results of later users of
// the same stream. Tests that loop over cases take their units off the grid and out of the object
// table before the next round.
class IdleBehaviour : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    InitMoveCostTables();
    RebuildMovementData();
    // A fixed seed gives the same draws on each run; the herd test reseeds for itself.
    foundation::InitRandomStreams(5);
  }
  void TearDown() override {
    // Dodge requests are released while the objects are still in the table, before the fixture's
    // own teardown.
    for_each_table_object([](PQMUnit o) { ReleaseDodgeRequests(o); });
    RulesFixture::TearDown();
  }
  // Serves for soldiers as well as animals. A hit_by of -1 means nobody has hit the unit.
  static TQMHuman* Animal(int32_t cls, int32_t side, int32_t x, int32_t y) {
    TQMHuman* p = Person(cls, side, x, y, 0);
    p->footprint = 1;
    p->speed = 25;
    p->hit_by = -1;
    return p;
  }
  // Scans the whole map, since a unit in motion can hold a second hex besides its own.
  static int32_t CellsHeldBy(PQMUnit o) {
    int32_t n = 0;
    for_each_map_hex([&](int32_t x, int32_t y) { n += map::Hex(x, y).occupant == o; });
    return n;
  }
  template <class Call>
  static int32_t DrawsOf(Call call) {
    // Counts stream 6 alone; draws from other streams would not show up in the result.
    return simulation_test::DrawsOf(6, call);
  }
};

TEST_F(IdleBehaviour, ATigerAtTheEdgeHoldsOnlyTheHexItTurnsTo) {
  // A tiger facing the edge: the hex ahead is open ground, the hex beyond it off the map.
  const int32_t tx = 9, ty = 1;
  const TPoint ahead = hex_step(tx, ty, 0);
  // From row 1, two rows up is row -1, so a step beyond the hex ahead has nowhere to go.
  ASSERT_TRUE(hex_out_of_map(tx, ty - 2));
  // The border row is closed to movement; this one hex of it is opened.
  map::Hex(ahead.x, ahead.y).terrain_kind = 1;
  map::Hex(ahead.x, ahead.y).passability = 0;
  map::Hex(ahead.x, ahead.y).blocked = 0;
  map::Hex(ahead.x, ahead.y).ground_kind = map::Hex(tx, ty).ground_kind;
  TQMHuman* tiger = Animal(kClassTiger, 0, tx, ty);
  tiger->dir = 0;
  ASSERT_GT(HumanEnterCost(tiger, ahead.x, ahead.y, 0), 0);  // the straight step starts first

  EXPECT_TRUE(tiger_idle(tiger, 100, true));
  EXPECT_EQ(map::Hex(ahead.x, ahead.y).occupant, nullptr);  // given up and let go
  // A moving tiger holds the hex it leaves and the one it enters; a resting one holds just its
  // own. A third hex would mean the abandoned step was not released.
  EXPECT_EQ(CellsHeldBy(tiger), tiger->moving ? 2 : 1);
  // Home stays at the starting hex (9, 1), not at the hex it gave up.
  EXPECT_EQ(std::make_pair(tiger->mode_x, tiger->mode_y), std::make_pair(tx, ty));
  EXPECT_EQ(tiger->state, 4);
}

TEST_F(IdleBehaviour, WhoDoesNothingDrawsNothing) {
  TQMHuman* tamed = Animal(kClassTiger, 0, 5, 5);
  TQMHuman* keeper = Animal(kClassSoldier, 1, 5, 7);
  tamed->tamer = keeper;
  TQMHuman* crawler = Animal(kClassSoldier, 1, 9, 5);
  crawler->crawl = true;
  // Its stav1, the fear level, is left untouched; the flight test raises it to 200 to set an
  // animal running.
  TQMHuman* calm = Animal(kClassBaggie, 0, 12, 5);
  TQMHuman* lost = Animal(kClassSoldier, 1, 14, 9);
  lost->mode_x = lost->x + 12;  // home beyond every stroll
  lost->mode_y = lost->y;
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"tamed tiger", [&] { EXPECT_FALSE(tiger_idle(tamed, 100, false)); }},
      {"crawler", [&] { human_idle(crawler); }},
      {"calm herd animal", [&] { herd_flight_step(calm); }},
      {"far from home", [&] { wander_near_home(lost); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawsOf(c.call), 0) << c.what;
    EXPECT_EQ(lost->activity, 0) << c.what;
  }
}

TEST_F(IdleBehaviour, AStrollStaysNearHomeAtHalfAgainTheWalkingTime) {
  TQMHuman* p = Animal(kClassSoldier, 1, 9, 7);
  for (int32_t i = 0; i < 12; ++i) {
    // Home is moved to where the unit stands each round, so the distance check below measures this
    // one step and not a drift over twelve.
    p->mode_x = p->x;
    p->mode_y = p->y;
    p->activity = 0;
    EXPECT_EQ(DrawsOf([&] { wander_near_home(p); }), 1);
    ASSERT_TRUE(p->moving);
    EXPECT_EQ(hex_distance(p->step_x, p->step_y, p->mode_x, p->mode_y), 1);
    // Read now, before the unit is put back at rest.
    const int32_t stroll = p->activity_duration;
    // The step is undone on the grid so that the ordinary cost is asked for a resting unit, and so
    // that the next round can start a new stroll.
    RemoveFromGridWithPrevious(p, false);
    p->moving = false;
    Place_unit(p, false);
    const int32_t walk = StepDuration(p->speed, HumanEnterCost(p, p->step_x, p->step_y, p->step_dir));
    // Multiplying before the integer division matters: a walk of 25 gives 75 / 2 = 37, while 25 /
    // 2 * 3 would give 36.
    EXPECT_EQ(stroll, 3 * walk / 2);
  }
}

TEST_F(IdleBehaviour, AFrightenedHerdAnimalFleesAndSpreadsItsFear) {
  const int32_t x = 9, y = 7;
  // Eight seeds try different draws; the number of draws and the rule about distance must hold for
  // each of them.
  for (int32_t seed = 1; seed <= 8; ++seed) {
    foundation::InitRandomStreams(static_cast<uint32_t>(seed));
    TQMHuman* animal = Animal(kClassBaggie, 0, x, y);
    TQMHuman* mate = Animal(kClassBaggie, 0, x - 2, y);
    TQMHuman* stranger = Animal(kClassSoldier, 1, x + 3, y);
    animal->stav1 = 200;
    mate->stav1 = 10;
    EXPECT_EQ(DrawsOf([&] { herd_flight_step(animal); }), 6);
    EXPECT_EQ(mate->stav1, 100);  // half of the animal's fear
    ASSERT_TRUE(animal->moving) << seed;
    // The stranger starts three hexes away, so the step may keep that distance or widen it but not
    // come closer.
    EXPECT_GE(hex_distance(animal->step_x, animal->step_y, stranger->x, stranger->y),
              hex_distance(x, y, stranger->x, stranger->y))
        << seed;
    for (PQMUnit o : {PQMUnit(animal), PQMUnit(mate), PQMUnit(stranger)}) {
      // The units leave the grid, then the object table, and only then are their records freed, so
      // neither is left pointing at freed memory.
      RemoveFromGridWithPrevious(o, false);
      leave_object(o);
      free_object_record(o);
    }
  }
}

TEST_F(IdleBehaviour, AFishOutOfWaterWeakens) {
  const struct {
    uint8_t ground;
    int32_t health;
  } cases[] = {{1, 250}, {4, 1000}, {5, 1000}};
  // Ground kind 1 costs the fish 750 of its 1000 health in a single idle call and sets pool to
  // -1000; kinds 4 and 5 cost nothing. The state becomes 4 in each case.
  for (const auto& c : cases) {
    TQMHuman* fish = Animal(kClassFish, 0, 9, 7);
    map::Hex(9, 7).ground_kind = c.ground;
    human_idle(fish);
    EXPECT_EQ(fish->health, c.health) << int{c.ground};
    EXPECT_EQ(fish->pool, c.health == 250 ? -1000 : 0);
    EXPECT_EQ(fish->state, 4);
    // The next case uses the same hex, so this fish has to go first.
    RemoveFromGridWithPrevious(fish, false);
    leave_object(fish);
    free_object_record(fish);
  }
}

}  // namespace
