// The macros' tests: a small map with objects of the world's own records (the
// rules' fixture), the macros' slots cleared, and a script whose handlers write
// down every macro event, so a test reads what the scripts were told.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/script_events.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "engine/engine_modules.h"
#include "macros/macro_constants.h"
#include "macros/macro_slots.h"
#include "macros/macro_section.h"
#include "macros/macros_module.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/tests/rules_fixture.h"

namespace macros_test {

using namespace simulation;
using namespace macros;

// A script list of integers (a list value as scripts pass it).
inline duza::TDuzaVar IntList(std::initializer_list<int32_t> values) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const int32_t x : values) duza::list_append_int(v, x);
  return v;
}
// A list of lists, [[a, b], [c], ...].
inline duza::TDuzaVar Lists(std::initializer_list<std::initializer_list<int32_t>> rows) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const auto& row : rows) duza::list_append_var(v, IntList(row));
  return v;
}
// A list [key, value] with a list value, for the options that take places.
inline duza::TDuzaVar KeyAndList(int32_t key, std::initializer_list<int32_t> value) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  duza::list_append_int(v, key);
  duza::list_append_var(v, IntList(value));
  return v;
}
inline duza::TDuzaVar ListOf(std::initializer_list<duza::TDuzaVar> items) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const auto& item : items) duza::list_append_var(v, item);
  return v;
}

// The macros' section as text (the keyword stream's text form).
inline std::string MacroSectionText() {
  session::savestream s;
  s.set_binary(false);
  s.sl_open_write_memory("macros.txt");
  macros::WriteMacroCommands(s);
  s.sl_close_write();
  const std::vector<uint8_t> bytes = s.take_written();
  return std::string(bytes.begin(), bytes.end());
}
// Reads such a text back into the macros (a bad one throws its load error).
inline void ReadMacroSection(const std::string& text) {
  session::savestream s;
  s.set_binary(false);
  s.sl_open_read_bytes(std::vector<uint8_t>(text.begin(), text.end()), "macros.txt");
  s.sl_read_keyword();  // MC_COMMANDS
  macros::ReadMacroCommands(s);
  s.sl_close_read();
}

// The test's own script built-in: KillMc(number) ends a live macro with
// McDone(number, -1), as the scripts' built-in does.
inline void KillMcForTests(duza::TDuzaBuiltinCall& c) {
  const int32_t number = c.Int(1);
  const bool closed = macros::Close_mc(number);
  if (closed) macros::McRaise(macros::kEventMcDone, number, macros::kMcDoneKilled);
  duza::set_var_bool(c.result, closed);
}

class MacroFixture : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    macros::InitMacros();
    if (duza::DuzaFindBuiltin("KillMc", kill_mc_)) duza::DuzaRegisterBuiltin(kill_mc_, KillMcForTests);
    WatchEvents();
  }
  void TearDown() override {
    duza::DuzaRegisterBuiltin(kill_mc_, nullptr);
    macros::DoneMacros();
    engine::ResetEngineParts({"script state"});
    RulesFixture::TearDown();
  }

  // Compiles a script that appends [event, a, b(, c)] to the list `events` for
  // every macro event and runs its starting block.
  static void WatchEvents(const std::string& extra = "", bool watch_registry = true) {
    engine::ResetEngineParts({"script state"});
    std::string text = "export events;\nstarting begin events := []; end;\n";
    const char* two[] = {"McDone", "McDefendTakesUnit", "McDefendReturnsUnit", "McAttackOutOfFuel", "McAttackDone",
                         "McPatrolOutOfFuel", "McPatrolSeesEnemy", "McWithdrawTakesUnit", "McWithdrawReturnsUnit"};
    for (const char* name : two) {
      const int32_t number = duza::DuzaFindEvent(name);
      text += std::string("on ") + name + "(a, b) do events := events ^ [[" + std::to_string(number) + ", a, b]];\n";
    }
    if (watch_registry) text += "on McRegistryResultChanges(a, b, c) do events := events ^ [[32, a, b, c]];\n";
    text += extra;
    std::string error;
    ASSERT_TRUE(duza::DuzaCompileSources({{"Main", text}}, error)) << error;
    duza::TDuzaRunOptions options;
    options.ticks = 1;
    duza::DuzaRunTicks(options, session::SessionValues.current_tick);
  }
  // The text of the list of events the script was told.
  static std::string Events() {
    for (const auto& [name, text] : duza::DuzaVariableTexts())
      if (name == "events") return text;
    return "(no list)";
  }
  // One event as the list shows it.
  static std::string Event(int32_t event, int32_t a, int32_t b) {
    return "[" + std::to_string(event) + "," + std::to_string(a) + "," + std::to_string(b) + "]";
  }
  // Runs the macros' tick n times, the tick counter going on.
  static void Tick(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      ++session::SessionValues.current_tick;
      macros::McTickAll();
    }
  }
  static int32_t Number(PQMUnit o) { return o->cislo; }

 private:
  int32_t kill_mc_ = 0;
};

}  // namespace macros_test
