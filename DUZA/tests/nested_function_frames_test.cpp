// Which frames a nested function's outer names reach when it calls itself or a
// sibling.
//
// A CALL builds the callee's display from the top of the call stack: called
// from its enclosing function, the callee's distance-1 entry is that function's
// frame and its farther entries are the caller's, shifted by one. Called from
// itself or from a sibling at its own nesting depth, the same copy makes the
// caller's frame the distance-1 entry, so an outer name of number k reaches the
// caller's variable k, and each farther distance reaches one frame nearer than
// lexical scoping would. The expected values below follow those frames; every
// program runs once through the fused steps and once instruction by
// instruction, and both must agree with them.
#include <gtest/gtest.h>

#include "DUZA/tests/duza_test_support.h"

namespace duza::test {
namespace {

// Below 65536 instructions a run takes the plain steps one by one.
constexpr int64_t kPlainStepsBudget = 60000;

struct NestedCase {
  const char* name;
  const char* source;
  const char* trace;   // t: one entry per finished call, innermost first
  const char* result;  // r
};

// Numbering: F(x) has x 1, result 2, acc 3; g(m) has m 1, result 2, gv 3; the
// innermost functions have their parameter 1, result 2 and their own local 3.
const NestedCase kNestedCases[] = {
    // g(2) from F adds to F's acc; g(1) from g(2) takes g(2)'s mine for acc;
    // g(0) from g(1) takes g(1)'s mine.
    {"DirectRecursionOneDeep",
     "export r, t;\n"
     "function F(x); var acc;\n"
     "  function g(n); var mine;\n"
     "  begin mine := 10 * n; acc := acc + n; if n > 0 then g(n - 1); t := t ^ [[n, mine, acc]]; end;\n"
     "begin acc := x; g(2); result := acc; end;\n"
     "starting begin t := []; r := F(100); end;",
     "[[0,0,10],[1,10,21],[2,21,102]]", "102"},
    // g and h call each other: each callee's acc is its caller's own local.
    {"SiblingRecursionOneDeep",
     "export r, t;\n"
     "function F(x); var acc;\n"
     "  function g(n); var mine;\n"
     "  begin mine := 10 * n; acc := acc + n; if n > 0 then h(n - 1); t := t ^ [['g', n, mine, acc]]; end;\n"
     "  function h(n); var mine;\n"
     "  begin mine := 100 * n; acc := acc + n; if n > 0 then g(n - 1); t := t ^ [['h', n, mine, acc]]; end;\n"
     "begin acc := x; g(3); result := acc; end;\n"
     "starting begin t := []; r := F(100); end;",
     "[[h,0,0,10],[g,1,10,201],[h,2,201,32],[g,3,32,103]]", "103"},
    // k(2) from g reaches g (distance 1) and F (distance 2); k(1) from k(2)
    // reaches k(2) and g; k(0) from k(1) reaches k(1) and k(2).
    {"DirectRecursionTwoDeep",
     "export r, t;\n"
     "function F(x); var acc;\n"
     "  function g(m); var gv;\n"
     "    function k(n); var kv;\n"
     "    begin kv := n; acc := acc + n; gv := gv + 10 * n; if n > 0 then k(n - 1);\n"
     "      t := t ^ [[n, kv, acc, gv]]; end;\n"
     "  begin gv := m; k(2); result := gv; end;\n"
     "begin acc := x; r := [g(5), acc]; end;\n"
     "starting begin t := []; F(1000); end;",
     "[[0,0,12,1],[1,1,26,12],[2,12,1002,26]]", "[26,1002]"},
    // As above through the siblings k and q.
    {"SiblingRecursionTwoDeep",
     "export r, t;\n"
     "function F(x); var acc;\n"
     "  function g(m); var gv;\n"
     "    function k(n); var kv;\n"
     "    begin kv := n; acc := acc + n; gv := gv + 10 * n; if n > 0 then q(n - 1);\n"
     "      t := t ^ [['k', n, kv, acc, gv]]; end;\n"
     "    function q(n); var qv;\n"
     "    begin qv := 100 * n; acc := acc + n; gv := gv + 10 * n; if n > 0 then k(n - 1);\n"
     "      t := t ^ [['q', n, qv, acc, gv]]; end;\n"
     "  begin gv := m; k(2); result := gv; end;\n"
     "begin acc := x; r := [g(5), acc]; end;\n"
     "starting begin t := []; F(1000); end;",
     "[[k,0,0,12,100],[q,1,100,26,12],[k,2,12,1002,26]]", "[26,1002]"},
    // F recurses first, then each F calls g: g called from F reaches that F's
    // own frame (x and acc of its level); g called from g reads its caller's n
    // as x and its caller's mine as acc.
    {"EnclosingFunctionRecursive",
     "export r, t;\n"
     "function F(x); var acc;\n"
     "  function g(n); var mine;\n"
     "  begin mine := 100 * n; acc := acc + n; if n > 0 then g(n - 1); t := t ^ [['g', x, n, mine, acc]]; end;\n"
     "begin acc := 10 * x; if x > 0 then F(x - 1); g(x); t := t ^ [['F', x, acc]]; result := acc; end;\n"
     "starting begin t := []; r := F(2); end;",
     "[[g,0,0,0,0],[F,0,0],[g,1,0,0,100],[g,1,1,100,11],[F,1,11],"
     "[g,1,0,0,100],[g,2,1,100,201],[g,2,2,201,22],[F,2,22]]",
     "22"},
};

class NestedFunctionFrames : public testing::TestWithParam<NestedCase> {};

TEST_P(NestedFunctionFrames, OuterNamesReachTheFramesTheCallsBuilt) {
  const NestedCase& c = GetParam();
  for (const int64_t budget : {int64_t{0}, kPlainStepsBudget}) {
    SCOPED_TRACE(budget == 0 ? "fused steps" : "plain steps");
    const ProgramRun run = RunProgram(c.source, 1, budget);
    ASSERT_TRUE(run.compiled) << run.error;
    for (const auto& e : run.runtimeErrors) ADD_FAILURE() << "run-time error " << e;
    EXPECT_EQ(run.vars.at("t"), c.trace);
    EXPECT_EQ(run.vars.at("r"), c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NestedFunctionFrames, testing::ValuesIn(kNestedCases),
                         [](const testing::TestParamInfo<NestedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace duza::test
