// Grass on the nodes: trampling, tracks, clearing, regrowth and craters.
#include "engine/engine_modules.h"
#include "simulation/grass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "platform/message_box.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/movement_cost_tables.h"
#include "test_objects.h"

namespace {

using namespace simulation;

// Fixture for grass tests on a small map with a fixed random seed. The cost tables and the map
// have to exist before RebuildMovementData runs. Tests write node values directly and compare them
// after the grass routines, with kX, kY as a hex far enough inside for its neighbours to be on the
// map.
class Grass : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"definitions"});
    InitMoveCostTables();
    engine::ResetEngineParts({"world objects"});
    foundation::InitRandomStreams(77);
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
    RebuildMovementData();
  }
  void TearDown() override {
    // Tests install hooks that capture their local variables by reference. Those are gone by now,
    // so the hook is removed before the map and objects are taken down.
    map::MapModelHooks.node_grass_changed = nullptr;
    map::FreeCurrentMap();
    engine::ResetEngineParts({"world objects", "definitions"});
  }
  // Points 0 to 5 are the corners of the hex and 6 is its centre. Corners are shared with
  // neighbouring hexes, so writing through one hex changes what the others read. There is no range
  // check here; the caller picks hexes whose nodes exist.
  static map::TNodeCell& NodeOf(int32_t col, int32_t row, int32_t point) {
    const TPoint n = hex_to_node_with_dir(col, row, point);
    return map::Node(n.x, n.y);
  }
  // The setters write the packed values alone. A test that reads grass_summary must call
  // RebuildMovementData afterwards.
  static void SetHexGrass(int32_t col, int32_t row, int32_t amount, int32_t upright) {
    for (int32_t p = 0; p <= 6; ++p) {
      map::TNodeCell& n = NodeOf(col, row, p);
      set_node_grass_amount(n, amount);
      set_node_grass_upright(n, upright);
    }
  }
  // The draws the next calls on a stream will see, leaving the stream as it was.
  static std::vector<int32_t> Peek(int stream, std::vector<int32_t> ranges) {
    const auto saved = foundation::RandomState.RandomStreams;
    std::vector<int32_t> out;
    for (const int32_t n : ranges) out.push_back(foundation::RandStream(stream, n));
    foundation::RandomState.RandomStreams = saved;
    return out;
  }
  // Every node of the map in row order, and the same written back.
  template <class F>
  static void ForEachMapNode(F&& f) {
    // The columns of the node grid differ from row to row, so the bounds are read per row.
    // MapNodes and SetMapNodes both rely on this fixed order.
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
      for (int32_t c = g.first_node_column[static_cast<size_t>(r)]; c <= g.last_node_column[static_cast<size_t>(r)]; ++c)
        f(map::Node(c, r));
  }
  static std::vector<map::TNodeCell> MapNodes() {
    std::vector<map::TNodeCell> nodes;
    ForEachMapNode([&](const map::TNodeCell& n) { nodes.push_back(n); });
    return nodes;
  }
  // The vector must come from MapNodes on the same map, because entries are matched by position
  // without a check of the length.
  static void SetMapNodes(const std::vector<map::TNodeCell>& nodes) {
    size_t i = 0;
    ForEachMapNode([&](map::TNodeCell& n) { n = nodes[i++]; });
  }
  static constexpr int32_t kX = 10, kY = 8;
};

TEST_F(Grass, PackedBytesHoldAmountUprightAndVariantApart) {
  map::TNodeCell n;  // a fresh node: amount low part 7, upright 31
  EXPECT_EQ(node_grass_amount(n), 7);
  EXPECT_EQ(node_grass_upright(n), 31);
  set_node_grass_amount(n, 100);
  set_node_grass_upright(n, 9);
  // The high half of grass_amount is still 0 in a fresh node, so OR is enough to set the variant.
  // The amount and upright read back unchanged because they occupy other bits.
  n.grass_amount |= 0xA0;  // variant 10
  EXPECT_EQ(node_grass_amount(n), 100);
  EXPECT_EQ(node_grass_upright(n), 9);
  EXPECT_EQ(node_grass_variant(n), 10);
  // The map's coarse reading: amount div 8 in the low nibble, upright class on top.
  EXPECT_EQ(n.grass_amount & 15, 100 / 8);
  // Upright 9 is in class 1 (8 to 15). The class sits in the top two bits of grass_variant, which
  // leaves four classes for the values 0 to 31.
  EXPECT_EQ(n.grass_variant >> 6, 9 / 8);
}

