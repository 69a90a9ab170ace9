// Smoke of burning vehicles: a ring of 15 puffs per vehicle that drift with the
// wind.
//
// The ring (head = first puff, tail = end, empty when equal) holds puffs whose
// age counts up every fourth tick: a negative age waits to be born, 0 is born at
// the next count, and a puff older than the maximum age leaves the ring. A born
// puff starts near the vehicle's screen point and spawns the next waiting puff
// with a delay drawn from the spread; in between the puffs drift by their own
// speed, twice the wind sideways and 0.7 pixels up a tick. Positions are map
// pixels x 100.
//
// The ring's three intensity bytes are the spread minimum, the spread maximum and
// the maximum age. Smoke draws on stream 17 (visual effects, not synchronised).
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

constexpr int32_t kSmokePuffs = 15;

// Sets up the ring: spread amount x 3 .. amount x 6, the maximum age, empty; with
// a positive amount one puff waits to be born.
void StartSmoke(simulation::TQMVehicle* vehicle, int32_t amount, int32_t max_age);
// A new amount: an empty ring gets a puff to be born; spread ((amount + 1) div 2)
// x 3 .. amount x 3.
void SetSmokeAmount(simulation::TQMVehicle* vehicle, int32_t amount);
// One tick of the vehicle's puffs (TickCounter decides moving or ageing).
void StepSmoke(simulation::TQMVehicle* vehicle);

}  // namespace map
