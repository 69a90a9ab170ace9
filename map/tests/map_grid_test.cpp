// The map record and its geometry: ranges and bounds of a created map, node
// kinds, positions, the size checks, the surface offsets drawn from stream 3,
// a map remade in the storage of the one freed, and the rectangle helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "session/local/view_state.h"
#include "map/model/map_grid.h"
#include "map/model/map_storage_reuse.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {
namespace {

using testing::MapTest;

// Makes maps of many sizes and compares the record in MapModel.CurrentMap with the expected
// geometry, and remade maps with fresh ones cell by cell. Hex (c, r) is centred on pixel (28c -
// 14r, 18r) and has its base node at (2c - r, c + r); most position checks follow from these two.
// CellsOf and RangesOf copy a map's contents out, and Scribble overwrites them, so that anything
// left over in reused storage shows up. CreateMap draws surface offsets from the random streams,
// so the streams are set to the same seed before each map that has to match another.
class MapGrid : public MapTest {};

TEST_F(MapGrid, SixtyBySixtyRangesAndBounds) {
  CreateMap(60, 60);
  const TMapGrid& g = *MapModel.CurrentMap;
  EXPECT_EQ(g.first_row, 0);
  EXPECT_EQ(g.last_row, 59);
  EXPECT_EQ(g.first_column[0], 0);
  EXPECT_EQ(g.last_column[0], 59);
  // Every second row starts one column later, at (r + 1) div 2: row 1 at column 1, row 59 at
  // column 30. Each row still holds 60 hexes.
  EXPECT_EQ(g.first_column[1], 1);
  EXPECT_EQ(g.last_column[1], 60);
  EXPECT_EQ(g.first_column[59], 30);
  EXPECT_EQ(g.last_column[59], 89);
  // Row 59 is centred on y = 18 x 59 = 1062, and 1062 + 96 = 1158 matches the 96 pixels kept above
  // row 0.
  EXPECT_EQ(g.pixel_bounds, (TRect{-56, -96, 1722, 1158}));
  // The inner bounds lie 56 pixels further in on the left and right, with the same top and bottom.
  EXPECT_EQ(g.inner_bounds, (TRect{0, -96, 1666, 1158}));
  EXPECT_TRUE(hex_in_map(0, 0));
  // Column 0 exists in row 0 but not in row 1, which starts at column 1.
  EXPECT_FALSE(hex_in_map(0, 1));
  EXPECT_FALSE(hex_in_map(60, 0));
  EXPECT_TRUE(hex_in_map(89, 59));
  EXPECT_FALSE(hex_in_map(30, 60));
}

// The seven nodes of a hex: offset from the base node, pixel offset from the hex
// centre, kind (before the border pass).
struct HexNode {
  int32_t dx, dy, px, py;
  uint8_t kind;
};
// The six corners go round the hex from the upper left and alternate between kinds 2 and 1; the
// centre comes last with kind 4.
constexpr HexNode kHexNodes[] = {{0, 0, -14, -6, 2},  {0, 1, -14, 6, 1}, {1, 2, 0, 12, 2}, {2, 2, 14, 6, 1},
                                 {2, 1, 14, -6, 2},   {1, 0, 0, -12, 1}, {1, 1, 0, 0, 4}};

TEST_F(MapGrid, EveryHexHasItsSevenNodesAtTheirPixels) {
  CreateMap(23, 17);
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[r]; c <= g.last_column[r]; ++c) {
      const TPoint centre = hex2pixel_flat(c, r);
      // Hex (3, 2), for example, is centred on pixel (56, 36), has base node (4, 5) and centre
      // node (5, 6).
      EXPECT_EQ(centre, (TPoint{28 * c - 14 * r, 18 * r}));
      EXPECT_EQ(hex2pixel(c, r), centre);  // all heights 0
      const TPoint base = hex_base_node(c, r);
      EXPECT_EQ(base, (TPoint{2 * c - r, c + r}));
      EXPECT_EQ(hex2node(c, r), (TPoint{base.x + 1, base.y + 1}));
      EXPECT_EQ(node2pixel(base.x + 1, base.y + 1), centre);
      for (const HexNode& n : kHexNodes) {
        const int32_t nx = base.x + n.dx, ny = base.y + n.dy;
        ASSERT_TRUE(node_in_map(nx, ny));
        EXPECT_EQ(node2pixel(nx, ny), (TPoint{centre.x + n.px, centre.y + n.py}));
        const uint8_t kind = Node(nx, ny).kind;
        // The border pass multiplies a corner's kind by 8, turning 1 into 8 and 2 into 16, so
        // either form is accepted here.
        EXPECT_TRUE(kind == n.kind || kind == n.kind * 8) << "node " << nx << "," << ny;
      }
      // The centre node names its hex back.
      const TPoint centre_node = hex2node(c, r);
      // These undo hex2node: node (5, 6) gives (5 + 6 - 2) / 3 = 3 and (12 - 5 - 1) / 3 = 2, which
      // is hex (3, 2).
      EXPECT_EQ((centre_node.x + centre_node.y - 2) / 3, c);
      EXPECT_EQ((2 * centre_node.y - centre_node.x - 1) / 3, r);
    }
  }
}

