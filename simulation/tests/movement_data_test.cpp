// Movement data: the cost tables, the hex fields RebuildMovementData computes,
// and the cost queries per ground, slope, grass, environment object and footprint,
// on small maps of the map model.
#include "engine/engine_modules.h"
#include "simulation/movement_data.h"

#include <gtest/gtest.h>

#include <string>

#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grass_summary.h"
#include "simulation/hex_debug_values.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/object_table.h"

using namespace simulation;

namespace {

constexpr uint8_t Slope(int steepness, int direction) { return static_cast<uint8_t>(steepness * 8 + direction); }

TEST(MoveCostTables, PeopleAndVehicleEntries) {
  InitMoveCostTables();
  struct Case {
    int d, slope, summary;
    uint16_t cost;
  };
  const Case people[] = {
      {0, Slope(0, 0), 0, 25},   // flat, no grass
      {3, Slope(0, 6), 48, 25},  // upright grass without amount costs nothing more
      {2, Slope(2, 2), 0, 40},   // uphill along the slope: 1.6
      {5, Slope(2, 2), 0, 22},   // against it: 0.9 x 25 = 22.5, halves to even
      {4, Slope(2, 2), 0, 30},   // two directions off: 1.2
      {1, Slope(4, 0), 0, 52},   // one off at steepness 4: 2.1 x 25 = 52.5
      {0, Slope(5, 0), 0, 0},    // too steep
      {0, Slope(6, 7), 0, 0},
      {0, Slope(0, 0), 64, 0},   // impassable ground
      {0, Slope(0, 0), 15 + 48, 48},  // tallest, thickest grass: 190 x 0.25 = 47.5
      {0, Slope(0, 0), 1 + 16, 26},   // 102 + 4/3 = 103.33 x 0.25
      {6, Slope(0, 0), 0, 0},         // no such direction
      {0, 56, 0, 0},                  // no such slope byte
  };
  for (const Case& c : people) {
    EXPECT_EQ(human_table_cost(c.d, c.slope, c.summary), c.cost) << c.d << " " << c.slope << " " << c.summary;
  }
  struct VCase {
    int type, code;
    uint16_t cost;
  };
  const VCase vehicles[] = {
      {1, 4, 25},  {6, 4, 32},  {7, 4, 25},  {8, 4, 32},   // Behemoth costs as Special_tracks
      {0, 4, 0},   {9, 4, 0},   {1, 0, 0},   {1, 21, 0},    // no row; i 0 and i above 20
      {1, 1216, 0}, {1, 1217, 0}, {1, -1, 0},
      {1, 12 * 64 + 4, 20},  // class 12 (80) with i 4
      {2, 8 * 64 + 20, 312},  // 250 x 0.25 x 20 / 4 = 312.5, halves to even
      {1, 5 * 64 + 4, 0},     // Wheeled cannot climb class 5
  };
  for (const VCase& c : vehicles) {
    EXPECT_EQ(vehicle_table_cost(c.type, c.code), c.cost) << c.type << " " << c.code;
  }
}

TEST(StepDurationTest, CeilingAndEdges) {
  EXPECT_EQ(StepDuration(0, 50), 1);
  EXPECT_EQ(StepDuration(25, 0), 1);
  EXPECT_EQ(StepDuration(25, 25), 7);
  EXPECT_EQ(StepDuration(10, 25), 18);  // 17.5 up
  EXPECT_EQ(StepDuration(1, 65535), 65535);  // saturates
  EXPECT_EQ(StepDuration(-3, 10), 1);
}

class MovementData : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"definitions"});
    InitMoveCostTables();
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(12, 12);
    Definitions.def_enviroments.types[1].destroy = 1;  // a tree
    Definitions.def_enviroments.types[2].destroy = 0;  // a boulder
    tree_.type = 1;
    boulder_.type = 2;
  }
  void TearDown() override {
    map::FreeCurrentMap();
    engine::ResetEngineParts({"world objects", "definitions"});
    session::SessionValues.loading_flag = false;
  }
  static map::THexCell& At(int32_t x, int32_t y) { return map::Hex(x, y); }
  // An object of the kind standing on the hex.
  template <class T>
  T* Stand(uint8_t kind, int32_t x, int32_t y, uint8_t footprint) {
    PQMUnit o = new_object_record(kind);
    enter_object(o, WorldState.ObjectTableCount + 1);
    o->x = x;
    o->y = y;
    o->footprint = footprint;
    At(x, y).occupant = o;
    return static_cast<T*>(o);
  }
  tenvelement tree_, boulder_;
  // Row 6 of a map 12 wide holds columns 3..14; (8, 6) is well inside.
  static constexpr int32_t kX = 8, kY = 6;
};

