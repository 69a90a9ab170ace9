// The selection operations, paste modes, bulldozer and fast changes on small maps,
// each compared with the map it should give.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "editor/core/selection_ops.h"
#include "editor/core/undo_history.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

using Hexes = std::set<std::pair<int32_t, int32_t>>;

// Gives every test a 12 by 10 map and compares selections as sets of column and row, so the order
// in which an operation visits hexes does not matter. The operations work on the marks in the
// global map; Select writes them and Selected reads them back.
class SelectionOps : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(12, 10);
  }
  static void Select(const Hexes& hexes) {
    map::ClearHexSelection();
    for (const auto& [c, r] : hexes) map::Hex(c, r).selection = 1;
  }
  // Bit 0 is the selection itself, and operations may use higher bits as scratch marks while they
  // run. Each read therefore also fails the test if such a bit is left behind.
  static Hexes Selected() {
    Hexes out;
    map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
      EXPECT_LE(map::Hex(c, r).selection, 1) << "scratch marks left at " << c << "," << r;
      if (map::Hex(c, r).selection & 1) out.insert({c, r});
    });
    return out;
  }
  // Gives the hex and its six neighbours without checking the map's bounds, so callers must stay
  // away from the edge.
  static Hexes WithNeighbours(int32_t c, int32_t r) {
    Hexes out{{c, r}};
    for (int32_t d = 0; d < 6; ++d) out.insert({c + map::HexDirCol[d], r + map::HexDirRow[d]});
    return out;
  }
  static map::TPoint Pixel(int32_t c, int32_t r) { return map::hex2pixel(c, r); }

  // Must be declared before ops, which is built with a reference to it; members are constructed in
  // declaration order.
  TUndoHistory undo;
  TMapSelection ops{undo};
};

// With several keys held, Shift wins over Alt and Alt over Ctrl. Mouse button bits in the same
// mask must not affect the choice.
TEST_F(SelectionOps, ShiftStateChoosesTheOperation) {
  const struct {
    uint32_t shift;
    int32_t op;
  } cases[] = {{0, kSelectReplace}, {kShiftKey, kSelectAdd}, {kAltKey, kSelectRemove}, {kCtrlKey, kSelectToggle},
               {kShiftKey | kAltKey | kCtrlKey, kSelectAdd}, {kAltKey | kCtrlKey, kSelectRemove},
               {kLeftButton, kSelectReplace}};
  for (const auto& c : cases) EXPECT_EQ(SelectionOp(c.shift), c.op) << c.shift;
}

TEST_F(SelectionOps, WholeMapOperations) {
  const Hexes flower = WithNeighbours(5, 5);
  Hexes all;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) { all.insert({c, r}); });
  Hexes inverted_flower = all;
  for (const auto& h : flower) inverted_flower.erase(h);
  // Built from neighbour steps alone, without ExpandSelection, so it is an independent
  // expectation: the 7 hexes grow to 1 + 6 + 12 = 19.
  Hexes big_flower;
  for (const auto& [c, r] : flower) {
    const Hexes ring = WithNeighbours(c, r);
    big_flower.insert(ring.begin(), ring.end());
  }
  const struct {
    const char* name;
    Hexes before;
    void (*op)();
    Hexes after;
  } cases[] = {
      {"expand one hex", {{5, 5}}, [] { TMapSelection::ExpandSelection(); }, flower},
      {"expand a flower", flower, [] { TMapSelection::ExpandSelection(); }, big_flower},
      {"contract a flower", big_flower, [] { TMapSelection::ContractSelection(); }, flower},
      {"contract one hex", {{5, 5}}, [] { TMapSelection::ContractSelection(); }, {}},
      {"contract everything keeps the map's edge", all, [] { TMapSelection::ContractSelection(); }, all},
      {"select all", flower, [] { TMapSelection::SelectAllHexes(kSelectAdd); }, all},
      {"select none", flower, [] { TMapSelection::SelectAllHexes(kSelectRemove); }, {}},
      {"invert", flower, [] { TMapSelection::SelectAllHexes(kSelectToggle); }, inverted_flower},
  };
  // Contracting drops hexes that have an unselected neighbour. A neighbour off the map does not
  // count as unselected, which is why the full map stays whole.
  for (const auto& c : cases) {
    Select(c.before);
    c.op();
    EXPECT_EQ(Selected(), c.after) << c.name;
  }
}

