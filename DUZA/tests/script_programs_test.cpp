// Small programs run by the scheduler, with the values their variables end with.
#include <gtest/gtest.h>

#include "DUZA/builtin_table.h"
#include "DUZA/tests/duza_test_support.h"

namespace duza::test {
namespace {

// One row of the table: a program, compiled as the single module Main, and what its variables must
// hold when the run ends.
struct ProgramCase {
  const char* name;
  const char* source;
  // Final text by variable name. An exported variable goes by its plain name, a module variable by
  // module and name, as in "Main.m". Strings show without quotes, and an unset list element shows
  // as nothing, as in [5,6,,9].
  std::map<std::string, std::string> expected;
  // The triggers row sets 35, which ends the run before the firings of b and e that would fall on
  // tick 35.
  int32_t ticks = 1000;
};

// Some results look odd but are the language's rules. Unary minus makes its operand an integer,
// halves to even, so -3.5 gives -4 while 0 - 2.5 stays -2.5. Wait(0) still gives up the current
// tick: the Waits row reads 0, then 1. "every 10 + 5" fires first at 15 and then 10 ticks after
// each enable, hence [15,25]. In the case row the last turn has i = 5000: 5000 mod 11 is 6
// ("other") and 5000 mod 3 is 2 ("1"), which gives "other1"; its many turns would pile up anything
// a case left on the stack.
const ProgramCase kPrograms[] = {
    {"Conversions",
     "export r; starting r := [2.5 + 0, 'ab' + 1, 'ab' & 1, [1] ^ 2, 7 / 2, 1 + 2.5, -2.5, -3.5, 0 - 2.5, 'a' & (1 + 2)];",
     {{"r", "[2.5,3,ab1,[1,2],3.5,3.5,-2,-4,-2.5,a3]"}}},
    {"IntegerDivision",
     "export r; var x; starting begin x := -2147483647 - 1;\n"
     "r := [7 div 2, -7 div 2, -7 mod 2, 7 div -2, 7 mod -2, x div -1, x mod -1, 2147483647 + 1]; end;",
     {{"r", "[3,-3,-1,-3,1,-2147483648,0,-2147483648]"}}},
    {"Comparisons",
     "export r; starting r := [2 < 'ab', 2 = 'ab', 2 = 2.0, 'B' < 'a', [1,2] < [1,3], [5] < [1,2], 'ab' < 'abc', 1 <> 1, 3 >= 3.5];",
     {{"r", "[0,1,1,1,1,1,1,0,0]"}}},
    {"SetOperations",
     "export r; starting r := [[1,2,2] union [2,3], [3,1,3] isect [1,3], [1,2,1] diff 2, 2 in [1,2], 5 in [1,2], [1] in [[1],2]];",
     {{"r", "[[1,2,3],[3,1],[1],1,0,1]"}}},
    {"Precedence",
     "export r; starting r := [2 + 3 * 4, (2 + 3) * 4, 10 - 4 - 3, - 2 * - 3, not 1 = 2, 1 < 2 and 3 < 4 or 0, [1,2,3][2], [10,20][0], - [4,5][2], [1,2,3,],[]];",
     {{"r", "[14,20,3,6,1,1,2,10,-5,[1,2,3],[]]"}}},
    {"Loops",
     "export r; starting var i, l; begin\n"
     "  l := []; for i := 1 to 3 do l := l ^ i; r := [l, i];\n"
     "  for i := 3 to 1 do l := 0; r := r ^ [i];\n"
     "  l := []; for i = 3 downto 1 do l := l ^ i; r := r ^ [l];\n"
     "  i := 0; while i < 5 do i := i + 2; r := r ^ i;\n"
     "  i := 10; repeat i := i - 3 until i < 0; r := r ^ i;\n"
     "  l := []; for i in [5, 6, 7] do l := l ^ (i * 2); r := r ^ [l];\n"
     "end;",
     {{"r", "[[1,2,3],4,3,[3,2,1],6,-2,[10,12,14]]"}}},
    {"CaseKeepsTheStackBalanced",
     "export r, n;\n"
     "function c(x); begin case x of 1: result := 'one'; 3..5, 9: result := 'mid'; else result := 'other'; end; end;\n"
     "function d(x); begin case x of 1, 2: result := 1; end; end;\n"
     "starting var i; begin r := [c(1), c(4), c(9), c(2), c(6), d(2), d(3)];\n"
     "  for i := 1 to 5000 do n := c(i mod 11) & d(i mod 3); end;",
     {{"r", "[one,mid,mid,other,other,1,0]"}, {"n", "other1"}}},
    {"ExitBreakContinueInNestedLoops",
     "export r, n, m;\n"
     "function f(); var i, j; begin result := 0;\n"
     "  for i := 1 to 10 do for j := 1 to 10 do begin if i * j = 12 then exit; result := result + 1; end; end;\n"
     "starting var i, j, k; begin n := 0; m := 0;\n"
     "  for i := 1 to 3 do for j := 1 to 10 do begin if j = 3 then break; n := n + 1; end;\n"
     "  for i := 1 to 5 do begin if i mod 2 = 0 then continue; m := m + i; end;\n"
     "  i := 0; while true do begin i := i + 1; if i > 4 then break; end; m := m * 100 + i;\n"
     "  for k := 1 to 3000 do r := f(); end;",
     {{"r", "15"}, {"n", "6"}, {"m", "905"}}},
    {"FunctionsVarParametersRecursion",
     "export r; var m;\n"
     "function swap(var a, var b); var t; begin t := a; a := b; b := t; end;\n"
     "function fact(n); begin if n <= 1 then result := 1 else result := n * fact(n - 1); end;\n"
     "function addTo(var acc, n); begin if n > 0 then begin acc := acc + n; addTo(acc, n - 1); end; end;\n"
     "function outer(x); var y;\n"
     "  function inner(z); begin result := y + z; end;\n"
     "begin y := x * 10; result := inner(1); end;\n"
     "starting var x, y, s; begin x := 1; y := 2; swap(x, y); m := 5; addTo(m, 3); s := 0; addTo(s, 4);\n"
     "  r := [x, y, fact(10), m, s, outer(4)]; end;",
     {{"r", "[2,1,3628800,11,10,41]"}, {"Main.m", "11"}}},
    {"TriggersEveryFirstMarked",
     "export a, b, d, e;\n"
     "every 10 do begin a := a ^ tick; enable; end;\n"
     "every 10 + 5 do begin b := b ^ tick; if tick < 30 then enable; end;\n"
     "trigger tick >= 7 do d := tick;\n"
     "every 5 marked 3 do begin e := e ^ tick; enable; end;\n"
     "trigger tick = 12 do enable(3);\n"
     "starting disable(3);",
     {{"a", "[10,20,30]"}, {"b", "[15,25]"}, {"d", "7"}, {"e", "[15,20,25,30]"}},
     35},
    {"TriggerWithoutEveryFiresFromTickOne",
     "export a; do a := tick;", {{"a", "1"}}},
    {"FunctionInsideTriggerSeesTheTriggersLocals",
     "export r; every 2 do var k; function twice(); begin result := k * 2; end; begin k := 21; r := twice(); end;",
     {{"r", "42"}}},
    {"Waits",
     "export r; starting begin r := [tick]; Wait(0); r := r ^ tick; Wait(1); r := r ^ tick; Wait(5); r := r ^ tick;\n"
     "  r := r ^ DWait(2) ^ tick; dialogue_skipped := true; r := r ^ DWait(9) ^ tick; end;",
     {{"r", "[0,1,2,7,1,9,-1,9]"}}},
    {"GameVariablesAndConstants",
     "export r; starting begin tick := 100; difficulty := 7; r := [tick, difficulty]; difficulty := 0;\n"
     "  all_units := 5; r := r ^ [difficulty, all_units, mission_name & 'x', 5 + unit_crate, B_Depot, hc_skills];\n"
     "  hc_basic_skills := [1, 2]; hc_skills := [3, 1, 4]; r := r ^ [hc_basic_skills, hc_skills];\n"
     "  solar_recharge_percent := 50; r := r ^ solar_recharge_percent; end;",
     {{"r", "[100,3,1,[],x,9,0,[0,0,0,0],[1,2,0,0],[3,2,4,0],50]"}}},
    {"ListBuiltins",
     "export r; starting r := [Replace([5,6], 4, 9), Insert([5,6], 1, 9), Insert([5,6], 4, 9), Delete([5,6], 3), Delete([5,6], 1),\n"
     "  Replace([5,6], 0, 9), Replace([5,6], 100000000, 9), Insert([5], 2147483647, 1)];",
     {{"r", "[[5,6,,9],[9,5,6],[5,6,,9],[5,6],[6],[5,6],[5,6],[5]]"}}},
    {"RandomBuiltins",
     "export r, ok; starting var i, x; begin ok := 1;\n"
     "  for i := 1 to 200 do begin x := Rand(1, 6); if (x < 1) or (x > 6) then ok := 0; end;\n"
     "  r := [Rand(6, 1), Rand(3, 3), Rand(-2147483647 - 1, 2147483647), MultiRand(2, 1, 3), MultiRand(1, 2, 0),\n"
     "        Prob(0), Prob(100), MultiRand(4, 4, 7)]; end;",
     {{"r", "[0,3,0,0,0,0,1,4]"}, {"ok", "1"}}},
    {"AttitudesAlliedVictoryTags",
     "export r; starting r := [SetAttitude(1, 2, 2, false), GetAttitude(1, 2), GetAttitude(2, 1), SetAttitude(3, 4, 1, true),\n"
     "  GetAttitude(4, 3), SetAttitude(9, 1, 1, true), GetAttitude(9, 1), SetAlliedVictory(2, true), GetAlliedVictory(2),\n"
     "  GetAlliedVictory(9), SetTag(5, 7), GetTag(5), GetTag(6)];",
     {{"r", "[1,2,0,1,1,0,0,1,1,0,1,7,0]"}}},
};

// Only the TEST_P below uses this class. The plain TESTs further down share its name but not its
// fixture; the table's rows are listed under "Table/Programs".
class Programs : public testing::TestWithParam<ProgramCase> {};

TEST_P(Programs, EndWithTheExpectedValues) {
  const ProgramCase& c = GetParam();
  const ProgramRun run = RunProgram(c.source, c.ticks);
  ASSERT_TRUE(run.compiled) << run.error;
  // A run-time error fails the row without stopping it, so the values are still compared and
  // shown.
  for (const auto& e : run.runtimeErrors) ADD_FAILURE() << "run-time error " << e;
  // Variables the row does not name are not checked.
  for (const auto& [name, text] : c.expected) {
    auto it = run.vars.find(name);
    ASSERT_NE(it, run.vars.end()) << name;
    EXPECT_EQ(it->second, text) << name;
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, Programs, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

TEST(Programs, ModuleVariablesAreModuleWideAndExportsShared) {
  // Both modules declare x, and each must keep its own. The starting block of A sets ea to 10 at
  // tick 0, before the trigger of B fires at tick 1, so y becomes 10 + 1 = 11.
  const ProgramRun run = RunModules({{"A", "var x; export ea; starting begin x := 1; ea := 10; end;"},
                                     {"B", "var x, y; do begin x := 2; y := ea + 1; end;"}});
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("A.x"), "1");
  EXPECT_EQ(run.vars.at("B.x"), "2");
  EXPECT_EQ(run.vars.at("B.y"), "11");
  EXPECT_EQ(run.vars.at("ea"), "10");
}

TEST(Programs, RunTimeErrorsNameTheirPlaceAndTheRunGoesOn) {
  // A built-in without its handler fails by name.
  const TDuzaBuiltinHandler installed = DuzaBuiltinTable.handlers[386];
  DuzaRegisterBuiltin(386, nullptr);
  const ProgramRun run = RunProgram("export a, b;\nstarting begin\n  a := 1 div 0;\n  b := [1, 2][5];\n  ExistMc(1);\n  a := 7;\nend;");
  // The handler goes back before the first ASSERT, because a failing ASSERT leaves the function at
  // once and later tests would find built-in 386 missing.
  DuzaRegisterBuiltin(386, installed);
  ASSERT_TRUE(run.compiled) << run.error;
  ASSERT_EQ(run.runtimeErrors.size(), 3u);
  EXPECT_EQ(run.runtimeErrors[0], "[+Main]3: division by zero (div), result counts as 0");
  EXPECT_EQ(run.runtimeErrors[1], "[+Main]4: reading beyond end of list: 5 of [1,2], result set to 0, ignore further errors?");
  EXPECT_EQ(run.runtimeErrors[2], "[+Main]5: DUZA function \"ExistMc\" : not available");
  EXPECT_EQ(run.vars.at("a"), "0");  // the failed built-in left its thread
  EXPECT_EQ(run.vars.at("b"), "0");
}

TEST(Programs, InstructionBudgetEndsAnEndlessLoop) {
  // Runs 3 ticks with a budget of 1000 instructions. Exactly one error is expected, so the
  // starting block must not be started again in a later tick.
  const ProgramRun run = RunProgram("export x, y;\nstarting\n  while true do x := x + 1;\ndo y := 5;", 3, 1000);
  ASSERT_TRUE(run.compiled) << run.error;
  ASSERT_EQ(run.runtimeErrors.size(), 1u);
  EXPECT_EQ(run.runtimeErrors[0], "[+Main]3: instruction budget of 1000 exceeded, thread ended");
  EXPECT_EQ(run.vars.at("y"), "5");  // the other scripts run on
  // The exact count depends on how many instructions one turn takes, so only a lower bound is
  // checked: the loop really ran before it was cut off.
  EXPECT_GT(std::stoi(run.vars.at("x")), 50);
}

TEST(Programs, StackOverflowEndsTheThread) {
  // The function f has no end condition, so the calls nest until a limit stops them. The
  // assignment of f(1) to r is never reached; the 3 comes from the other script, which must still
  // run.
  const ProgramRun run = RunProgram("export r;\nfunction f(n); begin result := f(n + 1); end;\nstarting r := f(1);\ndo r := 3;");
  ASSERT_TRUE(run.compiled) << run.error;
  ASSERT_EQ(run.runtimeErrors.size(), 1u);
  // Only the end of the message is compared, so the test does not fix which stack overflows first.
  EXPECT_NE(run.runtimeErrors[0].find("overflow, thread ended"), std::string::npos) << run.runtimeErrors[0];
  EXPECT_EQ(run.vars.at("r"), "3");
}

}  // namespace
}  // namespace duza::test
