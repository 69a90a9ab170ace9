/*
 * Turns the head task of a person into goal values on the search grid and pushes the person's own
 * hex, which is the state the person search passes start from. PrepareHumanSearch picks a goal
 * rule by task code; the Goal functions write into the one work area they are handed, and the more
 * involved tasks go to other preparers. Goal 0 is an exact destination, while a higher value adds
 * kGoalWeight times itself to the path cost, so a less wanted place wins when it is enough cheaper
 * to reach. The order is reset, goals, then the start entry, because GoalNextToFootprint borrows
 * the cost grid while it lays its goals.
 */
#include "simulation/definitions/definitions.h"
#include "simulation/path/person_goals.h"

#include <algorithm>

#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/dodge_goals.h"
#include "simulation/path/path_search.h"
#include "simulation/path/vehicle_goals.h"

namespace simulation {

namespace {

constexpr int32_t kEntranceSurcharge = 10;  // goal points: workers leave entrances free
constexpr int32_t kBesideBehindGoal = 50;
constexpr int32_t kTamingRings = 9;
constexpr int32_t kTamingOuterGoal = 10;
// No ring beyond the grid's diameter holds a hex of the map.
constexpr int32_t kMaxUsefulRing = kSearchColumns + kSearchRows;
constexpr uint8_t kFillTag = 1;


// Every path grows from this one entry. A branch that returns without pushing it leaves the passes
// nothing to expand.
void push_start(TSearchWork& w, PQMUnit o) { PushHumanEntry(w, o->x, o->y, true, 0, 0, 0); }

// The row of codes that walk to a place, an area or an object.
bool is_move_code(char c) {
  switch (c) {
    case '5': case '6': case 'L': case 'M': case 'P': case 'Y': case 'a': case 'g':
    case 'h': case 'k': case 'l': case 'o': case 'p': case 'r': case '}':
      return true;
    default:
      return false;
  }
}

// Lays the goals of the task; true when the start is pushed with the search
// target (H.x, H.y) and weight 25 ("common end").
bool common_goals(TSearchWork& w, PQMUnit o, TQMTask& h, PQMUnit target) {
  switch (h.code) {
    case '%': case '&': case 'A': case 'n': case '|':
      FiringPositions(w, o, h.x, h.y, target, 0);
      return true;
    case '+': GoalFleeFromHex(w, h.x, h.y, h.param1); return true;
    case ',': case 't': GoalBehindVehicle(w, target); return true;
    case '<': case 'e': case 'q': case 'v': GoalBuildingEntrances(w, o, target); return true;
    case 'B': case 'f': GoalBuildingSite(w, o, h); return true;
    case 'C': GoalNeighbours(w, h.x, h.y, 0); return true;
    case 'E': case 'O': GoalVehicleBoarding(w, target); return true;
    case 'G':
      if (target == nullptr) {
        GoalNeighboursAround(w, h.x, h.y, 0);
      } else if (target->kind == kKindBuilding) {
        GoalBuildingRing(w, target, 0);
      }
      return true;
    case 'N':
      if (o->plan_flag) w.goalsSet = 0;
      CratesSearch(w, o, target, h.x, h.y, h.param1, o->plan_flag, 0);
      return true;
    default: return false;
  }
}

}  // namespace

// The preparer may run again for the same task, so it derives goals, search target and weight anew
// from the head task each time. A null unit or an empty task list leaves the work area untouched.
void PrepareHumanSearch(TSearchWork& w, PQMUnit o) {
  if (o == nullptr || o->tasks == nullptr) return;
  TQMTask& h = *o->tasks;
  const bool behaviour = h.code == '/' || h.code == '^' || h.code == '~';
  if (!behaviour) ResetHumanSearch(w);
  const PQMUnit target = h.target.get();
  // The task's own hex follows a moving target. This writes into the unit's head task and so
  // outlasts the search; SearchPathToTarget also reads these coordinates afterwards for its map
  // and kept-hex tests.
  if (target != nullptr) {
    h.x = target->x;
    h.y = target->y;
  }
  if (behaviour) {
    PersonBehaviourGoals(w, o);
    // Without a goal the start is not pushed, and SearchPathToGoalMap answers -1 from goalsSet
    // before it runs a pass.
    if (w.goalsSet != 0) push_start(w, o);
    return;
  }
  // Goals come before the start entry. The target set here also fixes the first pass limit of
  // SearchPathToTarget: at 4 hexes and weight 25 it is 4 x 25 + 25 = 125.
  if (common_goals(w, o, h, target)) {
    push_start(w, o);
    w.targetX = h.x;
    w.targetY = h.y;
    w.heuristicWeight = kHeuristicWeight;
    return;
  }
  // The rows that set their own target and weight.
  int32_t weight = kHeuristicWeight;
  TPoint search_target{h.x, h.y};
  if (is_move_code(h.code)) {
    // An area number in param2 takes precedence over both the target and the hex of the task;
    // areas count from 1, so 0 means none.
    if (h.param2 > 0) {
      GoalMapArea(w, h.param2);
    } else if (target == nullptr) {
      GoalHexWithSubstitutes(w, o, h.x, h.y);
    } else if (target->kind == kKindBuilding) {
      GoalBuildingRing(w, target, 0);
    } else {
      GoalNextToFootprint(w, target, 0);
    }
  } else if (h.code == '>') {
    PersonDodgeGoals(w, o);
    // A dodge has no place to aim at, so the estimate is switched off by weight 0 and the search
    // spreads by path cost alone.
    search_target = {o->x, o->y};
    weight = 0;
  } else if (h.code == 'R') {
    // The exact hex without substitutes: when it cannot be entered, no nearby hex is offered
    // instead.
    GoalHex(w, h.x, h.y);
  } else if (h.code == 'T') {
    if (target != nullptr) {
      GoalTamingRings(w, target);
    } else {
      GoalHexWithSubstitutes(w, o, h.x, h.y);
    }
  } else if (h.code == 'V') {
    if (o->plan_flag) w.goalsSet = 0;
    UnloadSearch(w, o, target);
  } else if (h.code == 's') {
    // The collecting preparer may move the search target to the crate it chose.
    w.targetX = h.x;
    w.targetY = h.y;
    if (o->plan_flag) w.goalsSet = 0;
    CollectSearch(w, o, target, h.x, h.y, h.param1, o->plan_flag, h.param2);
    search_target = {w.targetX, w.targetY};
  } else if (h.code == '{') {
    // The flight's preparer sets the search target itself.
    FleeFromEnemies(w, o, target, h.x, h.y);
    // Read back so that the shared end below does not replace the point with the task's hex. A
    // point left at (0, 0) makes SearchPathToTarget answer -1.
    search_target = {w.targetX, w.targetY};
  } else {
    return;  // no goal rule: nothing is pushed, the search finds nothing
  }
  w.targetX = search_target.x;
  w.targetY = search_target.y;
  w.heuristicWeight = weight;
  push_start(w, o);
}

// Goals around a hex that cannot be used, worse with each ring: with an increment of 10, ring 1
// gets 10 and ring 3 gets 30. The product is taken in 64 bits so that large game data cannot
// overflow it, and the rings end before a value reaches kNoGoal, which would read as no goal at
// all.
void lay_substitute_rings(TSearchWork& w, int32_t x, int32_t y) {
  const int32_t rings = std::min(Definitions.def_micrologic.subst_target_count, kMaxUsefulRing);
  for (int32_t r = 1; r <= rings; ++r) {
    const int64_t value = static_cast<int64_t>(r) * Definitions.def_micrologic.subst_target_incr;
    if (value >= kNoGoal || value < 0) break;
    for_each_ring_hex(x, y, r, [&](int32_t hx, int32_t hy, int32_t) {
      if (!hex_out_of_map(hx, hy)) lower_human_goal(w, hx, hy, static_cast<int32_t>(value));
    });
  }
}

void GoalHexWithSubstitutes(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target) {
  if (target != nullptr) {
    x = target->x;
    y = target->y;
  }
  if (hex_out_of_map(x, y)) return;
  // The hex keeps goal 0 even when substitutes follow, so a member of a move macro, who may enter
  // a held hex at a surcharge, can still end on it.
  write_human_goal(w, x, y, 0);
  const int32_t enter = HumanEnterCost(searcher, x, y, kAnyHeading);
  // An occupant in another state may move on, so it brings no substitutes. An invisible unit of
  // another sight slot reads as state 0 and brings none either.
  if (enter == 0 || (enter == -1 && OccupantState(searcher, x, y) == 4)) lay_substitute_rings(w, x, y);
}

void ForEachAreaHex(int32_t area, const std::function<void(int32_t x, int32_t y)>& visit) {
  if (area < 1 || area > map::MapModel.AreaCount) return;
  const map::tarea& a = map::AreaAt(area);
  if (a.mask == nullptr) return;
  const map::TAreaMask& m = *a.mask;
  for (int32_t row = 0; row < m.height; ++row) {
    for (int32_t col = 0; col < m.width; ++col) {
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(m.width) + static_cast<size_t>(col);
      // The mask is stored row by row and bit 0 marks membership. For width 10, row 2 and column 3
      // is index 23. Data shorter than width x height counts as unmarked.
      if (i >= m.data.size() || (m.data[i] & 1) == 0) continue;
      if (!hex_out_of_map(m.x0 + col, m.y0 + row)) visit(m.x0 + col, m.y0 + row);
    }
  }
}

void GoalMapArea(TSearchWork& w, int32_t area) {
  ForEachAreaHex(area, [&w](int32_t x, int32_t y) { write_human_goal(w, x, y, 0); });
}

void GoalHex(TSearchWork& w, int32_t x, int32_t y) {
  if (!hex_out_of_map(x, y)) write_human_goal(w, x, y, 0);
}

void GoalNeighbours(TSearchWork& w, int32_t x, int32_t y, int32_t value) {
  if (hex_out_of_map(x, y)) return;
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(x, y, d);
    // A neighbour that already has an equal or better goal is skipped and does not set goalsSet.
    // If none is improved, goalsSet stays as it was, and SearchPathToTarget gives up on a 'C' task
    // when it is 0.
    if (hex_out_of_map(n.x, n.y) || value < 0 || value >= w.human_goal(n.x, n.y)) continue;
    lower_human_goal(w, n.x, n.y, value);
    w.goalsSet = 1;
  }
}

