// The script built-ins: the functions and game variables through which scripts
// read and change the world, the session and the media.
//
// They act on all of those, so they sit in DUZA/builtins/, near the top of the
// engine (above the session and the macros), far above the language core in
// DUZA/, which sits right above the foundation.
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
#include <string>
#include <vector>

#include "DUZA/script_values.h"

namespace simulation {
struct TQMUnit;
struct TQMBuilding;
}

namespace duza {

struct TDuzaThread;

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
void RegisterCampaignPeopleBuiltins();
void RegisterDialogueBuiltins();
void RegisterUnitControlBuiltins();
void RegisterObjectiveBuiltins();
void RegisterSoundAndLogBuiltins();
void RegisterMultiplayerBuiltins();
void RegisterCharacterPreparationBuiltins();
void RegisterFogAndAreaBuiltins();
void RegisterEnvironmentBuiltins();
void RegisterSiberiteBuiltins();
void RegisterMacroBuiltins();

// Appends one task node per description [code, x, y, target, first, second,
// flag] to the object's task list; false at the first malformed element (the
// node begun for it stays with the fields read so far).
bool DuzaAppendTaskList(simulation::TQMUnit* object, const TDuzaVar& tasks);
// Stores the options [key, value] in battle flag position 1..count; malformed
// elements and unknown keys are warned about and skipped.
void DuzaParseBFOptions(const TDuzaThread* thread, int32_t position, const TDuzaVar& options);
// A value as the script debugger and DebugLog show it: none "---", reals with
// a decimal point, texts in double quotes, addresses by scope and offset.
std::string DuzaDebugText(const TDuzaVar& value);
// Sends the order of the code with the tail for the units, as the unit orders do
// (appended while com_queue is set).
void DuzaSendOrder(const std::vector<int64_t>& units, char code, const std::string& tail);

// CreateAndPlaceBuildingXYD: a building from the creation fields, placed at the
// hex with the direction; its number, 0 when none was created.
int32_t DuzaCreateAndPlaceBuilding(int32_t x, int32_t y, int32_t dir);
// The name scripts give a building: the first 9 characters of the text.
void DuzaNameBuilding(simulation::TQMBuilding* building, const std::string& name);

// Teleports a placed person that is in nothing, or a placed vehicle, to a free
// place near the hex on the map (the search widening by scatter percent a try,
// 0..1000), with its teleport sound when effect is set; true when started.
bool DuzaTeleportUnit(simulation::TQMUnit* object, int32_t x, int32_t y, int32_t scatter, bool effect);

// Unit speaks the mission texts' line "$ identifier" (a unit number below 0: its
// sound as an effect, nothing logged; force: without the state checks; radio:
// the radio crackle first). The sound handle, -1 when nothing is spoken.
int32_t DuzaSay(int32_t unit, const std::string& identifier, bool force, bool radio);

// The value of game variable 1..84 (none outside), and the store into a writable
// one (the core has refused the read-only ones).
TDuzaVar GameVariableValue(int32_t number);
void StoreGameVariable(int32_t number, const TDuzaVar& value);

}  // namespace duza
