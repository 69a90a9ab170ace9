// The activities: their catalogue, the starters of work and attack, and the end
// of an activity.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// Ends the object's finished activity (faze has reached activity_duration) and often starts the next.
void ActivityDone(PQMUnit object);

}  // namespace simulation
