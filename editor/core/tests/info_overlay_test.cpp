// The information overlay on a small flat map: numbers, zoom, selection,
// stipples, water and the whole-map export against its golden picture.
#include <gtest/gtest.h>

#include "editor/core/info_overlay.h"
#include "editor/core/overlay_text.h"
#include "graphics/layers/colour_utils.h"
#include "map/model/areas.h"
#include "map/tests/golden_checksum.h"
#include "map/tests/map_test_support.h"
#include "map/view/view_frame.h"

namespace editor {
namespace {

// A point of the overlay's bitmap.
struct TAt {
  int32_t x, y;
};

// The tests compare exact bitmap positions, which works because the map is flat: a raised node
// would move its hex on the screen.
class InfoOverlay : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(40, 60);
    // The information layer is shown and the water mesh hidden, so pixel counts see one layer at a
    // time. The water test swaps the two.
    map::MapModel.EditorMapSettings.HideOverlay1 = false;
    map::MapModel.EditorMapSettings.HideOverlay2 = true;
    view_.width = 320;
    view_.height = 200;
  }
  // The bitmap position of a hex centre at zoom 1 (flat map).
  TAt Centre(int32_t c, int32_t r) const {
    // A column is 28 pixels wide, and each row lies 18 pixels lower and 14 further left. Hex (6,
    // 4) is at 168 - 56 = 112 across and 72 down, before the origin is taken off. The margins are
    // added because the bitmap is larger than the view on its left and top.
    return {28 * c - 14 * r - view_.origin_x + TInfoOverlay::kMarginX, 18 * r - view_.origin_y + TInfoOverlay::kMarginY};
  }
  uint16_t At(int32_t x, int32_t y) const { return overlay_.Bitmap().At(x, y); }
  int32_t Count(uint16_t value) const {
    int32_t n = 0;
    for (const uint16_t p : overlay_.Bitmap().pixels) n += p == value;
    return n;
  }
  // Value 0 means an empty pixel, so anything drawn in pure black would not be counted.
  int32_t Drawn() const { return static_cast<int32_t>(overlay_.Bitmap().pixels.size()) - Count(0); }
  TOverlayView view_;
  TInfoOverlay overlay_;
};

TEST_F(InfoOverlay, NumbersInDecimalHexadecimalAndWithZeros) {
  overlay_.grid_visible = false;
  // 171 is AB in hexadecimal, so the two modes give texts that cannot be confused.
  map::Hex(6, 4).debug_value = 171;
  const TAt p = Centre(6, 4);
  const uint16_t white = graphics::RGBTo16(255, 255, 255);
  struct TCase {
    int32_t mode;
    std::string text;
  };
  for (const TCase& c : {TCase{2, "AB"}, TCase{0, "171"}}) {
    overlay_.info_label_mode = c.mode;
    overlay_.Draw(view_);
    int32_t expected = 0;
    // The same glyph walk that yields the text's pixels is used to check and count them. With the
    // total below, this proves that the number is there and that nothing else was drawn.
    ForEachOverlayTextPixel(c.text, p.x - 4, p.y - 8, [&](int32_t x, int32_t y) {
      ++expected;
      EXPECT_EQ(At(x, y), white) << c.text << " at " << x << "," << y;
    });
    EXPECT_EQ(Drawn(), expected) << "mode " << c.mode << ": zeros are left out";
  }
  overlay_.info_label_mode = 1;  // zeros too: every other hex of the view shows "0"
  overlay_.Draw(view_);
  // This is a loose lower bound. A hex takes 28 * 18 = 504 pixels, so a view of 320 by 200 holds
  // about 127 of them, well over the 50 asked for.
  EXPECT_GT(Drawn(), 50 * OverlayTextWidth("0"));
  overlay_.info_label_mode = -1;
  overlay_.Draw(view_);
  EXPECT_EQ(Drawn(), 0) << "no numbers, no grid";
}

TEST_F(InfoOverlay, ZoomShrinksTheOutlinesButNotTheSelection) {
  map::Hex(6, 4).selection = 1;
  overlay_.selection_shown = true;
  view_.zoom = 2;
  overlay_.Draw(view_);
  const uint16_t silver = graphics::RGBTo16(192, 192, 192);
  // The outline's plus at the halved centre, the selection's stipple at zoom 1.
  const int32_t x2 = (28 * 6 - 14 * 4) / 2 + TInfoOverlay::kMarginX, y2 = (18 * 4) / 2 + TInfoOverlay::kMarginY;
  // Zoom 2 halves the map position, from (112, 72) to (56, 36), but not the margins, which belong
  // to the bitmap.
  EXPECT_EQ(At(x2, y2), silver);
  const TAt p = Centre(6, 4);
  // Setting or clearing the lowest bit moves the point by one pixel at most, so it stays inside
  // the hex whatever the margins are.
  const int32_t sx = p.x | 1, sy = p.y & ~1;  // odd x, even y: a selected hex's stipple
  EXPECT_EQ(At(sx, sy), kSelectedHexPixel);
  // Flat outlines: drawn at zoom 2, none at all at zoom 4.
  map::MapModel.EditorMapSettings.HideHeights = true;
  // With the selection gone, whatever is still drawn comes from the outlines, so the two counts
  // below speak for them alone.
  map::Hex(6, 4).selection = 0;
  overlay_.Draw(view_);
  EXPECT_GT(Drawn(), 0);
  view_.zoom = 4;
  overlay_.Draw(view_);
  EXPECT_EQ(Drawn(), 0);
}

