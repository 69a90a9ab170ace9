// The destroyed-objects step against the world fixture: remains of people and
// vehicles, the salvage and value crates of buildings, released people and the
// arrival list's countdown.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/engine_modules.h"
#include "map/drawers/explosions.h"
#include "session/destroyed_objects.h"
#include "session/statistics.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/tests/world_fixture.h"

namespace {

using namespace simulation;
using session::ProcessDestroyedObjects;

// Each test sets up its objects, marks them as dying and runs the step, then compares the object
// table, the arrival list, the corpse list or the statistics with what should be left.
class DestroyedObjects : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::ResetEngineParts({"statistics history"});
    // The loss and kill test reads back() of a side's history, which needs at least one record, so
    // every side starts with one.
    for (auto& side : session::Statistics.history) side.emplace_back();
    // One explosion definition of every type, for the blasts of the dying.
    Definitions.def_explosions.count = 1;
    Definitions.def_explosions.entries[1].types.fill(1);
  }
  // The blasts still in flight go with the test's definitions.
  void TearDown() override {
    map::ClearExplosions();
    WorldFixture::TearDown();
  }

  // Sets only the two fields that mark an object as dying. Whatever else the step reads, such as
  // hit_side or vehicle_type, a test sets itself before the step runs.
  static void Kill(PQMUnit o, int32_t dying) {
    o->health = 0;
    o->dying = dying;
  }
  static size_t Corpses() { return static_cast<size_t>(std::distance(RulesState.CorpseList.begin(), RulesState.CorpseList.end())); }
  // Units of each resource 1..3 held by the crates of the arrival list.
  static std::array<int32_t, 4> CrateUnits() {
    // Index 0 stays unused, so a crate's type is its index. A crate's stav1 counts tens: a type 1
    // crate with stav1 4 adds 40 to units[1].
    std::array<int32_t, 4> units{};
    for (const PQMUnit o : WorldState.ArrivalList) {
      if (o->kind == kKindCrate && o->CrateType >= 1 && o->CrateType <= 3) units[o->CrateType] += 10 * o->stav1;
    }
    return units;
  }
  // Puts the building into base 1 whose pool holds the stock.
  static void GiveBase(TQMBuilding* b, int32_t cans, int32_t oil, int32_t siberium) {
    // The pool must exist before the base entry below, which keeps a plain pointer to it while
    // BasesState.pools owns it. Pools, bases and resources are all filled from index 1.
    BasesState.pools[1] = std::make_unique<TResourcePool>();
    BasesState.pools[1]->side = b->side;
    BasesState.pools[1]->resources = {0, cans, oil, siberium};
    BasesState.pool_count = 1;
    BasesState.bases[1] = {b->side, BasesState.pools[1].get(), TObjectRef(b)};
    BasesState.base_count = 1;
    b->base = 1;
  }
};

TEST_F(DestroyedObjects, PersonOnTheMapLeavesACorpseAndInsideNone) {
  TQMHuman* outside = Person(5, 5);
  TQMHuman* inside = Person(8, 8);
  TQMVehicle* car = Vehicle(12, 12, 1);
  inside->inside = car;
  // The numbers are taken before the step because the objects may be gone afterwards; from then on
  // they are looked up by number and not through the old pointers.
  const int32_t outside_number = outside->cislo, inside_number = inside->cislo;
  Kill(outside, -1);
  Kill(inside, -1);
  ProcessDestroyedObjects();
  EXPECT_EQ(object_by_number(outside_number), nullptr);
  EXPECT_EQ(object_by_number(inside_number), nullptr);
  ASSERT_EQ(Corpses(), 1u);
  EXPECT_EQ(RulesState.CorpseList.front()->x, 5);
  // A person not yet at -1 waits.
  TQMHuman* later = Person(3, 3);
  Kill(later, 0);
  ProcessDestroyedObjects();
  EXPECT_NE(object_by_number(later->cislo), nullptr);
}

