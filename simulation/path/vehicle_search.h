// The search of vehicles: states of hex and heading (and driving mode), moves that
// are the movement activities, and the two pass variants.
//
// A vehicle does not turn on the spot like a person. Its moves, tried in the order
// 2, 1, 3, 5, 4, 6, then 7, 8 and 10:
//   move  activity                step direction  new heading  cost
//   2     forward                 h               h            k
//   1     forward-left            h + 5           h + 5        k + 10
//   3     forward-right           h + 1           h + 1        k + 10
//   5     back                    h + 3           h            2k
//   4     back-right              h + 2           h + 5        2k + 10
//   6     back-left               h + 4           h + 1        2k + 10
//   7, 8  turn left, right        -               h + 5, h + 1 standing cost
//   10    switch driving mode     -               h            30
// (k = VehicleStepCost of the step; the step direction of moves 1..6 is
// (h + move + 4) mod 6.) Vehicles of movement type 4 and seven-hex vehicles drive
// forward only and turn in place; a vehicle out of fuel never reverses; a
// two-hex vehicle (footprint class 4) reversing moves its anchor onto its rear hex
// at the average cost of both hexes. A turn in place needs a positive standing
// cost, as every other move does.
//
// Exact states are dear, so the mixed pass keeps them only near the start: a state
// whose plan code is not below nearPlanLimit (2^24: more than six moves) is far.
// A far state steps in the person directions 0, 5, 1, 3, 2, 4 to a heading-free
// state (heading 6), pays the standing cost of the hex it leaves and skips a
// neighbour already reached for less than its cost + 25. The exact pass runs when
// nearPlanLimit is the largest value (the target is near, or the heavy-vehicle
// switch is set). Two-mode vehicles (movement types 5 and 6) carry a mode 1 or 2:
// near states are costed as movement type mode + 4, far states as 6, and a near
// state may switch mode for 30.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

// Which units own a hex as the vehicle search sees it: a state (0 none), or -1
// with the counts of the owners' states 1..4.
struct TOccupantStates {
  int32_t state = 0;
  std::array<int32_t, 5> counts{};  // 1..4
};
// The occupant state of hex x, y and of the hexes its blocked directions lead to.
TOccupantStates FootprintOccupantState(PQMUnit object, int32_t x, int32_t y);

// The cost of moving the vehicle from (x, y) one hex in the direction (6: staying on
// (x, y)), with its occupants; 0 or -1: it cannot move. The movement type is the
// vehicle's own, or the one a two-mode state is costed with.
int32_t VehicleStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction);
int32_t VehicleStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t direction,
                        int32_t movement_type);
// A two-hex vehicle's reversing move from (x, y) with the heading: the average of
// the step from its rear hex in the direction and the step from (x, y) toward the
// rear, or the first of them that is 0 or -1.
int32_t VehicleSideStepCost(const TSearchWork& w, PQMUnit object, int32_t x, int32_t y, int32_t move,
                            int32_t direction, int32_t heading, int32_t movement_type);

// One expansion of each variant; false when the current stack is empty or the
// expansion cap was hit. The object must be a vehicle.
bool ExpandVehicle(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
bool ExpandVehicleMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
bool ExpandTwoMode(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
bool ExpandTwoModeMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
// The expansion of the variant until it returns false.
void VehicleSearchPass(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
void VehicleSearchPassMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
void TwoModeSearchPass(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);
void TwoModeSearchPassMixed(TSearchWork& w, PQMUnit object, int32_t limit, bool useHeuristic);

}  // namespace simulation
