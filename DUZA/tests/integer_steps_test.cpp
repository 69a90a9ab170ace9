// Integer steps against the instructions they stand for: the same programs run
// once with the machine's steps and once one instruction at a time must end
// with the same variables, errors, thread state and instruction count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DUZA/script_code.h"
#include "DUZA/script_machine.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "DUZA/tests/duza_test_support.h"

namespace duza::test {
namespace {

struct Outcome {
  std::vector<std::pair<std::string, std::string>> vars;
  std::vector<std::string> errors;
  std::string reg;
  int32_t pc = 0, valueDepth = 0, paramDepth = 0;
  std::vector<int32_t> calls;  // the call stack's entries
  bool active = false;
  uint8_t waitKind = kWaitNone;
  int64_t count = 0;
  int32_t lastOp = 0;  // one instruction at a time: the last one run
};

// Runs the starting block of the compiled program from fresh variables: with
// steps (one DuzaExecute of up to max instructions, or runs of max each until
// the thread ends or waits when chunks is set) or, when max is 0, one
// instruction per call until the thread ends, waits or has run stepLimit
// instructions (with stops given: until the first of those instructions that
// ends at or beyond stepLimit, the places where the machine tests its budget).
Outcome RunStarting(int64_t max, int64_t stepLimit = 1'000'000, const std::vector<int32_t>& stops = {},
                    bool chunks = false) {
  DuzaFreeAllThreads();
  DuzaClearVariables();
  Outcome out;
  DuzaHooks.report_error = [&out](const std::string& location, const std::string& message) {
    out.errors.push_back(location + ": " + message);
  };
  DuzaHooks.ask_question = [&out](const std::string& location, const std::string& message) {
    out.errors.push_back(location + ": " + message);
    return 7;
  };
  TDuzaThread& t = *DuzaNewThread();
  DuzaStartThread(t, DuzaMachine.DuzaScripts.starting.get());
  if (max > 0) {
    out.count = DuzaExecute(t, max, false);
    while (chunks && t.active && t.waitKind == kWaitNone) out.count += DuzaExecute(t, max, false);
  } else {
    while (t.active && t.waitKind == kWaitNone) {
      out.lastOp = DuzaCode.code[static_cast<size_t>(t.pc)];
      out.count += DuzaExecute(t, 1, false);
      if (out.count >= stepLimit && (stops.empty() || std::find(stops.begin(), stops.end(), out.lastOp) != stops.end()))
        break;
    }
  }
  out.vars = DuzaVariableTexts();
  out.reg = var_to_text(t.reg);
  out.pc = t.pc;
  out.valueDepth = t.valueDepth;
  out.paramDepth = t.paramDepth;
  out.calls.assign(t.calls.get(), t.calls.get() + t.callDepth);
  out.active = t.active;
  out.waitKind = t.waitKind;
  DuzaHooks.report_error = nullptr;
  DuzaHooks.ask_question = nullptr;
  return out;
}

void ExpectSame(const Outcome& steps, const Outcome& one) {
  EXPECT_EQ(steps.vars, one.vars);
  EXPECT_EQ(steps.errors, one.errors);
  EXPECT_EQ(steps.reg, one.reg);
  EXPECT_EQ(steps.pc, one.pc);
  EXPECT_EQ(steps.valueDepth, one.valueDepth);
  EXPECT_EQ(steps.paramDepth, one.paramDepth);
  EXPECT_EQ(steps.calls, one.calls);
  EXPECT_EQ(steps.active, one.active);
  EXPECT_EQ(steps.waitKind, one.waitKind);
  EXPECT_EQ(steps.count, one.count);
}

void Compile(const std::string& source) {
  ResetScripts();
  std::string error;
  ASSERT_TRUE(DuzaCompileSources({{"Main", source}}, error)) << error;
  ASSERT_FALSE(DuzaCode.intSteps.empty());
}

struct StepCase {
  const char* name;
  const char* source;
};

const StepCase kCases[] = {
    {"WrapAndDefinedDivision",
     "export r; starting var x, m; begin x := 2147483647; m := -2147483647 - 1;\n"
     "r := [x + 1, x * x, -x - 2, m div -1, m mod -1, 7 div -2, -7 mod 2, m - 1, 0 - m]; end;"},
    {"DivisionByZeroIsTheInstructionsError",
     "export r, s; starting var x, z; begin x := 7; z := 0; r := x div z; s := x mod (z * 3) + 1; end;"},
    {"ComparisonsLogicAndUnary",
     "export r; starting var a, b, c; begin a := 3; b := 5; c := 0;\n"
     "r := [a < b, a <= b, a > b, a >= b, a = b, a <> b, (a < b) and (b < a), (a < b) or c, a xor c, c xor c,\n"
     "      not c, not a, - a, -(a - b) * 2]; end;"},
    {"NestedExpressionsUseTemporaries",
     "export r; starting var a, b, c, d; begin a := 2; b := 3; c := 10; d := 4;\n"
     "r := [(a + b) * (c - d), (a * (b + (c * (d - (a + (b * (c - (d + 1)))))))), c - (a - (b - d)),\n"
     "      ((a + 1) * (b + 1)) mod ((c - d) div 2), 100 div (c - a * b)]; end;"},
    {"OperandsThatAreNoIntegers",
     "export r; starting var s, x, l; begin s := 'ab'; x := 2.5; l := [1, 2];\n"
     "r := [s + 1, x * 2, l + 0, 1 + s, s < 3, x - 1]; s := 4 + 5; r := r ^ s; end;"},
    {"CountedLoops",
     "export r; var g; starting var i, j, t; begin t := 0;\n"
     "for i := 1 to 10 do t := t + i mod 3;\n"
     "for i := 10 downto 1 do for j := 1 to i do t := t * 3 + j - i;\n"
     "for g := 1 to 5 do t := t + g;\n"
     "for i := 1 to 20 do i := i + 2;\n"
     "for i := 5 to 'abcdefgh' do t := t - 1;\n"
     "r := [t, i, g]; end;"},
    {"WhileRepeatAndIf",
     "export r; starting var i, n; begin i := 0; n := 0;\n"
     "while i < 100 do begin i := i + 7; if i mod 2 = 0 then n := n + 1 else n := n - 1; end;\n"
     "repeat i := i - 9 until i <= 0;\n"
     "r := [i, n]; end;"},
    {"TargetsOfEveryScope",
     "export e, g; var m;\n"
     "function outer(x); var y;\n"
     "  function inner(z); begin y := y + z * 2; result := y - x; end;\n"
     "begin y := x; result := inner(3) + inner(x + 1); end;\n"
     "function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
     "function bump(var a); begin a := a + 1; end;\n"
     "starting var k; begin g := 1; m := g + 1; e := m * 3 + g; k := 5; bump(k); bump(e);\n"
     "e := [e, g, m, k, outer(4), fib(15)]; end;"},
    {"AStepThatFailsAfterOthersRan",
     "export r; starting var a, b, c, d; begin a := 1; b := 'x'; c := a + 1; d := b + 1; c := c + d;\n"
     "r := [a, b, c, d]; end;"},
    {"StoreReplacesAString",
     "export r; starting var s, l; begin s := 'text'; l := [s]; s := 2 * 21; r := [s, l]; end;"},
    // Each call leaves four values on the stack: the step that pushes the
    // argument's operand meets the full value stack.
    {"ValueStackOverflowInAStep",
     "export r; function f(n); begin result := n + (n + (n + f(n + 1))); end; starting r := f(1);"},
    // Five parameter slots a call: the argument's push meets the full parameter stack.
    {"ParameterStackOverflowInAStep",
     "export r; function g(n); var a, b, c; begin result := g(n + 1); end; starting r := g(1);"},
    // Reals and integers mixed as the instructions mix them: sums of two
    // integers wrap, div and mod round reals, comparisons of a real and an
    // integer (a NaN compares equal to everything), tests of a real, real
    // results pushed as arguments, stored to every scope and left in REG.
    {"RealsAndIntegersMixed",
     "export r, e; var m; function half(x); begin result := x / 2; end;\n"
     "starting var a, b, c, n, i; begin a := 2.5; b := 2147483647; c := 0.0; n := 0.0 / c; m := 1.5;\n"
     "r := [a * 2, b + 1, b + 1.0, a + b, 7.5 div 2, 8.5 mod 3, -a, a - 0.5 = 2, a < 3, 2.5 <= a, b > a, n = 1, n < 1,\n"
     "      a and c, a or c, a xor 0.4, not c, not a, 1 / 3, 7 / a, half(a), half(5), m * 2 - a / 4, (a + 1) * (b - a)];\n"
     "for i := 1 to 3 do begin m := m * 1.5 + i; e := m - i / 4; c := c + e / m; end;\n"
     "if a - 2.3 then r := r ^ [1]; if a - 2.6 then r := r ^ [2]; while c < 10 do c := c * 1.25 + 0.5;\n"
     "r := r ^ [m, e, c, a / c - 1]; end;"},
    {"RealDivisionByZeroIsTheInstructionsError",
     "export r, s; starting var x, z; begin x := 7.5; z := 0; r := x / z; s := x / (z - 0.0) + 1; end;"},
    // A real stored to a counted loop's counter ends its integer steps.
    {"ARealCounter",
     "export r; starting var i, t; begin t := 0; for i := 1 to 10 do begin t := t + i; i := i + 0.75; end;\n"
     "r := [t, i]; end;"},
    // Elements read by index: every place of an index below 1, reals and
    // other values among the elements, lists of every scope, a list shared
    // by two names, a variable holding no list, an index beyond the end.
    {"ListElementsByIndex",
     "export r, g; var m; function at(l, k); begin result := l[k] * 2; end;\n"
     "starting var l, i, t, s; begin l := [5, 6.5, 'ab', [1], 7]; m := [3, 4]; g := l; s := 9; t := 0;\n"
     "for i := -1 to 2 do t := t + l[i];\n"
     "r := [t, l[5] + m[2], m[1 + 1] - g[1], l[2] * 2, l[4 - 1] + 1, l[4] + 0, at(m, 1), at(l, 2), s[1] + 1, l[6] + 1];\n"
     "end;"},
    // Calls whose arguments are plain loads, their results stored with no
    // operator: integers and reals, to every scope.
    {"CallsOfPlainArgumentsStoredAsTheyAre",
     "export r, e; var m; function step(a, b); begin result := (a + b * 3) mod 1000003; end;\n"
     "function mix(a, b); begin result := a * b; end;\n"
     "starting var i, t, x; begin t := 0; x := 0.5; m := 0; e := 1;\n"
     "for i := 1 to 50 do begin t := step(t, i); m := step(m, t); e := mix(e, x); x := mix(x, i); end;\n"
     "r := [t, m, e, x]; end;"},
};

class IntegerSteps : public testing::TestWithParam<StepCase> {};

TEST_P(IntegerSteps, GiveWhatTheInstructionsGive) {
  ASSERT_NO_FATAL_FAILURE(Compile(GetParam().source));
  const Outcome steps = RunStarting(int64_t{1} << 40);
  const Outcome one = RunStarting(0);
  EXPECT_FALSE(one.active);
  ExpectSame(steps, one);
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerSteps, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// "l := l ^ [e]" extends a list that no one else holds in place; the values,
// errors and counted work must be those of the three instructions it stands for,
// and every other holder of the list keeps the list it had.
struct AppendCase {
  const char* name;
  const char* source;
  std::vector<std::pair<std::string, std::string>> expected;
  const char* error = "";  // the run-time error's text, when the thread ends with one
};

const AppendCase kAppendCases[] = {
    {"AppendsInPlace", "export r; starting var i, l; begin l := []; for i := 1 to 5 do l := l ^ [i * i]; r := l; end;",
     {{"r", "[1,4,9,16,25]"}}},
    {"AnotherNameKeepsTheOldList",
     "export r; starting var i, l, m, n; begin l := [1, 2]; m := l; l := l ^ [3];\n"
     "  for i := 1 to 2 do n := m ^ [i]; r := [l, m, n]; end;",
     {{"r", "[[1,2,3],[1,2],[1,2,2]]"}}},
    {"AListAppendedToItself",
     "export r; starting var i, l; begin l := [1]; for i := 1 to 2 do l := l ^ [l]; r := l; end;",
     {{"r", "[1,[1],[1,[1]]]"}}},
    {"EmptyAndScalarLeftOperands",
     "export r; starting var i, l, x; begin l := []; x := 5; for i := 1 to 1 do begin l := l ^ [[]]; x := x ^ [i]; end;\n"
     "  r := [l, x]; end;",
     {{"r", "[[[]],[5,1]]"}}},
    {"AppendWhileAForInWalksTheList",
     "export r, t; starting var i, l, x; begin l := [1, 2, 3]; t := 0;\n"
     "  for x in l do begin t := t + x; if x = 2 then l := l ^ [9]; end; r := l; end;",
     {{"r", "[1,2,3,9]"}, {"t", "6"}}},
    // Arrays past the size whose memory is kept when freed, built twice, the
    // second time in the first one's memory, while another name holds a copy.
    {"LongListsInKeptMemoryKeepTheirValues",
     "export r; starting var k, i, l, m, s; begin s := 0; for k := 1 to 2 do begin l := [];\n"
     "  for i := 1 to 9000 do begin l := l ^ [i * k]; if i = 8500 then m := l; end;\n"
     "  s := s + (l + 0) + (m + 0) + l[9000] + m[8500]; end; r := [s, m[1], m + 0]; end;",
     {{"r", "[87500,2,8500]"}}},
    // Targets of every scope, an enclosing function's local among them.
    {"AppendsToVariablesOfEveryScope",
     "export e; var m;\n"
     "function outer(n); var l;\n"
     "  function inner(k); var j; begin for j := 1 to k do l := l ^ [j * n]; result := l + 0; end;\n"
     "begin l := []; result := [inner(2), inner(1), l]; end;\n"
     "starting var i; begin e := []; m := [7]; for i := 1 to 3 do begin e := e ^ [i]; m := m ^ [i - 1]; end;\n"
     "  e := [e, m, outer(5)]; end;",
     {{"e", "[[1,2,3],[7,0,1,2],[2,3,[5,10,5]]]"}}},
    // An element that is no integer, and a target that holds no list, take
    // the instructions; the next pass appends in place again.
    {"ElementsAndTargetsThatAreNoIntegerLists",
     "export r; starting var i, l, s, x; begin l := [0]; s := 'ab'; x := 4;\n"
     "  for i := 1 to 3 do begin l := l ^ [s]; l := l ^ [i]; s := i; x := x ^ [i]; end; r := [l + 0, x]; end;",
     {{"r", "[7,[4,1,2,3]]"}}},
    {"AnElementTooDeepEndsTheThread",
     "export r; starting var i, l, d; begin d := 0; for i := 1 to 1000 do d := [d]; l := [7]; r := 1;\n"
     "  l := l ^ [d]; r := 2; end;",
     {{"r", "1"}},
     "lists nested deeper than 1000 levels"},
};

// Runs the case with and without the combined steps: both give the same
// variables, errors, result, thread state and work, and the values expected.
void ExpectCombinedAsSingle(const AppendCase& c) {
  ASSERT_NO_FATAL_FAILURE(Compile(c.source));
  const Outcome fused = RunStarting(int64_t{1} << 40);
  const Outcome one = RunStarting(0);
  EXPECT_FALSE(one.active);
  ExpectSame(fused, one);
  for (const auto& [name, text] : c.expected) {
    const auto found = std::find_if(fused.vars.begin(), fused.vars.end(), [&](const auto& v) { return v.first == name; });
    ASSERT_NE(found, fused.vars.end()) << name;
    EXPECT_EQ(found->second, text) << name;
  }
  if (*c.error) {
    ASSERT_EQ(fused.errors.size(), 1u);
    EXPECT_NE(fused.errors[0].find(c.error), std::string::npos) << fused.errors[0];
  } else {
    EXPECT_TRUE(fused.errors.empty());
  }
}

class FusedAppend : public testing::TestWithParam<AppendCase> {};

TEST_P(FusedAppend, GivesWhatTheInstructionsGive) { ExpectCombinedAsSingle(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, FusedAppend, testing::ValuesIn(kAppendCases),
                         [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

// A function's first slot set up with its integer, and its result loaded and
// returned, as one step each: results keep value semantics, and the frames
// of nested and recursive calls unwind as the single instructions do.
const AppendCase kCallCases[] = {
    {"ResultsAreValuesOfTheirOwn",
     "export r; function mk(n); var l, i; begin l := []; for i := 1 to n do l := l ^ [i]; result := l; end;\n"
     "function twice(x); var a, b; begin a := mk(x); b := a; b := b ^ [0]; result := [a, b, x]; end;\n"
     "starting var p, q; begin p := twice(3); q := p; q := q ^ [9]; r := [p, q, mk(0)]; end;",
     {{"r", "[[[1,2,3],[1,2,3,0],3],[[1,2,3],[1,2,3,0],3,9],[]]"}}},
    {"NestedFunctionsReachTheirOuterFrames",
     "export r; function outer(x); var y;\n"
     "  function inner(z); var w; begin w := z + y; y := w; result := w; end;\n"
     "begin y := x; result := [inner(1), inner(2), y]; end;\n"
     "function ack(m, n); begin if m = 0 then result := n + 1 else if n = 0 then result := ack(m - 1, 1)\n"
     "  else result := ack(m - 1, ack(m, n - 1)); end;\n"
     "starting r := [outer(10), ack(2, 3)];",
     {{"r", "[[11,13,13],9]"}}},
    // Arguments computed from the frames of the caller and of its surroundings
    // by calls that run on into the called body.
    {"CallsFromStepsReachTheirOuterFrames",
     "export r; function outer(x); var y;\n"
     "  function inner(z); var w; begin w := z + y; result := w * 2; end;\n"
     "begin y := x; result := [inner(x + 1), inner(y - x), y * 2]; end;\n"
     "function down(n); begin if n > 0 then result := down(n - 1) + n; end;\n"
     "starting r := [outer(7), down(50)];",
     {{"r", "[[30,14,14],1275]"}}},
    // Results stored once the call in their expression has returned, to
    // variables of every scope.
    {"ResultsStoredAfterCalls",
     "export r, g; var m;\n"
     "function f(x); begin result := x * 3; end;\n"
     "function twice(x); var y; function h(z); begin y := y - f(z); result := y; end;\n"
     "begin y := x; result := h(2) + h(x) * 2; end;\n"
     "starting var k; begin m := 5 + f(2); g := m - f(1); k := 7 * f(m); r := [g, m, k, twice(4), twice(0) - f(twice(1))];\n"
     "end;",
     {{"r", "[8,11,231,-30,45]"}}},
    {"DivisionByZeroAfterACall",
     "export r; function f(x); begin result := x - 1; end;\n"
     "starting var a, b; begin a := 10 div f(1); b := 9 div f(0); r := [a, b]; end;",
     {{"r", "[0,-9]"}},
     "division by zero"},
    // Recursion without end: the call stack runs out at a call, or the
    // parameter stack while the body sets up its locals.
    {"TheCallStackRunsOutAtACall",
     "export r, d; function deep(n); var a; begin d := n; result := deep(n + 1); end;\n"
     "starting r := deep(1);",
     {{"d", "682"}},
     "call stack overflow"},
    // Stores that the function's return follows (with the jump over an else
    // between them or not), to the returned local or to another one, in
    // functions that steps call and that call others (a nested one too), and
    // calls whose caller goes on with no step or pushes the result into a list.
    {"StoresFollowedByTheReturn",
     "export r; function sign(n); begin if n > 0 then result := n * 2 else result := 0 - n; end;\n"
     "function copy(n); var a; begin a := n + 1; result := a; end;\n"
     "function other(n); var a; begin result := n; a := n + 1; end;\n"
     "function last(n); var a; begin a := 1 + sign(n - 2); end;\n"
     "function sum(n); begin result := sign(n - 1) + copy(n * 3); end;\n"
     "function outer(k); var y; function inner(z); begin y := y + z; result := y; end;\n"
     "  begin y := k; result := inner(k + 1) - inner(k - 1); end;\n"
     "function listed(n); begin result := [sign(n - 3), copy(n + 0) * 2]; end;\n"
     "function all(k); begin result := [sign(k + 0), sign(k - 9), copy(k - 1), other(k + 2), last(k + 1), sum(k + 2),\n"
     "  outer(k * 2), listed(k + 1)]; end;\n"
     "starting r := [all(4), all(0)];",
     {{"r", "[[8,5,4,6,0,29,-7,[4,12]],[0,9,0,2,0,9,1,[2,4]]]"}}},
    // A nested function that calls itself: its calls copy the display of
    // enclosing frames, and it reads and writes an outer name from inside
    // them (which, in a call from itself, reaches its caller's frame).
    {"NestedRecursionReachesTheOuterFrame",
     "export r; function outer(x); var y;\n"
     "  function inner(z); begin if z > 0 then begin y := y + z; result := inner(z - 1) + y; end else result := y * 2;\n"
     "  end;\n"
     "begin y := x; result := [inner(5), y]; end;\n"
     "starting r := outer(3);",
     {{"r", "[64,8]"}}},
    // Outer names pushed as an assignment's target, and stored to, inside
    // calls that the loop of steps made from calls it made.
    {"OuterTargetsPushedInsideCalls",
     "export r; function sq(k); begin result := k * k; end;\n"
     "function outer(x); var y, w;\n"
     "  function inner(z); begin y := sq(z + 1) + 1; result := y; end;\n"
     "begin y := x; w := 0; result := y * 10 + w * 100 + inner(x + 1); y := y + w; result := result * 1000 + y; end;\n"
     "function rec(n); begin if n > 0 then result := rec(n - 1) * 7 + outer(n + 0) else result := 0; end;\n"
     "starting r := rec(3);",
     {{"r", "1295635"}}},
    {"OuterNamesStoredInsideCalls",
     "export r; function outer(x); var y, w;\n"
     "  function inner(z); begin w := z * 2; result := w + 1; end;\n"
     "begin y := x; w := 0; result := y * 10 + w * 100 + inner(x + 3); y := y + w; result := result * 1000 + y; end;\n"
     "function rec(n); begin if n > 0 then result := rec(n - 1) * 7 + outer(n + 0) else result := 0; end;\n"
     "starting r := rec(3);",
     {{"r", "1191540"}}},
    {"AnErrorDeepInsideCalls",
     "export r, d; function f(n); begin d := n; if n > 0 then result := f(n - 1) + 1 else result := 10 div n; end;\n"
     "starting r := f(40);",
     {{"d", "0"}},
     "division by zero"},
    // Frames released on return that hold a list: a loop variable left
    // holding it, an argument the caller pushed; once they let go, the list
    // is extended in place again.
    {"ReleasedFramesLetGoOfTheirLists",
     "export r; var g;\n"
     "function f(n); var x, k; begin k := 0; for x in ['a', g] do k := k + 1;\n"
     "  if n > 0 then result := f(n - 1) + k else result := k; end;\n"
     "function h(l, n); begin if n > 0 then result := h(l, n - 1) + 1 else result := 0; end;\n"
     "starting var i; begin g := [1]; r := f(3) + h(g, 4); for i := 1 to 3 do g := g ^ [i]; r := [r, g]; end;",
     {{"r", "[12,[1,1,2,3]]"}}},
    {"TheParameterStackRunsOutSettingUpLocals",
     "export r, d; function deep(n); var a, b, c; begin d := n; result := deep(n + 1); end;\n"
     "starting r := deep(1);",
     {{"d", "409"}},
     "parameter stack overflow"},
};

class FusedCalls : public testing::TestWithParam<AppendCase> {};

TEST_P(FusedCalls, GiveWhatTheInstructionsGive) { ExpectCombinedAsSingle(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, FusedCalls, testing::ValuesIn(kCallCases),
                         [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

// A for-in loop takes its list's elements one by one in the loop of steps: every
// kind of element, variables of every scope, a list another name still holds
// (copied first, as the instruction does), no list at all, and a loop
// variable that is a counted loop's counter as well (left holding a list).
const AppendCase kForInCases[] = {
    {"ElementsOfEveryKindToVariablesOfEveryScope",
     "export e, t; var m;\n"
     "function sum(l); var x, s; function add(v); begin s := s + v; end; begin s := 0; for x in l do add(x); result := s;\n"
     "end;\n"
     "starting var x, l, n; begin t := 0; n := 0; l := [1, 'ab', [2, 3], 4.5, 6];\n"
     "  for x in l do n := n + 1; for e in [7, 8, 9] do t := t + e; for m in l do t := t + 1;\n"
     "  e := [n, t, m, x, sum([10, 20, 30]), l + 0]; end;",
     {{"e", "[5,29,6,6,60,5]"}}},
    {"SharedListsAndNoLists",
     "export r; starting var x, l, c, t; begin l := [1, 2, 3]; c := l; t := 0;\n"
     "  for x in l do t := t * 10 + x; for x in c do t := t * 10 + x; for x in 5 do t := t + x; for x in [] do t := 0;\n"
     "  r := [t, l, c]; end;",
     {{"r", "[123128,[1,2,3],[1,2,3]]"}}},
    {"TheLoopVariableIsACounterToo",
     "export r; starting var i, t; begin t := 0; for i := 1 to 3 do begin for i in [5, [1, 2, 3, 4]] do t := t + 1;\n"
     "  t := t * 2; end; r := [t, i]; end;",
     {{"r", "[4,5]"}}},
};

class ForInSteps : public testing::TestWithParam<AppendCase> {};

TEST_P(ForInSteps, GiveWhatTheInstructionsGive) { ExpectCombinedAsSingle(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ForInSteps, testing::ValuesIn(kForInCases),
                         [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

// A run of steps that exhausts the budget stops where the machine stops, right
// after a jump, having counted every instruction of its steps: the same number
// of single instructions reaches the same state, the last of them a jump.
TEST(IntegerStepsBudget, StopsAfterTheSameInstructions) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export x, y; starting var i; begin for i := 1 to 1000000 do begin x := x + i mod 5; y := y - 1; end; end;"));
  for (int64_t budget : {100000, 100001, 100002, 100003, 100004, 123457}) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    EXPECT_GE(steps.count, budget);
    EXPECT_LT(steps.count, budget + 20);  // at most one loop pass beyond it
    const Outcome one = RunStarting(0, steps.count);
    ExpectSame(steps, one);
    EXPECT_TRUE(one.lastOp == GO || one.lastOp == IFFALSE) << DuzaOpName(one.lastOp);
  }
}

// Comparisons of reals charge their work and the machine tests its budget
// right after them: steps that compare reals stop where the instructions stop.
TEST(IntegerStepsBudget, RealComparisonsStopWhereTheMachineTestsTheBudget) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export x, y; starting var i; begin x := 0.5; for i := 1 to 100000 do begin x := (x < i) + x * 0.5;\n"
      "  if x * 2 > 1.0 then y := y + 1; end; end;"));
  for (int64_t budget = 100000; budget < 100030; ++budget) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    ExpectSame(steps, RunStarting(0, budget, {IFFALSE, GO, LESS, GREATER}));
  }
}

// The same for a run of calls and returns: a spent budget stops the run at a
// call or a jump, and single instructions up to that count reach that state.
TEST(IntegerStepsBudget, CallsStopAfterTheSameInstructions) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export r; function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
      "starting r := fib(20);"));
  for (int64_t budget : {100000, 100001, 100002, 100003, 100004, 123457}) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    EXPECT_GE(steps.count, budget);
    EXPECT_LT(steps.count, budget + 20);
    ExpectSame(steps, RunStarting(0, steps.count));
  }
}

// Calls of a function with locals and returns whose result is pushed: a budget
// spent anywhere in the loop stops where the single instructions stop.
TEST(IntegerStepsBudget, CallsWithLocalsStopAfterTheSameInstructions) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export r; function f(n); var a, b; begin a := n; b := a + 1; result := b; end;\n"
      "starting var i; begin r := 0; for i := 1 to 100000 do r := f(i) + f(r mod 7); end;"));
  for (int64_t budget = 100000; budget < 100040; ++budget) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    EXPECT_GE(steps.count, budget);
    EXPECT_LT(steps.count, budget + 40);
    ExpectSame(steps, RunStarting(0, steps.count));
  }
}

