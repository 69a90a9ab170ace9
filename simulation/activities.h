// Activities: the catalogue of what an object is doing, their starters and their
// completion. Declared here: the starters that other modules call.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// Turns to the target and starts healing it.
void start_heal_activity(PQMUnit actor, PQMUnit target);
// Turns to the vehicle and starts repairing it.
void start_repair_vehicle_work(PQMUnit person, PQMUnit vehicle);
// Turns to the building and starts repairing it.
void start_repair_building_work(PQMUnit actor, PQMUnit building);
// Turns to the site and starts building it (when the actor may).
void start_build_work(PQMUnit actor, PQMUnit site);
// Starts attacking the target.
void start_attack_activity(PQMUnit actor, PQMUnit target);
// Unloads the person's cargo into the building's base.
void drop_cargo_at_base(PQMUnit person, PQMUnit building);
// Unloads the vehicle's cargo into the building's base.
void drop_vehicle_cargo_at_base(PQMUnit vehicle, PQMUnit building);

}  // namespace simulation