TEST_F(Grass, TrampleNodeStopsAtAndJustBelowTheLimit) {
  // A result above the limit becomes the limit: 31 - 3 = 28 gives 25. A result at the limit or up
  // to two below it becomes the limit minus 2: 27 - 3 = 24 gives 23, and 16 - 1 = 15 gives 13 for
  // limit 15. Lower results stand, as with 22, and 2 - 9 stops at 0.
  const struct {
    int32_t upright, a, limit, expected;
  } cases[] = {{31, 9, 25, 22}, {31, 3, 25, 25}, {27, 3, 25, 23}, {26, 3, 25, 23},
               {2, 9, 25, 0},   {31, 3, 15, 15}, {16, 1, 15, 13}, {17, 1, 15, 15}};
  const TPoint c = hex_to_node(kX, kY);
  for (const auto& t : cases) {
    set_node_grass_upright(map::Node(c.x, c.y), t.upright);
    TrampleNode(c.x, c.y, t.a, t.limit);
    EXPECT_EQ(node_grass_upright(map::Node(c.x, c.y)), t.expected) << t.upright << " - " << t.a;
  }
}

TEST_F(Grass, AddNodeGrassSeedsABareNodeAndClamps) {
  const TPoint c = hex_to_node(kX, kY);
  map::TNodeCell& n = map::Node(c.x, c.y);
  // Amounts up to 7 count as bare, so this node gets a new variant and kind. The variant is the
  // next draw from stream 1, which Peek reads beforehand without using it up.
  set_node_grass_amount(n, 5);
  const int32_t variant = Peek(1, {16})[0];
  AddNodeGrass(c.x, c.y, 10, 3);
  EXPECT_EQ(node_grass_amount(n), 15);
  EXPECT_EQ(node_grass_variant(n), variant);
  EXPECT_EQ(n.grass_kind >> 1, 3);
  EXPECT_EQ(n.grass_kind & 1, 1);  // changed
  // A node with grass keeps variant and kind and draws nothing.
  const auto seeds = foundation::RandomState.RandomStreams;
  AddNodeGrass(c.x, c.y, 200, 5);
  // 15 + 200 would be 215 and is held at 127, the largest amount. The unchanged streams show that
  // no variant was drawn for a node that already had grass.
  EXPECT_EQ(node_grass_amount(n), 127);
  EXPECT_EQ(n.grass_kind >> 1, 3);
  EXPECT_EQ(foundation::RandomState.RandomStreams, seeds);
  AddNodeGrass(c.x, c.y, -500, 5);
  EXPECT_EQ(node_grass_amount(n), 0);
  // Off the node grid nothing happens (and nothing is read).
  AddNodeGrass(-5, -5, 10, 1);
}

TEST_F(Grass, APersonFlattensTheHexByOneUprightClass) {
  SetHexGrass(kX, kY, 60, 31);
  RebuildMovementData();
  EXPECT_EQ(map::Hex(kX, kY).grass_summary >> 4, 3);
  std::vector<std::pair<int32_t, int32_t>> redrawn;
  map::MapModelHooks.node_grass_changed = [&](int32_t x, int32_t y) { redrawn.emplace_back(x, y); };
  auto* p = simulation_test::AddObject<TQMHuman>(kKindPerson, kX, kY);
  TrampleGrass(p, kX, kY, 0);
  // The centre counts three times: 31 - 9 = 22 for the upright value and 60 - 3 = 57 for the
  // amount. A corner loses 3, and 28 is then brought down to the limit of 25. The amount at a
  // corner drops by 1.
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 22);
  EXPECT_EQ(node_grass_amount(NodeOf(kX, kY, 6)), 57);
  for (int32_t d = 0; d < 6; ++d) {
    EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, d)), 25);
    EXPECT_EQ(node_grass_amount(NodeOf(kX, kY, d)), 59);
  }
  // (3 x 2 + 6 x 3) div 9 = 2, and the summary was refreshed.
  EXPECT_EQ(map::Hex(kX, kY).grass_summary >> 4, 2);
  EXPECT_EQ(redrawn.size(), 14u);  // each node twice: damaged, trampled
}

