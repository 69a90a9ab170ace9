// "&Run" of the script editor: a mission whose code.bin is current runs at
// once without a compile; a newer module compiles first, or asks to restart
// once the session's scripts have started.
#include "editor/core/script_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "DUZA/script_compiler.h"
#include "DUZA/script_threads.h"
#include "session/tests/session_files_fixture.h"

namespace editor {
namespace {

TEST(ScriptRunStep, RunsAtOnceOnlyWithCurrentCode) {
  EXPECT_EQ(ScriptRunStep(true, false), TScriptRun::kRunNow);
  EXPECT_EQ(ScriptRunStep(true, true), TScriptRun::kRunNow);
  EXPECT_EQ(ScriptRunStep(false, false), TScriptRun::kCompileFirst);
  EXPECT_EQ(ScriptRunStep(false, true), TScriptRun::kRestartFirst);
}

class ScriptRun : public session::files_test::SessionFilesTest {
 protected:
  void TearDown() override {
    duza::DuzaFreeScriptState();
    duza::DuzaMachine.DuzaScriptsEnabled = false;
    SessionFilesTest::TearDown();
  }
};

TEST_F(ScriptRun, CurrentCodeSkipsTheCompileAndANewerModuleDoesNot) {
  MakeMission("Run\\m", {"+Main"});
  Write(P("Missions\\Run\\m\\Main.src"), "export r;\r\nstarting r := 1;\r\n");
  duza::DuzaMachine.ScriptModuleLists.folder = "Missions\\Run\\m\\";
  EXPECT_FALSE(ScriptCodeCurrent("Run\\m")) << "no code yet";
  duza::TDuzaCompileOptions options;
  options.editor = true;
  options.codeFile = Path("prog\\Missions\\Run\\m\\code.bin");
  ASSERT_TRUE(duza::DuzaCompileAll(options));
  ASSERT_TRUE(ScriptCodeCurrent("Run\\m"));
  EXPECT_EQ(ScriptRunStep(ScriptCodeCurrent("Run\\m"), duza::DuzaMachine.DuzaStartingStarted), TScriptRun::kRunNow);

  // The module edited after the compile: its code is no longer current.
  const std::filesystem::path module = Host(P("Missions\\Run\\m\\Main.src"));
  std::filesystem::last_write_time(module, std::filesystem::last_write_time(module) + std::chrono::seconds(10));
  EXPECT_FALSE(ScriptCodeCurrent("Run\\m"));
  EXPECT_EQ(ScriptRunStep(ScriptCodeCurrent("Run\\m"), false), TScriptRun::kCompileFirst);
  EXPECT_EQ(ScriptRunStep(ScriptCodeCurrent("Run\\m"), true), TScriptRun::kRestartFirst);
  // Without loaded code nothing is current, whatever code.bin says.
  duza::DuzaMachine.DuzaScriptsEnabled = false;
  std::filesystem::last_write_time(Host(P("Missions\\Run\\m\\code.bin")),
                                   std::filesystem::last_write_time(module) + std::chrono::seconds(10));
  EXPECT_FALSE(ScriptCodeCurrent("Run\\m"));
  EXPECT_FALSE(ScriptCodeCurrent("")) << "an unsaved mission has no code file";
}

}  // namespace
}  // namespace editor
