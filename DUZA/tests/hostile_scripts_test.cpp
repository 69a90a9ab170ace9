// Scripts written to break the compiler or the machine: each ends with a clean
// error (a compile error, or a run-time error that ends its own thread) while
// the other scripts run on.
#include <gtest/gtest.h>

#include <string>

#include "DUZA/builtin_table.h"
#include "DUZA/script_parser.h"
#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "DUZA/tests/duza_test_support.h"

namespace duza::test {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A program whose starting block sets r from the expression (on line 2), with
// a function f(a) giving a for nested calls.
std::string WithExpression(const std::string& e) {
  return "export r; function f(a); begin result := a; end;\nstarting r := " + e + ";";
}

// A program whose starting block is the command (on line 2).
std::string WithCommand(const std::string& c) { return "export r; var x;\nstarting " + c + ";"; }

struct NestingCase {
  const char* name;
  std::string (*source)(int depth);
};

const NestingCase kNesting[] = {
    {"Parentheses", [](int n) { return WithExpression(Repeat("(", n) + "1" + Repeat(")", n)); }},
    {"ListBrackets", [](int n) { return WithExpression(Repeat("[", n) + Repeat("]", n)); }},
    {"Indexes", [](int n) { return WithExpression(Repeat("[1][", n) + "1" + Repeat("]", n)); }},
    {"Arguments", [](int n) { return WithExpression(Repeat("f(", n) + "1" + Repeat(")", n)); }},
    {"UnaryMinus", [](int n) { return WithExpression(Repeat("- ", n) + "1"); }},
    {"Not", [](int n) { return WithExpression(Repeat("not ", n) + "1"); }},
    {"Blocks", [](int n) { return WithCommand(Repeat("begin ", n) + "r := 1" + Repeat(" end", n)); }},
    {"Ifs", [](int n) { return WithCommand(Repeat("if 1 then ", n) + "r := 1"); }},
    {"Loops", [](int n) { return WithCommand("begin x := 0; " + Repeat("while x < 1 do ", n) + "x := 1; r := 1 end"); }},
    {"Functions",
     [](int n) {
       std::string s = "export r;\n";
       for (int i = 0; i < n; ++i) s += "function f" + std::to_string(i) + "; ";
       return s + Repeat("begin result := 1; end; ", n) + "starting r := f0;";
     }},
};

class Nesting : public testing::TestWithParam<NestingCase> {};

// 20,000 levels overflowed the parser's native stack; now any construct nested
// beyond the limit is a compile error at its line, and ordinary depths compile.
TEST_P(Nesting, BeyondTheLimitIsACompileError) {
  const ProgramRun deep = RunProgram(GetParam().source(20000));
  EXPECT_FALSE(deep.compiled);
  EXPECT_EQ(deep.error, "Compiling error at Main line 2: nesting deeper than " + std::to_string(kDuzaMaxNesting) +
                            " levels!");
  const ProgramRun ordinary = RunProgram(GetParam().source(kDuzaMaxNesting / 2));
  ASSERT_TRUE(ordinary.compiled) << ordinary.error;
  EXPECT_TRUE(ordinary.runtimeErrors.empty());
  EXPECT_EQ(ordinary.vars.at("r").back(), std::string(GetParam().name) == "ListBrackets" ? ']' : '1');
}

INSTANTIATE_TEST_SUITE_P(Table, Nesting, testing::ValuesIn(kNesting),
                         [](const testing::TestParamInfo<NestingCase>& info) { return info.param.name; });

struct LimitCase {
  const char* name;
  std::string body;  // the starting block's commands: a line, then the failing line 4
  std::string error;
};

const std::string kLimitsText = std::to_string(kDuzaMaxTextBytes);
const std::string kLimitsElements = std::to_string(kDuzaMaxListElements);
const std::string kLimitsDepth = std::to_string(kDuzaMaxListDepth);

// Commands (one line) that leave s a string at the text limit, l a list at the
// element limit and x lists nested to the depth limit. l is [e] padded with
// empty elements, e holding 786430 elements by sharing: lists count the
// elements of the lists they hold in full (2^18 copies of [0] and 2^19 - 2 of
// the lists around them).
const std::string kAtTheLimits =
    "s := 'x'; for i := 1 to 24 do s := s & s; e := [0]; for i := 1 to 18 do e := [e, e]; l := [e];"
    " for i := 1 to 3 do l := Replace(l, l + 65536, 0); l := Replace(l, 213570, 0);"
    " for i := 1 to " + kLimitsDepth + " do x := [x];";

const LimitCase kLimits[] = {
    {"DoublingAString", "s := 'x';\nfor i := 1 to 31 do s := s & s;",  //
     "string longer than " + kLimitsText + " bytes"},
    // 2^19 strings of 31 bytes, their commas and the brackets: one byte over.
    {"TextOfALongList", "s := '0123456789012345678901234567890'; l := [s]; for i := 1 to 19 do l := l ^ l;\ns := '' & l;",
     "string longer than " + kLimitsText + " bytes"},
    {"NestingAListInItself", "for i := 1 to 1000000 do\nx := [x];", "lists nested deeper than " + kLimitsDepth + " levels"},
    {"OneByteOverTheLimit", kAtTheLimits + "\ns := s & 'x';", "string longer than " + kLimitsText + " bytes"},
    {"OneElementOverTheLimit", kAtTheLimits + "\nl := l ^ 0;", "list of more than " + kLimitsElements + " elements"},
    {"DoublingAList", "l := [1];\nfor i := 1 to 31 do l := l ^ l;", "list of more than " + kLimitsElements + " elements"},
    {"DoublingASharedList", "l := [1];\nfor i := 1 to 31 do l := [l, l];",
     "list of more than " + kLimitsElements + " elements"},
    {"RepeatingALongString", "s := 'x'; for i := 1 to 23 do s := s & s;\nl := [s, s, s];",
     "list holding more than " + kLimitsText + " bytes of text"},
    {"UnionBeyondTheLength", "l := [1]; for i := 1 to 19 do l := l ^ l;\nl := [l] union [l ^ 2];",
     "list of more than " + kLimitsElements + " elements"},
    {"GrowingByReplace", "e := [0]; for i := 1 to 18 do e := [e, e]; l := [e];\nrepeat l := Replace(l, l + 65536, 0); until false;",
     "DUZA function \"Replace\" : list of more than " + kLimitsElements + " elements"},
    {"NestingByInsert", "for i := 1 to 1000000 do\nx := Insert([], 1, x);",
     "DUZA function \"Insert\" : lists nested deeper than " + kLimitsDepth + " levels"},
};

class Limits : public testing::TestWithParam<LimitCase> {};

// The value limits end the offending thread with a run-time error at its line;
// the values it made are released and the other scripts run on.
TEST_P(Limits, EndTheThreadWithARunTimeError) {
  const LimitCase& c = GetParam();
  const ProgramRun run = RunProgram("export done, other;\nstarting var s, l, x, e, i; begin\n" + c.body +
                                        "\ndone := 1; end;\nevery 2 do other := 1;",
                                    3);
  ASSERT_TRUE(run.compiled) << run.error;
  ASSERT_EQ(run.runtimeErrors.size(), 1u) << testing::PrintToString(run.runtimeErrors);
  EXPECT_EQ(run.runtimeErrors[0], "[+Main]4: " + c.error + ", thread ended");
  EXPECT_EQ(run.vars.at("done"), "");
  EXPECT_EQ(run.vars.at("other"), "1");
}

INSTANTIATE_TEST_SUITE_P(Table, Limits, testing::ValuesIn(kLimits),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// "v := v ^ e" and "v := v & e" extend v's list or string in place; one that
// fails leaves v as it was.
TEST(Limits, AFailedAssignmentLeavesTheVariable) {
  const ProgramRun run = RunProgram(
      "export n; var l, m, s, t;\n"
      "starting var i; begin l := [1]; for i := 1 to 19 do l := l ^ l; m := Replace(l, 1, 2);\n"
      "  s := 'x'; for i := 1 to 23 do s := s & s; t := s & 'x'; l := l ^ m; end;\n"
      "every 1 do begin disable; s := s & t; end;\n"
      "every 2 do begin disable; n := [l + 0, s + 0]; l := 0; m := 0; s := 0; t := 0; end;",
      3);
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.runtimeErrors,
            (std::vector<std::string>{"[+Main]3: list of more than " + kLimitsElements + " elements, thread ended",
                                      "[+Main]4: string longer than " + kLimitsText + " bytes, thread ended"}));
  EXPECT_EQ(run.vars.at("n"), "[524288,8388608]");
}

// Copies each within every limit of a value, kept in a thread's variables until
// all the mission's values pass their total: the copy that passes it ends its thread
// with a run-time error, the other scripts run on, and once the machine lets
// go of them the memory is counted back.
TEST(Limits, TheMissionsValuesTogetherHaveATotalLimit) {
  const int64_t before = DuzaValueBytes();
  std::string vars, copies;
  for (int i = 1; i <= 40; ++i) {
    vars += ", a" + std::to_string(i);
    copies += "a" + std::to_string(i) + " := Replace(l, 1, " + std::to_string(i) + "); made := " + std::to_string(i) + "; ";
  }
  // Each copy holds 2^19 elements (8 MiB); 32 of them pass the 256 MiB.
  const ProgramRun run = RunProgram("export done, other, made;\nstarting var l, i" + vars +
                                        "; begin\nl := [1]; for i := 1 to 19 do l := l ^ l;\n" +
                                        copies + "\ndone := 1; end;\nevery 2 do other := 1;",
                                    200);
  ASSERT_TRUE(run.compiled) << run.error;
  ASSERT_EQ(run.runtimeErrors.size(), 1u) << testing::PrintToString(run.runtimeErrors);
  EXPECT_EQ(run.runtimeErrors[0],
            "[+Main]4: DUZA function \"Replace\" : the mission's script values take more than 256 MiB of memory, "
            "thread ended");
  EXPECT_EQ(run.vars.at("done"), "");
  EXPECT_EQ(run.vars.at("other"), "1");
  // The copies made before: about 256 MiB of them, 8 MiB each.
  const int made = std::stoi(run.vars.at("made"));
  EXPECT_GE(made, 28);
  EXPECT_LE(made, 32);
  // The next mission's machine starts from what was there before.
  const ProgramRun next = RunProgram("export r;\nstarting r := [1, 2] ^ 3;", 1);
  EXPECT_EQ(next.vars.at("r"), "[1,2,3]");
  EXPECT_LT(DuzaValueBytes(), before + 1024 * 1024);
}

// Values at the limits are ordinary values (one more is an error, above).
TEST(Limits, ValuesAtTheLimitsAreAllowed) {
  const ProgramRun run = RunProgram("export n, d, t;\nstarting var s, l, x, e, i; begin\n" + kAtTheLimits +
                                    "\n  t := s + 0; n := l + 0;\n"
                                    "  while x <> [] do begin x := x[1]; d := d + 1; end;\nend;");
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_TRUE(run.runtimeErrors.empty()) << testing::PrintToString(run.runtimeErrors);
  EXPECT_EQ(run.vars.at("t"), kLimitsText);
  EXPECT_EQ(run.vars.at("n"), "213570");  // with the 786430 elements the first one holds
  EXPECT_EQ(run.vars.at("d"), kLimitsDepth);
}

// Copying and scanning cost the thread's budget per element: comparing two
// long lists a few hundred times exhausts a budget that the instructions alone
// would not.
TEST(Budget, CopiesAndScansAreChargedPerElement) {
  auto run = [](int times) {
    return RunProgram("export done;\nstarting var a, b, i, r; begin\n"
                      "  a := [1]; for i := 1 to 13 do a := a ^ a; b := Replace(a, 1, 1);\n"
                      "  for i := 1 to " + std::to_string(times) + " do r := (a = b) and (2 in a);\n"
                      "  done := r; end;",
                      1, 1'000'000);
  };
  const ProgramRun few = run(20);
  EXPECT_TRUE(few.runtimeErrors.empty()) << testing::PrintToString(few.runtimeErrors);
  EXPECT_EQ(few.vars.at("done"), "0");
  const ProgramRun many = run(200);
  ASSERT_EQ(many.runtimeErrors.size(), 1u);
  EXPECT_EQ(many.runtimeErrors[0], "[+Main]4: instruction budget of 1000000 exceeded, thread ended");
  EXPECT_EQ(many.vars.at("done"), "");
}

// A union of 40,000 elements with 40,000 others, half of them shared, took
// seconds when each element was looked up in the whole result.
TEST(SetOperations, LongListsKeepTheirDefinedResult) {
  const ProgramRun run = RunProgram(
      "export n, first, last, k, d;\nstarting var a, b, u, i; begin a := []; b := [];\n"
      "  for i := 1 to 40000 do begin a := a ^ i; b := b ^ (i + 20000); end;\n"
      "  u := a union b; n := u + 0; first := u[1]; last := u[n];\n"
      "  k := (a isect b) + 0; d := (a diff b) + 0; end;");
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_TRUE(run.runtimeErrors.empty()) << testing::PrintToString(run.runtimeErrors);
  EXPECT_EQ(run.vars.at("n"), "60000");
  EXPECT_EQ(run.vars.at("first"), "1");
  EXPECT_EQ(run.vars.at("last"), "60000");
  EXPECT_EQ(run.vars.at("k"), "20000");
  EXPECT_EQ(run.vars.at("d"), "20000");
}

// A handler that raises its own event nested without end and overflowed the
// native stack; now the raise beyond the limit ends the raising thread, and
// every handler below it finishes.
// RaiseDuzaEvent(id) raises event 23 (DuzaEvent) with id inside the raising
// thread's run.
TEST(EventNesting, StopsAtTheLimit) {
  const ProgramRun run = RunProgram(
      "export n, back;\n"
      "on DuzaEvent(id) do begin n := n + 1;\nRaiseDuzaEvent(id + 1); back := back + 1; end;\n"
      "starting RaiseDuzaEvent(1);");
  ASSERT_TRUE(run.compiled) << run.error;
  ASSERT_EQ(run.runtimeErrors.size(), 1u);
  EXPECT_EQ(run.runtimeErrors[0], "[+Main]3: events nested deeper than " + std::to_string(kDuzaMaxEventNesting) +
                                      " levels, DuzaEvent not raised, thread ended");
  EXPECT_EQ(run.vars.at("n"), std::to_string(kDuzaMaxEventNesting));
  EXPECT_EQ(run.vars.at("back"), std::to_string(kDuzaMaxEventNesting - 1));
}

}  // namespace
}  // namespace duza::test
