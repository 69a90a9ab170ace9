// The engine's modules, each with its start, its end and its reset, in start-up
// order: the one place that says what runs before either program's main block
// and after it.
//
// EngineModuleInit takes the command line and runs every start in table order;
// EngineModuleDone runs every end in the reverse order (the engine start-up's end
// first, the registry trees' last). A module's start is also where a subsystem
// sets the hooks through which the subsystems below it call it (the start-up
// steps, the error report's mission and script lines, the building picture
// slots, the unit information panel); the row's end empties them again, after
// the module's own end step, so no end step empties hooks by hand.
// ResetEngineModules brings every module that has a reset back to its start
// values, last module first, so tests and a new session start clean.
//
// ResetEngineParts is for tests, benchmarks and fuzz targets that start one part
// over and keep the rest (free the world's objects but keep the loaded
// definitions, close the archives but keep the language texts): each part is a
// row's reset, by the row's name, or one of the table's named partial resets,
// and the parts run in the order given.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct TEngineModule {
  std::string_view name;
  std::function<void()> start;  // empty: nothing to do
  std::function<void()> done;
  std::function<void()> reset;
};

// The table, in start-up order.
std::span<const TEngineModule> EngineModules();

void EngineModuleInit(int argc, char** argv);
void EngineModuleDone();

// One row's start, with every hook it sets (foundation::SetHook) noted under the
// row's name, and one row's end: its own end step, then every hook its start set
// emptied (foundation/hook_ledger.h). EngineModuleInit and EngineModuleDone run
// them for every row; a test may run one row alone.
void StartEngineModule(const TEngineModule& module);
void EndEngineModule(const TEngineModule& module);
// The same for the row of that name; an unknown name throws std::invalid_argument
// naming it.
void StartEngineModule(std::string_view name);
void EndEngineModule(std::string_view name);
void ResetEngineModules();

// The named parts' resets in the order given; a name that is neither a row nor a
// partial reset throws std::invalid_argument naming it.
void ResetEngineParts(std::initializer_list<std::string_view> parts);

// The names of the table's partial resets (each is also part of some row's reset).
std::vector<std::string_view> PartialResetNames();

}  // namespace engine
