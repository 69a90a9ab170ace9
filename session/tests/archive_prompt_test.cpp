/*
 * Tests the question asked when an archive is missing, with scripted message boxes giving the
 * answers. The fixture installs a text table that holds the question and points the program folder
 * at a temporary one. One test answers No through the installed hook, the other answers Yes by
 * calling the handler directly. Texts, hook and program folder are global, so the teardown undoes
 * all three.
 */
#include "engine/engine_modules.h"
#include "session/archive_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/archive/pak_module.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "test_support/fatal_stop.h"
#include "test_support/temp_folder.h"
#include "foundation/foundation_hooks.h"

namespace {

namespace fs = std::filesystem;

class InGameArchivePrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table must reach past index 491; the dash in the other entries makes a prompt with a
    // wrong text number fail the comparison.
    std::vector<std::u16string> texts(500, u"-");
    texts[491] = u"Start the launcher to fetch the archive?";
    foundation::SetTextsBin(foundation::BuildTextsBin(foundation::kIdentListVersion, texts));
    temp_ = std::make_unique<test_support::TempFolder>("prompt");
    folder_ = temp_->Host();
    platform::SetProgramFolder(folder_.string());
  }
  void TearDown() override {
    engine::ResetEngineParts({"language texts"});
    foundation::FoundationHooks.archive_missing = nullptr;
    platform::SetProgramFolder("");
    temp_.reset();
  }
  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path folder_;
};

TEST_F(InGameArchivePrompt, NoGivesUpOnTheArchive) {
  session::UseInGameArchivePrompt();
  ASSERT_TRUE(foundation::FoundationHooks.archive_missing);
  platform::ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(platform::MessageBoxResult::No);
  // After No the handler returns to its caller, so the box can be examined afterwards.
  foundation::FoundationHooks.archive_missing("am05");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Start the launcher to fetch the archive?");
  EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
}

TEST_F(InGameArchivePrompt, YesEndsTheGameAndStartsNothing) {
  // A launcher beside the game would write its arguments where the test sees them.
  const fs::path marker = folder_ / "started.txt";
  {
    std::ofstream script(folder_ / "quel");
    script << "#!/bin/sh\necho \"$@\" > '" << marker.string() << "'\n";
  }
  fs::permissions(folder_ / "quel", fs::perms::owner_all);
  // The process ends through the engine's one process-ending function.
  test_support::InterceptFatalStops intercept;
  platform::ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(platform::MessageBoxResult::Yes);
  // The intercepted process end arrives as an exception, so the line after the call is reached
  // only if the handler returns.
  try {
    session::missing_archive_handler("am05");
    ADD_FAILURE() << "the handler returned after the second answer";
  } catch (const test_support::FatalStop& stop) {
    EXPECT_EQ(stop.exitCode(), 0);
  }
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