// Trampling finds each node once for its damage and its flattening; the nodes
// and the view's redraws come out as DamageNodeGrass then TrampleNode give them.
TEST_F(Grass, TramplingANodeAtOnceGivesTheTwoNodeRoutines) {
  Definitions.def_max_chassis = 1;
  tdefchassis& chassis = Definitions.def_vehicles.chassis[1];
  chassis.trample_type = 3;
  chassis.trample_1 = 7, chassis.trample_2 = 4, chassis.trample_3 = 20, chassis.trample_4 = 9;
  std::vector<std::pair<int32_t, int32_t>> redrawn;
  map::MapModelHooks.node_grass_changed = [&](int32_t x, int32_t y) { redrawn.emplace_back(x, y); };
  // The places include hexes on the first and last rows, where some nodes around the hex fall
  // outside the map. Low and high amounts exercise the clamping at both ends.
  const struct {
    int32_t amount, upright, x, y;
    uint8_t kind;
  } cases[] = {{60, 31, kX, kY, kKindPerson}, {2, 1, kX, kY, kKindPerson},     {127, 24, 0, 0, kKindPerson},
               {100, 30, kX, kY, kKindVehicle}, {5, 14, 1, 1, kKindVehicle}, {127, 31, 19, 15, kKindVehicle}};
  for (const auto& c : cases) {
    for (int32_t dy = -4; dy <= 4; ++dy)
      for (int32_t dx = -4; dx <= 4; ++dx)
        for (int32_t p = 0; p <= 6; ++p) {
          const TPoint n = hex_to_node_with_dir(c.x + dx, c.y + dy, p);
          // The array bounds are tested before node_in_map, and the chain stops at the first true
          // term, so the lookup does not see a row or column outside the storage.
          if (n.y < 0 || n.y >= map::kMaxNodeRows || n.x < 0 || n.x >= map::kNodeRowCells || !map::node_in_map(n.x, n.y))
            continue;
          // The amount varies with the column and the upright value with the row, so a routine
          // that touched the wrong node would leave a visible difference.
          set_node_grass_amount(map::Node(n.x, n.y), c.amount + dx);
          set_node_grass_upright(map::Node(n.x, n.y), c.upright - dy);
        }
    const std::vector<map::TNodeCell> before = MapNodes();
    // The plain routines, node by node, as the trample of this kind calls them.
    redrawn.clear();
    const bool person = c.kind == kKindPerson;
    std::vector<TTrackPoint> points;
    if (person) {
      points.push_back({c.x, c.y, 0});
    } else {
      auto* v = simulation_test::AddObject<TQMVehicle>(kKindVehicle, c.x, c.y, 0, 3);
      v->chassis = 1;
      TrackPoints(v, c.x, c.y, 1);
      // TrackPointList is shared and refilled by each TrackPoints call, so the points are copied
      // out before anything else can use it.
      points.assign(TrackPointList.points.begin(), TrackPointList.points.begin() + TrackPointList.count);
    }
    for (const TTrackPoint& t : points) {
      for (int32_t p = 0; p <= 6; ++p) {
        const TPoint n = hex_to_node_with_dir(t.x, t.y, p);
        // The centre weighs three times a corner. With trample_1 = 7, a pressure 1 point takes 21
        // from the centre and 7 from each corner.
        const int32_t times = p == 6 ? 3 : 1;
        const int32_t damage = person ? times : times * (t.pressure == 1 ? chassis.trample_1 : chassis.trample_3);
        const int32_t reduction =
            person ? 3 * times : times * (t.pressure == 1 ? chassis.trample_2 : chassis.trample_4);
        // Damage comes before flattening for each node. The order shows in the redraw list that is
        // compared below.
        DamageNodeGrass(n.x, n.y, damage);
        TrampleNode(n.x, n.y, reduction, person ? 25 : 15);
      }
    }
    const std::vector<map::TNodeCell> plain = MapNodes();
    const auto plain_redrawn = redrawn;
    EXPECT_GE(plain_redrawn.size(), 14u);
    // At least one node must have changed. Without this check, two routines that both did nothing
    // would pass the comparison. The lambda keeps its own index to walk the earlier copy
    // alongside.
    EXPECT_NE(std::count_if(plain.begin(), plain.end(), [&, i = size_t{0}](const map::TNodeCell& n) mutable {
                return n.grass_variant != before[i++].grass_variant;
              }),
              0);
    // Both runs must start from the same grass, since the second would otherwise trample nodes
    // that are already flattened.
    SetMapNodes(before);
    redrawn.clear();
    PQMUnit o = person ? static_cast<PQMUnit>(simulation_test::AddObject<TQMHuman>(kKindPerson, c.x, c.y))
                       : static_cast<PQMUnit>(simulation_test::AddObject<TQMVehicle>(kKindVehicle, c.x, c.y, 0, 3));
    if (!person) static_cast<TQMVehicle*>(o)->chassis = 1;
    // The last argument is the heading and must be the same 1 that TrackPoints received above, or
    // the vehicle would press other hexes.
    TrampleGrass(o, c.x, c.y, 1);
    EXPECT_EQ(redrawn, plain_redrawn) << c.amount << " at " << c.x << "," << c.y;
    const std::vector<map::TNodeCell> trampled = MapNodes();
    ASSERT_EQ(trampled.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(trampled[i].grass_amount, plain[i].grass_amount) << i;
      ASSERT_EQ(trampled[i].grass_variant, plain[i].grass_variant) << i;
      ASSERT_EQ(trampled[i].grass_kind, plain[i].grass_kind) << i;
    }
  }
}

