// qm_zudiveDIZ started as a child process on a good and on an empty program folder.
#include <gtest/gtest.h>

#include "editor/editor_main.h"
#include "test_support/program_process.h"

namespace {

class EditorProgram : public test_support::ProgramFolderProcess {
 protected:
  EditorProgram() : ProgramFolderProcess(QUEL_EDITOR_PROGRAM, "editor") {}
};

TEST_F(EditorProgram, StartsOnAGoodFolderWithItsLooseFiles) {
  ASSERT_TRUE(MakeGoodFolder());
  const test_support::ProgramResult run = Run({});
  // The test has no display: the start-up runs, then the program says so and ends.
  EXPECT_EQ(run.exitCode, editor::kEditorExitNoDisplay) << run.output;
  EXPECT_NE(run.output.find("qm_zudiveDIZ: no display to show the editor on"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Opened: Data1 | "), std::string::npos) << run.output;
  // The program folder itself joins the data chain.
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Opened:  | " + HostPath("")), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Profile: Commander"), std::string::npos) << run.output;
  // The fixed graphics loaded from the folder: its one cursor.
  EXPECT_NE(run.output.find("qm_zudiveDIZ: Graphics: 1 picture sets loaded"), std::string::npos) << run.output;
  // The definitions of a session loaded from the folder: the demo definitions.
  if (std::getenv("QUEL_TEST_SOURCE_DIR")) {
    EXPECT_NE(run.output.find("qm_zudiveDIZ: Definitions: people classes 1..12, building types 1..12"), std::string::npos)
        << run.output;
  }
}

TEST_F(EditorProgram, StopsWithFileNotFoundOnAnEmptyFolder) {
  const test_support::ProgramResult run = Run({});
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.exitCode, -1) << run.output;
  EXPECT_NE(run.output.find("File not found: " + HostPath("Data3.QMP")), std::string::npos) << run.output;
}

}  // namespace
