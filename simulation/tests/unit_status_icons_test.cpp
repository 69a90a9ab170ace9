// The two status icons of people, vehicles and buildings on a small world.
#include "simulation/unit_status_icons.h"

#include "rules_fixture.h"
#include "simulation/activities.h"

using namespace simulation;
using namespace rules_test;

namespace {

class StatusIcons : public RulesFixture {
 protected:
  // Idle long enough to count as idle, in unit mode or not.
  static void Idle(PQMUnit o, bool unitMode) {
    o->idle_ticks = 40;
    o->unitmode = unitMode;
    o->activity = act_none;
  }
  static std::array<int32_t, 2> Icons(PQMUnit o) { return UnitStatusIconPair(o); }
};

using Pair = std::array<int32_t, 2>;

TEST_F(StatusIcons, PeopleShowIdlenessAndWhereTheySit) {
  TQMHuman* busy = Person(1, 1, 2, 2);
  EXPECT_EQ(Icons(busy), (Pair{-1, -1}));
  TQMHuman* waiting = Person(1, 1, 3, 2);
  Idle(waiting, true);
  EXPECT_EQ(Icons(waiting), (Pair{-1, kStatusIdleInUnitMode}));  // only an activity icon: second place
  TQMHuman* idle = Person(1, 1, 4, 2);
  Idle(idle, false);
  EXPECT_EQ(Icons(idle), (Pair{-1, kStatusIdle}));
  // Badly wounded and idle outside unit mode: it cannot act, so no idle icon.
  idle->health = 200;
  EXPECT_EQ(Icons(idle), (Pair{-1, -1}));

  TQMBuilding* depot = Building(kDepot, 1, 8, 8);
  TQMHuman* inside = Person(1, 1, 6, 6);
  PutInside(inside, depot);
  EXPECT_EQ(Icons(inside), (Pair{-1, kStatusInBuilding}));
  inside->idle_ticks = 51;  // sitting idle in a building too long
  EXPECT_EQ(Icons(inside), (Pair{kStatusIdleInUnitMode, kStatusInBuilding}));

  TQMVehicle* car = Vehicle(1, kCannon, 1, 10, 10);
  TQMHuman* driver = Person(1, 1, 9, 9);
  PutInside(driver, car);
  EXPECT_EQ(Icons(driver), (Pair{-1, kStatusInVehicle}));
  EXPECT_EQ(Icons(nullptr), (Pair{-1, -1}));
}

TEST_F(StatusIcons, VehiclesShowFuelDriverAndLink) {
  TQMVehicle* empty = Vehicle(1, kCannon, 1, 2, 2);
  EXPECT_EQ(Icons(empty), (Pair{-1, kStatusNeedsAttention}));
  empty->health = 200;  // a wreck-to-be without driver asks for nobody
  EXPECT_EQ(Icons(empty), (Pair{-1, -1}));

  TQMVehicle* driven = Vehicle(1, kCannon, 1, 4, 4);
  PutInside(Person(1, 1, 5, 5), driven);
  EXPECT_EQ(Icons(driven), (Pair{-1, kStatusInVehicle}));
  Idle(driven, false);
  EXPECT_EQ(Icons(driven), (Pair{kStatusIdle, kStatusInVehicle}));
  // In unit mode only a non-combat vehicle shows the idle icon.
  Idle(driven, true);
  EXPECT_EQ(Icons(driven), (Pair{-1, kStatusInVehicle}));
  TQMVehicle* cargo = Vehicle(1, kCargoBay, 1, 6, 6);
  PutInside(Person(1, 1, 7, 7), cargo);
  Idle(cargo, true);
  EXPECT_EQ(Icons(cargo), (Pair{kStatusIdleInUnitMode, kStatusInVehicle}));
  cargo->out_of_fuel = true;
  EXPECT_EQ(Icons(cargo), (Pair{kStatusOutOfFuel, kStatusInVehicle}));

  TQMVehicle* remote = Vehicle(2, kCannon, 1, 12, 12);
  EXPECT_EQ(Icons(remote), (Pair{-1, kStatusRemoteWithoutOperator}));
  remote->remote_driver = Person(3, 1, 13, 13);
  EXPECT_EQ(Icons(remote), (Pair{-1, kStatusRemoteLinked}));
}

TEST_F(StatusIcons, BuildingsShowWorkPowerAndArms) {
  TQMBuilding* factory = Building(kFactory, 1, 4, 4);
  EXPECT_EQ(Icons(factory), (Pair{-1, kStatusIdleInUnitMode}));  // a factory at rest
  factory->power_short = true;
  EXPECT_EQ(Icons(factory), (Pair{kStatusIdleInUnitMode, kStatusPowerShort}));
  factory->power_short = false;
  factory->activity = act_produce;
  EXPECT_EQ(Icons(factory), (Pair{-1, -1}));
  factory->idle_ticks = 51;  // at work, but nothing moved for long
  EXPECT_EQ(Icons(factory), (Pair{-1, kStatusNeedsAttention}));
  factory->activity = act_suspended;
  EXPECT_EQ(Icons(factory), (Pair{-1, kStatusSuspended}));
  // A building under construction shows nothing, whatever else holds.
  factory->activity = act_construction;
  factory->power_short = true;
  EXPECT_EQ(Icons(factory), (Pair{-1, -1}));

  TQMBuilding* depot = Building(kDepot, 1, 10, 4);
  EXPECT_EQ(Icons(depot), (Pair{-1, -1}));

  TQMBuilding* turret = Building(kTurret, 1, 12, 8);
  EXPECT_EQ(Icons(turret), (Pair{-1, kStatusUnarmedTurret}));
  turret->turret_weapon = kCannon;
  EXPECT_EQ(Icons(turret), (Pair{-1, -1}));
}

}  // namespace
