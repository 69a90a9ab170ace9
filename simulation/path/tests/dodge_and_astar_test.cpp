// Dodge goals and the editor's A*: the rings a unit keeps clear of a request by
// the sizes of both units, the dodge search, and the best-first search's plans,
// its refusals and paths longer than its move ring.
#include <gtest/gtest.h>

#include <algorithm>

#include "simulation/dodge_requests.h"
#include "simulation/path/astar_search.h"
#include "simulation/path/dodge_goals.h"
#include "simulation/path/tests/path_test_map.h"

namespace path_test {
namespace {

class DodgeGoals : public PathFixture {
 protected:
  void SetUp() override {
    PathFixture::SetUp();
    DrawMap(std::vector<std::string>(30, std::string(30, '.')));
    centre_ = {map::MapModel.CurrentMap->first_column[15] + 15, 15};
  }
  void TearDown() override {
    for (PQMUnit o : {owner_, server_}) {
      if (o != nullptr) ReleaseDodgeRequests(o);
    }
    PathFixture::TearDown();
  }
  // The server is asked by an owner of the footprint to clear the hexes.
  void Request(PQMUnit server, uint8_t owner_footprint, const std::vector<TPoint>& hexes) {
    owner_ = Occupy(1, 1, 1);
    owner_->footprint = owner_footprint;
    TDodgeRequest* r = NewDodgeRequest(owner_);
    for (const TPoint& h : hexes) r->block[static_cast<size_t>(++r->count)] = h;
    server->plnena_zadost = r;
    ++r->servers;
    server_ = server;
  }
  // The smallest distance from a goal (in the person or the vehicle map, heading
  // 0) to any requested hex, and whether only 0 and 255 are left.
  int32_t NearestGoal(const std::vector<TPoint>& hexes, bool vehicle, bool& clean) {
    int32_t nearest = 1000;
    clean = true;
    for_each_map_hex([&](int32_t x, int32_t y) {
      for (int32_t h = 0; h <= (vehicle ? kAnyHeading : 0); ++h) {
        const uint8_t g = vehicle ? PathSearch.work.vehicle_goal(x, y, h) : PathSearch.work.human_goal(x, y);
        if (g != 0 && g != kNoGoal) clean = false;
        if (g != 0) continue;
        for (const TPoint& r : hexes) nearest = std::min(nearest, hex_distance(x, y, r.x, r.y));
      }
    });
    return nearest;
  }
  TPoint centre_{};
  PQMUnit owner_ = nullptr, server_ = nullptr;
};

TEST_F(DodgeGoals, RingsKeptClearBySizes) {
  struct Case {
    bool vehicle;
    uint8_t own_footprint, owner_footprint;
    int32_t distance;  // of the nearest goal from a requested hex
  };
  const Case cases[] = {
      {false, 1, 1, 1}, {false, 1, 3, 2}, {false, 1, 4, 2}, {false, 1, 5, 3},
      {true, 3, 1, 2},  {true, 3, 3, 3},  {true, 4, 4, 4},  {true, 4, 5, 5},
  };
  const std::vector<TPoint> hexes{centre_, hex_step(centre_.x, centre_.y, 1)};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "own " << int(c.own_footprint) << " owner " << int(c.owner_footprint));
    PQMUnit server = c.vehicle ? static_cast<PQMUnit>(Vehicle(centre_, 0, centre_)) : Person(centre_, centre_);
    server->footprint = c.own_footprint;
    Request(server, c.owner_footprint, hexes);
    if (c.vehicle) {
      ResetVehicleSearch(PathSearch.work);
      VehicleDodgeGoals(PathSearch.work, server);
    } else {
      ResetHumanSearch(PathSearch.work);
      PersonDodgeGoals(PathSearch.work, server);
    }
    bool clean = false;
    EXPECT_EQ(NearestGoal(hexes, c.vehicle, clean), c.distance);
    EXPECT_TRUE(clean);
    ReleaseDodgeRequests(owner_);
    ReleaseDodgeRequests(server_);
    owner_ = server_ = nullptr;
  }
}

TEST_F(DodgeGoals, PersonStepsOffTheRequestedHexes) {
  PQMUnit p = Person(centre_, centre_, '>');
  const std::vector<TPoint> hexes{centre_, hex_step(centre_.x, centre_.y, 0), hex_step(centre_.x, centre_.y, 3)};
  Request(p, 1, hexes);
  const int32_t plan = SearchDodgePath(p, kDodgeSearchLimit);
  ASSERT_GT(plan, 0);
  ASSERT_EQ(PlanMoves(plan).size(), 1u);
  const TPoint to = hex_step(centre_.x, centre_.y, PlanMoves(plan)[0] - 1);
  for (const TPoint& h : hexes) EXPECT_NE(hex_distance(to.x, to.y, h.x, h.y), 0);
  // A request the unit cannot leave within the limit: it stays (0).
  for (int32_t d = 0; d < 6; ++d) {
    if (d == 0 || d == 3) continue;
    const TPoint n = hex_step(centre_.x, centre_.y, d);
    Occupy(n.x, n.y, 4);
  }
  for (const TPoint& h : {hexes[1], hexes[2]}) {
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(h.x, h.y, d);
      if (hex_occupant(n.x, n.y) == nullptr && !(n.x == centre_.x && n.y == centre_.y)) Occupy(n.x, n.y, 4);
    }
  }
  EXPECT_EQ(SearchDodgePath(p, kDodgeSearchLimit), 0);
}

