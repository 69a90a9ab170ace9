#include "simulation/rules_module.h"

#include "map/model/map_model_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"

namespace simulation {

TSimulationHooks SimulationHooks;

void InitWorldRules() { map::MapModelHooks.step_back = StepBack; }

void DoneWorldRules() { map::MapModelHooks.step_back = nullptr; }

}  // namespace simulation