TEST_F(DestroyedObjects, VehicleGoesBelowMinusTwentyAndMastodontAtOnce) {
  TQMVehicle* tank = Vehicle(6, 6, 1);
  const int32_t number = tank->cislo;
  // Both values must leave the vehicle in the table, since -21 is the first that removes it. The
  // lookup is an ASSERT because the tank is used again after it.
  for (const int32_t dying : {-1, -20}) {
    Kill(tank, dying);
    ProcessDestroyedObjects();
    ASSERT_NE(object_by_number(number), nullptr) << dying;
  }
  Kill(tank, -21);
  ProcessDestroyedObjects();
  EXPECT_EQ(object_by_number(number), nullptr);
  EXPECT_EQ(Corpses(), 0u);

  TQMVehicle* mount = Vehicle(10, 10, 1);
  // This type does not wait for -21: it goes at -1 as a person does, and leaves a corpse where the
  // tank above left none.
  mount->vehicle_type = kVehicleMastodont;
  const int32_t mount_number = mount->cislo;
  Kill(mount, -1);
  ProcessDestroyedObjects();
  EXPECT_EQ(object_by_number(mount_number), nullptr);
  ASSERT_EQ(Corpses(), 1u);
  EXPECT_EQ(RulesState.CorpseList.front()->chassis, 1);
}

TEST_F(DestroyedObjects, DepotOfABaseLeavesItsReducedStockAsCrates) {
  struct Case {
    std::array<int32_t, 3> stock, crates;
  };
  // The reduction is not one fixed share: 400 cans leave 200 but 1000 leave only 300, and the same
  // amounts of oil leave 80 and 110.
  for (const Case& c : {Case{{400, 400, 40}, {200, 80, 40}}, Case{{1000, 1000, 100}, {300, 110, 50}}}) {
    // Each case in a world of its own.
    TearDown();
    SetUp();
    TQMBuilding* depot = Building(14, 12);
    GiveBase(depot, c.stock[0], c.stock[1], c.stock[2]);
    const int32_t number = depot->cislo;
    Kill(depot, -21);
    ProcessDestroyedObjects();
    EXPECT_EQ(object_by_number(number), nullptr);
    const std::array<int32_t, 4> units = CrateUnits();
    EXPECT_EQ((std::array<int32_t, 3>{units[1], units[2], units[3]}), c.crates) << c.stock[0];
  }
}

TEST_F(DestroyedObjects, DismantledBuildingIsFinishedAtOnceWithItsValueAndFiveCans) {
  TQMBuilding* lab = Building(14, 12, 0, 2);
  Definitions.def_buildings.types[2].cans = 40;
  std::array<int32_t, 5> value{};
  // The value is worked out while the building still stands, as the step removes it.
  BuildingValue(lab, value, 1.0);
  lab->dismantling = true;
  lab->dismantle_health = 1000;
  const int32_t lab_number = lab->cislo;
  // At -1 an ordinary building would still wait, so its removal here shows that dismantling skips
  // the wait.
  Kill(lab, -1);
  ProcessDestroyedObjects();
  EXPECT_EQ(object_by_number(lab_number), nullptr);
  // Crates hold whole tens; the five extra cans round with the value.
  EXPECT_EQ(CrateUnits()[1], (value[1] + 5) / 10 * 10);
}

TEST_F(DestroyedObjects, ReleasedPeopleStandWithinThreeHexes) {
  Definitions.def_buildings.types[2].spawn_on_death = 2;
  Definitions.def_buildings.types[2].spawn_on_death_count = 4;
  TQMBuilding* barracks = Building(14, 12, 0, 2);
  // A side set by hand shows that the released people take it from the building.
  barracks->side = 3;
  Kill(barracks, -21);
  ProcessDestroyedObjects();
  int32_t released = 0;
  // The test creates no people itself, so each person found in the table was released by the
  // building.
  for_each_table_object([&](PQMUnit o) {
    if (o->kind != kKindPerson) return;
    ++released;
    EXPECT_LE(hex_distance(o->x, o->y, 14, 12), session::kSpawnRadius);
    EXPECT_EQ(o->side, 3);
    EXPECT_EQ(static_cast<TQMHuman*>(o)->class_, 2);
  });
  EXPECT_EQ(released, 4);
}

