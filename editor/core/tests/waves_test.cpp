// The waves editor's strokes, list, file and the water bitmap they burn into.
#include <gtest/gtest.h>

#include "editor/core/waves.h"

namespace editor {
namespace {

// The expected ends show the rule: the stroke's length is cut to a whole number and applied to
// each axis it moves along. (7, 7) is 9.9 long and ends at (9, 9); (10, 17) is 19.7 long and ends
// at (19, 19).
TEST(Waves, StrokesSnapToEightDirections) {
  struct TCase {
    int32_t dx, dy, ex, ey;
  };
  // Near 60 degrees (ux = 0.507) the stroke is still diagonal.
  for (const TCase& c : {TCase{10, 3, 10, 0}, TCase{7, 7, 9, 9}, TCase{0, 0, 0, 0}, TCase{-5, 0, -5, 0},
                         TCase{10, 17, 19, 19}}) {
    const auto end = SnapWaveEnd(100, 100, 100 + c.dx, 100 + c.dy);
    EXPECT_EQ(end[0], 100 + c.ex) << c.dx << "," << c.dy;
    EXPECT_EQ(end[1], 100 + c.ey) << c.dx << "," << c.dy;
  }
  EXPECT_EQ(WaveColour({0, 0, 9, 9, 1}), (TRgb{0, 255, 0}));
  EXPECT_EQ(WaveColour({0, 0, 0, 0, 1}), (TRgb{0, 0, 255}));
  EXPECT_EQ(WaveColour({0, 0, -4, 0, 1}), (TRgb{128, 128, 0}));
}

TEST(Waves, NumbersSurviveDeletionsAndTheFileKeepsTheList) {
  TWaveList list;
  for (int32_t i = 0; i < 3; ++i) list.Append(i, i, i + 5, i);
  list.Delete(2);
  list.Delete(0);
  EXPECT_EQ(list.Waves().front().number, 2);
  // Append returns the new wave's index, 1 here. Its number is 4 although wave 3 is gone: a
  // deleted number is not given out again.
  EXPECT_EQ(list.Append(1, 2, 3, 4), 1);
  EXPECT_EQ(list.Waves().back().number, 4) << "the highest number so far + 1";
  TWaveList read;
  read.FromBytes(list.ToBytes());
  EXPECT_EQ(read.Waves(), list.Waves());
  EXPECT_EQ(read.Highest(), 4);
  TWaveList empty;
  EXPECT_EQ(empty.ToBytes(), (std::vector<uint8_t>{0, 0}));
  // A file shorter than its count: the missing records are zeros.
  std::vector<uint8_t> short_file = list.ToBytes();
  // Two bytes of count, one whole record of 20 bytes and the first four bytes of the next: of the
  // second wave only x1 survives.
  short_file.resize(2 + 20 + 4);
  read.FromBytes(short_file);
  ASSERT_EQ(read.Waves().size(), 2u);
  EXPECT_EQ(read.Waves()[1].x1, 1);
  EXPECT_EQ(read.Waves()[1].y1, 0);
}

TEST(Waves, SavedWavesBecomeWaveStartsAndPathsOfTheWaterBitmap) {
  graphics::TRgbImage water = NewPicture(40, 30, {255, 255, 255});
  // The water stops five pixels short of each edge, so (0, 0) stays dry for the index check.
  for (int32_t y = 5; y < 25; ++y)
    for (int32_t x = 5; x < 35; ++x) SetPixel(water, x, y, kWavePictureWater);
  const std::vector<TWave> waves{{10, 10, 19, 19, 1}, {30, 20, 30, 20, 2}};
  const graphics::TRgbImage burnt = BurnWaves(water, waves);
  EXPECT_EQ(PixelOf(burnt, 10, 10), (TRgb{0, 255, 0}));
  EXPECT_EQ(PixelOf(burnt, 15, 15), kWaveLine);
  EXPECT_EQ(PixelOf(burnt, 19, 19), kWavePictureWater) << "the line leaves out its end";
  const std::vector<uint8_t> bitmap = NearestColourIndices(burnt, DefaultWaterColourTable());
  // One byte a pixel, row by row without padding: (15, 15) is index 15 * 40 + 15 = 615.
  const auto at = [&](int32_t x, int32_t y) { return bitmap[static_cast<size_t>(y * 40 + x)]; };
  EXPECT_EQ(at(0, 0), 0) << "dry";
  EXPECT_EQ(at(6, 6), 1) << "water";
  EXPECT_EQ(at(15, 15), 16) << "a wave path pixel";
  EXPECT_EQ(at(10, 10), 9) << "the start of a wave of look 7 (direction +1, +1)";
  EXPECT_EQ(at(30, 20), 1) << "a wave of length 0 starts nothing";
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

TEST(Waves, AWaveFromAFarPlaceIsClippedNotWalked) {
  // waves.dat may hold any coordinates: the marks are drawn inside the
  // picture only, at once.
  graphics::TRgbImage picture = NewPicture(20, 10, {255, 255, 255});
  // The first wave spans 4,000,000,000 columns, more than a 32-bit signed difference can hold, and
  // a walk along it would take as many steps. The second is short and must still be drawn beside
  // it.
  DrawWaveMarks(picture, {{-2000000000, 5, 2000000000, 5, 1}, {2, 2, 12, 2, 2}});
  EXPECT_EQ(PixelOf(picture, 10, 5), kWaveLine);
  EXPECT_EQ(PixelOf(picture, 7, 2), kWaveLine);
  EXPECT_EQ(PixelOf(picture, 12, 2), (TRgb{255, 255, 255})) << "the line leaves out its end";
}

}  // namespace
}  // namespace editor
