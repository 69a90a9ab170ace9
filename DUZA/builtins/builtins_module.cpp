#include "DUZA/builtins/builtins_module.h"

#include <string_view>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/duza_hooks.h"
#include "foundation/pascal.h"
#include "map/drawers/weather.h"
#include "map/model/areas.h"
#include "platform/clock.h"
#include "map/model/map_grid.h"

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
  RegisterDialogueBuiltins();
  RegisterUnitControlBuiltins();
  DuzaHooks.get_game_variable = GameVariableValue;
  DuzaHooks.set_game_variable = StoreGameVariable;
  DuzaHooks.find_area = FindArea;
  DuzaHooks.mission_starting = MissionStarting;
}

void DoneBuiltins() {
  DuzaClearBuiltins();
  DuzaHooks.get_game_variable = nullptr;
  DuzaHooks.set_game_variable = nullptr;
  DuzaHooks.find_area = nullptr;
  DuzaHooks.mission_starting = nullptr;
}

}  // namespace duza
