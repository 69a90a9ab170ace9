/*
 * Runs a compiled script of six lines through the debugger's functions and checks what they report
 * and change. The fixture compiles kMission before each of its tests and frees the script state
 * afterwards. Breakpoints are set in the compiled code first, then DuzaSchedulerTick runs the
 * threads, and StoppedThread gives the thread held at a mark, or null. The value tests at the end
 * work without the fixture and check how values are formatted, parsed, converted and refused.
 */
#include "script_editor/core/debugger_link.h"

#include <gtest/gtest.h>

#include "DUZA/game_variables.h"
#include "DUZA/script_code.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_threads.h"

namespace script_editor {
namespace {

// A small mission: a breakpoint on its blank line 4 must stop at line 5.
constexpr const char* kMission =
    "export a, b;\n"
    "starting begin\n"
    "  a := 1;\n"
    "\n"
    "  b := a + 1;\n"
    "end;";

class DebuggerLink : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp skips the test's body, so no test runs on code that did not
    // compile.
    ASSERT_TRUE(duza::DuzaCompileSources({{"Main", kMission}}, error)) << error;
  }
  void TearDown() override { duza::DuzaFreeScriptState(); }

  std::string VarLine(const std::string& name) {
    // The blank before the name and the colon after it make the search match a whole name: " a: "
    // is not found in the line of a longer name that ends in a.
    for (const TVariableLine& l : VariablePageLines(TVariablePage::kVars, nullptr))
      if (l.text.find(" " + name + ": ") != std::string::npos) return l.text;
    return {};
  }
  // Gives the whole line and not just its text, because SetVariableValue finds the variable
  // through it. An unknown name gives a default line.
  TVariableLine VarRef(const std::string& name) {
    for (const TVariableLine& l : VariablePageLines(TVariablePage::kVars, nullptr))
      if (l.text.find(" " + name + ": ") != std::string::npos) return l;
    return {};
  }
};

TEST_F(DebuggerLink, BreakpointOnABlankLineStopsAtTheNextCodeLineAndStepsOn) {
  std::vector<std::string> asked;
  ApplyBreakpoints([&](const std::string& file) {
    asked.push_back(file);
    return std::vector<int32_t>{4};
  });
  // The callback is asked once, for the only module, by the module's name with the extension
  // added.
  EXPECT_EQ(asked, std::vector<std::string>{"Main.src"});
  EXPECT_TRUE(duza::DuzaMachine.DuzaAnyBreakpoint);
  duza::DuzaSchedulerTick();
  duza::TDuzaThread* stopped = StoppedThread();
  ASSERT_NE(stopped, nullptr);
  int32_t module = -1, line = -1;
  ASSERT_TRUE(CodePositionLine(stopped->pc, module, line));
  EXPECT_EQ(module, 0);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(CodeBreakpointMark(stopped->pc), 1);
  EXPECT_EQ(ThreadStateLines(*stopped)[2], "Running");

  // The stopped thread's variables: a is set, b not yet; change a.
  EXPECT_EQ(VarLine("a"), "                   a: 1");
  EXPECT_EQ(VarLine("b"), "                   b: ---");
  std::string error;
  // 41 differs from the 1 the script stored, so the 42 expected in b below proves that the write
  // reached the running script.
  ASSERT_TRUE(SetVariableValue(VarRef("a"), duza::TDuzaVar::Int(41), error)) << error;

  // One source line on: b := a + 1 ran with the changed a.
  EXPECT_TRUE(TraceStoppedThread(true)) << "still stopped, at the block's end";
  ASSERT_TRUE(CodePositionLine(StoppedThread()->pc, module, line));
  EXPECT_EQ(line, 6);
  EXPECT_EQ(VarLine("b"), "                   b: 42");
  // Stepping on ends the thread.
  for (int step = 0; step < 100 && TraceStoppedThread(true); ++step) {
  }
  // The loop ends when a step reports that nothing is stopped any more, and its limit of 100 keeps
  // a thread that never ends from hanging the test. StoppedThread still gives the thread then, but
  // as inactive.
  EXPECT_FALSE(StoppedThread()->active);
}

TEST_F(DebuggerLink, NoBreakpointLeavesTheMachineUntestedAndUnstopped) {
  ApplyBreakpoints([](const std::string&) { return std::vector<int32_t>{}; });
  EXPECT_FALSE(duza::DuzaMachine.DuzaAnyBreakpoint);
  duza::DuzaSchedulerTick();
  EXPECT_EQ(StoppedThread(), nullptr);
  // One tick is enough for the whole starting block: a becomes 1 and b becomes 1 + 1.
  EXPECT_EQ(VarLine("b"), "                   b: 2");
}

