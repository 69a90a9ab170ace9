// The world rules' module start, end and reset (a row of engine/engine_modules.cpp): the
// hooks through which the map model and the world's records, below the rules,
// reach them (map/model/map_model_hooks.h,
// simulation/objects/simulation_objects_hooks.h).
#pragma once

namespace simulation {

void InitWorldRules();
void DoneWorldRules();
// The reset of the rules' own state (technology states, the command decoder's)
// for a new session.
void ResetWorldRules();

}  // namespace simulation
