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
// Not yet here (their owners are other modules' rules): a vehicle's spontaneous
// teleport to its depot, a damaged building's suspended activity, its base links,
// power and occupants, and a falling mount's step aside.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

constexpr int32_t kRedLineHealth = 250;

// Every placed object of the table, in table order.
void step_health_and_dying();

}  // namespace simulation
