// The search work area: the one record every path search of the world resets and
// reuses, its work list and its cost and goal grids.
//
// The work list is two stacks in one array. The up stack grows from entry 0, the
// down stack from the last entry; the stack selector names the current one (1 up,
// 0 down). A push whose estimate lies within the pass limit goes onto the current
// stack, any other onto the other stack, where it waits for the next pass (the
// entry points flip the selector between passes). A pop takes the base entry of
// the current stack (entry 0, or the last entry) and moves the stack's top entry
// into the hole: the first entry pushed comes out first, then the newest ones.
// An entry whose cost differs from its state's cost cell is stale (a cheaper entry
// for the state came since) and is dropped by the pop. This order, and the
// direction order 0, 5, 1, 3, 2, 4 of the expansions, decide which of two equal
// paths a unit takes, so they are kept exactly: no priority queue stands in for
// them. A search makes at most 36000 expansions of at most eight pushes each, so
// the array holds every entry a search can push.
//
// The grids hold one cost (16 bits, 0x7FFF = unreached) and one goal value (a
// byte, 255 = no goal) per state: per hex for people, per hex and heading 0..6
// for vehicles (6 = any heading; a goal in slot 6 is what a heading-free state
// tests), per hex, heading and driving mode for two-mode vehicles; the two
// vehicle families share one goal grid. A goal value v below 255 makes a state a
// goal reached at cost + 5 v; v = 0 is an exact goal beyond which nothing is
// pushed. Costs saturate at 0x7FFE, so a long dear path never wraps into a cheap
// one; goal values written over any value saturate at 254, so a large value never
// wraps into a false exact goal.
//
// Resetting a layout wipes nothing: every hex carries the number of the search
// that last wrote it, and a cell of an older search reads as 0x7FFF and 255, so a
// reset costs a few stores whatever the map size. The stamps restart (one full
// wipe) after 65535 resets of a layout. Each family has its own grids, so the
// editor's overlay of one family still shows that family's last search after a
// search of the other. The grids span columns 0..520 and rows 0..399 with one
// spare hex all round, so the neighbour of any hex a search may hold can be read
// without a test; pushes outside 0..520 x 0..399 are refused.
//
// The record is zero at the start of the process (every cell reads 0 until the
// first reset) and lives until its end. Only the simulation's thread searches,
// one search at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "map/model/map_grid.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// The grid every search covers: the map model's hex grid.
constexpr int32_t kSearchColumns = map::kHexRowCells;  // columns 0..520
constexpr int32_t kSearchRows = map::kMaxHexRows;      // rows 0..399
constexpr int32_t kMaxExpansions = 36000;
constexpr int32_t kMaxPushesPerExpansion = 8;
constexpr int32_t kSearchEntries = 1 + kMaxExpansions * kMaxPushesPerExpansion;
constexpr int32_t kGoalWeight = 5;  // cost per goal point
// What a hex kept by a unit that stands its ground adds to a plan through it.
constexpr int32_t kHeldHexSurcharge = 3000;
constexpr uint8_t kNoGoal = 255;
constexpr uint8_t kMaxGoalValue = 254;
constexpr int32_t kUnreached = 0x7FFF;
constexpr int32_t kMaxPathCost = 0x7FFE;
constexpr int32_t kStepCostFloor = 25;  // the cheapest step the data gives: the pruning margin
constexpr int32_t kHeuristicWeight = 25;
constexpr int32_t kAnyHeading = 6;
// Plan codes below this are near (exact headings) in a vehicle's mixed search.
constexpr int32_t kNearPlanLimit = 16777216;
constexpr int32_t kNoPlanLimit = std::numeric_limits<int32_t>::max();
// The directions in the order every expansion tries them.
constexpr std::array<int32_t, 6> kSearchDirections{0, 5, 1, 3, 2, 4};