TEST_F(Grass, TrackPointsFollowTheChassisAndHeading) {
  Definitions.def_max_chassis = 6;
  // Chassis c gets trample type c, so the loops below can choose a track pattern just by setting
  // the chassis number.
  for (int32_t c = 1; c <= 6; ++c) Definitions.def_vehicles.chassis[static_cast<size_t>(c)].trample_type = static_cast<uint8_t>(c);
  auto* v = simulation_test::AddObject<TQMVehicle>(kKindVehicle, kX, kY, 0, 3);
  const struct {
    int32_t type, count;
  } counts[] = {{1, 5}, {2, 7}, {3, 10}, {4, 19}, {5, 7}, {6, 7}};
  for (const auto& c : counts) {
    v->chassis = static_cast<uint8_t>(c.type);
    TrackPoints(v, kX, kY, 2);
    ASSERT_EQ(TrackPointList.count, c.count) << c.type;
    std::set<std::pair<int32_t, int32_t>> distinct;
    for (int32_t i = 0; i < TrackPointList.count; ++i) {
      const TTrackPoint& t = TrackPointList.points[static_cast<size_t>(i)];
      distinct.emplace(t.x, t.y);
      EXPECT_LE(hex_distance(kX, kY, t.x, t.y), 2);
    }
    // No hex may appear twice in a pattern, as its nodes would then be trampled twice for one
    // step.
    EXPECT_EQ(static_cast<int32_t>(distinct.size()), c.count) << c.type;
  }
  // The trike with heading 2: ahead (dir 2) and the anchor, behind (dir 5) pressed harder.
  v->chassis = 1;
  TrackPoints(v, kX, kY, 2);
  // Opposite directions differ by 3, so behind heading 2 is direction 5.
  const TPoint ahead = hex_step(kX, kY, 2), behind = hex_step(kX, kY, 5);
  EXPECT_EQ(TrackPointList.points[0].x, ahead.x);
  EXPECT_EQ(TrackPointList.points[0].y, ahead.y);
  EXPECT_EQ(TrackPointList.points[0].pressure, 1);
  EXPECT_EQ(TrackPointList.points[3].x, behind.x);
  EXPECT_EQ(TrackPointList.points[3].y, behind.y);
  EXPECT_EQ(TrackPointList.points[3].pressure, 2);
  // The big chassis' extra points lie behind.
  v->chassis = 3;
  TrackPoints(v, kX, kY, 0);
  const TPoint far_behind = hex_step(kX, kY, 3, 2);
  // Type 3 has ten points against the seven of type 2, so index 7 is the first of the three extra
  // ones. It lies two hexes back, in direction 3 for heading 0.
  EXPECT_EQ(TrackPointList.points[7].x, far_behind.x);
  EXPECT_EQ(TrackPointList.points[7].y, far_behind.y);
}

