// The object step: one tick of one placed object.
//
// StepObject keeps the object's bookkeeping (selection, timers, the idle counter,
// oil burnt as fuel, damage smoke), lets wild creatures behave, ends a finished
// activity, runs the task interpreter when the object is idle, advances the
// current activity by one tick (activity_progress.h), then carries crews and
// behemoth parts along. An object whose destruction is asked for during its own
// step is only noted (RulesState.deferred_destruction) and destroyed at the end
// of the step, so nothing below it works on a freed record.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// One tick of the object.
void StepObject(PQMUnit object);
// A behemoth's weapon parts follow its position and heading.
void PlaceBehemothParts(PQMUnit vehicle);

}  // namespace simulation
