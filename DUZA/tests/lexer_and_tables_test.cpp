// The lexer's tokens and the fixed tables: built-ins, constants, game variables, events.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_constants.h"
#include "DUZA/script_events.h"
#include "DUZA/runtime_log.h"
#include "DUZA/script_lexer.h"
#include "session/synchronised/mission_state.h"
#include "DUZA/script_threads.h"
#include "DUZA/tests/duza_test_support.h"
#include "session/synchronised/session_values.h"
#include "map/model/areas.h"
#include "DUZA/script_compiler.h"
#include "DUZA/duza_hooks.h"

namespace duza::test {
namespace {

// Checks the lexer, the fixed name tables, the built-in dispatcher, the per-mission reset and the
// run-time log against exact expected values. The lexer tests go through one helper, which opens a
// text as a module, walks the compiler's current token up to the end and turns each token into
// "kind:text", with "=number" where the kind carries one. Compiler, machine, hooks and tables are
// global, so the tests set or clear the state they depend on first and put back the hook, areas
// and handler they replace.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  DuzaOpenModuleText("Main", text);
  while (DuzaCompiler.DuzaToken.kind != T_EOF) {
    std::string t = std::string(DuzaTokenName(DuzaCompiler.DuzaToken.kind)) + ":" + DuzaCompiler.DuzaToken.text;
    // The range test relies on the token kinds from T_EVENT to T_FUNCTION staying next to each
    // other in the enum; a kind placed between them would get a number too.
    if (DuzaCompiler.DuzaToken.kind == T_INT ||
        (DuzaCompiler.DuzaToken.kind >= T_EVENT && DuzaCompiler.DuzaToken.kind <= T_FUNCTION))
      t += "=" + std::to_string(DuzaCompiler.DuzaToken.intValue);
    out.push_back(t);
    DuzaNextToken();
  }
  return out;
}

TEST(Lexer, NumbersRangesAndTimeConstants) {
  // The dot after 1 must not start a real number when a second dot follows, or the range would be
  // lost.
  EXPECT_EQ(Tokens("1..10"), (std::vector<std::string>{"integer_constant:1=1", "..:..", "integer_constant:10=10"}));
  EXPECT_EQ(Tokens("1.5"), (std::vector<std::string>{"real_constant:1.5"}));
  EXPECT_EQ(Tokens("1.x"), (std::vector<std::string>{"integer_constant:1=1", "identifier:x"}));
  // Minutes$seconds becomes ticks at 35 a second: 2 * 60 + 30 = 150 seconds, times 35 is 5250.
  EXPECT_EQ(Tokens("2$30"), (std::vector<std::string>{"integer_constant:2$30=5250"}));
  // The blank after the $ is accepted and left out of the token text; 1.5 * 35 = 52.5 gives 52.
  EXPECT_EQ(Tokens("0$ 1.5"), (std::vector<std::string>{"integer_constant:0$1.5=52"}));
}

TEST(Lexer, WordsCommentsAndNameClasses) {
  // Comments nest: the first closing brace ends only the inner one, so "comment" is still skipped.
  EXPECT_EQ(Tokens("BEGIN Begin { a { nested } comment } begin // to the end\n a<b:=c<>d"),
            (std::vector<std::string>{"begin:begin", "begin:begin", "begin:begin", "identifier:a", "<:<",
                                      "identifier:b", ":=::=", "identifier:c", "<>:<>", "identifier:d"}));
  EXPECT_EQ(Tokens("unit_crate COMMOVEXY tick DuzaEvent"),
            (std::vector<std::string>{"integer_constant:unit_crate=4", "qm_function:COMMOVEXY=111",
                                      "qm_variable:tick=1", "qm_event:DuzaEvent=23"}));
  // An unclosed comment runs to the end of the text and yields no token.
  EXPECT_EQ(Tokens("x { never closed"), (std::vector<std::string>{"identifier:x"}));
}

TEST(Lexer, MapObjectsAndAreasBecomeNumbers) {
  DuzaHooks.named_object_source = [] {
    // Hero and hero differ only in case, so the first entry's 3 is expected for HERO. The object
    // called begin hides the keyword and reads as 9.
    return std::vector<std::pair<int32_t, std::string>>{{3, "Hero"}, {7, "hero"}, {9, "begin"}};
  };
  // Areas are numbered from 1 in the order added, not by name, so Alpha is 2.
  for (const char* name : {"North", "Alpha"}) {
    auto area = std::make_unique<map::tarea>();
    area->name = name;
    map::AddArea(std::move(area));
  }
  // The names are collected here, so the hook and the areas have to be in place before this call.
  DuzaBuildNamedObjects();
  EXPECT_EQ(Tokens("HERO alpha begin"),
            (std::vector<std::string>{"integer_constant:HERO=3", "integer_constant:alpha=2", "integer_constant:begin=9"}));
  DuzaHooks.named_object_source = nullptr;
  map::DeleteAllAreas();
  // Without this, begin would remain a number for whatever is compiled next.
  DuzaFreeNamedObjects();
}

TEST(Tables, EveryBuiltinNumberHasItsEntry) {
  int named = 0;
  for (int32_t n = 1; n <= kDuzaBuiltinCount; ++n) named += DuzaBuiltinName(n).name[0] ? 1 : 0;
  EXPECT_EQ(named, 567);
  EXPECT_STREQ(DuzaBuiltinName(514).name, "");
  EXPECT_STREQ(DuzaBuiltinName(1).letters, "li-");
  EXPECT_STREQ(DuzaBuiltinName(566).letters, "iiiii");
  EXPECT_STREQ(DuzaBuiltinName(568).name, "GetBinaryNumber");
  int32_t number = 0;
  // The lookup ignores case and delivers the number through its second argument.
  ASSERT_TRUE(DuzaFindBuiltin("comMoveXY", number));
  EXPECT_EQ(number, 111);
  EXPECT_FALSE(DuzaFindBuiltin("NoSuchThing", number));
  EXPECT_TRUE(DuzaBuiltinAvailable(12));
  // Every built-in but the unassigned 514 is built.
  for (int32_t n = 1; n <= kDuzaBuiltinCount; ++n) {
    if (n == 514) continue;
    EXPECT_TRUE(DuzaBuiltinAvailable(n)) << n << " " << DuzaBuiltinName(n).name;
  }
  EXPECT_EQ(DuzaConstants()[kDuzaConstantCount - 1].value, 5);
  int32_t value = 0;
  EXPECT_TRUE(DuzaFindConstant("b_DEPOT", value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(DuzaFindQmVar("IsEditor"), 84);
  int readOnly = 0;
  for (int32_t k = 1; k <= kDuzaQmVarCount; ++k) readOnly += DuzaQmVarReadOnly(k) ? 1 : 0;
  EXPECT_EQ(readOnly, 24);
  EXPECT_EQ(DuzaFindEvent("crateSPAWN"), 68);
  EXPECT_EQ(DuzaEventInfo(21).paramCount, 1);
  EXPECT_EQ(DuzaEventInfo(61).paramCount, 4);
}

TEST(Tables, TheDispatcherFindsTheLastArgumentOnTopAndRemovesTheArguments) {
  ResetScripts();
  TDuzaThread* t = DuzaNewThread();
  t->params[1] = TDuzaVar::Int(99);  // not an argument
  t->params[2] = TDuzaVar::Int(4);
  t->params[3] = TDuzaVar::Int(4);
  // With depth 3 and two arguments, the call takes slots 2 and 3; counting from the bottom would
  // pick up the 99.
  t->paramDepth = 3;
  TDuzaVar result;
  // Equal bounds leave a random function just one possible result.
  DuzaCallBuiltinChecked(12, result, *t);  // Rand(4, 4)
  EXPECT_EQ(var_to_text(result), "4");
  EXPECT_EQ(DuzaBuiltinArgCount(12), 2);
  // A built-in whose handler is not installed fails by name.
  const TDuzaBuiltinHandler installed = DuzaBuiltinTable.handlers[386];
  DuzaRegisterBuiltin(386, nullptr);
  try {
    DuzaCallBuiltinChecked(386, result, *t);
    // Reached only when the call does not throw.
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "DUZA function \"ExistMc\" : not available");
  }
  DuzaRegisterBuiltin(386, installed);
  DuzaCallBuiltinChecked(600, result, *t);  // outside the table: nothing
  EXPECT_EQ(t->paramDepth, 3);
}

TEST(Tables, ThePerMissionResetOfTheBuiltins) {
  ResetScripts();
  // These fields get values other than their reset values, so that the checks after the call can
  // see the change: offset 40 to 0, speed 7 to 4.
  DuzaBuiltinState.stop_action = true;
  DuzaBuiltinState.mission_result = TDuzaVar::Int(3);
  DuzaMachine.DuzaScriptTimeOffset = 40;
  session::SessionValues.game_speed = 7;
  DuzaResetBuiltinState();
  EXPECT_FALSE(DuzaBuiltinState.stop_action);
  EXPECT_TRUE(DuzaBuiltinState.hide_interface_automaticaly);
  EXPECT_EQ(DuzaBuiltinState.mission_result.tag, kVarNone);
  EXPECT_EQ(var_to_text(DuzaGetQmVar(61)), "[]");
  EXPECT_EQ(DuzaMachine.DuzaScriptTimeOffset, 0);
  EXPECT_EQ(session::SessionValues.game_speed, 4);
}

}  // namespace
}  // namespace duza::test

