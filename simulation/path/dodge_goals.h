// Dodge goals: where a unit asked to step aside may go.
//
// A unit that needs hexes others stand on files a dodge request (dodge_requests.h)
// and every unit in the way gets a '>' task serving it. The goals are the nearest
// hexes from which the serving unit no longer stands on, or too close to, the
// requested hexes: one hex off for a person making way for a person; for a person
// two hexes off an owner of footprint class 3 or 4 and three off one of class 5;
// for a vehicle, own rings (0 for class 1, 1 for 2 and 3, 2 for 4 and 5) plus the
// owner's (1 for 3 and 4, 2 for 5) are kept clear, and the goals lie one ring
// beyond, in every heading.
//
// While a routine works, values other than 255 in the goal map tag the hexes that
// must not become goals; every tag is 255 again when it ends, so only goals of
// value 0 remain. The ring lists grow with what they hold; request hexes outside
// the grid are skipped. A unit that serves no request, or one whose owner is gone,
// gets no goal (the task interpreter finishes such a task instead of searching).
#pragma once

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

// Called by PrepareHumanSearch for '>' after its reset.
void PersonDodgeGoals(TSearchWork& w, PQMUnit person);
// Called by the vehicle preparers for '>' after their reset.
void VehicleDodgeGoals(TSearchWork& w, PQMUnit vehicle);

}  // namespace simulation
