// Step start: a movement or turn activity becomes a step, and units standing
// in the way are asked to step aside.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Turns the object's movement or turn activity into the step it takes.
void StartStep(PQMUnit object);
// Asks the units on a building's entrances (a person's: the building it is in) to step aside.
void vyklidit_vstupy(PQMUnit object);
// Asks the units on the three exit lanes of a factory, n hexes each, to step aside.
void clear_exit_lane(PQMUnit factory, int32_t n);

}  // namespace simulation
