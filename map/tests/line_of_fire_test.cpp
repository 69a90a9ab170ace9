// Range, line of fire and reach on a small hand-built map: heights, cliffs,
// blocking trees and buildings, range ends, the same hex and the map edge.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "map/model/line_of_fire.h"
#include "map/model/map_grid.h"
#include "map/tests/map_test_support.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/definitions/definitions.h"

namespace map::testing {
namespace {

using simulation::PQMUnit;

// Sets shooters, targets, heights and blockers on a small map and asks the range, fire and reach
// functions about them. Put and Env make an object and hook it into its hex, because the functions
// find what stands in the way through the hexes and not only through the objects. SetUp changes a
// few global definition entries so that chosen type numbers act as blocking or marked, and
// TearDown puts them back. The distances count 86 units for each hex; a range of n hexes reaches n
// x 86 + 30, plus 24 for each level the shooter stands above the target.
constexpr int32_t kRow = 8;
constexpr int32_t kTargetX = 16;  // targets stand here; shooters to the west along the row
// These are indexes into the definition tables, not flags: kTree and kBlockingBuilding are both 1
// but point into different tables.
constexpr uint8_t kTree = 1, kMarked = 2, kBlockingBuilding = 1;

class LineOfFireTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The objects of an earlier test are dropped before the map is made, so Put starts from an
    // empty table.
    engine::ResetEngineParts({"world objects"});
    CreateMap(30, 16);
    // The definitions are shared by the whole program, so the entries are saved before they are
    // changed.
    saved_tree_ = simulation::Definitions.def_enviroments.types[kTree];
    saved_marked_ = simulation::Definitions.def_enviroments.types[kMarked];
    saved_building_ = simulation::Definitions.def_buildings.types[kBlockingBuilding].not_obstacle;
    simulation::Definitions.def_enviroments.types[kTree].obstacle = 1;
    simulation::Definitions.def_enviroments.types[kMarked].destroy = 1;
    // The building cases run with this field at 1 and expect the shot to be stopped.
    simulation::Definitions.def_buildings.types[kBlockingBuilding].not_obstacle = 1;
  }
  void TearDown() override {
    // Env makes these with new and the hexes hold only plain pointers to them, so the fixture has
    // to delete them.
    for (simulation::tenvelement* e : elements_) delete e;
    simulation::Definitions.def_enviroments.types[kTree] = saved_tree_;
    simulation::Definitions.def_enviroments.types[kMarked] = saved_marked_;
    simulation::Definitions.def_buildings.types[kBlockingBuilding].not_obstacle = saved_building_;
    engine::ResetEngineParts({"world objects"});
    MapTest::TearDown();
  }

  // An object of the table standing on its hex (the hex holds it when on the map).
  template <class T = simulation::TQMUnit>
  T* Put(uint8_t kind, int32_t x, int32_t y, uint8_t dir = 0) {
    PQMUnit o = simulation::new_object_record(kind);
    // The new object takes the number after the last one in use.
    simulation::enter_object(o, simulation::WorldState.ObjectTableCount + 1);
    o->x = x;
    o->y = y;
    o->dir = dir;
    o->placed = 1;
    // An object off the map still enters the table but no hex names it; the clamping case relies
    // on that.
    if (hex_in_map(x, y)) Hex(x, y).occupant = o;
    // The cast is unchecked, so T must be the record type that belongs to kind.
    return static_cast<T*>(o);
  }
  simulation::tenvelement* Env(uint8_t type, int32_t x, int32_t y) {
    auto* e = new simulation::tenvelement;
    e->type = type;
    e->x = x;
    e->y = y;
    // The hex must be on the map, since there is no check here as there is in Put.
    Hex(x, y).environment_object = e;
    elements_.push_back(e);
    return e;
  }

 private:
  std::vector<simulation::tenvelement*> elements_;
  simulation::tdefenviroment saved_tree_, saved_marked_;
  uint8_t saved_building_ = 0;
};

// --- Line of fire ------------------------------------------------------------------------

enum class Blocker { None, Tree, Building, OwnBuilding };

// Heights and blockers are laid on whole rings around the target, so every ray
// between the two meets them whatever sectors the shot covers.
struct LineCase {
  // Printed when a case fails. It holds spaces, which gtest does not allow in test names, so the
  // tests are named by their index instead.
  const char* name;
  int32_t shooter_x;  // on row kRow (may lie off the map: it is clamped)
  // The shooter's level goes into height_level of its hex, the target's top into height_level2 of
  // the target's hex.
  int32_t shooter_level, target_top;
  std::vector<std::array<int32_t, 2>> raised;  // {ring around the target, level}
  Blocker blocker;
  // Counted in hexes from the target, not from the shooter; it has no effect with Blocker::None.
  int32_t blocker_ring;
  int32_t min_range, max_range;
  bool expected;
};

