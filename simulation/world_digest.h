// The world-state digest: one 64-bit number over the synchronised state of the
// world, so that two runs (two peers, a replay and its recording, two processes)
// can be compared tick by tick.
//
// What it covers, in this order: every object of the table in ascending number,
// then the arrival list in its order (each with every field of its record and
// kind part, its task list node by node and its dodge requests), the environment
// elements and the specs table, the sides' artifact uses and research flags,
// the hex grid's occupancy (occupant and
// environment element by number, occupancy bits, blocked directions, sight
// counters per slot), the bases (side, pool and main depot) with their pools'
// sides and stocks, the search credits with the round-robin start, and the
// seeds of the synchronised random streams. The pools' power figures are left
// out: the power balance derives them from the buildings.
//
// What it leaves out, because it is not synchronised: references to pictures,
// palettes and portraits (addresses of this process), the fields the drawers
// keep (draw and screen positions, the shot origin), the wall-clock timers of
// flashes and alerts, and the sound slots. Objects are named by number, never by
// address, so the digest does not depend on where records were allocated.
//
// The mixing is FNV-1a taken a 64-bit word at a time, with the high half folded
// back after each word so that every bit of a word reaches every bit of the
// digest: cheap enough to run every tick, and a change of one field changes the
// digest with overwhelming likelihood.
#pragma once

#include <cstdint>

namespace simulation {

struct TQMUnit;

// The digest of the world's synchronised state now.
uint64_t WorldStateDigest();

// The digest of one object's part of it (its record, kind part, tasks and dodge
// requests): tests name the objects in which two worlds differ with it.
uint64_t ObjectStateDigest(const TQMUnit* object);

}  // namespace simulation