TEST_F(InfoOverlay, SelectedHexBorderStopsAtTheMapsEdge) {
  overlay_.grid_visible = false;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // The first hex of the first row has no neighbour above it, which gives one hex with both an
  // outer and an inner edge.
  const int32_t r = g.first_row, c = g.first_column[static_cast<size_t>(r)];
  map::Hex(c, r).selection = 1;
  // A negative origin pushes the map right and down, so the ground beyond its edge falls inside
  // the bitmap and can be checked.
  view_.origin_x = -56;
  view_.origin_y = -96;
  overlay_.Draw(view_);
  const uint16_t white = graphics::RGBTo16(255, 255, 255);
  const TAt p = Centre(c, r);
  // The top edge (corner 5 to corner 0) faces the outside: no line there; the
  // lower right edge faces an unselected neighbour: white.
  EXPECT_NE(At(p.x - 7, p.y - 9), white);
  EXPECT_EQ(At(p.x + 14, p.y + 1), white);
}

TEST_F(InfoOverlay, RangeMarksAreDrawnOverAreaColours) {
  overlay_.grid_visible = false;
  // The hex gets an area colour, a range mark and a selection at once, so the checks show which
  // one wins where they meet.
  map::Hex(6, 4).overlay_mark = graphics::RGBTo16(0, 200, 0);
  map::Hex(6, 4).overlay_code = 4;
  map::Hex(6, 4).selection = 1;
  overlay_.Draw(view_);
  const TAt p = Centre(6, 4);
  // The range mark uses even x with odd y and the selection odd x with even y. The two patterns
  // share no pixel, so both can show on one hex.
  const int32_t ex = p.x & ~1, oy = p.y | 1;  // even x, odd y: the stipples
  EXPECT_EQ(At(ex, oy), 0xF800) << "the range mark's red replaces the area colour";
  EXPECT_EQ(At(p.x | 1, p.y & ~1), kSelectedHexPixel) << "the selection keeps its own pixels";
  // No green is left anywhere: the range mark replaces the area colour instead of mixing with it.
  EXPECT_EQ(Count(graphics::RGBTo16(0, 200, 0)), 0);
}

TEST_F(InfoOverlay, WaterMeshAloneWithTheInfoLayerHidden) {
  map::MapModel.EditorMapSettings.HideOverlay1 = true;
  map::MapModel.EditorMapSettings.HideOverlay2 = false;
  // The selection gives the hidden information layer something to draw, so the empty result below
  // means that hiding works.
  map::Hex(6, 4).selection = 1;
  overlay_.Draw(view_);
  EXPECT_EQ(Drawn(), 0) << "no water: nothing";
  map::Hex(6, 4).height_level2 = map::Hex(6, 4).height_level;
  overlay_.Draw(view_);
  EXPECT_EQ(Drawn(), 0) << "a water byte equal to the height floods nothing";
  map::Hex(6, 4).height_level2 = 3;
  overlay_.Draw(view_);
  const uint16_t water = graphics::RGBTo16(128, 128, 255);
  // This would also hold for an empty bitmap; the depth line checked next shows that a mesh was
  // drawn.
  EXPECT_EQ(Count(water), Drawn()) << "only the mesh, in its colour";
  const TAt p = Centre(6, 4);
  EXPECT_EQ(At(p.x, p.y - 1), water) << "the depth line from the ground up to the surface";
}

TEST_F(InfoOverlay, PasteSkipsBlackAndTheRedrawFlagIsCleared) {
  map::MapViewData.MapViewState.overlay_request = true;
  overlay_.Draw(view_);
  EXPECT_FALSE(map::MapViewData.MapViewState.overlay_request);
  // The target is filled with a value that stands for "not touched", so pixels that Paste skipped
  // can be told from those it wrote.
  std::vector<uint16_t> target(static_cast<size_t>(view_.width * view_.height), 0x1234);
  // Paste asks for the start of each row through the callback, so the caller decides how the
  // target is laid out.
  overlay_.Paste([&](int32_t row) { return &target[static_cast<size_t>(row * view_.width)]; }, view_.width,
                 view_.height);
  int32_t kept = 0, drawn = 0;
  for (int32_t y = 0; y < view_.height; ++y)
    for (int32_t x = 0; x < view_.width; ++x) {
      // The view's top left pixel lies at the margin offset in the bitmap, so the margins are
      // added before comparing.
      const uint16_t o = At(x + TInfoOverlay::kMarginX, y + TInfoOverlay::kMarginY);
      const uint16_t t = target[static_cast<size_t>(y * view_.width + x)];
      if (o == 0) kept += t == 0x1234;
      else drawn += t == o;
    }
  EXPECT_GT(drawn, 1000);
  // The sum reaches all 64000 pixels only if each one is right: untouched where the overlay is
  // empty, equal to it elsewhere.
  EXPECT_EQ(kept + drawn, view_.width * view_.height);
}

