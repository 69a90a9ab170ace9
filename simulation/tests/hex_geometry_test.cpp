// Hex geometry: directions, nodes, headings, distances and the reach tests of
// objects. The integer headings and distances are checked against the real
// formulas over whole ranges of inputs.
#include "engine/engine_modules.h"
#include "simulation/objects/hex_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "simulation/tests/test_objects.h"
#include "foundation/process_helpers.h"

using namespace simulation;

namespace {

TEST(HexGeometry, DistancesBetweenHexes) {
  EXPECT_EQ(hex_distance(0, 0, 1, 1), 1);
  EXPECT_EQ(hex_distance(0, 0, 1, -1), 2);
  EXPECT_EQ(hex_distance(0, 0, -2, 3), 5);
  EXPECT_EQ(hex_distance(0, 0, 3, 2), 3);
  EXPECT_EQ(hex_distance(5, 5, 5, 5), 0);
  for (int d = 0; d < 6; ++d) EXPECT_EQ(hex_distance(4, 7, 4 + HexDirCol[d], 7 + HexDirRow[d]), 1) << d;
}

TEST(HexGeometry, DirectionsToTheNeighboursAndBeyond) {
  EXPECT_EQ(hex_direction(3, 3, 3, 3), 2);
  for (int d = 0; d < 6; ++d) {
    EXPECT_EQ(hex_direction(3, 3, 3 + HexDirCol[d], 3 + HexDirRow[d]), d);
    EXPECT_EQ(hex_direction(3, 3, 3 + 4 * HexDirCol[d], 3 + 4 * HexDirRow[d]), d);
    EXPECT_EQ(hex_heading36(3, 3, 3 + HexDirCol[d], 3 + HexDirRow[d]), 6 * d);
  }
  EXPECT_EQ(hex_direction(0, 0, 1, -1), 0);
  EXPECT_EQ(hex_direction(0, 0, 2, 1), 2);
  EXPECT_EQ(hex_direction(0, 0, 1, 2), 2);
  EXPECT_EQ(heading36(0, 0), 6);
}

// The heading by the real formula, in long double (a reference for the test only).
int32_t ReferenceHeading(int32_t h, int32_t v) {
  const long double pi = 3.14159265358979323846264338327950288L;
  const long double hh = 0.866L * h;
  long double angle;
  if (v == 0) {
    angle = hh >= 0 ? pi / 2 : 3 * pi / 2;
  } else {
    angle = std::atan(hh / -v);
    if (v > 0) angle += pi;
  }
  return static_cast<int32_t>(std::nearbyint(angle * 18 / pi + 33)) % 36;
}

TEST(HexGeometry, HeadingsMatchTheRealFormula) {
  for (int32_t h = -300; h <= 300; ++h) {
    for (int32_t v = -300; v <= 300; ++v) {
      if (433 * std::abs(h) == 500 * std::abs(v)) continue;  // exactly 45 degrees: below
      ASSERT_EQ(heading36(h, v), ReferenceHeading(h, v)) << h << " " << v;
    }
  }
  // Exactly 45 degrees from the vertical: the halves go to the even heading.
  EXPECT_EQ(heading36(500, -433), 2);    // 37.5
  EXPECT_EQ(heading36(-500, -433), 28);  // 28.5
  EXPECT_EQ(heading36(500, 433), 10);    // 46.5
  EXPECT_EQ(heading36(-500, 433), 20);   // 55.5
  EXPECT_EQ(heading36(2000000000, -1), 6);
  EXPECT_EQ(heading36(-2147483647 - 1, 2147483647), ReferenceHeading(-2147483647 - 1, 2147483647));
}

TEST(HexGeometry, WorldDistancesMatchTheRealFormula) {
  EXPECT_EQ(world_distance(1, 0), 86);
  EXPECT_EQ(world_distance(0, 1), 86);
  EXPECT_EQ(world_distance(1, 1), 86);
  EXPECT_EQ(world_distance(0, 0), 0);
  for (int32_t dx = -120; dx <= 120; ++dx) {
    for (int32_t dy = -120; dy <= 120; ++dy) {
      const long double a = 86.0L * dx - 43.0L * dy, b = 75.0L * dy;
      ASSERT_EQ(world_distance(dx, dy), static_cast<int32_t>(std::nearbyint(std::sqrt(a * a + b * b))))
          << dx << " " << dy;
    }
  }
  EXPECT_EQ(world_distance(10000000, 0), 860000000);
}

TEST(HexGeometry, HexesAndNodes) {
  for (int32_t x = -20; x <= 40; ++x) {
    for (int32_t y = -20; y <= 40; ++y) {
      const TPoint centre = hex_to_node(x, y);
      ASSERT_EQ(node_to_hex(centre.x, centre.y), (TPoint{x, y}));
      ASSERT_EQ(node_to_hex_nearest(centre.x, centre.y), (TPoint{x, y}));
      EXPECT_EQ(hex_to_node_with_dir(x, y, 6), centre);
      for (int32_t sm = 0; sm < 6; ++sm) {
        // A corner is shared by three hexes; the nearest is one of them.
        const TPoint corner = hex_to_node_with_dir(x, y, sm);
        const TPoint near = node_to_hex_nearest(corner.x, corner.y);
        bool shared = false;
        for (int32_t other = 0; other < 6; ++other) shared |= hex_to_node_with_dir(near.x, near.y, other) == corner;
        ASSERT_TRUE(shared) << x << " " << y << " " << sm;
      }
    }
  }
  EXPECT_THROW(hex_to_node_with_dir(0, 0, 7), foundation::EAssertionFailed);
  EXPECT_THROW(hex_to_node_with_dir(0, 0, -1), foundation::EAssertionFailed);
  // The editor checks that a node is a hex centre; the game converts any node.
  const TPoint corner = hex_to_node_with_dir(4, 4, 1);
  EXPECT_NO_THROW(node_to_hex(corner.x, corner.y));
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(node_to_hex(corner.x, corner.y), foundation::EAssertionFailed);
  foundation::ProcessState.isEditorProgram = false;
}

TEST(HexGeometry, PowerAndRounding) {
  EXPECT_EQ(rnd(2.5), 2);
  EXPECT_EQ(rnd(3.5), 4);
  EXPECT_EQ(rnd(-2.5), -2);
  EXPECT_EQ(RoundRatio(9, 2), 4);
  EXPECT_EQ(RoundRatio(15, 2), 8);
  EXPECT_EQ(RoundRatio(-3, 2), -2);
  EXPECT_EQ(RoundRatio(-16, 10), -2);
  EXPECT_EQ(RoundRatio(5, 0), 0);
  EXPECT_EQ(power_real(0, 3), 0);
  EXPECT_THROW(power_real(-2, 3), foundation::ERangeError);
  for (const double base : {1.02, 1.04, 1.06, 1.08, 1.12, 0.5, 2.0, 10.0, 123.456}) {
    for (int e = -10; e <= 50; ++e) {
      // A double product e x ln(base) carries its rounding into the result.
      const double expected = std::pow(base, e);
      const double tolerance = std::abs(expected) * 1e-15 * (1 + std::abs(e * std::log(base)));
      ASSERT_NEAR(power_real(base, e), expected, tolerance) << base << "^" << e;
    }
  }
  EXPECT_NEAR(power_real(2, 0.5), std::sqrt(2.0), 1e-15);
}

class ReachTests : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetEngineParts({"world objects"}); }
  void TearDown() override {
    engine::ResetEngineParts({"world objects"});
    foundation::ProcessState.isEditorProgram = false;
  }
  template <class T = TQMUnit>
  static T* Add(uint8_t kind, int32_t x, int32_t y, uint8_t dir = 0, uint8_t footprint = 1) {
    return simulation_test::AddObject<T>(kind, x, y, dir, footprint);
  }
};

