// Footprints on the grid, environment elements and hex shapes.
#include "simulation/grid_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/objects/hex_geometry.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/unit_sight.h"
#include "simulation/objects/object_table.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"

using namespace simulation;

namespace {

class GridPlacement : public world_test::WorldFixture {};

TEST_F(GridPlacement, EveryClassCoversItsHexesInTheMiddleOfTheMap) {
  struct Case {
    uint8_t footprint;
    int32_t occupied;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 7}, Case{4, 10}, Case{5, 19}}) {
    for (uint8_t dir = 0; dir < 6; ++dir) {
      const auto before = Grid();
      TQMVehicle* v = Vehicle(18, 12, c.footprint, dir);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(CellsHeldBy(v), c.occupied) << int(c.footprint) << " dir " << int(dir);
      EXPECT_EQ(v->grid_count, 1);
      // Every mark on a hex points at a neighbour of the footprint.
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < map::kHexRowCells; ++x) {
          for (int32_t k = 0; k < 6; ++k) {
            if ((map::Hex(x, y).blocked_directions & (1 << k)) == 0) continue;
            const TPoint n = hex_step(x, y, k);
            EXPECT_EQ(hex_occupant(n.x, n.y), v) << int(c.footprint) << " mark at " << x << "," << y;
          }
        }
      }
      RemoveFromGrid(v, true);
      EXPECT_EQ(Grid(), before) << int(c.footprint);
      EXPECT_EQ(v->grid_count, 0);
      v->placed = 0;
      destroy_unit(v, false, false);
    }
  }
}

TEST_F(GridPlacement, FootprintsAtTheMapEdgesStayInTheGridAndComeOffCleanly) {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  const int32_t last = kHeight - 1;
  // Anchors on the outermost hexes and on the grid's own edge (row 0, column 0).
  const TPoint anchors[] = {{g.first_column[0], 0},
                          {g.last_column[0], 0},
                          {g.first_column[static_cast<size_t>(last)], last},
                          {g.last_column[static_cast<size_t>(last)], last},
                          {g.first_column[1] + 1, 1},
                          {g.first_column[12], 12},
                          {0, 0}};
  const auto empty = Grid();
  for (uint8_t footprint = 1; footprint <= 5; ++footprint) {
    for (uint8_t dir = 0; dir < 6; ++dir) {
      for (const TPoint& a : anchors) {
        TQMVehicle* v = Vehicle(a.x, a.y, footprint, dir, false);
        ASSERT_NE(v, nullptr);
        Place_unit(v, true);
        EXPECT_GE(CellsHeldBy(v), 1) << int(footprint) << " at " << a.x << "," << a.y;
        RemoveFromGrid(v, true);
        EXPECT_EQ(Grid(), empty) << int(footprint) << " dir " << int(dir) << " at " << a.x << "," << a.y;
        destroy_unit(v, false, false);
      }
    }
  }
}

TEST_F(GridPlacement, TwoHexObjectFacingNorthTakesTheHexBehind) {
  TQMVehicle* v = Vehicle(10, 10, 2, 0);
  EXPECT_EQ(hex_occupant(10, 10), v);
  EXPECT_EQ(hex_occupant(10, 11), v);
  EXPECT_EQ(map::Hex(10, 10).occupancy_bits & (kOccShapeRow | kOccAnchor), kOccShapeRow | kOccAnchor);
  EXPECT_EQ(map::Hex(10, 11).occupancy_bits, 0);
}

TEST_F(GridPlacement, RemovingOneOfTwoNeighboursKeepsTheOthersMarks) {
  TQMHuman* a = Person(10, 10);
  TQMHuman* b = Person(11, 10);
  const auto only_b = [&] {
    RemoveFromGrid(a, true);
    const auto g = Grid();
    Place_unit(a, true);
    return g;
  }();
  RemoveFromGrid(b, true);
  RemoveFromGrid(a, true);
  Place_unit(b, true);
  EXPECT_EQ(Grid(), only_b);
  // The hex between them keeps the mark that points at b.
  EXPECT_NE(map::Hex(10, 10).blocked_directions & (1 << 1), 0);
}

TEST_F(GridPlacement, Activity59IsNeitherPlacedNorRemoved) {
  TQMHuman* p = Person(10, 10, 1, false);
  p->activity = 59;
  const auto before = Grid();
  Place_unit(p, true);
  EXPECT_EQ(Grid(), before);
  RemoveFromGrid(p, true);
  EXPECT_EQ(p->grid_count, 0);
}

