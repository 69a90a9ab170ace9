// Idle behaviour of people, creatures and mounts: what a unit without work does
// now and then. Declared here: the entries the idle step calls.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// The idle behaviour of a person outside any container (by its class).
void human_idle(PQMUnit person);
// The idle behaviour of a mount (a vehicle of chassis 31).
void mount_idle(PQMUnit vehicle);
// A frightened herd animal (class 13) runs away from strangers.
void herd_flight_step(PQMUnit person);

}  // namespace simulation