class LineOfFireTable : public LineOfFireTest, public ::testing::WithParamInterface<LineCase> {
 protected:
  template <class F>
  void ForRing(int32_t ring, F&& f) {
    ForAllHexes([&](int32_t c, int32_t r) {
      // The whole map is scanned, so the parts of a ring beyond the map edge simply drop out.
      if (simulation::hex_distance(c, r, kTargetX, kRow) == ring) f(c, r);
    });
  }
};

TEST_P(LineOfFireTable, AnswersAsTheRingsSay) {
  const LineCase& c = GetParam();
  // The rings are laid before the shooter's level, so the shooter's own hex keeps its level even
  // if a ring should cross it.
  for (const auto& [ring, level] : c.raised) ForRing(ring, [&](int32_t x, int32_t y) { Hex(x, y).height_level = static_cast<uint8_t>(level); });
  Hex(kTargetX, kRow).height_level2 = static_cast<uint8_t>(c.target_top);
  // The level belongs on the hex the shot is fired from: for column -1 that is column 4, the first
  // of row 8.
  const int32_t sx = std::max<int32_t>(c.shooter_x, MapModel.CurrentMap->first_column[kRow]);
  Hex(sx, kRow).height_level = static_cast<uint8_t>(c.shooter_level);
  PQMUnit target = Put(simulation::kKindPerson, kTargetX, kRow);
  // The shooter keeps the unclamped column, so it is HasLineOfFire that has to clamp it.
  PQMUnit shooter = Put(simulation::kKindPerson, c.shooter_x, kRow);
  switch (c.blocker) {
    case Blocker::Tree:
      ForRing(c.blocker_ring, [&](int32_t x, int32_t y) { Env(kTree, x, y); });
      break;
    case Blocker::Building:
    case Blocker::OwnBuilding: {
      // A building covering the ring, its main position elsewhere or on the shooter.
      auto* b = Put<simulation::TQMBuilding>(simulation::kKindBuilding, kTargetX, kRow + 6);
      b->druh = kBlockingBuilding;
      if (c.blocker == Blocker::OwnBuilding) {
        // With the building's main position equal to the shooter's, the building counts as the one
        // the shooter is in and lets the shot through.
        b->x = shooter->x;
        b->y = shooter->y;
      }
      // The ring hexes name the building as occupant although its main position is elsewhere, as
      // with a building that covers several hexes.
      ForRing(c.blocker_ring, [&](int32_t x, int32_t y) { Hex(x, y).occupant = b; });
      break;
    }
    case Blocker::None:
      break;
  }
  EXPECT_EQ(HasLineOfFire(shooter, target, c.min_range, c.max_range), c.expected) << c.name;
}

constexpr int32_t kWest5 = kTargetX - 5;  // 430 units from the target