TEST_F(Grass, VehicleTracksUseTheChassisNumbersAndTypeZeroLeavesGrass) {
  Definitions.def_max_chassis = 2;
  tdefchassis& small = Definitions.def_vehicles.chassis[1];
  small.trample_type = 2;
  small.trample_1 = 1, small.trample_2 = 2, small.trample_3 = 4, small.trample_4 = 5;
  Definitions.def_vehicles.chassis[2].trample_type = 0;
  // The damage number is deliberately not 0. If the grass stays at 100, it is trample type 0 that
  // spares it and not an empty table entry.
  Definitions.def_vehicles.chassis[2].trample_1 = 50;
  // Grass covers three hexes on every side, more than the two that a track can reach, so the
  // untouched hex checked at the end has known values.
  for (int32_t dy = -3; dy <= 3; ++dy)
    for (int32_t dx = -3; dx <= 3; ++dx) SetHexGrass(kX + dx, kY + dy, 100, 30);
  auto* v = simulation_test::AddObject<TQMVehicle>(kKindVehicle, kX, kY, 0, 3);
  v->chassis = 2;
  TrampleGrass(v, kX, kY, 0);
  EXPECT_EQ(node_grass_amount(NodeOf(kX, kY, 6)), 100);
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 30);
  v->chassis = 1;
  TrampleGrass(v, kX, kY, 0);
  // Centre nodes belong to one hex only. The anchor is a class 2 point: 3 x 4 off
  // the amount, 3 x 5 off the upright (15, within two of the limit: 13).
  EXPECT_EQ(node_grass_amount(NodeOf(kX, kY, 6)), 100 - 12);
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 13);
  const TPoint side = hex_step(kX, kY, 1);  // a class 1 point: 3 x 1 and 3 x 2 (24: the limit)
  EXPECT_EQ(node_grass_amount(NodeOf(side.x, side.y, 6)), 100 - 3);
  EXPECT_EQ(node_grass_upright(NodeOf(side.x, side.y, 6)), 15);
  const TPoint away = hex_step(kX, kY, 1, 2);  // no point of the small chassis
  EXPECT_EQ(node_grass_amount(NodeOf(away.x, away.y, 6)), 100);
  EXPECT_EQ(node_grass_upright(NodeOf(away.x, away.y, 6)), 30);
}

TEST_F(Grass, ABuildingClearsItsFootprintAndTrimsItsRing) {
  SetHexGrass(kX, kY, 100, 31);
  const TPoint r = hex_step(kX, kY, 1);
  SetHexGrass(r.x, r.y, 100, 31);
  auto* b = simulation_test::AddObject<TQMBuilding>(kKindBuilding, kX, kY, 0, 0);
  // The footprint and the ring are both offsets from the building's own hex. They are given by
  // hand here: one hex each, with the ring hex in direction 1.
  b->tvar.items = {{0, 0}};
  b->ring.items = {{static_cast<int16_t>(r.x - kX), static_cast<int16_t>(r.y - kY)}};
  TrampleGrass(b, kX, kY, 0);
  for (int32_t p = 0; p <= 6; ++p) {
    const map::TNodeCell& n = NodeOf(kX, kY, p);
    if (p == 1 || p == 2) continue;  // shared with the ring hex: trimmed afterwards
    // Raw bytes 0 and 255 are the state of a fresh node: amount 7, which counts as bare, and
    // upright 31. Cleared ground therefore does not read as an amount of 0.
    EXPECT_EQ(n.grass_amount, 0) << p;
    EXPECT_EQ(n.grass_variant, 255) << p;
  }
  // The ring hex faces the building in direction 4: that corner is bare and flat;
  // its neighbour corners and the centre lose grass (100 counts as 70, minus 30) and
  // keep bits 0 and 4 of their upright value (31 -> 17). Corner 5 is the building's
  // corner 1, already cleared to 7: it drops to 0.
  EXPECT_EQ(node_grass_amount(NodeOf(r.x, r.y, 4)), 0);
  EXPECT_EQ(node_grass_upright(NodeOf(r.x, r.y, 4)), 0);
  for (const int32_t p : {3, 6}) {
    EXPECT_EQ(node_grass_amount(NodeOf(r.x, r.y, p)), 40) << p;
    EXPECT_EQ(node_grass_upright(NodeOf(r.x, r.y, p)), 17) << p;
  }
  EXPECT_EQ(node_grass_amount(NodeOf(r.x, r.y, 5)), 0);
  EXPECT_EQ(node_grass_upright(NodeOf(r.x, r.y, 5)), 17);
  EXPECT_EQ(node_grass_amount(NodeOf(r.x, r.y, 1)), 100);  // the far side keeps its grass
}

