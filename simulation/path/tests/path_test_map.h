// Test support for the path search: small maps drawn as text, units on them, a
// walker that follows plan codes hex by hex and checks every move, and a plain
// Dijkstra search of our own that tells the cheapest cost of a walk.
//
// A map's text has one string per row; character i of row r is column
// first_column(r) + i, the first column of the row on the map model's grid:
//   '.' open ground (a person pays 25 a step)   '#' wall (ground without movement)
//   '~' water (a person pays 75 a step)          'o' a unit standing its ground (state 4)
//   'w' a waiting unit (state 2)                 'S', 'T' open ground, remembered as start and target
// The map model keeps its outermost ring closed, so the text's first and last row
// and column are never entered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/path/path_module.h"
#include "simulation/path/path_search.h"
#include "simulation/path/vehicle_search.h"
#include "simulation/task_list.h"
#include "simulation/world_step.h"

namespace path_test {

using namespace simulation;

constexpr uint8_t kWallGround = 3;   // no movement factor: closed to everybody
constexpr uint8_t kWaterGround = 7;  // movement factor 3

class PathFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects", "definitions"});
    InitMoveCostTables();
    Definitions.nartab[kWaterGround] = 3;
    Definitions.def_micrologic.min_plan = 4096;
    Definitions.def_micrologic.subst_target_count = 3;
    Definitions.def_micrologic.subst_target_incr = 10;
    engine::ResetEngineParts({"path search"});
    RulesState.SearchCredits = 0;
  }
  void TearDown() override {
    map::FreeCurrentMap();
    engine::ResetEngineParts({"world objects", "definitions", "path search"});
    RulesState.SearchCredits = 0;
  }

  // Builds the map of the text; start and target are the 'S' and 'T' hexes.
  void DrawMap(const std::vector<std::string>& rows) {
    map::FreeCurrentMap();
    map::CreateMap(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    std::vector<std::pair<TPoint, uint8_t>> units;
    for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
      const int32_t first = map::MapModel.CurrentMap->first_column[static_cast<size_t>(r)];
      for (int32_t i = 0; i < static_cast<int32_t>(rows[static_cast<size_t>(r)].size()); ++i) {
        const TPoint h{first + i, r};
        map::THexCell& c = map::Hex(h.x, h.y);
        switch (rows[static_cast<size_t>(r)][static_cast<size_t>(i)]) {
          case '#': c.ground_kind = kWallGround; break;
          case '~': c.ground_kind = kWaterGround; break;
          case 'o': units.push_back({h, 4}); break;
          case 'w': units.push_back({h, 2}); break;
          case 'S': start_ = h; break;
          case 'T': target_ = h; break;
          default: break;
        }
      }
    }
    RebuildMovementData();
    for (const auto& [h, state] : units) Occupy(h.x, h.y, state);
  }

  // A unit of the state standing on the hex (a plain record on the grid).
  PQMUnit Occupy(int32_t x, int32_t y, uint8_t state, uint8_t kind = kKindPerson) {
    PQMUnit o = new_object_record(kind);
    enter_object(o, WorldState.ObjectTableCount + 1);
    o->x = x;
    o->y = y;
    o->footprint = 1;
    o->state = state;
    map::Hex(x, y).occupant = o;
    return o;
  }

  // A searcher off the grid (the search takes its unit off the grid) at the hex,
  // with a move order to (tx, ty).
  PQMUnit Person(TPoint at, TPoint to, char code = 'M') {
    PQMUnit o = new_object_record(kKindPerson);
    enter_object(o, WorldState.ObjectTableCount + 1);
    o->x = at.x;
    o->y = at.y;
    o->footprint = 1;
    o->side = 1;
    Order(o, to, code);
    return o;
  }
  TQMVehicle* Vehicle(TPoint at, int32_t heading, TPoint to, uint8_t movement_type = kMoveWheeled,
                      uint8_t footprint = 3) {
    auto* v = static_cast<TQMVehicle*>(new_object_record(kKindVehicle));
    enter_object(v, WorldState.ObjectTableCount + 1);
    v->x = at.x;
    v->y = at.y;
    v->dir = static_cast<uint8_t>(heading);
    v->footprint = footprint;
    v->side = 1;
    v->movement_type = movement_type;
    v->vehicle_type = 1;
    Order(v, to, 'M');
    return v;
  }
  static void Order(PQMUnit o, TPoint to, char code) {
    TQMTask* t = ReplaceTasks(o, false);
    t->code = code;
    t->x = to.x;
    t->y = to.y;
  }

  TPoint start_{}, target_{};
};