TEST_F(GridPlacement, SeenCountsTheHexesEachSideSees) {
  TQMHuman* p = Person(10, 10, 2, false);
  map::MutableSightCounter(10, 10, 3) = 2;
  p->hiding = 1;
  // Without its own sight, so only the counters set here count.
  Place_unit(p, false);
  EXPECT_EQ(p->seen[3], 1);
  EXPECT_EQ(p->seen[2], 1);  // its own side's slot
  RemoveFromGrid(p, false);
  p->hiding = 255;
  Place_unit(p, false);
  EXPECT_EQ(p->seen[3], 0);
  EXPECT_EQ(p->seen[2], 1);
}

// A building placed where others see it: they take their sight off and put it
// back around it, and the building's own sight is on the counters once, so that
// taking the building away again leaves only theirs.
TEST_F(GridPlacement, ABuildingPlacedAmongViewersCountsItsSightOnce) {
  Definitions.def_buildings.types[1].sight = 6;
  const auto counters = [] {
    std::vector<int32_t> out;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < map::kHexRowCells; ++x) out.push_back(map::SightCounter(x, y, 1));
    return out;
  };
  const auto sum = [](const std::vector<int32_t>& v) {
    int64_t total = 0;
    for (int32_t c : v) total += c > 0 ? c : 0;
    return total;
  };
  const auto before = counters();
  // The building's sight alone, where no one else sees.
  TQMBuilding* alone = Building(15, 12);
  ASSERT_GT(alone->sight, 0);
  const int64_t own = sum(counters()) - sum(before);
  ASSERT_GT(own, 0);
  RemoveUnitRefreshing(alone, true);
  alone->placed = 0;
  destroy_unit(alone, false, false);
  ASSERT_EQ(counters(), before);

  // Two viewers of side 1 a few hexes away see the site.
  for (const TPoint at : {TPoint{12, 12}, TPoint{18, 13}}) {
    TQMHuman* viewer = Person(at.x, at.y);
    viewer->sight = 5;
    ApplyUnitSight(viewer, true);
  }
  const auto viewers = counters();
  TQMBuilding* b = Building(15, 12);
  // Only the building's sight was added: the viewers' counters came back as
  // they were (the building blocks no hex their sight reached beyond it here).
  EXPECT_EQ(sum(counters()) - sum(viewers), own);
  RemoveUnitRefreshing(b, true);
  EXPECT_EQ(counters(), viewers);
}

TEST_F(GridPlacement, MovingObjectStandsOnBothHexes) {
  TQMHuman* p = Person(10, 10, 1, false);
  p->moving = true;
  p->step_x = 10;
  p->step_y = 11;
  PlaceUnitWithPrevious(p, true);
  EXPECT_EQ(hex_occupant(10, 10), p);
  EXPECT_EQ(hex_occupant(10, 11), p);
  EXPECT_EQ(p->grid_count, 2);
  EXPECT_EQ(p->x, 10);
  EXPECT_EQ(p->y, 10);
  RemoveFromGridWithPrevious(p, true);
  EXPECT_EQ(CellsHeldBy(p), 0);
}

TEST_F(GridPlacement, BuildingShapeSkipsHexesOffTheMap) {
  TQMBuilding* b = Building(15, 12);
  EXPECT_EQ(CellsHeldBy(b), 7);
  EXPECT_TRUE(map::Hex(14, 11).occupancy_bits & kOccShapeRow);   // first hex of row -1
  EXPECT_FALSE(map::Hex(16, 12).occupancy_bits & kOccShapeRow);  // second hex of row 0
  // At the first row the hexes of row -1 are skipped, and the site still fits.
  const auto empty = [&] {
    RemoveFromGrid(b, true);
    return Grid();
  }();
  b->x = map::MapModel.CurrentMap->first_column[0] + 2;
  b->y = 0;
  Place_unit(b, true);
  EXPECT_EQ(CellsHeldBy(b), 5);
  RemoveFromGrid(b, true);
  EXPECT_EQ(Grid(), empty);
  // The site fits when its in-map hexes are free and valid.
  EXPECT_FALSE(CanPlaceUnit(b));  // the outermost ring is not valid ground
  for (int32_t x = map::MapModel.CurrentMap->first_column[0]; x <= map::MapModel.CurrentMap->last_column[0]; ++x)
    map::Hex(x, 0).terrain_kind = 1;
  EXPECT_TRUE(CanPlaceUnit(b));
  Person(b->x + 1, 1);
  EXPECT_FALSE(CanPlaceUnit(b));
}

