/*
 * Gives script tests a known starting state and runs small programs through one shared path. The
 * three public run functions all end in RunModulesWith, which resets, compiles, runs the ticks and
 * copies the variables out as text. Scripts, session values and random streams are process-wide,
 * so one run's state stays in place until the next reset, which lets a test call DrawsSinceReset
 * after a run.
 */
#include "DUZA/tests/duza_test_support.h"

#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_compiler.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_report.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"

namespace duza::test {

namespace {

// Every script test runs with the built-ins started, as their module start does
// in the programs.
class TBuiltinsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { engine::StartEngineModule("script built-ins"); }
  void TearDown() override { engine::EndEngineModule("script built-ins"); }
};

// The initialiser registers the environment before main runs the tests. GoogleTest owns the object
// and deletes it, so nothing here may free it.
[[maybe_unused]] ::testing::Environment* const kBuiltins =
    ::testing::AddGlobalTestEnvironment(new TBuiltinsEnvironment);

}  // namespace

namespace {
// Shared by ResetScripts and DrawsSinceReset: counting works only if both seed the streams alike.
constexpr uint32_t kScriptTestSeed = 12345;
}  // namespace

void ResetScripts() {
  engine::ResetEngineParts({"script state"});
  DuzaBuiltinState = TDuzaBuiltinState();
  engine::ResetEngineParts({"script tags"});
  DuzaMachine.DuzaListRangeIgnored = false;
  // Hooks can capture a test's locals by reference, so none may carry over into the next test.
  DuzaHooks.report_error = nullptr;
  DuzaHooks.ask_question = nullptr;
  DuzaMachine.DuzaInstructionBudget = kDefaultInstructionBudget;
  DuzaMachine.DuzaScriptTimeOffset = 0;
  session::SessionValues.current_tick = 0;
  session::SessionValues.multiplayer_game = false;
  session::SessionValues.game_speed = 4;
  foundation::InitRandomStreams(kScriptTestSeed);
  for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
  foundation::GameTables.AttitudeFlags.fill(false);
}

int32_t DrawsSinceReset(int stream) {
  // Reseeding below overwrites every stream, so the live state is kept and put back; counting then
  // leaves later draws unchanged.
  const foundation::TRandomState now = foundation::RandomState;
  foundation::InitRandomStreams(kScriptTestSeed);
  auto seed = static_cast<uint32_t>(foundation::RandomState.RandomStreams[static_cast<size_t>(stream)]);
  foundation::RandomState = now;
  const auto target = static_cast<uint32_t>(now.RandomStreams[static_cast<size_t>(stream)]);
  // Replays the generator's step in wrapping 32-bit arithmetic. The test comes before the step, so
  // no draws gives 0; from a seed of 1, one draw leaves 134775814 and gives 1.
  for (int32_t n = 0; n <= 1000000; ++n, seed = seed * 134775813u + 1u)
    if (seed == target) return n;
  return -1;
}

namespace {

ProgramRun RunModulesWith(const std::vector<TDuzaSource>& modules, int32_t ticks, int64_t budget, int32_t firstTick,
                          bool multiplayer) {
  ResetScripts();
  ProgramRun run;
  run.compiled = DuzaCompileSources(modules, run.error);
  // After a failed compile, ticks stays 0 and vars stays empty; only error is filled.
  if (!run.compiled) return run;
  TDuzaRunOptions options;
  options.ticks = ticks;
  options.budget = budget;
  options.onError = [&run](const std::string& e) { run.runtimeErrors.push_back(e); };
  // Must follow ResetScripts, which clears this switch.
  session::SessionValues.multiplayer_game = multiplayer;
  run.ticks = DuzaRunTicks(options, firstTick);
  session::SessionValues.multiplayer_game = false;
  for (const auto& [name, text] : DuzaVariableTexts()) run.vars[name] = text;
  return run;
}

}  // namespace

ProgramRun RunModules(const std::vector<TDuzaSource>& modules, int32_t ticks, int64_t budget, int32_t firstTick) {
  return RunModulesWith(modules, ticks, budget, firstTick, false);
}

ProgramRun RunProgram(const std::string& text, int32_t ticks, int64_t budget, int32_t firstTick) {
  return RunModulesWith({{"Main", text}}, ticks, budget, firstTick, false);
}

ProgramRun RunMultiplayerProgram(const std::string& text, int32_t ticks) {
  return RunModulesWith({{"Main", text}}, ticks, 0, 0, true);
}

}  // namespace duza::test
