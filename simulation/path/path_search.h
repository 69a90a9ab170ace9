// The path search of people and vehicles: the three entry points, the person
// search and the search credits.
//
// A unit whose plan has run out asks one entry point: SearchPathToTarget for a
// task with a target hex or object, SearchPathToGoalMap for the tasks that look
// for something to do, SearchDodgePath for a unit asked to step aside. Each lets
// the preparer of the unit's family (person_goals.h, vehicle_goals.h) turn the
// head task into goals and push the unit's own hex, then runs passes of a
// threshold search over the work list (search_work.h) until the cheapest goal is
// known or a limit is reached. The answer is a plan code: the first moves of the
// cheapest path (at most four, four bits each, the first in the lowest bits); 0
// when the unit stands on its goal (or may attack from where it is); -1 when
// nothing can be reached (SearchDodgePath answers 0 then). The unit walks the
// moves and searches again, so its way follows units that moved meanwhile.
//
// A pass expands every entry of the current stack; neighbours whose estimate
// (cost + 25 x hex distance to the target while the heuristic is on) lies within
// the pass limit join the current stack, the others wait on the other stack for
// the next, wider pass. A search stops after 36000 expansions and charges its
// expansions + 1 to SearchCredits; while the credits are below 0 no unit without
// a plan may start a search (search_credits_available), and the world step refills
// them every tick.
//
// What one search leaves in the work area is never read by the next: every entry
// point starts from the searching unit alone. The target, the heuristic weight,
// goalsSet, directAttack and the found job are cleared; macroPass (the unit
// belongs to a move macro), the heavy-vehicle switch (a flame vehicle that drives
// over trees; off for the goal-map search) and nearPlanLimit (2^24) are taken from
// the unit at every search. So a loaded game searches as an unbroken one does
// without any of it in the saved game.
//
// Costs: a person pays the hex's person cost (movement_data.h) in the direction of
// the step plus, by the state of the unit on the hex (OccupantState): 1 or 3 its
// nervousness, 2 three times it, 4 impassable, or for a member of a move macro 8
// times it + 3000. An invisible unit whose side looks through another sight slot
// than the searcher's is not seen. Step costs saturate at 65535.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

// The cap of a target search from the task interpreter and the editor.
constexpr int32_t kTargetSearchCap = 32000;
// The cap of a flight ('{').
constexpr int32_t kFlightSearchCap = 750;
// The limit of a dodge search from the task interpreter.
constexpr int32_t kDodgeSearchLimit = 250;
// The macro slot kind whose members may cross hexes held by standing units.
constexpr int32_t kMoveMacroKind = 2;

// --- Entry points ------------------------------------------------------------------
// A path to the head task's target: a plan code of at most four moves (> 0), 0
// when the cheapest goal is the unit's own hex, -1 when there is no path or the
// target is unusable. cap bounds the pass limit.
int32_t SearchPathToTarget(PQMUnit object, int32_t cap);
// The cheapest of the goals the behaviour preparers laid: plan code, 0 when a
// target can be attacked without moving or the unit stands on its goal, -1 when
// nothing was found. limit: MAX_JOB of the game data.
int32_t SearchPathToGoalMap(PQMUnit object, int32_t limit);
// A hex off the cells of the dodge request the unit serves: plan code, or 0 when
// no goal was reached (a vehicle of footprint class 5 is not searched for).
int32_t SearchDodgePath(PQMUnit object, int32_t limit);

// --- The person search ---------------------------------------------------------------
// The state of the unit on the hex as the searcher sees it: 0 without one or when
// it is an invisible unit of another sight slot, else its `state`.
uint8_t OccupantState(PQMUnit object, int32_t x, int32_t y);
// The cost for the searcher to enter (x, y) moving in direction 0..5; 0 = cannot.
uint16_t HumanStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction);
// HumanStepCost as the expansion takes it: kept in the hex's search cell for the
// rest of the search when it does not depend on the direction.
uint16_t CachedHumanStepCost(TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction);
// One expansion: pops the next entry and pushes its neighbours; false when the
// current stack is empty or the expansion cap was hit (aborted set).
bool ExpandHuman(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
// ExpandHuman until it returns false.
void HumanSearchPass(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);

// --- Nearness -------------------------------------------------------------------------
// Vehicles only: within 12 hexes, or below 30 while the vehicle's last search ran
// in near range (`tree`); false for other kinds.
bool IsNearTarget(PQMUnit object, int32_t distance);
// IsNearTarget on the distance between the two objects; false when either is nil.
bool IsNearUnit(PQMUnit object, PQMUnit other);
// Whether the unit belongs to a computer-player macro slot of the move kind.
bool in_move_macro(PQMUnit object);

// --- Search credits ---------------------------------------------------------------------
// A unit without a plan may start a search: SearchCredits is not below 0.
bool search_credits_available();

}  // namespace simulation
