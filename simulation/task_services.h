// Services of the tasks: containers, production release, teleports and flight.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// Puts the factory's finished vehicle outside; true when it stands there.
bool ReleaseProducedVehicle(PQMUnit factory);
// The vehicle's driver gets out.
void DriverLeaveVehicle(PQMUnit vehicle);

}  // namespace simulation