TEST_F(MovementData, BorderRingsAndPassability) {
  RebuildMovementData();
  // Row 0 holds columns 0..11, row 1 columns 1..12.
  EXPECT_EQ(At(5, 0).terrain_kind, 4);
  EXPECT_EQ(At(5, 0).passability, 10);
  EXPECT_EQ(At(1, 1).terrain_kind, 4);   // first column of row 1
  EXPECT_EQ(At(5, 1).terrain_kind, 2);
  EXPECT_EQ(At(5, 1).passability, 2);
  EXPECT_EQ(At(2, 2).terrain_kind, 2);   // second column of row 2 (columns 1..12)
  EXPECT_EQ(At(kX, kY).terrain_kind, 1);
  EXPECT_EQ(At(kX, kY).passability, 0);
  // The outer ring is closed to everybody, the second ring to vehicles only.
  EXPECT_EQ(HumanHexCost(5, 0, 0), 0);
  EXPECT_EQ(HumanHexCost(5, 1, 0), 25);
  EXPECT_EQ(VehicleHexCost(5, 2, 0, 1), 0);  // into (5, 1)
  EXPECT_EQ(VehicleHexCost(kX, kY, 0, 1), 25);
  // Off the map everything is impassable, and nothing is read there.
  EXPECT_EQ(HumanHexCost(-1, 5, 0), 0);
  EXPECT_EQ(VehicleHexCost(0, 0, 0, 1), 0);
  EXPECT_EQ(VehicleHexCost(kX, kY, 7, 1), 0);
}

TEST_F(MovementData, FlatGrassFreeHexCosts) {
  RebuildMovementData();
  for (int32_t d = 0; d < 6; ++d) {
    EXPECT_EQ(HumanHexCost(kX, kY, d), 25);
    EXPECT_EQ(At(kX, kY).move_cost[static_cast<size_t>(d)], 4);  // class 0, avg4 = 4 x NARTAB 1
    EXPECT_EQ(VehicleHexCost(kX, kY, d, 1), 25);
    EXPECT_EQ(VehicleHexCost(kX, kY, d, 6), 32);
  }
  EXPECT_EQ(At(kX, kY).grass_summary, 48);  // fresh nodes: no grass, upright 31 (class 3)
  EXPECT_EQ(VehicleHexCost(kX, kY, 6, 2), 25);
}

TEST_F(MovementData, GroundWithoutMovementClosesItsHexAndNeighbours) {
  At(kX, kY).ground_kind = 3;  // NARTAB 0
  RebuildMovementData();
  EXPECT_EQ(At(kX, kY).grass_summary, 64);
  EXPECT_EQ(HumanHexCost(kX, kY, 0), 0);
  for (int32_t d = 0; d < 7; ++d) {
    const TPoint n = hex_step(kX, kY, d % 6, d == 6 ? 0 : 1);
    for (int32_t dir = 0; dir < 7; ++dir) EXPECT_EQ(At(n.x, n.y).move_cost[static_cast<size_t>(dir)], 1216);
  }
  EXPECT_EQ(HumanHexCost(kX + 1, kY, 0), 25);  // people still walk beside it
}

TEST_F(MovementData, GroundFactorsAreAveragedAndSaturated) {
  // NARTAB 2 on one hex of the seven: avg4 = 4 x 8 div 7 = 4.
  Definitions.nartab[6] = 2;
  At(kX, kY).ground_kind = 6;
  RebuildMovementData();
  EXPECT_EQ(At(kX, kY).move_cost[0], 4);
  EXPECT_EQ(HumanHexCost(kX, kY, 0), 50);
  // A huge factor: the people product saturates, the vehicle code stays out of
  // the class bits (impassable, never a cheap class).
  Definitions.nartab[6] = 5000;
  for (int32_t d = 0; d < 6; ++d) At(kX + HexDirCol[d], kY + HexDirRow[d]).ground_kind = 6;
  RebuildMovementData();
  EXPECT_EQ(HumanHexCost(kX, kY, 0), 65535);
  EXPECT_EQ(At(kX, kY).move_cost[0], 63);
  EXPECT_EQ(VehicleHexCost(kX, kY, 6, 1), 0);
  // A factor above 5 finds no vehicle cost either.
  Definitions.nartab[6] = 6;
  RebuildMovementData();
  EXPECT_EQ(At(kX, kY).move_cost[0], 24);
  EXPECT_EQ(VehicleHexCost(kX, kY, 6, 1), 0);
  // A ground kind outside 1..20 counts as impassable ground.
  At(kX, kY).ground_kind = 21;
  RebuildMovementData();
  EXPECT_EQ(At(kX, kY).grass_summary, 64);
}

