// QuelOGL started as a child process on a good and on an empty program folder.
// On a good folder it shows its window until asked to close it.
#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "foundation/error_report.h"
#include "game/game_main.h"
#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace {

class GameProgram : public test_support::ProgramFolderProcess {
 protected:
  GameProgram() : ProgramFolderProcess(QUEL_GAME_PROGRAM, "game") {}
};

TEST_F(GameProgram, StartsOnAGoodFolderAndEndsWithCodeZeroWhenItsWindowCloses) {
  ASSERT_TRUE(MakeGoodFolder());
  const test_support::ProgramResult run = RunUntilWindow({});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(LogHas("Running in window. ReqScrDim:1024x768")) << "quel.ini [Main] Windowed at the game mode";
  EXPECT_TRUE(LogHas("wm_destroy"));
  EXPECT_NE(run.output.find("QuelOGL: Opened: Data1 | "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("QuelOGL: Opened: Data3 | "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("data5 | "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("QuelOGL: Profile: Commander"), std::string::npos) << run.output;
  // The fixed graphics loaded from the folder: its one cursor.
  EXPECT_NE(run.output.find("QuelOGL: Graphics: 1 picture sets loaded"), std::string::npos) << run.output;
  // The definitions of a session loaded from the folder: the demo definitions.
  if (std::getenv("QUEL_TEST_SOURCE_DIR")) {
    EXPECT_NE(run.output.find("QuelOGL: Definitions: people classes 1..12, building types 1..12"), std::string::npos)
        << run.output;
  }
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

// Every hook of the engine is set once the game started, or listed as empty in
// the game with its reason (engine/empty_hooks.cpp).
TEST_F(GameProgram, EveryHookIsSetAfterTheStartOrListed) {
  ASSERT_TRUE(MakeGoodFolder());
  ::setenv("QUEL_CHECK_HOOKS", "1", 1);
  const test_support::ProgramResult run = Run({});
  ::unsetenv("QUEL_CHECK_HOOKS");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("QuelOGL: hooks checked: 0 problems"), std::string::npos) << run.output;
}

// Without a display the game says so in one line and ends instead of running
// unseen: the video layer no longer falls back to its offscreen driver.
TEST_F(GameProgram, WithoutADisplayItSaysSoInOneLineAndEnds) {
  ASSERT_TRUE(MakeGoodFolder());
  const test_support::ProgramResult run = RunWithoutDisplay({});
  EXPECT_EQ(run.exitCode, game::kExitNoDisplay) << run.output;
  EXPECT_EQ(run.output.rfind("QuelOGL: No display could be opened (DISPLAY and WAYLAND_DISPLAY are not set): ", 0), 0u)
      << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "Error_Logs")) << "not a crash";
}

TEST_F(GameProgram, StopsWithFileNotFoundOnAnEmptyFolder) {
  const test_support::ProgramResult run = Run({});
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.exitCode, -1) << run.output;
  EXPECT_NE(run.output.find("File not found: " + HostPath("Data3.QMP")), std::string::npos) << run.output;
}

TEST_F(GameProgram, ErrorInTheStartUpTakesTheCrashPath) {
  ASSERT_TRUE(MakeGoodFolder());
  const test_support::ProgramResult run = Run({"mod", ".."});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("mod: bad name '..'"), std::string::npos) << run.output;
  const std::filesystem::path log = root_ / "program" / "Error_Logs" / "ErrorLog0000.txt";
  ASSERT_TRUE(std::filesystem::exists(log));
  // The game's report gives its multiplayer session's state after
  // "Multiplayer", and no line of the scripts' position.
  const std::string report = test_support::ReadHostFile(log);
  const size_t multiplayer = report.find(foundation::ReportValueLine("Multiplayer", "False"));
  const size_t state = report.find(foundation::ReportValueLine("Multi.GameState", "NotConnected"));
  ASSERT_NE(multiplayer, std::string::npos) << report;
  ASSERT_NE(state, std::string::npos) << report;
  EXPECT_LT(multiplayer, state);
  EXPECT_NE(report.find(foundation::ReportValueLine("Multi.IAMServer", "False")), std::string::npos) << report;
  EXPECT_NE(report.find("MultiDef.MapName"), std::string::npos) << report;
  EXPECT_EQ(report.find("DuzaInfo"), std::string::npos) << report;
}

}  // namespace
