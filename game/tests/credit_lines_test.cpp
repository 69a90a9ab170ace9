// The credits: the line table read and written, one frame's lines over the
// background (the pixel rule, fading, the look change and spacing), and the
// title window's scroll, end and logo bar.
#include "game/credit_lines.h"
#include "game/title_form.h"

#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/graphics_state.h"

namespace game {
namespace {

constexpr size_t kArea = static_cast<size_t>(kCreditsWidth) * kCreditsHeight;

// A look of width x height whose every pixel is (f, a).
TCreditLook AddLook(TCreditSet& set, int32_t width, int32_t height, uint8_t f, uint8_t a) {
  TCreditLook look{width, height, set.pixels.size()};
  for (int32_t i = 0; i < width * height; ++i) set.pixels.insert(set.pixels.end(), {f, a});
  return look;
}

TCreditSet OneLine(char kind, uint8_t f1, uint8_t a1, uint8_t f2, uint8_t a2, int32_t w1 = 10, int32_t w2 = 10) {
  TCreditSet set;
  TCreditLine line;
  line.kind = kind;
  line.look1 = AddLook(set, w1, 4, f1, a1);
  line.look2 = AddLook(set, w2, 4, f2, a2);
  set.lines.push_back(line);
  return set;
}

class CreditFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    grey_ = graphics::RGBTo16(128, 128, 128);
    background_.assign(kArea, grey_);
  }
  void TearDown() override { graphics::GraphicsState.use565 = saved565_; }
  // The set drawn with its first line's top at row y (a "-" line starts 12 below the position).
  std::vector<uint16_t> Draw(const TCreditSet& set, int32_t y, bool* visible = nullptr) {
    std::vector<uint16_t> work = background_;
    const bool v = DrawCreditLines(set, 12 - y, frame_, background_, work);
    if (visible) *visible = v;
    return work;
  }
  graphics::RGB8 At(const std::vector<uint16_t>& work, int32_t x, int32_t y) const {
    return graphics::Unpack16(work[static_cast<size_t>(y) * kCreditsWidth + x]);
  }
  TCreditsFrame frame_;
  std::vector<uint16_t> background_;
  uint16_t grey_ = 0;
  bool saved565_ = false;
};

TEST_F(CreditFrame, ThePixelRuleMixesTextAndBackground) {
  const struct {
    uint8_t f, a;
    int expected;  // the red channel, 5 bits shifted up
  } cases[] = {{0, 255, 248}, {255, 0, 128}, {0, 0, 0}, {128, 0, 64}, {255, 128, 248}, {0, 128, 128}};
  for (const auto& c : cases) {
    // Row 450: below the look change and above the bottom fade, so look 1 plainly.
    const std::vector<uint16_t> work = Draw(OneLine('-', c.f, c.a, 0, 0), 450);
    EXPECT_NEAR(At(work, 400, 451).r, c.expected, 8) << "f " << int(c.f) << " a " << int(c.a);
  }
}

TEST_F(CreditFrame, LinesAboveTheChangeTakeLookTwoAndBetweenABlendOfBothWidths) {
  const TCreditSet set = OneLine('-', 0, 255, 0, 255, 10, 30);
  // Above the change (row 200): look 2, 30 wide and centred.
  std::vector<uint16_t> work = Draw(set, 200);
  EXPECT_EQ(At(work, 385, 201).r, 248);
  EXPECT_EQ(At(work, 384, 201).r, 128);
  // Below it (row 400): look 1, 10 wide.
  work = Draw(set, 400);
  EXPECT_EQ(At(work, 395, 401).r, 248);
  EXPECT_EQ(At(work, 394, 401).r, 128);
  // Across it (rows 349..352): the width between, about 20 in the middle.
  work = Draw(set, 349);
  EXPECT_EQ(At(work, 391, 350).r, 248);
  EXPECT_EQ(At(work, 388, 350).r, 128);
}