TEST_F(MovementData, SlopesGiveClassesAndPeopleFactors) {
  for (int32_t d = 0; d < 7; ++d) {
    const TPoint n = hex_step(kX, kY, d % 6, d == 6 ? 0 : 1);
    At(n.x, n.y).slope = Slope(2, 1);
  }
  RebuildMovementData();
  struct Case {
    int dir;
    int cls;
    uint16_t people;
  };
  const Case cases[] = {
      {1, 3, 40},   // along the slope direction: F = 3
      {4, 12, 22},  // against it: G = 3, class 3 + 9
      {0, 4, 35},   // one off: F = 4 (1.4)
      {3, 13, 30},  // two off: G = 4, class 13 (1.2)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(kX, kY).move_cost[static_cast<size_t>(c.dir)] / 64, c.cls) << c.dir;
    EXPECT_EQ(HumanHexCost(kX, kY, c.dir), c.people) << c.dir;
  }
  EXPECT_EQ(At(kX, kY).move_cost[6] / 64, 3);  // standing: the steepest neighbour, 2 x 2 - 1
  EXPECT_EQ(VehicleHexCost(kX, kY, 6, 1), 40);  // Wheeled class 3: 160
  EXPECT_EQ(VehicleHexCost(kX - 1, kY, 1, 1), 40);  // entering in direction 1
  EXPECT_EQ(VehicleHexCost(kX + 1, kY, 4, 1), 20);  // against: class 12, 80
  // The people cost of standing (direction 6) takes the hex's own slope direction.
  PQMUnit person = Stand<TQMUnit>(kKindPerson, kX, kY, 1);
  EXPECT_EQ(HexMoveCost(person, kX, kY, 6), 40);
}

TEST_F(MovementData, SteepSlopesCapTheClass) {
  At(kX, kY).slope = Slope(6, 0);
  RebuildMovementData();
  EXPECT_EQ(At(kX, kY).move_cost[0] / 64, 9);    // F = 11 capped at 9
  EXPECT_EQ(At(kX, kY).move_cost[1] / 64, 9);    // F = 12 capped at 9
  EXPECT_EQ(At(kX, kY).move_cost[3] / 64, 18);   // G = 11: 20 capped at 18
  EXPECT_EQ(At(kX, kY).move_cost[6] / 64, 0);    // standing reads the neighbours only
  EXPECT_EQ(VehicleHexCost(kX - 1, kY, 1, 2), 0);  // class 9: no movement type climbs it
  EXPECT_EQ(HumanHexCost(kX, kY, 0), 0);
}

TEST_F(MovementData, GrassSummaryWeighsTheCentreThreeTimes) {
  const TPoint c = hex_to_node(kX, kY);
  // Centre: amount 120 (class 15), flat; corners: no grass, upright 16 (class 2).
  map::TNodeCell& centre = map::Node(c.x, c.y);
  centre.grass_amount = 15;
  centre.grass_variant = 0;
  for (int32_t d = 0; d < 6; ++d) {
    map::TNodeCell& corner = map::Node(c.x + HexDirCol[d], c.y + HexDirRow[d]);
    corner.grass_amount = 0;
    corner.grass_variant = 16 << 3;
  }
  RebuildMovementData();
  // A = 3 x 15 = 45 -> 5; U = 6 x 2 = 12 -> 1.
  EXPECT_EQ(At(kX, kY).grass_summary, 5 + 16);
  // (LowGrass 110 + (TallGrass 130 - 110) / 3) x 0.25 = 29.17
  EXPECT_EQ(HumanHexCost(kX, kY, 0), 29);
  // The node draw state is taken as drawn.
  EXPECT_EQ(centre.drawn_grass_amount, 15);
}

// The whole map's summaries at once agree with the summary of each hex asked
// alone: computed from the nodes, the impassable value on a ground without
// movement, and the cell's own value where the grid holds no nodes around it.
TEST_F(MovementData, TheMapsSummariesAtOnceAreEachHexsSummary) {
  RebuildMovementData();
  map::ForEachMapHex([](int32_t, int32_t, map::THexCell& cell) { cell.grass_summary = 7; });
  const TPoint c = hex_to_node(kX, kY);
  map::Node(c.x, c.y).grass_amount = 15;
  map::Node(c.x, c.y).grass_variant = 0;
  for (int32_t d = 0; d < 6; ++d) map::Node(c.x + HexDirCol[d], c.y + HexDirRow[d]).grass_variant = 16 << 3;
  At(kX + 2, kY).ground_kind = 3;  // NARTAB 0
  TGrassSummaryGrid grid;
  GrassSummariesOfNodes(grid);
  EXPECT_EQ(grid.at(kX, kY), 5 + 16);
  EXPECT_EQ(grid.at(kX + 2, kY), kImpassableSummary);
  int32_t hexes = 0, kept = 0;
  map::ForEachMapHex([&](int32_t col, int32_t row, map::THexCell&) {
    ++hexes;
    kept += grid.at(col, row) == 7 ? 1 : 0;
    EXPECT_EQ(grid.at(col, row), GrassSummaryOfNodes(col, row)) << col << "," << row;
  });
  EXPECT_EQ(static_cast<size_t>(hexes), grid.values.size());
  EXPECT_LT(kept, hexes);
  // Without a map the grid is empty.
  map::FreeCurrentMap();
  GrassSummariesOfNodes(grid);
  EXPECT_TRUE(grid.values.empty());
}

