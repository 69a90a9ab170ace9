// The blast area, ring by ring, on a small world; and the random hexes' draws.
#include <gtest/gtest.h>

#include "map/model/areas.h"
#include "simulation/blast_area.h"
#include "simulation/random_hexes.h"
#include "simulation/tests/stream_draws.h"
#include "simulation/tests/world_fixture.h"

namespace world_test {
namespace {

// The centre of the blasts in these tests. Hexes are addressed as column offsets from it, from -10
// to 10, so columns 5 to 25 of row 12 must stay on the fixture's map.
constexpr int32_t kCx = 15, kCy = 12;

class BlastArea : public WorldFixture {
 protected:
  // Types 2, 5 and 33 are declared on top of the world fixture's own setup: 2 burns into 33, and 5
  // has no burnt form. A burnt type must be declared too, because a burning element takes its
  // number.
  void SetUp() override {
    WorldFixture::SetUp();
    Definitions.def_max_enviroments = 34;
    for (uint8_t type : {2, 5, 33}) {
      tdefenviroment& t = Definitions.def_enviroments.types[type];
      t.declared = 1;
      t.count = 1;
    }
  }
  // The blast ring of a hex dx columns from the centre on its row.
  static int32_t RingAt(int32_t dx) { return blast_ring(world_distance(dx, 0)); }
  // The creation check runs before the creation, as a request needs. A refusal is reported with
  // its reason but does not stop the helper, so the test goes on with whatever the creation
  // returns. Variant 1 fits the count of 1 set in SetUp.
  static tenvelement* Element(int32_t x, int32_t y, uint8_t type) {
    tenvcreate r;
    r.x = x;
    r.y = y;
    r.type = type;
    r.variant = 1;
    EXPECT_TRUE(can_create_enviroment(r)) << RulesState.CreationError;
    return create_enviroment(r);
  }
  // The (skip + 1)-th valid hex of the map, row by row, whose blast ring is `ring`.
  static TPoint HexAtRing(int32_t ring, int32_t skip) {
    // Stays (-1, -1) when the map has too few hexes in that ring; callers must check x before
    // using the hex.
    TPoint found{-1, -1};
    for_each_map_hex([&](int32_t x, int32_t y) {
      // The walk over the map cannot be left early, so once a hex is found the remaining ones are
      // passed over here.
      if (found.x >= 0 || invalid_hex(x, y) || blast_ring(world_distance(x - kCx, y - kCy)) != ring) return;
      // The old value of skip is compared: with skip 1 the first match lowers it to 0 and the
      // second match is taken.
      if (skip-- == 0) found = {x, y};
    });
    return found;
  }
  static int32_t CentreRoughness(int32_t x, int32_t y) {
    const TPoint n = hex_to_node(x, y);
    return map::Node(n.x, n.y).roughness;
  }
};

TEST_F(BlastArea, ObjectsAreHitOnceAtTheirStep) {
  // The ring bounds are asserted first, so that a change in them stops the test here and does not
  // show up as puzzling health values below.
  ASSERT_EQ(RingAt(4), 2);
  ASSERT_EQ(RingAt(-7), 3);
  ASSERT_EQ(RingAt(10), 4);
  ASSERT_EQ(RingAt(-10), 4);
  // The number is kept and not the pointer, because step 2 destroys this person and a pointer
  // would dangle. The other three outlive their hits and can be read directly.
  const int32_t near = Person(kCx + 4, kCy)->cislo;
  TQMHuman* third = Person(kCx - 7, kCy);
  TQMVehicle* vehicle = Vehicle(kCx + 10, kCy, 1);
  TQMBuilding* building = Building(kCx - 10, kCy);
  ASSERT_TRUE(vehicle && building);
  // The reset must follow the creation of the objects; what is made after it is not hit.
  ResetBlastArea();

  BlastAreaStep(kCx, kCy, 1);
  EXPECT_NE(object_by_number(near), nullptr);  // ring 2 lies beyond step 1
  BlastAreaStep(kCx, kCy, 2);
  EXPECT_EQ(object_by_number(near), nullptr);  // destroyed at step 2
  EXPECT_EQ(third->health, 1000);
  BlastAreaStep(kCx, kCy, 3);
  EXPECT_EQ(third->health, 0);  // 100 x 10
  BlastAreaStep(kCx, kCy, 4);
  EXPECT_EQ(vehicle->health, 100);   // 90 x 10
  EXPECT_EQ(building->health, 100);  // 90 x 10
  // Ring 4 has had its step, so a second hit would show as health below 100.
  BlastAreaStep(kCx, kCy, 5);
  EXPECT_EQ(vehicle->health, 100);  // not hit again
  EXPECT_EQ(building->health, 100);
}

TEST_F(BlastArea, ObjectsMadeAfterTheResetAreSpared) {
  ResetBlastArea();
  const int32_t later = Person(kCx + 1, kCy)->cislo;
  BlastAreaStep(kCx, kCy, 1);
  ASSERT_NE(object_by_number(later), nullptr);
  EXPECT_EQ(object_by_number(later)->health, 1000);
  // The second reset takes in the person made after the first one, so the same step 1 that spared
  // them now destroys them.
  ResetBlastArea();
  BlastAreaStep(kCx, kCy, 1);
  EXPECT_EQ(object_by_number(later), nullptr);
}

TEST_F(BlastArea, EnvironmentBurnsOrGoesByItsRing) {
  ASSERT_EQ(RingAt(-1), 1);
  // Two different hexes of ring 5, so that a type that burns and one that does not meet the blast
  // at the same distance.
  const TPoint ring5 = HexAtRing(5, 0), other5 = HexAtRing(5, 1), ring8 = HexAtRing(8, 0);
  ASSERT_TRUE(ring5.x >= 0 && other5.x >= 0 && ring8.x >= 0);
  tenvelement* far = Element(ring5.x, ring5.y, 2);
  Element(kCx - 1, kCy, 2);
  tenvelement* plain = Element(other5.x, other5.y, 5);
  tenvelement* outer = Element(ring8.x, ring8.y, 2);
  ResetBlastArea();
  // One step is enough for the environment: ring 5 burns although objects there would wait for
  // step 5, while the element in ring 1 is removed outright.
  BlastAreaStep(kCx, kCy, 1);
  EXPECT_EQ(far->type, 33);  // burnt from the first step on
  EXPECT_EQ(map::Hex(kCx - 1, kCy).environment_object, nullptr);
  EXPECT_EQ(plain->type, 5);  // no burnt form
  EXPECT_EQ(outer->type, 2);  // ring 8 leaves the environment
  // The mapping is checked directly, without elements, since SetUp declares only three types. The
  // last pair stands for types that map to themselves.
  const std::vector<std::pair<uint8_t, uint8_t>> forms = {{2, 33}, {3, 34}, {27, 30}, {28, 31}, {29, 32}, {4, 4}};
  for (const auto& [from, to] : forms) EXPECT_EQ(blast_burnt_type(from), to) << int{from};
}

TEST_F(BlastArea, CratersFollowTheStepOfTheirRing) {
  ResetBlastArea();
  BlastAreaStep(kCx, kCy, 1);
  EXPECT_EQ(CentreRoughness(kCx + 1, kCy), -3);  // ring 1, 400 deep
  EXPECT_EQ(CentreRoughness(kCx + 4, kCy), 0);   // ring 2 waits for step 2
  EXPECT_EQ(CentreRoughness(kCx, kCy), 0);       // the centre is never visited
  BlastAreaStep(kCx, kCy, 2);
  EXPECT_EQ(CentreRoughness(kCx + 4, kCy), -3);  // 360 deep
  // Steps 0 and 11 lie outside the range and must dig nothing. Seven columns away is ring 3, whose
  // own step has not run, so its roughness is still 0.
  BlastAreaStep(kCx, kCy, 0);                    // not a step
  BlastAreaStep(kCx, kCy, 11);
  EXPECT_EQ(CentreRoughness(kCx + 7, kCy), 0);
}

// --- Random hexes --------------------------------------------------------------------

template <class Call>
int32_t DrawsOf(Call call) {
  return simulation_test::DrawsOf(12, call);
}

class RandomHexes : public WorldFixture {
 protected:
  // Areas belong to the map module and not to a test, so they are deleted here, before the base
  // class takes down its world.
  void TearDown() override {
    map::DeleteAllAreas();
    WorldFixture::TearDown();
  }
  // The mask holds one byte per hex, row by row from (x0, y0), and a byte other than 0 puts the
  // hex in the area. The map takes ownership; the area's number is returned.
  static int32_t AddArea(int32_t x0, int32_t y0, int32_t w, int32_t h, std::vector<uint8_t> bytes) {
    auto area = std::make_unique<map::tarea>();
    area->name = "A";
    area->mask = std::make_unique<map::TAreaMask>(map::TAreaMask{x0, y0, w, h, std::move(bytes)});
    return map::AddArea(std::move(area));
  }
};

// The number of draws is part of the contract: one more or one fewer would shift every later value
// of the stream. Radius 0 still draws once, and a distance of 0 ends after that draw.
TEST_F(RandomHexes, ARadiusDrawsItsDistanceThenItsRingHex) {
  int32_t x = 0, y = 0;
  EXPECT_EQ(DrawsOf([&] { RandomHexInRadius(7, 6, 0, x, y); }), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(7, 6));
  for (int32_t i = 0; i < 60; ++i) {
    const int32_t draws = DrawsOf([&] { RandomHexInRadius(7, 6, 3, x, y); });
    const int32_t distance = hex_distance(x, y, 7, 6);
    EXPECT_LE(distance, 3);
    EXPECT_EQ(draws, distance == 0 ? 1 : 3) << x << "," << y;
  }
}

TEST_F(RandomHexes, MapHexesLieStrictlyInsideTheMap) {
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  for (int32_t i = 0; i < 100; ++i) {
    int32_t x = 0, y = 0;
    EXPECT_EQ(DrawsOf([&] { RandomHexInMap(x, y); }), 2);
    // The row checks are assertions because y indexes the column tables below.
    ASSERT_GT(y, g->first_row);
    ASSERT_LT(y, g->last_row);
    EXPECT_GT(x, g->first_column[static_cast<size_t>(y)]);
    EXPECT_LT(x, g->last_column[static_cast<size_t>(y)]);
  }
}

TEST_F(RandomHexes, AreasWithoutAHexAnswerNoneWithoutDrawing) {
  // Byte 4 of a mask three wide is column 1 of row 1, so the hex is (4 + 1, 5 + 1).
  const int32_t one = AddArea(4, 5, 3, 2, {0, 0, 0, 0, 1, 0});  // only the hex (5, 6)
  const int32_t empty = AddArea(2, 2, 2, 2, {0, 0, 0, 0});
  const int32_t flat = AddArea(2, 2, 0, 3, {});
  int32_t x = 0, y = 0;
  RandomHexInArea(one, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(5, 6));
  // No area 0, a negative number, a mask without a set byte, a mask of width 0 and a number never
  // given out: each must answer before the first draw.
  for (const int32_t area : {0, -1, empty, flat, 99}) {
    EXPECT_EQ(DrawsOf([&] { RandomHexInArea(area, x, y); }), 0) << area;
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(kNoRandomHex, kNoRandomHex)) << area;
  }
}

// Uses no fixture, so that no map is built, and frees one that an earlier test may have left.
TEST(RandomHexesWithoutAMap, AnswerNone) {
  map::FreeCurrentMap();
  int32_t x = 0, y = 0;
  RandomHexInMap(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(kNoRandomHex, kNoRandomHex));
}

}  // namespace
}  // namespace world_test
