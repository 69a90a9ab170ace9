// The goal writers of attacks and of the behaviour tasks, which the preparers of
// person_goals.h and vehicle_goals.h call: firing positions around a target, the
// goals of the tasks that look for something to do ('/', '^', '~'), of taking
// crates ('N'), collecting ('s'), unloading ('V') and of a flight from enemies
// ('{').
//
// Their modules are not written yet: behaviour_goals_pending.cpp holds bodies
// with their final names and arguments that lay no goal and find nothing, so
// these tasks search for nothing and answer -1 until the modules arrive; each
// module takes its functions out of that file.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

// Firing positions of a person or a vehicle against the target object, or the hex
// (x, y) without one, with the goal value.
void FiringPositions(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value);
void VehicleFiringPositions(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value);
// The goals of every job the unit could take on around it; they reset the goal
// map when they lay their first goal and set goalsSet then, and name the job in
// foundCode and foundObject (directAttack when a person fires from where it stands).
void PersonBehaviourGoals(TSearchWork& w, PQMUnit person);
void VehicleBehaviourGoals(TSearchWork& w, PQMUnit vehicle, bool twoMode);
// The crates to take: the chosen crate, or nil.
PQMUnit CratesSearch(TSearchWork& w, PQMUnit unit, PQMUnit crate, int32_t x, int32_t y, int32_t crateType,
                     bool nearFlag, int32_t value);
// The depot to unload at: the chosen depot, or nil.
PQMUnit UnloadSearch(TSearchWork& w, PQMUnit unit, PQMUnit depot);
// Collecting around (x, y): crates, then a depot when the hold is full.
void CollectSearch(TSearchWork& w, PQMUnit unit, PQMUnit crate, int32_t x, int32_t y, int32_t crateType,
                   bool nearFlag, int32_t param2);
// The flight from the attacker and the enemies around: the goals and the search target.
void FleeFromEnemies(TSearchWork& w, PQMUnit unit, PQMUnit attacker, int32_t x, int32_t y);

}  // namespace simulation
