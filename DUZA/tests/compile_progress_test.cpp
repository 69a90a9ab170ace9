// The steps an editor compilation tells its progress window, cancelling it,
// and where a compile error lies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DUZA/duza_hooks.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_machine.h"
#include "DUZA/script_modules.h"
#include "DUZA/tests/duza_test_support.h"

namespace duza::test {
namespace {

struct Step {
  TDuzaCompileStep step;
  std::string name;
  int32_t value;
  bool operator==(const Step&) const = default;
};

class CompileProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScripts(); }
  void TearDown() override {
    DuzaHooks.read_source = nullptr;
    DuzaHooks.compile_progress = nullptr;
    DuzaHooks.compile_error = nullptr;
    DuzaHooks.report_error = nullptr;
    ResetScripts();
  }
  // Compiles the modules (name, text) the way the editor does, following every
  // step; the hook answers false from the step cancel_at on (-1 never).
  bool Compile(const std::vector<TDuzaSource>& sources, int cancel_at = -1) {
    return CompileWith(sources, [] {}, nullptr, cancel_at);
  }
  // The same with more entries in the module list (added by more, whose modules
  // the hook does not serve) and other options than the editor's.
  bool CompileWith(const std::vector<TDuzaSource>& sources, const std::function<void()>& more,
                   const TDuzaCompileOptions* other = nullptr, int cancel_at = -1) {
    DuzaMachine.ScriptModuleLists = {};
    DuzaMachine.ScriptModuleLists.folder = "Missions\\Test\\";
    for (const TDuzaSource& s : sources) DuzaMachine.ScriptModuleLists.modules.push_back("+" + s.module);
    more();
    DuzaHooks.read_source = [sources](int32_t module, const std::string&, std::string& text) {
      if (module < 0 || module >= static_cast<int32_t>(sources.size())) return false;
      text = sources[static_cast<size_t>(module)].text;
      return true;
    };
    DuzaHooks.compile_progress = [this, cancel_at](TDuzaCompileStep step, const std::string& name, int32_t value) {
      steps.push_back({step, name, value});
      return cancel_at < 0 || static_cast<int>(steps.size()) <= cancel_at;
    };
    DuzaHooks.compile_error = [this](const std::string& file, int32_t line, const std::string& message) {
      errors.push_back(file + ":" + std::to_string(line) + ": " + message);
    };
    DuzaHooks.report_error = [this](const std::string&, const std::string& message) { reports.push_back(message); };
    TDuzaCompileOptions options;
    options.editor = true;
    return DuzaCompileAll(other != nullptr ? *other : options);
  }
  // n lines of a harmless statement, CRLF-ended.
  static std::string Lines(int n, const std::string& first) {
    std::string text = first + "\r\n";
    for (int i = 1; i < n; ++i) text += "var v" + std::to_string(i) + ";\r\n";
    return text;
  }
  std::vector<Step> steps;
  std::vector<std::string> errors, reports;
};

TEST_F(CompileProgressTest, TheStepsComeInTheirOrderWithTheLinesOfEachModule) {
  ASSERT_TRUE(Compile({{"Main", Lines(25, "var a;")}, {"Second", "var b;\nvar c;"}})) << DuzaCompiler.DuzaLastCompileError;
  using S = TDuzaCompileStep;
  const std::vector<Step> expected = {
      {S::kBegin, "", 0},           {S::kAddModule, "Main", 25},    {S::kAddModule, "Second", 0},
      {S::kStartModule, "Main", 0}, {S::kProgress, "", 10},         {S::kProgress, "", 20},
      {S::kEndModule, "Main", 0},   {S::kStartModule, "Second", 0}, {S::kEndModule, "Second", 0},
      {S::kLinking, "", 0},         {S::kDone, "", 0}};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(DuzaMachine.DuzaScriptsEnabled);
}

TEST_F(CompileProgressTest, ACancelledCompilationIsNeitherLinkedNorSuccessful) {
  // Cancelled at the first progress step: the modules are still compiled, then
  // nothing is linked and nothing is reported as an error.
  EXPECT_FALSE(Compile({{"Main", Lines(25, "var a;")}}, 4));
  EXPECT_FALSE(DuzaMachine.DuzaScriptsEnabled);
  bool linked = false;
  for (const Step& s : steps) linked = linked || s.step == TDuzaCompileStep::kLinking;
  EXPECT_FALSE(linked);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().step, TDuzaCompileStep::kDone);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(CompileProgressTest, ACompileErrorNamesItsModulesFileAndLine) {
  EXPECT_FALSE(Compile({{"Main", "var a;\r\n"}, {"Second", "var b;\r\n\r\nx := 1;\r\n"}}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Missions\\Test\\Second.src:3: Compiling error at Second line 3: definition or trigger expected but 'x' "
            "found!");
  EXPECT_TRUE(reports.empty());
}

// An enabled module whose file is not there stops the compilation, naming the
// module and its file; a disabled one is not read at all. The game's start gets
// the error as an exception.
TEST_F(CompileProgressTest, AnEnabledModuleWithoutItsFileIsACompileError) {
  const auto with = [](const char* ghost) {
    return [ghost] {
      DuzaMachine.ScriptModuleLists.modules.push_back(ghost);
    };
  };
  DuzaMachine.ScriptModuleLists = {};
  EXPECT_FALSE(CompileWith({{"Main", "var a;\r\n"}}, with("+Ghost")));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Missions\\Test\\Ghost.src:0: The module Ghost is enabled, but its file Missions/Test/Ghost.src "
                       "does not exist");
  EXPECT_FALSE(DuzaMachine.DuzaScriptsEnabled);
  errors.clear();
  EXPECT_TRUE(CompileWith({{"Main", "var a;\r\n"}}, with("-Ghost"))) << DuzaCompiler.DuzaLastCompileError;
  EXPECT_TRUE(errors.empty());
  TDuzaCompileOptions game;
  EXPECT_THROW(CompileWith({{"Main", "var a;\r\n"}}, with("+Ghost"), &game), EDuzaCompileError);
}

}  // namespace
}  // namespace duza::test
