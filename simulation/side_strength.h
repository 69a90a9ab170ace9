// The strength of a side, as the statistics history records it every 350 ticks.
//
// One pass over the placed objects of the table in ascending number adds up
// three sums: people (by class strength, armour and health above a threshold),
// vehicles (by vehicle strength, chassis defence and health) and buildings (armed
// buildings by building strength scaled by their base's power supply, shelters
// by their room). A side's research moves some thresholds and weights first;
// the first double-laser unit met (vehicle or building) counts for nothing, so
// a linked pair counts once. The sums are kept in 64 bits and scaled down to
// 0..65535; a figure that does not fit is given as -1 and logged.
//
// Everything is integer arithmetic except one square root of the supply
// percentage, taken in double precision (SSE2, no contraction), so the figures
// are the same on every machine.
#pragma once

#include <cstdint>

namespace simulation {

// The three strengths of a side; -1 for a figure above 65535.
struct TSideStrength {
  int32_t people = 0;
  int32_t vehicles = 0;
  int32_t buildings = 0;
  bool operator==(const TSideStrength&) const = default;
};

// The side's three strengths (side 0..8; any other side has none).
TSideStrength side_strength(int32_t side);
// The same with the three figures given back through the arguments.
void side_strength(int32_t side, int32_t& people, int32_t& vehicles, int32_t& buildings);

}  // namespace simulation