TEST_F(DodgeGoals, LargestVehiclesAreNotSearchedFor) {
  TQMVehicle* v = Vehicle(centre_, 0, centre_);
  v->footprint = 5;
  v->tasks->code = '>';
  Request(v, 1, {centre_});
  RulesState.SearchCredits = 10;
  EXPECT_EQ(SearchDodgePath(v, kDodgeSearchLimit), 0);
  EXPECT_EQ(RulesState.SearchCredits, 10);
}

using EditorAStar = PathFixture;

TEST_F(EditorAStar, PlansAndRefusals) {
  DrawMap({"##########", "#........#", "#..S.....#", "#........#", "#........#", "##########"});
  struct Case {
    const char* name;
    TPoint to;
    int32_t plan;
  };
  const TPoint east = hex_step(start_.x, start_.y, 1);
  const TPoint east2 = hex_step(east.x, east.y, 2);
  const Case cases[] = {
      {"next to the start", east, 2},
      {"two moves, the first lowest", east2, -2},  // checked by walking
      {"at the start", start_, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PQMUnit o = Person(start_, c.to);
    const int32_t plan = AStarSearch(PathSearch.astar, o);
    if (c.plan >= 0) {
      EXPECT_EQ(plan, c.plan);
      continue;
    }
    const std::vector<int32_t> moves = PlanMoves(plan);
    ASSERT_EQ(moves.size(), 2u);
    TPoint h = start_;
    for (const int32_t m : moves) h = hex_step(h.x, h.y, m - 1);
    EXPECT_EQ(h.x, c.to.x);
    EXPECT_EQ(h.y, c.to.y);
  }
  // A target held by a unit standing its ground cannot be reached.
  Occupy(east.x, east.y, 4);
  EXPECT_EQ(AStarSearch(PathSearch.astar, Person(start_, east)), -1);
  // After a search only unvisited hexes are left.
  for_each_map_hex([&](int32_t x, int32_t y) {
    EXPECT_EQ(PathSearch.astar.node(x, y).back, kAStarNotVisited);
  });
}

TEST_F(EditorAStar, DebugItemsSendObjectOneLeftOfObjectTwo) {
  DrawMap({"##########", "#........#", "#.S....T.#", "#........#", "##########"});
  PQMUnit first = Person(start_, start_, 'A');
  PQMUnit second = Occupy(target_.x, target_.y, 0);
  ASSERT_EQ(first->cislo, 1);
  ASSERT_EQ(second->cislo, 2);
  for (const TEditorSearch kind : {TEditorSearch::threshold, TEditorSearch::astar}) {
    const int32_t plan = RunEditorDebugSearch(kind);
    ASSERT_NE(first->tasks, nullptr);
    EXPECT_EQ(first->tasks->code, 'M');
    EXPECT_EQ(first->tasks->x, target_.x - 1);
    EXPECT_EQ(first->tasks->y, target_.y);
    EXPECT_EQ(first->tasks->next, nullptr);  // the head task was replaced
    // Four moves east.
    EXPECT_EQ(plan, 0x2222);
  }
}

TEST_F(EditorAStar, PathLongerThanTheMoveRingKeepsItsFirstMoves) {
  // A corridor winding through 28 rows: more than 1000 moves long.
  const size_t width = 60;
  std::vector<std::string> rows(1 + 2 * 28, std::string(width, '#'));
  for (size_t r = 0; r < 28; ++r) {
    std::fill(rows[1 + 2 * r].begin() + 1, rows[1 + 2 * r].end() - 1, '.');
    if (r < 27) rows[2 + 2 * r][r % 2 == 0 ? width - 3 : 2] = '.';
  }
  rows[1][1] = 'S';
  rows[rows.size() - 2][28 % 2 == 0 ? 2 : width - 3] = 'T';
  DrawMap(rows);
  PQMUnit o = Person(start_, target_);
  const int64_t cheapest = CheapestWalk(o, start_, target_);
  ASSERT_GT(cheapest / 25, 1000);
  // The way starts east along the first row: four moves of direction 1.
  EXPECT_EQ(AStarSearch(PathSearch.astar, o), 0x2222);
  // The threshold search gives up: the way costs more than its cap of 32000.
  ASSERT_GT(cheapest, kTargetSearchCap);
  EXPECT_EQ(SearchPathToTarget(o, kTargetSearchCap), -1);
}

}  // namespace
}  // namespace path_test
