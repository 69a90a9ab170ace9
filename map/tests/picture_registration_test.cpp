// Registration lists: what compares equal, what the bounds cover, the line
// stepper, and the background backup's limits and restore.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics/layers/layers.h"
#include "map/tests/map_view_test_support.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

using testing::MapViewTest;

// Checks the picture lists a map frame is drawn from, the line stepper, and the backup that takes
// temporary drawings off a layer again. The list tests register solid-coloured sets and read back
// comparisons, bounds or drawn pixels. RegPicBegin and RegPicFinish bracket a frame and the two
// lists of a pair take turns, so a list's bounds depend on earlier frames. The backup tests add
// items, save the background, draw, then restore, on a layer the fixture owns. Rectangles leave
// out their right and bottom edges.
class PictureRegistration : public MapViewTest {
 protected:
  // Frame n of a solid set is drawn in colour index n: the colour tests find palette[1] for frame
  // 1 and palette[2] for frame 2.
  std::unique_ptr<graphics::TPicSet> z = testing::SolidSet('Z', 3, 8, 6, "z");
  std::unique_ptr<graphics::TPicSet> s = testing::SolidSet('S', 1, 8, 6, "s");
  std::vector<uint16_t> palette = testing::TestPalette();
};

TEST_F(PictureRegistration, SamePicturesInAnotherOrderCompareUnequal) {
  TRegPic a(nullptr, "a"), b(nullptr, "b"), c(nullptr, "c");
  a.RegisterPicture(10, 20, 40, z.get(), 1, palette.data());
  a.RegisterPicture(30, 20, 40, z.get(), 2, palette.data());
  b.RegisterPicture(30, 20, 40, z.get(), 2, palette.data());
  b.RegisterPicture(10, 20, 40, z.get(), 1, palette.data());
  c.RegisterPicture(10, 20, 40, z.get(), 1, palette.data());
  c.RegisterPicture(30, 20, 40, z.get(), 2, palette.data());
  EXPECT_FALSE(a.compare(&b));
  EXPECT_TRUE(a.compare(&c));
  // The pictures of a and c are still equal here, so the palette mode alone has to make the lists
  // differ.
  c.palette_mode = 1;
  EXPECT_FALSE(a.compare(&c));
  EXPECT_THROW(a.compare(nullptr), foundation::EAssertionFailed);
}

TEST_F(PictureRegistration, ShadowsAreNotRegisteredWhileTheyAreOff) {
  MapViewData.EffectOptions[kEO_Shadows] = 0;
  TRegPic shadows(nullptr, "s"), empty(nullptr, "e");
  shadows.RegisterPicture(10, 20, 40, s.get(), 1, nullptr);
  EXPECT_EQ(shadows.Count(), 0);
  // A refused shadow leaves no trace, so the list still equals one that was never used.
  EXPECT_TRUE(shadows.compare(&empty));
  MapViewData.EffectOptions[kEO_Shadows] = 1;
  // The option is read at each registration, so the same list takes the shadow once the option is
  // on.
  shadows.RegisterPicture(10, 20, 40, s.get(), 1, nullptr);
  EXPECT_EQ(shadows.Count(), 1);
}

TEST_F(PictureRegistration, NothingIsRegisteredFromAMissingSetAndFramesAreChecked) {
  TRegPic list(nullptr, "l");
  graphics::TPicSet missing("missing", true, "");
  list.RegisterPicture(0, 0, 0, nullptr, 1, nullptr);
  list.RegisterPicture(0, 0, 0, &missing, 1, nullptr);
  EXPECT_EQ(list.Count(), 0);
  // The frame number 65536 is one above the largest 16-bit unsigned value, and it must raise an
  // error instead of wrapping round to 0.
  EXPECT_THROW(list.RegisterPicture(0, 0, 0, z.get(), 65536, nullptr), foundation::ERangeError);
}

TEST_F(PictureRegistration, EveryRegistrationReachesTheBounds) {
  TRegPic list(nullptr, "l");
  list.Clear();
  // Cleared by hand so that the last check can tell whether registering a picture sets the flag.
  list.changed = 0;
  list.RegisterPicture(10, 20, 40, z.get(), 1, palette.data());
  // A picture's position is its bottom left corner: 8 by 6 pixels at (10, 20) cover x 10 to 17 and
  // y 14 to 19.
  EXPECT_EQ(list.Bounds(), (TRect{10, 14, 18, 20}));
  // A picture registered after the bounds were asked for still counts, and the
  // changed flag is left to the frame protocol.
  list.RegisterPicture(50, 60, 40, z.get(), 1, palette.data());
  // The second picture covers {50, 54, 58, 60}, and joining it to the first gives this rectangle.
  EXPECT_EQ(list.Bounds(), (TRect{10, 14, 58, 60}));
  EXPECT_EQ(list.changed, 0);
}

