#include "DUZA/builtins/builtins_module.h"

#include <string_view>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_events.h"
#include "DUZA/script_threads.h"
#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "map/drawers/weather.h"
#include "map/model/areas.h"
#include "platform/clock.h"
#include "map/model/map_grid.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"

namespace duza {

namespace {

int32_t FindArea(std::string_view name) {
  for (int32_t n = 1; n <= map::MapModel.AreaCount && n <= map::kMaxAreas; ++n) {
    const auto& area = map::MapModel.Areas[static_cast<size_t>(n - 1)];
    if (area && foundation::SameText(area->name, name)) return n;
  }
  return -1;
}

// The month is read from this machine's date once, as the mission starts.
void MissionStarting() { DuzaBuiltinState.mission_month = map::MonthOfDate(platform::LocalDateTime()); }

// An event the world names (its task interpreter's events) reaches the scripts
// by its number; a name that is no event is dropped.
void RaiseNamedEvent(std::string_view name, const std::vector<int32_t>& args) {
  if (const int32_t event = DuzaFindEvent(name)) RaiseDuzaEventList(event, args);
}

}  // namespace

void InitBuiltins() {
  RegisterGeneralBuiltins();
  RegisterRandomHexBuiltins();
  RegisterWeatherBuiltins();
  RegisterUnitOrderBuiltins();
  RegisterUnitFilterBuiltins();
  RegisterObjectBuiltins();
  RegisterUnitSetterBuiltins();
  RegisterUnitPropertyBuiltins();
  RegisterResourceBuiltins();
  RegisterSightAndStateBuiltins();
  RegisterTechnologyBuiltins();
  RegisterCampaignBuiltins();
  RegisterCampaignPeopleBuiltins();
  RegisterDialogueBuiltins();
  RegisterUnitControlBuiltins();
  RegisterObjectiveBuiltins();
  RegisterSoundAndLogBuiltins();
  RegisterMultiplayerBuiltins();
  RegisterCharacterPreparationBuiltins();
  RegisterFogAndAreaBuiltins();
  RegisterEnvironmentBuiltins();
  RegisterSiberiteBuiltins();
  RegisterMacroBuiltins();
  foundation::SetHook(DuzaHooks.get_game_variable, GameVariableValue);
  foundation::SetHook(DuzaHooks.set_game_variable, StoreGameVariable);
  foundation::SetHook(DuzaHooks.find_area, FindArea);
  foundation::SetHook(DuzaHooks.mission_starting, MissionStarting);
  foundation::SetHook(simulation::SimulationHooks.script_event, RaiseDuzaEventList);
  foundation::SetHook(simulation::SimulationHooks.script_event_named, RaiseNamedEvent);
  // InGameOn holds the world (the objects stand, charges and fuel wait) until
  // InGameOff; DialogueOn holds bleeding, burning and charges.
  foundation::SetHook(simulation::SimulationObjectsHooks.in_game_on, [] { return DuzaBuiltinState.ingame_video; });
  foundation::SetHook(simulation::SimulationObjectsHooks.dialogue_on, [] { return DuzaBuiltinState.stop_action; });
}

void DoneBuiltins() { DuzaClearBuiltins(); }

}  // namespace duza