TEST_F(MapGrid, BorderNodesAreExactlyTheOutsideCorners) {
  CreateMap(12, 9);
  const TMapGrid& g = *MapModel.CurrentMap;
  // The test is against the ranges of the whole grid, not those of a single row.
  auto in_ranges = [&](int32_t x, int32_t y) {
    return x >= g.first_node_col && x <= g.last_node_col && y >= g.first_node_row && y <= g.last_node_row;
  };
  int32_t borders = 0;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x) {
      const uint8_t kind = Node(x, y).kind;
      ASSERT_TRUE(kind == 1 || kind == 2 || kind == 4 || kind == 8 || kind == 16) << x << "," << y << ": " << +kind;
      bool outside = false;
      // These are the three corners joined to a kind-1 corner by hex edges. From corner (0, 1) of
      // a hex, the first is (0, 0) and the third (1, 2), both of kind 2. Kind 2 below has the
      // opposite offsets.
      if (kind == 1 || kind == 8) outside = !(in_ranges(x, y - 1) && in_ranges(x - 1, y) && in_ranges(x + 1, y + 1));
      if (kind == 2 || kind == 16) outside = !(in_ranges(x - 1, y - 1) && in_ranges(x, y + 1) && in_ranges(x + 1, y));
      EXPECT_EQ(kind == 8 || kind == 16, outside) << x << "," << y;
      EXPECT_EQ(node_on_border(x, y), outside);
      borders += outside ? 1 : 0;
    }
  }
  // A map without any border nodes would pass the loop if node_on_border agreed, so at least one
  // is required.
  EXPECT_GT(borders, 0);
}

// The shape worked out without a map is the made map's; a size that does not
// fit is refused by both.
TEST_F(MapGrid, SizesTheTablesCannotHoldAreRefusedBeforeAllocating) {
  struct Size {
    uint16_t width, height;
    bool fits;
  };
  // The last row decides the largest column: 322 x 400 ends at 200 + 321 = 521 and is refused, as
  // is 521 x 2 at 1 + 520 = 521, while 520 x 2 ends at 520 and fits.
  const Size sizes[] = {{0, 10, false}, {10, 0, false}, {10, 401, false}, {322, 400, false}, {521, 2, false},
                        {1, 1, true},   {520, 2, true}, {1, 400, true},   {80, 64, true},    {37, 51, true}};
  for (const Size& s : sizes) {
    FreeCurrentMap();
    if (!s.fits) {
      EXPECT_THROW(CreateMap(s.width, s.height), foundation::ERangeError) << s.width << " x " << s.height;
      EXPECT_THROW(NodeGridShape(s.width, s.height), foundation::ERangeError) << s.width << " x " << s.height;
      // A refused size must not leave a half-made map behind.
      EXPECT_EQ(MapModel.CurrentMap, nullptr);
      continue;
    }
    ASSERT_NO_THROW(CreateMap(s.width, s.height)) << s.width << " x " << s.height;
    const TNodeGridShape shape = NodeGridShape(s.width, s.height);
    EXPECT_EQ(shape.first_row, MapModel.CurrentMap->first_node_row) << s.width << " x " << s.height;
    EXPECT_EQ(shape.last_row, MapModel.CurrentMap->last_node_row) << s.width << " x " << s.height;
    EXPECT_EQ(shape.count, MapNodeCount()) << s.width << " x " << s.height;
    EXPECT_EQ(MapModel.CurrentMap->last_row, s.height - 1);
    // The limits of the tables are 520 for hex columns, 922 for node rows and 1443 for node
    // columns.
    EXPECT_LE(MapModel.CurrentMap->last_column[s.height - 1], 520);
    EXPECT_LE(MapModel.CurrentMap->last_node_row, 922);
    EXPECT_LE(MapModel.CurrentMap->last_node_col, 1443);
  }
}

