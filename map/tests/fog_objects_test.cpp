// The fog display of the viewing side and the fog objects that remember what it
// no longer sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "map/view/fog_display.h"
#include "map/view/fog_node_redraws.h"
#include "simulation/unit_sight.h"
#include "map/model/hex_geometry.h"
#include "map/model/sight.h"
#include "map/tests/sight_test_support.h"
#include "map/view/ground_redraw.h"
#include "map/view/screen_sectors.h"
#include "simulation/object_destruction.h"
#include "simulation/step_services.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "graphics/layers/rect_pools.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map::testing {
namespace {

using simulation::PQMUnit;

class FogTest : public SightTest {
 protected:
  void SetUp() override {
    SightTest::SetUp();
    session::LocalSession.ViewingSide = 1;
    foundation::GameTables.PlayerSide = 1;
    foundation::GameTables.AttitudeTable[1][2] = 2;
  }
  void TearDown() override {
    FreeSectors();
    SightTest::TearDown();
  }
  static int32_t MarkedHexes() {
    int32_t n = 0;
    ForAllHexes([&](int32_t c, int32_t r) { n += Hex(c, r).fog_object_mark() != 0; });
    return n;
  }
};

TEST_F(FogTest, OneChangeSetsItsDisplayCodeAndPushesItsSectors) {
  BuildSectors();
  RefreshFogAllHexes();
  while (DirtySectorCount() > 0) {
    TRect r;
    PopDirtySector(r);
  }
  EXPECT_EQ(Hex(10, 10).fog_code(), 4);
  ApplyHexSight(10, 10, 1, 256);
  EXPECT_EQ(Hex(10, 10).fog_code(), 1);
  const THexCell& cell = Hex(10, 10);
  EXPECT_EQ(DirtySectorCount(), 1 + __builtin_popcount(cell.sector_neighbours));
  EXPECT_EQ(Hex(10, 10).explored(), ExploredBit[1]);
  EXPECT_EQ(Hex(11, 10).fog_code(), 4);
  // Another slot changes nothing shown.
  ApplyHexSight(11, 10, 2, 256);
  EXPECT_EQ(Hex(11, 10).fog_code(), 4);
  ApplyHexSight(10, 10, 1, -256);
  EXPECT_EQ(Hex(10, 10).fog_code(), 2);
  RefreshFogAllHexes();
  EXPECT_EQ(Hex(10, 10).fog_code(), 2);
  EXPECT_EQ(Hex(12, 10).fog_code(), 4);
  // The explored bits: slot 8 uses bit value 1.
  ApplyHexSight(12, 10, 8, 1);
  EXPECT_EQ(Hex(12, 10).explored(), 1);
}

TEST_F(FogTest, TheFogSwitchAndOtherSlotsLeaveTheDisplayAlone) {
  MapViewData.SeeAll = 1;
  ApplyHexSight(10, 10, 1, 256);
  EXPECT_EQ(Hex(10, 10).fog_code(), 130);  // the code a new map starts with
  EXPECT_EQ(SightCounter(10, 10, 1), 256);
}

TEST_F(FogTest, GroundChangesUnderFogWaitUntilTheHexIsSeen) {
  const TPoint node = hex2node(10, 10);
  TNodeCell& n = Node(node.x, node.y);
  n.grass_amount = 5;
  n.grass_kind |= 1;
  RedrawNodeIfChanged(node.x, node.y);
  EXPECT_EQ(n.grass_kind & 1, 0);
  EXPECT_EQ(n.drawn_grass_amount, 0);  // hidden under fog
  ApplyHexSight(10, 10, 1, 256);  // seen: the next frame redraws the hex's nodes
  EXPECT_EQ(n.drawn_grass_amount, 0);
  TakeFogNodeRedraws();
  EXPECT_EQ(n.drawn_grass_amount, 5);
  EXPECT_EQ(n.drawn_grass_kind & 1, 1);
  n.grass_amount = 7;
  RedrawNodeIfChanged(node.x, node.y);
  EXPECT_EQ(n.drawn_grass_amount, 7);
}

// A crater changes a node's surface offset, which picks its grass palette, and
// not its grass bytes: the ground still draws the node again, seen or under the
// fog (there with the grass it remembers), as a drawing from scratch shows it.
TEST_F(FogTest, ACraterRedrawsTheGrassWhosePaletteItChanged) {
  const TPoint node = hex2node(10, 10);
  TNodeCell& n = Node(node.x, node.y);
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const TPoint at = node2pixel(node.x, node.y);
  view.x = at.x - 100;
  view.y = at.y - 100;
  view.width = view.scaledWidth = 200;
  view.height = view.scaledHeight = 200;
  engine::ResetEngineParts({"rectangle pools"});
  for (const bool seen : {false, true}) {
    if (seen) ApplyHexSight(10, 10, 1, 256);
    const int32_t before = graphics::rectman_gr_rect_count(), drawn = n.drawn_grass_amount;
    n.roughness = static_cast<int8_t>(seen ? -2 : 2);
    n.grass_kind |= 1;
    RedrawNodeIfChanged(node.x, node.y);
    EXPECT_EQ(graphics::rectman_gr_rect_count(), before + 1) << (seen ? "seen" : "under the fog");
    EXPECT_EQ(n.drawn_grass_amount, drawn) << "the grass bytes stay as they were drawn";
    // Without a change nothing is drawn again.
    RedrawNodeIfChanged(node.x, node.y);
    EXPECT_EQ(graphics::rectman_gr_rect_count(), before + 1);
  }
}

TEST_F(FogTest, ABuildingLeavingSightIsRememberedAndForgottenWhenSeenAgain) {
  simulation::TQMBuilding* b = Building(16, 10, 0, 1);
  Unplace(b);
  b->side = 2;
  Replace(b);
  PQMUnit viewer = Viewer(11, 10, 1, 6);
  ASSERT_GT(b->seen[1], 0);
  EXPECT_EQ(FogObjectCount(), 0);
  Unplace(viewer);
  EXPECT_EQ(b->seen[1], 0);
  ASSERT_EQ(FogObjectCount(), 1);
  const TFogObject* f = FogObjectAt(0);
  EXPECT_EQ(f->kind, kFogBuilding);
  EXPECT_EQ(f->x, 16);
  EXPECT_EQ(f->shape.size(), 7u);
  EXPECT_EQ(MarkedHexes(), 7);
  EXPECT_NE(f->copy.get(), static_cast<simulation::TQMBuilding*>(b));
  EXPECT_EQ(f->copy->tasks, nullptr);

  // The world's orders find it (an enemy building within 3 hexes covering the hex).
  int32_t x = 17, y = 10;
  EXPECT_TRUE(simulation::find_fog_object_at(x, y, 1, 1));
  EXPECT_EQ(x, 16);
  x = 17;
  EXPECT_FALSE(simulation::find_fog_object_at(x, y, 2, 1));

  Replace(viewer);
  EXPECT_EQ(FogObjectCount(), 0);
  EXPECT_EQ(MarkedHexes(), 0);
}

// A walk hands the display the hexes it turned before each object's change: a
// crate the walk sees on a hex whose fog object an earlier hex of the same walk
// took away is called out as newly seen.
TEST_F(FogTest, ACrateSeenWhereTheSameWalkTookTheFogObjectAwayIsCalledOut) {
  std::vector<int32_t> events;
  simulation::SimulationObjectsHooks.unit_exclamation = [&](int32_t, PQMUnit, int32_t kind, bool, char) {
    events.push_back(kind);
  };
  simulation::TQMBuilding* b = Building(16, 10, 0, 1);
  Unplace(b);
  FogObjectFromBuilding(b);  // remembered over its seven hexes, which are free now
  ASSERT_EQ(FogObjectCount(), 1);
  ASSERT_TRUE(FogObjectCovers(0, 15, 10));
  ASSERT_TRUE(FogObjectCovers(0, 17, 10));
  const PQMUnit crate = Crate(17, 10);
  ASSERT_EQ(Hex(17, 10).occupant, crate);
  // From (11, 10) the walk reaches (15, 10) four rings before the crate's hex.
  Viewer(11, 10, 1, 6);
  EXPECT_GT(crate->seen[1], 0);
  EXPECT_EQ(FogObjectCount(), 0);
  EXPECT_EQ(MarkedHexes(), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), 26), 1);
}

