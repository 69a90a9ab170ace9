// The task interpreter: carries out the head task of one object's task list.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// Carries out one piece of the object's head task (at most one activity started).
void ExecuteHeadTask(PQMUnit object);

}  // namespace simulation
