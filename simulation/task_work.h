// The work, combat and special tasks of the task interpreter's movement part:
// their checks while the target is in reach and their actions where the path ends.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The in-reach check of a head task A, h, k, l, o, q or r; true when it acted
// (search_result: this call's target search, 0 when none ran).
bool WorkTaskInReach(PQMUnit object, int32_t search_result);
// The end-of-path action of a work, combat or special head task; true when the code is one of them.
bool WorkTaskAtPathEnd(PQMUnit object);

}  // namespace simulation
