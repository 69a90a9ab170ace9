// The world rules' module start and end (a row of engine/engine_modules.cpp): the
// hooks through which the map model, below the rules, reaches them
// (map/model/map_model_hooks.h).
#pragma once

namespace simulation {

void InitWorldRules();
void DoneWorldRules();

}  // namespace simulation
