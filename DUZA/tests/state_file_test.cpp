// The run-time state file and the events, threads and waits it carries.
#include <gtest/gtest.h>

#include <algorithm>

#include "DUZA/builtin_state.h"
#include "DUZA/code_file.h"
#include "DUZA/script_compiler.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_files.h"
#include "DUZA/script_report.h"
#include "foundation/errors.h"
#include <functional>
#include "DUZA/script_state_file.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "DUZA/tests/duza_test_support.h"
#include "foundation/random_streams.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"

namespace duza::test {
namespace {

// Threads that wait inside functions and loops, a trigger, tags, locals,
// var parameters, strings with line breaks and random numbers.
const char* kSaved =
    "export total, log, text, draws;\n"
    "var m;\n"
    "function slow(n); begin Wait(n); result := n; end;\n"
    "function add(var acc, n); begin acc := acc + n; end;\n"
    "every 3 do begin log := log ^ tick; enable; end;\n"
    "on DuzaEvent(id) do begin Wait(20); m := m ^ id; end;\n"
    "starting var i, local; begin\n"
    "  local := 'x';\n"
    "  for i := 1 to 20 do begin add(total, slow(1 + i mod 2)); local := local & i; SetTag(i, i * i);\n"
    "    draws := draws ^ Rand(1, 100); end;\n"
    "  text := local & '\n' & [1, [2, 3]];\n"
    "end;\n";

std::map<std::string, std::string> Vars() {
  std::map<std::string, std::string> vars;
  for (const auto& [name, text] : DuzaVariableTexts()) vars[name] = text;
  return vars;
}

void RunTicks(int32_t first, int32_t ticks) {
  TDuzaRunOptions options;
  options.ticks = ticks;
  options.onError = [](const std::string& e) { ADD_FAILURE() << e; };
  DuzaRunTicks(options, first);
}

// Runs ticks 0..k-1, raising event 23 at tick 5, and returns the state file,
// the code file and the random stream of the scripts.
struct Snapshot {
  std::vector<std::string> state;
  std::vector<uint8_t> code;
  int32_t stream14 = 0;
};
Snapshot RunAndSave(int32_t k) {
  std::string error;
  ResetScripts();
  EXPECT_TRUE(DuzaCompileSources({{"Main", kSaved}}, error)) << error;
  RunTicks(0, 5);
  RaiseDuzaEvent1(23, 77);
  RunTicks(5, k - 5);
  return {DuzaStateLines(), DuzaCodeBinBytes(), foundation::RandomState.RandomStreams[14]};
}

void LoadInFreshState(const Snapshot& s, bool withState = true) {
  ResetScripts();
  DuzaLoadCodeBinFromBytes(s.code, "code.bin");
  DuzaMachine.DuzaScriptsEnabled = true;
  PrepareToRun();
  session::SessionValues.current_tick = 11;  // the game state, read first, restores the tick of the save
  if (withState) LoadDuzaStateLines(s.state);
  DuzaMachine.DuzaStartingStarted = true;
}

size_t ActiveThreads() {
  size_t n = 0;
  for (const auto& t : DuzaMachine.DuzaScripts.threads) n += t->active ? 1 : 0;
  return n;
}

TEST(StateFile, ALoadedGameRunsOnLikeAnUnbrokenOne) {
  RunAndSave(12);
  RunTicks(12, 60);
  const auto unbroken = Vars();
  const auto unbrokenTags = DuzaMachine.DuzaTags;
  EXPECT_EQ(unbroken.at("total"), "30");
  EXPECT_EQ(unbroken.at("Main.m"), "[77]");

  const Snapshot s = RunAndSave(12);
  ASSERT_EQ(DuzaMachine.DuzaScripts.threads.size(), 2u);  // the starting block and the handler, both waiting
  LoadInFreshState(s);
  EXPECT_EQ(DuzaMachine.DuzaScripts.threads.size(), 2u);
  EXPECT_EQ(foundation::RandomState.RandomStreams[14], s.stream14);  // the seed travels as DUZA_randseed
  RunTicks(12, 60);
  EXPECT_EQ(Vars(), unbroken);
  EXPECT_EQ(DuzaMachine.DuzaTags, unbrokenTags);
  // Saving again after the same run gives the same file.
  EXPECT_EQ(DuzaStateLines(), (RunAndSave(12), RunTicks(12, 60), DuzaStateLines()));
}

// GetMonth gives the month the mission's scripts started in, not the clock's: the
// state file keeps it, so a game loaded in another month (or on another machine)
// reads the month it was saved with. A month outside 0..12 is a load error.
TEST(StateFile, TheMissionsMonthTravelsWithTheState) {
  const char* kMonths = "export m; starting begin Wait(5); m := GetMonth(0); end;";
  std::string error;
  ResetScripts();
  ASSERT_TRUE(DuzaCompileSources({{"Main", kMonths}}, error)) << error;
  const int32_t month = DuzaBuiltinState.mission_month;
  ASSERT_GE(month, 1);
  ASSERT_LE(month, 12);
  RunTicks(0, 2);
  Snapshot s{DuzaStateLines(), DuzaCodeBinBytes(), foundation::RandomState.RandomStreams[14]};
  const auto at = std::find(s.state.begin(), s.state.end(), "MONTH");
  ASSERT_NE(at, s.state.end());
  ASSERT_NE(at + 1, s.state.end());
  EXPECT_EQ(at[1], std::to_string(month));
  const int32_t other = month % 12 + 1;
  at[1] = std::to_string(other);
  LoadInFreshState(s);
  EXPECT_EQ(DuzaBuiltinState.mission_month, other);
  RunTicks(2, 10);
  EXPECT_EQ(Vars().at("m"), std::to_string(other));

  // A file without the month keeps the one read as the scripts started.
  std::vector<std::string> without(s.state.begin(), s.state.end() - 2);
  s.state = without;
  LoadInFreshState(s);
  EXPECT_EQ(DuzaBuiltinState.mission_month, month);
  for (const char* bad : {"13", "-1"}) {
    std::vector<std::string> lines = without;
    lines.push_back("MONTH");
    lines.push_back(bad);
    EXPECT_THROW(LoadDuzaStateLines(lines), foundation::ELoadError) << bad;
  }
}

// A state the writer made passes the check and loads with nothing skipped; lines
// of no part of it are skipped and counted; bytes that hold no state at all are
// refused by the check.
TEST(StateFile, ForeignLinesAreCountedAndNoStateIsRefused) {
  const Snapshot s = RunAndSave(12);
  EXPECT_NO_THROW(CheckDuzaStateLines(s.state, "duza.txt"));
  EXPECT_NO_THROW(CheckDuzaStateLines({"NOT_COMPILED"}, "duza.txt"));
  ResetScripts();
  DuzaLoadCodeBinFromBytes(s.code, "code.bin");
  DuzaMachine.DuzaScriptsEnabled = true;
  PrepareToRun();
  EXPECT_EQ(LoadDuzaStateLines(s.state), 0u);
  std::vector<std::string> foreign = s.state;
  foreign.insert(foreign.begin(), {"\x13\x88garbage", "", "more?"});
  foreign.push_back("tail");
  EXPECT_EQ(LoadDuzaStateLines(foreign), 3u) << "the empty line is no foreign one";
  const std::vector<std::string> noise = SplitLines(std::string("\x7f\x02 \x91\nrandom\r\nbytes\x00x", 20));
  try {
    CheckDuzaStateLines(noise, "Saved game \"a\": duza.txt");
    ADD_FAILURE() << "random bytes passed as a script state";
  } catch (const foundation::ELoadError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Saved game \"a\": duza.txt holds no script state", 0), 0u) << e.what();
  }
  EXPECT_THROW(CheckDuzaStateLines({}, "duza.txt"), foundation::ELoadError);

