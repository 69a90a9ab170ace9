// Damage evaluation: one hit on one object.
//
// vyhodnot_zraneni picks the attacker's damage value for the target's class
// (people and mounts, vehicles, buildings and crates), pays the attacker its
// experience, turns the value into a loss of health through the target's armour,
// its crate stack, its side's battle flags and the driver of a hit vehicle, and
// records who hit. apply_damage takes the health away and sets off what being
// hurt means: stunning, breaking off an attack, voice barks.
//
// Determinism: the stun chance draws stream 6, barks stream 7 (barks change
// nothing in the world). Whether the fog hides the target from the attacker's
// side is decided with the synchronised see-all setting (CombatState), never
// the local fog switch. The hit clocks are wall-clock times for drawing only.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Damage against people (1), vehicles (2), buildings and crates (3); index 0 unused.
using TDamageValues = std::array<int32_t, 4>;

// The value of the triple that applies to the target: 1 people, mounts and other
// kinds, 2 vehicles, 3 buildings and crates.
int32_t damage_class(const TQMUnit* target);

// One hit: values against the target from attacker_side (-1 none) and attacker
// (nil none), damage scaled by damage_factor, experience also by experience_factor.
void vyhodnot_zraneni(const TDamageValues& values, PQMUnit target, int32_t attacker_side, double damage_factor,
                      PQMUnit attacker, double experience_factor);
// Takes amount from the target's health (attacker_side 0 none); a stunning hit
// stuns instead.
void apply_damage(PQMUnit target, int32_t amount, int32_t attacker_side, bool stunning);

// While set, apply_damage's barks are muted except the urgent one (contamination).
void set_damage_barks_muted(bool muted);

}  // namespace simulation