// One work-list entry.
struct TSearchEntry {
  int32_t plan = 0;  // plan code of the path from the start
  int32_t cost = 0;  // its cost, without the heuristic
  int16_t x = 0;
  int16_t y = 0;
  uint8_t heading = 0;  // vehicles: 0..5, 6 any
  uint8_t mode = 0;     // two-mode vehicles: driving mode 1 or 2
};

// The grids' cells, one per hex; a cell whose stamp is not its grid's current
// search reads as reset.
// A person's cost and goal share one cell (they are always reset together), so
// that a push reads one cell. The cell also keeps the searcher's step cost into
// the hex once it was taken, when that cost is the same from every direction (a
// hex without slope): the map does not change while a search runs, so the hex's
// cell of the map is read once per search instead of once per neighbour.
struct THumanCell {
  uint16_t stamp = 0;
  int16_t cost = 0;
  uint8_t goal = 0;
  uint8_t stepKnown = 0;  // 1: step holds the step cost from any direction
  uint16_t step = 0;
  static void blank(THumanCell& c) {
    c.cost = kUnreached;
    c.goal = kNoGoal;
    c.stepKnown = 0;
  }
};
struct TVehicleCostCell {
  uint16_t stamp = 0;
  std::array<int16_t, 7> cost{};  // headings 0..6
  static void blank(TVehicleCostCell& c) { c.cost.fill(kUnreached); }
};
struct TTwoModeCostCell {
  uint16_t stamp = 0;
  std::array<std::array<int16_t, 2>, 7> cost{};  // headings 0..6, modes 1..2
  static void blank(TTwoModeCostCell& c) {
    for (auto& h : c.cost) h.fill(kUnreached);
  }
};
struct TVehicleGoalCell {
  uint16_t stamp = 0;
  std::array<uint8_t, 7> goal{};  // headings 0..6
  static void blank(TVehicleGoalCell& c) { c.goal.fill(kNoGoal); }
};

constexpr int32_t kPaddedColumns = kSearchColumns + 2;
constexpr size_t kPaddedHexes = static_cast<size_t>(kPaddedColumns) * (kSearchRows + 2);

// Whether a hex lies in the grid the searches index.
constexpr bool in_search_grid(int32_t x, int32_t y) {
  return x >= 0 && x < kSearchColumns && y >= 0 && y < kSearchRows;
}
// The cell of a hex of the grid or of its spare ring (columns -1..521, rows -1..400).
constexpr size_t search_cell(int32_t x, int32_t y) {
  return static_cast<size_t>((y + 1) * kPaddedColumns + (x + 1));
}

// One grid of stamped cells (see the banner).
template <class Cell>
class TStampedGrid {
 public:
  // The cell as this search wrote it, nil when it reads as reset.
  const Cell* fresh(size_t i) const { return cells_[i].stamp == epoch_ ? &cells_[i] : nullptr; }
  // The cell to write: blanked first when an older search wrote it.
  Cell& write(size_t i) {
    Cell& c = cells_[i];
    if (c.stamp != epoch_) {
      Cell::blank(c);
      c.stamp = epoch_;
    }
    return c;
  }
  // The cells and the current search's stamp, for the loops that test the stamps
  // themselves (the person expansion).
  Cell* cells() { return cells_.data(); }
  uint16_t epoch() const { return epoch_; }
  // Every cell reads as reset.
  void reset() {
    if (++epoch_ == 0) {
      for (Cell& c : cells_) c.stamp = 0;
      epoch_ = 1;
    }
  }

 private:
  std::array<Cell, kPaddedHexes> cells_{};
  uint16_t epoch_ = 0;
};

// Which grids the last search of a vehicle used.
enum class TVehicleLayout : uint8_t { none, vehicle, two_mode };