// Unlike GoalNeighbours, the centre may lie off the map, since each neighbour is tested on its
// own.
void GoalNeighboursAround(TSearchWork& w, int32_t x, int32_t y, int32_t value) {
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(x, y, d);
    if (!hex_out_of_map(n.x, n.y)) lower_human_goal(w, n.x, n.y, value);
  }
}

void GoalBuildingRing(TSearchWork& w, PQMUnit building, int32_t value) {
  if (building == nullptr || building->kind != kKindBuilding || hex_out_of_map(building->x, building->y)) return;
  const auto* b = static_cast<const TQMBuilding*>(building);
  // Goals come from the ring alone, so an entrance gets one here when it is also a ring hex. With
  // value 0, plain ring hexes get 0 and entrances 10.
  for (const THexOffset& r : b->ring.items) {
    const int32_t x = b->x + r.dx, y = b->y + r.dy;
    if (hex_out_of_map(x, y)) continue;
    const bool entrance =
        std::find(b->entrances.items.begin(), b->entrances.items.end(), r) != b->entrances.items.end();
    // value + 10 may pass 254: it saturates there rather than wrap into a good goal.
    lower_human_goal(w, x, y, entrance ? std::min<int32_t>(value + kEntranceSurcharge, kMaxGoalValue) : value);
  }
}

