// Health moved on by time, once a tick after the impacts: people regenerate a
// little or bleed, fall into the red and get up again or die; vehicles and
// buildings burn down once their health is at the red line (250) or below.
//
// `dying` counts: 0 normal; positive the ticks spent in the red, counting up;
// -1 and below finished (dead, a wreck, a ruin), counting down. A person bleeds
// 2 every red-line interval (2 x its first attribute ticks) and dies at health 2
// or less once more than 36 ticks in the red; a vehicle burns 3 every DEFEND / 2
// + 1 ticks of its chassis, a building 4 every armour / 2 + 1 ticks. Nobody bleeds
// or burns while a script dialogue is on; people still regenerate then.
//
// A damaged building halts (activity act_damaged, its own activity kept in
// `suspend`), sends its occupants out and loosens its base links until repaired.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

constexpr int32_t kRedLineHealth = 250;

// Every placed object of the table, in table order.
void step_health_and_dying();
// A dying mount (vehicle type 3) falls over: it turns to (heading + 4) mod 6 and
// moves one hex that way when it fits there, else stays where it was.
void fall_over(PQMUnit object);

}  // namespace simulation