// `TSearchWork`, the search work area (see the banner).
struct TSearchWork {
  std::array<TSearchEntry, kSearchEntries> entries{};
  int32_t upTop = 0;    // one more than the up stack's entries; 1 = empty
  int32_t downTop = 0;  // lowest used entry of the down stack; kSearchEntries = empty
  uint8_t stackSelector = 0;  // 1: the up stack is current; 0: the down stack
  int32_t bestCost = 0;       // cheapest goal reached so far; 0x7FFF none
  int32_t bestPlan = 0;       // plan code of the path to it
  int32_t targetX = 0;        // the heuristic's target; also the target checked
  int32_t targetY = 0;
  int32_t heuristicWeight = 0;  // cost per hex of distance: 25, or 0 for the dodge search
  uint8_t aborted = 0;          // the expansion cap was hit
  uint8_t goalsSet = 0;         // the goal map holds a goal written for this search
  uint8_t macroPass = 0;        // the searcher belongs to a move macro
  uint8_t directAttack = 0;     // a target can be attacked without moving
  int32_t expansions = 0;       // expansion steps of this search
  int32_t nearPlanLimit = 0;    // vehicles: plan codes below it are near
  bool heavyVehicle = false;    // the heavy-vehicle switch: the searcher may drive over trees
  // The behaviour preparers' inputs and answer: the job radius and attack reach
  // in hexes, and the job found (a task code, ' ' none) with its object.
  int32_t jobRadius = 0;
  int32_t attackReach = 0;
  char foundCode = 0;
  TObjectRef foundObject;
  // A behaviour search's ranking: the lowest goal value at the unit's own hex
  // recorded so far, and the best enemy a timid person can fire at from there.
  int32_t bestOwnValue = 0;
  int32_t directBest = 0;
  TObjectRef directTarget;
  TVehicleLayout lastVehicleLayout = TVehicleLayout::none;
  // Lists of hexes the goal routines fill while they work (rings, flood fills);
  // they keep their room from search to search.
  std::vector<TPoint> hexList;
  std::vector<TPoint> hexQueue;

  TStampedGrid<THumanCell> humanCells;
  TStampedGrid<TVehicleCostCell> vehicleCosts;
  TStampedGrid<TTwoModeCostCell> twoModeCosts;
  TStampedGrid<TVehicleGoalCell> vehicleGoals;

  // --- Reading and writing the grids (hexes of the grid or its spare ring) ---
  int32_t human_cost(int32_t x, int32_t y) const {
    const THumanCell* c = humanCells.fresh(search_cell(x, y));
    return c != nullptr ? c->cost : kUnreached;
  }
  void set_human_cost(int32_t x, int32_t y, int32_t cost) {
    humanCells.write(search_cell(x, y)).cost = static_cast<int16_t>(cost);
  }
  uint8_t human_goal(int32_t x, int32_t y) const {
    const THumanCell* c = humanCells.fresh(search_cell(x, y));
    return c != nullptr ? c->goal : kNoGoal;
  }
  void set_human_goal(int32_t x, int32_t y, uint8_t goal) { humanCells.write(search_cell(x, y)).goal = goal; }
  int32_t vehicle_cost(int32_t x, int32_t y, int32_t heading) const {
    const TVehicleCostCell* c = vehicleCosts.fresh(search_cell(x, y));
    return c != nullptr ? c->cost[static_cast<size_t>(heading)] : kUnreached;
  }
  void set_vehicle_cost(int32_t x, int32_t y, int32_t heading, int32_t cost) {
    vehicleCosts.write(search_cell(x, y)).cost[static_cast<size_t>(heading)] = static_cast<int16_t>(cost);
  }
  // mode 1 or 2
  int32_t two_mode_cost(int32_t x, int32_t y, int32_t heading, int32_t mode) const {
    const TTwoModeCostCell* c = twoModeCosts.fresh(search_cell(x, y));
    return c != nullptr ? c->cost[static_cast<size_t>(heading)][static_cast<size_t>(mode - 1)] : kUnreached;
  }
  void set_two_mode_cost(int32_t x, int32_t y, int32_t heading, int32_t mode, int32_t cost) {
    twoModeCosts.write(search_cell(x, y)).cost[static_cast<size_t>(heading)][static_cast<size_t>(mode - 1)] =
        static_cast<int16_t>(cost);
  }
  uint8_t vehicle_goal(int32_t x, int32_t y, int32_t heading) const {
    const TVehicleGoalCell* c = vehicleGoals.fresh(search_cell(x, y));
    return c != nullptr ? c->goal[static_cast<size_t>(heading)] : kNoGoal;
  }
  void set_vehicle_goal(int32_t x, int32_t y, int32_t heading, uint8_t goal) {
    vehicleGoals.write(search_cell(x, y)).goal[static_cast<size_t>(heading)] = goal;
  }
};