void GoalBuildingEntrances(TSearchWork& w, PQMUnit searcher, PQMUnit building) {
  if (building == nullptr || building->kind != kKindBuilding || hex_out_of_map(building->x, building->y)) return;
  const auto* b = static_cast<const TQMBuilding*>(building);
  // A building without entrances is entered from its ring.
  const tshape& hexes = b->entrances.empty() ? b->ring : b->entrances;
  bool written = false;
  for (const THexOffset& e : hexes.items) {
    const int32_t x = b->x + e.dx, y = b->y + e.dy;
    if (hex_out_of_map(x, y)) continue;
    const int32_t enter = HumanEnterCost(searcher, x, y, kAnyHeading);
    if (enter == 0) continue;
    // An entrance held by a unit that stands its ground (state 4) cannot be used.
    if (enter == -1 && OccupantState(searcher, x, y) == 4) continue;
    write_human_goal(w, x, y, 0);
    written = true;
  }
  // With no usable hex, the person is sent near the building's own hex instead, under the same
  // ring values as a blocked destination.
  if (!written) lay_substitute_rings(w, b->x, b->y);
}

void GoalNextToFootprint(TSearchWork& w, PQMUnit object, int32_t value) {
  if (object == nullptr) return;
  if (object->kind == kKindPerson) {
    // A person inside something has no footprint of its own to stand beside, so the container's is
    // used.
    if (const PQMUnit container = static_cast<const TQMHuman*>(object)->inside.get()) object = container;
  }
  if (!in_search_grid(object->x, object->y)) return;
  // Flood fill of the footprint from the object's hex, tagged in the cost grid.
  std::vector<TPoint>& fill = w.hexQueue;
  fill.clear();
  fill.push_back({object->x, object->y});
  w.set_human_cost(object->x, object->y, kFillTag);
  for (size_t i = 0; i < fill.size(); ++i) {
    // A copy, not a reference: push_back below may move the vector's storage.
    const TPoint h = fill[i];
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(h.x, h.y, d);
      if (!in_search_grid(n.x, n.y) || w.human_cost(n.x, n.y) == kFillTag || hex_occupant(n.x, n.y) != object) continue;
      w.set_human_cost(n.x, n.y, kFillTag);
      fill.push_back(n);
    }
  }
  // Goals wait until the fill is complete, because an untagged neighbour met earlier could still
  // prove to be part of the footprint.
  for (const TPoint& h : fill) {
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(h.x, h.y, d);
      if (!hex_out_of_map(n.x, n.y) && w.human_cost(n.x, n.y) != kFillTag) lower_human_goal(w, n.x, n.y, value);
    }
  }
  // The tags must go before the start is pushed. A leftover 1 would look like a very cheap path
  // and block the hex, and clearing after the push could make the start entry stale, so that the
  // search would drop it.
  for (const TPoint& h : fill) w.set_human_cost(h.x, h.y, kUnreached);
}