TEST_F(SelectionOps, MagicWandFloodsSimilarHexes) {
  // Both patches get the same ground kind but do not touch, so a flood from one reaches the other
  // only when all hexes are asked for.
  const Hexes patch_a{{2, 2}, {3, 2}, {3, 3}}, patch_b{{8, 6}, {9, 6}};
  for (const auto& [c, r] : patch_a) map::Hex(c, r).ground_kind = 2;
  for (const auto& [c, r] : patch_b) map::Hex(c, r).ground_kind = 2;
  Hexes both = patch_a;
  both.insert(patch_b.begin(), patch_b.end());
  const map::TPoint p = Pixel(3, 2);
  const struct {
    const char* name;
    int32_t layer;
    bool all;
    Hexes after;
  } cases[] = {
      {"terrain flood", kLayerTerrain, false, patch_a},
      {"terrain, all hexes", kLayerTerrain, true, both},
      {"grass layer: the clicked hex", kLayerGrass, false, {{3, 2}}},
      {"grass layer, all hexes: nothing", kLayerGrass, true, {}},
  };
  for (const auto& c : cases) {
    // Without a key the wand replaces the selection, so no clearing is needed between cases, and
    // the last case must actively empty it.
    ops.MagicWandSelect(p.x, p.y, 0, c.layer, c.all, true, false);
    EXPECT_EQ(Selected(), c.after) << c.name;
  }
  // Shift adds to what is selected.
  Select({{0, 0}});
  ops.MagicWandSelect(p.x, p.y, kShiftKey, kLayerTerrain, false, true, false);
  Hexes added = patch_a;
  added.insert({0, 0});
  EXPECT_EQ(Selected(), added);
}

TEST_F(SelectionOps, MagicWandFloodHasNoQueueLimit) {
  map::FreeCurrentMap();
  map::CreateMap(120, 80);
  const map::TPoint p = Pixel(60, 40);
  ops.MagicWandSelect(p.x, p.y, 0, kLayerHeight, false, true, true);
  // A new map is level, so the flood by height has to reach all 9600 hexes from the middle.
  EXPECT_EQ(TMapSelection::SelectedCount(), 120 * 80);
}

TEST_F(SelectionOps, LassoSelectsHexCentresInside) {
  // A rectangle around the centres of rows 2..4, x from 40 to 100.
  const std::vector<map::TPoint> corners{{40, 30}, {100, 30}, {100, 75}, {40, 75}};
  ops.LassoBegin(corners[0].x, corners[0].y, 0);
  for (size_t i = 1; i < corners.size(); ++i) ops.LassoAddPoint(corners[i].x, corners[i].y);
  // The fourth corner is not joined back to the first by hand; ending the lasso closes the
  // outline.
  ops.LassoEnd();
  Hexes inside;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    // The centre of a hex computed by hand: each row shifts half a hex, 14 pixels, to the left and
    // lies 18 pixels lower. Rows 2 to 4 have y = 36, 54 and 72, all between 30 and 75.
    const int32_t x = 28 * c - 14 * r, y = 18 * r;
    if (x >= 40 && x <= 100 && y >= 30 && y <= 75) inside.insert({c, r});
  });
  // Guards the comparison below, which two empty sets would also pass.
  EXPECT_FALSE(inside.empty());
  EXPECT_EQ(Selected(), inside);
}

