#include "simulation/path/path_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/path/path_hooks.h"
#include "simulation/path/path_module.h"
#include "simulation/path/person_goals.h"
#include "simulation/path/vehicle_goals.h"
#include "simulation/path/vehicle_search.h"
#include "simulation/person_hex_cost.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

constexpr uint8_t kSlopeSteepnessStep = 8;  // the slope byte: steepness x 8 + direction
constexpr int32_t kFirstPassMargin = 25;
constexpr int32_t kPassWidening = 75;
constexpr int32_t kGoalMapPasses = 5;
constexpr int32_t kDodgePasses = 3;
constexpr int32_t kPersonArrivalReach = 4;
constexpr int32_t kVehicleArrivalReach = 6;
constexpr int32_t kNearDistance = 12;
constexpr int32_t kStayNearDistance = 30;
// The height bonus of a ranged weapon's reach: (height level + 8) x 24 + 30, per 86.
constexpr int32_t kHeightLevelOffset = 8;
constexpr int32_t kHeightLevelUnits = 24;
constexpr int32_t kHeightBonusRound = 30;
constexpr int32_t kHexWidth = 86;

// The search families by footprint class.
enum class TFamily : uint8_t { none, person, vehicle, two_mode };

TFamily family_of(PQMUnit o) {
  if (o->footprint == 1 || o->footprint == 2) return TFamily::person;
  if (o->footprint < 3 || o->footprint > 5 || o->kind != kKindVehicle) return TFamily::none;
  const int32_t mt = static_cast<const TQMVehicle*>(o)->movement_type;
  return mt == kMoveSpecialWheels || mt == kMoveSpecialTracks ? TFamily::two_mode : TFamily::vehicle;
}

void prepare(TSearchWork& w, PQMUnit o, TFamily f) {
  switch (f) {
    case TFamily::person: PrepareHumanSearch(w, o); break;
    case TFamily::vehicle: PrepareVehicleSearch(w, o); break;
    case TFamily::two_mode: PrepareTwoModeSearch(w, o); break;
    case TFamily::none: break;
  }
}

// One pass of the family: vehicles exact when nearPlanLimit is the largest value
// (or when exact is asked), mixed otherwise.
void run_pass(TSearchWork& w, PQMUnit o, TFamily f, int32_t limit, bool heuristic, bool mixed_only) {
  const bool exact = !mixed_only && w.nearPlanLimit == kNoPlanLimit;
  switch (f) {
    case TFamily::person: HumanSearchPass(w, o, limit, heuristic); break;
    case TFamily::vehicle:
      exact ? VehicleSearchPass(w, o, limit, heuristic) : VehicleSearchPassMixed(w, o, limit, heuristic);
      break;
    case TFamily::two_mode:
      exact ? TwoModeSearchPass(w, o, limit, heuristic) : TwoModeSearchPassMixed(w, o, limit, heuristic);
      break;
    case TFamily::none: break;
  }
}

bool heavy_vehicle(PQMUnit o) { return o->kind == kKindVehicle && o->attack_type == kAttackFlame; }

// The fields of a new search, from the unit alone (see the banner of path_search.h).
void begin_search(TSearchWork& w, PQMUnit o) {
  ResetWorkList(w);
  w.targetX = w.targetY = 0;
  w.heuristicWeight = kHeuristicWeight;
  w.goalsSet = 0;
  w.directAttack = 0;
  w.macroPass = in_move_macro(o) ? 1 : 0;
  w.heavyVehicle = heavy_vehicle(o);
  w.nearPlanLimit = kNearPlanLimit;
  w.jobRadius = 0;
  w.attackReach = 0;
  w.foundCode = ' ';
  w.foundObject = nullptr;
  // Every search ranks its jobs afresh, so no answer depends on an earlier one.
  w.bestOwnValue = o->kind == kKindVehicle ? 255 : 1000;
  w.directBest = 1000;
  w.directTarget = nullptr;
}

