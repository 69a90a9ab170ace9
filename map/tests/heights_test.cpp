// Heights and slopes: terraforming, pits, node heights, slope steepness and
// direction, node slopes and shades, corner ground pictures and the changed-hex
// list.
#include <gtest/gtest.h>

#include "graphics/layers/terrain_textures.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "map/view/ground_pictures.h"
#include "map/model/map_grid.h"
#include "graphics/layers/graphics_state.h"

namespace map {
namespace {

// Runs the terrain passes over small maps whose height levels are written straight into the hexes,
// and compares hexes and nodes with values worked out by hand. Flat makes the map and sets the
// levels, ForAll visits its hexes, and Neighbour steps from a hex through the shared direction
// tables. The passes share the global MapModel, so order matters: levels first, then
// ComputeHexSlopes, then ComputeSlopeDirections, which reworks what the former left in slope. A
// slope is steepness x 8 plus a direction, where 6 means no single direction.
class Heights : public testing::MapTest {
 protected:
  // A flat map of 11 x 11 hexes at the level, one ground kind.
  void Flat(uint8_t level) {
    CreateMap(11, 11);
    ForAll([&](THexCell& h, int32_t, int32_t) { h.height_level = level; });
  }
  template <typename F>
  void ForAll(F&& f) {
    // The first and last columns shift from row to row, so they are read for each row; f gets a
    // reference and may write to the hex.
    const TMapGrid& g = *MapModel.CurrentMap;
    for (int32_t r = g.first_row; r <= g.last_row; ++r) {
      for (int32_t c = g.first_column[r]; c <= g.last_column[r]; ++c) f(Hex(c, r), c, r);
    }
  }
  // There is no range check: the hex and its neighbour must both be on the map. Hex (8, 5) is the
  // middle of an 11 x 11 map, whose row 5 runs from column 3 to 13.
  static THexCell& Neighbour(int32_t c, int32_t r, int32_t d) { return Hex(c + HexDirCol[d], r + HexDirRow[d]); }
};

TEST_F(Heights, RaisingLowHexesLiftsTheSixNeighbours) {
  Flat(0);
  Hex(8, 5).height_level = 10;
  SmoothHeights();
  ForAll([&](THexCell& h, int32_t c, int32_t r) {
    int32_t expected = 0;
    if (c == 8 && r == 5) expected = 10;
    for (int32_t d = 0; d < 6; ++d) {
      // The largest step here is 6, so the neighbours rise to 10 - 6 = 4; the next ring stays at 0
      // because a step of 4 is allowed.
      if (c == 8 + HexDirCol[d] && r == 5 + HexDirRow[d]) expected = 4;
    }
    EXPECT_EQ(h.height_level, expected) << c << "," << r;
  });
}

TEST_F(Heights, LoweringHighHexesLowersTheHighOne) {
  Flat(0);
  Hex(8, 5).height_level = 10;
  // Method 0 cuts the high hex down instead of lifting its surroundings: 0 + 6 = 6.
  MapModel.EditorMapSettings.terraforming_method = 0;
  SmoothHeights();
  ForAll([&](THexCell& h, int32_t c, int32_t r) { EXPECT_EQ(h.height_level, (c == 8 && r == 5) ? 6 : 0); });
}

TEST_F(Heights, SelectedHexesUseTheirOwnStep) {
  Flat(0);
  Hex(8, 5).height_level = 10;
  Neighbour(8, 5, 3).selection = 1;
  MapModel.EditorMapSettings.max_step_selected = 2;
  // False means that something was changed. The selected neighbour allows a step of 2 and gets 10
  // - 2 = 8, the others get 10 - 6 = 4.
  EXPECT_FALSE(LimitHeightSteps());
  EXPECT_EQ(Neighbour(8, 5, 3).height_level, 8);
  EXPECT_EQ(Neighbour(8, 5, 0).height_level, 4);
  EXPECT_TRUE(LimitHeightSteps());  // nothing left to change
}

TEST_F(Heights, OneHigherNeighbourIsNoPitAndGivesTheSlopeItsDirection) {
  Flat(3);
  Neighbour(8, 5, 2).height_level = 4;
  SmoothHeights();
  ForAll([&](THexCell& h, int32_t c, int32_t r) {
    const bool raised = c == 8 + HexDirCol[2] && r == 5 + HexDirRow[2];
    EXPECT_EQ(h.height_level, raised ? 4 : 3);
  });
  ComputeHexSlopes();
  ComputeSlopeDirections();
  // Steepness 4 - 3 = 1 towards direction 2 gives 10.
  EXPECT_EQ(Hex(8, 5).slope, 1 * 8 + 2);
}

TEST_F(Heights, APitIsFilled) {
  Flat(3);
  Hex(8, 5).height_level = 1;
  SmoothHeights();
  EXPECT_EQ(Hex(8, 5).height_level, 3);
  // Calling front on an empty list is undefined, so this check must end the test.
  ASSERT_FALSE(HexPointList.empty());
  EXPECT_EQ(HexPointList.front(), (TPoint{8, 5}));
}

TEST_F(Heights, TwoOppositeHigherNeighboursLeaveNoSingleDirection) {
  Flat(0);
  Neighbour(8, 5, 0).height_level = 1;
  Neighbour(8, 5, 3).height_level = 1;
  ComputeHexSlopes();
  ComputeSlopeDirections();
  EXPECT_EQ(Hex(8, 5).slope, 1 * 8 + 6);
  // Its other neighbours each have one uphill direction.
  EXPECT_EQ(Neighbour(8, 5, 1).slope, 1 * 8 + 5);
  // Neighbour 4 touches the raised neighbour 3, which lies in direction 2 as seen from there.
  EXPECT_EQ(Neighbour(8, 5, 4).slope, 1 * 8 + 2);
}

TEST_F(Heights, TwoAdjacentHigherNeighboursTakeTheDirectionTheirNeighboursAgreeOn) {
  Flat(0);
  Neighbour(8, 5, 0).height_level = 1;
  Neighbour(8, 5, 1).height_level = 1;
  ComputeHexSlopes();
  ComputeSlopeDirections();
  // Phase 1 finds directions 0 and 1; the sloped neighbours in directions 2 and 5
  // point to 0 and 1, so both counters reach 2 and the first wins.
  EXPECT_EQ(Neighbour(8, 5, 2).slope, 1 * 8 + 0);
  // From neighbour 5 the raised neighbour 0 lies in direction 1; from neighbour 2 the raised
  // neighbour 1 lies in direction 0.
  EXPECT_EQ(Neighbour(8, 5, 5).slope, 1 * 8 + 1);
  EXPECT_EQ(Hex(8, 5).slope, 1 * 8 + 0);
}

TEST_F(Heights, SteepnessAboveSixIsHeldToSixWithItsDirection) {
  Flat(0);
  Neighbour(8, 5, 4).height_level = 9;
  ComputeHexSlopes();
  // The first pass keeps the full difference of 9 and no direction; the second caps the steepness
  // and fills the direction in.
  EXPECT_EQ(Hex(8, 5).slope, 9 * 8 + 6);
  ComputeSlopeDirections();
  EXPECT_EQ(Hex(8, 5).slope, 6 * 8 + 4);
}

TEST_F(Heights, NodeHeightsOfAFlatMap) {
  graphics::GraphicsState.terrain_textures[1].tinted_base = 5;
  Flat(4);
  RecomputeTerrain();
  ComputeGroundPictures();
  const TMapGrid& g = *MapModel.CurrentMap;
  ForAll([](THexCell& h, int32_t, int32_t) { EXPECT_EQ(h.slope, 0); });
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x) {
      const TNodeCell& n = Node(x, y);
      // Node heights count half levels, so level 4 gives 8.
      ASSERT_EQ(n.height, 8) << x << "," << y;
      EXPECT_EQ(n.slope, 0);
      EXPECT_EQ(n.shade, 0);
      EXPECT_EQ(n.ground_picture, n.kind == kNodeCentre ? 5 : 0);
    }
  }
  // GraphicsState outlives the test, so the texture entry is put back for the tests that follow.
  graphics::GraphicsState.terrain_textures[1].tinted_base = 0;
}

