// The idle step and the automatic jobs of units without an order.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The per-tick preamble of the task interpreter; may give a task or an activity.
void PreTaskStep(PQMUnit object);
// Starts the job that the last goal-map search found.
void act_on_found_target(PQMUnit object);

}  // namespace simulation
