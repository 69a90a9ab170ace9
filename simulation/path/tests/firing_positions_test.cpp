// Firing positions: the reach and minimum range on flat ground, the shadow of a
// hill and of an obstacle, a hidden target, a vehicle's headings and the hexes
// next to a target for contact weapons.
#include <gtest/gtest.h>

#include <map>

#include "foundation/game_tables.h"
#include "map/model/sight_tables.h"
#include "simulation/combat_state.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/firing_positions.h"
#include "simulation/path/tests/path_test_map.h"

namespace path_test {
namespace {

// Checks which hexes FiringPositions and VehicleFiringPositions mark as goals for a shooter and a
// target, and at what value. SetUp draws a flat 30 by 30 map and picks a hex near its middle as
// the target. Each test changes ground, weapon or target, runs one search into the shared
// PathSearch.work and reads the goal maps back. Goals stay in that work until a reset, so a test
// that searches the same map twice must reset it in between.
class FiringPositionsTest : public PathFixture {
 protected:
  void SetUp() override {
    PathFixture::SetUp();
    DrawMap(std::vector<std::string>(30, std::string(30, '.')));
    // Rows start at different columns, so the middle is counted from the first column of row 15;
    // this needs the map drawn above.
    centre_ = {map::MapModel.CurrentMap->first_column[15] + 15, 15};
    ResetHumanSearch(work());
    ResetVehicleSearch(work());
    CombatState.rules_see_all = false;
    foundation::GameTables.PlayerSide = 0;
  }
  void TearDown() override {
    CombatState.rules_see_all = false;
    foundation::GameTables.PlayerSide = 0;
    PathFixture::TearDown();
  }
  TSearchWork& work() { return PathSearch.work; }
  // The shooter stands ten hexes west, beyond the longest range used here (6), so goals have to
  // come from the target's surroundings.
  PQMUnit Shooter(int32_t type, int32_t min_range, int32_t range) {
    PQMUnit o = Person({centre_.x - 10, centre_.y}, centre_, 'A');
    o->attack_type = static_cast<uint8_t>(type);
    o->attack_min_range = static_cast<uint8_t>(min_range);
    o->attack_range = static_cast<uint8_t>(range);
    return o;
  }
  // Collects the hexes holding a goal, keyed by map coordinates, so a test can check both values
  // and the total count.
  std::map<std::pair<int32_t, int32_t>, int32_t> HumanGoals() {
    std::map<std::pair<int32_t, int32_t>, int32_t> out;
    for_each_map_hex([&](int32_t x, int32_t y) {
      if (work().human_goal(x, y) != kNoGoal) out[{x, y}] = work().human_goal(x, y);
    });
    return out;
  }
  bool Goal(int32_t dx, int32_t dy) { return work().human_goal(centre_.x + dx, centre_.y + dy) != kNoGoal; }
  TPoint centre_{};
};

TEST_F(FiringPositionsTest, FlatGroundGivesEveryHexBetweenMinimumRangeAndReach) {
  struct Case {
    int32_t type, min_range, range;
  };
  for (const Case& c : {Case{1, 0, 3}, Case{1, 2, 4}, Case{6, 0, 5}}) {
    ResetHumanSearch(work());
    PQMUnit s = Shooter(c.type, c.min_range, c.range);
    FiringPositions(work(), s, centre_.x, centre_.y, nullptr, 7);
    const auto goals = HumanGoals();
    size_t expected = 0;
    // The window of 8 hexes each way exceeds the largest range, 5. The target hex is skipped but
    // not counted, so a goal there would fail the size check below.
    for (int32_t dy = -8; dy <= 8; ++dy) {
      for (int32_t dx = -8; dx <= 8; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const int32_t w = map::SightDistance(dx, dy);
        // Distances are in units of 86 per hex of range, with 30 to spare: range 3 reaches 3 x 86
        // + 30 = 288.
        const int32_t reach = c.range * 86 + 30 - w;
        const auto it = goals.find({centre_.x + dx, centre_.y + dy});
        if (w < c.min_range * 86 || reach < 0) {
          EXPECT_TRUE(it == goals.end()) << dx << "," << dy << " range " << c.range;
          continue;
        }
        ++expected;
        ASSERT_TRUE(it != goals.end()) << dx << "," << dy << " range " << c.range;
        // A hex with less than 86 left before the reach ends costs 5 more: at range 3, distance
        // 172 leaves 116 and gives 7, distance 258 leaves 30 and gives 12.
        EXPECT_EQ(it->second, reach >= 86 ? 7 : 12) << dx << "," << dy;
      }
    }
    EXPECT_EQ(goals.size(), expected);
  }
}

TEST_F(FiringPositionsTest, AHillHidesTheTargetFromTheHexesBehindIt) {
  // A ridge of two hexes east of the target (their sectors cover the hexes behind).
  map::Hex(centre_.x + 1, centre_.y).height_level = 20;
  map::Hex(centre_.x + 1, centre_.y + 1).height_level = 20;
  PQMUnit s = Shooter(1, 0, 5);
  FiringPositions(work(), s, centre_.x, centre_.y, nullptr, 0);
  EXPECT_TRUE(Goal(1, 0)) << "the hilltop itself sees down";
  EXPECT_FALSE(Goal(2, 0));
  EXPECT_FALSE(Goal(3, 0));
  EXPECT_TRUE(Goal(-2, 0)) << "the open side";
  // A weapon that lobs its shells needs no sight.
  ResetHumanSearch(work());
  // Only the weapon type changes; ridge and range stay, so the goal at (3, 0) shows that sight no
  // longer counts.
  s->attack_type = 6;
  FiringPositions(work(), s, centre_.x, centre_.y, nullptr, 0);
  EXPECT_TRUE(Goal(3, 0));
}

TEST_F(FiringPositionsTest, AnObstacleHidesFromTheThirdRingBehindIt) {
  static tenvelement rock;
  rock.type = 9;
  Definitions.def_enviroments.types[9].obstacle = 1;
  // The hexes keep a pointer to the rock, which is why it is static and why both pointers are
  // cleared at the end.
  map::Hex(centre_.x + 1, centre_.y).environment_object = &rock;
  map::Hex(centre_.x + 1, centre_.y + 1).environment_object = &rock;
  PQMUnit s = Shooter(1, 0, 6);
  FiringPositions(work(), s, centre_.x, centre_.y, nullptr, 0);
  EXPECT_TRUE(Goal(2, 0));
  EXPECT_TRUE(Goal(3, 0));
  // The obstacle is one hex from the target, so the third ring behind it is at distance 4;
  // distances 2 and 3 remain goals.
  EXPECT_FALSE(Goal(4, 0));
  EXPECT_FALSE(Goal(5, 0));
  EXPECT_TRUE(Goal(-5, 0));
  map::Hex(centre_.x + 1, centre_.y).environment_object = nullptr;
  map::Hex(centre_.x + 1, centre_.y + 1).environment_object = nullptr;
}

TEST_F(FiringPositionsTest, APlayersSoldierWalksUpToATargetItDoesNotSee) {
  PQMUnit s = Shooter(1, 0, 4);
  PQMUnit target = Occupy(centre_.x, centre_.y, 0);
  target->side = 2;
  foundation::GameTables.PlayerSide = 1;
  // With a target object given, its own hex is the centre and the zero coordinates play no part.
  FiringPositions(work(), s, 0, 0, target, 0);
  EXPECT_FALSE(Goal(3, 0)) << "no firing position while it is hidden";
  EXPECT_TRUE(Goal(1, 0));
  EXPECT_TRUE(Goal(-1, 0));
  ResetHumanSearch(work());
  CombatState.rules_see_all = true;
  FiringPositions(work(), s, 0, 0, target, 0);
  EXPECT_TRUE(Goal(3, 0));
}

TEST_F(FiringPositionsTest, AFirmGunIsAGoalOnlyFacingTheTarget) {
  TQMVehicle* tank = Vehicle({centre_.x - 10, centre_.y}, 0, centre_);
  tank->attack_type = 1;
  tank->attack_range = 3;
  for (const int32_t rotate : {1, 3}) {
    ResetVehicleSearch(work());
    tank->rotate_type = static_cast<uint8_t>(rotate);
    VehicleFiringPositions(work(), tank, centre_.x, centre_.y, nullptr, 0);
    const int32_t x = centre_.x - 2, y = centre_.y;  // the target lies in direction 1
    for (int32_t h = 0; h < 6; ++h) {
      const bool goal = work().vehicle_goal(x, y, h) != kNoGoal;
      // Rotate type 1 allows just the heading towards the target, type 3 allows all six.
      EXPECT_EQ(goal, rotate == 3 || h == hex_direction(x, y, centre_.x, centre_.y)) << "rotate " << rotate << " h " << h;
    }
    // Slot 6 follows the headings 0 to 5 and is set for both rotate types.
    EXPECT_NE(work().vehicle_goal(x, y, 6), kNoGoal);
  }
}

TEST_F(FiringPositionsTest, AContactWeaponGoesNextToTheTarget) {
  PQMUnit s = Shooter(11, 0, 1);
  FiringPositions(work(), s, centre_.x, centre_.y, nullptr, 4);
  auto goals = HumanGoals();
  EXPECT_EQ(goals.size(), 7u);
  EXPECT_EQ(goals.at({centre_.x, centre_.y}), 4) << "an empty target hex is the best";
  // Neighbours cost 20 more than the target hex: 4 + 20 = 24.
  EXPECT_EQ(goals.at({centre_.x + 1, centre_.y}), 24);
  // A vehicle target of footprint 3: the twelve hexes two steps away.
  ResetHumanSearch(work());
  TQMVehicle* truck = Vehicle(centre_, 0, centre_);
  FiringPositions(work(), s, 0, 0, truck, 0);
  goals = HumanGoals();
  EXPECT_EQ(goals.size(), 12u);
  // A ring at distance 2 has 6 x 2 = 12 hexes, so count and distance together prove it complete.
  for (const auto& [hex, value] : goals) EXPECT_EQ(hex_distance(hex.first, hex.second, centre_.x, centre_.y), 2);
}

}  // namespace
}  // namespace path_test