TEST_F(PictureRegistration, AChangedListCoversTheOldAndTheNewPlace) {
  TRegPicPair pair;
  // The two lists take turns; an unchanged list keeps the previous bounds it took
  // at its own last change (none for the list that was current in frame 0).
  const int positions[][2] = {{10, 20}, {40, 20}, {40, 20}, {40, 20}};
  // Frame 1 joins old x 10 to 18 with new x 40 to 48. Frame 2 is back on the list of frame 0,
  // which has no previous bounds, and frame 3 on the list of frame 1, which still remembers x 10.
  const TRect expected[] = {{10, 14, 18, 20}, {10, 14, 48, 20}, {40, 14, 48, 20}, {10, 14, 48, 20}};
  const uint8_t changed[] = {1, 1, 0, 0};
  for (int frame = 0; frame < 4; ++frame) {
    TRegPic* list = RegPicBegin(pair, nullptr, "clovek ", 0, 1, 0, 1, 0);
    list->RegisterPicture(positions[frame][0], positions[frame][1], 40, z.get(), 1, palette.data());
    RegPicFinish(pair, false);
    EXPECT_EQ(pair.current->changed, changed[frame]) << frame;
    // An unchanged list keeps the previous bounds of its last change.
    EXPECT_EQ(pair.current->Bounds(), expected[frame]) << frame;
  }
  RegPicBegin(pair, nullptr, "clovek ", 0, 1, 0, 1, 0)->RegisterPicture(40, 20, 40, z.get(), 1, palette.data());
  // The picture is the same as in the frame before, so it is the true argument that forces the
  // changed flag.
  RegPicFinish(pair, true);
  EXPECT_EQ(pair.current->changed, 1);
  const size_t live = LiveRegPicCount();
  RegPicFree(pair);
  // A pair owns two lists, and freeing it must release both, not just the current one.
  EXPECT_EQ(LiveRegPicCount(), live - 2);
  EXPECT_EQ(pair.current, nullptr);
}

TEST_F(PictureRegistration, SkippedAItemsLeaveBoundsAndComparison) {
  auto a = testing::SolidSet('X', 2, 4, 4, "a");
  a->type = 'A';
  TRegPic one(nullptr, "1"), two(nullptr, "2");
  // With skip_a set, the 'A' pictures may differ in place and frame, here x 0 against 100 and
  // frame 1 against 2, without making the lists unequal.
  one.skip_a = two.skip_a = 1;
  one.RegisterPicture(0, 10, 40, a.get(), 1, nullptr);
  one.RegisterPicture(20, 10, 40, z.get(), 1, palette.data());
  two.RegisterPicture(100, 10, 40, a.get(), 2, nullptr);
  two.RegisterPicture(20, 10, 40, z.get(), 1, palette.data());
  EXPECT_TRUE(one.compare(&two));
  EXPECT_EQ(one.Bounds(), (TRect{20, 4, 28, 10}));
}

TEST_F(PictureRegistration, PaletteModesPickOwnFogOrBlackColours) {
  graphics::layer16* layer = graphics::create_layer_zbuffer(64, 32, "t");
  const uint8_t modes[] = {0, 1, 2};
  // Mode 1 takes the same colour index from 256 entries further on in the palette, so index 1 is
  // read at 257.
  const uint16_t expected[] = {palette[1], palette[257], 0};
  for (int i = 0; i < 3; ++i) {
    // White is none of the expected colours by design of mode 2, whose black result of 0 would be
    // lost on a black layer. The z-buffer is cleared too, so one pass cannot hide the next.
    graphics::clear_layer(layer, 0xFFFF);
    graphics::clear_layer_zbuffer(layer, 0);
    TRegPic list(nullptr, "l");
    list.palette_mode = modes[i];
    list.RegisterPicture(4, 10, 40, z.get(), 1, palette.data());
    list.Draw(layer);
    // The picture covers x 4 to 11 and y 4 to 9, so the pixel at (6, 6) lies inside it.
    EXPECT_EQ(layer->Row(6)[6], expected[i]) << i;
  }
  graphics::free_layer(layer);
}

// --- The line stepper --------------------------------------------------------------------------

std::set<std::pair<int32_t, int32_t>> LinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                                                 const TRect& clip) {
  // The layer is 40 by 40, so callers must keep the clip within that size. Points come back as a
  // set, which counts a pixel drawn twice once.
  graphics::layer16* layer = graphics::create_layer(40, 40, "line");
  StepLine(layer, x1, y1, x2, y2, 7, width, clip, true, nullptr);
  std::set<std::pair<int32_t, int32_t>> points;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      if (layer->Row(y)[x] == 7) points.insert({x, y});
  graphics::free_layer(layer);
  return points;
}