TEST_F(FogTest, ANewFogObjectClearsTheOlderOnesOnItsHexesButNeverItself) {
  simulation::TQMBuilding* b = Building(16, 10, 0, 1);
  FogObjectFromBuilding(b);
  FogObjectFromBuilding(b);
  ASSERT_EQ(FogObjectCount(), 1);
  EXPECT_EQ(MarkedHexes(), 7);
  RefreshBuildingFogObject(b);
  EXPECT_EQ(FogObjectCount(), 1);
  fogobj_budova_je_nove_videt(b);
  EXPECT_EQ(FogObjectCount(), 0);
  EXPECT_EQ(MarkedHexes(), 0);
}

// A session's end clears the world, and the map with it, before its fog
// objects: a remembered building then has no marks left to take off.
TEST_F(FogTest, ARememberedBuildingGoesAfterTheWorldAndItsMap) {
  simulation::TQMBuilding* b = Building(16, 10, 0, 1);
  FogObjectFromBuilding(b);
  ASSERT_EQ(FogObjectCount(), 1);
  simulation::ClearWorld();
  ASSERT_EQ(MapModel.CurrentMap, nullptr);
  EXPECT_NO_THROW(ClearFogObjects());
  EXPECT_EQ(FogObjectCount(), 0);
}

TEST_F(FogTest, CratesAreRememberedAndTheTableStaysCompact) {
  PQMUnit a = Crate(5, 5, -1), c = Crate(7, 5, -2), d = Crate(9, 5, -3);
  a->dir = 3;
  FogObjectFromCrate(a);
  FogObjectFromCrate(c);
  FogObjectFromCrate(d);
  ASSERT_EQ(FogObjectCount(), 3);
  EXPECT_EQ(FogObjectAt(0)->heading, 3);
  EXPECT_TRUE(fogobj_je_videt_na_hexu_bedna(7, 5, 1));
  EXPECT_FALSE(fogobj_je_videt_na_hexu_bedna(7, 5, 2));  // not the viewing side's memory
  int32_t x = 7, y = 5;
  EXPECT_TRUE(simulation::find_fog_object_at(x, y, 2, 1));
  // Seeing the middle one's hex removes it; the last entry takes its place.
  FogHexVisible(7, 5);
  ASSERT_EQ(FogObjectCount(), 2);
  EXPECT_EQ(FogObjectAt(1)->x, 9);
  EXPECT_FALSE(FogObjectCovers(2, 9, 5));
  EXPECT_TRUE(FogObjectCovers(1, 9, 5));
  EXPECT_FALSE(fogobj_je_videt_na_hexu_bedna(7, 5, 1));
  // A crate fog object drawn through the shared record gives its lists back.
  const PQMUnit record = MakeFogCrate(0);
  EXPECT_EQ(record->cislo, -1);
  EXPECT_EQ(record->dir, 3);
  ReturnFogCrate(0);
  ClearFogObjects();
  EXPECT_EQ(FogObjectCount(), 0);
  EXPECT_EQ(MarkedHexes(), 0);
}

