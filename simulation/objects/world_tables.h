// The world's table services used across the engine: the free-number search of
// the object table, the blank records new objects are copied from, the specs
// table's reset and the unit information refresh.
//
// The game-wide tables' module start (foundation::InitDatStr) leaves the world's
// tables to this one: InitWorldTables empties the object table, the environment
// list and the specs table and blanks the records. The unit information panel
// belongs to the game screens, which register SimulationObjectsHooks.unit_info at their start.
#pragma once

#include <cstdint>
#include <functional>

#include "simulation/objects/object_table.h"

namespace simulation {

// A free object number 1..20000: rising numbers first, then the first free slot.
// A full table fails with the assertion "FindFreeUnitSlot - Max Units Reached".
int32_t FindFreeUnitSlot();

// Empties the resource source table (the specs table).
void ClearSources();

// Hands object to SimulationObjectsHooks.unit_info unless it is nil; returns object.
PQMUnit InvalidateUnitInfo(PQMUnit object, bool full);

// The module start: the object table, the environment list and the specs table
// empty, the blank records blank, the movement cost tables filled.
void InitWorldTables();

}  // namespace simulation
