// The vehicle search: moves by heading, turning in place against reversing, the
// out-of-fuel rule, a two-hex vehicle's reversing step, the mode switch of
// two-mode vehicles, owners of a hex, and plans walked move by move.
#include "simulation/path/vehicle_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "simulation/path/tests/path_test_map.h"

namespace path_test {
namespace {

using VehicleSearch = PathFixture;

struct VehicleState {
  int32_t x, y, heading, mode;
};

// The state after one move of the plan code (moves 1..6 relative to the heading,
// 7 and 8 turns, 10 the mode switch); a two-hex vehicle reversing moves onto its
// rear hex.
VehicleState ApplyMove(const VehicleState& s, int32_t move, int32_t footprint) {
  VehicleState n = s;
  if (move == 7) {
    n.heading = (s.heading + 5) % 6;
  } else if (move == 8) {
    n.heading = (s.heading + 1) % 6;
  } else if (move == 10) {
    n.mode = 3 - s.mode;
  } else {
    const int32_t g = (s.heading + move + 4) % 6;
    const TPoint to = footprint == 4 && move >= 4 ? hex_step(s.x, s.y, (s.heading + 3) % 6) : hex_step(s.x, s.y, g);
    n.x = to.x;
    n.y = to.y;
    n.heading = move <= 3 ? g : (g + 3) % 6;
  }
  return n;
}

struct VehicleWalk {
  bool legal = true, reached = false;
  std::vector<int32_t> moves;  // every move walked
  VehicleState end{};
};

// Follows the vehicle's searches to the end, checking that every step's cost is
// positive for the heading and mode it is made in.
VehicleWalk WalkVehicle(TQMVehicle* v, int32_t max_searches = 100) {
  VehicleWalk w;
  const TSearchWork& work = PathSearch.work;
  const bool two_mode = v->movement_type == kMoveSpecialWheels || v->movement_type == kMoveSpecialTracks;
  VehicleState s{v->x, v->y, v->dir, two_mode ? v->movement_type - 4 : 0};
  for (int32_t i = 0; i < max_searches; ++i) {
    const int32_t plan = SearchPathToTarget(v, kTargetSearchCap);
    if (plan == 0) {
      w.reached = work.vehicle_goal(s.x, s.y, s.heading) != kNoGoal;
      break;
    }
    if (plan < 0) break;
    for (const int32_t move : PlanMoves(plan)) {
      const int32_t type = two_mode ? s.mode + 4 : v->movement_type;
      if (move >= 1 && move <= 6) {
        const int32_t g = (s.heading + move + 4) % 6;
        const int32_t k = v->footprint == 4 && move >= 4
                              ? VehicleSideStepCost(work, v, s.x, s.y, move, g, s.heading, type)
                              : VehicleStepCost(work, v, s.x, s.y, g, type);
        if (k <= 0) w.legal = false;
      } else if (move == 7 || move == 8) {
        if (VehicleStepCost(work, v, s.x, s.y, kAnyHeading, type) <= 0) w.legal = false;
      } else if (move != 10 || !two_mode) {
        w.legal = false;
      }
      if (!w.legal) return w;
      s = ApplyMove(s, move, v->footprint);
      w.moves.push_back(move);
      v->x = s.x;
      v->y = s.y;
      v->dir = static_cast<uint8_t>(s.heading);
      if (two_mode) v->movement_type = static_cast<uint8_t>(s.mode + 4);
    }
  }
  w.end = s;
  return w;
}

const std::vector<std::string> kOpenField = {
    "################", "#..............#", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", "#..............#", "################"};

TPoint At(int32_t index, int32_t row) { return {map::MapModel.CurrentMap->first_column[static_cast<size_t>(row)] + index, row}; }

TEST_F(VehicleSearch, PlansAreLegalAndEndOnTheTarget) {
  struct Case {
    const char* name;
    TPoint from;
    int32_t heading;
    TPoint to;
    uint8_t movement_type;
  };
  DrawMap(kOpenField);
  const Case cases[] = {
      {"ahead", At(4, 5), 1, At(11, 5), kMoveWheeled},
      {"behind", At(10, 5), 1, At(4, 4), kMoveWheeled},
      {"to the side", At(7, 3), 0, At(7, 7), kMoveTracked},
      {"forward only, behind", At(10, 5), 1, At(5, 5), kMoveFoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQMVehicle* v = Vehicle(c.from, c.heading, c.to, c.movement_type);
    const VehicleWalk w = WalkVehicle(v);
    EXPECT_TRUE(w.legal);
    EXPECT_TRUE(w.reached);
    EXPECT_EQ(w.end.x, c.to.x);
    EXPECT_EQ(w.end.y, c.to.y);
    if (c.movement_type == kMoveFoot) {
      // Forward and turns in place only, and the turns come first.
      for (const int32_t m : w.moves) EXPECT_TRUE(m == 2 || m == 7 || m == 8) << m;
      ASSERT_FALSE(w.moves.empty());
      EXPECT_TRUE(w.moves[0] == 7 || w.moves[0] == 8);
    }
  }
}

TEST_F(VehicleSearch, ReversesOntoAHexBehindUnlessOutOfFuel) {
  DrawMap(kOpenField);
  const TPoint from = At(8, 5);
  const TPoint behind = hex_step(from.x, from.y, 4);  // heading 1: the hex behind lies in direction 4
  TQMVehicle* v = Vehicle(from, 1, behind);
  EXPECT_EQ(SearchPathToTarget(v, kTargetSearchCap), 5);  // one step back, cost 2 x 25
  v->out_of_fuel = true;
  const int32_t plan = SearchPathToTarget(v, kTargetSearchCap);
  ASSERT_GT(plan, 0);
  for (const int32_t m : PlanMoves(plan)) EXPECT_TRUE(m >= 1 && m <= 3) << plan;
  const VehicleWalk w = WalkVehicle(v);
  EXPECT_TRUE(w.legal);
  EXPECT_TRUE(w.reached);
  for (const int32_t m : w.moves) EXPECT_LT(m, 4);
}

TEST_F(VehicleSearch, ExactExpansionCostsEachMove) {
  DrawMap(kOpenField);
  const TPoint from = At(8, 5);
  struct Case {
    uint8_t footprint;
    int32_t move;
    TPoint at;
    int32_t heading;
    int32_t cost;
  };
  // Heading 1: ahead is direction 1, the rear hex direction 4.
  const TPoint rear = hex_step(from.x, from.y, 4);
  const Case cases[] = {
      {3, 2, hex_step(from.x, from.y, 1), 1, 25},
      {3, 1, hex_step(from.x, from.y, 0), 0, 35},
      {3, 3, hex_step(from.x, from.y, 2), 2, 35},
      {3, 5, rear, 1, 50},
      {3, 4, hex_step(from.x, from.y, 3), 0, 60},  // step direction 3, nose to 0
      {3, 6, hex_step(from.x, from.y, 5), 2, 60},
      // A two-hex vehicle reversing moves its anchor onto its rear hex.
      {4, 5, rear, 1, 50},
      {4, 4, rear, 0, 60},
      {4, 6, rear, 2, 60},
  };
  for (const Case& c : cases) {
    TQMVehicle* v = Vehicle(from, 1, from);
    v->footprint = c.footprint;
    TSearchWork& w = PathSearch.work;
    ResetVehicleSearch(w);
    w.nearPlanLimit = kNoPlanLimit;
    PushVehicleEntryFar(w, from.x, from.y, true, 0, 0, 0, 1);
    ASSERT_TRUE(ExpandVehicle(w, v, 10000, false));
    EXPECT_EQ(w.vehicle_cost(c.at.x, c.at.y, c.heading), c.cost)
        << "footprint " << int(c.footprint) << " move " << c.move;
  }
}

TEST_F(VehicleSearch, FarStatesGoAnyWayForTheStandingCost) {
  DrawMap(kOpenField);
  const TPoint from = At(8, 5);
  TQMVehicle* v = Vehicle(from, 1, from);
  TSearchWork& w = PathSearch.work;
  ResetVehicleSearch(w);
  w.nearPlanLimit = 1;  // only the start (plan 0) is near
  PushVehicleEntryFar(w, from.x, from.y, true, 0, 0, 0, 1);
  while (ExpandVehicleMixed(w, v, 10000, false)) {
  }
  // The start's moves are exact: ahead in heading 1, the cost also in slot 6.
  const TPoint ahead = hex_step(from.x, from.y, 1);
  EXPECT_EQ(w.vehicle_cost(ahead.x, ahead.y, 1), 25);
  EXPECT_EQ(w.vehicle_cost(ahead.x, ahead.y, kAnyHeading), 25);
  // Beyond, states are heading-free: a hex two steps off, sideways of the
  // heading, costs two standing costs and has no heading of its own.
  const TPoint beyond = hex_step(ahead.x, ahead.y, 2);
  EXPECT_EQ(w.vehicle_cost(beyond.x, beyond.y, kAnyHeading), 50);
  for (int32_t h = 0; h < 6; ++h) EXPECT_EQ(w.vehicle_cost(beyond.x, beyond.y, h), kUnreached) << h;
}

TEST_F(VehicleSearch, OwnersOfAHexAddByTheirStates) {
  DrawMap(kOpenField);
  const TPoint from = At(8, 5);
  TQMVehicle* v = Vehicle(from, 1, from);
  v->nervousness = 10;
  const TPoint to = hex_step(from.x, from.y, 1);
  // Two waiting units own the hex through their footprints' direction bits.
  const TPoint a = hex_step(to.x, to.y, 0), b = hex_step(to.x, to.y, 3);
  Occupy(a.x, a.y, 2);
  Occupy(b.x, b.y, 2);
  map::Hex(to.x, to.y).blocked_directions = 1 | 8;
  const TOccupantStates s = FootprintOccupantState(v, to.x, to.y);
  EXPECT_EQ(s.state, -1);
  EXPECT_EQ(s.counts[2], 2);
  EXPECT_EQ(VehicleStepCost(PathSearch.work, v, from.x, from.y, 1), 25 + 6 * 10);
  // One standing owner among them closes the hex, or costs a macro member dear.
  map::Hex(a.x, a.y).occupant->state = 4;
  EXPECT_EQ(VehicleStepCost(PathSearch.work, v, from.x, from.y, 1), -1);
  PathSearch.work.macroPass = 1;
  EXPECT_EQ(VehicleStepCost(PathSearch.work, v, from.x, from.y, 1), 25 + 80 + 3000);
  PathSearch.work.macroPass = 0;
}

TEST_F(VehicleSearch, TwoModeVehicleSwitchesModeForAHexOnlyTheOtherModeCrosses) {
  DrawMap(kOpenField);
  // A steep band across the field: mode 1 (movement type 5) cannot climb it,
  // mode 2 (type 6) can.
  for (int32_t row = 1; row <= 8; ++row) {
    for (int32_t i = 6; i <= 8; ++i) {
      const TPoint h = At(i, row);
      map::Hex(h.x, h.y).slope = static_cast<uint8_t>(3 * 8 + 1);
    }
  }
  RebuildMovementData();
  const TPoint from = At(3, 5), to = At(12, 5);
  const TPoint band = At(7, 5);
  ASSERT_EQ(VehicleHexCost(band.x - 1, band.y, 1, kMoveSpecialWheels), 0);
  ASSERT_GT(VehicleHexCost(band.x - 1, band.y, 1, kMoveSpecialTracks), 0);
  TQMVehicle* v = Vehicle(from, 1, to, kMoveSpecialWheels);
  const VehicleWalk w = WalkVehicle(v);
  EXPECT_TRUE(w.legal);
  EXPECT_TRUE(w.reached);
  EXPECT_NE(std::find(w.moves.begin(), w.moves.end(), 10), w.moves.end());
}

}  // namespace
}  // namespace path_test
