// Wind, smoke and grass damage: the first wind values from stream 5 against an
// independent model, the segment rules, smoke puffs tick by tick and the grass
// around an impact.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "foundation/random_streams.h"
#include "map/model/grass_damage.h"
#include "map/model/map_grid.h"
#include "map/model/smoke.h"
#include "map/model/wind.h"
#include "map/tests/map_test_support.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"

namespace map {
namespace {

class Wind : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ResetWind();
  }
  void TearDown() override {
    ResetWind();
    MapTest::TearDown();
  }
};

// The wind of steps 1, 11, 21, ..., 191 after seeding the streams with 1, from a
// separate model of the walk (calmness 4).
TEST_F(Wind, FirstValuesFromStreamFive) {
  constexpr std::array<int32_t, 20> kExpected{0, 0, 1, 2, 4, 5, 6, 6, 6, 10, 11, 11, 10, 11, 12, 15, 18, 21, 23, 23};
  std::array<int32_t, 20> seen{};
  std::set<int32_t> ends;
  for (int32_t i = 0; i < 200; ++i) {
    UpdateWind();
    if (i % 10 == 0) seen[static_cast<size_t>(i / 10)] = MapModel.WindState.wind;
    ends.insert(MapModel.WindState.T1);
    if (i == 99) {
      EXPECT_NEAR(MapModel.WindState.gust, 3.6937501316046237, 1e-12);
    }
  }
  EXPECT_EQ(seen, kExpected);
  EXPECT_EQ(ends, (std::set<int32_t>{75, 100, 121, 195, 249}));
  EXPECT_DOUBLE_EQ(MapModel.WindState.W1, 20.125);
  EXPECT_NEAR(MapModel.WindState.gust, 8.887676239060223, 1e-12);
}

// The wind draws on stream 5 only, the same number of draws whatever the steps a
// tick: three ticks of one step equal one tick of three.
TEST_F(Wind, DrawsOnlyStreamFive) {
  const auto before = foundation::RandomState.RandomStreams;
  for (int32_t i = 0; i < 300; ++i) UpdateWind();
  const TWindState one = MapModel.WindState;
  for (int32_t s = 1; s <= foundation::kRandomStreamCount; ++s) {
    if (s != 5) {
      EXPECT_EQ(foundation::RandomState.RandomStreams[s], before[s]) << s;
    }
  }
  const int32_t stream5 = foundation::RandomState.RandomStreams[5];
  foundation::RandomState.RandomStreams[5] = before[5];
  ResetWind();
  MapModel.WindState.steps_per_tick = 3;
  for (int32_t i = 0; i < 100; ++i) UpdateWind();
  EXPECT_EQ(MapModel.WindState.wind, one.wind);
  EXPECT_EQ(MapModel.WindState.T1, one.T1);
  EXPECT_EQ(MapModel.WindState.gust, one.gust);
  EXPECT_EQ(foundation::RandomState.RandomStreams[5], stream5);
}

TEST_F(Wind, SegmentRules) {
  // Calmness 0: the target is halfway to 100.
  MapModel.WindState.calmness = 0;
  WindStep();
  EXPECT_DOUBLE_EQ(MapModel.WindState.W1, 50.0);
  // Target 100 gives a segment of length 0, moved one step later.
  ResetWind();
  MapModel.WindState.calmness = 0;
  MapModel.WindState.W1 = 100;
  MapModel.WindState.T0 = MapModel.WindState.T1 = MapModel.WindState.t = 5;
  WindStep();
  EXPECT_EQ(MapModel.WindState.T0, 5);
  EXPECT_EQ(MapModel.WindState.T1, 6);
  EXPECT_EQ(MapModel.WindState.wind, 100);
  // The gust falls by at most 0.3 a step.
  ResetWind();
  MapModel.WindState.gust = 10;
  WindStep();
  EXPECT_DOUBLE_EQ(MapModel.WindState.gust, 9.7);
}

class Smoke : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ResetWind();
    vehicle_.kind = simulation::kKindVehicle;
    vehicle_.draw_x = 300;
    vehicle_.draw_y = 200;
  }
  void Tick() {
    ++session::SessionValues.current_tick;
    StepSmoke(&vehicle_);
  }
  int32_t RingSize() const { return (vehicle_.smoke.tail - vehicle_.smoke.head + kSmokePuffs) % kSmokePuffs; }
  simulation::TQMVehicle vehicle_;
};

