// QuelOGL started as a child process on a good and on an empty program folder.
// On a good folder it shows its window until asked to close it.
#include <gtest/gtest.h>

#include "test_support/program_process.h"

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
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

TEST_F(GameProgram, StopsWithFileNotFoundOnAnEmptyFolder) {
  const test_support::ProgramResult run = Run({});
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.exitCode, -1) << run.output;
  EXPECT_NE(run.output.find("File not found: " + EnginePath("Data3.QMP")), std::string::npos) << run.output;
}

TEST_F(GameProgram, ErrorInTheStartUpTakesTheCrashPath) {
  ASSERT_TRUE(MakeGoodFolder());
  const test_support::ProgramResult run = Run({"mod", ".."});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("mod: bad name '..'"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(root_ / "program" / "Error_Logs" / "ErrorLog0000.txt"));
}

}  // namespace