  // The check reads the whole state without restoring any of it: what does not
  // read is refused under the name given, and the machine is as it was.
  const Snapshot later = RunAndSave(30);
  const std::vector<std::string> now = DuzaStateLines();
  EXPECT_NO_THROW(CheckDuzaStateLines(s.state, "duza.txt"));
  EXPECT_EQ(DuzaStateLines(), now) << "the check changed the running state";
  std::vector<std::string> bad = later.state;
  const auto global = std::find(bad.begin(), bad.end(), "EXPORT");
  ASSERT_NE(global, bad.end());
  global[1] = "-2";
  try {
    CheckDuzaStateLines(bad, "Saved game \"a\": duza.txt");
    ADD_FAILURE() << "a bad count passed";
  } catch (const foundation::ELoadError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Saved game \"a\": duza.txt: bad variable count at line", 0), 0u) << e.what();
  }
  EXPECT_EQ(DuzaStateLines(), now);
}

TEST(StateFile, ValueLinesAndSections) {
  const Snapshot s = RunAndSave(12);
  auto find = [&](const std::string& line) {
    return std::find(s.state.begin(), s.state.end(), line) != s.state.end();
  };
  EXPECT_TRUE(find("THREADS"));
  EXPECT_TRUE(find("CSTACK"));
  EXPECT_TRUE(find("END_OF_THREADS"));
  EXPECT_TRUE(find("$Main:m"));
  // Event 23 has a handler, the others none.
  auto events = std::find(s.state.begin(), s.state.end(), "EVENT_TRIGGERS");
  ASSERT_NE(events, s.state.end());
  EXPECT_EQ(events[1], std::string(22, 'X') + "+" + std::string(45, 'X'));
  // The list [1, [2, 3]] as seven lines; an address as "a" scope and number.
  const std::vector<std::string> list = {"l2", "i1", "l2", "i2", "i3", "]", "]"};
  ResetScripts();
  LoadDuzaStateLines({"TAGS", "4", "9", "0"});
  EXPECT_EQ(DuzaGetTag(9), 4);
  const std::string withBreak = "a\r\nb%c";
  std::string error;
  ASSERT_TRUE(DuzaCompileSources({{"Main", "export v, w, x;"}}, error));
  DuzaMachine.DuzaScripts.exports[1] = TDuzaVar::String(withBreak);
  DuzaMachine.DuzaScripts.exports[2] = TDuzaVar::Address(kScopeModule, 4);
  TDuzaVar l = TDuzaVar::EmptyList();
  list_append_int(l, 1);
  TDuzaVar inner = TDuzaVar::EmptyList();
  list_append_int(inner, 2);
  list_append_int(inner, 3);
  list_append_var(l, inner);
  DuzaMachine.DuzaScripts.exports[3] = l;
  const std::vector<std::string> lines = DuzaStateLines();
  auto v = std::find(lines.begin(), lines.end(), "v");
  ASSERT_NE(v, lines.end());
  EXPECT_EQ(v[1], "sa%0D%0Ab%25c");
  EXPECT_EQ(v[3], "a-1 4");
  EXPECT_EQ(std::vector<std::string>(v + 5, v + 12), list);
  DuzaClearVariables();
  LoadDuzaStateLines(lines);
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[1]), withBreak);
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[3]), "[1,[2,3]]");
  EXPECT_EQ(DuzaMachine.DuzaScripts.exports[2].scope, kScopeModule);
}

