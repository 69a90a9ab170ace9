// Weapon reach and target choice.
//
// Every tick before a unit fires, choose_target fills its aim (fire_target, or
// the hex aim_x, aim_y, and a fire mode) from its head task, or, without an
// attack task, keeps its last target or scans for the best enemy in range. The
// reach tests decide whether the active attack reaches a hex or an object.
//
// A unit keeps shooting its last target without a scan on 9 ticks of 10
// (staggered by object number); a unit whose last target is gone scans every
// 8th tick. The scan (find_target) ranks every enemy in reach by TargetValue
// (lower is better, the first in ascending object number wins ties) and never
// picks one its side does not see or one that is invisible. Before its costly
// tests the scan passes over every object outside the distances the weapon can
// reach from the attacker's hex, which changes no choice.
//
// Whether a target hidden in the fog may be fired at is decided with the
// synchronised see-all setting (CombatState), never the local fog switch.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Fire modes of the aim.
constexpr uint8_t kFireNormal = 1;
constexpr uint8_t kFireSpecial = 2;    // a special shot at the task's object
constexpr uint8_t kFireTimeShift = 3;  // a time-shift shot at a hex

// The attack reaches the hex (contact, line of fire or range; a fixed forward
// gun must face it).
bool CanAttackHex(PQMUnit attacker, int32_t x, int32_t y);
// The attack reaches the object with the given ranges (no facing rule).
bool CanAttackObject(PQMUnit attacker, PQMUnit target, int32_t min_range, int32_t range);
// The full test of target choice and firing.
bool can_fire_at(PQMUnit attacker, PQMUnit target);
// The best target of an automatic shot; nil when none.
PQMUnit find_target(PQMUnit attacker);
// The per-tick aim of a unit; rescan forces a scan.
void choose_target(PQMUnit unit, bool rescan);
// How much searcher wants to shoot target: -1 not a target, else lower is better.
int32_t TargetValue(PQMUnit searcher, PQMUnit target);
// The turn tolerance of a behemoth weapon in 1/36 turns.
int32_t weapon_tolerance(int32_t weapon);

}  // namespace simulation
