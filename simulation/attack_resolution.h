// Attack resolution: one shot, blow or throw turned into its effect.
//
// The attack type decides: contact and direct-fire types hit at once through
// vyhodnot_zraneni; ballistic types queue an impact that lands after a flight
// time growing with the distance D (hex distance from the attacker), some with
// a scatter; the flame lands two hexes ahead of the attacker whatever it aims
// at; the shrapnel type fans five impacts out around the target.
//
// Every random draw is from stream 11 except the melee animation's (stream 6).
// The shrapnel fan works in screen points of the flat map (x = 28 column - 14
// row, y = 18 row) with the real functions of exact_math.h, so every machine
// fans alike.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// One point of the shrapnel fan: a hex (-1, -1 off the map) and its node 0..6
// (the six corner nodes by direction, then the centre).
struct TFanPoint {
  int32_t x = -1, y = -1;
  int32_t node = 6;
};
using TShrapnelFan = std::array<TFanPoint, 5>;

// The shot of attacker at the hex (x, y), whose occupant is target (nil: none);
// attack type 0 takes the attacker's own. announce: a real, visible attack (the
// attacked side sees the attacker, the side contacts count it, animations run).
void resolve_attack(PQMUnit attacker, PQMUnit target, int32_t x, int32_t y, bool announce, int32_t attack_type);

// The five fan points of a shrapnel shot from (xa, ya) at (xt, yt), drawing
// stream 11 twice a point.
TShrapnelFan shrapnel_fan(int32_t xa, int32_t ya, int32_t xt, int32_t yt);

// The hex under a flat screen point and the nearest of its seven nodes.
TFanPoint hex_under_flat_point(double px, double py);

}  // namespace simulation
