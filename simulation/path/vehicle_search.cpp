/*
 * Expands a vehicle's search states: each expansion pops one state from the shared search work,
 * prices the moves open to it and pushes the states they lead to. One template body serves the
 * four public variants, which differ in whether a state carries a driving mode and whether distant
 * states give up their heading. A step's price joins the ground cost with a charge for the units
 * owning the destination, and a price of 0 or less drops the move. The passes repeat the expansion
 * until it returns false, so the start state, heuristic target and near-plan limit must already be
 * in the search work.
 */
#include "simulation/path/vehicle_search.h"

#include <algorithm>
#include <limits>

#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"

namespace simulation {

namespace {

constexpr const char* kVehicleSearchUnit = "vehicle_search";
constexpr int32_t kTurnSurcharge = 10;
constexpr int32_t kModeSwitchCost = 30;
constexpr int32_t kMoveForward = 2;
constexpr int32_t kMoveBack = 5;
constexpr int32_t kTurnLeft = 7;
constexpr int32_t kTurnRight = 8;
constexpr int32_t kSwitchMode = 10;
// The moves 1..6 in the order a state tries them.
constexpr std::array<int32_t, 6> kVehicleMoves{2, 1, 3, 5, 4, 6};

const TQMVehicle& vehicle_of(PQMUnit object) { return *static_cast<const TQMVehicle*>(object); }

// Sums arrive in 64 bits because a multiple of nervousness on top of a large cost may leave the
// 32-bit range. Clamping keeps such a cost huge; wrapped to a negative number it would read as
// impassable.
int32_t saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A cost of the work list: the path so far and one more move, at most 0x7FFE.
int32_t path_cost(int32_t cost, int64_t step) {
  return static_cast<int32_t>(std::min<int64_t>(cost + step, kMaxPathCost));
}

// k with what the owners of a hex add (see VehicleStepCost); 0 and -1 stay.
int32_t add_occupants(const TSearchWork& w, PQMUnit object, int32_t k, const TOccupantStates& s) {
  if (k <= 0) return k;
  const int64_t n = object->nervousness;
  // Hexes held by a state 4 owner can be crossed in the macro pass alone, at a surcharge;
  // otherwise -1 marks them closed. With k = 40 and nervousness 10, a state 1 owner gives 50 and a
  // state 2 owner 70.
  const int64_t held = w.macroPass ? 8 * n + kHeldHexSurcharge : -1;
  switch (s.state) {
    case 1:
    case 3: return saturated(k + n);
    case 2: return saturated(k + 3 * n);
    case 4: return held < 0 ? -1 : saturated(k + held);
    case -1:
      // With several owners a single state 4 decides the result. Otherwise the charges add up: k =
      // 40, nervousness 10 and one owner each of states 1 and 2 give 40 + 10 + 30 = 80.
      if (s.counts[4] > 0) return held < 0 ? -1 : saturated(k + held);
      return saturated(k + n * (s.counts[1] + s.counts[3]) + 3 * n * s.counts[2]);
    default: return k;
  }
}

int32_t state_of(PQMUnit o) { return o != nullptr ? o->state : 0; }

// The estimate of a state: its cost, plus the heuristic at its hex.
int32_t estimate(const TSearchWork& w, int32_t cost, int32_t x, int32_t y, bool useHeuristic) {
  // Only the comparison with the limit uses this sum. The heuristic is never written into the
  // stored path cost, so costs reached by different routes stay comparable.
  return useHeuristic ? cost + w.heuristicWeight * hex_distance(x, y, w.targetX, w.targetY) : cost;
}

// The cost cell of a state of the family.
template <bool TwoMode>
int32_t state_cost(const TSearchWork& w, int32_t x, int32_t y, int32_t heading, int32_t mode) {
  if constexpr (TwoMode) {
    return w.two_mode_cost(x, y, heading, mode);
  } else {
    return w.vehicle_cost(x, y, heading);
  }
}

template <bool TwoMode, bool Far>
void push_state(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan,
                int32_t mode, int32_t heading) {
  // The variant is settled at compile time, so an expansion pays nothing at run time for choosing
  // among the four push routines.
  if constexpr (TwoMode) {
    if constexpr (Far) {
      PushTwoModeEntryFar(w, x, y, inLimit, cost, move, plan, mode, heading);
    } else {
      PushTwoModeEntry(w, x, y, inLimit, cost, move, plan, mode, heading);
    }
  } else if constexpr (Far) {
    PushVehicleEntryFar(w, x, y, inLimit, cost, move, plan, heading);
  } else {
    PushVehicleEntry(w, x, y, inLimit, cost, move, plan, heading);
  }
}

// One expansion of a vehicle state (see the banner of vehicle_search.h). Mixed
// pushes use the far form for near states too.
template <bool TwoMode, bool Mixed>
bool expand_vehicle(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  // Reaching the cap looks to the pass loop just like an empty stack, since both return false; the
  // aborted mark tells them apart.
  if (++w.expansions > kMaxExpansions) {
    w.aborted = 1;
    return false;
  }
  TSearchEntry e;
  if (!(TwoMode ? PopTwoModeEntry(w, e) : PopVehicleEntry(w, e))) return false;
  const TQMVehicle& v = vehicle_of(object);
  const int32_t mode = TwoMode ? e.mode : 0;
  if (TwoMode && mode != 1 && mode != 2) foundation::AssertFail("MSearch: Bad chassis", kVehicleSearchUnit, __LINE__);
  // The exact variants treat each state as near whatever its plan code. In the mixed variants a
  // far state hands its plan on unchanged to the push, so the choice is made anew for each popped
  // state.
  const bool near = !Mixed || e.plan < w.nearPlanLimit;
  const int32_t movement_type = TwoMode ? (near ? mode + 4 : kMoveSpecialTracks) : v.movement_type;
  const int32_t x = e.x, y = e.y, h = e.heading;

  if (!near) {
    // Far: the person directions to a heading-free state, paid with the standing
    // cost of the hex left (taken once; it is the same for every move).
    int32_t standing = 0;
    bool costed = false;
    for (size_t i = 0; i < kVehicleMoves.size(); ++i) {
      const TPoint n = hex_step(x, y, kSearchDirections[i]);
      // This test comes before any pricing because it needs just a cell read, while the standing
      // cost looks at ground and occupants. When no neighbour is worth improving, the hex is never
      // priced.
      if (state_cost<TwoMode>(w, n.x, n.y, kAnyHeading, mode) < e.cost + kStepCostFloor) continue;
      if (!costed) {
        standing = VehicleStepCost(w, object, x, y, kAnyHeading, movement_type);
        costed = true;
      }
      if (standing <= 0) continue;
      const int32_t cost = path_cost(e.cost, standing);
      push_state<TwoMode, true>(w, n.x, n.y, estimate(w, cost, n.x, n.y, useHeuristic) <= limit, cost,
                                kVehicleMoves[i], e.plan, mode, kAnyHeading);
    }
    return true;
  }

  const bool restricted = !TwoMode && (v.movement_type == kMoveFoot || v.vehicle_type == kVehicleBehemoth);
  for (const int32_t move : kVehicleMoves) {
    if (restricted && move != kMoveForward) continue;
    const bool reversing = move >= 4;
    if (reversing && v.out_of_fuel) continue;
    // Example: heading 1 with move 5 gives (1 + 5 + 4) % 6 = 4, straight behind. The heading below
    // turns that back into (4 + 3) % 6 = 1, so the vehicle still faces the way it did.
    const int32_t g = (h + move + 4) % 6;
    // A two-hex vehicle puts its anchor on its rear hex in all three reversing moves; g then tells
    // where the rear goes. With heading 0 and move 4 the anchor moves in direction 3, g is 2 and
    // the new heading is 5.
    const bool side_step = reversing && object->footprint == 4;
    const TPoint n = side_step ? hex_step(x, y, (h + 3) % 6) : hex_step(x, y, g);
    if (Mixed && state_cost<TwoMode>(w, n.x, n.y, g, mode) < e.cost + kStepCostFloor) continue;
    const int32_t k = side_step ? VehicleSideStepCost(w, object, x, y, move, g, h, movement_type)
                                : VehicleStepCost(w, object, x, y, g, movement_type);
    if (k <= 0) continue;
    // Doubling comes before the surcharge, so the turn is not doubled: k = 30 costs 40 for a
    // forward turn and 70 for a reversing one. The 64-bit step keeps a saturated k from
    // overflowing.
    int64_t step = reversing ? 2 * static_cast<int64_t>(k) : k;
    if (move != kMoveForward && move != kMoveBack) step += kTurnSurcharge;
    const int32_t cost = path_cost(e.cost, step);
    const int32_t heading = reversing ? (g + 3) % 6 : g;
    push_state<TwoMode, Mixed>(w, n.x, n.y, estimate(w, cost, n.x, n.y, useHeuristic) <= limit, cost, move, e.plan,
                               mode, heading);
  }
  // These vehicles got just the forward move above, so without the turns in place they could never
  // change heading. The hex stays the same, hence one cost and one limit test serve both turns.
  if (restricted) {
    const int32_t standing = VehicleStepCost(w, object, x, y, kAnyHeading, movement_type);
    if (standing > 0) {
      const int32_t cost = path_cost(e.cost, standing);
      const bool in_limit = estimate(w, cost, x, y, useHeuristic) <= limit;
      push_state<TwoMode, Mixed>(w, x, y, in_limit, cost, kTurnLeft, e.plan, mode, (h + 5) % 6);
      push_state<TwoMode, Mixed>(w, x, y, in_limit, cost, kTurnRight, e.plan, mode, (h + 1) % 6);
    }
  }
  if constexpr (TwoMode) {
    const int32_t cost = path_cost(e.cost, kModeSwitchCost);
    // 3 - mode swaps 1 and 2. Far states have returned earlier, so they keep the mode they were
    // pushed with.
    push_state<TwoMode, Mixed>(w, x, y, estimate(w, cost, x, y, useHeuristic) <= limit, cost, kSwitchMode, e.plan,
                               3 - mode, h);
  }
  return true;
}

}  // namespace

TOccupantStates FootprintOccupantState(PQMUnit, int32_t x, int32_t y) {
  TOccupantStates s;
  const map::THexCell* cell = grid_cell(x, y);
  if (cell == nullptr) return s;
  // A hex may have an occupant of its own and also be touched by units whose bodies reach in from
  // neighbours, which the blocked direction bits reveal.
  s.state = state_of(cell->occupant);
  if (cell->blocked_directions == 0) return s;
  for (int32_t d = 0; d < 6; ++d) {
    if ((cell->blocked_directions & (1 << d)) == 0) continue;
    const TPoint n = hex_step(x, y, d);
    // The map test has to precede the cell access; a neighbour off the map counts as having no
    // owner.
    const PQMUnit owner = hex_out_of_map(n.x, n.y) ? nullptr : map::Hex(n.x, n.y).occupant;
    if (s.state == 0) {
      s.state = state_of(owner);
      continue;
    }
    // The first state found moves into the counts when a further blocked direction turns up, and
    // this happens once, as the state is -1 afterwards. An occupant of state 1 and a neighbour of
    // state 2 end as counts[1] = 1 and counts[2] = 1. If the further direction has no owner, the
    // charge equals that of the single state.
    if (s.state >= 1 && s.state <= 4) {
      const int32_t first = s.state;
      s.counts.fill(0);
      s.counts[static_cast<size_t>(first)] = 1;
      s.state = -1;
    }
    const int32_t owner_state = state_of(owner);
    if (owner_state >= 1 && owner_state <= 4) ++s.counts[static_cast<size_t>(owner_state)];
  }
  return s;
}

int32_t VehicleStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction) {
  return VehicleStepCost(w, object, x, y, direction, vehicle_of(object).movement_type);
}