// The state file holds what the machine may hold: values at the limits load
// back as they were saved; beyond a limit the loader refuses the file with a
// load error naming the line.
TEST(StateFile, ValuesAtTheLimitsLoadBackAndBeyondAreRefused) {
  std::string error;
  ResetScripts();
  ASSERT_TRUE(DuzaCompileSources({{"Main", "export deep, long, text;"}}, error)) << error;
  TDuzaVar deep = TDuzaVar::Int(7);
  for (int i = 0; i < kDuzaMaxListDepth; ++i) {
    TDuzaVar l = TDuzaVar::EmptyList();
    list_append_var(l, deep);
    deep = std::move(l);
  }
  TDuzaVar longList = TDuzaVar::EmptyList();
  longList.MutableItems().assign(kDuzaMaxListElements, TDuzaVar::Int(7));
  const TDuzaVar text = TDuzaVar::String(std::string(kDuzaMaxTextBytes, 'x'));
  DuzaMachine.DuzaScripts.exports[1] = deep;
  DuzaMachine.DuzaScripts.exports[2] = longList;
  DuzaMachine.DuzaScripts.exports[3] = text;
  const std::vector<std::string> saved = DuzaStateLines();
  DuzaClearVariables();
  LoadDuzaStateLines(saved);
  EXPECT_TRUE(var_equal(DuzaMachine.DuzaScripts.exports[1], deep));
  EXPECT_TRUE(var_equal(DuzaMachine.DuzaScripts.exports[2], longList));
  EXPECT_TRUE(var_equal(DuzaMachine.DuzaScripts.exports[3], text));

  // One export "v" of the value lines; the value starts at line 4.
  auto file = [](const std::vector<std::string>& value) {
    std::vector<std::string> lines = {"EXPORT", "1", "v"};
    lines.insert(lines.end(), value.begin(), value.end());
    return lines;
  };
  std::vector<std::string> tooDeep(1500, "l1");  // saved by the machine before it had a limit
  tooDeep.push_back("i7");
  tooDeep.insert(tooDeep.end(), 1500, "]");
  // A count beyond the limit is refused at its line, before its elements.
  const std::vector<std::string> tooLong = {"l" + std::to_string(kDuzaMaxListElements + 1)};
  const std::vector<std::string> nestedTooLong = {"l2", "i1", "l" + std::to_string(kDuzaMaxListElements)};
  const std::string half(kDuzaMaxTextBytes / 2 + 1, 'x');
  struct Refused {
    std::vector<std::string> value;
    std::string error;
  };
  const std::string depth = std::to_string(kDuzaMaxListDepth), elements = std::to_string(kDuzaMaxListElements),
                    bytes = std::to_string(kDuzaMaxTextBytes);
  const Refused refused[] = {
      {tooDeep, "lists nested deeper than " + depth + " levels at line " + std::to_string(4 + kDuzaMaxListDepth)},
      {tooLong, "list of more than " + elements + " elements at line 4"},
      {nestedTooLong, "list of more than " + elements + " elements at line 6"},  // nested elements count too
      {{"\"" + std::string(kDuzaMaxTextBytes + 1, 'x')}, "string longer than " + bytes + " bytes at line 4"},
      {{"l2", "\"" + half, "s" + half, "]"}, "list holding more than " + bytes + " bytes of text at line 6"},
  };
  for (const Refused& r : refused) {
    try {
      LoadDuzaStateLines(file(r.value));
      ADD_FAILURE() << "loaded: " << r.error;
    } catch (const foundation::ELoadError& e) {
      EXPECT_EQ(std::string(e.what()), "duza.txt: " + r.error);
    }
  }
}

