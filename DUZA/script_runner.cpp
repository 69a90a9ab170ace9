/*
 * Compiles scripts held in memory and drives the scheduler with no game around it. Compilation
 * fills the module list and lends the compiler a source reader; the run then advances the session
 * tick, and afterwards the variables can be read out as text. The steps share DuzaMachine and the
 * compiler's scope tables, so a run or a read-out concerns whatever was compiled last. Hooks and
 * budget changed for a run are put back at its end.
 */
#include "DUZA/script_runner.h"

#include <algorithm>

#include "DUZA/script_compiler.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_parser.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "DUZA/duza_hooks.h"

namespace duza {

bool DuzaCompileSources(const std::vector<TDuzaSource>& sources, std::string& error) {
  DuzaMachine.ScriptModuleLists.modules.clear();
  DuzaMachine.ScriptModuleLists.includes.clear();
  // Every module name is stored with a state character in front, here "+". A module's number is
  // its index in sources, which the reader below relies on.
  for (const TDuzaSource& s : sources) DuzaMachine.ScriptModuleLists.modules.push_back("+" + s.module);
  DuzaHooks.read_source = [&sources](int32_t module, const std::string&, std::string& text) {
    if (module < 0 || module >= static_cast<int32_t>(sources.size())) return false;
    text = sources[module].text;
    return true;
  };
  bool ok = false;
  try {
    ok = DuzaCompileAll();
  } catch (const foundation::EQuelError& e) {
    error = e.what();
  }
  // The reader refers to the caller's sources, so it must not stay installed after this call.
  DuzaHooks.read_source = nullptr;
  return ok;
}

int32_t DuzaRunTicks(const TDuzaRunOptions& options, int32_t firstTick) {
  const int64_t savedBudget = DuzaMachine.DuzaInstructionBudget;
  DuzaMachine.DuzaInstructionBudget = options.budget > 0 ? options.budget : kDefaultInstructionBudget;
  const auto savedReportError = DuzaHooks.report_error;
  const auto savedAskQuestion = DuzaHooks.ask_question;
  if (options.onError) {
    DuzaHooks.report_error = [&](const std::string& location, const std::string& message) {
      options.onError(location + ": " + message);
    };
    DuzaHooks.ask_question = [&](const std::string& location, const std::string& message) {
      options.onError(location + ": " + message);
      return 7;
    };
  }
  int32_t tick = firstTick;
  for (; tick < firstTick + options.ticks; ++tick) {
    session::SessionValues.current_tick = tick;
    try {
      DuzaSchedulerTick();
    } catch (const foundation::EQuelError& e) {
      // A failed built-in leaves the machine past its call: name the call's place.
      if (options.onError) options.onError(DuzaCodeLocationText(DuzaMachine.lastDuza) + ": " + e.what());
      // The exception cut this tick short. Only the thread that was running is ended; the others
      // stay in the list for the next tick.
      if (DuzaMachine.DuzaCurrentThread) DuzaMachine.DuzaCurrentThread->active = false;
      DuzaFreeFinishedThreads();
    }
    bool triggerLeft = false;
    for (const auto& tr : DuzaMachine.DuzaScripts.triggers) triggerLeft |= tr->enabled;
    if (DuzaMachine.DuzaScripts.threads.empty() && !triggerLeft) {
      // The break skips the loop's own increment, so the tick just run is counted here: ending
      // during tick 4 of a run from 0 returns 5.
      ++tick;
      break;
    }
  }
  DuzaHooks.report_error = savedReportError;
  DuzaHooks.ask_question = savedAskQuestion;
  DuzaMachine.DuzaInstructionBudget = savedBudget;
  return tick - firstTick;
}

namespace {

// The text of a variable's value; a list whose text would pass the text limit
// is named by its size instead.
std::string VariableText(const TDuzaVar& v) {
  try {
    return var_to_text(v);
  } catch (const EDuzaLimitError&) {
    return "(a list of " + foundation::IntToStr(var_size(v).elements) + " elements, its text too long to show)";
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DuzaVariableTexts() {
  std::vector<std::pair<std::string, std::string>> out;
  const std::vector<std::string> exports = DuzaScopeVariableNames(DuzaCompiler.DuzaScopes.exported);
  // Variables are numbered from 1, so name i belongs to slot i + 1.
  for (size_t i = 0; i < exports.size() && i + 1 < DuzaMachine.DuzaScripts.exports.size(); ++i)
    out.emplace_back(exports[i], VariableText(DuzaMachine.DuzaScripts.exports[i + 1]));
  const std::vector<std::string> modules = DuzaScopeVariableNames(DuzaCompiler.DuzaScopes.module);
  for (size_t i = 0; i < modules.size() && i + 1 < DuzaMachine.DuzaScripts.modules.size(); ++i) {
    std::string name = modules[i];  // "$Module:name"
    if (!name.empty() && name[0] == '$') {
      const size_t colon = name.find(':');
      // For "$Intro:count" the colon is at 6, so the five characters from 1 give "Intro" and the
      // result is "Intro.count".
      name = name.substr(1, colon - 1) + "." + name.substr(colon + 1);
    }
    out.emplace_back(name, VariableText(DuzaMachine.DuzaScripts.modules[i + 1]));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace duza
