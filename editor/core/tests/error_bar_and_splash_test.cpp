// The main window's error bar, which blinks a new error five times, and the
// start-up window's pictures file splash.imgs.
#include "editor/core/error_bar.h"
#include "editor/core/splash_images.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "graphics/pictures/png_files.h"

namespace editor {
namespace {

// Tests two separate parts of the main program's windows. The error bar is driven by Tick, which
// takes a message from the mailbox, keeps it as the shown text and switches the red state from
// tick to tick. The splash file is built in memory by JoinSplashImages, split again, and then
// damaged in five ways to check the exact error text for each.
TEST(ErrorBar, ANewErrorBlinksFiveTimesAndAnEmptyMailboxClearsIt) {
  TErrorBar bar;
  bar.Tick();
  EXPECT_EQ(bar.Text(), "Last Error: None");
  EXPECT_FALSE(bar.red);
  bar.mailbox = "[Demo]12: division by zero";
  std::string reds;
  for (int i = 0; i < 12; ++i) {
    bar.Tick();
    reds += bar.red ? 'R' : '.';
  }
  // The tick that takes the message is already red; ticks 1, 3, 5, 7 and 9 are red, and from the
  // tenth on the bar stays plain.
  EXPECT_EQ(reds, "R.R.R.R.R...");
  EXPECT_EQ(bar.mailbox, kErrorMailboxEmpty) << "taken";
  EXPECT_EQ(bar.Text(), "Last Error: [Demo]12: division by zero");
  // A second error restarts the blinking; "nil" keeps what is shown.
  bar.mailbox = "second";
  bar.Tick();
  EXPECT_TRUE(bar.red);
  bar.Tick();
  EXPECT_EQ(bar.Text(), "Last Error: second");
  bar.mailbox.clear();
  bar.Tick();
  EXPECT_EQ(bar.Text(), "Last Error: None");
  EXPECT_FALSE(bar.red);
}

// The level fills all three channels, so the picture is a uniform grey.
std::vector<uint8_t> Png(int32_t width, int32_t height, uint8_t red) {
  graphics::TRgbImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 3), red)};
  return graphics::EncodePng(image);
}

TEST(SplashImages, SplitsThePicturesAndRefusesADamagedFile) {
  const std::vector<uint8_t> a = Png(4, 3, 10), b = Png(2, 2, 200);
  const std::vector<uint8_t> file = JoinSplashImages({a, b});
  const auto pictures = SplitSplashImages(file, "splash.imgs");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(std::vector<uint8_t>(pictures[0].begin(), pictures[0].end()), a);
  EXPECT_EQ(graphics::DecodePng(pictures[1], "splash").width, 2);
  EXPECT_TRUE(SplitSplashImages(JoinSplashImages({}), "splash.imgs").empty());

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> short_count = file;
  // The count is four bytes, lowest first, so byte 0 turns 2 into 3.
  short_count[0] = 3;  // a third picture that is not there
  std::vector<uint8_t> negative = file;
  // Byte 3 holds the sign bit: 2 becomes -2147483648 + 2 = -2147483646.
  negative[3] = 0x80;
  std::vector<uint8_t> not_png = file;
  // Skips the count and the first picture, then spoils the second byte of the next PNG signature.
  not_png[4 + a.size() + 1] = 'X';
  // The last case drops five bytes, which cuts into the 12-byte end chunk of picture 2 and leaves
  // its signature whole.
  const Case cases[] = {
      {"no count", {1, 0}, "splash.imgs: shorter than its picture count"},
      {"negative count", negative, "splash.imgs: picture count -2147483646"},
      {"count past the end", short_count, "splash.imgs: picture 3 is no PNG picture"},
      {"second no PNG", not_png, "splash.imgs: picture 2 is no PNG picture"},
      {"cut in a chunk", std::vector<uint8_t>(file.begin(), file.end() - 5), "splash.imgs: picture 2 is cut short"},
  };
  for (const Case& c : cases) {
    try {
      SplitSplashImages(c.bytes, "splash.imgs");
      // Does not leave the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << " was read";
    } catch (const foundation::ELoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.what;
    }
  }
}

}  // namespace
}  // namespace editor
