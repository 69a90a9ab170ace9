// Range, line-of-fire and reach: the geometric questions the weapons, the actions
// and the editor ask the map about a unit and its target.
//
// Distances are world units, 86 a hex step, from the sight distance table; a
// shooter higher than its target reaches 24 units farther per level. The line of
// fire reuses the sight rays: the shooter's hex on the ring around the target
// covers a run of the 120 sectors, and for every nearer ring the ray hexes of
// those sectors give the highest obstruction between the two; the line is free
// when, on every ring, the lowest of them stays below the line's slope. Slopes are
// height differences x 1000 div distance, with 127 for a sight-blocking obstacle
// (a blocking environment object more than two rings from the shooter, or a
// sight-blocking building other than the one the shooter stands in).
//
// Everything here is simulation: integer arithmetic on the map and the objects,
// and the only random draws (PickMarkedEnvObject) come from the synchronised
// stream 6, one per candidate, so their number depends only on the world.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

// The target hex lies between the minimum and the maximum range of the unit.
bool HexInRange(simulation::PQMUnit unit, int32_t col, int32_t row, int32_t min_range, int32_t max_range);
// The target is in range and no terrain, sight-blocking building or obstacle rises
// above the line from the shooter's eye to the target's top.
bool HasLineOfFire(simulation::PQMUnit shooter, simulation::PQMUnit target, int32_t min_range, int32_t max_range);
// The hex, or the object on it, lies within touching reach of the unit for its
// current activity. A class-14 person whose target stands at its back right may be
// told to step back (the answer is still false).
bool IsAdjacentToTarget(simulation::PQMUnit unit, int32_t col, int32_t row);
// The environment object on one of the three hexes two steps ahead of a vehicle
// (one step in the heading, then heading - 1, heading, heading + 1), or nil.
simulation::tenvelement* FindEnvObjectAhead(simulation::PQMUnit vehicle);
// A marked (destroyable) environment object on the rings 2..rings around a
// vehicle, each candidate taken when a draw of 100 on stream 6 is above 70; nil.
simulation::tenvelement* PickMarkedEnvObject(simulation::PQMUnit vehicle, int32_t rings);

}  // namespace map
