// The palette animation (.prx) and the text-mode video (.frm): frames by pixels
// for every blit and for the glyph grid, damaged files refused with the reason,
// the 25-frames-a-second clock and the subtitles.
#include <gtest/gtest.h>

#include <functional>

#include "media/ascii_video.h"
#include "media/vesno_video.h"

namespace media {
namespace {

// Palette entry i is (i, 2i, 3i) in red, green, blue.
std::vector<uint8_t> TestPalette() {
  std::vector<uint8_t> p;
  // The casts wrap, so entry 200 is (200, 144, 88). Red equals the index for all 256 entries,
  // which is what lets IndexAt read the index back.
  for (int i = 0; i < 256; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
  return p;
}

// The index a bottom-up BGR picture shows at (x, y from the top).
int IndexAt(const TVesnoVideo& v, int x, int y) {
  // Rows are stored last first and packed: in the 8 x 6 picture, (0, 0) lies at byte 5 * 8 * 3 =
  // 120.
  const size_t at = (static_cast<size_t>(v.height - 1 - y) * v.width + x) * 3;
  const std::vector<uint8_t>& p = v.CurrentPicture();
  EXPECT_EQ(p[at + 1], uint8_t(2 * p[at + 2])) << "not a palette colour at " << x << "," << y;
  EXPECT_EQ(p[at], uint8_t(3 * p[at + 2]));
  return p[at + 2];
}

std::vector<uint8_t> U16s(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  // Low byte first: 300 becomes 0x2C, 0x01.
  for (int v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
  return out;
}

// An 8 x 6 picture changed by one frame of each blit type.
std::vector<TPrcXFrame> EveryBlit() {
  // Each entry gives width, height, blit type, count of items and data. The frames build on one
  // another, and the damage cases below change single bytes of them by position.
  std::vector<TPrcXFrame> f;
  f.push_back({8, 6, 0, 0, std::vector<uint8_t>(48, 1)});  // the whole picture
  // Each pair takes four bytes, the colour first and the offset after it.
  f.push_back({8, 6, 2, 2, {9, 3, 0, 0, 10, 44, 0, 0}});   // pixel 3 := 9, pixel 44 := 10
  // Offset 17 is row 2, column 1, so the four values go to pixels 17, 18, 25 and 26.
  f.push_back({8, 6, 3, 1, {17, 0, 0, 20, 21, 22, 23}});   // 2 x 2 at offset 17
  f.push_back({8, 6, 4, 1, {1, 0}});  // a 4 x 4 block at (1, 0) in blocks: pixels 4..7 of rows 0..3
  for (int i = 0; i < 16; ++i) f.back().data.push_back(uint8_t(30 + i));
  std::vector<uint8_t> rect = U16s({1, 4, 4, 6});  // x 1..3, rows 4..5
  rect.insert(rect.end(), {50, 51, 52, 53, 54, 55});
  f.push_back({8, 6, 8, 1, rect});
  std::vector<uint8_t> runs = U16s({5, 5, 3});  // row 5, x 5, three pixels
  runs.insert(runs.end(), {60, 61, 62});
  // The run covers x 5..7 and ends exactly at the row's edge; starting it at x = 6, as a damage
  // case does, takes it one pixel too far.
  f.push_back({8, 6, 9, 1, runs});
  return f;
}

TEST(PaletteAnimation, EveryBlitChangesThePixelsItNames) {
  TMemoryStream file(WritePrcX(TestPalette(), EveryBlit()));
  TPrcX video(file);
  ASSERT_TRUE(video.valid) << video.error;
  ASSERT_EQ(video.FrameCount(), 6);
  EXPECT_EQ(video.width, 8);
  EXPECT_EQ(video.height, 6);

  // Carried from frame to frame and never reset, as each frame changes only some pixels. Pixel 44,
  // for example, must still be 10 after the rectangle (41..43) and the run (45..47) on either side
  // of it.
  std::vector<int> expected(48, 1);
  auto check = [&](int frame) {
    video.SeekFrame(frame);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(IndexAt(video, x, y), expected[y * 8 + x]) << frame << ": " << x << "," << y;
  };
  check(0);
  expected[3] = 9;
  expected[44] = 10;
  check(1);
  expected[17] = 20, expected[18] = 21, expected[25] = 22, expected[26] = 23;
  check(2);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) expected[r * 8 + 4 + c] = 30 + 4 * r + c;
  check(3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) expected[(4 + r) * 8 + 1 + c] = 50 + 3 * r + c;
  check(4);
  expected[45] = 60, expected[46] = 61, expected[47] = 62;
  check(5);
}

TEST(PaletteAnimation, DamagedFilesAreRefusedWithTheReason) {
  using Frames = std::vector<TPrcXFrame>;
  using Bytes = std::vector<uint8_t>;
  // Offset of the first frame's record: the four-byte frame count, whose bytes the last cases
  // change, and 1024 bytes more come before it.
  constexpr size_t kFirstRecord = 4 + 1024;
  struct Case {
    const char* name;
    std::function<void(Frames&)> frames;  // damage before writing
    std::function<void(Bytes&)> bytes;    // damage after writing
    const char* reason;
  } cases[] = {
      {"a pixel past the picture", [](Frames& f) { f[1].data[5] = 48; }, nullptr, "writes outside"},
      {"more pairs than data", [](Frames& f) { f[2].count = 2; }, nullptr, "writes outside"},
      {"a block below the picture", [](Frames& f) { f[3].data[1] = 1; }, nullptr, "writes outside"},
      {"a rectangle past its data", [](Frames& f) { f[4].data.pop_back(); }, nullptr, "past its data"},
      {"a run past the row", [](Frames& f) { f[5].data[2] = 6; }, nullptr, "writes outside"},
      {"a picture too large", [](Frames& f) { f[0].width = 5000; }, nullptr, "too large"},
      {"no trailer", nullptr, [](Bytes& b) { b.resize(b.size() - 4); }, "palette animation"},
      {"a frame count past the file", nullptr, [](Bytes& b) { b[0] = 7; }, "palette animation"},
      {"a data size past its record", nullptr, [](Bytes& b) { b[kFirstRecord + 20] = 200; }, "frame data"},
      {"too many frames", nullptr, [](Bytes& b) { b[3] = 0x7F; }, "too many frames"},
  };
  for (const Case& c : cases) {
    Frames frames = EveryBlit();
    // Damage done here passes through the writer, which records the sizes of the changed data;
    // damage to the bytes afterwards makes the header disagree with the file. A null function
    // counts as false, so each case does only one of the two.
    if (c.frames) c.frames(frames);
    Bytes bytes = WritePrcX(TestPalette(), frames);
    if (c.bytes) c.bytes(bytes);
    TMemoryStream file(bytes);
    TPrcX video(file);
    EXPECT_FALSE(video.valid) << c.name;
    EXPECT_NE(video.error.find(c.reason), std::string::npos) << c.name << ": " << video.error;
    EXPECT_FALSE(video.Update(1.0)) << c.name;  // a bad video never shows a frame
  }
}

TEST(PaletteAnimation, PlaysAtTwentyFiveFramesASecondAndHoldsTheLast) {
  TMemoryStream file(WritePrcX(TestPalette(), EveryBlit()));
  TPrcX video(file);
  // Blanks around the numbers are accepted. The line without numbers and the one with "x" for a
  // number are dropped, which leaves two subtitles.
  video.LoadSubtitleLines({u"1,3:first", u" 4 ,9: second ", u"bad line", u"x,2:no"});
  ASSERT_EQ(video.subtitles.size(), 2u);
  EXPECT_TRUE(video.Update(0));  // frame 0 shows at once
  EXPECT_EQ(video.frame, 0);
  EXPECT_EQ(video.subtitleText, u"");
  EXPECT_FALSE(video.Update(0.039));
  // 0.039 + 0.002 = 0.041 s passes the 0.04 s that a frame lasts; the step before fell just short.
  EXPECT_TRUE(video.Update(0.002));
  EXPECT_EQ(video.frame, 1);
  EXPECT_EQ(video.subtitleText, u"first");
  // 0.161 s in all gives frame 4 (0.161 / 0.04 = 4.025), so one update may pass over several
  // frames.
  EXPECT_TRUE(video.Update(0.12));
  EXPECT_EQ(video.frame, 4);
  // Trailing blanks of the text are cut, but the one after the colon stays.
  EXPECT_EQ(video.subtitleText, u" second");
  EXPECT_FALSE(video.ended);
  // 1.161 s would be frame 29; the video stops at its last frame, 5, and reports its end.
  video.Update(1.0);
  EXPECT_EQ(video.frame, 5);
  EXPECT_TRUE(video.ended);
  // Pixel 47 is the end of the run in frame 5, so the last frame's change is on the picture.
  EXPECT_EQ(IndexAt(video, 7, 5), 62);
}

// A glyph sheet of 16 x 14 cells in which glyph g (code 32 + g) lights the
// pixels (x, y) of its cell with x + y = g mod 8 in red g, green 100, blue 200.
std::vector<uint8_t> GlyphSheet() {
  const int w = 16 * kGlyphWidth, h = 14 * kGlyphHeight;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
  for (int g = 0; g < kAsciiGlyphs; ++g)
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < kGlyphWidth; ++x) {
        // Glyphs eight apart light the same pixels, and the red value tells them apart.
        if ((x + y) % 8 != g % 8) continue;
        // Sixteen glyphs to a row of the sheet: with cells of 8 x 15, glyph 17 starts at x = 8, y
        // = 15, which is byte (15 * 128 + 8) * 3 = 5784.
        const size_t at = ((static_cast<size_t>(g / 16) * kGlyphHeight + y) * w + (g % 16) * kGlyphWidth + x) * 3;
        rgb[at] = uint8_t(g);
        rgb[at + 1] = 100;
        rgb[at + 2] = 200;
      }
  return rgb;
}

class TextModeVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> sheet = GlyphSheet();
    const std::vector<uint8_t> blend(kAsciiGlyphs * kAsciiGlyphs, 32);
    ASSERT_TRUE(SetAsciiGlyphs(16 * kGlyphWidth, 14 * kGlyphHeight, sheet, blend));
  }
  // The glyphs are shared by all text-mode videos, so they are taken away again after each test.
  void TearDown() override { ResetAsciiGlyphs(); }
};