TEST_F(Grass, RegrowNodeRefreshesSummariesOnlyAtAClassBoundary) {
  SetHexGrass(kX, kY, 60, 15);
  RebuildMovementData();
  const TPoint far = hex_step(kX, kY, 0, 2);
  map::Hex(far.x, far.y).grass_summary = 99;  // a stale value the refresh must replace
  RegrowNode(kX, kY, 6);
  // Going from 15 to 16 moves the node from upright class 1 to class 2, so the summaries are
  // worked out again, even for a hex two steps away. The next step to 17 stays in class 2 and
  // leaves the stale 99 in place.
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 16);
  EXPECT_NE(map::Hex(far.x, far.y).grass_summary, 99);
  map::Hex(far.x, far.y).grass_summary = 99;
  RegrowNode(kX, kY, 6);
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 17);
  EXPECT_EQ(map::Hex(far.x, far.y).grass_summary, 99);
}

TEST_F(Grass, RegrowNodeSkipsOccupiedBareAndStandingNodes) {
  SetHexGrass(kX, kY, 60, 10);
  auto* p = simulation_test::AddObject<TQMHuman>(kKindPerson, kX - 1, kY);
  // A unit on any hex that shares the node holds back its growth. Corner 0 is shared with the left
  // neighbour, so it stays at 10, while corner 5 grows to 11.
  map::Hex(kX - 1, kY).occupant = p;
  RegrowNode(kX, kY, 0);  // corner 0 touches the occupied hex on the left
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 0)), 10);
  RegrowNode(kX, kY, 5);  // corner 5 does not
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 5)), 11);
  map::Hex(kX, kY).occupant = p;
  RegrowNode(kX, kY, 6);
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 10);
  map::Hex(kX, kY).occupant = nullptr;
  set_node_grass_amount(NodeOf(kX, kY, 6), 7);  // no grass
  RegrowNode(kX, kY, 6);
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 10);
  SetHexGrass(kX, kY, 60, 31);
  RegrowNode(kX, kY, 6);
  // 31 is the largest upright value, so a fully standing node stays as it is.
  EXPECT_EQ(node_grass_upright(NodeOf(kX, kY, 6)), 31);
}

TEST_F(Grass, RegrowPassVisitsHexesAtOneStrideAndRepeatsWithTheSeed) {
  // The cursor's position counted along the rows, columns 0..last of each row.
  const auto position = [](int32_t c, int32_t r) {
    int32_t pos = c;
    for (int32_t row = 0; row < r; ++row) pos += map::MapModel.CurrentMap->last_column[static_cast<size_t>(row)] + 1;
    return pos;
  };
  // The seed is set inside the function so that both runs draw the same offset and stride. Upright
  // starts at 0 everywhere, so a centre that is no longer 0 marks a visited hex.
  const auto run = [&] {
    foundation::InitRandomStreams(5);
    for_each_map_hex([](int32_t c, int32_t r) { SetHexGrass(c, r, 60, 0); });
    RegrowGrass();
    std::vector<int32_t> grown;
    for_each_map_hex([&](int32_t c, int32_t r) {
      if (node_grass_upright(NodeOf(c, r, 6)) != 0) grown.push_back(position(c, r));
    });
    return grown;
  };
  const std::vector<int32_t> first = run();
  EXPECT_EQ(run(), first);
  ASSERT_GE(first.size(), 2u);
  // A stride can land on a stored column off the map, which is not reported and leaves a gap of
  // two or more strides. The smallest gap is therefore taken as the stride, and the last loop
  // checks that every other position fits a multiple of it.
  int32_t stride = first[1] - first[0];
  for (size_t i = 2; i < first.size(); ++i) stride = std::min(stride, first[i] - first[i - 1]);
  EXPECT_GE(stride, 60);
  EXPECT_LE(stride, 99);
  EXPECT_LT(first[0], stride);  // the start offset lies within one stride
  for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ((first[i] - first[0]) % stride, 0);
}