TEST_F(GridPlacement, CanPlaceUnitAndPlaceUnitNear) {
  TQMHuman* a = Person(10, 10);
  TQMHuman* b = Person(10, 10, 1, false);
  EXPECT_FALSE(CanPlaceUnit(b));
  EXPECT_FALSE(PlaceUnitNear(b, 0));  // radius 0 tries nothing beyond its own hex
  EXPECT_EQ(b->x, 10);
  EXPECT_TRUE(PlaceUnitNear(b, 2));
  EXPECT_EQ(b->placed, 1);
  EXPECT_EQ(hex_occupant(b->x, b->y), b);
  EXPECT_LE(hex_distance(10, 10, b->x, b->y), 4);
  EXPECT_EQ(hex_occupant(10, 10), a);
  // Off the map's valid area nothing fits.
  b->placed = 0;
  RemoveFromGrid(b, true);
  b->x = map::MapModel.CurrentMap->first_column[0];
  b->y = 0;
  EXPECT_FALSE(CanPlaceUnit(b));
}

TEST_F(GridPlacement, EnvironmentListStaysNumberedWithoutGaps) {
  std::vector<tenvelement*> elements;
  for (int32_t i = 0; i < 5; ++i) elements.push_back(Tree(5 + 2 * i, 5));
  EXPECT_EQ(WorldState.SimulationEntryCount, 5);
  EXPECT_EQ(map::Hex(5, 5).environment_object, elements[0]);
  EXPECT_EQ(map::Hex(5, 5).passability & 10, 10);
  EXPECT_EQ(map::Hex(6, 5).passability & 2, 2);
  destroy_enviroment(elements[2]);
  EXPECT_EQ(WorldState.SimulationEntryCount, 4);
  EXPECT_EQ(elements[4]->number, 3);
  EXPECT_EQ(WorldState.SimulationEntryList[2], elements[4]);
  EXPECT_EQ(map::Hex(9, 5).environment_object, nullptr);
  // An element with a shape of its own covers the shape's hexes.
  tenvelement* e = Tree(20, 10, 2);
  EXPECT_EQ(e->shape, 0);
  EXPECT_EQ(map::Hex(21, 10).environment_object, e);
  destroy_enviroment(e);
  EXPECT_EQ(map::Hex(21, 10).environment_object, nullptr);
  EXPECT_EQ(map::Hex(20, 10).occupancy_bits & (kOccEnvShapeRow | kOccEnvAnchor), 0);
}

TEST(HexShapes, RotateRingAndLookUp) {
  tshape item;
  item.items = {{0, -1}};
  EXPECT_EQ(rotate_shape(item, 1).items[0], (THexOffset{1, 0}));
  EXPECT_EQ(rotate_shape(item, 2).items[0], (THexOffset{1, 1}));
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint step = hex_step(0, 0, d);
    EXPECT_EQ(rotate_shape(item, d).items[0], (THexOffset{static_cast<int16_t>(step.x), static_cast<int16_t>(step.y)}));
  }
  tshape one;
  one.items = {{0, 0}};
  const tshape ring = shape_ring(one);
  ASSERT_EQ(ring.count(), 6);
  for (int32_t d = 0; d < 6; ++d) {
    const THexOffset step{static_cast<int16_t>(HexDirCol[d]), static_cast<int16_t>(HexDirRow[d])};
    EXPECT_EQ(ring.items[static_cast<size_t>(d)], step);
  }
  EXPECT_TRUE(in_shape(shape_key(1, 1), merge_shapes(one, rotate_shape(item, 2))));
  EXPECT_FALSE(in_shape(shape_key(-1, 0), one));
  EXPECT_THROW(in_shape(0, tshape{}), foundation::EQuelError);
  EXPECT_EQ(shift_shape(one, 3, -2).items[0], (THexOffset{3, -2}));
}

TEST(HexShapes, DefinitionShapesAreCheckedAgainstTheirReach) {
  tshape s;
  s.items = {{0, 0}, {5, 5}, {-5, 0}};
  EXPECT_TRUE(shape_within_reach(s, kShapeReach, false));
  s.items.push_back({3, -3});  // six steps away
  EXPECT_FALSE(shape_within_reach(s, kShapeReach, false));
  EXPECT_TRUE(shape_within_reach(s, 6, false));
  EXPECT_FALSE(shape_within_reach(tshape{}, kShapeReach, false));
  EXPECT_TRUE(shape_within_reach(tshape{}, kEntranceReach, true));
}

}  // namespace
