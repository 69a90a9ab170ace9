/*
 * Connects the world rules to the hooks of the layers below and clears their state between
 * sessions. InitWorldRules fills the hooks, ResetWorldRules leaves those in place, and the
 * property templates are freed in DoneWorldRules, not on a reset.
 */
#include "simulation/rules_module.h"
#include "foundation/hook_ledger.h"
#include "simulation/speaker_caption.h"

#include "map/model/map_model_hooks.h"
#include "simulation/blast_area.h"
#include "simulation/command_decoder.h"
#include "simulation/movement_setup.h"
#include "simulation/objects/property_templates.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace simulation {

TSimulationHooks SimulationHooks;

void InitWorldRules() {
  foundation::SetHook(map::MapModelHooks.step_back, StepBack);
  foundation::SetHook(SimulationObjectsHooks.object_table_reset, ResetMovementSetUpLog);
}

void ResetWorldRules() {
  reset_tech_states();
  ResetCommandDecoder();
  // Assigning an empty value returns every field to its default, including fields added later.
  BlastAreaState = {};
  reset_speaker_caption();
  ResetRulesLocal();
  RulesState.arriving_people.clear();
  RulesState.packed_hexes.clear();
}

void DoneWorldRules() { free_property_templates(); }

}  // namespace simulation
