// Goal maps of people and vehicles: the goal routines' hexes, values and
// headings around buildings, vehicles, footprints, pickup spots and flights.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "map/model/areas.h"

#include "simulation/definitions/def_lookups.h"
#include "simulation/path/person_goals.h"
#include "simulation/path/tests/path_test_map.h"
#include "simulation/path/vehicle_goals.h"

namespace path_test {
namespace {

class GoalMaps : public PathFixture {
 protected:
  void SetUp() override {
    PathFixture::SetUp();
    std::vector<std::string> rows(20, std::string(24, '.'));
    DrawMap(rows);
    centre_ = {map::MapModel.CurrentMap->first_column[10] + 12, 10};
    ResetHumanSearch(PathSearch.work);
    ResetVehicleSearch(PathSearch.work);
  }
  TSearchWork& work() { return PathSearch.work; }
  // Every hex of the map whose person goal value is not 255, with its value.
  std::map<std::pair<int32_t, int32_t>, int32_t> HumanGoals() {
    std::map<std::pair<int32_t, int32_t>, int32_t> out;
    for_each_map_hex([&](int32_t x, int32_t y) {
      if (work().human_goal(x, y) != kNoGoal) out[{x, y}] = work().human_goal(x, y);
    });
    return out;
  }
  PQMUnit Building(TPoint at, tshape ring, tshape entrances) {
    auto* b = static_cast<TQMBuilding*>(new_object_record(kKindBuilding));
    enter_object(b, WorldState.ObjectTableCount + 1);
    b->x = at.x;
    b->y = at.y;
    b->ring = std::move(ring);
    b->entrances = std::move(entrances);
    map::Hex(at.x, at.y).occupant = b;
    return b;
  }
  TPoint centre_{};
};

tshape RingOfOne() {
  tshape ring;
  for (int32_t d = 0; d < 6; ++d) ring.items.push_back({static_cast<int16_t>(HexDirCol[static_cast<size_t>(d)]), static_cast<int16_t>(HexDirRow[static_cast<size_t>(d)])});
  return ring;
}

TEST_F(GoalMaps, BuildingRingPrefersHexesOffTheEntrances) {
  PQMUnit b = Building(centre_, RingOfOne(), tshape{{{0, 1}}});
  GoalBuildingRing(work(), b, 0);
  const auto goals = HumanGoals();
  EXPECT_EQ(goals.size(), 6u);
  EXPECT_EQ(goals.at({centre_.x, centre_.y + 1}), 10);  // the entrance: 50 dearer
  EXPECT_EQ(goals.at({centre_.x + 1, centre_.y}), 0);
}

TEST_F(GoalMaps, EntrancesHeldByAStandingUnitAreNoGoals) {
  PQMUnit person = Person(centre_, centre_);
  PQMUnit b = Building(centre_, RingOfOne(), tshape{{{0, 1}, {1, 1}}});
  // The first entrance is free, the second held by a unit standing its ground.
  Occupy(centre_.x + 1, centre_.y + 1, 4);
  GoalBuildingEntrances(work(), person, b);
  auto goals = HumanGoals();
  ASSERT_EQ(goals.size(), 1u);
  EXPECT_EQ(goals.count({centre_.x, centre_.y + 1}), 1u);
  // With every entrance held, substitute rings lie around the building.
  Occupy(centre_.x, centre_.y + 1, 4);
  ResetHumanSearch(work());
  GoalBuildingEntrances(work(), person, b);
  goals = HumanGoals();
  EXPECT_EQ(goals.at({centre_.x - 1, centre_.y}), 10);
  EXPECT_EQ(goals.at({centre_.x - 2, centre_.y}), 20);
  // A building without entrances is entered from its ring.
  PQMUnit open = Building({centre_.x - 6, centre_.y}, RingOfOne(), tshape{});
  ResetHumanSearch(work());
  GoalBuildingEntrances(work(), person, open);
  EXPECT_EQ(HumanGoals().size(), 6u);
}

TEST_F(GoalMaps, VehicleBoardingAndHandlingPlaces) {
  TQMVehicle* v = Vehicle(centre_, 1, centre_);
  GoalVehicleBoarding(work(), v);
  auto goals = HumanGoals();
  EXPECT_EQ(goals.size(), 6u);
  for (const auto& [hex, value] : goals) {
    EXPECT_EQ(hex_distance(hex.first, hex.second, centre_.x, centre_.y), 2);
    EXPECT_EQ(value, 0);
  }
  // A long vehicle's two rear places lie one hex further back.
  v->footprint = 4;
  ResetHumanSearch(work());
  GoalVehicleBoarding(work(), v);
  goals = HumanGoals();
  int32_t far = 0;
  for (const auto& [hex, value] : goals) far += hex_distance(hex.first, hex.second, centre_.x, centre_.y) == 3;
  EXPECT_EQ(far, 2);
  // Handling: the hex behind (3 back for a long vehicle) 0, its sides 50.
  ResetHumanSearch(work());
  GoalBehindVehicle(work(), v);
  const TPoint behind = hex_step(centre_.x, centre_.y, 4, 3);
  goals = HumanGoals();
  EXPECT_EQ(goals.size(), 3u);
  EXPECT_EQ(goals.at({behind.x, behind.y}), 0);
  const TPoint side = hex_step(behind.x, behind.y, 2);
  EXPECT_EQ(goals.at({side.x, side.y}), 50);
}

TEST_F(GoalMaps, FlightRingsRiseOutwardAndStopAtTwelve) {
  GoalFleeFromHex(work(), centre_.x, centre_.y, 4);
  const int32_t expected[] = {250, 230, 210, 190, 170, 255};
  for (int32_t r = 0; r <= 5; ++r) EXPECT_EQ(work().human_goal(centre_.x - r, centre_.y), expected[r]) << r;
  ResetHumanSearch(work());
  GoalFleeFromHex(work(), centre_.x, centre_.y, 40);
  // Ring 12 gets 10; nothing wraps beyond it.
  for (int32_t r = 1; r <= 12; ++r) {
    const TPoint h = hex_step(centre_.x, centre_.y, 0, r);
    if (!hex_out_of_map(h.x, h.y)) {
      EXPECT_EQ(work().human_goal(h.x, h.y), 250 - 20 * r) << r;
    }
  }
  for (const auto& [hex, value] : HumanGoals()) EXPECT_GE(value, 10);
}

TEST_F(GoalMaps, NextToAFootprintOfManyHexes) {
  // A wall of 250 hexes owned by one object: the fill follows all of it.
  std::vector<std::string> rows(30, std::string(300, '.'));
  DrawMap(rows);
  ResetHumanSearch(work());
  PQMUnit wall = Occupy(map::MapModel.CurrentMap->first_column[15] + 20, 15, 4, kKindBuilding);
  for (int32_t i = 1; i < 250; ++i) map::Hex(wall->x + i, wall->y).occupant = wall;
  GoalNextToFootprint(work(), wall, 0);
  const auto goals = HumanGoals();
  EXPECT_EQ(goals.size(), 2u * (250 + 1) + 2);  // a row above, a row below, the two ends
  for (const auto& [hex, value] : goals) EXPECT_NE(hex_occupant(hex.first, hex.second), wall);
  // The fill's tags are gone from the cost grid.
  EXPECT_EQ(work().human_cost(wall->x + 100, wall->y), kUnreached);
}

TEST_F(GoalMaps, VehicleGoalsFaceTheWayTheTaskNeeds) {
  TQMVehicle* v = Vehicle({centre_.x - 8, centre_.y}, 1, centre_);
  // Entrance at the centre: one hex off for footprint 3, facing away from it.
  VehicleGoalAroundHex(work(), v, centre_.x, centre_.y, 0);
  for (int32_t i = 0; i < 6; ++i) {
    const TPoint p = hex_step(centre_.x, centre_.y, i);
    EXPECT_EQ(work().vehicle_goal(p.x, p.y, i), 0) << i;
    EXPECT_EQ(work().vehicle_goal(p.x, p.y, (i + 3) % 6), kNoGoal) << i;
    EXPECT_EQ(work().vehicle_goal(p.x, p.y, kAnyHeading), 0) << i;
  }
  // Pickup: straight d + 1 out facing away, the side places 10 dearer.
  ResetVehicleSearch(work());
  VehicleGoalPickup(work(), v, centre_.x, centre_.y, 0);
  const TPoint straight = hex_step(centre_.x, centre_.y, 1, 2);
  EXPECT_EQ(work().vehicle_goal(straight.x, straight.y, 1), 0);
  const TPoint beside = hex_step(hex_step(centre_.x, centre_.y, 1).x, hex_step(centre_.x, centre_.y, 1).y, 0);
  EXPECT_EQ(work().vehicle_goal(beside.x, beside.y, 1), 10);
  // Teleport: two hexes off, facing it.
  ResetVehicleSearch(work());
  VehicleGoalTeleport(work(), v, centre_.x, centre_.y, 0);
  const TPoint before = hex_step(centre_.x, centre_.y, 4, 2);
  EXPECT_EQ(work().vehicle_goal(before.x, before.y, 1), 0);
  EXPECT_EQ(work().vehicle_goal(before.x, before.y, 4), kNoGoal);
}

TEST_F(GoalMaps, VehicleGoalsNextToAUnitLieTwoHexesOff) {
  TQMVehicle* v = Vehicle({centre_.x - 8, centre_.y}, 1, centre_);
  PQMUnit unit = Occupy(centre_.x, centre_.y, 1);
  VehicleGoalNextToFootprint(work(), unit, 0);
  int32_t goals = 0;
  for_each_map_hex([&](int32_t x, int32_t y) {
    const uint8_t g = work().vehicle_goal(x, y, 0);
    if (g == kNoGoal) return;
    EXPECT_EQ(g, 0);
    EXPECT_EQ(hex_distance(x, y, centre_.x, centre_.y), 2);
    for (int32_t h = 0; h <= kAnyHeading; ++h) EXPECT_EQ(work().vehicle_goal(x, y, h), 0);
    ++goals;
  });
  EXPECT_EQ(goals, 12);
  (void)v;
}

TEST_F(GoalMaps, VehicleBacksUpToABuildingSite) {
  TQMVehicle* v = Vehicle({centre_.x - 8, centre_.y}, 1, centre_);
  Definitions.def_shapes[4].items = {{0, 0}};
  const tshape site{{{0, 0}}};
  work().goalsSet = 0;
  priprav_cil_zacouvej_k_shape(work(), v, centre_.x, centre_.y, 0, site);
  EXPECT_EQ(work().goalsSet, 1);
  // Footprint 3: the rear two hexes from the site, in the heading pointing away.
  int32_t goals = 0;
  for_each_map_hex([&](int32_t x, int32_t y) {
    for (int32_t h = 0; h < 6; ++h) {
      if (work().vehicle_goal(x, y, h) == kNoGoal) continue;
      const TPoint rear = hex_step(x, y, (h + 3) % 6, 2);
      EXPECT_EQ(rear.x, centre_.x);
      EXPECT_EQ(rear.y, centre_.y);
      ++goals;
    }
  });
  EXPECT_EQ(goals, 6);
  // A body that covers the site wherever the vehicle stands gives no goal.
  Definitions.def_shapes[4].items.clear();
  for (int32_t r = -3; r <= 3; ++r) {
    for (int32_t s = -3; s <= 3; ++s) Definitions.def_shapes[4].items.push_back({static_cast<int16_t>(r), static_cast<int16_t>(s)});
  }
  ResetVehicleSearch(work());
  priprav_cil_zacouvej_k_shape(work(), v, centre_.x, centre_.y, 0, site);
  int32_t left = 0;
  for_each_map_hex([&](int32_t x, int32_t y) { left += work().vehicle_goal(x, y, kAnyHeading) != kNoGoal; });
  EXPECT_EQ(left, 0);
}

TEST_F(GoalMaps, SearchToAMapAreaEndsOnItsNearestHex) {
  auto area = std::make_unique<map::tarea>();
  area->mask = std::make_unique<map::TAreaMask>();
  map::TAreaMask& m = *area->mask;
  m.x0 = centre_.x + 4;
  m.y0 = centre_.y - 2;
  m.width = 3;
  m.height = 5;
  m.data.assign(15, 1);
  const int32_t n = map::AddArea(std::move(area));
  PQMUnit o = Person(centre_, centre_, 'M');
  o->tasks->param2 = n;
  const WalkResult w = WalkPerson(o);
  EXPECT_TRUE(w.legal) << w.fault;
  EXPECT_TRUE(w.reached);
  EXPECT_EQ(w.end.x, m.x0);
  EXPECT_EQ(w.cost, 4 * 25);
  map::ResetAreas();
}

}  // namespace
}  // namespace path_test
