// Task services: the small routines that the task interpreter, the activities
// and the idle step share for people inside buildings, drivers, barks and the
// tasks pushed in front of a plan.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Serves the head task of a person inside a building.
void InsideTaskStep(PQMUnit person);
// Drops the selection focus from an object the player may no longer order.
void DropFocusIfUncommandable(PQMUnit object);
// Puts the driver of the vehicle out beside it.
void DriverLeaveVehicle(PQMUnit vehicle);
// Now and then a bark of a unit that set off along a new path.
void MoveBark(PQMUnit object);
// Pushes an unload at the nearest depot in front of the plan; false when the object cannot carry or has no depot.
bool PushUnloadToDepot(PQMUnit object, bool force);
// Pushes an approach ('P') to the head task's place when it is far; true when pushed.
bool PushApproach(PQMUnit object);

}  // namespace simulation
