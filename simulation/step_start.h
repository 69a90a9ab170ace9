// Step start: one movement step, turn, mode switch or wait begun from the move
// code in `activity`, with the requests to step aside that a blocked step raises.
#pragma once

#include <cstdint>

#include "simulation/object_creation.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// Turns the move in `activity` into the started step (or a wait when blocked).
void StartStep(PQMUnit object);
// Asks the units on the hexes of the object's plan to step aside.
void clear_planned_path(PQMUnit object);
// Asks the units on the hexes of the planned building to step aside.
void clear_building_site(PQMUnit builder, const tbuildingcreate& record);

}  // namespace simulation