TEST_F(MapGrid, SurfaceOffsetsComeFromStreamThreeInNodeOrder) {
  foundation::InitRandomStreams(77);
  CreateMap(9, 7);
  // The same seed again, so that the loop below replays the draws CreateMap has just made.
  foundation::InitRandomStreams(77);
  const TMapGrid& g = *MapModel.CurrentMap;
  std::set<int32_t> seen;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x) {
      // The two draws are taken in separate statements because C++ does not fix which side of a
      // subtraction is evaluated first.
      const int32_t a = foundation::RandStream3(2);
      const int32_t b = foundation::RandStream3(2);
      ASSERT_EQ(Node(x, y).roughness, a - b) << x << "," << y;
      seen.insert(a - b);
    }
  }
  // Each draw is 0 or 1, so the difference can only be -1, 0 or 1, and this map has all three.
  EXPECT_EQ(seen, (std::set<int32_t>{-1, 0, 1}));
}

// The cell's last-seen kinds as it holds them, slot 0 first.
std::array<uint8_t, kVisionSlots> SeenKinds(const THexCell& h) {
  std::array<uint8_t, kVisionSlots> kinds;
  for (size_t s = 0; s < kVisionSlots; ++s) kinds[s] = h.seen_kind(s);
  return kinds;
}
// Every field and mark of every cell of the allocated rows, whole rows wide.
auto HexFields(const THexCell& h) {
  // The tuple holds copies and not references, so a snapshot stays valid after the cells are
  // overwritten or freed. A field that is not listed here is not compared.
  return std::tuple(h.terrain_kind, h.ground_kind, h.height_level, h.slope, h.height_level2, h.explored(),
                    h.fog_object_mark(), h.see_area, h.occupant, h.environment_object, SeenKinds(h), h.fog_code(), h.plane_index,
                    h.blocked_directions, h.spot_count, h.occupancy_bits, h.passability, h.grass_summary, h.move_cost,
                    h.selection, h.overlay_red, h.overlay_green, h.overlay_blue, h.overlay_mark, h.area_show,
                    h.debug_value, h.sector_column, h.sector_row, h.sector_neighbours, h.spec, h.beam_count,
                    h.time_value, h.timeshift_mark, h.minimap_colour16, h.minimap_colour32, h.blocked,
                    h.overlay_code);
}
auto NodeFields(const TNodeCell& n) {
  return std::tuple(n.height, n.slope, n.roughness, n.grass_amount, n.grass_variant, n.grass_kind, n.editor_byte,
                    n.ground_picture, n.shade, n.kind, n.fog_shape, n.drawn_grass_amount, n.drawn_grass_variant,
                    n.drawn_grass_kind);
}
struct MapCells {
  // The element types are taken from the two functions above, so the lists follow when a field is
  // added there.
  std::vector<decltype(HexFields(THexCell{}))> hexes;
  std::vector<decltype(NodeFields(TNodeCell{}))> nodes;
  bool operator==(const MapCells&) const = default;
};
MapCells CellsOf(const TMapGrid& g) {
  MapCells cells;
  // Rows without storage are skipped. The rest is read at full width, including cells outside the
  // map's columns, where old contents could otherwise stay unnoticed.
  for (const auto& row : g.hex_blocks)
    if (row) for (int32_t c = 0; c < kHexRowCells; ++c) cells.hexes.push_back(HexFields(row[c]));
  for (const auto& row : g.node_blocks)
    if (row) for (int32_t c = 0; c < kNodeRowCells; ++c) cells.nodes.push_back(NodeFields(row[c]));
  return cells;
}
// Writes over every cell of the allocated rows.
void Scribble(TMapGrid& g) {
  for (auto& row : g.hex_blocks) {
    if (!row) continue;
    for (int32_t c = 0; c < kHexRowCells; ++c) {
      THexCell& h = row[c];
      // The test of a map of another size looks for this 9 in column 0 of each row.
      h.terrain_kind = 9;
      h.explored() = 0x3F;
      for (size_t s = 0; s < kVisionSlots; ++s) h.seen_kind(s) = 3;
      h.fog_code() = 1;
      h.plane_index = 12345;
      h.grass_summary = 64;
      h.move_cost.fill(7);
      h.sector_column = 4;
      h.minimap_colour32 = 0xFFFFFF;
      h.overlay_code = 32;
    }
  }
  for (auto& row : g.node_blocks) {
    if (!row) continue;
    for (int32_t c = 0; c < kNodeRowCells; ++c) {
      TNodeCell& n = row[c];
      n.height = 200;
      n.grass_variant = 1;
      n.kind = kNodeCentre;
      n.fog_shape = 12;
      n.drawn_grass_kind = 5;
    }
  }
}