TEST_F(TextModeVideo, DrawsEachCellsGlyphTopRowFirst) {
  // 3 x 2 cells; a run of four 7s is written run-length coded.
  const TAsciiFrame frame{3, 2, {5, 0, 7, 7, 7, 7}};
  TMemoryStream file(WriteAsciiVideo({frame}));
  TASCII video(file);
  ASSERT_TRUE(video.valid) << video.error;
  // Three columns of 8 pixels; the height is two rows of 15.
  EXPECT_EQ(video.width, 24);
  EXPECT_EQ(video.height, 30);
  video.SeekFrame(0);
  const std::vector<uint8_t>& p = video.CurrentPicture();
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
          const int glyph = frame.codes[static_cast<size_t>(row * 3 + column)];
          const int top = row * kGlyphHeight + y;
          const size_t at = (static_cast<size_t>(video.height - 1 - top) * video.width + column * kGlyphWidth + x) * 3;
          // Code 0 leaves its cell black, although glyph 0 of the sheet has lit pixels.
          const bool lit = glyph != 0 && (x + y) % 8 == glyph % 8;
          EXPECT_EQ(p[at + 2], lit ? glyph : 0) << row << "," << column << " at " << x << "," << y;
          EXPECT_EQ(p[at], lit ? 200 : 0);
        }
}

