// What the script language core asks of the built-ins above it.
//
// The core (values, compiler, code, machine, threads, state file) knows the
// built-in functions and the game variables by number and name only; what they
// read and change of the world is DUZA/builtins/. The built-ins register their
// handlers in the built-in table (DUZA/builtin_table.h) and set these hooks at
// their module start (duza::InitBuiltins, a row of engine/engine_modules.cpp);
// their module end empties both again. The error reporter's two hooks are set
// by whoever runs scripts and wants their errors (the editor, the tools).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DUZA/script_values.h"

namespace duza {

// The steps of a compilation that the editor's progress window follows, in the
// order the compiler takes them.
enum class TDuzaCompileStep {
  kBegin,        // a compilation starts
  kAddModule,    // a module or library that will be compiled: its name and lines
  kStartModule,  // the module of that name is compiled now
  kProgress,     // the line reached in the current module (every 10 lines)
  kEndModule,    // the current module is compiled
  kLinking,      // every module is compiled; the code is linked
  kDone,         // the compilation is over
};

struct TDuzaHooks {
  // The current value of game variable 1..84. Empty: every game variable reads
  // as no value.
  std::function<TDuzaVar(int32_t number)> get_game_variable;
  // Stores a value into a writable game variable 1..84 (the core has refused the
  // read-only ones). Empty: the value is dropped.
  std::function<void(int32_t number, const TDuzaVar& value)> set_game_variable;
  // The number of the map area of that name, compared without regard to case, or
  // -1: the compiler's area constants. Empty: no area name is known.
  std::function<int32_t(std::string_view name)> find_area;
  // A mission's scripts start (the end of the per-mission reset of the built-ins'
  // state): the built-ins note what they keep for the whole mission, such as the
  // month GetMonth gives. Empty: nothing more is reset.
  std::function<void()> mission_starting;
  // Where the object names come from: the object table's identifiers (object
  // number, IDENT) in ascending object number; set by the world tables' start.
  // Empty: no object has a name.
  std::function<std::vector<std::pair<int32_t, std::string>>()> named_object_source;
  // Where the text of a module comes from: module number, its file name, out text;
  // false when there is no such file. Empty: the data chain (mission modules) and
  // the mod archives or the program's DUZA\Libraries folder (libraries).
  std::function<bool(int32_t module, const std::string& fileName, std::string& text)> read_source;
  // Timed hint line 0..3 of the game screen: shown with its text (a colour code
  // and the slot's text), or hidden. Called every tick for each line. Set by the
  // game screen while its text layers exist. Empty: the lines show nowhere.
  std::function<void(int32_t line, bool shown, const std::u16string& text)> timed_hint_line;
  // Whether a sound (by handle) still plays. Empty: it does not.
  std::function<bool(uint32_t)> sound_playing;
  // Whether a macro (by number) still runs. Empty: it does not.
  std::function<bool(uint32_t)> macro_running;
  // The error reporter: a compile, link or run-time error with its location
  // text ("[module]line", a file name or empty). Set by the editor's script runner
  // and the tools while they run scripts. Empty: the message is dropped and the
  // script goes on (the game).
  std::function<void(const std::string& location, const std::string& message)> report_error;
  // A step of an editor compilation (name and value as TDuzaCompileStep says;
  // the lines of a module are the carriage returns of its text). Returns false
  // once the person cancelled: the compiler then neither links nor reports
  // success. Set by the editor's script windows. Empty: no progress is shown.
  std::function<bool(TDuzaCompileStep step, const std::string& name, int32_t value)> compile_progress;
  // A compile or link error of an editor compilation: the script file of its
  // module (as the data chain names it; empty when unknown), its line and the
  // whole report. Set by the editor's script windows, which show the module at
  // the line. Empty: the error goes to report_error.
  std::function<void(const std::string& file, int32_t line, const std::string& message)> compile_error;
  // The reporter's question with Yes and No; returns 6 for Yes, 7 for No. Set
  // with report_error. Empty: the answer is No (7).
  std::function<int(const std::string& location, const std::string& message)> ask_question;
};
extern TDuzaHooks DuzaHooks;

}  // namespace duza
