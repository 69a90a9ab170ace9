// The idle step: what an object does around and between its tasks.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// Runs before every call of the task interpreter and for a person inside a container.
void PreTaskStep(PQMUnit object);

}  // namespace simulation
