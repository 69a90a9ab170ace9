// Services on single units: side change, vehicles, falling, turning, sight.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// The person becomes the vehicle's driver.
void EnterVehicle(PQMUnit person, PQMUnit vehicle);

}  // namespace simulation