TEST_F(Heights, CornerPicturesBlendTheHexesAroundThem) {
  graphics::GraphicsState.terrain_textures[1].tinted_base = 5;
  graphics::GraphicsState.terrain_textures[2].tinted_base = 9;
  Flat(0);
  Hex(8, 5).ground_kind = 2;
  RecomputeTerrain();
  ComputeGroundPictures();
  const TPoint centre = hex2node(8, 5);
  EXPECT_EQ(Node(centre.x, centre.y).ground_picture, 9);
  for (int32_t k = 0; k < 6; ++k) {
    // A corner stores its blend number plus 1, which leaves 0 for no picture. Bits 4 and 5 of the
    // number hold the orientation, the bits above them the position.
    const int32_t v = Node(centre.x + HexDirCol[k], centre.y + HexDirRow[k]).ground_picture - 1;
    ASSERT_GE(v, 0) << "corner " << k;
    EXPECT_EQ((v >> 4) & 3, k % 2 == 0 ? 1 : 0) << "corner " << k;  // orientation
    EXPECT_LE(v >> 6, 2);                                              // position 0..2
    // Two of the three hexes are plain meadow: the majority picture (5) wins, so
    // the named position is not that of the kind-2 hex.
    const int32_t a = k % 2 == 0 ? 1 : 0, position = v >> 6, j = a + 2 * position;
    // Corner 0 has a = 1, so positions 0, 1 and 2 step in directions 1, 3 and 5 to the three hex
    // centres around it. Direction 3 leads back to the kind-2 hex, so position 1 would fail here.
    const TPoint winner{centre.x + HexDirCol[k] + HexDirCol[j], centre.y + HexDirRow[k] + HexDirRow[j]};
    EXPECT_EQ(Node(winner.x, winner.y).ground_picture, 5) << "corner " << k;
  }
  graphics::GraphicsState.terrain_textures[1].tinted_base = 0;
  graphics::GraphicsState.terrain_textures[2].tinted_base = 0;
}