// Range 4 reaches 4 x 86 + 30 = 374 units, short of the 430 to the target; two levels give 422,
// still short, and three give 446. The shooter stands on ring 5, so a tree on ring 3 is two hexes
// away and is ignored, while one on ring 2 blocks. A building on ring 3 does block, so the
// allowance for near trees does not extend to buildings.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineOfFireTable,
    ::testing::Values(
        LineCase{"flat, five hexes", kWest5, 0, 0, {}, Blocker::None, 0, 0, 5, true},
        LineCase{"next to the target", kTargetX - 1, 0, 0, {}, Blocker::None, 0, 0, 1, true},
        LineCase{"same hex, minimum 0", kTargetX, 0, 0, {}, Blocker::None, 0, 0, 3, true},
        LineCase{"same hex, minimum 1", kTargetX, 0, 0, {}, Blocker::None, 0, 1, 3, false},
        LineCase{"one hex beyond the range", kWest5, 0, 0, {}, Blocker::None, 0, 0, 4, false},
        LineCase{"inside the minimum range", kWest5, 0, 0, {}, Blocker::None, 0, 6, 9, false},
        LineCase{"at the minimum range", kWest5, 0, 0, {}, Blocker::None, 0, 5, 9, true},
        LineCase{"two levels up: 374 + 48 < 430", kWest5, 2, 0, {}, Blocker::None, 0, 0, 4, false},
        LineCase{"three levels up: 374 + 72 >= 430", kWest5, 3, 0, {}, Blocker::None, 0, 0, 4, true},
        LineCase{"hill between", kWest5, 0, 0, {{{2, 10}}}, Blocker::None, 0, 0, 5, false},
        LineCase{"hill between, target on a tall top", kWest5, 0, 12, {{{2, 10}}}, Blocker::None, 0, 0, 5, true},
        LineCase{"cliff edge far from the target", kTargetX - 6, 20, 0, {{{5, 18}, {4, 18}}}, Blocker::None, 0, 0, 8,
                 true},
        LineCase{"cliff edge close to the target", kTargetX - 6, 20, 0, {{{5, 18}, {4, 18}, {3, 20}}}, Blocker::None, 0,
                 0, 8, false},
        LineCase{"tree two hexes before the shooter", kWest5, 0, 0, {}, Blocker::Tree, 3, 0, 5, true},
        LineCase{"tree three hexes before the shooter", kWest5, 0, 0, {}, Blocker::Tree, 2, 0, 5, false},
        LineCase{"tree right before the target", kWest5, 0, 0, {}, Blocker::Tree, 1, 0, 5, false},
        LineCase{"blocking building between", kWest5, 0, 0, {}, Blocker::Building, 3, 0, 5, false},
        LineCase{"shooter inside the building between", kWest5, 0, 0, {}, Blocker::OwnBuilding, 3, 0, 5, true},
        // Row 8 starts at column 4: a shooter at column -1 fires from column 4.
        LineCase{"shooter beyond the map edge is clamped", -1, 0, 0, {}, Blocker::None, 0, 0, kTargetX - 4, true}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(LineOfFireTest, BeyondTheTablesNoLineOfFire) {
  // The map from SetUp has to go before a wider one takes its place.
  FreeCurrentMap();
  CreateMap(150, 4);
  PQMUnit shooter = Put(simulation::kKindPerson, 2, 0);
  PQMUnit target = Put(simulation::kKindPerson, 110, 0);
  // The range of 200 covers the 108 hexes between the two, so the refusal comes from the distance
  // and not from the range.
  EXPECT_FALSE(HasLineOfFire(shooter, target, 0, 200));
  EXPECT_TRUE(HexInRange(shooter, 110, 0, 0, 200)) << "the range test computes distances beyond the table";
  // 108 hexes are 9288 units, while a range of 107 reaches 107 x 86 + 30 = 9232.
  EXPECT_FALSE(HexInRange(shooter, 110, 0, 0, 107));
}

TEST_F(LineOfFireTest, NoShooterTargetOrMapAnswersFalse) {
  PQMUnit a = Put(simulation::kKindPerson, 10, kRow);
  EXPECT_FALSE(HasLineOfFire(nullptr, a, 0, 5));
  EXPECT_FALSE(HasLineOfFire(a, nullptr, 0, 5));
  // The range of 100 would cover the distance, so only the position off the map can refuse it.
  EXPECT_FALSE(HexInRange(a, -50, kRow, 0, 100)) << "a hex off the map";
}

// A long shot along a sector run that the ring tables leave empty is judged on
// the ray it starts in, so open ground does not block it.
TEST_F(LineOfFireTest, LongShotsOverOpenGroundAreFree) {
  FreeCurrentMap();
  CreateMap(60, 40);
  PQMUnit target = Put(simulation::kKindPerson, 40, 30);
  // The shooters stand 25 rows above the target, from straight along direction 0 at dc = 0, past
  // straight along direction 5 at dc = -25, to 5 columns beyond.
  for (int32_t dc = -30; dc <= 0; ++dc) {
    const int32_t sx = 40 + dc, sy = 30 - 25;
    ASSERT_TRUE(hex_in_map(sx, sy));
    PQMUnit shooter = Put(simulation::kKindPerson, sx, sy);
    EXPECT_TRUE(HasLineOfFire(shooter, target, 0, 60)) << "shooter at " << sx << ", " << sy;
    // The shooter leaves its hex, so that it cannot stand in the way of the next one.
    Hex(sx, sy).occupant = nullptr;
  }
}

// --- Range ---------------------------------------------------------------------------------

TEST_F(LineOfFireTest, HexInRangeBand) {
  PQMUnit u = Put(simulation::kKindPerson, 10, kRow);
  // Three hexes east: 258 units.
  EXPECT_TRUE(HexInRange(u, 13, kRow, 0, 3));
  // Both ends of the band are inclusive: a distance of exactly three hexes meets a minimum of 3.
  EXPECT_TRUE(HexInRange(u, 13, kRow, 3, 3));
  EXPECT_FALSE(HexInRange(u, 13, kRow, 4, 9));
  EXPECT_FALSE(HexInRange(u, 13, kRow, 0, 2)) << "2 x 86 + 30 = 202 < 258";
  EXPECT_TRUE(HexInRange(u, 10, kRow, 0, 0)) << "minimum 0 accepts the own hex";
  EXPECT_FALSE(HexInRange(u, 10, kRow, 1, 3));
  // Each level above the target adds 24: 172 + 30 + 24 x 3 = 274 >= 258.
  Hex(10, kRow).height_level = 3;
  EXPECT_TRUE(HexInRange(u, 13, kRow, 0, 2));
  Hex(13, kRow).height_level = 1;
  EXPECT_FALSE(HexInRange(u, 13, kRow, 0, 2)) << "only the difference counts: 172 + 30 + 48 = 250";
  Hex(13, kRow).height_level = 9;
  EXPECT_FALSE(HexInRange(u, 13, kRow, 0, 2)) << "a higher target gives no malus below the plain range";
  // The plain range reaches 3 x 86 + 30 = 288 units, whatever the height of the target.
  EXPECT_TRUE(HexInRange(u, 13, kRow, 0, 3));
}

// --- Reach ---------------------------------------------------------------------------------

TEST_F(LineOfFireTest, PersonReachesItsHexAndNeighbours) {
  // The heading is 1, yet all six neighbours are accepted below: this person does not have to face
  // its target.
  auto* p = Put<simulation::TQMHuman>(simulation::kKindPerson, 10, kRow, 1);
  EXPECT_TRUE(IsAdjacentToTarget(p, 10, kRow));
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = simulation::hex_step(10, kRow, d);
    EXPECT_TRUE(IsAdjacentToTarget(p, n.x, n.y)) << "direction " << d;
  }
  EXPECT_FALSE(IsAdjacentToTarget(p, 12, kRow));
  // A multi-hex target counts by any hex that holds it.
  PQMUnit far = Put(simulation::kKindBuilding, 13, kRow);
  // The building's main position is three hexes away, but it also holds the hex next to the
  // person, so asking for column 13 succeeds.
  Hex(11, kRow).occupant = far;
  EXPECT_TRUE(IsAdjacentToTarget(p, 13, kRow));
  p->activity = 1;  // walking: nothing is in reach
  EXPECT_FALSE(IsAdjacentToTarget(p, 10, kRow));
  // These activities do not take the reach away, unlike activity 1 above, which refuses even the
  // person's own hex.
  for (int32_t a : {9, 11, 32, 39, 40, 50}) {
    p->activity = a;
    EXPECT_TRUE(IsAdjacentToTarget(p, 11, kRow)) << "activity " << a;
  }
}

