// The blast area: a large explosion spread over up to ten rings, one ring a
// call, so that a script can pace it.
//
// ResetBlastArea marks every object then in the table as a candidate; each
// BlastAreaStep(x, y, r) hits, once, every candidate whose ring from the centre
// is r or less (destroying it or damaging it by the object tables at r), then
// marks the ground ring by ring: grass damage and craters on the hexes of ring r
// itself, and the environment near the centre destroyed or burnt on every step.
// A hex's ring is its world distance div 258 + 1; rings above 10 are outside.
// Objects made after the reset are never hit; an object hit once is not hit again.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

constexpr int32_t kBlastRings = 10;
// World units of one blast ring.
constexpr int32_t kBlastRingWidth = 258;

// The blast's candidates: 1 while object number n may still be hit.
struct TBlastAreaState {
  std::array<uint8_t, kMaxObjects + 1> candidates{};
};
extern TBlastAreaState BlastAreaState;

// The blast ring 1.. of a world distance.
constexpr int32_t blast_ring(int32_t world_distance) { return world_distance / kBlastRingWidth + 1; }
// The environment type an environment element of `type` burns into (itself
// when it has no burnt form).
uint8_t blast_burnt_type(uint8_t type);

// Every object number 1..table count holding an object becomes a candidate.
void ResetBlastArea();
// Step r (1..10) of the blast centred at hex (x, y); other steps do nothing.
void BlastAreaStep(int32_t x, int32_t y, int32_t r);

}  // namespace simulation
