// The built-in functions: the numbered table through which scripts act on the
// game, the lookup the compiler uses and the dispatcher the machine calls.
//
// Compiled code calls built-ins by number, so every number keeps its built-in.
// Each entry has a name, argument letters ("i" integer, "s" text, "l" list,
// "b" truth value, "-" any value unchanged; their number is the argument count)
// and the parameter text the script editor shows. Arguments lie in the thread's
// parameter area, the last in the top slot; the dispatcher converts them by the
// letters and the handler writes its result into the thread's accumulator. A
// built-in without a handler (not built yet, or the built-ins not started) fails
// with "not available"; every
// failure reaches the caller as "DUZA function "<name>" : <message>".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "DUZA/script_values.h"

namespace duza {

struct TDuzaThread;

constexpr int kDuzaBuiltinCount = 568;

struct TDuzaBuiltinName {
  const char* name;     // empty for the unassigned number 514
  const char* letters;
  const char* params;
};
// The entry of number 1..568.
const TDuzaBuiltinName& DuzaBuiltinName(int32_t number);
bool DuzaFindBuiltin(std::string_view name, int32_t& number);
// The number of argument letters; 0 outside 1..568.
int DuzaBuiltinArgCount(int32_t number);

// One call of a handler: its arguments converted as the letters ask.
class TDuzaBuiltinCall {
 public:
  TDuzaBuiltinCall(TDuzaThread& thread, TDuzaVar& result, int32_t number);
  TDuzaThread& thread;
  TDuzaVar& result;
  int32_t number;
  int32_t Int(int k) const;          // argument k, 1-based
  bool Bool(int k) const;            // Argument k as a truth value.
  std::string Text(int k) const;     // Argument k as a text.
  TDuzaVar& List(int k);             // the slot itself, turned into a list in place
  const TDuzaVar& Value(int k) const;  // Argument k as it stands.

 private:
  TDuzaVar* first_;  // the slot of argument 1
};
using TDuzaBuiltinHandler = void (*)(TDuzaBuiltinCall&);

// Installs the handler of a number (the built-in families of DUZA/builtins/ do,
// at their module start); DuzaClearBuiltins takes every handler out again.
void DuzaRegisterBuiltin(int32_t number, TDuzaBuiltinHandler handler);
void DuzaClearBuiltins();
// The built-in table's owner record: the handler of each number 1..568 (nil while
// not installed). The built-ins' module start fills it and its end empties it; no
// reset touches it.
struct TDuzaBuiltinTable {
  std::array<TDuzaBuiltinHandler, kDuzaBuiltinCount + 1> handlers{};
};
extern TDuzaBuiltinTable DuzaBuiltinTable;
bool DuzaBuiltinAvailable(int32_t number);

// Runs built-in number for the thread; nothing for a number outside 1..568.
void DuzaCallBuiltin(int32_t number, TDuzaVar& result, TDuzaThread& thread);
// The same, with a failure's text prefixed by "DUZA function "<name>" : "; a
// value beyond a limit stays an EDuzaLimitError (the machine ends the thread).
void DuzaCallBuiltinChecked(int32_t number, TDuzaVar& result, TDuzaThread& thread);

// The per-mission reset of the built-ins' state (it ends with the built-ins'
// mission_starting hook, DUZA/duza_hooks.h), and the timed hints' countdown.
void DuzaResetBuiltinState();
void DuzaTickTimedHints();

}  // namespace duza