TEST_F(InfoOverlay, WholeMapExportWithRegistrationMarks) {
  map::Hex(10, 10).selection = 1;
  map::Hex(12, 14).blocked = 1;
  map::Hex(8, 20).overlay_code = 2;
  // One raised node and one sloped hex put relief into the picture, so the checksum depends on how
  // heights are drawn too.
  map::Node(map::hex2node(10, 12).x, map::hex2node(10, 12).y).height = 10;
  map::Hex(10, 12).slope = 5 << 3 | 2;
  overlay_.grid_visible = false;  // the export turns it on for its run
  const graphics::TRgbImage picture = overlay_.WholeMapPicture();
  EXPECT_FALSE(overlay_.grid_visible);
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  ASSERT_EQ(picture.width, b.Right - b.Left);
  ASSERT_EQ(picture.height, b.Bottom - b.Top);
  const auto red = [&](int32_t x, int32_t y) {
    const uint8_t* p = &picture.rgb[static_cast<size_t>(y * picture.width + x) * 3];
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
  };
  // These are end points of the marks. The cross runs from 5 to 34 both ways, and 99 is the
  // hundredth pixel from the corner, just as width - 100 is from the right.
  for (const auto& [x, y] : {std::pair{20, 5}, {20, 34}, {5, 20}, {34, 20}, {99, 0}, {0, 99}})
    EXPECT_TRUE(red(x, y)) << x << "," << y;
  EXPECT_TRUE(red(picture.width - 1, picture.height - 1));
  EXPECT_TRUE(red(picture.width - 100, picture.height - 1));
  EXPECT_FALSE(red(20, 35)) << "the cross leaves out its end pixel";
  // Each byte is mixed in by xor and then multiplied, with the unsigned value wrapping, so the
  // order of the pixels counts as well as their values. A change of one pixel in the export calls
  // for a new golden value.
  uint64_t h = 1469598103934665603ull;
  for (const uint8_t v : picture.rgb) h = (h ^ v) * 1099511628211ull;
  map::testing::ExpectGoldenChecksum("info_overlay_export", h, "editor/core/tests/golden");
}

TEST_F(InfoOverlay, AreaColoursAreTheMeanOfTheShownAreas) {
  // The mask's box covers hexes (5, 4) and (6, 4), but its data takes in only the first. The
  // colour has red in its lowest byte.
  auto area = [](int32_t colour, bool shown) {
    auto a = std::make_unique<map::tarea>();
    a->colour = colour;
    a->editor_flag = shown ? 1 : 0;
    a->mask = std::make_unique<map::TAreaMask>();
    a->mask->x0 = 5;
    a->mask->y0 = 4;
    a->mask->width = 2;
    a->mask->height = 1;
    a->mask->data = {1, 0};
    return a;
  };
  map::AddArea(area(0x0000FF, true));    // red
  map::AddArea(area(0xFF0000, true));    // blue
  map::AddArea(area(0x00FF00, false));   // green, hidden
  SumAreaColours();
  const map::THexCell& h = map::Hex(5, 4);
  // Two shown areas give (255 + 0) / 2 = 127 in whole numbers. Had the hidden one been counted,
  // the divisor would be 3 and the result 85.
  EXPECT_EQ(h.overlay_red, 127);
  EXPECT_EQ(h.overlay_green, 0);
  EXPECT_EQ(h.overlay_blue, 127);
  EXPECT_EQ(h.overlay_mark, graphics::RGBTo16(127, 0, 127));
  // This hex is in the box but not in the mask, so it gets no colour.
  EXPECT_EQ(map::Hex(6, 4).overlay_mark, 0);
}

TEST_F(InfoOverlay, TilesLayerCoversOnlyItsOwnPart) {
  graphics::TRgbImage picture;
  picture.width = 4;
  picture.height = 3;
  picture.rgb.assign(4 * 3 * 3, 0);
  picture.rgb[0] = 255;  // the top-left pixel red
  TTilesLayer tiles;
  tiles.Load(picture);
  graphics::layer16* layer = graphics::create_layer(10, 10, "target");
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) layer->Row(y)[x] = 0x1111;
  // The rectangle is larger than the 4 by 3 picture, so drawing has to stop at the picture's own
  // size.
  tiles.DrawRect(layer, foundation::TRect{0, 0, 10, 10});
  EXPECT_EQ(layer->Row(0)[0], 0xF800);
  // Black is copied like any other colour here, while the overlay's Paste leaves it out.
  EXPECT_EQ(layer->Row(2)[3], 0);
  EXPECT_EQ(layer->Row(3)[3], 0x1111) << "below the picture";
  EXPECT_EQ(layer->Row(0)[4], 0x1111) << "right of the picture";
  // The layer is a plain pointer from create_layer, so the test has to free it.
  graphics::free_layer(layer);
}

}  // namespace
}  // namespace editor
