// Activity progress: what the object's current activity does in one tick.
//
// Most activities count their progress `faze` up by one; the end of an activity
// (faze reaching activity_duration) is ActivityDone of the activities module,
// called by the object step at the start of a later tick. A step (activities 1..6)
// moves the object onto its destination hex in the tick in which faze passes
// (activity_duration + 1) div 2, so the object stands on one hex or the other at
// every moment and the grid never holds it twice; a turn takes the new heading at
// the same point. Workers inside buildings count their own faze while idle and
// contribute when it reaches 20 (reset at 25): once every 25 ticks.
//
// Durations and rhythms that come from data are guarded: a duration of 0 gives
// no turret turning and no division, never a fault.
#pragma once

#include "simulation/objects/object_table.h"

namespace simulation {

// Advances the object's current activity by one tick. False when the activity
// ended the object's step itself (driving into recycling, transforming), so the
// step does nothing more for it this tick.
bool AdvanceActivity(PQMUnit object);

// What a move onto (x, y) touches there, asked for ahead of it (by the move
// itself before the walk that takes the sight off at the hex left, and by the
// object pass a few objects before the mover's step): the cells within three
// steps (the refreshed costs' square holds the hex left and every cell the
// removing and placing write) and the hex's places in the sight planes.
void PrefetchMoveArea(int32_t x, int32_t y);

}  // namespace simulation