// Over maps of several sizes with grass, grounds and cell summaries strewn at
// random (and node rows the grid does not hold), the whole map's summaries at
// once agree with each hex's summary asked alone.
TEST_F(MovementData, TheMapsSummariesAtOnceMatchEachHexOverATableOfMaps) {
  struct Case {
    uint16_t width, height;
    int32_t dropped_node_row;  // a node row taken from the grid, -1 none
  };
  const Case cases[] = {{1, 1, -1}, {2, 3, -1}, {12, 12, 7}, {37, 5, -1}, {5, 41, 20}, {321, 400, 300}};
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (const Case& c : cases) {
    map::FreeCurrentMap();
    const map::TMapGrid* g = map::CreateMap(c.width, c.height);
    ASSERT_NE(g, nullptr);
    for (int32_t y = 0; y < map::kMaxNodeRows; ++y) {
      map::TNodeCell* row = map::MapModel.NodeRows[y];
      if (row == nullptr) continue;
      for (int32_t x = 0; x < map::kNodeRowCells; ++x) {
        row[x].grass_amount = static_cast<uint8_t>(next());
        row[x].grass_variant = static_cast<uint8_t>(next());
      }
    }
    if (c.dropped_node_row >= 0) map::MapModel.NodeRows[c.dropped_node_row] = nullptr;
    int32_t impassable = 0, by_nodes = 0;
    map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) {
      cell.ground_kind = static_cast<uint8_t>(next() % 22);  // 0 and 21 lie outside NARTAB
      cell.grass_summary = static_cast<uint8_t>(next());
      if (ground_nartab(cell.ground_kind) <= 0) ++impassable;
      else ++by_nodes;
    });
    TGrassSummaryGrid grid;
    GrassSummariesOfNodes(grid);
    ASSERT_EQ(grid.values.size(), static_cast<size_t>(impassable + by_nodes)) << c.width << "x" << c.height;
    int32_t differing = 0;
    std::string first;
    map::ForEachMapHex([&](int32_t col, int32_t row, map::THexCell&) {
      if (grid.at(col, row) != GrassSummaryOfNodes(col, row) && differing++ == 0)
        first = std::to_string(col) + "," + std::to_string(row);
    });
    EXPECT_EQ(differing, 0) << c.width << "x" << c.height << ", first at " << first;
    if (c.width * c.height > 100) {
      EXPECT_GT(impassable, 0) << c.width << "x" << c.height;
    }
  }
}

TEST_F(MovementData, TreesCloseHexesAndTreeCrossingVehiclesPassThem) {
  At(kX, kY).environment_object = &tree_;
  RebuildMovementData();
  EXPECT_EQ(At(kX, kY).passability, 10);
  const TPoint beside = hex_step(kX, kY, 1);  // the tree is in direction 4 of it
  EXPECT_EQ(At(beside.x, beside.y).passability, 2);
  EXPECT_EQ(HumanHexCost(kX, kY, 0), 0);
  EXPECT_EQ(HumanHexCost(beside.x, beside.y, 0), 25);
  const TPoint from = hex_step(beside.x, beside.y, 1);  // entering "beside" in direction 4
  EXPECT_EQ(VehicleHexCost(from.x, from.y, 4, 2), 0);
  auto* cutter = Stand<TQMVehicle>(kKindVehicle, from.x, from.y, 3);
  cutter->attack_type = 12;
  cutter->movement_type = 2;
  cutter->dir = 4;
  EXPECT_EQ(HexMoveCost(cutter, from.x, from.y, 4), 35);  // straight ahead
  cutter->dir = 3;
  EXPECT_EQ(HexMoveCost(cutter, from.x, from.y, 4), 50);  // turning
  EXPECT_EQ(HexMoveCost(cutter, beside.x, beside.y, 4), 25);  // onto the destroyable tree
  auto* behemoth = Stand<TQMVehicle>(kKindVehicle, 12, 9, 5);
  behemoth->vehicle_type = 2;
  behemoth->movement_type = 8;
  EXPECT_EQ(HexMoveCost(behemoth, from.x, from.y, 4), 75);
  EXPECT_EQ(BehemothHexCost(behemoth, kX + 2, kY, 8, 6), 32);  // open ground: the table's cost
}