TEST_F(CreditFrame, LinesFadeInAtTheTopAndOutAboveTheLogoBar) {
  frame_.barHeight = 69;
  const TCreditSet set = OneLine('-', 0, 255, 0, 255);
  // Row 10 of the 50 fade rows: a fifth of the text.
  std::vector<uint16_t> work = Draw(set, 10);
  EXPECT_NEAR(At(work, 400, 10).r, 248 / 5 + 128 * 4 / 5, 10);
  // Nothing at or below the bar.
  bool visible = true;
  work = Draw(set, 531, &visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(At(work, 400, 532).r, 128);
}

TEST_F(CreditFrame, ABlankRecordMovesTheNextLineDownSixteenRowsAndDrawsNothing) {
  TCreditSet set = OneLine('-', 0, 255, 0, 255);
  TCreditSet spaced;
  spaced.lines.push_back(TCreditLine{});  // kind ' '
  spaced.lines.push_back(set.lines[0]);
  spaced.pixels = set.pixels;
  const std::vector<uint16_t> plain = Draw(set, 450), moved = Draw(spaced, 450);
  EXPECT_EQ(At(plain, 400, 450).r, 248);
  EXPECT_EQ(At(moved, 400, 450).r, 128);
  EXPECT_EQ(At(moved, 400, 466).r, 248);
}

TEST_F(CreditFrame, TailLinesDoNotCountAsVisible) {
  bool visible = true;
  Draw(OneLine('/', 0, 255, 0, 255), 300, &visible);
  EXPECT_FALSE(visible);
  Draw(OneLine('-', 0, 255, 0, 255), 300, &visible);
  EXPECT_TRUE(visible);
}

TEST(CreditFiles, WrittenLinesReadBackAndBrokenOnesAreRefusedByLine) {
  TCreditSet set = OneLine('+', 10, 20, 30, 40, 6, 8);
  set.lines.push_back(TCreditLine{});
  TCreditLine tail;
  tail.kind = '/';
  tail.singleLook = true;
  tail.look1 = AddLook(set, 3, 2, 255, 255);
  set.lines.push_back(tail);
  const TCreditFiles files = WriteCreditSet(set);
  const TCreditSet back = ReadCreditSet(files.table, files.pixels);
  ASSERT_EQ(back.lines.size(), 3u);
  EXPECT_EQ(back.lines[0].kind, '+');
  EXPECT_EQ(back.lines[0].look2.width, 8);
  EXPECT_EQ(back.lines[0].look2.offset, set.lines[0].look2.offset);
  EXPECT_TRUE(back.lines[2].singleLook);
  EXPECT_EQ(back.pixels, set.pixels);

  // The first record beginning with 0 ends the table; at most 250 are read.
  std::vector<uint8_t> many(300 * kCreditRecordSize, 0);
  for (size_t i = 0; i < 300; ++i) many[i * kCreditRecordSize] = '-';
  EXPECT_EQ(ReadCreditSet(many, {}).lines.size(), kCreditRecordLimit);

  std::vector<uint8_t> outside = files.table;
  outside[36] = 0xF0;  // look 1 of line 1 far past the pixels
  try {
    ReadCreditSet(outside, files.pixels, "Titles\\tit1.bin", "Titles\\tit2.bin");
    ADD_FAILURE() << "a look outside the pixels was read";
  } catch (const foundation::ELoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Titles\\tit1.bin: line 1's look 1"), std::string::npos) << e.what();
  }
  std::vector<uint8_t> huge = files.table;
  huge[23] = 0x7F;  // look 1 of line 1 two billion wide
  EXPECT_THROW(ReadCreditSet(huge, files.pixels), foundation::ELoadError);
}

class TitleWindow : public ::testing::Test {
 protected:
  void SetUp() override { form_ = toolkit::NewControl<TTitleForm>(nullptr, 0, 0, 800, 600, u"TitleForm"); }
  void TearDown() override {
    form_->Free();
    engine::ResetEngineParts({"desktop"});
  }
  TTitleForm* form_ = nullptr;
};

TEST_F(TitleWindow, TheFirstLinesComeAfterAboutEightSecondsAndAnEmptySetEndsPastAThousand) {
  form_->StartTick = 1000;
  EXPECT_EQ(form_->PositionAt(1000), -600);
  EXPECT_EQ(form_->PositionAt(1000 + 8400), 0);
  form_->Update(1000 + (600 + 1000) * kCreditsRowMs);
  EXPECT_EQ(form_->EndPosition, 0) << "not past 1000 yet";
  form_->Update(1000 + (600 + 1001) * kCreditsRowMs);
  EXPECT_EQ(form_->EndPosition, 1001);
}

TEST_F(TitleWindow, TheLogoBarPicksTheSetAndAnyOtherClickCloses) {
  form_->LogoBarShown = true;
  form_->LoadedSet = 1;
  form_->Loaded = true;
  form_->Show();
  toolkit::TDXEvent click;
  click.IsMouse = true;
  click.Kind = toolkit::event_kind::LeftDown;
  click.X = 150;
  click.Y = 600 - 10;
  EXPECT_TRUE(form_->HandleEvent(click));
  EXPECT_EQ(form_->LoadedSet, 0);
  click.X = 50;
  EXPECT_TRUE(form_->HandleEvent(click));
  EXPECT_EQ(form_->LoadedSet, 1);
  EXPECT_TRUE(form_->Visible);
  click.Y = 300;
  EXPECT_TRUE(form_->HandleEvent(click));
  EXPECT_FALSE(form_->Visible);
}

}  // namespace
}  // namespace game
