// qm_zudiveDIZ started as a child process on a good and on an empty program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/tests/program_process.h"

namespace {

namespace fs = std::filesystem;

class EditorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("quel_editor_program_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
  }
  void TearDown() override { fs::remove_all(root_); }
  program_test::ProgramResult Run(const std::vector<std::string>& args) {
    return program_test::RunProgram(QUEL_EDITOR_PROGRAM, args, root_ / "program", root_ / "registry");
  }
  fs::path root_;
};

TEST_F(EditorProgram, StartsOnAGoodFolderWithItsLooseFiles) {
  ASSERT_TRUE(program_test::MakeProgramFolder(root_ / "program", root_ / "sources"));
  const program_test::ProgramResult run = Run({});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Opened: Data1 | "), std::string::npos) << run.output;
  // The program folder itself joins the data chain.
  const std::string folder = platform::HostToEngine((root_ / "program").string()) + "\\";
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Opened:  | " + folder), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Profile: Commander"), std::string::npos) << run.output;
}

TEST_F(EditorProgram, StopsWithFileNotFoundOnAnEmptyFolder) {
  const program_test::ProgramResult run = Run({});
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.exitCode, -1) << run.output;
  const std::string data3 = platform::HostToEngine((root_ / "program" / "Data3.QMP").string());
  EXPECT_NE(run.output.find("File not found: " + data3), std::string::npos) << run.output;
}

}  // namespace