TEST_F(MovementData, BouldersStopTreeCrossingVehicles) {
  At(kX, kY).environment_object = &boulder_;
  RebuildMovementData();
  const TPoint beside = hex_step(kX, kY, 1);
  const TPoint from = hex_step(beside.x, beside.y, 1);
  EXPECT_EQ(TreeCrossingHexCost(nullptr, from.x, from.y, 2, 4, 4), 0);   // next to the boulder
  EXPECT_EQ(TreeCrossingHexCost(nullptr, beside.x, beside.y, 2, 4, 4), 0);  // onto the boulder
}

TEST_F(MovementData, StandingObjectOnTheHexLeavesTheDecisionToItsNeighbours) {
  // A boulder on the hex entered is not driven through by itself: the objects
  // around that hex decide, as for a hex that is only closed by its neighbours.
  At(kX, kY).environment_object = &boulder_;
  tenvelement tree2 = tree_, boulder2 = boulder_;
  const TPoint side = hex_step(kX, kY, 0);
  At(side.x, side.y).environment_object = &tree2;
  RebuildMovementData();
  const TPoint from = hex_step(kX, kY, 1);  // entering (kX, kY) in direction 4
  EXPECT_EQ(TreeCrossingHexCost(nullptr, from.x, from.y, 2, 4, 4), 35);
  EXPECT_EQ(TreeCrossingHexCost(nullptr, from.x, from.y, 2, 3, 4), 50);
  EXPECT_EQ(BehemothHexCost(nullptr, from.x, from.y, 8, 4), 75);
  const TPoint other = hex_step(kX, kY, 3);
  At(other.x, other.y).environment_object = &boulder2;  // a second, standing neighbour
  RebuildMovementData();
  EXPECT_EQ(TreeCrossingHexCost(nullptr, from.x, from.y, 2, 4, 4), 0);
  EXPECT_EQ(BehemothHexCost(nullptr, from.x, from.y, 8, 4), 0);
}

TEST_F(MovementData, HoverNearWater) {
  At(kX, kY).ground_kind = 4;  // NARTAB 0: impassable on foot
  RebuildMovementData();
  EXPECT_EQ(VehicleHexCost(kX, kY, 6, 7), 25);   // on the water
  EXPECT_EQ(VehicleHexCost(kX, kY, 6, 1), 0);
  const TPoint shore = hex_step(kX, kY, 1);
  EXPECT_EQ(VehicleHexCost(shore.x, shore.y, 6, 7), 50);  // closed by the water's summary, free around
  EXPECT_EQ(VehicleHexCost(shore.x, shore.y, 6, 1), 0);
  Stand<TQMUnit>(kKindPerson, shore.x + 1, shore.y, 1);
  EXPECT_EQ(VehicleHexCost(shore.x, shore.y, 6, 7), 0);   // someone stands beside it
}

TEST_F(MovementData, EnterTests) {
  RebuildMovementData();
  PQMUnit blocker = Stand<TQMUnit>(kKindPerson, kX, kY, 1);
  EXPECT_EQ(HumanEnterCost(nullptr, kX, kY, 0), -1);
  EXPECT_EQ(HumanEnterCost(nullptr, kX + 1, kY, 6), 25);
  EXPECT_EQ(HumanEnterCost(nullptr, 5, 0, 0), 0);
  EXPECT_EQ(HumanEnterCost(nullptr, -4, 0, 0), 0);
  EXPECT_FALSE(HumanCanStand(kX, kY));
  EXPECT_TRUE(HumanCanStand(kX + 1, kY));
  EXPECT_FALSE(HumanCanStand(5, 0));
  At(kX + 2, kY).environment_object = &tree_;
  EXPECT_FALSE(HumanCanStand(kX + 2, kY));
  // While loading, a closed hex does not keep a person off.
  At(kX, kY + 2).passability = 8;
  EXPECT_FALSE(HumanCanStand(kX, kY + 2));
  session::SessionValues.loading_flag = true;
  EXPECT_TRUE(HumanCanStand(kX, kY + 2));
  session::SessionValues.loading_flag = false;

  auto* v = Stand<TQMVehicle>(kKindVehicle, kX - 2, kY, 3);
  v->movement_type = 1;
  EXPECT_EQ(VehicleEnterCost(v, kX - 1, kY, kX - 1, kY, 6), 25);
  EXPECT_EQ(VehicleEnterCost(v, kX - 1, kY, kX, kY, 1), -1);  // the destination is taken
  At(kX - 1, kY - 2).blocked_directions = 4;
  EXPECT_EQ(VehicleEnterCost(v, kX - 1, kY - 2, kX - 1, kY - 2, 6), -1);
  EXPECT_EQ(VehicleEnterCost(v, 5, 0, 5, 0, 6), 0);
  At(kX - 1, kY).blocked = 1;
  EXPECT_EQ(VehicleEnterCost(v, kX - 1, kY, kX - 1, kY, 6), 0);
  (void)blocker;
}

