// Activities: the catalogue of what an object does for a known number of ticks,
// the routines that start them and the completion that follows them.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The person starts pushing the vehicle that ran out of fuel.
void start_handle_vehicle(PQMUnit person, PQMUnit vehicle);
// The person's carried resources go into the building's base.
void drop_cargo_at_base(PQMUnit person, PQMUnit building);
// The vehicle's cargo of kinds 1..3 goes into the building's base.
void drop_vehicle_cargo_at_base(PQMUnit vehicle, PQMUnit building);
// The person starts capturing the building.
void start_capture_building(PQMUnit person, PQMUnit building);

}  // namespace simulation
