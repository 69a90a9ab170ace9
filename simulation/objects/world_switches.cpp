#include "simulation/objects/world_switches.h"
#include "simulation/objects/object_table.h"

namespace simulation {

TWorldState WorldState;

}  // namespace simulation