TEST_F(Heights, LevelsAndNodeSlopesDoNotWrap) {
  Flat(0);
  Hex(8, 5).height_level = 200;
  ComputeNodeHeights();
  EXPECT_EQ(Hex(8, 5).height_level, kMaxHeightLevel);
  const TPoint centre = hex2node(8, 5);
  EXPECT_EQ(Node(centre.x, centre.y).height, 2 * kMaxHeightLevel);
  ComputeHexSlopes();
  ComputeSlopeDirections();
  // Shifting out the three direction bits leaves the steepness, capped at 6.
  EXPECT_EQ(Neighbour(8, 5, 0).slope >> 3, 6);

  // A node below three high neighbours: the sum is -800, whose low byte read as a
  // signed byte would be positive.
  const TMapGrid& g = *MapModel.CurrentMap;
  // All nodes go to 0 first, so that only the three raised below add to the sum.
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x) Node(x, y).height = 0;
  }
  for (int32_t d : {3, 4, 5}) Node(centre.x + HexDirCol[d], centre.y + HexDirRow[d]).height = 200;
  ComputeNodeSlopes();
  EXPECT_EQ(Node(centre.x, centre.y).slope, -3);
  // The shade keeps the low byte of the sum: -800 + 1024 = 224.
  EXPECT_EQ(Node(centre.x, centre.y).shade, static_cast<uint8_t>(-800 & 255));
  EXPECT_EQ(Node(centre.x + HexDirCol[4], centre.y + HexDirRow[4]).slope, 3);
}

TEST_F(Heights, ChangedHexList) {
  CreateMap(11, 11);
  AddHexPoint(3, 4, false);
  // With false a hex already in the list is not added again; with true it is added unchecked.
  AddHexPoint(3, 4, false);
  EXPECT_EQ(HexPointList.size(), 1u);
  AddHexPoint(3, 4, true);
  EXPECT_EQ(HexPointList.size(), 2u);
  GrowHexPointList();
  EXPECT_EQ(HexPointList.size(), 6u);  // four neighbours added once
  ClearHexPointList();
  for (int32_t i = 0; i < 10000; ++i) AddHexPoint(i, 0, true);
  AddHexPoint(5, 0, false);  // no duplicate check beyond 10000 entries
  EXPECT_EQ(HexPointList.size(), 10001u);
  GrowHexPointList();  // too many to grow
  EXPECT_EQ(HexPointList.size(), 10001u);
}

TEST_F(Heights, ClearingNegativeOffsets) {
  CreateMap(5, 5);
  const TMapGrid& g = *MapModel.CurrentMap;
  bool had_negative = false;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x) had_negative |= Node(x, y).roughness < 0;
  }
  // Without a negative offset to begin with, the check after the clearing would prove nothing.
  ASSERT_TRUE(had_negative);
  ClearNegativeSurfaceOffsets();
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[y]; x <= g.last_node_column[y]; ++x) EXPECT_GE(Node(x, y).roughness, 0);
  }
}

}  // namespace
}  // namespace map
