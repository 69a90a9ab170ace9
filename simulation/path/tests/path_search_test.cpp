// The path search core: plans on small drawn maps walked move by move, the plan
// code's length by MIN_PLAN, goals at the start, substitute rings, the cost
// rules of occupants, the search credits, and random maps against our own
// Dijkstra search.
#include "engine/engine_modules.h"
#include "simulation/path/path_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "simulation/path/person_goals.h"
#include "simulation/path/tests/path_test_map.h"

namespace path_test {
namespace {

using PersonSearch = PathFixture;

struct MapCase {
  const char* name;
  std::vector<std::string> rows;
  bool reachable;
  int64_t cheapest;  // the walk's cost on a straight open way; 0: only checked against the oracle
};

TEST_F(PersonSearch, PlansOnDrawnMapsAreLegalAndReachTheTarget) {
  const MapCase cases[] = {
      {"open ground",
       {"##########",
        "#........#",
        "#.S......#",
        "#........#",
        "#......T.#",
        "##########"},
       true, 0},
      {"a wall with a gap",
       {"##########",
        "#...#....#",
        "#.S.#..T.#",
        "#...#....#",
        "#........#",
        "##########"},
       true, 0},
      {"water is crossed where it is narrow",
       {"###########",
        "#..~~~~~..#",
        "#S.~~~~~.T#",
        "#..~~~~~..#",
        "#.........#",
        "###########"},
       true, 0},
      {"a maze",
       {"############",
        "#S.#.......#",
        "#..#.####..#",
        "#..#.#..#..#",
        "#....#T.#..#",
        "######..#..#",
        "#.......#..#",
        "#..######..#",
        "#..........#",
        "############"},
       true, 0},
      {"a room with a door",
       {"###########",
        "#.........#",
        "#.######..#",
        "#.#....#..#",
        "#.#.T..#..#",
        "#.#.......#",
        "#.######..#",
        "#S........#",
        "###########"},
       true, 0},
      {"units in the way: standing ones block, waiting ones are dear",
       {"#########",
        "#...o...#",
        "#S..o..T#",
        "#...w...#",
        "#########"},
       true, 0},
      {"a closed room",
       {"##########",
        "#...#....#",
        "#.S.#.T..#",
        "#...#....#",
        "#...#....#",
        "##########"},
       false, 0},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    DrawMap(c.rows);
    PQMUnit o = Person(start_, target_);
    o->nervousness = 20;
    const int64_t oracle = CheapestWalk(o, start_, target_);
    EXPECT_EQ(oracle >= 0, c.reachable);
    const WalkResult w = WalkPerson(o);
    EXPECT_TRUE(w.legal) << w.fault;
    EXPECT_EQ(w.reached, c.reachable);
    if (c.reachable) {
      EXPECT_EQ(w.end.x, target_.x);
      EXPECT_EQ(w.end.y, target_.y);
      EXPECT_GE(w.cost, oracle);
    }
    engine::ResetEngineParts({"world objects"});
  }
}

TEST_F(PersonSearch, PlanLengthFollowsMinPlan) {
  DrawMap({"##############",
           "#............#",
           "#S..........T#",
           "#............#",
           "##############"});
  struct Case {
    int32_t min_plan;
    size_t moves;
  };
  for (const Case c : {Case{1, 1}, Case{16, 2}, Case{256, 3}, Case{4096, 4}, Case{100000, 4}}) {
    Definitions.def_micrologic.min_plan = c.min_plan;
    PQMUnit o = Person(start_, target_);
    const int32_t plan = SearchPathToTarget(o, kTargetSearchCap);
    ASSERT_GT(plan, 0) << c.min_plan;
    const std::vector<int32_t> moves = PlanMoves(plan);
    EXPECT_EQ(moves.size(), c.moves) << c.min_plan;
    // The target lies straight east (direction 1): every move is the direction + 1.
    for (const int32_t m : moves) EXPECT_EQ(m, 2) << c.min_plan;
  }
}

TEST_F(PersonSearch, UnitOnItsGoalGetsZeroAndPaysItsOnePass) {
  DrawMap({"#######", "#.....#", "#..S..#", "#.....#", "#######"});
  PQMUnit o = Person(start_, start_);
  RulesState.SearchCredits = 100;
  EXPECT_EQ(SearchPathToTarget(o, kTargetSearchCap), 0);
  // The one pass finds its stack empty at once; that try counts as an expansion.
  EXPECT_EQ(PathSearch.work.expansions, 1);
  EXPECT_EQ(RulesState.SearchCredits, 100 - 2);
}

TEST_F(PersonSearch, BlockedOrOffMapTargetFailsWithoutCharge) {
  DrawMap({"#######", "#.....#", "#S..T.#", "#.....#", "#######"});
  PQMUnit o = Person(start_, target_);
  RulesState.SearchCredits = 100;
  map::Hex(target_.x, target_.y).blocked = 1;
  EXPECT_EQ(SearchPathToTarget(o, kTargetSearchCap), -1);
  Order(o, {-5, 2}, 'M');
  EXPECT_EQ(SearchPathToTarget(o, kTargetSearchCap), -1);
  EXPECT_EQ(RulesState.SearchCredits, 100);
}

TEST_F(PersonSearch, HeldTargetGetsSubstituteRings) {
  DrawMap({"###########",
           "#.........#",
           "#S.....o..#",
           "#.........#",
           "###########"});
  const TPoint held{map::MapModel.CurrentMap->first_column[2] + 7, 2};
  // A patrol leg ('P') walks as close as the rings lead: next to the held hex.
  PQMUnit o = Person(start_, held, 'P');
  const WalkResult w = WalkPerson(o);
  EXPECT_TRUE(w.legal) << w.fault;
  EXPECT_TRUE(w.reached);
  EXPECT_EQ(hex_distance(w.end.x, w.end.y, held.x, held.y), 1);
  // The rings rank by distance: 0 on the held hex, 10 next to it, 20, 30, then none.
  const TSearchWork& work = PathSearch.work;
  EXPECT_EQ(work.human_goal(held.x, held.y), 0);
  EXPECT_EQ(work.human_goal(held.x - 1, held.y), 10);
  EXPECT_EQ(work.human_goal(held.x - 2, held.y), 20);
  EXPECT_EQ(work.human_goal(held.x - 3, held.y), 30);
  EXPECT_EQ(work.human_goal(held.x - 4, held.y), kNoGoal);
  // A move order ('M') to a hex another unit keeps ends at the first search
  // within four hexes of it: after one plan of four moves, two hexes short.
  PQMUnit m = Person(start_, held, 'M');
  const WalkResult mw = WalkPerson(m);
  EXPECT_TRUE(mw.legal) << mw.fault;
  EXPECT_EQ(mw.searches, 2);
  EXPECT_EQ(hex_distance(mw.end.x, mw.end.y, held.x, held.y), 2);
}

TEST_F(PersonSearch, RingValuesThatReachAByteSaturateOrStop) {
  DrawMap({"###########", "#.........#", "#.........#", "#....S....#", "#.........#", "#.........#", "###########"});
  Definitions.def_micrologic.subst_target_count = 100;
  Definitions.def_micrologic.subst_target_incr = 100;
  ResetHumanSearch(PathSearch.work);
  lay_substitute_rings(PathSearch.work, start_.x, start_.y);
  // Ring 1 gets 100, ring 2 200; ring 3 would be 300 and lays nothing.
  EXPECT_EQ(PathSearch.work.human_goal(start_.x + 1, start_.y), 100);
  EXPECT_EQ(PathSearch.work.human_goal(start_.x + 2, start_.y), 200);
  EXPECT_EQ(PathSearch.work.human_goal(start_.x + 3, start_.y), kNoGoal);
  // A value written over any value never wraps into an exact goal.
  write_human_goal(PathSearch.work, start_.x, start_.y, 255 + 1);
  EXPECT_EQ(PathSearch.work.human_goal(start_.x, start_.y), kMaxGoalValue);
}

TEST_F(PersonSearch, OccupantsCostByStateAndSight) {
  DrawMap({"#######", "#.....#", "#.S...#", "#.....#", "#######"});
  PQMUnit o = Person(start_, start_);
  o->nervousness = 100;
  const TPoint n{start_.x + 1, start_.y};
  struct Case {
    uint8_t state;
    int32_t cost;  // 0: impassable
  };
  PQMUnit other = Occupy(n.x, n.y, 0);
  for (const Case c : {Case{0, 25}, Case{1, 125}, Case{3, 125}, Case{2, 325}, Case{4, 0}}) {
    other->state = c.state;
    EXPECT_EQ(HumanStepCost(PathSearch.work, o, n.x, n.y, 1), c.cost) << int(c.state);
  }
  // A member of a move macro crosses a standing unit at a high price.
  PathSearch.work.macroPass = 1;
  EXPECT_EQ(HumanStepCost(PathSearch.work, o, n.x, n.y, 1), 25 + 800 + 3000);
  PathSearch.work.macroPass = 0;
}

TEST_F(PersonSearch, KeptStepCostsMatchTheStepCostInEveryDirection) {
  DrawMap({"########", "#......#", "#......#", "#......#", "#......#", "########"});
  // A sloped hex (its cost depends on the direction) and a flat one held by a
  // waiting unit, each asked from all six directions within one search.
  const TPoint sloped{map::MapModel.CurrentMap->first_column[2] + 2, 2}, held{map::MapModel.CurrentMap->first_column[3] + 4, 3};
  map::Hex(sloped.x, sloped.y).slope = static_cast<uint8_t>(2 * 8 + 1);
  RebuildMovementData();
  Occupy(held.x, held.y, 2);
  PQMUnit o = Person(sloped, sloped);
  o->nervousness = 7;
  ResetHumanSearch(PathSearch.work);
  for (const TPoint h : {sloped, held}) {
    for (int32_t d = 0; d < 6; ++d) {
      EXPECT_EQ(CachedHumanStepCost(PathSearch.work, o, h.x, h.y, d), HumanStepCost(PathSearch.work, o, h.x, h.y, d))
          << h.x << "," << h.y << " direction " << d;
    }
  }
  EXPECT_NE(HumanStepCost(PathSearch.work, o, sloped.x, sloped.y, 1),
            HumanStepCost(PathSearch.work, o, sloped.x, sloped.y, 4));
  // A new search takes the costs afresh: the unit has left.
  map::Hex(held.x, held.y).occupant = nullptr;
  ResetHumanSearch(PathSearch.work);
  EXPECT_EQ(CachedHumanStepCost(PathSearch.work, o, held.x, held.y, 0), 25);
}

TEST_F(PersonSearch, ExpensiveSearchBlocksNewOnesUntilTheCreditsRecover) {
  // A wide open map with the target walled in: the search runs into its cap.
  std::vector<std::string> rows(200, std::string(220, '.'));
  for (auto& r : rows) r.front() = r.back() = '#';
  rows.front() = rows.back() = std::string(220, '#');
  rows[99].replace(100, 3, "###");
  rows[100].replace(100, 3, "#T#");
  rows[101].replace(100, 3, "###");
  rows[10][10] = 'S';
  DrawMap(rows);
  PQMUnit o = Person(start_, target_);
  RefillSearchCredits();
  ASSERT_EQ(RulesState.SearchCredits, 20000);
  ASSERT_TRUE(search_credits_available());
  EXPECT_EQ(SearchPathToTarget(o, kTargetSearchCap), -1);
  EXPECT_EQ(PathSearch.work.aborted, 1);
  EXPECT_EQ(RulesState.SearchCredits, 20000 - (kMaxExpansions + 1) - 1);
  EXPECT_FALSE(search_credits_available());
  // The next tick's refill pays the debt off.
  RefillSearchCredits();
  EXPECT_EQ(RulesState.SearchCredits, 20000 - (kMaxExpansions + 2) + 20000);
  EXPECT_TRUE(search_credits_available());
}

TEST_F(PersonSearch, EqualPathsFollowTheDirectionOrder) {
  // Two moves south-west or south-east of equal cost: direction 0, 5, 1, 3, 2, 4
  // order and the work list decide, the same every time.
  DrawMap({"#######", "#.....#", "#..S..#", "#.....#", "#.....#", "#######"});
  const TPoint target = hex_step(hex_step(start_.x, start_.y, 2).x, hex_step(start_.x, start_.y, 2).y, 3);
  PQMUnit o = Person(start_, target);
  const int32_t first = SearchPathToTarget(o, kTargetSearchCap);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SearchPathToTarget(o, kTargetSearchCap), first);
  EXPECT_EQ(PlanMoves(first).size(), 2u);
}

TEST_F(PersonSearch, RandomMapsAgainstDijkstra) {
  std::mt19937 random(24);
  int64_t plans = 0, reachable = 0, walked_cost = 0, oracle_cost = 0;
  for (int map_number = 0; map_number < 40; ++map_number) {
    const int32_t width = 24, height = 18;
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, '.'));
    for (auto& r : rows) {
      for (char& ch : r) {
        const int32_t roll = static_cast<int32_t>(random() % 100);
        ch = roll < 25 ? '#' : roll < 32 ? '~' : '.';
      }
    }
    std::vector<uint8_t> slopes(static_cast<size_t>(width * height));
    for (uint8_t& slope : slopes)
      slope = random() % 4 == 0 ? static_cast<uint8_t>(8 * (1 + random() % 2) + random() % 6) : 0;
    rows[static_cast<size_t>(1 + random() % (height - 2))][static_cast<size_t>(1 + random() % (width - 2))] = 'S';
    std::string& target_row = rows[static_cast<size_t>(1 + random() % (height - 2))];
    target_row[static_cast<size_t>(1 + random() % (width - 2))] = 'T';
    DrawMap(rows);
    for (int32_t r = 0; r < height; ++r) {
      for (int32_t i = 0; i < width; ++i) {
        map::Hex(map::MapModel.CurrentMap->first_column[static_cast<size_t>(r)] + i, r).slope =
            slopes[static_cast<size_t>(r * width + i)];
      }
    }
    RebuildMovementData();
    if (start_.x == target_.x && start_.y == target_.y) continue;
    PQMUnit o = Person(start_, target_);
    const int64_t oracle = CheapestWalk(o, start_, target_);
    const WalkResult w = WalkPerson(o);
    plans += w.searches;
    ASSERT_TRUE(w.legal) << "map " << map_number << ": " << w.fault;
    ASSERT_EQ(w.reached, oracle >= 0) << "map " << map_number;
    if (oracle >= 0) {
      ++reachable;
      EXPECT_EQ(w.end.x, target_.x);
      EXPECT_EQ(w.end.y, target_.y);
      walked_cost += w.cost;
      oracle_cost += oracle;
    }
    engine::ResetEngineParts({"world objects"});
  }
  EXPECT_GT(reachable, 0);
  std::printf("random maps: %lld reachable targets, %lld searches, walked cost %lld against cheapest %lld (+%.1f%%)\n",
              static_cast<long long>(reachable), static_cast<long long>(plans), static_cast<long long>(walked_cost),
              static_cast<long long>(oracle_cost),
              oracle_cost > 0
                  ? 100.0 * static_cast<double>(walked_cost - oracle_cost) / static_cast<double>(oracle_cost)
                  : 0.0);
}

}  // namespace
}  // namespace path_test