// The moves of a plan code, first move first.
inline std::vector<int32_t> PlanMoves(int32_t plan) {
  std::vector<int32_t> moves;
  for (; plan > 0; plan >>= 4) moves.push_back(plan & 15);
  return moves;
}

// What a walk did: where it ended, what its steps cost, how many searches it
// needed and how many expansions they made, whether every move was legal.
struct WalkResult {
  bool reached = false;  // the last search answered 0 on a goal hex
  bool legal = true;
  TPoint end{};
  int64_t cost = 0;
  int32_t searches = 0;
  int64_t expansions = 0;
  std::string fault;
};

// Follows the person's searches to the end: each plan's moves are stepped one by
// one (each move must be enterable), then the unit searches again, until a search
// answers 0 (it stands on its goal) or -1, or the walk runs too long.
inline WalkResult WalkPerson(PQMUnit o, int32_t max_searches = 400) {
  WalkResult w;
  const TSearchWork& work = PathSearch.work;
  for (; w.searches < max_searches; ) {
    const int32_t plan = SearchPathToTarget(o, kTargetSearchCap);
    ++w.searches;
    w.expansions += work.expansions;
    if (plan == 0) {
      w.reached = work.human_goal(o->x, o->y) != kNoGoal;
      break;
    }
    if (plan < 0) break;
    for (const int32_t move : PlanMoves(plan)) {
      if (move < 1 || move > 6) {
        w.legal = false;
        w.fault = "move " + std::to_string(move);
        break;
      }
      const TPoint n = hex_step(o->x, o->y, move - 1);
      const int32_t s = HumanStepCost(work, o, n.x, n.y, move - 1);
      if (s == 0) {
        w.legal = false;
        w.fault = "blocked step to " + std::to_string(n.x) + "," + std::to_string(n.y);
        break;
      }
      w.cost += s;
      o->x = n.x;
      o->y = n.y;
    }
    if (!w.legal) break;
  }
  w.end = {o->x, o->y};
  return w;
}

// Our own oracle: the cheapest cost of a person's walk from a to b over the
// person step costs, -1 when b cannot be reached.
inline int64_t CheapestWalk(PQMUnit o, TPoint a, TPoint b) {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  const int32_t columns = map::kHexRowCells;
  std::vector<int64_t> best(static_cast<size_t>(columns) * (g.last_row + 1), -1);
  using Item = std::pair<int64_t, int32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  auto index = [&](int32_t x, int32_t y) { return y * columns + x; };
  best[static_cast<size_t>(index(a.x, a.y))] = 0;
  open.push({0, index(a.x, a.y)});
  while (!open.empty()) {
    const auto [cost, i] = open.top();
    open.pop();
    if (cost != best[static_cast<size_t>(i)]) continue;
    const int32_t x = i % columns, y = i / columns;
    if (x == b.x && y == b.y) return cost;
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(x, y, d);
      if (hex_out_of_map(n.x, n.y)) continue;
      const int32_t s = HumanStepCost(PathSearch.work, o, n.x, n.y, d);
      if (s == 0) continue;
      int64_t& known = best[static_cast<size_t>(index(n.x, n.y))];
      if (known < 0 || cost + s < known) {
        known = cost + s;
        open.push({known, index(n.x, n.y)});
      }
    }
  }
  return -1;
}

}  // namespace path_test
