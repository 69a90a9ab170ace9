// The orders macros give: task nodes written straight into their units' task
// lists (never command records), and the free hexes they send units to.
#pragma once

#include <cstdint>

#include "macros/macro_utilities.h"
#include "simulation/objects/task_nodes.h"

namespace macros {

// A task with the code and hex at the end of the object's task list.
void OrderMove(PQMUnit object, char code, int32_t x, int32_t y);
// A task 'M' to the place at the end of the list: an area by its number
// (parameter 2), a circle to its centre; no place gives nothing.
void OrderMoveToPlace(PQMUnit object, const McTarget& place);
// The object's task list becomes one task with the code (and target).
void OrderOnly(PQMUnit object, char code, PQMUnit target = nullptr);
// A task with the code at the end of the object's list, its target and hex
// filled from the target (nil: the hex given), returned for more fields.
simulation::TQMTask* OrderAppend(PQMUnit object, char code, PQMUnit target = nullptr, int32_t x = 0, int32_t y = 0);
// A hex on the map with no occupant, no environment object and no
// unreachable mark.
bool McHexIsFree(int32_t x, int32_t y);
// Up to 100 random hexes of the place (stream 12) until one is free; false
// when none is or the place is none.
bool RandomFreeHexInPlace(const McTarget& place, int32_t& x, int32_t& y);

}  // namespace macros