// Stores that the return follows, the jump between them or not, and calls
// whose caller goes on with a step or with the machine: a budget spent
// anywhere in the loop stops at the first place the machine tests it (after
// a jump or a call) at or beyond the budget.
TEST(IntegerStepsBudget, StoresThatReturnStopAfterTheSameInstructions) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export r; function g(n); begin if n < 1 then result := n + 7 else result := n + g(n - 1); end;\n"
      "function h(n); var a; begin a := n * 2; result := a; end;\n"
      "function k(n); begin if n > 1 then result := n else result := k(n + 2); end;\n"
      "starting var i; begin r := 0; for i := 1 to 100000 do r := g(i mod 2) - h(r mod 5) * k(i mod 2); end;"));
  for (int64_t budget = 100000; budget < 100100; ++budget) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    ExpectSame(steps, RunStarting(0, budget, {IFFALSE, GO, CALL}));
  }
}

// Runs stopped by the budget deep inside recursive calls of a nested function
// and of its enclosing one: the thread's state, its call stack among it, is the
// instructions' at the stop, and runs resumed from there end as the
// instructions end.
TEST(IntegerStepsBudget, StopsInsideDeepRecursionGoOnAsTheInstructionsDo) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export r; function walk(n); var a;\n"
      "  function up(k); begin if k > 0 then result := up(k - 1) + a else result := a; end;\n"
      "begin a := n mod 5; if n < 1 then result := up(3) else result := walk(n - 1) + up(2) + n; end;\n"
      "starting var i; begin r := 0; for i := 1 to 60 do r := r + walk(150); end;"));
  for (int64_t budget : {100000, 100001, 100002, 100003, 123457, 250001}) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    EXPECT_GT(steps.calls.size(), 30u);
    ExpectSame(steps, RunStarting(0, steps.count));
  }
  const Outcome one = RunStarting(0);
  EXPECT_FALSE(one.active);
  for (int64_t chunk : {65536, 70001, 99999}) ExpectSame(RunStarting(chunk, 0, {}, true), one);
}