TEST_F(MovementData, BehemothFootprintTestsSevenHexes) {
  RebuildMovementData();
  auto* b = Stand<TQMVehicle>(kKindVehicle, 12, 9, 5);
  b->vehicle_type = 2;
  b->movement_type = 8;
  EXPECT_EQ(BehemothFootprintEnterCost(b, kX, kY, kX, kY, 6), 32);
  Stand<TQMUnit>(kKindPerson, kX + 1, kY + 1, 1);
  EXPECT_EQ(BehemothFootprintEnterCost(b, kX, kY, kX, kY, 6), -1);
  At(kX - 1, kY - 1).ground_kind = 3;  // impassable ground under one of the seven
  RebuildMovementData();
  EXPECT_EQ(BehemothFootprintEnterCost(b, kX, kY, kX, kY, 6), 0);
}

TEST_F(MovementData, FootprintsChooseTheQuery) {
  RebuildMovementData();
  PQMUnit person = Stand<TQMUnit>(kKindPerson, kX, kY, 1);
  PQMUnit animal = Stand<TQMUnit>(kKindPerson, kX, kY, 2);
  auto* wheeled = Stand<TQMVehicle>(kKindVehicle, kX, kY, 4);
  wheeled->movement_type = 6;
  PQMUnit building = Stand<TQMUnit>(kKindBuilding, kX, kY, 0);
  PQMUnit not_a_vehicle = Stand<TQMUnit>(kKindPerson, kX, kY, 3);
  EXPECT_EQ(HexMoveCost(person, kX, kY, 0), 25);
  EXPECT_EQ(HexMoveCost(animal, kX, kY, 2), 25);
  EXPECT_EQ(HexMoveCost(wheeled, kX, kY, 0), 32);
  EXPECT_EQ(HexMoveCost(building, kX, kY, 0), 0);
  EXPECT_EQ(HexMoveCost(not_a_vehicle, kX, kY, 0), 0);
  EXPECT_EQ(HexMoveCost(nullptr, kX, kY, 0), 0);
}

TEST_F(MovementData, LocalRefreshesMatchAWholeRebuild) {
  RebuildMovementData();
  // Change the ground and grass around one hex, refresh only around it, and
  // compare with a rebuild of the whole map.
  At(kX, kY).ground_kind = 6;
  At(kX + 1, kY).slope = Slope(3, 2);
  const TPoint c = hex_to_node(kX, kY);
  map::Node(c.x, c.y).grass_amount = 9;
  RefreshMoveDataAround(kX, kY, 1);
  std::vector<map::THexCell> local;
  for (int32_t y = kY - 3; y <= kY + 3; ++y)
    for (int32_t x = kX - 3; x <= kX + 3; ++x) local.push_back(At(x, y));
  RebuildMovementData();
  size_t i = 0;
  for (int32_t y = kY - 3; y <= kY + 3; ++y) {
    for (int32_t x = kX - 3; x <= kX + 3; ++x, ++i) {
      EXPECT_EQ(local[i].grass_summary, At(x, y).grass_summary) << x << "," << y;
      EXPECT_EQ(local[i].move_cost, At(x, y).move_cost) << x << "," << y;
    }
  }
  // A tree placed later: the square update closes its hex and its ring.
  At(kX, kY).environment_object = &tree_;
  UpdatePassabilityInSquare(kX, kY, 1);
  UpdateMoveDataInSquare(kX, kY, 2);
  EXPECT_EQ(At(kX, kY).passability, 10);
  EXPECT_EQ(At(kX + 1, kY).passability, 2);
  EXPECT_EQ(At(kX, kY).move_cost[6], 1216);
}