int32_t VehicleStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction,
                        int32_t movement_type) {
  if (hex_out_of_map(x, y)) return 0;
  const TQMVehicle& v = vehicle_of(object);
  const TPoint d = direction == kAnyHeading ? TPoint{x, y} : hex_step(x, y, direction);
  if (v.vehicle_type == kVehicleBehemoth) {
    // All seven hexes of the body move; each is tested at its destination.
    int32_t k = BehemothHexCost(object, x, y, movement_type, direction);
    // The dearest of the seven hexes sets the ground cost, and a single impassable or off-map one
    // makes the whole step impossible.
    for (int32_t i = 0; i < 6 && k > 0; ++i) {
      const TPoint n = hex_step(x, y, i);
      const int32_t c = hex_out_of_map(n.x, n.y) ? 0 : BehemothHexCost(object, n.x, n.y, movement_type, direction);
      k = c == 0 ? 0 : std::max(k, c);
    }
    // Occupant charges pile up over the seven destination hexes: k = 40 with nervousness 10 and
    // two hexes of state 1 becomes 50, then 60. A -1 ends the loop and is returned.
    for (int32_t i = 0; i <= 6 && k > 0; ++i) {
      const TPoint f = i < 6 ? hex_step(d.x, d.y, i) : d;
      if (!hex_out_of_map(f.x, f.y)) k = add_occupants(w, object, k, FootprintOccupantState(object, f.x, f.y));
    }
    return k;
  }
  const int32_t k = w.heavyVehicle ? TreeCrossingHexCost(object, x, y, movement_type, v.dir, direction)
                                   : VehicleHexCost(x, y, direction, movement_type);
  if (k == 0) return 0;
  return add_occupants(w, object, k, FootprintOccupantState(object, d.x, d.y));
}