// A wait inside calls that the loop of steps made: the thread waits with the
// call stack and the parameters the instructions leave.
TEST(IntegerStepsWait, AWaitInsideCallsLeavesTheCallsOfTheInstructions) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export r; function f(n); var a; begin a := n * 2; if n < 1 then begin wait(1); result := 7; end\n"
      "  else result := f(n - 1) + a; end;\n"
      "starting r := f(30);"));
  const Outcome steps = RunStarting(int64_t{1} << 40);
  EXPECT_TRUE(steps.active);
  EXPECT_EQ(steps.waitKind, kWaitTicks);
  EXPECT_GE(steps.calls.size(), 90u);
  ExpectSame(steps, RunStarting(0));
}

// Appends that charge their work: a budget spent anywhere in the loop stops
// at the first place the machine tests it (the loop's jumps, and the ADD,
// whose work is charged right after it) at or beyond the budget.
TEST(IntegerStepsBudget, AppendsStopWhereTheMachineTestsTheBudget) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export r; starting var i, l; begin l := []; for i := 1 to 100000 do l := l ^ [i mod 7]; r := l + 0; end;"));
  for (int64_t budget = 100000; budget < 100030; ++budget) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    ExpectSame(steps, RunStarting(0, budget, {IFFALSE, GO, ADD}));
  }
}

// A for-in loop stops at the first place the machine tests its budget (after
// FOR_IN, after the jumps) at or beyond the budget.
TEST(IntegerStepsBudget, ForInLoopsStopWhereTheMachineTestsTheBudget) {
  ASSERT_NO_FATAL_FAILURE(Compile(
      "export t; starting var k, l, x; begin l := [1]; for k := 1 to 14 do l := l ^ l; t := 0;\n"
      "  for k := 1 to 10 do for x in l do t := t + x mod 3; end;"));
  for (int64_t budget = 100000; budget < 100030; ++budget) {
    const Outcome steps = RunStarting(budget);
    EXPECT_TRUE(steps.active);
    ExpectSame(steps, RunStarting(0, budget, {FOR_IN, IFFALSE, GO, ADD}));
  }
}

}  // namespace
}  // namespace duza::test
