// The weather built-ins: SetWeather hands the mission's weather to the map view
// (rain or snow with its amount and frame rate) and returns 0; GetMonth gives the
// month 1..12 of the computer's local date as it was when the mission's scripts
// started (the built-ins' module notes it then; the state file keeps it).
#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "map/drawers/weather.h"

namespace duza {

namespace {

void GetMonth(TDuzaBuiltinCall& c) { set_var_int(c.result, DuzaBuiltinState.mission_month); }

void SetWeather(TDuzaBuiltinCall& c) {
  map::WeatherSet(c.Int(1), c.Int(2), c.Int(3));
  set_var_int(c.result, 0);
}

}  // namespace

void RegisterWeatherBuiltins() {
  DuzaRegisterBuiltin(545, GetMonth);
  DuzaRegisterBuiltin(550, SetWeather);
}

}  // namespace duza
