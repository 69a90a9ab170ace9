// The timers of the tick that run beside the objects' health: planted charges
// counting down to their blast and corpses ageing away.
//
// A charge's state byte (its WorldState.specs-table kind read unsigned): 155 armed and
// waiting; 156..255 counting up one a tick, 255 turning to 0; 0 exploding,
// which queues a mine impact (type 13) one tick ahead with the planter as its
// attacker and removes the charge. The walk goes on at the next index, so a
// charge that moved into the freed slot explodes a tick later. A corpse
// disappears 11000 ticks after it was left, at most one a tick.
#pragma once

#include <cstdint>

namespace simulation {

constexpr int32_t kCorpseLifetime = 11000;

// The charges' countdown (nothing while a script dialogue is on).
void step_charges();
// Ages every corpse by a tick and removes the first that reached its lifetime.
void age_corpses();

}  // namespace simulation