TEST_F(Grass, CratersRoundTheirFractionByStreamFourteen) {
  const TPoint c = hex_to_node(kX, kY);
  map::TNodeCell& n = map::Node(c.x, c.y);
  for (int32_t i = 0; i < 20; ++i) {
    const int32_t draw = Peek(14, {100})[0];
    SetNodeCrater(c.x, c.y, -150);
    // -150 is one and a half steps. A draw below 50 rounds away from zero to -2, and the rest give
    // -1. Peek uses the same stream and range, so it knows the draw beforehand.
    EXPECT_EQ(n.roughness, draw < 50 ? -2 : -1);
  }
  const auto seeds = foundation::RandomState.RandomStreams;
  SetNodeCrater(c.x, c.y, 900);  // whole hundreds draw once, and clamp
  EXPECT_EQ(n.roughness, 3);
  EXPECT_NE(foundation::RandomState.RandomStreams, seeds);
  const struct {
    // Negative values lower the roughness and positive ones leave it alone: 2 with 300 stays 2,
    // while 2 with -100 gives 1. -2 with -300 would be -5 and is held at -3.
    int32_t before, v, after;
  } deepen[] = {{2, -100, 1}, {2, 300, 2}, {-2, -300, -3}, {0, 0, 0}, {1, 50, 1}};
  for (const auto& t : deepen) {
    n.roughness = static_cast<int8_t>(t.before);
    DeepenNodeCrater(c.x, c.y, t.v);
    EXPECT_EQ(n.roughness, t.after) << t.before << " " << t.v;
  }
  // The hex routines touch the centre and corners 0 and 1 only.
  for (int32_t p = 0; p <= 6; ++p) NodeOf(kX, kY, p).roughness = 0;
  SetHexCrater(kX, kY, -200);
  for (int32_t p = 0; p <= 6; ++p) EXPECT_EQ(NodeOf(kX, kY, p).roughness, p == 0 || p == 1 || p == 6 ? -2 : 0) << p;
}

TEST_F(Grass, HexRoutinesLeaveHexesOffTheMapAlone) {
  // Row 4 starts at column 2: columns 0 and 1 are stored but off the map, and some
  // of their nodes lie on the node grid.
  for_each_map_hex([](int32_t c, int32_t r) { SetHexGrass(c, r, 100, 31); });
  const auto snapshot = [] {
    std::vector<uint8_t> bytes;
    for_each_map_hex([&](int32_t c, int32_t r) {
      for (int32_t p = 0; p <= 6; ++p) {
        const map::TNodeCell& n = NodeOf(c, r, p);
        bytes.insert(bytes.end(), {n.grass_amount, n.grass_variant, static_cast<uint8_t>(n.roughness)});
      }
    });
    return bytes;
  };
  const auto before = snapshot();
  ClearHexGrass(1, 4);
  FlattenHexGrass(1, 4);
  DamageHexGrass(1, 4, 50);
  SetHexCrater(1, 4, 300);
  DeepenHexCrater(1, 4, -300);
  TrimGrassFacing(1, 4, 2, 4);
  // This hex lies far outside the stored rows and columns, unlike (1,4), so the call must return
  // before it reads any cell.
  ClearHexGrass(-3, 40);
  EXPECT_EQ(snapshot(), before);
}

TEST(GrassErrorBox, ShowsOneErrorBoxWithAnOkButton) {
  // The recorder must exist before ErrorBox is called, since it is what takes the box in and keeps
  // it for Shown().
  platform::ScriptedMessageBoxes boxes;
  ErrorBox("Resource 3 lies outside the map");
  const auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Resource 3 lies outside the map");
  EXPECT_EQ(shown[0].buttons, platform::MessageBoxButtons::Ok);
  EXPECT_EQ(shown[0].icon, platform::MessageBoxIcon::Error);
}

}  // namespace