TEST_F(LineOfFireTest, ClassFourteenReachesOnlyAhead) {
  auto* p = Put<simulation::TQMHuman>(simulation::kKindPerson, 10, kRow, 0);
  p->class_ = 14;
  // Heading 0: directions 4, 5, 0, 1 are in reach, 2 asks for a step back, 3 is behind.
  const std::array<bool, 6> reach{true, true, false, false, true, true};
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = simulation::hex_step(10, kRow, d);
    EXPECT_EQ(IsAdjacentToTarget(p, n.x, n.y), reach[static_cast<size_t>(d)]) << "direction " << d;
  }
  EXPECT_FALSE(IsAdjacentToTarget(p, 10, kRow)) << "its own hex is not in front of it";
  // Asking leaves the activity at 0, also after the direction 2 question.
  EXPECT_EQ(p->activity, 0);
}

TEST_F(LineOfFireTest, VehicleReachesAroundTheHexAhead) {
  auto* v = Put<simulation::TQMVehicle>(simulation::kKindVehicle, 10, kRow, 1);
  v->control = 1;
  // Its own hex is in reach although nothing but the vehicle stands there.
  EXPECT_TRUE(IsAdjacentToTarget(v, 10, kRow));
  PQMUnit t = Put(simulation::kKindBuilding, 12, kRow);  // two ahead: a neighbour of the hex ahead
  EXPECT_TRUE(IsAdjacentToTarget(v, 12, kRow));
  EXPECT_FALSE(IsAdjacentToTarget(v, 13, kRow)) << "an empty hex beyond reach";
  EXPECT_FALSE(IsAdjacentToTarget(v, 11, kRow)) << "an empty hex ahead holds no target";
  // The building ahead is taken away, so that the next answer depends only on the one behind.
  Hex(12, kRow).occupant = nullptr;
  Put(simulation::kKindBuilding, 8, kRow);  // behind the vehicle
  // The hex ahead is column 11, and column 8 is three hexes from it.
  EXPECT_FALSE(IsAdjacentToTarget(v, 8, kRow));
  (void)t;
}

