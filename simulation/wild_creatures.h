// Wild creatures and taming: the behaviour of apes, mastodons, tigers and shy creatures.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// One tick of a wild ape (a person of side 0 and class 12).
void ape_step(PQMUnit creature);
// One tick of a mastodon without driver.
void mastodon_step(PQMUnit creature);
// One tick of a wild tiger.
void tiger_step(PQMUnit creature);
// One tick of a tiger that has a tamer.
void tamed_tiger_step(PQMUnit creature);
// One tick of a shy creature (class 18).
void shy_creature_step(PQMUnit creature);

}  // namespace simulation