TEST_F(DestroyedObjects, ReleasedPersonWithoutAFreeHexIsSkipped) {
  // A map where nothing can stand: every hex is refused.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (!hex_out_of_map(x, y) && map::Hex(x, y).occupant == nullptr) Person(x, y, 1);
  int32_t before = 0;
  for_each_table_object([&](PQMUnit) { ++before; });
  // Called directly, without a dying building. The result counts the people placed, and the equal
  // table counts around it show that a refused person leaves no object behind.
  EXPECT_EQ(session::spawn_people_near(1, 2, 1, 1, 10, 10), 0);
  int32_t after = 0;
  for_each_table_object([&](PQMUnit) { ++after; });
  EXPECT_EQ(after, before);
}

TEST_F(DestroyedObjects, RandomHexInRadiusCoversEveryDistanceUpToTheRadius) {
  std::array<int32_t, 4> seen{};
  // Distance 0 is a single hex among the 37 within radius 3, so it takes many draws to be sure of
  // meeting it; an even draw would hit it about 11 times in 400.
  for (int32_t i = 0; i < 400; ++i) {
    int32_t x = 0, y = 0;
    session::RandomHexInRadius(15, 12, 3, x, y);
    const int32_t d = hex_distance(15, 12, x, y);
    // An ASSERT, because the distance is used next as an index into four counters.
    ASSERT_LE(d, 3);
    ++seen[static_cast<size_t>(d)];
  }
  for (const int32_t n : seen) EXPECT_GT(n, 0);
}

TEST_F(DestroyedObjects, ArrivalListObjectsCountDownAndGoBelowMinusFifteen) {
  PQMUnit going = Crate(4, 4, -1);
  PQMUnit staying = Crate(6, 4, -2);
  // The limit is tested before the countdown: -16 goes in this step, while -15 stays and is
  // lowered to -16. Counting down first would remove both.
  going->dying = -16;
  staying->dying = -15;
  ProcessDestroyedObjects();
  bool going_left = true, staying_left = false;
  for (const PQMUnit o : WorldState.ArrivalList) {
    // The removed crate's pointer is only compared here, never followed, since the object may no
    // longer exist.
    going_left = going_left && o != going;
    if (o == staying) staying_left = true;
  }
  EXPECT_TRUE(going_left);
  ASSERT_TRUE(staying_left);
  EXPECT_EQ(staying->dying, -16);
}

TEST_F(DestroyedObjects, LossesAndKillsAreRecordedByKind) {
  TQMVehicle* tank = Vehicle(6, 6, 1);
  tank->side = 2;
  tank->hit_side = 4;
  // With this type one step at -1 is enough to finish the vehicle and record its loss.
  tank->vehicle_type = kVehicleMastodont;
  Kill(tank, -1);
  TQMHuman* creature = Person(9, 9, 0);
  creature->nation = 0;
  creature->hit_side = 4;
  Kill(creature, -1);
  ProcessDestroyedObjects();
  // The loser's event names the side that hit, 4, and the killer's event below names the losing
  // side, 2. Comparing whole lists also shows that the creature, hit by side 4 as well, added no
  // event there.
  EXPECT_EQ(session::Statistics.history[2].back().events,
            (std::vector<session::THistoryEvent>{{session::kEventLostVehicle, 4}}));
  EXPECT_EQ(session::Statistics.history[4].back().events,
            (std::vector<session::THistoryEvent>{{session::kEventKilledVehicle, 2}}));
  EXPECT_EQ(session::Statistics.kills[4][kKindVehicle], 1);
  EXPECT_EQ(session::Statistics.kills[4][kKindPerson], 0);  // nature's creature records nothing
}

}  // namespace