// --- Goal values -------------------------------------------------------------------
// A value written over any value: above 254 it is 254 (a goal of the lowest rank,
// never a false exact one); below 0 nothing is written. Hexes outside the grid are
// skipped.
void write_human_goal(TSearchWork& w, int32_t x, int32_t y, int32_t value);
// The value where it is below the hex's value; a value of 255 or more, or below 0,
// writes nothing.
void lower_human_goal(TSearchWork& w, int32_t x, int32_t y, int32_t value);
// The same for one heading (0..6) of a vehicle's goal cell.
void write_vehicle_goal(TSearchWork& w, int32_t x, int32_t y, int32_t heading, int32_t value);
void lower_vehicle_goal(TSearchWork& w, int32_t x, int32_t y, int32_t heading, int32_t value);

// --- The plan code ---------------------------------------------------------------
// The plan with the move appended as its next four-bit digit while the plan is
// below limit, keeping at most max_moves digits; move 0 appends nothing.
int32_t append_move(int32_t plan, int32_t move, int32_t limit, int32_t max_moves);

// --- Resets ----------------------------------------------------------------------------
// The work list empty (both stacks, selector 1), no goal reached, no expansion.
void ResetWorkList(TSearchWork& w);
// The work list and the person grids reset; goalsSet := 1.
void ResetHumanSearch(TSearchWork& w);
// The work list and the vehicle (two-mode) grids reset; goalsSet unchanged.
void ResetVehicleSearch(TSearchWork& w);
void ResetTwoModeSearch(TSearchWork& w);  // The same for a two-mode vehicle.

// --- The work list ----------------------------------------------------------------------
bool CurrentStackEmpty(const TSearchWork& w);
// A person's state: the move is appended while the plan is below MIN_PLAN (at most
// four moves); nothing is pushed when the cost is not below the hex's cost; a goal
// lowers bestCost, and nothing is pushed beyond an exact goal.
void PushHumanEntry(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan);
// The next valid entry of the current stack; false when it is empty.
bool PopHumanEntry(TSearchWork& w, TSearchEntry& entry);
// Vehicle states, exact (plans below MIN_PLAN, at most four moves) and far (plans
// below 2^24, up to seven moves; the cost is also written into the hex's heading-6
// cell, for two-mode vehicles into that of both modes).
void PushVehicleEntry(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan,
                      int32_t heading);
void PushVehicleEntryFar(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move,
                         int32_t plan, int32_t heading);
void PushTwoModeEntry(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move, int32_t plan,
                      int32_t mode, int32_t heading);
void PushTwoModeEntryFar(TSearchWork& w, int32_t x, int32_t y, bool inLimit, int32_t cost, int32_t move,
                         int32_t plan, int32_t mode, int32_t heading);
// The next valid vehicle entry; false when the stack is empty.
bool PopVehicleEntry(TSearchWork& w, TSearchEntry& entry);
bool PopTwoModeEntry(TSearchWork& w, TSearchEntry& entry);  // The same for a two-mode vehicle.

// --- Walking the hexes around a point ---------------------------------------------
// for_each_ring_hex: simulation/objects/hex_geometry.h.
// Item (a, b) of a shape placed at (x, y) with heading h: (x, y) + a step(h + 1) +
// b step(h + 3); for heading 0, (x + a, y + b).
constexpr TPoint place_shape_item(int32_t x, int32_t y, int32_t a, int32_t b, int32_t h) {
  const TPoint p = hex_step(x, y, (h + 1) % 6, a);
  return hex_step(p.x, p.y, (h + 3) % 6, b);
}

}  // namespace simulation
