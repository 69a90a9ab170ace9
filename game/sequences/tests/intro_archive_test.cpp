// The developer's "make_intros" start: the program packs the videos folder into
// Disk2\Data5 and ends with code 0; a second run keeps what did not change.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(IntroArchive, MakeIntrosPacksTheVideosFolderAndEnds) {
  test_support::TempFolder temp("make_intros");
  const fs::path program = temp.Host("program");
  fs::create_directories(program / "videos");
  test_support::WriteHostFile(program / "videos" / "intro.frm", "a video's bytes");
  const test_support::ProgramResult first =
      test_support::RunProgram(QUEL_GAME_PROGRAM, {"make_intros"}, program, temp.Host("registry"));
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(fs::exists(program / "Disk2" / "Data5.QMP")) << first.output;
  EXPECT_NE(first.output.find("Data5.QMP: 1 members written, 0 kept"), std::string::npos) << first.output;
  const test_support::ProgramResult again =
      test_support::RunProgram(QUEL_GAME_PROGRAM, {"make_intros"}, program, temp.Host("registry"));
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("Data5.QMP: 0 members written, 1 kept"), std::string::npos) << again.output;
}

}  // namespace