void charge_credits(const TSearchWork& w) { RulesState.SearchCredits -= w.expansions + 1; }

void note_near_range(const TSearchWork& w, PQMUnit o) {
  if (o->kind == kKindVehicle) static_cast<TQMVehicle*>(o)->tree = w.nearPlanLimit == kNoPlanLimit;
}

// The unit can search at all: a family, a head task, a hex of the grid.
bool searchable(PQMUnit o, TFamily& f) {
  if (o == nullptr || o->tasks == nullptr || !in_search_grid(o->x, o->y)) return false;
  f = family_of(o);
  return f != TFamily::none;
}

// The unit stops short of a hex that another unit keeps (see SearchPathToTarget).
bool stops_before_kept_hex(const TSearchWork& w, PQMUnit o, TFamily f) {
  const TQMTask* h = o->tasks;
  if (w.macroPass || h->code != 'M') return false;
  const int32_t player = foundation::GameTables.PlayerSide;
  if (!(o->side == player || multiplayer_game() || player == 0)) return false;
  const PQMUnit keeper = hex_occupant(h->x, h->y);
  if (keeper == nullptr) return false;
  const TQMTask* kt = keeper->tasks;
  const bool keeps = keeper->state == 4 || (kt != nullptr && kt->code == 'M' && kt->x == h->x && kt->y == h->y) ||
                     (keeper->mode_x == h->x && keeper->mode_y == h->y);
  const int32_t reach = f == TFamily::person ? kPersonArrivalReach : kVehicleArrivalReach;
  return keeps && hex_distance(o->x, o->y, h->x, h->y) <= reach;
}

}  // namespace

bool in_move_macro(PQMUnit object) {
  return object != nullptr && object->mc_commands > 0 && PathHooks.macro_slot_kind &&
         PathHooks.macro_slot_kind(object->mc_commands % 256) == kMoveMacroKind;
}

bool search_credits_available() { return RulesState.SearchCredits >= 0; }

namespace {

// The state of the occupant (nil: none) as the searcher sees it
// (OccupantState).
uint8_t seen_state(PQMUnit object, PQMUnit occupant) {
  if (occupant == nullptr) return 0;
  if (occupant->activity == act_invisible && sight_slot_of(occupant->side) != sight_slot_of(object->side)) return 0;
  return occupant->state;
}

// The step cost of a person into a hex of person cost m (not 0) that the
// occupant (nil: none) stands on (see the banner of path_search.h).
uint16_t occupied_step_cost(const TSearchWork& w, PQMUnit object, int32_t m, PQMUnit occupant) {
  const int64_t n = object->nervousness;
  int64_t cost = m;
  switch (seen_state(object, occupant)) {
    case 1:
    case 3: cost += n; break;
    case 2: cost += 3 * n; break;
    case 4:
      if (!w.macroPass) return 0;
      cost += 8 * n + kHeldHexSurcharge;
      break;
    default: break;
  }
  return static_cast<uint16_t>(std::clamp<int64_t>(cost, 1, 65535));
}

}  // namespace

uint8_t OccupantState(PQMUnit object, int32_t x, int32_t y) { return seen_state(object, hex_occupant(x, y)); }

uint16_t HumanStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction) {
  const int32_t m = HumanHexCost(x, y, direction);
  if (m == 0) return 0;
  return occupied_step_cost(w, object, m, hex_occupant(x, y));
}

