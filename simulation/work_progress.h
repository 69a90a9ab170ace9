// Work progress: healing, repairing, building, producing, researching and training.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// One healing contribution of the healer to the person.
void heal_step(PQMUnit healer, PQMUnit person);
// One repair contribution of the mechanic to the vehicle.
void repair_vehicle_step(PQMUnit mechanic, PQMUnit vehicle);
// One construction contribution of the worker to the site.
void construct_step(PQMUnit worker, PQMUnit site);
// The maximum health of a building site under construction at its progress, as
// its construction steps leave it. Games do not save it: a load takes it from here.
int32_t site_maxhealth(const TQMBuilding* site);
// One repair contribution of the worker to the building.
void repair_building_step(PQMUnit worker, PQMUnit building);
// One research contribution of the scientist to the laboratory.
void research_step(PQMUnit scientist, PQMUnit laboratory);
// One production contribution of the worker to the factory (silent: no announcement).
void produce_step(PQMUnit worker, PQMUnit factory, bool silent);
// One training contribution of the person in its building.
void training_step(PQMUnit person);

}  // namespace simulation
