// What impacts do besides the plain hit of their hex pattern: the ground they
// scar, the environment they burn or clear, the payloads that replace a hit, the
// contamination around a siberite deposit and the siberite explosion that grows
// ring by ring.
//
// Ground: grass lowered by n takes n off the hex's centre node and its corners
// 0 and 1; ground lowered by n deepens the same nodes' crater offset by n (not
// below -3; an offset already at -n or lower stays). Every ground change ends
// with the movement data rebuilt around it, so paths see the new grass.
//
// Payloads (the attacker's PAYLOADOVERRIDE when the impact was made): 15 pushes
// everything within five hexes away, 16 starts a time shift, 24 and 25 start a
// siberite explosion or contamination, 27 blows up like a stack of barrels.
//
// Distances in 86ths are the world distance of the hex difference; objects
// farther than 100 columns or rows are never reached.
#pragma once

#include <cstdint>

#include "simulation/impacts.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// Payload values that replace an impact's hit.
constexpr int32_t kPayloadSpaceShift = 15;
constexpr int32_t kPayloadTimeShift = 16;
constexpr int32_t kPayloadSiberiteExplosion = 24;
constexpr int32_t kPayloadSiberiteContamination = 25;
constexpr int32_t kPayloadBlast = 27;

// The strength mark of a siberite explosion that removed environment objects.
constexpr uint8_t kStrengthEnvironmentRemoved = 100;

// The object standing on the hex; nil off the map.
PQMUnit occupant_on_hex(int32_t x, int32_t y);
// An explosion picture of type 1..13 at point 0..6 of a hex on the map.
void show_explosion(int32_t x, int32_t y, int32_t point, int32_t type);

// One of the five payloads above.
bool is_impact_payload(int32_t payload);
// Runs a payload at the hex for the impact record.
void impact_payload(int32_t x, int32_t y, int32_t payload, TImpact& r);

// The ground effect of an explosion of the object (or at the hex: the hex is
// the given one when both coordinates are nonzero or there is no object).
void destruction_blast(PQMUnit object, int32_t x, int32_t y);

// The hex's grass and ground lowered by n (ground 3 without a number).
void lower_hex_grass(int32_t x, int32_t y, int32_t n);
void lower_hex_ground(int32_t x, int32_t y, int32_t n = 3);

// The environment object of the hex turned into its burnt form, when it has the
// DESTROY flag (burn picks among 9 pictures for the charred stump 45, ruin
// among the type's own).
void burn_environment_object(int32_t x, int32_t y);
void ruin_environment_object(int32_t x, int32_t y);
// The hex holds a destroyable environment object that is not burnt yet.
bool burnable_environment_at(int32_t x, int32_t y);
// Removes a destroyable environment object of the hex; true when one went.
bool remove_destroyable_environment(int32_t x, int32_t y);
// Removes every environment object on rings first..last around the hex.
void remove_environment_in_rings(int32_t x, int32_t y, int32_t first, int32_t last);

// The lasting rules, once per tick each.
void contamination_step(TImpact& r);
void siberite_explosion_step(TImpact& r);
void siberite_contamination_step(TImpact& r);
// A siberite rocket's hit: the explosion is started at the target.
void siberite_rocket_hit(TImpact& r);

}  // namespace simulation
