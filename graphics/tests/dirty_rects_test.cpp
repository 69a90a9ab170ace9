/*
 * Checks the bookkeeping that decides which parts of the screen are redrawn and uploaded. Redraw
 * rectangles go into two pools, which hand them out last in, first out and can cull and merge
 * them. Uploads go through the change list, which keeps the order of adding and repeats a frame's
 * rectangles once in the next frame; the clip list flushes into it. The change bounds are a single
 * growing box. All of this is global state, so the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/layers/graphics_exceptions.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

namespace {

// Gives each test empty lists and a 640 x 480 view with its origin at (0, 0). Tests may change the
// view freely, since the old record is put back afterwards.
class DirtyRects : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_view_ = foundation::GameTables.MapView;
    foundation::GameTables.MapView = {};
    foundation::GameTables.MapView.width = 640;
    foundation::GameTables.MapView.height = 480;
    rectman_init();
    chlist_init();
    cliplist_reset(0, 0);
    reset_change_bounds();
  }
  void TearDown() override { foundation::GameTables.MapView = saved_view_; }

  // Everything the next gather hands out.
  static std::vector<TRect> Gathered() {
    // Rectangles added since the last gather can be fetched only after this call; the loop below
    // then empties the list until the get answers false.
    chlist_gather();
    std::vector<TRect> out;
    for (TRect r; chlist_get(r);) out.push_back(r);
    return out;
  }
  // Starts normal frames: the whole-screen upload after start is taken first.
  static void SkipFirstFrame(int32_t w, int32_t h) {
    // A reset alone is enough for the first get to hand out the whole screen, without a gather.
    // Once it is taken, later frames return single rectangles.
    chlist_reset(w, h);
    TRect r;
    EXPECT_TRUE(chlist_get(r));
    EXPECT_EQ(r, (TRect{0, 0, w, h}));
    EXPECT_FALSE(chlist_get(r));
  }
  foundation::TMapViewRecord saved_view_;
};

}  // namespace

TEST_F(DirtyRects, PoolsTakeLastInFirstOutAndHonourTheFullRedraw) {
  rectman_add_gr_rect({0, 0, 10, 10});
  rectman_add_gr_rect({5, 5, 8, 8});
  EXPECT_TRUE(rectman_gr_rect_any());
  TRect r;
  ASSERT_TRUE(rectman_get_gr_rect(r));
  EXPECT_EQ(r, (TRect{5, 5, 8, 8}));
  rectman_add_full_redraw({0, 0, 640, 480});
  EXPECT_TRUE(rectman_full_redraw());
  rectman_add_gr_rect({1, 1, 2, 2});  // ignored for the rest of the frame
  // The late rectangle took no place in the pool, so the count is not 3.
  EXPECT_EQ(rectman_gr_rect_count(), 2);
  rectman_set_scroll(4, 0);  // ignored too
  int32_t dx, dy;
  EXPECT_FALSE(rectman_get_scroll(dx, dy));
  rectman_new_frame();
  EXPECT_FALSE(rectman_full_redraw());
  // Coordinates of 100001 and -100001 are refused by an assertion, one tried on each pool.
  EXPECT_THROW(rectman_add_gr_rect({0, 0, 100001, 5}), foundation::EAssertionFailed);
  EXPECT_THROW(rectman_add_or_rect({-100001, 0, 1, 5}), foundation::EAssertionFailed);
  while (rectman_get_gr_rect(r)) {
  }
  EXPECT_FALSE(rectman_get_gr_rect(r));
}

TEST_F(DirtyRects, PoolsHoldTenThousandAndOne) {
  // The loop fills the pool to its last entry, so the next add is the first that cannot fit. It
  // throws, and the count below shows that the pool is left as it was.
  for (int i = 0; i < kRectPoolEntries; ++i) rectman_add_or_rect({i % 600, 0, i % 600 + 1, 1});
  try {
    rectman_add_or_rect({0, 0, 1, 1});
    FAIL();
  } catch (const ERectException& e) {
    EXPECT_STREQ(e.what(), "out of free or_rect!");
  }
  EXPECT_EQ(rectman_or_rect_count(), kRectPoolEntries);
  // The gr pool has its own room although the or pool is full. The warning comes before the limit,
  // here at 9,900 entries.
  for (int i = 0; i < 9900; ++i) rectman_add_gr_rect({0, 0, 1, 1});
  EXPECT_TRUE(rectman_gr_rects_nearly_full());
}

TEST_F(DirtyRects, ScrollAddsTheUncoveredBandsMovedByTheViewOrigin) {
  foundation::GameTables.MapView.x = 100;
  foundation::GameTables.MapView.y = 50;
  rectman_set_scroll(5, 0);
  int32_t dx, dy;
  EXPECT_TRUE(rectman_get_scroll(dx, dy));
  EXPECT_EQ(dx, 5);
  TRect r;
  ASSERT_TRUE(rectman_get_gr_rect(r));
  // A scroll by 5 gives a band one pixel wider than the move: x runs from 100 to 100 + 5 + 1 =
  // 106, over the full view height, 50 to 530.
  EXPECT_EQ(r, (TRect{100, 50, 106, 530}));
  rectman_new_frame();
  rectman_set_scroll(-3, -2);
  std::vector<TRect> bands;
  while (rectman_get_gr_rect(r)) bands.push_back(r);
  ASSERT_EQ(bands.size(), 2u);
  // The extra pixel applies to negative moves too: dy = -2 uncovers 3 rows at the bottom, 527 to
  // 530, and dx = -3 uncovers 4 columns at the right, 736 to 740.
  EXPECT_EQ(bands[0], (TRect{100, 50 + 480 - 3, 740, 530}));  // dy < 0, taken first
  EXPECT_EQ(bands[1], (TRect{100 + 640 - 4, 50, 740, 530}));
}

TEST_F(DirtyRects, OptimisationCullsAndMergesWithoutExtraArea) {
  rectman_add_gr_rect({0, 0, 10, 10});
  rectman_add_gr_rect({10, 0, 20, 10});   // adjacent: no extra area, merged
  rectman_add_gr_rect({700, 0, 720, 10});  // outside the view: dropped
  rectman_add_gr_rect({0, 30, 10, 40});   // apart: kept
  rectman_add_gr_rect({5, 2, 15, 8});     // inside the first union: merged
  rectman_optimize_gr_rects({0, 0, 640, 480});
  std::vector<TRect> left;
  for (TRect r; rectman_get_gr_rect(r);) left.push_back(r);
  // The joined box {0, 0, 20, 10} has area 200, exactly the 100 + 100 of its two halves. The
  // rectangle kept apart was added later, so it comes out first.
  EXPECT_EQ(left, (std::vector<TRect>{{0, 30, 10, 40}, {0, 0, 20, 10}}));

  // A full pool of scattered rectangles: the merge stops after its budget of pair
  // tests, and every rectangle stays covered by what is left.
  std::mt19937 rng(1);
  std::vector<TRect> added;
  for (int i = 0; i < kRectPoolEntries; ++i) {
    // Corners reach at most (629, 469), so the far edges stay within 632 and 472. No rectangle
    // leaves the view, and none may be culled.
    const int x = static_cast<int>(rng() % 630), y = static_cast<int>(rng() % 470);
    added.push_back({x, y, x + 3, y + 3});
    rectman_add_or_rect(added.back());
  }
  rectman_optimize_or_rects({0, 0, 640, 480});
  std::vector<TRect> kept;
  for (TRect r; rectman_get_or_rect(r);) kept.push_back(r);
  EXPECT_LT(kept.size(), added.size());
  // Checking every 97th rectangle keeps the search through all the kept ones short.
  for (size_t i = 0; i < added.size(); i += 97) {
    bool covered = false;
    for (const TRect& k : kept) covered |= RectInside(added[i], k);
    EXPECT_TRUE(covered) << i;
  }
}

TEST_F(DirtyRects, FirstUploadIsTheWholeScreen) {
  chlist_reset(640, 480);
  // The small change vanishes into the whole-screen upload that follows a reset, so it must not
  // come out a second time.
  chlist_add({1, 1, 2, 2});
  chlist_gather();
  TRect r;
  ASSERT_TRUE(chlist_get(r));
  EXPECT_EQ(r, (TRect{0, 0, 640, 480}));
  EXPECT_FALSE(chlist_get(r));
}

TEST_F(DirtyRects, ChangeListMergesWithinFivePercent) {
  SkipFirstFrame(640, 480);
  chlist_add({0, 0, 10, 10});
  // The two share an edge, so their joined box covers 200 pixels, no more than the two apart.
  chlist_add({10, 0, 20, 10});  // merged into (0, 0, 20, 10)
  chlist_add({30, 0, 40, 10});  // 200 is less than 0.95 x 400: kept apart
  chlist_add({640, 0, 650, 10});  // outside, sharing the screen's right edge: accepted
  chlist_add({641, 0, 650, 10});  // beyond the edge: ignored
  EXPECT_EQ(chlist_count(), 3);
  EXPECT_EQ(Gathered(), (std::vector<TRect>{{0, 0, 20, 10}, {30, 0, 40, 10}, {640, 0, 650, 10}}));
}

TEST_F(DirtyRects, PreviousFrameComesBackMovedByTheScroll) {
  SkipFirstFrame(640, 480);
  chlist_add({100, 100, 110, 110});
  chlist_next_frame();
  chlist_add({0, 0, 5, 5});
  chlist_set_scroll(-4, 2);
  // This frame's own rectangle comes first and unmoved. The one from the frame before follows the
  // scroll: 100 - 4 = 96 and 100 + 2 = 102.
  EXPECT_EQ(Gathered(), (std::vector<TRect>{{0, 0, 5, 5}, {96, 102, 106, 112}}));
  int32_t dx, dy;
  EXPECT_TRUE(chlist_scroll_current(dx, dy));
  chlist_next_frame();
  chlist_set_scroll(1, 1);
  EXPECT_TRUE(chlist_scroll_total(dx, dy));
  // The total joins the scrolls of this frame and the one before: -4 + 1 = -3 and 2 + 1 = 3. The
  // current scroll is this frame's 1 alone.
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, 3);
  EXPECT_TRUE(chlist_scroll_current(dx, dy));
  EXPECT_EQ(dx, 1);
  chlist_next_frame();
  chlist_next_frame();
  EXPECT_FALSE(chlist_scroll_total(dx, dy));
  EXPECT_TRUE(Gathered().empty());
}

TEST_F(DirtyRects, AFullChangeListUploadsTheWholeScreen) {
  SkipFirstFrame(640, 480);
  // 2,001 rectangles that never merge: no exception, no lost change.
  for (int i = 0; i <= kChangeListEntries; ++i) {
    // Blocks of 4 x 4 stand 16 apart in x and 9 in y, so a joined box would be mostly gap. The
    // last one, i = 2000, lies at (0, 450), still on the screen.
    const int x = (i % 40) * 16, y = (i / 40) * 9;
    chlist_add({x, y, x + 4, y + 4});
  }
  EXPECT_EQ(Gathered(), (std::vector<TRect>{{0, 0, 640, 480}}));
  chlist_next_frame();  // carried over: the next frame uploads the whole screen again
  EXPECT_EQ(Gathered(), (std::vector<TRect>{{0, 0, 640, 480}}));
  chlist_next_frame();
  chlist_add({1, 1, 3, 3});
  EXPECT_EQ(Gathered(), (std::vector<TRect>{{1, 1, 3, 3}}));
}

TEST_F(DirtyRects, ClipListClampsAndFlushesIntoTheChangeList) {
  SkipFirstFrame(640, 480);
  cliplist_reset(200, 100);
  cliplist_add({-10, -10, 20, 20});
  cliplist_add({300, 0, 310, 10});  // no overlap: ignored
  cliplist_add({190, 90, 260, 130});
  EXPECT_EQ(cliplist_count(), 2);
  for (int i = 0; i < 600; ++i) cliplist_add({0, 0, 1, 1});
  EXPECT_EQ(cliplist_count(), kClipListEntries);  // the 501st changes nothing
  // The layer is narrower than the 200 x 100 viewport but taller, so the right edge is cut by the
  // layer, 260 to 200 to 195, and the bottom by the viewport, 130 to 100.
  layer16* l = create_layer(195, 120, "map");
  foundation::GameTables.MapView.width = 200;
  foundation::GameTables.MapView.height = 100;
  cliplist_flush(l);
  EXPECT_EQ(cliplist_count(), 0);
  EXPECT_TRUE(layer_clip_is_full(l));
  // Clamped to the viewport, then to the layer; the small ones merge into the first.
  EXPECT_EQ(Gathered(), (std::vector<TRect>{{0, 0, 20, 20}, {190, 90, 195, 100}}));
  free_layer(l);
}

TEST_F(DirtyRects, ChangeBounds) {
  reset_change_bounds();
  EXPECT_FALSE(GraphicsState.change_bounds_changed);
  EXPECT_EQ(change_bounds(), (TRect{0, 0, 639, 479}));
  add_change_bounds({10, 20, 30, 40});
  // The first add replaces the whole-view box left by the reset; later adds grow the box, as the
  // next one does on its left and right.
  EXPECT_EQ(change_bounds(), (TRect{10, 20, 30, 40}));
  add_change_bounds({-5, 25, 700, 35});
  EXPECT_EQ(change_bounds(), (TRect{-5, 20, 700, 40}));
  EXPECT_TRUE(GraphicsState.change_bounds_changed);
  clamp_change_bounds();
  // The bounds are inclusive, so a 640 pixel wide view clamps to 639; the rows 20 to 40 already
  // fit.
  EXPECT_EQ(change_bounds(), (TRect{0, 20, 639, 40}));
}