TEST_F(MapGrid, AMapRemadeInTheFreedStorageEqualsANewOne) {
  foundation::InitRandomStreams(77);
  CreateMap(9, 7);
  // This is a copy of the cells, so it outlives the map freed two lines further on.
  const MapCells fresh = CellsOf(*MapModel.CurrentMap);
  const auto fresh_bounds = MapModel.CurrentMap->pixel_bounds;
  FreeCurrentMap();
  {
    // While this object lives, FreeCurrentMap keeps the freed map in SpareMap instead of letting
    // it go.
    const TMapStorageReuse reuse;
    foundation::InitRandomStreams(77);
    CreateMap(9, 7);
    // Only the address is kept, to be compared with that of the remade map; it is not read through
    // after the free.
    const THexCell* storage = MapModel.HexRows[0];
    Scribble(*MapModel.CurrentMap);
    FreeCurrentMap();
    ASSERT_NE(MapModel.SpareMap, nullptr);
    foundation::InitRandomStreams(77);
    CreateMap(9, 7);
    EXPECT_EQ(MapModel.HexRows[0], storage) << "the rows of the freed map are taken over";
    // The spare was taken over by CreateMap, so it must not be offered a second time.
    EXPECT_EQ(MapModel.SpareMap, nullptr);
    EXPECT_TRUE(CellsOf(*MapModel.CurrentMap) == fresh);
    EXPECT_EQ(MapModel.CurrentMap->pixel_bounds, fresh_bounds);
    // A map of another size is made anew; the spare is let go.
    Scribble(*MapModel.CurrentMap);
    FreeCurrentMap();
    // 10 x 7 does not match the spare 9 x 7, whose cells were scribbled over just before.
    CreateMap(10, 7);
    EXPECT_EQ(MapModel.SpareMap, nullptr);
    EXPECT_EQ(MapModel.CurrentMap->width, 10);
    EXPECT_TRUE(std::all_of(MapModel.CurrentMap->hex_blocks.begin(), MapModel.CurrentMap->hex_blocks.end(),
                            [](const auto& row) { return !row || row[0].terrain_kind != 9; }));
    FreeCurrentMap();
    // The spare is now the 10 x 7 map, left unused for the end of the scope.
    EXPECT_NE(MapModel.SpareMap, nullptr);
  }
  // The end of the scope lets an unused spare go.
  EXPECT_EQ(MapModel.SpareMap, nullptr);
}

// The ranges of a map record, for comparing two records made alike.
auto RangesOf(const TMapGrid& g) {
  // The tuple copies the ranges, so they can be compared after the map they came from is gone.
  return std::tuple(g.first_column, g.last_column, g.first_row, g.last_row, g.first_node_column,
                    g.last_node_column, g.first_node_row, g.last_node_row, g.first_node_row_of, g.last_node_row_of,
                    g.first_node_col, g.last_node_col, g.pixel_bounds, g.inner_bounds);
}