// Points on the outline count as inside: (20, 5) on an outer edge, (0, 0) on a corner and (10, 15)
// on the inner edge. (15, 15) lies in the notch, inside the bounding box but outside the shape.
TEST_F(SelectionOps, PointInPolygonCases) {
  const std::vector<map::TPoint> l_shape{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
  const struct {
    int32_t x, y;
    bool inside;
  } cases[] = {{5, 5, true},  {15, 5, true},  {15, 15, false}, {5, 15, true}, {20, 5, true},
               {0, 0, true},  {10, 15, true}, {25, 5, false},  {-1, 5, false}, {5, 21, false}};
  for (const auto& c : cases) EXPECT_EQ(PointInPolygon(l_shape, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(SelectionOps, HandDragWalksAHexPath) {
  const map::TPoint from = Pixel(2, 4), to = Pixel(6, 4);
  ops.HandSelect(from.x, from.y, 0, false);
  // The last argument marks a continued drag. It selects the whole path from the previous hex, so
  // columns 3 to 5 are included although no event touched them.
  ops.HandSelect(to.x, to.y, 0, true);
  EXPECT_EQ(Selected(), (Hexes{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}));
  // Alt removes along its path.
  ops.HandSelect(Pixel(4, 4).x, Pixel(4, 4).y, kAltKey, false);
  EXPECT_EQ(Selected(), (Hexes{{2, 4}, {3, 4}, {5, 4}, {6, 4}}));
}

// The source of the paste cases: (2,2) height 10 kind 3 water 6, (3,2) height 7
// kind 4; the targets (6,4) height 1 and (7,4) height 41 or 126, the rest 5.
TEST_F(SelectionOps, PasteModes) {
  const struct {
    int32_t mode;
    int32_t right_target;
    int32_t left_after, right_after;
  } cases[] = {
      {kPasteLower, 41, 4, 1},     {kPasteRaise, 41, 44, 41},    {kPasteAdd, 41, 4, 41},
      {kPasteSubtract, 41, 0, 41}, {kPasteSet, 41, 10, 7},       {kPasteRaise, 126, 127, 126},
      {kPasteAdd, 126, 4, 42},
  };
  // With the right target at 41 the results fit heights taken relative to the copy's lowest, 7, so
  // the left hex counts as +3 and the right as 0. Lower builds on the lowest target: 1 + 3 = 4 and
  // 1. Raise builds on the highest: 41 + 3 = 44 and 41. Subtract gives 1 - 3, held at 0. Raise on
  // 126 would give 129 and is held at 127.
  for (const auto& c : cases) {
    // The previous case left pasted ground and heights behind, so the whole map is levelled before
    // each one.
    map::ForEachHexIn(nullptr, [](int32_t col, int32_t row) {
      map::Hex(col, row).height_level = 5;
      map::Hex(col, row).ground_kind = 1;
      map::Hex(col, row).height_level2 = 0;
    });
    map::Hex(2, 2) = {};
    map::Hex(2, 2).height_level = 10;
    map::Hex(2, 2).ground_kind = 3;
    map::Hex(2, 2).height_level2 = 6;
    map::Hex(3, 2).height_level = 7;
    map::Hex(3, 2).ground_kind = 4;
    Select({{2, 2}, {3, 2}});
    ASSERT_TRUE(ops.CopySelection());
    map::Hex(6, 4).height_level = 1;
    map::Hex(7, 4).height_level = static_cast<uint8_t>(c.right_target);
    ops.paste_mode = c.mode;
    // Pasting without terrain comes first, while the targets are untouched, so that any change it
    // made would show.
    ops.PasteSelection(6, 4, true, false);
    EXPECT_EQ(map::Hex(6, 4).height_level, 1) << "without terrain nothing is pasted";
    ops.PasteSelection(6, 4, true, true);
    EXPECT_EQ(map::Hex(6, 4).ground_kind, 3) << "mode " << c.mode;
    EXPECT_EQ(map::Hex(7, 4).ground_kind, 4) << "mode " << c.mode;
    EXPECT_EQ(map::Hex(6, 4).height_level2, 6) << "the water byte travels";
    EXPECT_EQ(map::Hex(6, 4).height_level, c.left_after) << "mode " << c.mode;
    EXPECT_EQ(map::Hex(7, 4).height_level, c.right_after) << "mode " << c.mode;
    EXPECT_EQ(map::Hex(5, 4).height_level, 5) << "hexes outside the copy stay";
  }
}

TEST_F(SelectionOps, PasteKeepsTheShapeOnOddAndEvenRows) {
  const Hexes shape{{3, 3}, {4, 4}, {3, 4}, {5, 5}};  // first selected row odd
  for (const auto& [c, r] : shape) map::Hex(c, r).ground_kind = 6;
  Select(shape);
  ASSERT_TRUE(ops.CopySelection());
  EXPECT_TRUE(ops.Copy().odd_first_row);
  // The copy starts on an odd row. Moving it by 1 lands on an even row and by 2 on an odd one, and
  // as rows are staggered both cases must keep the same neighbours.
  for (const int32_t dr : {1, 2}) {
    // Wipes the source as well, so any hex of kind 6 found afterwards was pasted.
    map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { map::Hex(c, r).ground_kind = 1; });
    ops.PasteSelection(ops.Copy().top_left_column + 2, ops.Copy().top_left_row + dr, true, true);
    Hexes pasted;
    map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
      if (map::Hex(c, r).ground_kind == 6) pasted.insert({c, r});
    });
    Hexes expected;
    for (const auto& [c, r] : shape) expected.insert({c + 2, r + dr});
    EXPECT_EQ(pasted, expected) << "moved " << dr << " rows";
  }
}

TEST_F(SelectionOps, CentredPasteLandsOnTheHex) {
  map::Hex(2, 2).ground_kind = 5;
  Select({{2, 2}});
  ASSERT_TRUE(ops.CopySelection());
  // A pending paste turns the next press of the hand tool into a paste centred on that hex instead
  // of a selection, and the press uses the flag up.
  ops.paste_pending = true;
  const map::TPoint p = Pixel(7, 6);
  ops.HandSelect(p.x, p.y, 0, false);
  EXPECT_EQ(map::Hex(7, 6).ground_kind, 5);
  EXPECT_FALSE(ops.paste_pending);
}

TEST_F(SelectionOps, MoveSelectionMovesMarksAndCopiesWithShift) {
  Select({{3, 3}});
  map::Hex(3, 3).ground_kind = 3;
  const map::TPoint from = Pixel(3, 3), to = Pixel(5, 4);
  // The three calls form one move: begin at the marked hex, drag to the target, end there. The
  // keys passed at the end choose between moving marks and copying ground.
  ops.MoveSelectionBegin(from.x, from.y, 0);
  ops.MoveSelectionDrag(to.x, to.y);
  ops.MoveSelectionEnd(to.x, to.y, 0);
  EXPECT_EQ(Selected(), (Hexes{{5, 4}}));
  EXPECT_EQ(map::Hex(5, 4).ground_kind, 1) << "a plain move takes only the marks";

  // The plain move left the mark on (5, 4), so the source has to be selected again.
  Select({{3, 3}});
  ops.MoveSelectionBegin(from.x, from.y, kShiftKey);
  ops.MoveSelectionDrag(to.x, to.y);
  ops.MoveSelectionEnd(to.x, to.y, kShiftKey);
  EXPECT_EQ(map::Hex(5, 4).ground_kind, 3);
  EXPECT_EQ(map::Hex(3, 3).ground_kind, 3) << "Shift copies";
}

// The lowest of 5, 3 and 9 is 3, and the ground becomes kind 1 on all three hexes.
TEST_F(SelectionOps, BulldozerLevelsToTheLowestAndUndoesWhole) {
  const int32_t heights[] = {5, 3, 9};
  for (int32_t i = 0; i < 3; ++i) {
    map::Hex(4 + i, 5).height_level = static_cast<uint8_t>(heights[i]);
    map::Hex(4 + i, 5).ground_kind = static_cast<uint8_t>(2 + i);
  }
  Select({{4, 5}, {5, 5}, {6, 5}});
  ops.BulldozeSelection();
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(map::Hex(4 + i, 5).height_level, 3);
    EXPECT_EQ(map::Hex(4 + i, 5).ground_kind, 1);
  }
  EXPECT_TRUE(undo.Undo());
  // Levelling takes two undo steps to reverse in full, so a second Undo must succeed before the
  // heights and the ground are compared.
  EXPECT_TRUE(undo.Undo());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(map::Hex(4 + i, 5).height_level, heights[i]);
    EXPECT_EQ(map::Hex(4 + i, 5).ground_kind, 2 + i);
  }
}