TEST_F(Smoke, AmountZeroNeverEmits) {
  StartSmoke(&vehicle_, 0, 12);
  EXPECT_EQ(vehicle_.smoke.intensity, (std::array<uint8_t, 3>{0, 0, 12}));
  SetSmokeAmount(&vehicle_, 0);
  for (int32_t i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(RingSize(), 0);
}

// Tick by tick: the first puff waits one count, is born at the vehicle, drifts up
// and with the wind, queues the next with a delay from the spread and leaves when
// older than the maximum age.
TEST_F(Smoke, PuffLifeCycle) {
  MapModel.WindState.wind = 5;
  StartSmoke(&vehicle_, 2, 6);
  EXPECT_EQ(vehicle_.smoke.intensity, (std::array<uint8_t, 3>{6, 12, 6}));
  EXPECT_EQ(RingSize(), 1);
  EXPECT_EQ(vehicle_.smoke.elements[0].count, -1);
  const auto before = foundation::RandomState.RandomStreams;
  session::SessionValues.current_tick = 3;
  Tick();  // tick 4: -1 -> 0, waits
  EXPECT_EQ(vehicle_.smoke.elements[0].count, 0);
  EXPECT_EQ(RingSize(), 1);
  for (int32_t i = 0; i < 4; ++i) Tick();  // tick 8: born
  const simulation::TSmokeElement& first = vehicle_.smoke.elements[0];
  EXPECT_EQ(first.count, 1);
  EXPECT_NEAR(first.x, 30000, 120);
  EXPECT_NEAR(first.y, 20000 - 400, 25);
  EXPECT_TRUE(first.c == 2 || first.c == 3);
  EXPECT_EQ(RingSize(), 2);
  EXPECT_GE(-vehicle_.smoke.elements[1].count, 6);
  EXPECT_LE(-vehicle_.smoke.elements[1].count, 12);
  const int32_t x = first.x, y = first.y;
  Tick();  // tick 9: drifts
  EXPECT_EQ(vehicle_.smoke.elements[0].x, x + first.a + 10);
  EXPECT_EQ(vehicle_.smoke.elements[0].y, y + first.b - 70);
  // Only stream 17 is drawn on.
  for (int32_t s = 1; s <= foundation::kRandomStreamCount; ++s) {
    if (s != 17) {
      EXPECT_EQ(foundation::RandomState.RandomStreams[s], before[s]) << s;
    }
  }
  // The first puff leaves once older than 6: after 6 more counts.
  int32_t ticks = 0;
  while (vehicle_.smoke.head == 0 && ticks < 100) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(session::SessionValues.current_tick, 8 + 4 * 6);
  for (int32_t i = 0; i < 2000; ++i) {
    Tick();
    ASSERT_LT(RingSize(), kSmokePuffs);
  }
}

TEST_F(Smoke, NewAmountOnAnEmptyRing) {
  StartSmoke(&vehicle_, 0, 12);
  SetSmokeAmount(&vehicle_, 4);
  EXPECT_EQ(RingSize(), 1);
  EXPECT_EQ(vehicle_.smoke.elements[0].count, 0);
  EXPECT_EQ(vehicle_.smoke.intensity[0], 6);
  EXPECT_EQ(vehicle_.smoke.intensity[1], 12);
  SetSmokeAmount(&vehicle_, 1);  // not empty: no new puff
  EXPECT_EQ(RingSize(), 1);
  EXPECT_EQ(vehicle_.smoke.intensity[0], 3);
  EXPECT_EQ(vehicle_.smoke.intensity[1], 3);
  session::SessionValues.current_tick = 3;
  Tick();  // born at once: its age was 0
  EXPECT_EQ(RingSize(), 2);
}

class GrassDamage : public testing::MapTest {
 protected:
  static void Grass(TNodeCell& n) {
    n.grass_amount = 0x3B;   // frame 3, amount 11
    n.grass_variant = 0xC5;  // variant 3, low bits 5
    n.grass_kind = 4;
  }
};

TEST_F(GrassDamage, ClearsTheNodeAndHalvesItsNeighbours) {
  CreateMap(12, 12);
  const TPoint centre = hex2node(6, 6);
  for (int32_t d = -1; d < 6; ++d) {
    Grass(d < 0 ? Node(centre.x, centre.y) : Node(centre.x + HexDirCol[d], centre.y + HexDirRow[d]));
  }
  DamageGrassAtNode(centre.x, centre.y);
  const TNodeCell& hit = Node(centre.x, centre.y);
  EXPECT_EQ(hit.grass_amount, 0x30);
  EXPECT_EQ(hit.grass_variant, 0x05);
  // The redraw check clears the redraw bit; under fog nothing is taken as drawn.
  EXPECT_EQ(hit.grass_kind, 4);
  EXPECT_EQ(hit.drawn_grass_amount, 0);
  for (int32_t d = 0; d < 6; ++d) {
    const TNodeCell& n = Node(centre.x + HexDirCol[d], centre.y + HexDirRow[d]);
    EXPECT_EQ(n.grass_amount, 0x35) << d;   // 11 div 2
    EXPECT_EQ(n.grass_variant, 0x45) << d;  // 3 div 2
    EXPECT_EQ(n.grass_kind, 4) << d;
  }
}

TEST_F(GrassDamage, CornerOfTheNodeGridChangesOnlyNodesThatExist) {
  CreateMap(6, 6);
  const TMapGrid& g = *MapModel.CurrentMap;
  const int32_t row = g.first_node_row, column = g.first_node_column[row];
  Grass(Node(column, row));
  DamageGrassAtNode(column, row);
  EXPECT_EQ(Node(column, row).grass_amount, 0x30);
  DamageGrassAtNode(column - 1, row - 1);  // outside: only its existing neighbours
  DamageGrassAtNode(-5, -5);
  FreeCurrentMap();
  DamageGrassAtNode(3, 3);  // no map
}

}  // namespace
}  // namespace map