void GoalVehicleBoarding(TSearchWork& w, PQMUnit vehicle) {
  if (vehicle == nullptr || vehicle->kind != kKindVehicle) return;
  const int32_t h = vehicle->dir;
  for (int32_t i = 0; i < 6; ++i) {
    // Two steps in adjacent directions reach a hex two away, between the straight lines from the
    // vehicle. For dir 2 and i = 3 the steps go in directions 5 and 4, and footprint 4 adds one
    // more in direction 5.
    TPoint p = hex_step(vehicle->x, vehicle->y, (h + i) % 6);
    p = hex_step(p.x, p.y, (h + i + 5) % 6);
    // Behind a long vehicle the two rear places move one hex further back.
    if (vehicle->footprint == 4 && (i == 3 || i == 4)) p = hex_step(p.x, p.y, (h + 3) % 6);
    if (!hex_out_of_map(p.x, p.y)) write_human_goal(w, p.x, p.y, 0);
  }
}

void GoalBehindVehicle(TSearchWork& w, PQMUnit vehicle) {
  if (vehicle == nullptr || vehicle->kind != kKindVehicle) return;
  const int32_t h = vehicle->dir;
  // Direction h + 3 is opposite the heading: for dir 1 the place lies in direction 4, with its
  // side places one step from it in directions 2 and 0. The side places are tested even when the
  // middle one is off the map.
  const TPoint b = hex_step(vehicle->x, vehicle->y, (h + 3) % 6, vehicle->footprint == 4 ? 3 : 2);
  if (!hex_out_of_map(b.x, b.y)) write_human_goal(w, b.x, b.y, 0);
  for (const int32_t d : {(h + 1) % 6, (h + 5) % 6}) {
    const TPoint n = hex_step(b.x, b.y, d);
    if (!hex_out_of_map(n.x, n.y)) write_human_goal(w, n.x, n.y, kBesideBehindGoal);
  }
}

void GoalTamingRings(TSearchWork& w, PQMUnit creature) {
  if (creature == nullptr) return;
  for (int32_t r = 1; r <= kTamingRings; ++r) {
    // Rings 1 to 8 are equally good and ring 9 is a poorer fallback. The creature's own hex gets
    // no goal.
    const int32_t value = r < kTamingRings ? 0 : kTamingOuterGoal;
    for_each_ring_hex(creature->x, creature->y, r, [&](int32_t x, int32_t y, int32_t) {
      if (!hex_out_of_map(x, y)) lower_human_goal(w, x, y, value);
    });
  }
}

// The goal value falls by kFlightRingStep per ring, so the outermost ring is the most wanted and
// the hex itself the least. With rings at 0 or below, the centre is the sole goal.
void GoalFleeFromHex(TSearchWork& w, int32_t x, int32_t y, int32_t rings) {
  if (!hex_out_of_map(x, y)) write_human_goal(w, x, y, kFlightGoal);
  const int32_t n = std::min(rings, kMaxFlightRings);
  for (int32_t r = 1; r <= n; ++r) {
    for_each_ring_hex(x, y, r, [&](int32_t hx, int32_t hy, int32_t) {
      if (!hex_out_of_map(hx, hy)) lower_human_goal(w, hx, hy, kFlightGoal - kFlightRingStep * r);
    });
  }
}

}  // namespace simulation
