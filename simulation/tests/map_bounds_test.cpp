// Map bounds and the reach tests that read the hex grid, on small maps of the
// map model.
#include "engine/engine_modules.h"
#include "simulation/map_bounds.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/tests/test_objects.h"
#include "session/synchronised/session_values.h"

using namespace simulation;

namespace {

class MapBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    session::SessionValues.current_tick = 100;
  }
  void TearDown() override {
    map::FreeCurrentMap();
    engine::ResetEngineParts({"world objects"});
    session::SessionValues.current_tick = 0;
  }
  // An object standing on its hex (its footprint is that one hex).
  template <class T = TQMUnit>
  static T* Stand(uint8_t kind, int32_t x, int32_t y, uint8_t dir = 0, uint8_t footprint = 1) {
    T* o = simulation_test::AddObject<T>(kind, x, y, dir, footprint);
    map::Hex(x, y).occupant = o;
    return o;
  }
  static PQMUnit Crate(int32_t x, int32_t y, uint8_t type, int32_t arrival) {
    PQMUnit c = new_object_record(kKindCrate);
    enter_object(c, -1);
    c->x = x;
    c->y = y;
    c->CrateType = type;
    c->arrival_tick = arrival;
    map::Hex(x, y).occupant = c;
    return c;
  }
};

TEST_F(MapBounds, WithoutAMapEverythingIsOutside) {
  EXPECT_TRUE(hex_out_of_map(0, 0));
  EXPECT_TRUE(node_out_of_map(1, 1));
  EXPECT_TRUE(invalid_hex(5, 5));
  EXPECT_EQ(hex_occupant(5, 5), nullptr);
  int32_t x = 3, y = 3;
  EXPECT_THROW(clamp_to_map(x, y), foundation::EAssertionFailed);
}

TEST_F(MapBounds, HexesAndNodesOfTheMap) {
  map::CreateMap(10, 8);  // row r holds the columns (r + 1) div 2 .. (r + 1) div 2 + 9
  const struct {
    int32_t x, y;
    bool out;
  } hexes[] = {{0, 0, false}, {9, 0, false},        {10, 0, true},       {0, 1, true},  {10, 1, false},
               {4, 7, false}, {13, 7, false},       {14, 7, true},       {-1, 0, true}, {0, -1, true},
               {4, 8, true},  {5, 65536 + 5, true}, {65536 + 5, 5, true}};
  for (const auto& h : hexes) EXPECT_EQ(hex_out_of_map(h.x, h.y), h.out) << h.x << " " << h.y;
  // Every node of a hex of the map is on the map.
  for (int32_t sm = 0; sm <= 6; ++sm) {
    const TPoint n = hex_to_node_with_dir(0, 0, sm);
    EXPECT_FALSE(node_out_of_map(n.x, n.y)) << sm;
  }
  EXPECT_TRUE(node_out_of_map(2000, 5));
  EXPECT_TRUE(node_out_of_map(1, -1));
  // Terrain kinds 4 and 5 are no valid hexes, whatever the bounds say.
  map::Hex(3, 3).terrain_kind = 4;
  map::Hex(4, 3).terrain_kind = 5;
  map::Hex(5, 3).terrain_kind = 3;
  EXPECT_TRUE(invalid_hex(3, 3));
  EXPECT_TRUE(invalid_hex(4, 3));
  EXPECT_FALSE(invalid_hex(5, 3));
  int32_t x = -5, y = -3;
  clamp_to_map(x, y);
  EXPECT_EQ((TPoint{x, y}), (TPoint{0, 0}));
  x = 100;
  y = 50;
  clamp_to_map(x, y);
  EXPECT_EQ((TPoint{x, y}), (TPoint{13, 7}));
  x = 0;
  y = 3;  // row 3 begins at column 2
  clamp_to_map(x, y);
  EXPECT_EQ((TPoint{x, y}), (TPoint{2, 3}));
}

