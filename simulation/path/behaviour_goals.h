// The goal writers of attacks and of the behaviour tasks, which the preparers of
// person_goals.h and vehicle_goals.h call: firing positions around a target, the
// goals of the tasks that look for something to do ('/', '^', '~'), of taking
// crates ('N'), collecting ('s'), unloading ('V') and of a flight from enemies
// ('{').
//
// A behaviour search lays the goals of every job the unit could take on at once
// into the one goal map, each job's goals ranked by its value, so the search walks
// to the cheapest of them all. Beside the goals it names one job (foundCode and
// foundObject): the job whose goals give the unit's own hex its lowest value, the
// earliest of equal ones, which the task interpreter starts when the search ends
// where the unit stands. The goal map is reset lazily, just before the first goal
// is written, so a search that finds no job changes nothing and answers -1.
// Objects are visited in ascending number, so every machine ranks alike; the
// searches around the unit read only the regions of the object table within
// their farthest reach (simulation/objects/object_regions.h), which hand out the
// objects there in that same order.
//
// A flight runs a fixed number of hexes (5, vehicles 7) away from the threat,
// bent away from the other enemies that see the unit. When the threat and the
// enemies' pulls cancel (the flight vector is zero), the unit flees straight
// backwards, away from its heading, so the flight point is always defined.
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

// Names the job when its goals lower the value at the unit's own hex (for a
// vehicle: its hex and heading) below the best recorded so far.
void RecordCandidate(TSearchWork& w, PQMUnit person, char code, PQMUnit object);
void RecordCandidateVehicle(TSearchWork& w, PQMUnit vehicle, char code, PQMUnit object);
// Whether one of the two L-shaped lines of hexes from (x1, y1) to (x2, y2) is
// free for the searcher; a leg running to lower coordinates is not walked.
bool FreeLinePath(PQMUnit searcher, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace simulation