TEST(StateFile, ThreadsThatDoNotFitTheCodeAreDropped) {
  const Snapshot s = RunAndSave(12);
  auto reg = std::find(s.state.begin(), s.state.end(), "REG");
  ASSERT_NE(reg, s.state.end());
  const size_t depths = static_cast<size_t>(reg - s.state.begin()) + 2;
  struct Edit {
    const char* what;
    std::function<void(std::vector<std::string>&)> apply;
  };
  const Edit edits[] = {
      {"position off an instruction", [&](auto& st) { st[depths] = "1" + st[depths].substr(st[depths].find(' ')); }},
      {"position beyond the code", [&](auto& st) { st[depths] = "999999" + st[depths].substr(st[depths].find(' ')); }},
      {"return position after no call",
       [&](auto& st) {
         auto c = std::find(st.begin(), st.end(), "CSTACK");
         c[1] = " 0 0 1";
       }},
      {"frame base above the parameter depth",
       [&](auto& st) {
         auto c = std::find(st.begin(), st.end(), "CSTACK");
         std::string line = c[1];
         c[1] = line.substr(0, line.find(' ', 1)) + " 2000 0";
       }},
  };
  for (const Edit& e : edits) {
    std::vector<std::string> state = s.state;
    e.apply(state);
    std::vector<std::string> reported;
    LoadInFreshState(s, false);
    DuzaHooks.report_error = [&](const std::string&, const std::string& m) { reported.push_back(m); };
    LoadDuzaStateLines(state);
    EXPECT_EQ(DuzaMachine.DuzaScripts.threads.size(), 1u) << e.what;  // the handler's thread stays
    ASSERT_EQ(reported.size(), 1u) << e.what;
    EXPECT_EQ(reported[0].rfind("thread dropped: ", 0), 0u) << reported[0];
  }
  std::vector<std::string> broken = s.state;
  *std::find(broken.begin(), broken.end(), "REG") = "REG";
  broken[depths] = "0 5000 0 0";
  LoadInFreshState(s, false);
  EXPECT_THROW(LoadDuzaStateLines(broken), foundation::ELoadError);
}

