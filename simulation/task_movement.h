// The movement part of the task interpreter: every task whose action needs the
// object somewhere else.
//
// One call, for a person or a vehicle:
//   1. waits one tick when it has no moves left and the tick's search credits are
//      spent (the first such object opens the next pass of the world step);
//   2. lifts the object's own footprint off the grid, so that its searches and
//      reach tests do not see it, and puts it back at the end;
//   3. without moves left, searches: the goal map for the tasks that look for a
//      job ('/', '^', 'a', '~'), the dodge search for a step aside ('>'), the
//      target search for every other code; a target that stays unreachable for
//      longer than the game's task expiry time ends the task;
//   4. runs the in-reach check of the head task (whatever moves are left), then,
//      with no moves left and nothing done, the action at the end of the path:
//      boarding, cargo, fetching and delivering, refuelling, entering buildings,
//      placing a building site, plain moves; the work and combat tasks have
//      theirs in task_work.h;
//   5. otherwise takes the next move of the plan: one step of one hex.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Carries out a movement head task of a person or a vehicle (nothing for a building).
void ExecuteMovementTask(PQMUnit& object);

// One unit of carried oil in fuel.
constexpr int32_t kFuelPerOilUnit = 3334;

}  // namespace simulation
