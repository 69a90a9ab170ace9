// Firing positions: the goals of an attack order.
//
// An attacker does not walk up to its target; it looks for the nearest hex from
// which its weapon reaches the target and, for weapons that fire in a line, from
// which it sees over the ground, buildings and obstacles in between. The rings
// around the target are walked outwards (the sight tables' ring order); each hex
// covers a run of the 120 three-degree sectors around the target, and a horizon
// per sector remembers the steepest blocker met so far, so a hex sees the target
// when its eye rises above the lowest horizon of its sectors. An OBSTACLE in the
// environment hides what lies more than two rings behind it. The walk ends at the
// first ring that keeps nothing going (nothing in reach and nothing short of the
// minimum range); it never goes beyond the tables' 100 rings.
//
// A position well inside the reach gets the value, one at the edge of it (less
// than a hex to spare) the value + 5, where lower. Contact weapons and a hidden
// target get the hexes next to the target instead.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

// The attack types that fire in a line and need to see the target.
bool attack_needs_sight(int32_t attack_type);

// The hexes next to the target (x, y) from which a person strikes (over any value).
void AttackNeighbours(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value);
// The places and headings from which a vehicle strikes the target (over any value).
void VehicleAttackNeighbours(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value);

}  // namespace simulation
