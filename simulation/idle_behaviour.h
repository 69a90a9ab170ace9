// Idle behaviour of people, creatures and mounts: what a unit without work does
// now and then. Declared here: the entries the idle step calls.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The idle behaviour of a person outside any container (by its class).
void human_idle(PQMUnit person);
// The idle behaviour of a mount (a vehicle of chassis 31).
void mount_idle(PQMUnit vehicle);
// A frightened herd animal (class 13) runs away from strangers.
void herd_flight_step(PQMUnit person);
// A tiger's idle behaviour with chance p; true when it ran.
bool tiger_idle(PQMUnit person, int32_t p, bool forced);
// A slinger's idle behaviour with chance p; true when it ran.
bool class21_idle(PQMUnit person, int32_t p, bool forced);

}  // namespace simulation