int32_t VehicleSideStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t, int32_t direction,
                            int32_t heading, int32_t movement_type) {
  // Both hexes are priced as separate steps: the rear one in the given direction, the anchor
  // toward the rear hex. With heading 0 and direction 2 these are directions 2 and 3; costs 30 and
  // 41 average to 35, rounded down.
  const int32_t back = (heading + 3) % 6;
  const TPoint rear = hex_step(x, y, back);
  const int32_t a = VehicleStepCost(w, object, rear.x, rear.y, direction, movement_type);
  if (a <= 0) return a;
  const int32_t b = VehicleStepCost(w, object, x, y, back, movement_type);
  if (b <= 0) return b;
  return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}

bool ExpandVehicle(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  return expand_vehicle<false, false>(w, object, limit, useHeuristic);
}
bool ExpandVehicleMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  return expand_vehicle<false, true>(w, object, limit, useHeuristic);
}
bool ExpandTwoMode(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  return expand_vehicle<true, false>(w, object, limit, useHeuristic);
}
bool ExpandTwoModeMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  return expand_vehicle<true, true>(w, object, limit, useHeuristic);
}

void VehicleSearchPass(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  // The expansion counter is not reset here, so repeated passes on the same search work draw on
  // one common cap.
  while (ExpandVehicle(w, object, limit, useHeuristic)) {
  }
}
void VehicleSearchPassMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  while (ExpandVehicleMixed(w, object, limit, useHeuristic)) {
  }
}
void TwoModeSearchPass(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  while (ExpandTwoMode(w, object, limit, useHeuristic)) {
  }
}
void TwoModeSearchPassMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic) {
  while (ExpandTwoModeMixed(w, object, limit, useHeuristic)) {
  }
}

}  // namespace simulation
