/*
 * Keeps the table that maps built-in numbers to names, argument letters and handlers, and runs a
 * handler for a script thread. The name index turns a script's spelling into a number; a call by
 * that number finds the handler, wraps the thread's top parameter slots and passes them on with
 * the result variable. Handlers must be registered before a call, or it fails. The per-mission
 * reset renews the shared script state but leaves the handlers installed.
 */
#include "DUZA/builtin_table.h"

#include <array>
#include <unordered_map>

#include "DUZA/builtin_state.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/pascal.h"
#include "session/synchronised/session_values.h"
#include "foundation/process_helpers.h"

namespace duza {

namespace {

// The blank entry 0 lets a number index the array directly and serves as the answer for numbers
// out of range, which therefore count zero arguments.
constexpr TDuzaBuiltinName kNames[kDuzaBuiltinCount + 1] = {
    {"", "", ""},
#include "DUZA/builtin_names.inc"
};

std::array<TDuzaBuiltinHandler, kDuzaBuiltinCount + 1>& Handlers() { return DuzaBuiltinTable.handlers; }

// A constant cache: the names never change, so the index is built once.
const std::unordered_map<std::string, int32_t>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string, int32_t> m;
    // Unnamed entries stay out of the index, and emplace keeps the lowest number should two names
    // be equal in lower case.
    for (int32_t n = 1; n <= kDuzaBuiltinCount; ++n)
      if (kNames[n].name[0]) m.emplace(DuzaLowerName(kNames[n].name), n);
    return m;
  }();
  return index;
}

}  // namespace

TDuzaBuiltinState DuzaBuiltinState;
TDuzaBuiltinTable DuzaBuiltinTable;
TDuzaHooks DuzaHooks;

const TDuzaBuiltinName& DuzaBuiltinName(int32_t number) {
  return number >= 1 && number <= kDuzaBuiltinCount ? kNames[number] : kNames[0];
}

bool DuzaFindBuiltin(std::string_view name, int32_t& number) {
  auto it = Index().find(DuzaLowerName(name));
  if (it == Index().end()) return false;
  number = it->second;
  return true;
}

int DuzaBuiltinArgCount(int32_t number) {
  return static_cast<int>(std::char_traits<char>::length(DuzaBuiltinName(number).letters));
}

TDuzaBuiltinCall::TDuzaBuiltinCall(TDuzaThread& t, TDuzaVar& r, int32_t n) : thread(t), result(r), number(n) {
  // The arguments end at paramDepth: with a depth of 5 and 3 letters, argument 1 is params[3] and
  // argument 3 is params[5].
  const int m = DuzaBuiltinArgCount(n);
  if (t.paramDepth < m) throw foundation::EQuelError("arguments missing");
  first_ = &t.params[t.paramDepth - m + 1];
}
int32_t TDuzaBuiltinCall::Int(int k) const { return var_to_int(first_[k - 1]); }
bool TDuzaBuiltinCall::Bool(int k) const { return var_to_bool(first_[k - 1]); }
std::string TDuzaBuiltinCall::Text(int k) const { return var_to_text(first_[k - 1]); }
// The conversion changes the thread's parameter slot, so a later Value(k) sees the list too.
TDuzaVar& TDuzaBuiltinCall::List(int k) {
  var_as_list(first_[k - 1]);
  return first_[k - 1];
}
const TDuzaVar& TDuzaBuiltinCall::Value(int k) const { return first_[k - 1]; }

void DuzaRegisterBuiltin(int32_t number, TDuzaBuiltinHandler handler) {
  if (number >= 1 && number <= kDuzaBuiltinCount) Handlers()[number] = handler;
}

bool DuzaBuiltinAvailable(int32_t number) {
  return number >= 1 && number <= kDuzaBuiltinCount && Handlers()[number] != nullptr;
}

void DuzaCallBuiltin(int32_t number, TDuzaVar& result, TDuzaThread& thread) {
  // Set before the range check and not restored afterwards, so it still names this thread once the
  // call returns.
  DuzaMachine.DuzaCurrentThread = &thread;
  if (number < 1 || number > kDuzaBuiltinCount) return;
  TDuzaBuiltinHandler handler = Handlers()[number];
  if (!handler) throw foundation::EQuelError("not available");
  TDuzaBuiltinCall call(thread, result, number);
  handler(call);
}

void DuzaCallBuiltinChecked(int32_t number, TDuzaVar& result, TDuzaThread& thread) {
  const auto named = [number](const char* message) {
    return std::string("DUZA function \"") + DuzaBuiltinName(number).name + "\" : " + message;
  };
  try {
    DuzaCallBuiltin(number, result, thread);
  } catch (const EDuzaLimitError& e) {
    throw EDuzaLimitError(named(e.what()));  // still a limit: the machine ends the thread
  } catch (const foundation::EQuelError& e) {
    throw foundation::EQuelError(named(e.what()));
  }
}

void DuzaClearBuiltins() { Handlers().fill(nullptr); }

void DuzaResetBuiltinState() {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  // The log switch is carried across because the assignment below puts every field back to its
  // default.
  const bool addtolog = s.enable_addtolog;
  s = TDuzaBuiltinState();
  s.enable_addtolog = addtolog;
  session::SessionValues.end_of_mission = 0;
  s.gained_medals = TDuzaVar::EmptyList();
  s.missing_medals = TDuzaVar::EmptyList();
  s.display_strings = TDuzaVar::EmptyList();
  s.debug_strings = TDuzaVar::EmptyList();
  DuzaMachine.DuzaScriptTimeOffset = 0;
  DuzaClearTags();
  // The rate is read before the speed becomes 4 below; at 20 ticks per second the pause is 20 / 2
  // + 1 = 11.
  if (!session::SessionValues.multiplayer_game && foundation::ProcessState.langFolder == "#GER")
    s.pause_after_speech = session::TicksPerSecond(session::SessionValues.game_speed) / 2 + 1;
  session::SessionValues.game_speed = 4;
  // Runs last, so the hook finds the state already reset and can change it without being
  // overwritten.
  if (DuzaHooks.mission_starting) DuzaHooks.mission_starting();
}

void DuzaTickTimedHints() {
  for (size_t i = 0; i < DuzaBuiltinState.hints.size(); ++i) {
    TDuzaTimedHint& h = DuzaBuiltinState.hints[i];
    // Tested before the countdown, so a hint with ticks 1 is still sent in this call and the next
    // one sends an empty text.
    const bool shown = h.ticks > 0;
    if (shown) --h.ticks;
    if (DuzaHooks.timed_hint_line)
      DuzaHooks.timed_hint_line(static_cast<int32_t>(i), shown,
                                shown ? u"^FFFFFF" + foundation::AnsiToWide(h.text) : std::u16string());
  }
}

}  // namespace duza