TEST_F(FogTest, TheThousandAndFirstFogObjectIsNotMade) {
  simulation::ClearWorld();
  FreeCurrentMap();
  CreateMap(50, 30);
  int32_t made = 0;
  ForAllHexes([&](int32_t c, int32_t r) {
    if (made >= kMaxFogObjects) return;
    TFogObjectRecord record;
    record.kind = kFogCrate;
    record.x = c;
    record.y = r;
    record.crate_type = 1;
    load_fogobj_store(std::move(record));
    ++made;
  });
  ASSERT_EQ(FogObjectCount(), kMaxFogObjects);
  const int32_t marked = MarkedHexes();
  PQMUnit crate = Crate(40, 29);
  FogObjectFromCrate(crate);
  EXPECT_EQ(FogObjectCount(), kMaxFogObjects);
  EXPECT_EQ(MarkedHexes(), marked);
  TFogObjectRecord extra;
  extra.kind = kFogCrate;
  extra.x = 41;
  extra.y = 29;
  extra.crate_type = 1;
  EXPECT_THROW(load_fogobj_store(std::move(extra)), foundation::ELoadError);
  EXPECT_EQ(FogObjectCount(), kMaxFogObjects);
  ClearFogObjects();
  EXPECT_EQ(MarkedHexes(), 0);
}

