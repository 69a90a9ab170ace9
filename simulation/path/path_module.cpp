/*
 * Ties the path search to the rest of the simulation and shows its results. InitPathSearch puts
 * the searches behind SimulationHooks, ResetPathSearch empties the workspace, SearchDebugValue
 * reads it for an overlay, and RunEditorDebugSearch starts a search between two objects. They
 * share the one global PathSearch, so the job found, the best cost and the overlay values are what
 * the latest search left there.
 */
#include "simulation/path/path_module.h"

#include <algorithm>

#include "foundation/hook_ledger.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/path/path_hooks.h"
#include "simulation/path/path_search.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_list.h"

namespace simulation {

TPathSearch PathSearch;
TPathHooks PathHooks;

namespace {

constexpr int32_t kModeSearchMap1 = 5;
constexpr int32_t kModeSearchMap7 = 6;
constexpr int32_t kModeSearchGoals1 = 14;
constexpr int32_t kModeSearchGoals7 = 15;
constexpr uint8_t kHalfGoal = 127;  // shows as 0 in the vehicle goal mode

// A goal and a cost as the overlay prints them: the cost alone where there is no
// goal; a goal negated, its cost and five times its value together.
int32_t goal_and_cost(int32_t goal, int32_t cost) {
  if (goal == kNoGoal) return cost == kUnreached ? 0 : cost;
  // The extra -1 keeps an unreached goal of value 0 apart from an empty hex, which shows 0. A goal
  // of 20 shows -101 unreached and -(30 + 100) = -130 when reached at cost 30.
  if (cost == kUnreached) return -kGoalWeight * goal - 1;
  return -(cost + kGoalWeight * goal);
}

// The cost of a heading in the grids of the last vehicle search (the lower mode
// of a two-mode vehicle).
int32_t vehicle_heading_cost(const TSearchWork& w, int32_t x, int32_t y, int32_t h) {
  // The two kinds of vehicle search fill different grids, so the layout of the last one decides
  // which to read. With none since the reset every heading counts as unreached.
  switch (w.lastVehicleLayout) {
    case TVehicleLayout::vehicle: return w.vehicle_cost(x, y, h);
    case TVehicleLayout::two_mode: return std::min(w.two_mode_cost(x, y, h, 1), w.two_mode_cost(x, y, h, 2));
    case TVehicleLayout::none: break;
  }
  return kUnreached;
}

}  // namespace

void InitPathSearch() {
  foundation::SetHook(SimulationHooks.search_debug_value, SearchDebugValue);
  foundation::SetHook(SimulationHooks.last_search_find, [](char& code, PQMUnit& object) {
    code = PathSearch.work.foundCode;
    object = PathSearch.work.foundObject.get();
  });
  foundation::SetHook(SimulationHooks.last_search_best_cost, [] { return PathSearch.work.bestCost; });
  foundation::SetHook(SimulationHooks.search_path_to_target, SearchPathToTarget);
  // The plan is the return value, and the job found is copied out right after the search, before
  // another one can replace it in the workspace.
  foundation::SetHook(SimulationHooks.search_path_to_goal_map,
                      [](PQMUnit object, int32_t limit, char& found_code, PQMUnit& found_object) {
                        const int32_t plan = SearchPathToGoalMap(object, limit);
                        found_code = PathSearch.work.foundCode;
                        found_object = PathSearch.work.foundObject;
                        return plan;
                      });
  foundation::SetHook(SimulationHooks.search_dodge_path, SearchDodgePath);
}

void ResetPathSearch() {
  TSearchWork& w = PathSearch.work;
  ResetWorkList(w);
  w.humanCells.reset();
  w.vehicleCosts.reset();
  w.twoModeCosts.reset();
  w.vehicleGoals.reset();
  w.targetX = w.targetY = 0;
  w.heuristicWeight = kHeuristicWeight;
  w.goalsSet = w.macroPass = w.directAttack = 0;
  w.heavyVehicle = false;
  // VehicleAttackNeighbours may have lifted this limit, so the reset puts the usual one back.
  w.nearPlanLimit = kNearPlanLimit;
  w.jobRadius = w.attackReach = 0;
  w.foundCode = ' ';
  w.foundObject = nullptr;
  w.directTarget = nullptr;
  w.lastVehicleLayout = TVehicleLayout::none;
  // The node table is left alone until it has been set up, as there is nothing to reset before
  // that.
  if (PathSearch.astar.setUp) ResetNodeTable(PathSearch.astar);
}

bool SearchDebugValue(int32_t mode, int32_t dir, int32_t column, int32_t row, int32_t& value) {
  if (!in_search_grid(column, row)) return false;
  const TSearchWork& w = PathSearch.work;
  // A dir out of range counts as kAnyHeading, so 9 asks for the hex as a whole.
  const int32_t d = dir >= 0 && dir <= kAnyHeading ? dir : kAnyHeading;
  switch (mode) {
    case kModeSearchMap1:
      value = goal_and_cost(w.human_goal(column, row), w.human_cost(column, row));
      return true;
    case kModeSearchMap7:
      if (d < kAnyHeading) {
        value = goal_and_cost(w.vehicle_goal(column, row, d), vehicle_heading_cost(w, column, row, d));
      } else {
        // For the whole hex the cheapest heading is shown, without its goals, and 0 when no
        // heading was reached.
        int32_t lowest = kUnreached;
        for (int32_t h = 0; h <= kAnyHeading; ++h) lowest = std::min(lowest, vehicle_heading_cost(w, column, row, h));
        value = lowest == kUnreached ? 0 : lowest;
      }
      return true;
    case kModeSearchGoals1: {
      const uint8_t g = w.human_goal(column, row);
      // Goals are shown less one, so goal 0 appears as -1 and stands apart from the 0 of a hex
      // without a goal.
      value = g == kNoGoal ? 0 : g - 1;
      return true;
    }
    case kModeSearchGoals7: {
      // The vehicle goals are shown only for the hex as a whole. A single heading answers false
      // and leaves value untouched.
      if (d != kAnyHeading) return false;
      uint8_t lowest = kNoGoal;
      for (int32_t h = 0; h <= kAnyHeading; ++h) lowest = std::min(lowest, w.vehicle_goal(column, row, h));
      value = lowest == kNoGoal || lowest == kHalfGoal ? 0 : lowest - 1;
      return true;
    }
    default: return false;
  }
}

// Searches from object 1 towards object 2 and returns the plan, or -1 when either is absent. The
// move task it gives the searcher stays on the list afterwards.
int32_t RunEditorDebugSearch(TEditorSearch kind) {
  const PQMUnit searcher = object_by_number(1), mark = object_by_number(2);
  if (searcher == nullptr || mark == nullptr) return -1;
  // Only the first task is removed, and the move pushed next takes its place for the search to
  // read.
  if (searcher->tasks != nullptr) RemoveTask(searcher, searcher->tasks);
  TQMTask* move = PushTask(searcher, false);
  move->code = 'M';
  // The aim is the hex one column before the mark, not the one the mark itself stands on.
  move->x = mark->x - 1;
  move->y = mark->y;
  return kind == TEditorSearch::astar ? AStarSearch(PathSearch.astar, searcher)
                                      : SearchPathToTarget(searcher, kTargetSearchCap);
}

}  // namespace simulation
