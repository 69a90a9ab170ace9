// Bodies of the goal writers whose modules are not written yet (see
// behaviour_goals.h): they lay no goal and find nothing.
#include "simulation/path/behaviour_goals.h"

namespace simulation {

void PersonBehaviourGoals(TSearchWork&, PQMUnit) {}
void VehicleBehaviourGoals(TSearchWork&, PQMUnit, bool) {}
PQMUnit CratesSearch(TSearchWork&, PQMUnit, PQMUnit, int32_t, int32_t, int32_t, bool, int32_t) { return nullptr; }
PQMUnit UnloadSearch(TSearchWork&, PQMUnit, PQMUnit) { return nullptr; }
void CollectSearch(TSearchWork&, PQMUnit, PQMUnit, int32_t, int32_t, int32_t, bool, int32_t) {}
void FleeFromEnemies(TSearchWork&, PQMUnit, PQMUnit, int32_t, int32_t) {}

}  // namespace simulation
