// Unit services: a person entering and leaving a vehicle, where a driver gets
// out, the kneeling of mounts and the refresh of objects after research.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The person becomes the vehicle's driver.
void EnterVehicle(PQMUnit person, PQMUnit vehicle);
// The driver gets out of its vehicle at hex (x, y).
void LeaveVehicle(PQMUnit person, int32_t x, int32_t y);
// The hex where a driver can get out of the vehicle; false when there is none.
bool ChooseExitHex(PQMUnit vehicle, int32_t& x, int32_t& y);
// A kneeling mount stands up (only while it kneels).
void StopKneel(PQMUnit mount);
// Recomputes the side's objects that a researched technology affects.
void RefreshAfterResearch(int32_t technology, int32_t side);
// The side's class-4 people take their sight off and put it back.
void ResightScouts(int32_t side);

}  // namespace simulation