TEST(StateFile, ChangedCodeLosesTheThreadsAndKeepsVariablesByName) {
  const Snapshot s = RunAndSave(12);
  std::string error;
  ResetScripts();
  ASSERT_TRUE(DuzaCompileSources({{"Main", "export log, total2, total; every 3 do log := 1; do ;"}}, error)) << error;
  std::vector<std::string> reported;
  DuzaHooks.report_error = [&](const std::string&, const std::string& m) { reported.push_back(m); };
  LoadDuzaStateLines(s.state);
  EXPECT_TRUE(DuzaMachine.DuzaScripts.threads.empty());
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[1]), "[3,6,9]");
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[3]), "11");
  EXPECT_EQ(DuzaMachine.DuzaScripts.exports[2].tag, kVarNone);
  EXPECT_TRUE(DuzaMachine.DuzaScripts.triggers[0]->enabled && DuzaMachine.DuzaScripts.triggers[1]->enabled);
  EXPECT_EQ(reported, (std::vector<std::string>{"Number of triggers changed, all triggers are enabled",
                                                "Compiled code changed, all running threads are lost"}));
}

TEST(Events, HandlersRunInsideTheRaisingCallWithTheirParameters) {
  std::string error;
  ResetScripts();
  ASSERT_TRUE(DuzaCompileSources(
      {{"Main",
        "export got, late, n;\n"
        "on Contact(a, b) do got := got ^ [[a, b]];\n"
        "on UnitDestroyed(u) do begin n := n + 1; Wait(2); late := late ^ u; end;\n"
        "on DuzaEvent(id) do begin got := got ^ id; if id = 3 then disable; end;\n"}},
      error))
      << error;
  DuzaSchedulerTick();  // the first pass prepares the run
  RaiseDuzaEvent2(30, 1, 2);
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[1]), "[[1,2]]");  // at once, inside the call
  RaiseDuzaEvent1(2, 10);
  RaiseDuzaEvent1(2, 11);  // a second thread of the same handler while the first waits
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[3]), "2");
  EXPECT_EQ(ActiveThreads(), 2u);
  RaiseDuzaEvent1(23, 3);
  RaiseDuzaEvent1(23, 4);  // disabled by its own handler: no thread
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[1]), "[[1,2],3]");
  RunTicks(1, 5);
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[2]), "[10,11]");

  // While an exclusive thread is set, a raised handler waits for a later pass.
  DuzaMachine.DuzaScripts.events[23]->enabled = true;
  TDuzaThread* exclusive = DuzaNewThread();
  exclusive->active = true;
  exclusive->waitKind = kWaitTicks;
  exclusive->waitCounter = 100;
  DuzaMachine.DuzaExclusiveThread = exclusive;
  RaiseDuzaEvent1(23, 5);
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[1]), "[[1,2],3]");
  exclusive->active = false;
  RunTicks(10, 2);
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[1]), "[[1,2],3,5]");
}

TEST(Events, NothingRunsWhileScriptsAreDisabled) {
  ResetScripts();
  RaiseDuzaEvent1(23, 1);
  DuzaSchedulerTick();
  EXPECT_TRUE(DuzaMachine.DuzaScripts.threads.empty());
}

}  // namespace
}  // namespace duza::test