TEST_F(ReachTests, BehindAVehicle) {
  // A vehicle of class 3 heading in direction 1 stands on (10, 10) and (9, 10);
  // its rear hex lies two steps back in direction 4.
  TQMUnit* tank = Add(kKindVehicle, 10, 10, 1, 3);
  TQMUnit* p = Add(kKindPerson, 8, 10);
  EXPECT_TRUE(je_za(p, tank));
  EXPECT_TRUE(je_presne_za(p, tank));
  p->x = 8 + HexDirCol[2];
  p->y = 10 + HexDirRow[2];  // beside the rear hex, direction dir + 1
  EXPECT_TRUE(je_za(p, tank));
  EXPECT_FALSE(je_presne_za(p, tank));
  p->x = 9;  // on the body
  p->y = 10;
  EXPECT_FALSE(je_za(p, tank));
  tank->footprint = 4;  // three hexes long: the rear is three steps back
  p->x = 7;
  EXPECT_TRUE(je_presne_za(p, tank));

  // Any other class: the game answers no (or compares with hex (0, 0)), the
  // editor asserts.
  tank->footprint = 1;
  EXPECT_FALSE(je_za(p, tank));
  p->x = 0;
  p->y = 0;
  EXPECT_TRUE(je_presne_za(p, tank));
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(je_za(p, tank), foundation::EAssertionFailed);
  EXPECT_THROW(je_presne_za(p, tank), foundation::EAssertionFailed);
}

TEST_F(ReachTests, AtTheEntranceOfABuilding) {
  auto* depot = Add<TQMBuilding>(kKindBuilding, 20, 20);
  depot->entrances.items = {{0, 2}};
  depot->ring.items = {{1, 0}};
  auto* p = Add(kKindPerson, 20, 22);
  EXPECT_TRUE(je_ve_vchodu(p, depot));
  EXPECT_EQ(building_at_entrance(p), depot);
  p->x = 21;
  p->y = 20;
  EXPECT_FALSE(je_ve_vchodu(p, depot));  // the ring counts only without entrances
  depot->entrances.items.clear();
  EXPECT_TRUE(je_ve_vchodu(p, depot));
  // A vehicle's rear: one step behind for class 3.
  auto* truck = Add(kKindVehicle, 22, 20, 1, 3);
  EXPECT_TRUE(je_ve_vchodu(truck, depot));
  truck->footprint = 2;  // any other vehicle tests hex (0, 0)
  EXPECT_FALSE(je_ve_vchodu(truck, depot));
  // A building 40 hexes away is refused without looking at its shapes.
  depot->x = 61;
  depot->ring.items = {{-40, 0}};
  p->x = 21;
  EXPECT_FALSE(je_ve_vchodu(p, depot));
  EXPECT_EQ(building_at_entrance(p), nullptr);
  auto* crate = Add(kKindCrate, 0, 0);
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(je_ve_vchodu(crate, depot), foundation::EAssertionFailed);
}

}  // namespace