TEST_F(TextModeVideo, DamagedFilesAreRefusedWithTheReason) {
  const std::vector<uint8_t> good = WriteAsciiVideo({{3, 2, {1, 2, 3, 4, 5, 6}}, {2, 2, {1, 1, 1, 1}}});
  // The damage goes by file position: 4 is the start of the first frame's record and 4 + 23 that
  // of the second. Within a record, byte 5 is the columns, 7 and 8 the rows, 9 the data size and
  // 13 the first code. Four columns by two rows need eight codes where six are stored, and rows of
  // 0xFFFF read as -1.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
  } cases[] = {
      {"a glyph without a bitmap", [](auto& b) { b[4 + 13] = 224; }, "names one"},
      {"too few codes", [](auto& b) { b[4 + 5] = 4; }, "lacks glyphs"},
      {"no columns", [](auto& b) { b[4 + 5] = 0; }, "0 x 2 cells"},
      {"negative rows", [](auto& b) { b[4 + 7] = 0xFF, b[4 + 8] = 0xFF; }, "cells"},
      {"a frame wider than the first", [](auto& b) { b[4 + 23 + 5] = 4; }, "cells"},
      {"a data size past the file", [](auto& b) { b[4 + 9] = 0xF0; }, "text-mode video"},
      {"no trailer", [](auto& b) { b[b.size() - 4] = 0; }, "no trailer"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the damage does not add up and each reason belongs to
    // one change.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    TMemoryStream file(bytes);
    TASCII video(file);
    EXPECT_FALSE(video.valid) << c.name;
    EXPECT_NE(video.error.find(c.reason), std::string::npos) << c.name << ": " << video.error;
  }
}

}  // namespace
}  // namespace media