// The refresh around a hex packs its area once; it must give what updating the
// summary of each hex within n steps and then the costs of each within n + 1
// gives, near the map's edges and off the map too.
TEST_F(MovementData, ARefreshAroundAHexIsTheRefreshOfEachHexOfItsRings) {
  uint32_t seed = 99;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell& cell) {
    const uint32_t v = next();
    cell.slope = Slope(static_cast<int>((v >> 8) % 5), static_cast<int>((v >> 16) % 7));
    cell.ground_kind = static_cast<uint8_t>(1 + (v >> 4) % 12);
    if ((x * 7 + y * 3) % 11 == 0) cell.environment_object = &tree_;
  });
  RebuildMovementData();
  // New grass and grounds that only the refreshed area takes up.
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
    for (int32_t c = g.first_node_column[static_cast<size_t>(r)]; c <= g.last_node_column[static_cast<size_t>(r)]; ++c)
      map::Node(c, r).grass_amount = static_cast<uint8_t>(next() >> 20 & 15);
  map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) {
    if (next() % 4 == 0) cell.ground_kind = static_cast<uint8_t>(1 + (next() >> 8) % 12);
  });
  std::vector<map::THexCell> before;
  map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) { before.push_back(cell); });
  const auto restore = [&] {
    size_t i = 0;
    map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) { cell = before[i++]; });
  };
  struct Case {
    int32_t x, y, n;
    bool on_map;  // whether the area reaches the map
  };
  const Case cases[] = {{kX, kY, 0, true}, {kX, kY, 1, true}, {kX, kY, 2, true}, {kX, kY, 3, true},
                        {kX, kY, 6, true}, {kX, kY, 9, true}, {3, 1, 1, true},   {4, 0, 2, true},
                        {15, 11, 3, true}, {kX, 0, 1, true},  {-1, kY, 2, false}, {20, 5, 3, false}};
  for (const Case& c : cases) {
    restore();
    RefreshMoveDataAround(c.x, c.y, c.n);
    std::vector<map::THexCell> refreshed;
    map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) { refreshed.push_back(cell); });
    restore();
    map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell&) {
      if (hex_distance(c.x, c.y, x, y) <= c.n) UpdateHexGrassSummary(x, y);
    });
    map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell&) {
      if (hex_distance(c.x, c.y, x, y) <= c.n + 1)
        for (int32_t d = 0; d <= 6; ++d) UpdateHexMoveCost(x, y, d);
    });
    size_t i = 0, changed = 0;
    map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell& cell) {
      const map::THexCell& r = refreshed[i];
      EXPECT_EQ(r.grass_summary, cell.grass_summary) << "around " << c.x << "," << c.y << " n " << c.n << " at " << x << "," << y;
      EXPECT_EQ(r.move_cost, cell.move_cost) << "around " << c.x << "," << c.y << " n " << c.n << " at " << x << "," << y;
      changed += r.move_cost != before[i].move_cost || r.grass_summary != before[i].grass_summary ? 1 : 0;
      ++i;
    });
    // An area on the map takes up the new grass and grounds; one off it changes nothing.
    EXPECT_EQ(changed > 0, c.on_map) << "around " << c.x << "," << c.y << " n " << c.n;
  }
}