TEST_F(DebuggerLink, ListingGutterTogglesACodeMark) {
  const std::vector<std::string> listing = duza::DuzaListingLines();
  // Lines of the listing without a code position give -1, so the loop below goes on to the first
  // line that has one.
  int32_t position = -1;
  for (const std::string& l : listing)
    if ((position = ListingLinePosition(l)) >= 0) break;
  ASSERT_GE(position, 0);
  EXPECT_EQ(ListingLinePosition("// a := 1;"), -1);
  ToggleCodeBreakpoint(position);
  EXPECT_EQ(CodeBreakpointMark(position), 1);
  EXPECT_TRUE(duza::DuzaMachine.DuzaAnyBreakpoint);
  // The second toggle removes the only mark, and with it the machine's flag that any breakpoint
  // exists has to go too.
  ToggleCodeBreakpoint(position);
  EXPECT_EQ(CodeBreakpointMark(position), 0);
  EXPECT_FALSE(duza::DuzaMachine.DuzaAnyBreakpoint);
}

TEST(DebuggerValues, FormatterTable) {
  duza::TDuzaVar list = duza::TDuzaVar::EmptyList();
  duza::list_append_int(list, 1);
  duza::list_append_var(list, duza::TDuzaVar::String("x"));
  const std::pair<duza::TDuzaVar, std::string> cases[] = {
      {duza::TDuzaVar(), "---"},
      {duza::TDuzaVar::Int(-5), "-5"},
      {duza::TDuzaVar::Real(2.5), "2.5"},
      {duza::TDuzaVar::Address(duza::kScopeQm, 3), "QM 3"},
      {duza::TDuzaVar::Address(duza::kScopeExport, 2), "EXPORT 2"},
      {duza::TDuzaVar::Address(1, 4), "VAR[1] 4"},
      {duza::TDuzaVar::String("hi"), "\"hi\""},
      {list, "[1,\"x\"]"},
  };
  // Text is quoted inside a list as well. An address shows its scope by name for QM and EXPORT and
  // as VAR with the scope's number otherwise, so scope 1 with index 4 gives VAR[1] 4.
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatScriptValue(value), text);
}

TEST(DebuggerValues, EditedTextIsCheckedAgainstItsType) {
  struct TCase {
    int type;
    std::string text;
    bool ok;
    std::string shown;
  } cases[] = {
      {kEditInteger, "12", true, "12"},        {kEditInteger, "x", false, ""},
      {kEditInteger, "4294967296", false, ""}, {kEditReal, "1.5", true, "1.5"},
      {kEditReal, "1,5", false, ""},           {kEditString, "it's", true, "\"it's\""},
      {kEditUndefined, "", true, "---"},
  };
  // Refused text must also leave an error message. 4294967296 is 2 to the power of 32 and does not
  // fit 32 bits, and a comma is not taken as a decimal point.
  for (const TCase& c : cases) {
    duza::TDuzaVar value;
    std::string error;
    EXPECT_EQ(ParseEditedText(c.type, c.text, value, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(FormatScriptValue(value), c.shown);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // A read-only game variable is not written.
  const int32_t readonly = duza::DuzaFindQmVar("isEditor");
  ASSERT_TRUE(duza::DuzaQmVarReadOnly(readonly));
  std::string error;
  // The line's text is empty here: the scope and the index alone name the variable.
  EXPECT_FALSE(SetVariableValue(TVariableLine{"", duza::kScopeQm, readonly}, duza::TDuzaVar::Int(1), error));
  EXPECT_EQ(error, "the game variable is read-only");
  // A variable that does not exist is not written either.
  EXPECT_FALSE(SetVariableValue(TVariableLine{"", duza::kScopeExport, 99}, duza::TDuzaVar::Int(1), error));
  // Conversions between the editor's types.
  EXPECT_EQ(FormatScriptValue(ConvertEditedValue(duza::TDuzaVar::Int(3), kEditString)), "\"3\"");
  EXPECT_EQ(FormatScriptValue(ConvertEditedValue(duza::TDuzaVar::Int(3), kEditList)), "[3]");
}

}  // namespace
}  // namespace script_editor
