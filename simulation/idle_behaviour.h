// Idle behaviour of people, creatures and mounts: what a unit without work does
// now and then. Ordinary people turn on the spot or stroll around their home
// (mode_x, mode_y); each wild creature keeps its own habits (apes scratch, the
// water creatures keep to water, tigers and slingers prowl); mounts graze and
// drift to better grass; a frightened herd animal runs from strangers.
//
// Every draw is synchronised stream 6, and the number and order of draws is
// part of the behaviour. A step planned "lifted" is planned with the unit's own
// footprint off the grid, so that it does not block itself.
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
// A step to a neighbour, weighted 128 >> (its distance to home), at 3/2 the
// time of a walk; nothing when every neighbour is more than 7 from home.
void wander_near_home(PQMUnit person);
// A tiger's idle behaviour with chance p; true when it ran. A straight step
// given up (the hex two ahead is off the map) lets its claimed hex go before
// the tiger turns aside, so that it never holds a hex it does not step to.
bool tiger_idle(PQMUnit person, int32_t p, bool forced);
// A slinger's idle behaviour with chance p; true when it ran.
bool class21_idle(PQMUnit person, int32_t p, bool forced);

}  // namespace simulation