namespace {

// The step cost into an in-grid hex whose cell does not keep it yet: computed,
// and kept in the cell when the hex has no slope (the same from every
// direction).
[[gnu::always_inline]] inline uint16_t take_step_cost(const TSearchWork& w, PQMUnit object, THumanCell& c, int32_t x,
                                                      int32_t y, int32_t direction) {
  const map::THexCell* on_map = on_map_cell(x, y);
  // A hex of the grid off the map: no cost; its cell is kept when the grid
  // stores it.
  const map::THexCell* cell = on_map != nullptr ? on_map : grid_cell(x, y);
  uint16_t step = 0;
  if (on_map != nullptr) {
    const int32_t m = person_cell_cost(*on_map, direction);
    if (m != 0) step = occupied_step_cost(w, object, m, on_map->occupant);
  }
  if (cell != nullptr && cell->slope < kSlopeSteepnessStep) {
    c.step = step;
    c.stepKnown = 1;
  }
  return step;
}

// The padded grid's cell steps to the six neighbours, in the expansion's order.
struct TNeighbourSteps {
  std::array<int32_t, 6> direction{}, column{}, row{};
  std::array<ptrdiff_t, 6> cell{};
};
constexpr TNeighbourSteps kNeighbourSteps = [] {
  TNeighbourSteps n;
  for (size_t k = 0; k < 6; ++k) {
    const int32_t d = kSearchDirections[k];
    n.direction[k] = d;
    n.column[k] = HexDirCol[static_cast<size_t>(d)];
    n.row[k] = HexDirRow[static_cast<size_t>(d)];
    n.cell[k] = static_cast<ptrdiff_t>(n.row[k]) * kPaddedColumns + n.column[k];
  }
  return n;
}();

// The person search's expansions, one (Once) or until the current stack is
// empty or the cap is hit; false then. This is ExpandHuman's pop and push of
// search_work.h written out in one loop, with the work list's tops, the grid's
// stamp and the search's constants held in locals: the same entries in the same
// order, so the same plans, costs and expansion counts. A neighbour off the
// grid is skipped before its step cost is asked (nothing is pushed there and
// the cost query changes nothing).
template <bool Once>
bool expand_human(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  THumanCell* const cells = w.humanCells.cells();
  const uint16_t epoch = w.humanCells.epoch();
  TSearchEntry* const entries = w.entries.data();
  const int32_t minPlan = Definitions.def_micrologic.min_plan;
  const int32_t weight = useHeuristic ? w.heuristicWeight : 0;
  const int32_t tx = w.targetX, ty = w.targetY;
  const bool upCurrent = w.stackSelector == 1;
  int32_t upTop = w.upTop, downTop = w.downTop, expansions = w.expansions;
  bool expanded = false;
  for (;;) {
    if (++expansions > kMaxExpansions) {
      w.aborted = 1;
      expanded = false;
      break;
    }
    // The next entry of the current stack whose cost is still its hex's cost.
    TSearchEntry e;
    bool found = false;
    for (;;) {
      if (upCurrent) {
        if (upTop <= 1) break;
        e = entries[0];
        entries[0] = entries[upTop - 2];
        --upTop;
      } else {
        if (downTop >= kSearchEntries) break;
        constexpr size_t base = kSearchEntries - 1;
        e = entries[base];
        entries[base] = entries[downTop];
        ++downTop;
      }
      const THumanCell& at = cells[search_cell(e.x, e.y)];
      if (e.cost == (at.stamp == epoch ? at.cost : kUnreached)) {
        found = true;
        break;
      }
    }
    if (!found) {
      expanded = false;
      break;
    }
    // The plan of every neighbour: the entry's with the move as its next digit
    // while it is below MIN_PLAN and shorter than four moves.
    int32_t shift = -1;
    if (e.plan >= 0 && e.plan < minPlan) {
      const int32_t digits = (std::bit_width(static_cast<uint32_t>(e.plan)) + 3) / 4;
      if (digits < 4) shift = 4 * digits;
    }
    THumanCell* const from = cells + search_cell(e.x, e.y);
    // Every neighbour of a hex away from the grid's edge lies in the grid.
    const bool inside = e.x >= 1 && e.x < kSearchColumns - 1 && e.y >= 1 && e.y < kSearchRows - 1;
#pragma GCC unroll 6
    for (size_t k = 0; k < 6; ++k) {
      THumanCell& c = from[kNeighbourSteps.cell[k]];
      const bool fresh = c.stamp == epoch;
      if ((fresh ? c.cost : kUnreached) <= e.cost + kStepCostFloor) continue;
      const int32_t nx = e.x + kNeighbourSteps.column[k], ny = e.y + kNeighbourSteps.row[k];
      if (!inside && !in_search_grid(nx, ny)) continue;
      if (!fresh) {
        THumanCell::blank(c);
        c.stamp = epoch;
      }
      const int32_t d = kNeighbourSteps.direction[k];
      const int32_t step = c.stepKnown ? c.step : take_step_cost(w, object, c, nx, ny, d);
      if (step == 0) continue;
      const int32_t cost = std::min(e.cost + step, kMaxPathCost);
      if (cost >= c.cost) continue;
      const int32_t plan = shift >= 0 ? e.plan | ((d + 1) << shift) : e.plan;
      if (c.goal != kNoGoal) [[unlikely]] {
        const int32_t total = cost + kGoalWeight * c.goal;
        if (total < w.bestCost) {
          w.bestCost = total;
          w.bestPlan = plan;
        }
        if (c.goal == 0) continue;  // an exact goal: nothing beyond it
      }
      QUEL_ASSERT(upTop - 1 < downTop, "search work list overflow", "search_work");
      const bool inLimit = cost + weight * hex_distance(nx, ny, tx, ty) <= limit;
      TSearchEntry& n = inLimit == upCurrent ? entries[upTop++ - 1] : entries[--downTop];
      n.plan = plan;
      n.cost = cost;
      n.x = static_cast<int16_t>(nx);
      n.y = static_cast<int16_t>(ny);
      n.heading = 0;
      n.mode = 0;
      c.cost = static_cast<int16_t>(cost);
    }
    if (Once) {
      expanded = true;
      break;
    }
  }
  w.upTop = upTop;
  w.downTop = downTop;
  w.expansions = expansions;
  return expanded;
}

}  // namespace

