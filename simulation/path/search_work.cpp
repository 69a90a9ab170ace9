/*
 * Queues the states a path search expands and records the cheapest goal reached. A search resets
 * its layout first, then lays its goals, then pushes its start, because goals laid earlier would
 * read as none after the reset. A push adds its move to the plan, refuses a state off the grid or
 * no cheaper than its known cost, tests the goal, and only then stores the entry and its cost.
 * Pops compare an entry with that stored cost, so superseded entries need not be hunted down in
 * the stacks.
 */
#include "simulation/definitions/definitions.h"
#include "simulation/path/search_work.h"

#include <bit>

#include "foundation/errors.h"
#include "simulation/definitions/def_rules.h"

namespace simulation {

namespace {

constexpr const char* kSearchWorkUnit = "search_work";
// Seven four-bit moves fill 28 bits, so a far plan stays clear of the sign bit.
constexpr int32_t kFarPlanMoves = 7;
constexpr int32_t kExactPlanMoves = 4;

// Puts the entry onto the stack that inLimit chooses (see the banner).
void push_entry(TSearchWork& w, const TSearchEntry& e, bool inLimit) {
  // Index upTop - 1 is the next free slot of the up stack; the last free slot may go to either
  // stack.
  QUEL_ASSERT(w.upTop - 1 < w.downTop, "search work list overflow", kSearchWorkUnit);
  // Equality covers two cases: within the limit while the up stack is current, or beyond it while
  // the down stack is current.
  if (static_cast<uint8_t>(inLimit ? 1 : 0) == w.stackSelector) {
    w.entries[static_cast<size_t>(w.upTop - 1)] = e;
    ++w.upTop;
  } else {
    --w.downTop;
    w.entries[static_cast<size_t>(w.downTop)] = e;
  }
}

// Takes the base entry of the current stack and moves its top entry into the hole.
bool take_entry(TSearchWork& w, TSearchEntry& e) {
  if (w.stackSelector == 1) {
    if (w.upTop <= 1) return false;
    e = w.entries[0];
    // With a single entry (upTop 2) this copies entry 0 onto itself, and the decrement leaves the
    // stack empty.
    w.entries[0] = w.entries[static_cast<size_t>(w.upTop - 2)];
    --w.upTop;
  } else {
    if (w.downTop >= kSearchEntries) return false;
    constexpr size_t base = kSearchEntries - 1;
    e = w.entries[base];
    w.entries[base] = w.entries[static_cast<size_t>(w.downTop)];
    ++w.downTop;
  }
  return true;
}

// The goal test of a pushed state: a goal lowers bestCost; true when it is exact
// (nothing is pushed beyond it).
bool exact_goal_reached(TSearchWork& w, uint8_t goal, int32_t cost, int32_t plan) {
  if (goal == kNoGoal) return false;
  // Cost 100 on a goal of value 50 totals 350, so an exact goal at cost 300 still beats it. On a
  // tie the plan found first stays.
  const int32_t total = cost + kGoalWeight * goal;
  if (total < w.bestCost) {
    w.bestCost = total;
    w.bestPlan = plan;
  }
  return goal == 0;
}

TSearchEntry entry_of(int32_t x, int32_t y, int32_t cost, int32_t plan, int32_t heading, int32_t mode) {
  TSearchEntry e;
  e.x = static_cast<int16_t>(x);
  e.y = static_cast<int16_t>(y);
  e.cost = cost;
  e.plan = plan;
  e.heading = static_cast<uint8_t>(heading);
  e.mode = static_cast<uint8_t>(mode);
  return e;
}

template <bool TwoMode, bool Far>
void push_vehicle_state(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move,
                        int32_t plan, int32_t mode, int32_t heading) {
  if constexpr (TwoMode) QUEL_ASSERT(mode == 1 || mode == 2, "MSearch: Bad chassis", kSearchWorkUnit);
  // The move is added before the goal test, so that bestPlan includes the step onto the goal.
  plan = Far ? append_move(plan, move, kNearPlanLimit, kFarPlanMoves)
             : append_move(plan, move, Definitions.def_micrologic.min_plan, kExactPlanMoves);
  if (!in_search_grid(x, y)) return;
  const int32_t known = TwoMode ? w.two_mode_cost(x, y, heading, mode) : w.vehicle_cost(x, y, heading);
  if (cost >= known) return;
  // An exact goal leaves its cost cell unwritten, so later arrivals are tested again and bestCost
  // decides between them.
  if (exact_goal_reached(w, w.vehicle_goal(x, y, heading), cost, plan)) return;
  push_entry(w, entry_of(x, y, cost, plan, heading, mode), inLimit);
  if constexpr (TwoMode) {
    w.set_two_mode_cost(x, y, heading, mode, cost);
    // The any-heading cells take this cost whatever they held, so a waiting heading-6 entry with
    // another cost is dropped when popped.
    if (Far) {
      w.set_two_mode_cost(x, y, kAnyHeading, 1, cost);
      w.set_two_mode_cost(x, y, kAnyHeading, 2, cost);
    }
  } else {
    w.set_vehicle_cost(x, y, heading, cost);
    if (Far) w.set_vehicle_cost(x, y, kAnyHeading, cost);
  }
}

template <class Valid>
bool pop_valid(TSearchWork& w, TSearchEntry& e, Valid&& valid) {
  while (take_entry(w, e)) {
    if (valid(e)) return true;
  }
  return false;
}

// Without the cap, 256 would wrap to 0 and read as an exact goal.
void write_goal_byte(uint8_t& cell, int32_t value) {
  if (value < 0) return;
  cell = static_cast<uint8_t>(value > kMaxGoalValue ? kMaxGoalValue : value);
}

void lower_goal_byte(uint8_t& cell, int32_t value) {
  if (value >= 0 && value < cell) cell = static_cast<uint8_t>(value);
}

}  // namespace

void write_human_goal(TSearchWork& w, int32_t x, int32_t y, int32_t value) {
  if (!in_search_grid(x, y) || value < 0) return;
  write_goal_byte(w.humanCells.write(search_cell(x, y)).goal, value);
}

void lower_human_goal(TSearchWork& w, int32_t x, int32_t y, int32_t value) {
  // The current value is read through the stamp, so a cell left by an older search counts as 255
  // and not as its old goal.
  if (!in_search_grid(x, y) || value < 0 || value >= w.human_goal(x, y)) return;
  lower_goal_byte(w.humanCells.write(search_cell(x, y)).goal, value);
}

// The heading indexes the cell unchecked, so callers must keep it within 0..6.
void write_vehicle_goal(TSearchWork& w, int32_t x, int32_t y, int32_t heading, int32_t value) {
  if (!in_search_grid(x, y) || value < 0) return;
  write_goal_byte(w.vehicleGoals.write(search_cell(x, y)).goal[static_cast<size_t>(heading)], value);
}

void lower_vehicle_goal(TSearchWork& w, int32_t x, int32_t y, int32_t heading, int32_t value) {
  if (!in_search_grid(x, y) || value < 0 || value >= w.vehicle_goal(x, y, heading)) return;
  lower_goal_byte(w.vehicleGoals.write(search_cell(x, y)).goal[static_cast<size_t>(heading)], value);
}

int32_t append_move(int32_t plan, int32_t move, int32_t limit, int32_t max_moves) {
  if (move == 0 || plan >= limit || plan < 0) return plan;
  // Counts the hex digits in use: plan 0x21 has 6 significant bits, hence 2 digits, and move 3
  // gives 0x321. The first move therefore sits in the lowest digit.
  const int32_t digits = (std::bit_width(static_cast<uint32_t>(plan)) + 3) / 4;
  if (digits >= max_moves) return plan;
  return plan | (move << (4 * digits));
}

void ResetWorkList(TSearchWork& w) {
  w.upTop = 1;
  w.downTop = kSearchEntries;
  w.stackSelector = 1;
  w.bestCost = kUnreached;
  w.bestPlan = 0;
  w.aborted = 0;
  w.expansions = 0;
}

void ResetHumanSearch(TSearchWork& w) {
  ResetWorkList(w);
  w.humanCells.reset();
  w.goalsSet = 1;
}

void ResetVehicleSearch(TSearchWork& w) {
  ResetWorkList(w);
  w.vehicleCosts.reset();
  w.vehicleGoals.reset();
  // The goal grid is shared, so this reset also clears the goals of the last two-mode search,
  // while its costs stay readable.
  w.lastVehicleLayout = TVehicleLayout::vehicle;
}

void ResetTwoModeSearch(TSearchWork& w) {
  ResetWorkList(w);
  w.twoModeCosts.reset();
  w.vehicleGoals.reset();
  w.lastVehicleLayout = TVehicleLayout::two_mode;
}

// False does not promise a successful pop, since the remaining entries may all be stale; true says
// nothing about the other stack.
bool CurrentStackEmpty(const TSearchWork& w) {
  return w.stackSelector == 1 ? w.upTop <= 1 : w.downTop >= kSearchEntries;
}

void PushHumanEntry(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan) {
  plan = append_move(plan, move, Definitions.def_micrologic.min_plan, kExactPlanMoves);
  if (!in_search_grid(x, y)) return;
  const size_t i = search_cell(x, y);
  // A null cell stands for an unreached hex without a goal; reading it this way leaves refused
  // pushes without a write.
  const THumanCell* c = w.humanCells.fresh(i);
  if (cost >= (c != nullptr ? c->cost : kUnreached)) return;
  if (exact_goal_reached(w, c != nullptr ? c->goal : kNoGoal, cost, plan)) return;
  push_entry(w, entry_of(x, y, cost, plan, 0, 0), inLimit);
  // The cost passed the test against at most 0x7FFF, so it fits the 16-bit cell.
  w.humanCells.write(i).cost = static_cast<int16_t>(cost);
}

bool PopHumanEntry(TSearchWork& w, TSearchEntry& entry) {
  return pop_valid(w, entry, [&w](const TSearchEntry& e) { return e.cost == w.human_cost(e.x, e.y); });
}

void PushVehicleEntry(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan,
                      int32_t heading) {
  push_vehicle_state<false, false>(w, x, y, inLimit, cost, move, plan, 0, heading);
}

void PushVehicleEntryFar(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move,
                         int32_t plan, int32_t heading) {
  push_vehicle_state<false, true>(w, x, y, inLimit, cost, move, plan, 0, heading);
}

void PushTwoModeEntry(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan,
                      int32_t mode, int32_t heading) {
  push_vehicle_state<true, false>(w, x, y, inLimit, cost, move, plan, mode, heading);
}

void PushTwoModeEntryFar(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move,
                         int32_t plan, int32_t mode, int32_t heading) {
  push_vehicle_state<true, true>(w, x, y, inLimit, cost, move, plan, mode, heading);
}

bool PopVehicleEntry(TSearchWork& w, TSearchEntry& entry) {
  // This serves far entries too, because a far push also writes the cell of the entry's own
  // heading.
  return pop_valid(w, entry, [&w](const TSearchEntry& e) { return e.cost == w.vehicle_cost(e.x, e.y, e.heading); });
}

bool PopTwoModeEntry(TSearchWork& w, TSearchEntry& entry) {
  return pop_valid(w, entry,
                   [&w](const TSearchEntry& e) { return e.cost == w.two_mode_cost(e.x, e.y, e.heading, e.mode); });
}

}  // namespace simulation