TEST_F(SelectionOps, FastChanges) {
  Select({{4, 4}, {5, 4}});
  map::Hex(4, 4).height_level = 125;
  map::Hex(5, 4).height_level = 2;
  ops.AdjustSelectedHeights(5, 0);
  // 125 + 5 = 130 is held at the maximum level.
  EXPECT_EQ(map::Hex(4, 4).height_level, map::kMaxHeightLevel);
  ops.AdjustSelectedHeights(-8, 0);
  // This hex went from 2 to 7 in the call before, and 7 - 8 is held at 0.
  EXPECT_EQ(map::Hex(5, 4).height_level, 0);
  ops.AdjustSelectedHeights(0, 12);
  EXPECT_EQ(map::Hex(5, 4).height_level, 12);

  map::Hex(4, 4).ground_kind = 6;
  map::Hex(5, 4).ground_kind = 1;
  // The last argument is the highest ground kind. Steps wrap round within 1..6, so 6 becomes 1
  // while 1 becomes 2.
  ops.AdjustSelectedTerrain(1, 0, 6);
  EXPECT_EQ(map::Hex(4, 4).ground_kind, 1);
  EXPECT_EQ(map::Hex(5, 4).ground_kind, 2);
  ops.AdjustSelectedTerrain(-1, 0, 6);
  ops.AdjustSelectedTerrain(-1, 0, 6);
  // Two steps back go 1, 6, 5 here, and 2, 1, 6 on the other hex.
  EXPECT_EQ(map::Hex(4, 4).ground_kind, 5);
  EXPECT_EQ(map::Hex(5, 4).ground_kind, 6);
  ops.AdjustSelectedTerrain(0, 9, 6);
  EXPECT_EQ(map::Hex(4, 4).ground_kind, 5) << "a kind beyond the ground kinds is refused";

  map::Hex(4, 4).height_level2 = 254;
  ops.AdjustSelectedWater(3, 0);
  // Water is held at the byte's limit: 254 + 3 would otherwise wrap round to 1.
  EXPECT_EQ(map::Hex(4, 4).height_level2, 255);
  EXPECT_EQ(map::Hex(5, 4).height_level2, 3);
}