uint16_t CachedHumanStepCost(TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction) {
  if (!in_search_grid(x, y)) return HumanStepCost(w, object, x, y, direction);
  THumanCell& c = w.humanCells.write(search_cell(x, y));
  return c.stepKnown ? c.step : take_step_cost(w, object, c, x, y, direction);
}

bool ExpandHuman(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  return expand_human<true>(w, object, limit, useHeuristic);
}

void HumanSearchPass(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  expand_human<false>(w, object, limit, useHeuristic);
}

bool IsNearTarget(PQMUnit object, int32_t distance) {
  if (object == nullptr || object->kind != kKindVehicle) return false;
  return static_cast<const TQMVehicle*>(object)->tree ? distance < kStayNearDistance : distance <= kNearDistance;
}

bool IsNearUnit(PQMUnit object, PQMUnit other) {
  if (object == nullptr || other == nullptr) return false;
  return IsNearTarget(object, hex_distance(object->x, object->y, other->x, other->y));
}

int32_t SearchPathToTarget(PQMUnit object, int32_t cap) {
  TSearchWork& w = PathSearch.work;
  TFamily f = TFamily::none;
  if (!searchable(object, f)) return -1;
  begin_search(w, object);
  prepare(w, object, f);
  if (f != TFamily::person && w.heavyVehicle) w.nearPlanLimit = kNoPlanLimit;
  TQMTask* head = object->tasks;
  switch (head->code) {
    case 'A':
    case 'E':
      if (const PQMUnit t = head->target.get()) {
        w.targetX = t->x;
        w.targetY = t->y;
      }
      break;
    case 'Q':
    case 's':
    case '|':
      w.targetX = head->x;
      w.targetY = head->y;
      break;
    case '{':
      // A flight without a point to flee from finds nothing.
      cap = kFlightSearchCap;
      if (w.targetX == 0 && w.targetY == 0) return -1;
      break;
    default: break;
  }
  const int32_t distance = hex_distance(object->x, object->y, w.targetX, w.targetY);
  if (w.macroPass && IsNearTarget(object, distance)) w.nearPlanLimit = kNoPlanLimit;
  if (hex_out_of_map(w.targetX, w.targetY) || map::Hex(w.targetX, w.targetY).blocked != 0) return -1;
  if ((head->code == 'C' || head->code == 'N' || head->code == 's') && w.goalsSet == 0) return -1;

  int32_t limit = distance * kHeuristicWeight + kFirstPassMargin;
  for (;;) {
    if (limit > cap) limit = cap;
    run_pass(w, object, f, limit, true, false);
    w.stackSelector ^= 1;
    if (limit >= w.bestCost) break;
    limit += kPassWidening;
    if (CurrentStackEmpty(w) || limit >= cap || w.aborted != 0) break;
  }
  int32_t result = w.bestCost == kUnreached ? -1 : w.bestPlan;
  charge_credits(w);
  if (result != -1) result &= 0xFFFF;
  if (result != 0) {
    // A head task whose hex lies off the map has no path; the near-range flag
    // stays as it was.
    if (hex_out_of_map(head->x, head->y)) return -1;
    if (stops_before_kept_hex(w, object, f)) result = 0;
  }
  note_near_range(w, object);
  return result;
}