TEST_F(FogTest, SavedFogObjectsAreCheckedBeforeTheyFillASlot) {
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t x, y;
    uint8_t heading, type;
    bool building, shape_off_map, good;
  };
  const Case cases[] = {
      {"good crate", kFogCrate, 5, 5, 2, 3, false, false, true},
      {"bad kind", 7, 5, 5, 0, 1, false, false, false},
      {"crate off the map", kFogCrate, -3, 5, 0, 1, false, false, false},
      {"crate on a marked hex", kFogCrate, 5, 5, 0, 1, false, false, false},
      {"heading 6", kFogCrate, 6, 6, 6, 1, false, false, false},
      {"crate type 0", kFogCrate, 6, 6, 0, 0, false, false, false},
      {"building without record", kFogBuilding, 10, 10, 0, 0, false, false, false},
      {"building shape off the map", kFogBuilding, 10, 10, 0, 0, true, true, false},
      {"good building", kFogBuilding, 10, 10, 0, 0, true, false, true},
  };
  int32_t count = 0;
  for (const Case& c : cases) {
    TFogObjectRecord r;
    r.kind = c.kind;
    r.x = c.x;
    r.y = c.y;
    r.heading = c.heading;
    r.crate_type = c.type;
    if (c.building) {
      r.building = std::make_unique<simulation::TQMBuilding>();
      r.building->kind = simulation::kKindBuilding;
      r.building->x = c.x;
      r.building->y = c.y;
      r.shape = {{c.x, c.y}, {c.x + 1, c.y}, {c.shape_off_map ? -40 : c.x, c.y + 1}};
    }
    const int32_t marked = MarkedHexes();
    if (c.good) {
      EXPECT_NO_THROW(load_fogobj_store(std::move(r))) << c.what;
      ++count;
    } else {
      EXPECT_THROW(load_fogobj_store(std::move(r)), foundation::ELoadError) << c.what;
      EXPECT_EQ(MarkedHexes(), marked) << c.what;
    }
    EXPECT_EQ(FogObjectCount(), count) << c.what;
  }
  EXPECT_EQ(MarkedHexes(), 4);
}

TEST_F(FogTest, ResetForgetsTheFogObjectsAndExploredBitsAndKeepsTheSight) {
  PQMUnit viewer = Viewer(10, 10, 1, 4);
  simulation::TQMBuilding* b = Building(20, 10, 0, 1);
  FogObjectFromBuilding(b);
  Hex(25, 20).explored() = 0xFF;
  const int32_t before = SightCounter(11, 10, 1);
  ResetFogAndSight();
  EXPECT_EQ(FogObjectCount(), 0);
  EXPECT_EQ(Hex(25, 20).explored(), 0);
  EXPECT_EQ(SightCounter(11, 10, 1), before);
  EXPECT_EQ(Hex(11, 10).fog_code(), 1);
  EXPECT_EQ(Hex(25, 20).fog_code(), 4);
  EXPECT_GT(viewer->seen[1], 0);
  RevealHexForSide(1, 25, 20);
  EXPECT_EQ(Hex(25, 20).explored(), ExploredBit[1]);
  EXPECT_EQ(Hex(25, 20).fog_code(), 2);
}

}  // namespace
}  // namespace map::testing
