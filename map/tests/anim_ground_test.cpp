// Animated ground items: frame series by name, their limits, the pictures kept
// for 8-bit and other files, and the frame of a game tick.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/bitmap_files.h"
#include "test_support/memory_files.h"
#include "map/tests/map_test_support.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

// Keeps the frame files in memory, so each test decides exactly which frames exist.
class AnimatedGround : public testing::MapTest {
 protected:
  // Frames 0..count-1 of the series "groundanim\fire<nnnn>.bmp", 24-bit 6 x 4.
  void Series(int32_t count, int32_t missing = -1) {
    for (int32_t f = 0; f < count; ++f) {
      // The default of -1 matches no frame, so the series then has no gap.
      if (f == missing) continue;
      // Each frame is a flat grey of its own, frame 3 being 30; the 20 frames used at most reach
      // 190, which fits a byte.
      std::vector<uint8_t> rgb(6 * 4 * 3, static_cast<uint8_t>(f * 10));
      files_.Put(AnimGroundFrameName("groundanim\\fire0000.bmp", f), graphics::WriteBitmap24(6, 4, rgb));
    }
  }
  test_support::MemoryFiles files_;
};

TEST_F(AnimatedGround, FrameNamesReplaceTheFourDigitsBeforeTheDot) {
  EXPECT_EQ(AnimGroundFrameName("groundanim\\fire0000.bmp", 7), "groundanim\\fire0007.bmp");
  EXPECT_EQ(AnimGroundFrameName("groundanim\\fire1234.li", 16), "groundanim\\fire0016.li");
  EXPECT_EQ(AnimGroundFrameName("groundanim\\abc.bmp", 0), "");  // fewer than four characters
  EXPECT_EQ(AnimGroundFrameName("ab.bmp", 0), "");
  EXPECT_EQ(AnimGroundFrameName("groundanim\\nodot", 0), "");
  // The only dot belongs to the folder, and the six characters before it must not be taken for a
  // frame number.
  EXPECT_EQ(AnimGroundFrameName("ground.anim\\fire", 0), "");
}

TEST_F(AnimatedGround, SeriesLoadUntilAFileIsMissingAndAtMostSeventeen) {
  struct Case {
    int32_t files, missing, expected;
  };
  // In turn: a full series, a gap that hides the frames after it, a series above the limit, and
  // one without its first frame.
  for (const Case& c : {Case{5, -1, 5}, Case{5, 2, 2}, Case{20, -1, 17}, Case{3, 0, 0}}) {
    // Without this, frame 2 of the first case would still be there to fill the gap of the second.
    files_.files.clear();
    Series(c.files, c.missing);
    CreateAnimGround(4, "groundanim\\fire0000.bmp", 100, 200);
    // The item is created even when no frame loads; it then has no frames and a width of 0.
    ASSERT_NE(MapViewData.AnimGround[4], nullptr);
    EXPECT_EQ(MapViewData.AnimGround[4]->frame_count, c.expected) << c.files << " files, missing " << c.missing;
    EXPECT_EQ(MapViewData.AnimGround[4]->x, 100);
    EXPECT_EQ(MapViewData.AnimGround[4]->y, 200);
    EXPECT_EQ(MapViewData.AnimGround[4]->width, c.expected > 0 ? 6 : 0);
  }
  FreeAnimGround(4);
  EXPECT_EQ(MapViewData.AnimGround[4], nullptr);
}

// One series may mix depths: an 8-bit frame fills picture8 and leaves picture16 null, while a
// 24-bit frame is converted to 16-bit colour.
TEST_F(AnimatedGround, EightBitFramesKeepTheirIndices) {
  graphics::TBitmapImage eight;
  eight.bits = 8;
  eight.width = 3;
  eight.height = 2;
  eight.indices = {1, 2, 3, 4, 5, 6};
  files_.Put("groundanim\\pool0000.bmp", graphics::WriteBitmap8(eight));
  files_.Put("groundanim\\pool0001.bmp", graphics::WriteBitmap24(3, 2, std::vector<uint8_t>(18, 200)));
  CreateAnimGround(0, "groundanim\\pool0000.bmp", 0, 0);
  const tanimground& a = *MapViewData.AnimGround[0];
  ASSERT_EQ(a.frame_count, 2);
  ASSERT_NE(a.frames[0].picture8, nullptr);
  EXPECT_EQ(a.frames[0].picture16, nullptr);
  // Row 1, column 2 of a picture 3 wide is index 1 * 3 + 2 = 5, which holds 6.
  EXPECT_EQ(a.frames[0].picture8->Row(1)[2], 6);
  ASSERT_NE(a.frames[1].picture16, nullptr);
  EXPECT_EQ(a.frames[1].picture16->Row(0)[0], graphics::RGBTo16(200, 200, 200));
  EXPECT_EQ(a.width, 3);
}

TEST_F(AnimatedGround, AFrameLastsSevenTicks) {
  Series(5);
  CreateAnimGround(1, "groundanim\\fire0000.bmp", 0, 0);
  const tanimground& a = *MapViewData.AnimGround[1];
  EXPECT_EQ(AnimGroundFrameAt(a, 0), 0);
  EXPECT_EQ(AnimGroundFrameAt(a, 6), 0);
  EXPECT_EQ(AnimGroundFrameAt(a, 7), 1);
  // Tick 38 is in the sixth step of seven ticks, so a series of five frames is back at frame 0.
  EXPECT_EQ(AnimGroundFrameAt(a, 7 * 5 + 3), 0);
  // 91 / 7 = 13, and 13 modulo 5 leaves frame 3.
  EXPECT_EQ(AnimGroundFrameAt(a, 7 * 13), 3);
}

TEST_F(AnimatedGround, SmallScaleMapsScaleThePosition) {
  Series(2);
  MapModel.MapSmallVersion = true;
  CreateAnimGround(8, "groundanim\\fire0000.bmp", 90, 80);
  // The axes scale differently: 90 becomes 140, about 1.56 times, while 80 becomes 120, exactly
  // 1.5 times.
  EXPECT_EQ(MapViewData.AnimGround[8]->x, 140);
  EXPECT_EQ(MapViewData.AnimGround[8]->y, 120);
  // Slot 8 was accepted above, so 9 is the first index past the end.
  EXPECT_THROW(CreateAnimGround(9, "groundanim\\fire0000.bmp", 0, 0), foundation::ERangeError);
}

TEST_F(AnimatedGround, BadNamesAndBrokenFilesEndTheSeries) {
  Series(3);
  // Frame 2 is still intact, so a count of 1 shows that loading stops at the broken file and does
  // not skip it.
  files_.Put("groundanim\\fire0001.bmp", {'B', 'M', 1, 2});
  CreateAnimGround(2, "groundanim\\fire0000.bmp", 0, 0);
  EXPECT_EQ(MapViewData.AnimGround[2]->frame_count, 1);
  // The file really exists under this name, so the count of 0 comes from the name being refused.
  files_.Put("..\\fire0000.bmp", graphics::WriteBitmap24(1, 1, std::vector<uint8_t>(3, 0)));
  CreateAnimGround(3, "..\\fire0000.bmp", 0, 0);
  EXPECT_EQ(MapViewData.AnimGround[3]->frame_count, 0);
  FreeAllAnimGround();
  for (const auto& item : MapViewData.AnimGround) EXPECT_EQ(item, nullptr);
}

}  // namespace
}  // namespace map