TEST_F(MapBounds, NextToAPersonOrBehindAVehicle) {
  map::CreateMap(20, 20);
  TQMUnit* p = Stand(kKindPerson, 10, 10);
  TQMUnit* q = Stand(kKindPerson, 11, 11);
  EXPECT_TRUE(is_next_to(p, q));
  EXPECT_TRUE(is_within_reach(p, q));
  EXPECT_FALSE(is_next_to(p, nullptr));
  TQMUnit* far = Stand(kKindPerson, 13, 10);
  EXPECT_FALSE(is_next_to(p, far));
  // A vehicle of class 3 heading in direction 1: the hex right behind its body is
  // two steps back in direction 4.
  TQMUnit* v = Stand(kKindVehicle, 15, 10, 1, 3);
  EXPECT_TRUE(is_next_to(v, far));
  EXPECT_FALSE(is_next_to(v, p));
  v->footprint = 4;  // three hexes long: three steps back
  EXPECT_FALSE(is_next_to(v, far));
  // At the edge of the grid the neighbours beyond it hold nothing.
  TQMUnit* corner = Stand(kKindPerson, 0, 0);
  EXPECT_FALSE(is_next_to(corner, q));
  EXPECT_FALSE(is_within_reach(Crate(5, 5, 1, 0), q));
}

TEST_F(MapBounds, NearAVehicleOnItsRings) {
  map::CreateMap(30, 30);
  TQMUnit* v = Stand(kKindVehicle, 15, 15, 0, 2);
  TQMUnit* two = Stand(kKindBuilding, 15 + 2 * HexDirCol[1], 15 + 2 * HexDirRow[1]);
  TQMUnit* three = Stand(kKindBuilding, 15 + 3 * HexDirCol[3], 15 + 3 * HexDirRow[3]);
  TQMUnit* four = Stand(kKindBuilding, 15 + 4 * HexDirCol[5], 15 + 4 * HexDirRow[5]);
  TQMUnit* next = Stand(kKindBuilding, 15 + HexDirCol[0], 15 + HexDirRow[0]);
  EXPECT_TRUE(is_near_vehicle(v, two));
  EXPECT_TRUE(is_near_vehicle(v, three));
  EXPECT_FALSE(is_near_vehicle(v, four));
  EXPECT_FALSE(is_near_vehicle(v, next));  // the first ring does not count
  v->footprint = 3;                        // class 3 looks at ring 2 only
  EXPECT_TRUE(is_within_reach(v, two));
  EXPECT_FALSE(is_within_reach(v, three));
  EXPECT_FALSE(is_near_vehicle(two, v));  // only a vehicle looks
}

TEST_F(MapBounds, CratesInReach) {
  map::CreateMap(20, 20);
  // A person heading in direction 0 looks at directions 5, 0, 1, 2, 3, 4.
  TQMUnit* p = Stand(kKindPerson, 10, 10);
  const PQMUnit one = Crate(10 + HexDirCol[5], 10 + HexDirRow[5], 1, 100);
  const PQMUnit two = Crate(10 + HexDirCol[3], 10 + HexDirRow[3], 2, -1);
  Crate(10 + HexDirCol[1], 10 + HexDirRow[1], 2, 101);  // still in the air
  EXPECT_EQ(crate_in_reach(p, 0), one);
  EXPECT_EQ(crate_in_reach(p, 2), two);
  EXPECT_EQ(crate_in_reach(p, 3), two);  // no type 3: the last other crate seen
  map::Hex(two->x, two->y).occupant = nullptr;
  EXPECT_EQ(crate_in_reach(p, 2), one);  // only after no type-2 crate was found

  // A vehicle of class 3 heading in direction 1: its candidates are two steps
  // back, then one step back and to the sides.
  TQMUnit* v = Stand(kKindVehicle, 5, 15, 1, 3);
  EXPECT_EQ(crate_in_reach(v, 0), nullptr);
  const PQMUnit side = Crate(5 - 1 + HexDirCol[5], 15 + HexDirRow[5], 4, 0);
  EXPECT_EQ(crate_in_reach(v, 1), side);  // a vehicle takes any type
  const PQMUnit rear = Crate(3, 15, 1, 0);
  EXPECT_EQ(crate_in_reach(v, 0), rear);
  v->footprint = 2;
  EXPECT_EQ(crate_in_reach(v, 0), nullptr);
}

}  // namespace