namespace duza::test {
namespace {

TEST(RuntimeLog, AppendsLinesAndLimitsEachTick) {
  ResetScripts();
  DuzaMachine.DuzaLogFile.clear();
  // Emptied first so that index 0 is this test's own first line.
  DuzaClearLog();
  session::SessionValues.current_tick = 120;
  for (int i = 0; i < kDuzaLogLinesPerTick + 50; ++i) DuzaLogLine(nullptr, "line");
  session::SessionValues.current_tick = 121;
  DuzaLogLine(nullptr, "next");
  // The tick's full allowance is kept, the 50 lines beyond it shrink to one summary line, and the
  // line of tick 121 follows: the limit plus 2.
  ASSERT_EQ(DuzaMachine.DuzaLogLines.size(), static_cast<size_t>(kDuzaLogLinesPerTick) + 2);
  EXPECT_EQ(DuzaMachine.DuzaLogLines[0], "120:: line");
  EXPECT_EQ(DuzaMachine.DuzaLogLines[kDuzaLogLinesPerTick], "120: 50 lines dropped");
  EXPECT_EQ(DuzaMachine.DuzaLogLines.back(), "121:: next");
  DuzaClearLog();
  EXPECT_TRUE(DuzaMachine.DuzaLogLines.empty());
}

}  // namespace
}  // namespace duza::test