TEST(StepLine, WalksEveryPixelOfTheLine) {
  const TRect all{0, 0, 40, 40};
  struct Case {
    int32_t x1, y1, x2, y2, width;
    TRect clip;
    size_t count;
    std::pair<int32_t, int32_t> first, last;
  } cases[] = {
      {2, 5, 12, 5, 1, all, 11, {2, 5}, {12, 5}},       // horizontal
      {7, 20, 7, 3, 1, all, 18, {7, 3}, {7, 20}},       // vertical, drawn upwards
      {3, 3, 13, 13, 1, all, 11, {3, 3}, {13, 13}},     // exact diagonal
      {-10, 20, 60, 20, 1, {5, 0, 15, 40}, 10, {5, 20}, {14, 20}},  // both ends outside the clip
  };
  for (const Case& c : cases) {
    const auto points = LinePoints(c.x1, c.y1, c.x2, c.y2, c.width, c.clip);
    EXPECT_EQ(points.size(), c.count) << c.x1 << "," << c.y1;
    EXPECT_TRUE(points.count(c.first)) << c.x1;
    EXPECT_TRUE(points.count(c.last)) << c.x1;
  }
  // The diagonal steps one row per column.
  for (int32_t i = 3; i <= 13; ++i) EXPECT_TRUE(LinePoints(3, 3, 13, 13, 1, all).count({i, i}));
  // Width 2: four pixels per point after the first, a band two pixels high.
  const auto wide = LinePoints(2, 10, 12, 10, 2, all);
  // Eleven columns, x 2 to 12, times the two rows 9 and 10 make 22 distinct pixels, although
  // neighbouring points overlap.
  EXPECT_EQ(wide.size(), 22u);
  EXPECT_TRUE(wide.count({2, 9}) && wide.count({12, 9}));
  EXPECT_FALSE(wide.count({1, 9}) || wide.count({2, 11}));
}

TEST(StepLine, GathersRectanglesOfAboutFourHundredPixels) {
  std::vector<TRect> taken;
  // With drawing off no layer is needed; the stepper hands its rectangles to the callback instead.
  const bool all = StepLine(nullptr, 0, 0, 999, 0, 0, 1, TRect{0, 0, 2000, 10}, false, [&](const TRect& r) {
    taken.push_back(r);
    return true;
  });
  EXPECT_TRUE(all);
  ASSERT_EQ(taken.size(), 3u);
  // The first rectangle spans x 0 to 400. A line of 1000 pixels therefore needs three, and the
  // last ends at 1000, one past x 999.
  EXPECT_EQ(taken[0], (TRect{0, 0, 401, 1}));
  EXPECT_EQ(taken[2].Right, 1000);
  // A callback that refuses a rectangle makes the whole call return false, which is how a caller
  // learns that a line did not fit.
  EXPECT_FALSE(StepLine(nullptr, 0, 0, 999, 0, 0, 1, TRect{0, 0, 2000, 10}, false,
                        [](const TRect&) { return false; }));
}

// --- The background backup ----------------------------------------------------------------------

class BackgroundBackup : public PictureRegistration {
 protected:
  void SetUp() override {
    PictureRegistration::SetUp();
    layer = graphics::create_layer_zbuffer(100, 80, "target");
    graphics::chlist_reset(100, 80);
    TRect r;
    // Empties the change list, so that a test sees only rectangles reported after the set-up.
    while (graphics::chlist_get(r)) {
    }
    back.SetLayer(layer);
  }
  void TearDown() override {
    // The backup works on this layer, so it is reset before the layer is freed.
    back.Reset();
    graphics::free_layer(layer);
    PictureRegistration::TearDown();
  }
  std::vector<TRect> ChangeList() {
    graphics::chlist_gather();
    std::vector<TRect> out;
    TRect r;
    while (graphics::chlist_get(r)) out.push_back(r);
    return out;
  }
  graphics::layer16* layer = nullptr;
  TRegBack back;
};