// A map whose node kinds are worked out from its hexes, the same size made again
// with the kinds remembered (in new storage and in the storage of the one freed,
// scribbled over), and after a map of another size: every cell and range alike.
TEST_F(MapGrid, NodeKindsRememberedForASizeEqualWorkingThemOut) {
  // Single hexes, rows and columns are included, as the sizes with the fewest inner nodes.
  const std::tuple<uint16_t, uint16_t> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {9, 7}, {12, 9}, {31, 40}, {80, 64}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    // An empty memo forces the first map of each size to work its node kinds out.
    MapModel.NodeKinds = TNodeKindsMemo{};
    // The snapshots include the roughness, so each map that is compared has to start from the same
    // seed.
    foundation::InitRandomStreams(5);
    CreateMap(w, h);
    const MapCells worked_out = CellsOf(*MapModel.CurrentMap);
    const auto ranges = RangesOf(*MapModel.CurrentMap);
    // The memo has to name this size, or the maps below would not test remembered kinds at all.
    ASSERT_EQ(MapModel.NodeKinds.width, w);
    ASSERT_EQ(MapModel.NodeKinds.height, h);
    FreeCurrentMap();
    foundation::InitRandomStreams(5);
    CreateMap(w, h);
    EXPECT_TRUE(CellsOf(*MapModel.CurrentMap) == worked_out) << "remembered kinds in new storage";
    EXPECT_EQ(RangesOf(*MapModel.CurrentMap), ranges);
    {
      const TMapStorageReuse reuse;
      Scribble(*MapModel.CurrentMap);
      FreeCurrentMap();
      foundation::InitRandomStreams(5);
      CreateMap(w, h);
      EXPECT_TRUE(CellsOf(*MapModel.CurrentMap) == worked_out) << "remembered kinds in the freed storage";
      EXPECT_EQ(RangesOf(*MapModel.CurrentMap), ranges);
      FreeCurrentMap();
    }
    // The memo names one size, so this map replaces what was remembered for w x h before that size
    // is made once more.
    CreateMap(static_cast<uint16_t>(w + 3), h);
    FreeCurrentMap();
    foundation::InitRandomStreams(5);
    CreateMap(w, h);
    EXPECT_TRUE(CellsOf(*MapModel.CurrentMap) == worked_out) << "after a map of another size";
    FreeCurrentMap();
  }
}

TEST_F(MapGrid, NodeQueriesOffTheGridFail) {
  CreateMap(5, 5);
  try {
    // The message is checked too, which is why this uses try and catch where the next two use
    // EXPECT_THROW.
    node2rect(1443, 0);
    FAIL() << "no exception";
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "node2rect, bad node!");
  }
  EXPECT_THROW(node2pixel(-5, 3), foundation::EAssertionFailed);
  EXPECT_THROW(hex2pixel(7, 0), foundation::EAssertionFailed);
  const TPoint centre = hex2node(2, 2);
  // Hex (2, 2) is centred on (28, 36), and the node rectangle reaches 30 to each side, 45 up and
  // 20 down: (-2, -9, 58, 56).
  EXPECT_EQ(node2rect(centre.x, centre.y), (TRect{28 * 2 - 28 - 30, 36 - 45, 28 * 2 - 28 + 30, 36 + 20}));
}

TEST_F(MapGrid, HexRectangleFollowsTheCornerHeights) {
  CreateMap(6, 6);
  const TPoint b = hex_base_node(3, 2);
  Node(b.x + 1, b.y).height = 10;      // top corner
  Node(b.x + 1, b.y + 2).height = 20;  // bottom corner
  const int32_t cx = 28 * 3 - 28, cy = 36;
  // The top corner moves from cy - 12 up to cy - 22. The bottom corner moves from cy + 12 up to cy
  // - 8, above the two lower side corners at cy + 6, so these now set the bottom.
  EXPECT_EQ(hex2rect(3, 2), (TRect{cx - 14, cy - 22, cx + 14, cy + 6}));
  MapModel.EditorMapSettings.HideHeights = true;
  EXPECT_EQ(hex2rect(3, 2), (TRect{cx - 14, cy - 12, cx + 14, cy + 12}));
  SetView(10, 20, 100, 100);
  // Heights are still hidden, so this is the flat rectangle less the view's origin (10, 20): cx -
  // 14 - 10 = cx - 24 and cy - 12 - 20 = cy - 32.
  EXPECT_EQ(hex2layer_rect(3, 2), (TRect{cx - 24, cy - 32, cx + 4, cy - 8}));
}

