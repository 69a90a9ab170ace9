// QuelOGL started as a child process on a good and on an empty program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/tests/program_process.h"

namespace {

namespace fs = std::filesystem;

class GameProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("quel_game_program_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
  }
  void TearDown() override { fs::remove_all(root_); }
  program_test::ProgramResult Run(const std::vector<std::string>& args) {
    return program_test::RunProgram(QUEL_GAME_PROGRAM, args, root_ / "program", root_ / "registry");
  }
  fs::path root_;
};

TEST_F(GameProgram, StartsOnAGoodFolder) {
  ASSERT_TRUE(program_test::MakeProgramFolder(root_ / "program", root_ / "sources"));
  const program_test::ProgramResult run = Run({});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("QuelOGL: Opened: Data1 | "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("QuelOGL: Opened: Data3 | "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("data5 | "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("QuelOGL: Profile: Commander"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

TEST_F(GameProgram, StopsWithFileNotFoundOnAnEmptyFolder) {
  const program_test::ProgramResult run = Run({});
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.exitCode, -1) << run.output;
  const std::string data3 = platform::HostToEngine((root_ / "program" / "Data3.QMP").string());
  EXPECT_NE(run.output.find("File not found: " + data3), std::string::npos) << run.output;
}

TEST_F(GameProgram, ErrorInTheStartUpTakesTheCrashPath) {
  ASSERT_TRUE(program_test::MakeProgramFolder(root_ / "program", root_ / "sources"));
  const program_test::ProgramResult run = Run({"mod", ".."});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("mod: bad name '..'"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(root_ / "program" / "Error_Logs" / "ErrorLog0000.txt"));
}

}  // namespace
