// Every compile and link error text, each from a small module named Main.
#include <gtest/gtest.h>

#include "DUZA/tests/duza_test_support.h"

namespace duza::test {
namespace {

// Feeds faulty sources to the compiler and compares the error it gives back with the exact text
// expected. Sources of one module stand in a table, and a single parameterized test takes one row
// at a time through RunProgram. The tests after it cover what a row cannot hold: several modules
// compiled together, and a source generated in a loop because it has to be huge. A text starts
// with the phase that failed, compiling or linking, followed by the module and the line.
struct ErrorCase {
  // The whole text of the module. Lines count from 1, so only a row with a line break in it can
  // report a later line.
  const char* source;
  // Compared as a whole, including the quotes around the names and the closing exclamation mark.
  const char* error;
};

const ErrorCase kErrors[] = {
    // Lexer.
    {"var x; starting x := 'abc", "Compiling error at Main line 1: unterminated string!"},
    {"var x; starting x := 1$2$3;", "Compiling error at Main line 1: Time constant error!"},
    {"var x; starting x := 3 ! 2;", "Compiling error at Main line 1: Character ignored '!'!"},
    {"var x; starting x := 2 . 3;", "Compiling error at Main line 1: Character ignored '.'!"},
    {"var x; starting x := 99999999999;", "Compiling error at Main line 1: '99999999999' is not a valid integer value!"},
    // Module level.
    {"starting begin end; starting begin end;", "Compiling error at Main line 1: 'starting' block redefined!"},
    {"final begin end; final begin end;", "Compiling error at Main line 1: 'final' block redefined!"},
    {"campaign", "Compiling error at Main line 1: 'campaign' block in mission module!"},
    {"global x;", "Compiling error at Main line 1: 'global' definition in mission module!"},
    {"x := 1;", "Compiling error at Main line 1: definition or trigger expected but 'x' found!"},
    {"var x;\nvar x;", "Compiling error at Main line 2: identifier redefined '$Main:x'!"},
    {"export var x;", "Compiling error at Main line 1: 'identifier' expected but 'var' found!"},
    {"function f(result); begin end;", "Compiling error at Main line 1: identifier redefined 'result'!"},
    {"function f begin end;", "Compiling error at Main line 1: ';' or '(' expected but 'begin' found!"},
    {"function f(1); begin end;", "Compiling error at Main line 1: 'identifier' or 'var' expected but '1' found!"},
    {"function f(var var x); begin end;", "Compiling error at Main line 1: 'identifier' expected but 'var' found!"},
    {"function f(a b); begin end;", "Compiling error at Main line 1: ',' or ')' expected but 'b' found!"},
    {"function f; var x; x := 1;", "Compiling error at Main line 1: 'begin' or definition expected but 'x' found!"},
    // Triggers and handlers.
    {"every x do ;", "Compiling error at Main line 1: integer constant expected after EVERY!"},
    {"every 5 + x do ;", "Compiling error at Main line 1: integer constant expected in offset after EVERY!"},
    {"every 0 do ;", "Compiling error at Main line 1: the period after EVERY must be at least 1!"},
    {"every 5 trigger 1 x do ;", "Compiling error at Main line 1: 'do' or command expected but 'x' found!"},
    {"trigger 1 marked x do ;", "Compiling error at Main line 1: integer constant expected after MARKED!"},
    {"on UnitDestroyed do ;", "Compiling error at Main line 1: '(' expected but 'do' found!"},
    {"on UnitDestroyed(a, b) do ;", "Compiling error at Main line 1: ')' expected but ',' found!"},
    {"on Contact(a) do ;", "Compiling error at Main line 1: ',' expected but ')' found!"},
    {"on DuzaEvent(a) do ;\non DuzaEvent(b) do ;", "Compiling error at Main line 2: Event 'DuzaEvent' redeclared!"},
    {"on DuzaEvent(a) marked 2 ;", "Compiling error at Main line 1: 'do' expected but ';' found!"},
    // Bodies.
    {"function f(); export x; begin end;", "Compiling error at Main line 1: 'export' definition inside program block!"},
    {"starting global x; begin end;", "Compiling error at Main line 1: 'global' definition in mission module!"},
    {"starting function f; begin end; begin end;", "Compiling error at Main line 1: function definition inside program block!"},
    {"on DuzaEvent(a) do function f; begin end; ;", "Compiling error at Main line 1: function definition inside program block!"},
    {"var x; starting begin if 1 then x := 1; else x := 2; end;", "Compiling error at Main line 1: 'end' or command expected but 'else' found!"},
    {"var x; starting begin x := 1; ontime; end;", "Compiling error at Main line 1: 'end' or command expected but 'ontime' found!"},
    {"var x; starting repeat x := 1 x := 2 until 1;", "Compiling error at Main line 1: 'until' or command expected but 'x' found!"},
    {"var x; starting if 1 x := 1;", "Compiling error at Main line 1: 'then' expected but 'x' found!"},
    {"var x; starting while 1 x := 1;", "Compiling error at Main line 1: 'do' expected but 'x' found!"},
    {"var x; starting for x in [1] x := 1;", "Compiling error at Main line 1: 'do' expected but 'x' found!"},
    {"var x; starting for 1 do ;", "Compiling error at Main line 1: 'identifier' expected but '1' found!"},
    {"var x; starting for x to 1 do ;", "Compiling error at Main line 1: 'in', '=' or ':=' expected but 'to' found!"},
    {"var x; starting for x := 1 of 2 do ;", "Compiling error at Main line 1: 'to' or 'downto' expected but 'of' found!"},
    {"var x; starting case x 1: ; end;", "Compiling error at Main line 1: 'of' expected but '1' found!"},
    {"var x; starting case x of 1 x := 1; end;", "Compiling error at Main line 1: ':' expected but 'x' found!"},
    {"var x; starting case x of 1: x := 1 end;", "Compiling error at Main line 1: ';' expected but 'end' found!"},
    {"var x; starting case x of 1: ; else x := 2; x := 3; end;", "Compiling error at Main line 1: 'else' used twice in case command!"},
    {"var x; starting x := (1 + 2;", "Compiling error at Main line 1: ')' expected but ';' found!"},
    {"var x; starting x := [1, 2;", "Compiling error at Main line 1: ',' or ']' expected but ';' found!"},
    {"var x; starting x := x[1;", "Compiling error at Main line 1: ']' expected but ';' found!"},
    {"var x; starting x := Rand(1 2);", "Compiling error at Main line 1: ')' or ',' expected but '2' found!"},
    {"var x; starting x := 1 + ;", "Compiling error at Main line 1: Expression expected!"},
    {"var x; starting x := [,];", "Compiling error at Main line 1: Expression expected!"},
    {"var x; starting x := 1 = not 1;", "Compiling error at Main line 1: Expression expected!"},
    {"var x; starting tick 5;", "Compiling error at Main line 1: '=' or ':=' expected but '5' found!"},
    {"var x; starting break;", "Compiling error at Main line 1: command 'break' outside of loop!"},
    {"var x; starting continue;", "Compiling error at Main line 1: command 'continue' outside of loop!"},
    {"starting begin ; end", "Compiling error at Main line 1: ';' expected but 'end_of_file' found!"},
    // Linking.
    {"var x;\n\nstarting\n  x := y;", "Linking error at Main line 4: undefined identifier 'y'!"},
    {"function f(a, b); begin end; starting f(1);", "Linking error at Main line 1: type of function 'f' don't match!"},
    {"var x; function g(var a); begin end; starting g(x + 1);", "Linking error at Main line 1: type of function 'g' don't match!"},
    {"function g(var a); begin end; starting g(all_units);", "Linking error at Main line 1: read only variable 3 used as var parameter!"},
    {"var x; starting x(1);", "Linking error at Main line 1: variable 'x' used as a function!"},
    {"function f; begin end; starting f := 1;", "Linking error at Main line 1: function 'f' used as left value!"},
    {"function f(a); begin end; var x; starting x := f;", "Linking error at Main line 1: function 'f' type don't match!"},
    {"function f; begin end; function g(var a); begin end; starting g(f);", "Linking error at Main line 1: function 'f' used as var parameter!"},
    {"starting Rand(1);", "Linking error at Main line 1: type of qm function 'Rand' don't match!"},
};

// Has no state of its own and serves only to hand a row to the test. The parameterized suite is
// registered under the prefix Table, which keeps it apart from the plain tests below that use the
// same suite name.
class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, ReportTheTextWithModuleAndLine) {
  const ProgramRun run = RunProgram(GetParam().source);
  // Not fatal, so that the texts are still compared, and the source shown, when a faulty program
  // compiles after all.
  EXPECT_FALSE(run.compiled);
  EXPECT_EQ(run.error, GetParam().error) << GetParam().source;
}

// Takes every row of the array, so a new row becomes a test without further changes. The tests are
// numbered by row, and a row put in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, testing::ValuesIn(kErrors));

TEST(CompileErrors, TwoModulesExportingOneNameCollide) {
  const ProgramRun run = RunModules({{"A", "export x;"}, {"B", "var y;\nexport x;"}});
  EXPECT_EQ(run.error, "Compiling error at B line 2: identifier redefined 'x'!");
}

TEST(CompileErrors, ALibraryErrorNamesTheLibrary) {
  const ProgramRun run = RunModules({{"A", "var x;"}, {"Lib", "var y;\n\n  y := 1;"}});
  EXPECT_EQ(run.error, "Compiling error at Lib line 3: definition or trigger expected but 'y' found!");
}

TEST(CompileErrors, CodeBeyondTheCodeArrayIsAnError) {
  std::string source = "var x; starting begin\n";
  // In the listing test an assignment of a constant takes eight code words, 0 to 7; at that rate
  // 40000 of them need 320000.
  for (int i = 0; i < 40000; ++i) source += "x := 1;\n";
  // Closes the block, so that the source is complete and its size is the only thing left to fail.
  source += "end;";
  const ProgramRun run = RunProgram(source);
  EXPECT_FALSE(run.compiled);
  // Only this part of the text is checked, because the line at which the array runs full depends
  // on its size and on how many words each statement takes.
  EXPECT_NE(run.error.find(": code too long!"), std::string::npos) << run.error;
}

}  // namespace
}  // namespace duza::test
