// Map areas and hex masks: marks on the map, deleting with hot keys, masks from
// and to the selection, undo snapshots, and masks from data.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "map/model/map_grid.h"

namespace map {
namespace {

// Runs the area code on small areas that all lie in one fixed box, and reads the results back from
// the shared MapModel and its hexes. A test has to call CreateMap first, since areas, marks and
// selection belong to the current map. Areas are numbered from 1 in the order they are added, and
// the number that NewArea hands back is the one the tests use for showing and measuring it.
class MapAreas : public testing::MapTest {
 protected:
  // An area with a mask of the given hexes (all inside a 4 x 3 box at (5, 4)).
  static int32_t NewArea(char key, uint8_t show, std::initializer_list<std::pair<int, int>> hexes) {
    auto area = std::make_unique<tarea>();
    area->hot_key = key;
    area->show_value = show;
    std::vector<uint8_t> data(12, 0);
    // Row by row from the corner of the box: hex (7, 5) goes to (5 - 4) * 4 + (7 - 5) = 6. Nothing
    // here checks the range, so callers must keep to columns 5..8 and rows 4..6; column 9 of row 4
    // would mark hex (5, 5).
    for (auto [c, r] : hexes) data[static_cast<size_t>((r - 4) * 4 + (c - 5))] = 1;
    area->mask = CheckedAreaMask(5, 4, 4, 3, data, "test");
    return AddArea(std::move(area));
  }
};

TEST_F(MapAreas, DeletingRenumbersTheLaterAreasAndTheirKeys) {
  CreateMap(20, 20);
  NewArea('1', 0, {});
  NewArea(' ', 0, {});
  NewArea('7', 0, {});
  NewArea('3', 0, {});
  NewArea('9', 0, {});
  map::MapModel.Areas[3]->name = "fourth";
  // Keys 1, 7, 3 and 9 belong to areas 1, 3, 4 and 5 at this point. Deleting 3 frees key 7 and
  // moves the two later areas down by one, so key 3 must hold 3 and key 9 must hold 4.
  DeleteArea(3);
  EXPECT_EQ(MapModel.AreaCount, 4);
  EXPECT_EQ(AreaAt(3).name, "fourth");
  EXPECT_EQ(MapModel.AreaHotKeys[7], 0);
  EXPECT_EQ(MapModel.AreaHotKeys[1], 1);
  EXPECT_EQ(MapModel.AreaHotKeys[3], 3);
  EXPECT_EQ(MapModel.AreaHotKeys[9], 4);
  EXPECT_THROW(DeleteArea(5), foundation::ERangeError);
  DeleteArea(0);  // nothing
  EXPECT_EQ(MapModel.AreaCount, 4);
  DeleteAllAreas();
  EXPECT_EQ(MapModel.AreaCount, 0);
}

TEST_F(MapAreas, MarksAreWrittenOnlyWhenShownOrForced) {
  CreateMap(20, 20);
  const int32_t n = NewArea(' ', 0, {{6, 4}, {7, 5}});
  Hex(6, 4).area_show = 5;
  Hex(7, 5).area_show = 5;
  // The show value is 0, so the unforced call leaves the old marks of 5 alone; the forced one
  // writes the 0 over them, which is how marks are taken off.
  ShowOneAreaOnMap(n, false);
  EXPECT_EQ(Hex(6, 4).area_show, 5);
  ShowOneAreaOnMap(n, true);
  EXPECT_EQ(Hex(6, 4).area_show, 0);
  EXPECT_EQ(Hex(7, 5).area_show, 0);
  AreaAt(n).show_value = 3;
  ShowAllAreasOnMap();
  EXPECT_EQ(Hex(6, 4).area_show, 3);
  EXPECT_EQ(Hex(5, 4).area_show, 0);  // in the box, not in the area
  EXPECT_THROW(ShowOneAreaOnMap(2, true), foundation::ERangeError);
  EXPECT_THROW(ShowOneAreaOnMap(0, true), foundation::ERangeError);
}

TEST_F(MapAreas, PixelBoundsUniteTheAreasHexes) {
  CreateMap(20, 20);
  const int32_t n = NewArea(' ', 1, {{6, 4}, {8, 6}});
  UpdateAreaRect(n);
  // Built from the two marked hexes alone: empty hexes of the mask's box, such as (5, 4), must not
  // widen the rectangle.
  TRect expected;
  rect_union(hex2rect(6, 4), hex2rect(8, 6), expected);
  EXPECT_EQ(AreaAt(n).pixel_bounds, expected);
  AreaAt(n).mask.reset();
  EXPECT_THROW(UpdateAreaRect(n), foundation::EAssertionFailed);
}

TEST_F(MapAreas, SelectionMasks) {
  CreateMap(20, 20);
  PAreaMask empty = AreaMaskFromSelection();
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 0);
  EXPECT_TRUE(empty->data.empty());
  SelectHex(6, 4, 1);
  SelectHex(9, 7, 2);
  SelectHex(7, 5, 4);
  SelectHex(7, 5, 4);  // toggled back
  PAreaMask mask = AreaMaskFromSelection();
  EXPECT_EQ((std::array<int32_t, 4>{mask->x0, mask->y0, mask->width, mask->height}), (std::array<int32_t, 4>{6, 4, 4, 4}));
  EXPECT_EQ(mask->data[0], 1);
  // Index 15 is (7 - 4) * 4 + (9 - 6), hex (9, 7). It was selected with 2 but is stored as 1: the
  // mask keeps only whether a hex is selected, so selecting from it gives 1.
  EXPECT_EQ(mask->data[15], 1);
  EXPECT_EQ(std::count(mask->data.begin(), mask->data.end(), 1), 2);
  ClearHexSelection();
  EXPECT_EQ(Hex(6, 4).selection, 0);
  SelectionFromAreaMask(*mask);
  EXPECT_EQ(Hex(9, 7).selection, 1);
  ApplyAreaMaskToSelection(*mask, 3);
  EXPECT_EQ(Hex(9, 7).selection, 0);
  EXPECT_THROW(SelectHex(0, 400, 1), foundation::ERangeError);
  EXPECT_THROW(SelectHex(521, 0, 1), foundation::ERangeError);
}

TEST_F(MapAreas, SnapshotsUndoEditsOfATallMap) {
  CreateMap(6, 30);  // higher than wide: the snapshot box is the last row's width
  PAreaMask heights = SnapshotHexHeights();
  PAreaMask kinds = SnapshotHexTerrain();
  PAreaMask grass = SnapshotNodeGrass();
  for (int32_t r = 0; r < 30; ++r) {
    for (int32_t c = MapModel.CurrentMap->first_column[r]; c <= MapModel.CurrentMap->last_column[r]; ++c) {
      // r + 1 runs from 1 to 30 and is never 0, so a hex that the restore missed cannot pass for a
      // restored one.
      Hex(c, r).height_level = static_cast<uint8_t>(r + 1);
      Hex(c, r).ground_kind = 3;
      const TPoint n = hex2node(c, r);
      Node(n.x, n.y).grass_amount = 9;
    }
  }
  RestoreHexHeights(*heights);
  RestoreHexTerrain(*kinds);
  RestoreNodeGrass(*grass);
  for (int32_t r = 0; r < 30; ++r) {
    for (int32_t c = MapModel.CurrentMap->first_column[r]; c <= MapModel.CurrentMap->last_column[r]; ++c) {
      ASSERT_EQ(Hex(c, r).height_level, 0) << c << "," << r;
      ASSERT_EQ(Hex(c, r).ground_kind, 1);
      const TPoint n = hex2node(c, r);
      ASSERT_EQ(Node(n.x, n.y).grass_amount, 0);
    }
  }
  // A grass snapshot belongs to its grid.
  FreeCurrentMap();
  CreateMap(7, 30);
  EXPECT_THROW(RestoreNodeGrass(*grass), foundation::EQuelError);
  EXPECT_EQ(AreasMemorySize(), 0);
}

TEST_F(MapAreas, MasksFromDataAreChecked) {
  CreateMap(20, 10);
  struct Case {
    int32_t x0, y0, width, height;
    size_t bytes;
    const char* what;
  };
  // 65536 * 65536 is 2 to the 32nd, which is 0 when cut to 32 bits and would then agree with the
  // empty buffer. Expecting the byte count message for that case holds the size check to a wider
  // product.
  const Case cases[] = {
      {0, 0, -1, 2, 0, "negative size"},   {0, 0, 3, 3, 8, "holds 8 bytes"},     {-1, 0, 2, 2, 4, "outside"},
      {0, 9, 2, 2, 4, "outside"},          {18, 0, 12, 1, 12, "outside"},        {0, 0, 65536, 65536, 0, "holds 0"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> data(c.bytes, 1);
    try {
      CheckedAreaMask(c.x0, c.y0, c.width, c.height, data, "map.txt");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find("map.txt: area mask"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(CheckedAreaMask(0, 8, 25, 2, std::vector<uint8_t>(50, 1), "map.txt"));  // columns 0..24
  EXPECT_NO_THROW(CheckedAreaMask(3, 3, 0, 0, {}, "map.txt"));
}

}  // namespace
}  // namespace map