TEST_F(LineOfFireTest, MountReachesTwoHexesAhead) {
  auto* v = Put<simulation::TQMVehicle>(simulation::kKindVehicle, 10, kRow, 1);
  v->chassis = 31;
  // Nothing stands on column 12, so this chassis needs no target object there, unlike the vehicle
  // in the test above.
  EXPECT_TRUE(IsAdjacentToTarget(v, 12, kRow));
  EXPECT_FALSE(IsAdjacentToTarget(v, 11, kRow));
  EXPECT_FALSE(IsAdjacentToTarget(v, 10, kRow));
  auto* edge = Put<simulation::TQMVehicle>(simulation::kKindVehicle, MapModel.CurrentMap->last_column[kRow], kRow, 1);
  edge->chassis = 31;
  // Row 8 ends at column 4 + 29 = 33, so two hexes ahead would be column 35.
  EXPECT_FALSE(IsAdjacentToTarget(edge, MapModel.CurrentMap->last_column[kRow] + 2, kRow)) << "off the map";
}

// --- Environment objects ahead and around --------------------------------------------------

TEST_F(LineOfFireTest, FindsTheEnvironmentObjectAhead) {
  PQMUnit v = Put(simulation::kKindVehicle, 10, kRow, 1);
  EXPECT_EQ(FindEnvObjectAhead(v), nullptr);
  // The hex ahead of the vehicle is column 11; from there the heading, direction 1, leads to
  // column 12.
  simulation::tenvelement* straight = Env(kTree, 12, kRow);
  simulation::tenvelement* left = Env(kTree, 11, kRow - 1);  // ahead, then direction 0
  EXPECT_EQ(FindEnvObjectAhead(v), left) << "heading - 1 comes first";
  // With the first choice gone the search goes on to the heading itself.
  Hex(11, kRow - 1).environment_object = nullptr;
  EXPECT_EQ(FindEnvObjectAhead(v), straight);
  EXPECT_EQ(FindEnvObjectAhead(Put(simulation::kKindPerson, 10, kRow + 2, 1)), nullptr) << "vehicles only";
}

TEST_F(LineOfFireTest, MarkedObjectsCostOneStreamSixDrawEach) {
  PQMUnit v = Put(simulation::kKindVehicle, 12, kRow, 1);
  Env(kMarked, 14, kRow);      // ring 2
  Env(kTree, 12, kRow + 2);    // ring 2, not marked: no draw
  Env(kMarked, 15, kRow);      // ring 3
  Env(kMarked, 11, kRow);      // ring 1: never looked at
  // Replay the draws on a copy of the streams to know which one is taken.
  const auto before = foundation::RandomState.RandomStreams;
  std::vector<int32_t> draws;
  for (int i = 0; i < 2; ++i) draws.push_back(foundation::RandStream6(100));
  foundation::RandomState.RandomStreams = before;
  simulation::tenvelement* picked = PickMarkedEnvObject(v, 3);
  // A draw above 70 picks the candidate. Ring 2 comes before ring 3, so the first draw belongs to
  // column 14 and the second to column 15.
  if (draws[0] > 70) {
    EXPECT_EQ(picked, Hex(14, kRow).environment_object);
  } else if (draws[1] > 70) {
    EXPECT_EQ(picked, Hex(15, kRow).environment_object);
  } else {
    EXPECT_EQ(picked, nullptr);
  }
  // The search stops at the first pick, so the second draw is made only when the first one fails.
  const int used = draws[0] > 70 ? 1 : 2;
  auto expected = before;
  foundation::RandomState.RandomStreams = before;
  for (int i = 0; i < used; ++i) foundation::RandStream6(100);
  expected = foundation::RandomState.RandomStreams;
  // The streams go back to the start so that the second call makes the same draws as the first,
  // and their end state can be compared with the replay.
  foundation::RandomState.RandomStreams = before;
  PickMarkedEnvObject(v, 3);
  EXPECT_EQ(foundation::RandomState.RandomStreams, expected) << "one draw per candidate, stream 6 only";
  // A limit of 1 covers only ring 1, which is skipped, so the marked object on column 11 is not
  // returned.
  EXPECT_EQ(PickMarkedEnvObject(v, 1), nullptr);
  EXPECT_EQ(foundation::RandomState.RandomStreams, expected) << "fewer than two rings draw nothing";
}

}  // namespace
}  // namespace map::testing