int32_t SearchPathToGoalMap(PQMUnit object, int32_t limit) {
  TSearchWork& w = PathSearch.work;
  TFamily f = TFamily::none;
  if (!searchable(object, f)) return -1;
  begin_search(w, object);
  w.heavyVehicle = false;
  w.jobRadius = limit / kHeuristicWeight;
  w.attackReach = object->attack_range + limit / kHeuristicWeight;
  if (object->attack_range > 1 && !hex_out_of_map(object->x, object->y)) {
    const int32_t level = map::Hex(object->x, object->y).height_level;
    w.attackReach += ((level + kHeightLevelOffset) * kHeightLevelUnits + kHeightBonusRound) / kHexWidth;
  }
  prepare(w, object, f);
  if (w.directAttack != 0) {
    w.directAttack = 0;
    return 0;
  }
  if (w.goalsSet == 0) return -1;
  if (w.foundCode == '{') limit = kFlightSearchCap;
  int32_t pass_limit = 0;
  for (int32_t k = 1; k <= kGoalMapPasses; ++k) {
    pass_limit = static_cast<int32_t>(static_cast<int64_t>(limit) * k / kGoalMapPasses);
    run_pass(w, object, f, pass_limit, false, false);
    w.stackSelector ^= 1;
    if (CurrentStackEmpty(w) || pass_limit >= limit) break;
  }
  int32_t result = pass_limit >= w.bestCost ? w.bestPlan : -1;
  charge_credits(w);
  if (result != -1) result &= 0xFFFF;
  note_near_range(w, object);
  return result;
}

int32_t SearchDodgePath(PQMUnit object, int32_t limit) {
  TSearchWork& w = PathSearch.work;
  TFamily f = TFamily::none;
  if (!searchable(object, f) || object->footprint == 5) return 0;
  begin_search(w, object);
  prepare(w, object, f);
  for (int32_t k = 1; k <= kDodgePasses; ++k) {
    const int32_t pass_limit = static_cast<int32_t>(static_cast<int64_t>(limit) * k / kDodgePasses);
    run_pass(w, object, f, pass_limit, false, true);
    w.stackSelector ^= 1;
    if (pass_limit >= w.bestCost || CurrentStackEmpty(w) || pass_limit >= limit) break;
  }
  int32_t result = w.bestCost == kUnreached ? 0 : w.bestPlan;
  if (result > 0) result &= 0xFFFF;
  charge_credits(w);
  return result;
}

}  // namespace simulation
