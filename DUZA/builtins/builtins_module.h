// The script built-ins: the functions and game variables through which scripts
// read and change the world, the session and the media.
//
// The language core below knows them by number and name only. InitBuiltins, the
// module start (a row of engine/engine_modules.cpp), registers every family's
// handlers in the core's built-in table and sets the core's hooks
// (DUZA/duza_hooks.h): the game variables' values, the map's area names for the
// compiler and the built-ins' part of a mission's start. DoneBuiltins takes both
// out again. Programs and tools that run scripts without the module table call
// the two themselves.
#pragma once

#include <cstdint>

#include "DUZA/script_values.h"

namespace duza {

void InitBuiltins();
void DoneBuiltins();

// The families of built-in functions; each registers its handlers.
void RegisterGeneralBuiltins();
void RegisterRandomHexBuiltins();
void RegisterWeatherBuiltins();
void RegisterUnitOrderBuiltins();
void RegisterUnitFilterBuiltins();
void RegisterObjectBuiltins();
void RegisterUnitSetterBuiltins();
void RegisterUnitPropertyBuiltins();
void RegisterResourceBuiltins();
void RegisterSightAndStateBuiltins();
void RegisterTechnologyBuiltins();
void RegisterCampaignBuiltins();

// The value of game variable 1..84 (none outside), and the store into a writable
// one (the core has refused the read-only ones).
TDuzaVar GameVariableValue(int32_t number);
void StoreGameVariable(int32_t number, const TDuzaVar& value);

}  // namespace duza
