// Idle behaviour of people, creatures and mounts.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// A tiger's idle behaviour with chance p; true when it ran.
bool tiger_idle(PQMUnit person, int32_t p, bool forced);
// A slinger's idle behaviour with chance p; true when it ran.
bool class21_idle(PQMUnit person, int32_t p, bool forced);

}  // namespace simulation
