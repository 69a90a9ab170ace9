// "Resize Map": the window's margin rules, the refusals, and the resize of a
// small map with an object, environment elements, sources and an area on it,
// grown and shrunk.
#include "editor/core/map_resize.h"

#include <gtest/gtest.h>

#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/hex_marks.h"
#include "simulation/movement_data.h"
#include "simulation/tests/world_fixture.h"

namespace editor {
namespace {

// Each change is fitted at once to the largest map, 320 columns by 400 rows, so the margins are
// checked against the current size plus the margin of the opposite side.
TEST(ResizeMargins, OddValuesGoDownAndTheLargestMapHolds) {
  TResizeMargins m;
  ChangeResizeMargin(m, TResizeSide::Left, 3, 100, 100);
  EXPECT_EQ(m.left, 2) << "an odd value becomes the next lower even one";
  // Rounding goes down and not towards zero: halving and doubling with integer division would turn
  // -3 into -2.
  ChangeResizeMargin(m, TResizeSide::Top, -3, 100, 100);
  EXPECT_EQ(m.top, -4);
  // Left and right: past 320 columns the other side gives 2 back first ...
  m = {};
  // 310 + 10 is exactly 320 and still fits. Adding 2 on the left makes 322, so the right side
  // drops from 10 to 8.
  ChangeResizeMargin(m, TResizeSide::Right, 10, 310, 100);
  EXPECT_EQ(m.right, 10);
  ChangeResizeMargin(m, TResizeSide::Left, 2, 310, 100);
  EXPECT_EQ(m.left, 2);
  EXPECT_EQ(m.right, 8);
  // ... and when it has nothing, this side takes what is left.
  m = {};
  // 310 + 20 is 330 and the right side has nothing to give, so the left keeps only 10.
  ChangeResizeMargin(m, TResizeSide::Left, 20, 310, 100);
  EXPECT_EQ(m.left, 10);
  // The bottom gives way itself.
  m = {};
  ChangeResizeMargin(m, TResizeSide::Top, 4, 100, 390);
  // 390 + 4 + 10 is 404. Unlike left and right, the side being changed gives up the 4 rows, and
  // the top stays as it was.
  ChangeResizeMargin(m, TResizeSide::Bottom, 10, 100, 390);
  EXPECT_EQ(m.top, 4);
  EXPECT_EQ(m.bottom, 6);
  EXPECT_EQ(ResizeSizeText(ResizedWidth(m, 100), ResizedHeight(m, 390)), "X: 100  Y: 400");
}

// The margins are written in the order left, top, right, bottom. The number in a refusal is the
// resulting size: 100 + 110 + 112 = 322, or 100 - 30 - 32 = 38. Margins of zero are accepted.
TEST(ResizeMargins, RefusalsInTheirOrder) {
  struct TCase {
    TResizeMargins m;
    const char* refusal;
  };
  // A map of 100 x 100.
  for (const TCase& c : {TCase{{110, 0, 112, 0}, "Map too wide: 322"}, TCase{{0, 200, 0, 102}, "Map too high: 402"},
                         TCase{{-30, 0, -32, 0}, "Map too narrow: 38"}, TCase{{0, -20, 0, -22}, "Map too low: 58"},
                         TCase{{0, 0, 0, 0}, ""}, TCase{{2, 2, 2, 2}, ""}})
    EXPECT_EQ(ResizeRefusal(c.m, 100, 100), c.refusal) << c.refusal;
  // A height enlargement as large as the height is refused.
  EXPECT_EQ(ResizeRefusal({0, 40, 0, 20}, 100, 60),
            "Height enlargement bigger than the original height !\r\nIt must be SMALLER than 60.\r\n If you want a "
            "larger map, use Resize more times.");
  // Added rows must stay below the present height: 40 + 20 equals 60 and is refused although 120
  // rows would be allowed, while 40 + 18 = 58 passes.
  EXPECT_EQ(ResizeRefusal({0, 40, 0, 18}, 100, 60), "");
}

// Rows are slanted: two rows further down, the first column is one higher. Rows added on top
// therefore push every hex sideways as well, by half their number, on top of the columns added on
// the left.
TEST(ResizeMargins, HexesMoveWithTheirRowsFirstColumn) {
  struct TCase {
    TResizeMargins m;
    int32_t dx, dy;
  };
  // For left 4 and top 2 the shift is 4 + 1 = 5 columns; for left 2 and top -4 it is 2 - 2 = 0
  // columns and -4 rows. Right and bottom are zero throughout, as they move no hex.
  for (const TCase& c : {TCase{{0, 0, 0, 0}, 0, 0}, TCase{{0, 2, 0, 0}, 1, 2}, TCase{{4, 2, 0, 0}, 5, 2},
                         TCase{{0, -2, 0, 0}, -1, -2}, TCase{{-4, -2, 0, 0}, -5, -2}, TCase{{2, -4, 0, 0}, 0, -4}}) {
    const TResizeShift s = ResizeShift(c.m);
    EXPECT_EQ(s.dx, c.dx) << c.m.left << " " << c.m.top;
    EXPECT_EQ(s.dy, c.dy) << c.m.left << " " << c.m.top;
  }
}

// Resizing touches the grid, the objects, the sources and the areas, so the tests need the full
// world fixture, with its map exchanged for one of a known size.
class MapResize : public world_test::WorldFixture {
 protected:
  static constexpr int32_t kMapWidth = 44, kMapHeight = 64;
  void SetUp() override {
    WorldFixture::SetUp();
    map::FreeCurrentMap();
    map::CreateMap(kMapWidth, kMapHeight);
    simulation::ResetHexBorderKinds();
  }
  // An area of the one hex.
  static void AddArea(int32_t c, int32_t r) {
    // The mask is taken from the current selection, so anything still selected would become part
    // of the area.
    map::ClearHexSelection();
    map::SelectHex(c, r, 1);
    auto area = std::make_unique<map::tarea>();
    area->name = "Area01";
    area->mask = map::AreaMaskFromSelection();
    // The area list takes over ownership; afterwards the area is reached through its number,
    // starting at 1.
    map::AddArea(std::move(area));
    map::ClearHexSelection();
  }
  static int32_t Width() { return map::MapModel.CurrentMap->width; }
  static int32_t Height() { return map::MapModel.CurrentMap->height; }
};

TEST_F(MapResize, GrowingMovesEverythingByTheAddedRowsAndColumns) {
  // One of each kind is put on the map, each on its own hex, so that a kind left behind by the
  // resize is noticed by itself.
  map::Hex(20, 30).height_level = 1;
  simulation::TQMVehicle* vehicle = Vehicle(12, 10, 1);
  Tree(14, 20);
  ASSERT_TRUE(simulation::AddSpec(24, 40, simulation::kSpecOil, -1));
  AddArea(30, 50);
  // Left 4, top 2, right 2, bottom 0: six more columns and two more rows.
  EXPECT_EQ(ResizeMap({4, 2, 2, 0}, 6), "");
  EXPECT_EQ(Width(), kMapWidth + 6);
  EXPECT_EQ(Height(), kMapHeight + 2);
  // dx = the first column of row 2 (1) + 4 columns on the left, dy = 2.
  EXPECT_EQ(map::Hex(25, 32).height_level, 1);
  // This hex now shows what was at 15, 28, which was flat.
  EXPECT_EQ(map::Hex(20, 30).height_level, 0);
  // The object's own coordinates and the occupant of the hex have to change together: 12 + 5 = 17
  // and 10 + 2 = 12.
  EXPECT_EQ(vehicle->x, 17);
  EXPECT_EQ(vehicle->y, 12);
  EXPECT_EQ(vehicle->placed, 1);
  EXPECT_EQ(map::Hex(17, 12).occupant, vehicle) << "placed again at its new hex";
  ASSERT_NE(map::Hex(19, 22).environment_object, nullptr);
  EXPECT_EQ(map::Hex(19, 22).environment_object->x, 19);
  EXPECT_EQ(map::Hex(14, 20).environment_object, nullptr);
  ASSERT_EQ(simulation::WorldState.specs_count, 1);
  // Sources are numbered from 1 and the hex stores that number, 0 meaning none. Both the entry (24
  // + 5) and the hex's number must move.
  EXPECT_EQ(simulation::WorldState.specs[1].x, 29);
  EXPECT_EQ(map::Hex(29, 42).spec, 1);
  EXPECT_EQ(map::Hex(24, 40).spec, 0);
  ASSERT_EQ(map::MapModel.AreaCount, 1);
  const map::TAreaMask& mask = *map::AreaAt(1).mask;
  // The mask's corner moves like a hex: 30 + 5 and 50 + 2.
  EXPECT_EQ(mask.x0, 35);
  EXPECT_EQ(mask.y0, 52);
  EXPECT_EQ(map::Hex(35, 52).selection, 0) << "the selection is cleared";
}

TEST_F(MapResize, ShrinkingDropsWhatFallsOffTheMap) {
  // Cut 4 columns on the left and 2 rows on the top: dx = -1 - 4, dy = -2.
  simulation::TQMVehicle* kept = Vehicle(20, 20, 1);
  // Numbers are noted before the resize because the dropped vehicle will no longer exist; a
  // pointer to it could not be used for the check.
  const int32_t kept_number = kept->cislo;
  // Two columns in from the start of its row, so inside the four columns being cut.
  const int32_t dropped_number = Vehicle(map::MapModel.CurrentMap->first_column[20] + 2, 20, 1)->cislo;
  Tree(15, 1);   // row 1: cut away
  Tree(25, 30);  // kept
  ASSERT_TRUE(simulation::AddSpec(18, 0, simulation::kSpecOil, -1));       // row 0: cut away
  ASSERT_TRUE(simulation::AddSpec(30, 40, simulation::kSpecSiberium, -1));  // kept, becomes entry 1
  AddArea(30, 50);
  EXPECT_EQ(ResizeMap({-4, -2, 0, 0}, 6), "");
  EXPECT_EQ(Width(), kMapWidth - 4);
  EXPECT_EQ(Height(), kMapHeight - 2);
  EXPECT_EQ(simulation::object_by_number(dropped_number), nullptr) << "the vehicle on the cut columns is gone";
  // The surviving vehicle is the same object, moved and not made anew: 20 - 5 = 15, 20 - 2 = 18.
  ASSERT_EQ(simulation::object_by_number(kept_number), kept);
  EXPECT_EQ(kept->x, 15);
  EXPECT_EQ(kept->y, 18);
  EXPECT_EQ(map::Hex(15, 18).occupant, kept);
  // Only the second tree stays, moved from 25, 30 to 20, 28.
  ASSERT_EQ(simulation::WorldState.SimulationEntryCount, 1) << "the tree on the cut row is gone";
  EXPECT_EQ(simulation::WorldState.SimulationEntryList[0]->x, 20);
  EXPECT_EQ(simulation::WorldState.SimulationEntryList[0]->y, 28);
  // Dropping the oil closes the gap in the list, so the siberium goes from entry 2 to entry 1 and
  // its hex at 25, 38 must carry the new number.
  ASSERT_EQ(simulation::WorldState.specs_count, 1);
  EXPECT_EQ(simulation::WorldState.specs[1].kind, simulation::kSpecSiberium);
  EXPECT_EQ(map::Hex(25, 38).spec, 1);
  EXPECT_EQ(map::AreaAt(1).mask->x0, 25);
}

// 40 + 24 equals the map's 64 rows, so the enlargement rule applies. The same grid pointer
// afterwards shows that no new grid was put in its place.
TEST_F(MapResize, ARefusedResizeChangesNothing) {
  simulation::TQMVehicle* vehicle = Vehicle(20, 20, 1);
  map::TMapGrid* grid = map::MapModel.CurrentMap;
  // Searching backwards from position 0 can only match at the start, so this tests the beginning
  // of the message.
  EXPECT_EQ(ResizeMap({0, 40, 0, 24}, 6).rfind("Height enlargement bigger", 0), 0u);
  EXPECT_EQ(map::MapModel.CurrentMap, grid);
  EXPECT_EQ(Width(), kMapWidth);
  EXPECT_EQ(map::Hex(20, 20).occupant, vehicle);
}

}  // namespace
}  // namespace editor
