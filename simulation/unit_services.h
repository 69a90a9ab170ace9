// Unit services: side change, vehicles entered and left, free directions,
// falling, kneeling, turning, sight and the face-bar order of single objects.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The nearest direction from the heading into which the object can step; false when none.
bool FindFreeDirection(PQMUnit obj, int32_t& dir);
// The mount kneels down (activity 11 with animation 11).
void StartKneel(PQMUnit mount);

}  // namespace simulation
