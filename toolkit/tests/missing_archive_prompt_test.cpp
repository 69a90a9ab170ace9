#include "toolkit/missing_archive_prompt.h"

#include <gtest/gtest.h>

#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "platform/message_box.h"

namespace {

class MissingArchivePrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::u16string> texts(500, u"-");
    texts[491] = u"Insert the disc that holds the campaign";
    foundation::SetTextsBin(foundation::BuildTextsBin(foundation::kIdentListVersion, texts));
  }
  void TearDown() override { foundation::ResetLanguageTexts(); }
};

TEST_F(MissingArchivePrompt, OkGivesUpOnTheArchive) {
  platform::ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(platform::MessageBoxResult::Ok);
  toolkit::AskMissingArchive("am05");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const auto box = boxes.Shown()[0];
  EXPECT_EQ(box.caption, "Information");
  EXPECT_EQ(box.text, "Insert the disc that holds the campaign");
  EXPECT_EQ(box.buttons, platform::MessageBoxButtons::OkCancel);
}

TEST_F(MissingArchivePrompt, CancelEndsTheProcessWithCode1) {
  EXPECT_EXIT(
      {
        platform::ScriptedMessageBoxes boxes;
        boxes.QueueAnswer(platform::MessageBoxResult::Cancel);
        toolkit::AskMissingArchive("am05");
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
