#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/object_table.h"

namespace simulation {

TWorldState WorldState;

// The cost tables are filled when the program starts, after the record exists.
[[maybe_unused]] const bool kTablesFilled = (InitMoveCostTables(), true);

}  // namespace simulation