// The refresh works out the costs from its square's slope raises sixteen bytes
// at a time; over maps of any slope byte (steepness up to 31, directions 6 and
// 7), grounds of any factor (none, negative, beyond the packed 112), hexes closed
// to vehicles and impassable summaries, each hex's costs must be what the plain
// update of the hex gives.
TEST_F(MovementData, RefreshedCostsMatchEachHexsOwnUpdateOverATableOfMaps) {
  struct MapCase {
    uint32_t seed;
    int32_t steep_share;   // in 8: hexes with a slope byte drawn from 0..255
    int32_t closed_share;  // in 16: hexes closed to vehicles
    int32_t no_ground_share;  // in 16: hexes of a ground kind without a factor
  };
  const MapCase maps[] = {{7, 8, 0, 0}, {11, 4, 2, 1}, {23, 2, 1, 0}, {41, 8, 4, 3}, {97, 1, 0, 6}};
  // Factors beyond the packed range and below zero.
  const int32_t factors[] = {0, 1, 2, 5, 9, 40, 112, 113, 5000, -3};
  for (size_t k = 0; k < std::size(factors); ++k) Definitions.nartab[k + 1] = factors[k];
  for (const MapCase& m : maps) {
    uint32_t seed = m.seed;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) {
      cell.slope = static_cast<uint8_t>(next() % 8 < static_cast<uint32_t>(m.steep_share) ? next() & 255 : 0);
      cell.ground_kind = static_cast<uint8_t>(next() % 16 < static_cast<uint32_t>(m.no_ground_share)
                                                  ? 21 + next() % 5
                                                  : 1 + next() % std::size(factors));
      cell.passability = static_cast<uint8_t>(next() % 16 < static_cast<uint32_t>(m.closed_share) ? 1 + next() % 3 : 0);
      cell.grass_summary = static_cast<uint8_t>(next() % 65);
      cell.move_cost.fill(static_cast<uint16_t>(next() & 0xFFFF));
    });
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
      for (int32_t c = g.first_node_column[static_cast<size_t>(r)]; c <= g.last_node_column[static_cast<size_t>(r)]; ++c) {
        map::Node(c, r).grass_amount = static_cast<uint8_t>(next() & 255);
        map::Node(c, r).grass_variant = static_cast<uint8_t>(next() & 255);
      }
    std::vector<map::THexCell> before;
    map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) { before.push_back(cell); });
    const auto restore = [&] {
      size_t i = 0;
      map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) { cell = before[i++]; });
    };
    for (const int32_t n : {0, 1, 2, 3, 5, 6}) {
      for (const TPoint at : {TPoint{kX, kY}, TPoint{3, 6}, TPoint{9, 0}, TPoint{14, 11}, TPoint{kX, kY + 2}}) {
        restore();
        RefreshMoveDataAround(at.x, at.y, n);
        std::vector<map::THexCell> refreshed;
        map::ForEachMapHex([&](int32_t, int32_t, map::THexCell& cell) { refreshed.push_back(cell); });
        restore();
        map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell&) {
          if (hex_distance(at.x, at.y, x, y) <= n) UpdateHexGrassSummary(x, y);
        });
        map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell&) {
          if (hex_distance(at.x, at.y, x, y) <= n + 1)
            for (int32_t d = 0; d <= 6; ++d) UpdateHexMoveCost(x, y, d);
        });
        size_t i = 0;
        map::ForEachMapHex([&](int32_t x, int32_t y, map::THexCell& cell) {
          EXPECT_EQ(refreshed[i].grass_summary, cell.grass_summary)
              << "map " << m.seed << " around " << at.x << "," << at.y << " n " << n << " at " << x << "," << y;
          EXPECT_EQ(refreshed[i].move_cost, cell.move_cost)
              << "map " << m.seed << " around " << at.x << "," << at.y << " n " << n << " at " << x << "," << y;
          ++i;
        });
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(MovementData, DebugOverlayModes) {
  At(kX, kY).slope = Slope(1, 2);
  At(kX + 2, kY).environment_object = &boulder_;
  boulder_.variant = 3;
  RebuildMovementData();
  auto* p = Stand<TQMUnit>(kKindPerson, kX - 2, kY, 1);
  At(kX - 3, kY).occupant = p;  // a second hex of its footprint
  struct Case {
    int mode, dir, x, y;
    int32_t value;
  };
  const Case cases[] = {
      {0, 6, kX + 1, kY, 2},                 // passability beside the boulder
      {1, 6, kX, kY, 48},                    // grass summary
      {2, 2, kX - 1, kY, 1},                 // the slope class along its neighbour's slope
      {4, 6, kX - 2, kY, -p->cislo},         // the occupant's own hex
      {4, 6, kX - 3, kY, p->cislo},
      {4, 6, kX + 2, kY, 2 * 16 + 3},        // the element
      {7, 6, kX, kY, 32},                    // people along the slope (1.3)
      {8, 6, kX + 2, kY, 0},                 // closed hex
      {8, 6, kX - 2, kY + 2, 25},
      {10, 6, kX, kY, 1},
      {11, 6, kX, kY, Slope(1, 2)},
      {17, 6, 5, 0, 4},
  };
  for (const Case& c : cases) {
    FillHexDebugValues(c.mode, c.dir, 0);
    EXPECT_EQ(At(c.x, c.y).debug_value, c.value) << "mode " << c.mode;
  }
  // -1 repeats the last mode; modes without values leave them.
  FillHexDebugValues(7, 3, 0);
  FillHexDebugValues(-1, 2, 0);
  EXPECT_EQ(last_hex_debug_mode(), 7);
  EXPECT_EQ(At(kX, kY).debug_value, 32);  // direction 2 along the slope
  FillHexDebugValues(19, 6, 0);
  EXPECT_EQ(At(kX, kY).debug_value, 32);
  // Mode 13: the sight counter of the viewing side the caller names.
  map::MutableSightCounter(kX, kY, 1) = 5;
  map::MutableSightCounter(kX, kY, 2) = 77;
  FillHexDebugValues(13, 6, 2);
  EXPECT_EQ(At(kX, kY).debug_value, 77);
  FillHexDebugValues(13, 6, 1);
  EXPECT_EQ(At(kX, kY).debug_value, 5);
  map::MutableSightCounter(kX, kY, 1) = map::MutableSightCounter(kX, kY, 2) = 0;
  FillHexDebugValues(0, 6, 0);
}

}  // namespace
