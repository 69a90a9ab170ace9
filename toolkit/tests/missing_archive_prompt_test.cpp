/*
 * Checks the question asked when an archive is missing, with scripted message boxes in place of
 * real ones. The fixture installs a small text table, the scripted answer is queued before the
 * call, and the test then looks at the box shown or at the exit code.
 */
#include "engine/engine_modules.h"
#include "toolkit/missing_archive_prompt.h"

#include <gtest/gtest.h>

#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "platform/message_box.h"
#include "test_support/fatal_stop.h"

namespace {

class MissingArchivePrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    // All entries but 491 are a dash, so a prompt that read the wrong index would show it. The
    // caption "Information" therefore does not come from this table.
    std::vector<std::u16string> texts(500, u"-");
    texts[491] = u"Insert the disc that holds the campaign";
    foundation::SetTextsBin(foundation::BuildTextsBin(foundation::kIdentListVersion, texts));
  }
  void TearDown() override { engine::ResetEngineParts({"language texts"}); }
};

TEST_F(MissingArchivePrompt, OkGivesUpOnTheArchive) {
  platform::ScriptedMessageBoxes boxes;
  // The answer must be queued before the call, which returns normally on Ok.
  boxes.QueueAnswer(platform::MessageBoxResult::Ok);
  toolkit::AskMissingArchive("am05");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const auto box = boxes.Shown()[0];
  EXPECT_EQ(box.caption, "Information");
  EXPECT_EQ(box.text, "Insert the disc that holds the campaign");
  EXPECT_EQ(box.buttons, platform::MessageBoxButtons::OkCancel);
}

TEST_F(MissingArchivePrompt, CancelEndsTheProcessWithCode1) {
  // The process ends through the engine's one process-ending function.
  test_support::InterceptFatalStops intercept;
  platform::ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(platform::MessageBoxResult::Cancel);
  // The interception turns the end of the process into an exception, so the exit code can be read
  // and the test program survives.
  try {
    toolkit::AskMissingArchive("am05");
    ADD_FAILURE() << "Cancel returned";
  } catch (const test_support::FatalStop& stop) {
    EXPECT_EQ(stop.exitCode(), 1);
  }
}

}  // namespace
