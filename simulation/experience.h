// Experience and skills. Declared here: the gains other modules pay.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// The experience of taking over an enemy vehicle.
void add_takeover_experience(PQMUnit person);

}  // namespace simulation