// Every node whose picture rectangle meets a rectangle lies in the node range the
// grass drawing visits for it: rect2node_range of the rectangle widened by 10
// left and right and 50 upwards, node column x visiting rows shifted by
// (x - first column) div 2.
TEST_F(MapGrid, NodeRangeCoversEveryNodeWhosePictureMeetsTheRectangle) {
  CreateMap(30, 24);
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x)
      Node(x, y).height = static_cast<uint8_t>(foundation::RandStream1(40));
  }
  for (int trial = 0; trial < 200; ++trial) {
    // The rectangles may start left of or above the map, so ranges cut off by the map edge are
    // tried as well.
    const int32_t left = foundation::RandStream1(800) - 60, top = foundation::RandStream1(500) - 100;
    const TRect r{left, top, left + 2 + foundation::RandStream1(300), top + 2 + foundation::RandStream1(200)};
    TRect wide = r;
    wide.Left -= 10;
    wide.Right += 10;
    wide.Top -= 50;
    const TNodeRange range = rect2node_range(wide);
    for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny) {
      for (int32_t nx = g.first_node_column[ny]; nx <= g.last_node_column[ny]; ++nx) {
        const TPoint p = node2pixel(nx, ny);
        // The grass picture of a node lies within 15 pixels left and right and 30
        // above and 10 below its pixel (the node redraw rectangle).
        if (!rects_overlap(TRect{p.x - 15, p.y - 30, p.x + 15, p.y + 10}, r)) continue;
        // The range is slanted: a column 4 past the first one visits rows first_row + 2 to
        // last_row + 1, since the shifted last row is itself left out.
        const int32_t offset = (nx - range.first_column) / 2;
        EXPECT_TRUE(nx >= range.first_column && nx <= range.last_column && ny >= range.first_row + offset &&
                    ny <= range.last_row + offset - 1)
            << "node " << nx << "," << ny << " for (" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom
            << ")";
      }
    }
  }
}

TEST_F(MapGrid, RectangleHelpers) {
  const TRect a{10, 20, 30, 50};
  EXPECT_TRUE(rects_overlap(a, a));
  // A rectangle with its left beyond its right overlaps nothing, even inside the other one.
  EXPECT_FALSE(rects_overlap(TRect{30, 20, 10, 50}, TRect{0, 0, 100, 100}));
  EXPECT_FALSE(rects_overlap(a, TRect{30, 20, 40, 50}));  // sharing an edge is no overlap
  // The area does not turn negative when the sides are swapped: the width of -10 counts as 10.
  EXPECT_EQ(rect_area(TRect{10, 10, 0, 20}), 100);
  TRect q;
  EXPECT_THROW(rect_quarter(a, 4, q), foundation::EAssertionFailed);
  rect_quarter(a, 3, q);
  // Quarters are numbered 0 to 3. Quarter 3 is the lower right one, from the middle (20, 35) to
  // the corner (30, 50).
  EXPECT_EQ(q, (TRect{20, 35, 30, 50}));
  TRect odd{-57, 3, 41, -1};
  even_rect_inward(odd);
  // Left and top go up to the next even number, right and bottom down, also below zero: -57
  // becomes -56 and -1 becomes -2.
  EXPECT_EQ(odd, (TRect{-56, 4, 40, -2}));
  TRect u;
  // The two share an edge, so their union of 20 x 40 = 800 is just the sum of 600 and 200. In the
  // case below the union would cover 900 for two areas of 100.
  EXPECT_TRUE(rect_merge_worthwhile(a, TRect{10, 50, 30, 60}, u));
  EXPECT_EQ(u, (TRect{10, 20, 30, 60}));
  EXPECT_FALSE(rect_merge_worthwhile(TRect{0, 0, 10, 10}, TRect{20, 20, 30, 30}, u));
  TRect cell = EmptyBoundsRect;
  // Starting from the empty bounds, the first cell alone sets the rectangle, with right and bottom
  // one past the cell.
  rect_include_cell(cell, 5, 7);
  EXPECT_EQ(cell, (TRect{5, 7, 6, 8}));
  EXPECT_TRUE(rect_is_crazy(TRect{0, 0, 100001, 5}));
  int32_t x = 9, y = 8;
  ScaleSmallVersionCoords(x, y, true);
  // The factor is one and a half: 9 gives 13.5, which becomes 14, and 8 gives exactly 12.
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 12);
}

TEST_F(MapGrid, FriendlySidesFollowTheAllianceGroupOrTheRevealedMap) {
  const auto saved = foundation::GameTables.SideMap;
  // Side 3 is in group 1, the same as the viewing side 1; side 2 has a group of its own.
  foundation::GameTables.SideMap = {0, 1, 2, 1, 4, 5, 6, 7, 8};
  session::LocalSession.ViewingSide = 1;
  EXPECT_TRUE(side_is_friendly(3));
  EXPECT_FALSE(side_is_friendly(2));
  MapViewData.SeeAll = 1;
  EXPECT_FALSE(side_is_friendly(2));
  // Only the value 2 makes other groups friendly; with 1 side 2 was still refused.
  MapViewData.SeeAll = 2;
  EXPECT_TRUE(side_is_friendly(2));
  foundation::GameTables.SideMap = saved;
  session::LocalSession.ViewingSide = 0;
}

}  // namespace
}  // namespace map
