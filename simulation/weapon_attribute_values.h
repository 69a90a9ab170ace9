// The attack values of a vehicle's weapon and a building's turret as the
// information panel and the scripts' properties show them: the weapon's
// efficiency 1..3 changed by the side's weapon upgrades and the skill at its
// controls. Integer divisions truncate in the order written; a weapon whose two
// firing intervals are both 0 gets no interval change.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Attack value i (1..3) of the vehicle's weapon with its side's upgrades and its
// control skill; 0 without weapon or for i outside 1..3.
int32_t VehicleAttributeValue(const TQMVehicle* v, int32_t i);
// The same for the building's turret weapon (no behemoth rule, the turret's skill).
int32_t TurretAttributeValue(const TQMBuilding* b, int32_t i);

}  // namespace simulation
