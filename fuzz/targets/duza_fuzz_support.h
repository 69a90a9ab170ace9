// What the script targets share: a clean script state before each input, a
// bounded run of whatever scripts are installed, and the comparison of the
// machine's fast paths with its single instructions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/code_file.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_machine.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_report.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "engine/engine_modules.h"

namespace fuzz_duza {

// Frees every script table and resets the values scripts read, so that one
// input never sees another's state.
inline void ResetScriptState() {
  duza::InitBuiltins();
  engine::ResetEngineModules();
  duza::DuzaHooks.report_error = nullptr;
  duza::DuzaHooks.ask_question = nullptr;
  foundation::InitRandomStreams(12345);
}

// The code file of a mission the project's compiler makes of the source (a
// seed or a fixed mission of a target); aborts when it does not compile.
inline std::vector<uint8_t> CompiledCodeBin(const std::string& source) {
  ResetScriptState();
  std::string error;
  if (!duza::DuzaCompileSources({{"Main", source}}, error)) {
    std::fprintf(stderr, "a fixed script does not compile: %s\n", error.c_str());
    std::abort();
  }
  std::vector<uint8_t> bytes = duza::DuzaCodeBinBytes();
  ResetScriptState();
  return bytes;
}

// The machine's fast paths run from a budget of 65536 instructions on; below
// it every instruction is taken alone and the budget tested after each.
constexpr int64_t kFastBudget = 70000;
constexpr int64_t kExactChunk = 65535;

// Runs the installed scripts for a few ticks through the script runner's
// scheduler loop, with an instruction budget per thread high enough for the
// fast paths and low enough to keep an input quick.
inline void RunInstalledScripts(int32_t firstTick, int32_t ticks) {
  duza::TDuzaRunOptions options;
  options.ticks = ticks;
  options.budget = kFastBudget;
  duza::DuzaRunTicks(options, firstTick);
}

// A fresh state with the code file installed and enabled.
inline void Install(const std::vector<uint8_t>& bytes) {
  fuzz_duza::ResetScriptState();
  duza::DuzaLoadCodeBinFromBytes(bytes, "code.bin");
  duza::DuzaMachine.DuzaScriptsEnabled = true;
  duza::PrepareToRun();
}

// How a run of the starting block ended.
struct Outcome {
  std::vector<std::string> events;  // run-time errors and failed built-ins
  std::vector<std::pair<std::string, std::string>> vars;
  std::string reg;
  int32_t pc = 0, valueDepth = 0, paramDepth = 0, callDepth = 0;
  bool active = false;
  uint8_t waitKind = 0;
  int64_t count = 0;
  bool operator==(const Outcome&) const = default;
};

// Runs the starting block: with the fast paths (one call of kFastBudget), or,
// when steps >= 0, exactly that many instructions in calls below the fast
// budget, stopping early where the thread ends or waits.
inline Outcome RunStarting(const std::vector<uint8_t>& bytes, int64_t steps) {
  Install(bytes);
  Outcome out;
  std::vector<std::string> events;
  duza::DuzaHooks.report_error = [&events](const std::string& location, const std::string& message) {
    events.push_back(location + ": " + message);
  };
  duza::DuzaHooks.ask_question = [&events](const std::string& location, const std::string& message) {
    events.push_back(location + ": " + message);
    return 7;
  };
  duza::TDuzaThread& t = *duza::DuzaNewThread();
  duza::DuzaStartThread(t, duza::DuzaMachine.DuzaScripts.starting.get());
  try {
    if (steps < 0) {
      out.count = duza::DuzaExecute(t, kFastBudget, false);
    } else {
      while (t.active && t.waitKind == duza::kWaitNone && out.count < steps) {
        const int64_t ran = duza::DuzaExecute(t, std::min(kExactChunk, steps - out.count), false);
        if (ran <= 0) break;
        out.count += ran;
      }
    }
  } catch (const foundation::EQuelError& e) {
    events.push_back(std::string("failed: ") + e.what());
    out.count = -1;  // the instruction that threw is counted by neither run
  }
  duza::DuzaHooks.report_error = nullptr;
  duza::DuzaHooks.ask_question = nullptr;
  out.events = std::move(events);
  out.vars = duza::DuzaVariableTexts();
  out.reg = duza::var_to_text(t.reg);
  out.pc = t.pc;
  out.valueDepth = t.valueDepth;
  out.paramDepth = t.paramDepth;
  out.callDepth = t.callDepth;
  out.active = t.active;
  out.waitKind = t.waitKind;
  return out;
}

// Runs the starting block of the code file twice, with the fast paths and
// instruction by instruction, and aborts (naming what) when the two runs end
// differently.
inline void ExpectFastPathsAgree(const std::vector<uint8_t>& bytes, const char* what) {
  Install(bytes);
  if (!duza::DuzaMachine.DuzaScripts.starting) return;
  const Outcome fast = RunStarting(bytes, -1);
  // A run that threw ran less than the fast budget and a loop pass: the exact
  // run is to throw at the same place.
  const Outcome exact = RunStarting(bytes, fast.count >= 0 ? fast.count : 2 * kFastBudget);
  if (fast == exact) return;
  std::fprintf(stderr, "%s: the fast paths and the single instructions end differently\n", what);
  std::fprintf(stderr, "  count %lld / %lld, pc %d / %d, depths %d %d %d / %d %d %d, reg %s / %s\n",
               static_cast<long long>(fast.count), static_cast<long long>(exact.count), fast.pc, exact.pc,
               fast.valueDepth, fast.paramDepth, fast.callDepth, exact.valueDepth, exact.paramDepth,
               exact.callDepth, fast.reg.c_str(), exact.reg.c_str());
  std::abort();
}

}  // namespace fuzz_duza