TEST_F(SelectionOps, HeightsFromAreaWeighByInverseFourthPower) {
  // Height 50 everywhere else would pull the results up if hexes outside the area were counted.
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { map::Hex(c, r).height_level = 50; });
  map::Hex(2, 4).height_level = 0;
  map::Hex(8, 4).height_level = 12;
  map::TAreaMask area;
  area.x0 = 2;
  area.y0 = 4;
  area.width = 7;
  area.height = 1;
  // One byte per column from x0, so the first and last entries mark columns 2 and 8, the two hexes
  // with heights 0 and 12.
  area.data = {1, 0, 0, 0, 0, 0, 1};
  Select({{3, 4}, {5, 4}, {7, 4}, {2, 4}});
  ops.HeightsFromArea(area);
  // Both area hexes are 3 away and weigh the same, so the result is (0 + 12) / 2 = 6.
  EXPECT_EQ(map::Hex(5, 4).height_level, 6);
  EXPECT_EQ(map::Hex(3, 4).height_level, 0);
  // The distances are 1 and 5, so the weights are 1 and 1 / 625. That gives about 11.98, which
  // must be rounded to 12 and not cut to 11.
  EXPECT_EQ(map::Hex(7, 4).height_level, 12);
  EXPECT_EQ(map::Hex(2, 4).height_level, 0) << "an area hex keeps its height";
}

}  // namespace
}  // namespace editor