TEST_F(BackgroundBackup, DrawnItemsAreTakenAwayByTheRestore) {
  graphics::clear_layer(layer, 0x1234);
  back.Add(back.SetupPixel(5, 5, 0xAAAA));
  back.Add(back.SetupLine(10, 10, 30, 10, 0xBBBB));
  auto x = testing::SolidSet('X', 2, 6, 4, "x");
  back.Add(back.SetupPalette(50, 40, x.get(), 2, palette.data()));
  EXPECT_EQ(back.ItemCount(), 3);
  // The background has to be saved before anything is drawn, or the restore would put the drawn
  // items back.
  back.SaveBackground();
  back.DrawAll();
  EXPECT_EQ(layer->Row(5)[5], 0xAAAA);
  EXPECT_EQ(layer->Row(10)[20], 0xBBBB);
  // The 6 by 4 picture at (50, 40) covers x 50 to 55 and y 36 to 39, which includes this pixel.
  EXPECT_EQ(layer->Row(37)[52], palette[2]);
  back.RestoreBackground(false, 0, 0);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(layer->Row(y)[x], 0x1234) << x << "," << y;
}

TEST_F(BackgroundBackup, OverlappingRectanglesShareOneBackup) {
  back.Add(back.SetupPixel(5, 5, 1));
  back.Add(back.SetupPixel(6, 5, 1));
  back.Add(back.SetupPixel(60, 50, 1));
  EXPECT_EQ(back.RectCount(), 2);
  // The first two pixels merely touch at x 6, yet they are joined; the distant third keeps its own
  // rectangle.
  EXPECT_EQ(back.BackupRect(0), (TRect{5, 5, 7, 6}));
  EXPECT_EQ(back.BackupBounds(), (TRect{5, 5, 61, 51}));
}

TEST_F(BackgroundBackup, FullListsAndItemsOutsideTheLayerAreRefused) {
  back.Add(back.SetupPixel(200, 5, 1));
  EXPECT_EQ(back.ItemCount(), 0);
  TRegBackItem* unused = back.NewItem();
  unused->kind = TRegBackKind::Unused;
  unused->rect = TRect{0, 0, 1, 1};
  EXPECT_THROW(back.Add(unused), foundation::EAssertionFailed);
  EXPECT_EQ(back.ItemCount(), 0);
  // Pixels fill every second row, for example i = 205 gives (5, 4). Neighbours in a row can share
  // a rectangle, so the item limit is reached here without the rectangle limit getting in the way.
  for (int32_t i = 0; i < kRegBackItems; ++i) back.Add(back.SetupPixel(i % 100, (i / 100) * 2, 1));
  EXPECT_EQ(back.ItemCount(), kRegBackItems);
  back.Add(back.SetupPixel(1, 1, 1));
  EXPECT_EQ(back.ItemCount(), kRegBackItems);
}

TEST_F(BackgroundBackup, ALineWhoseRectanglesAreRefusedIsNotListed) {
  graphics::layer16* big = graphics::create_layer(4000, 4, "big");
  back.SetLayer(big);
  // A gap of one pixel keeps the rectangles from joining, so each item uses up one entry of the
  // rectangle list.
  for (int32_t i = 0; i < kRegBackRects; ++i) back.Add(back.SetupPixel(2 * i, 0, 1));
  EXPECT_EQ(back.RectCount(), kRegBackRects);
  const int32_t items = back.ItemCount();
  back.Reset();
  for (int32_t i = 0; i < kRegBackRects; ++i) back.Add(back.SetupPixel(2 * i, 0, 1));
  // The row is clear of the pixels above, so the line needs new rectangles and there is no room
  // for them. It must be dropped as an item too, since drawing without a backup could not be
  // undone.
  back.Add(back.SetupLine(0, 2, 3999, 2, 5));
  EXPECT_EQ(back.ItemCount(), items);
  back.SaveBackground();
  back.DrawAll();
  EXPECT_NE(big->Row(2)[100], 5);
  back.Reset();
  // The backup is pointed back at the fixture's layer before the big one is freed, because
  // TearDown still resets it.
  back.SetLayer(layer);
  graphics::free_layer(big);
}

TEST_F(BackgroundBackup, AfterAScrollTheRestoredRectanglesAreReportedMoved) {
  back.Add(back.SetupPixel(20, 30, 1));
  back.SaveBackground();
  graphics::chlist_next_frame();
  graphics::chlist_next_frame();
  back.RestoreBackground(true, 4, -2);
  const std::vector<TRect> changes = ChangeList();
  ASSERT_EQ(changes.size(), 1u);
  // The pixel's rectangle {20, 30, 21, 31} is moved by 4 and -2, to where the scroll has carried
  // the saved picture.
  EXPECT_EQ(changes[0], (TRect{24, 28, 25, 29}));
}

TEST_F(BackgroundBackup, TextIsCentredOnItsPoint) {
  TRegBackItem* item = back.SetupText(50, 40, 1, u"");
  // The edges lie 2 pixels to either side of the point: 48 and 52 around x 50, 38 and 42 around y
  // 40.
  EXPECT_EQ(item->rect, (TRect{48, 38, 52, 42}));
  back.Add(item);
}

}  // namespace
}  // namespace map
