// Ground craters and the small map effects tick by tick: crater slots and hex
// counters, fog and drawing, saved records and refused ones; siberite and
// time-lapser cells, warps, order markers and flies.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/opengl/surfaces.h"
#include "map/drawers/craters.h"
#include "map/drawers/drawers_module.h"
#include "map/drawers/effect_cells.h"
#include "simulation/combat_state.h"
#include "simulation/impact_effects.h"
#include "simulation/impacts.h"
#include "map/drawers/flies.h"
#include "map/drawers/effect_passes.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/order_markers.h"
#include "map/drawers/warps.h"
#include "map/model/map_grid.h"
#include "map/tests/map_view_test_support.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "session/synchronised/session_values.h"
#include "graphics/opengl/game_window.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

using testing::SolidSet;

// Plays the map effects on a 60 x 60 map that starts wholly seen, using plain sets whose picture
// counts fix the lifetimes: 8 for siberite, 5 for the lapser, 10 for order markers. Effects live
// in shared tables, so TearDown has to empty those of craters, cells, warps and markers, and to
// unhook the siberite sources, before the next test. CounterSum and Saved are the yardsticks for
// craters: one adds up the counters on the hexes, the other lists the records, and the two must
// stay in step.
class MapEffects : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    CreateMap(60, 60);
    for (int k = 0; k < 4; ++k) graphics::GraphicsSets.craters[static_cast<size_t>(k)].set = SolidSet('X', 3, 20, 10);
    graphics::GraphicsSets.click_marks[0] = SolidSet('X', 10, 8, 8);
    graphics::GraphicsSets.sibcont[0] = SolidSet('X', 8, 8, 8);
    graphics::GraphicsSets.sibcont_count = 1;
    graphics::GraphicsSets.lapser[0] = SolidSet('X', 5, 8, 8);
    graphics::GraphicsSets.lapser_count = 1;
    graphics::GraphicsSets.warp = SolidSet('X', 6, 8, 8);
    ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 1; });  // all seen
  }
  void TearDown() override {
    // Craters hold counts on the hexes, so they are cleared while the map is still there; the base
    // class is torn down last.
    ClearCraters();
    ClearSibCells();
    ClearLapsers();
    ClearWarps();
    ClearOrderMarkers();
    MapDrawersHooks.collect_sib_sources = nullptr;
    for (auto& slot : graphics::GraphicsSets.craters) slot.set.reset();
    graphics::GraphicsSets.click_marks[0].reset();
    graphics::GraphicsSets.sibcont[0].reset();
    graphics::GraphicsSets.sibcont_count = 0;
    graphics::GraphicsSets.lapser[0].reset();
    graphics::GraphicsSets.lapser_count = 0;
    graphics::GraphicsSets.warp.reset();
    MapViewTest::TearDown();
  }
  static int32_t CounterSum() {
    int32_t sum = 0;
    ForAllHexes([&](int32_t c, int32_t r) { sum += Hex(c, r).spot_count; });
    return sum;
  }
  static std::vector<TCraterRecord> Saved() {
    std::vector<TCraterRecord> out;
    TCraterRecord r;
    // SaveFirstCrater starts the walk and SaveNextCrater goes on with it; either one gives false
    // when no crater is left, so an empty table yields an empty list.
    for (bool more = SaveFirstCrater(r); more; more = SaveNextCrater(r)) out.push_back(r);
    return out;
  }
};

// --- Craters ------------------------------------------------------------------------------------

TEST_F(MapEffects, EleventhCraterGivesUpTheOldest) {
  for (int32_t i = 0; i < kMaxCraters; ++i) AddCrater(10 + i, 20, 6, 1);
  EXPECT_EQ(ActiveCraterCount(), kMaxCraters);
  EXPECT_EQ(CounterSum(), kMaxCraters);
  // Serials 1 to 10 fill the slots, on hexes (10, 20) to (19, 20). The eleventh crater takes slot
  // 0 from serial 1, whose hex gets its count back, and is numbered 11: slots are used again,
  // serials are not.
  AddCrater(40, 20, 6, 1);
  EXPECT_EQ(ActiveCraterCount(), kMaxCraters);
  EXPECT_EQ(Hex(10, 20).spot_count, 0);  // serial 1 went
  EXPECT_EQ(Hex(40, 20).spot_count, 1);
  EXPECT_EQ(CraterSlot(0).serial, 11);
  EXPECT_EQ(CounterSum(), kMaxCraters);
}

TEST_F(MapEffects, CraterFogRefreshAfterTheMapWentChangesNothing) {
  AddCrater(12, 20, 6, 1);
  const int32_t fog = CraterSlot(0).fog;
  FreeCurrentMap();  // a world closing frees its map before it clears the fog objects
  // Without a map there are no hexes to read fog from, so the refresh must keep the stored value.
  // ClearCraters below likewise has to manage without the hexes' counters.
  EXPECT_NO_THROW(RefreshCraterFog());
  EXPECT_EQ(CraterSlot(0).fog, fog);
  ClearCraters();
}

// A game's craters and cells must not reach the next one: the module's reset
// empties them and gives the hexes' counters back while the map is still there.
TEST_F(MapEffects, TheModuleResetEmptiesTheGamesEffects) {
  AddCrater(20, 20, 6, 1);
  AddCrater(30, 20, 6, 2);
  RestoreLapserCell(TLapserRecord{5, 6, 0, 7});
  ASSERT_EQ(ActiveCraterCount(), 2);
  ASSERT_EQ(LapserCellCount(), 1);
  ResetMapDrawers();
  EXPECT_EQ(ActiveCraterCount(), 0);
  EXPECT_EQ(CounterSum(), 0);
  EXPECT_EQ(LapserCellCount(), 0);
  TCraterRecord r;
  EXPECT_FALSE(SaveFirstCrater(r));
}

TEST_F(MapEffects, UnseenCraterIsGivenUpBeforeOlderSeenOnes) {
  for (int32_t i = 0; i < kMaxCraters; ++i) AddCrater(10 + i, 20, 6, 1);
  Hex(40, 20).fog_code() = 2;  // explored, not seen
  AddCrater(40, 20, 6, 1);   // replaces serial 1 in slot 0
  EXPECT_EQ(CraterSlot(0).fog, 1);
  AddCrater(41, 20, 6, 1);   // serial 2 is older but seen: the unseen one goes
  EXPECT_EQ(Hex(40, 20).spot_count, 0);
  EXPECT_EQ(Hex(11, 20).spot_count, 1);
  // Slot 0 has by now held serials 1, 11 and 12, as both craters given up so far stood in it.
  EXPECT_EQ(CraterSlot(0).serial, 12);
  AddCrater(42, 20, 6, 1);   // all seen again: the oldest, serial 2
  EXPECT_EQ(Hex(11, 20).spot_count, 0);
}

TEST_F(MapEffects, NinthCraterOnAHexDropsOne) {
  // A hex has points 0 to 6, so the eighth crater is back at point 0; two craters may share a
  // point.
  for (int32_t i = 0; i < 8; ++i) AddCrater(20, 20, i % 7, 1);
  EXPECT_EQ(Hex(20, 20).spot_count, 8);
  // Only 8 of the 10 slots are taken, so it is the limit of eight on a hex, not a full table, that
  // removes serial 1.
  AddCrater(20, 20, 0, 1);
  EXPECT_EQ(Hex(20, 20).spot_count, 8);
  EXPECT_EQ(ActiveCraterCount(), 8);
  for (int32_t s = 0; s < kMaxCraters; ++s)
    EXPECT_TRUE(!CraterSlot(s).active || CraterSlot(s).serial != 1) << s;  // the oldest went
}

TEST_F(MapEffects, RemovingReleasesCountersAndRefusesInactiveSlot) {
  AddCrater(20, 20, 6, 1);
  RemoveCrater(0);
  EXPECT_EQ(CounterSum(), 0);
  // A second removal must be refused, since it would take the same counts off the hexes twice.
  EXPECT_THROW(RemoveCrater(0), foundation::EAssertionFailed);
  // Slots run from 0 to 9 and crater kinds from 1 to 4, so 10 here and kind 5 below are the first
  // values past the end.
  EXPECT_THROW(RemoveCrater(10), foundation::ERangeError);
  EXPECT_THROW(AddCrater(20, 20, 6, 5), foundation::ERangeError);
}

TEST_F(MapEffects, CraterUnderFogIsNotDrawnUntilSeenAgain) {
  Hex(20, 20).fog_code() = 2;
  AddCrater(20, 20, 6, 1);
  TCrater& c = *FirstCrater();
  // The crater keeps its own fog value: 0, 1 or 2 for the hex codes 1, 2 and 4. Only 0 is drawn
  // here.
  EXPECT_EQ(c.fog, 1);
  // Puts the crater inside the view, so that the empty list below can come only from the fog.
  SetView(c.screen.x - 100, c.screen.y - 100, 320, 200);
  DrawCraterObject(c, static_cast<uint8_t>(c.fog));
  EXPECT_EQ(c.lists.current->Count(), 0);
  Hex(20, 20).fog_code() = 1;
  UpdateCraterFogAt(20, 20);
  EXPECT_EQ(c.fog, 0);
  DrawCraterObject(c, static_cast<uint8_t>(c.fog));
  ASSERT_EQ(c.lists.current->Count(), 1);
  EXPECT_EQ(c.lists.current->Item(0)->depth, -34);
  // changed tells whether this draw differs from the one before: 1 when the crater first appears,
  // 0 when the same picture is drawn again.
  EXPECT_EQ(c.lists.current->changed, 1);
  DrawCraterObject(c, 0);
  EXPECT_EQ(c.lists.current->changed, 0);  // same picture: nothing to repaint
  // Unseen again: the value stays at its best state until the fog objects are cleared.
  Hex(20, 20).fog_code() = 4;
  UpdateCraterFogAt2(20, 20);
  EXPECT_EQ(c.fog, 0);
  RefreshCraterFog();
  EXPECT_EQ(c.fog, 2);
}

TEST_F(MapEffects, TheObjectLayerRegistersCratersAsSpots) {
  graphics::DisplayState.UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
  AddCrater(5, 4, 6, 1);
  InitMapView();
  DrawObjects();
  int32_t spots = 0;
  for (int32_t i = 0; i < DrawListCount(); ++i) spots += DrawListEntry(i).draw_class == kDrawSpots ? 1 : 0;
  EXPECT_EQ(spots, 1);
  ClearCraters();
  DoneMapView();
  graphics::DisplayState.UIColorTable.Clear();
}

TEST_F(MapEffects, BuildingCratersCoverTheFootprint) {
  const auto saved = simulation::Definitions.def_buildings.types;
  if (simulation::Definitions.def_buildings.types.size() < 30) simulation::Definitions.def_buildings.types.resize(30);
  simulation::Definitions.def_buildings.types[26].shape.items = {{0, 0}, {1, 0}, {0, 1}};
  // The shapes are taken from the definitions in this call, so the new footprint of type 26 counts
  // only from here on. The end of the test clears the crater first, puts the definitions back and
  // calls this again; otherwise later tests would work with the three-hex shape.
  InitCraterShapes();
  // One crater of kind 3 raises the counter of each footprint hex by one: (20, 20) plus the
  // offsets (1, 0) and (0, 1) gives the three hexes checked.
  AddCrater(20, 20, 6, 3);
  EXPECT_EQ(Hex(20, 20).spot_count, 1);
  EXPECT_EQ(Hex(21, 20).spot_count, 1);
  EXPECT_EQ(Hex(20, 21).spot_count, 1);
  EXPECT_EQ(CounterSum(), 3);
  ClearCraters();
  simulation::Definitions.def_buildings.types = saved;
  InitCraterShapes();
}

TEST_F(MapEffects, SavedCratersRoundTrip) {
  AddCrater(12, 20, 3, 1);
  AddCrater(15, 22, 6, 2);
  // Makes the third crater unseen, so that the round trip also carries a fog value other than 0.
  Hex(18, 24).fog_code() = 4;
  AddCrater(18, 24, 0, 4);
  const std::vector<TCraterRecord> saved = Saved();
  ASSERT_EQ(saved.size(), 3u);
  const int32_t sum = CounterSum();
  ClearCraters();
  EXPECT_EQ(CounterSum(), 0);
  for (const TCraterRecord& r : saved) RestoreCrater(r);
  EXPECT_EQ(Saved(), saved);
  EXPECT_EQ(CounterSum(), sum);
  // The counter must come back to the highest serial restored, 3; from a lower one, new craters
  // would take serials already in use, and the choice of the oldest would go wrong.
  EXPECT_EQ(CraterCounter(), 3);
  AddCrater(30, 30, 6, 1);
  EXPECT_EQ(CraterSlot(3).serial, 4);  // new serials go on after the restored ones
}

TEST_F(MapEffects, BadCraterRecordsAreRefusedWhole) {
  AddCrater(12, 20, 3, 1);
  const std::vector<TCraterRecord> before = Saved();
  // The fields are serial, column, row, point, kind, frame and fog. Each bad case changes one of
  // them, and this record loading at the end shows that the changed field was the cause of the
  // refusal. Frame 4 is bad because the crater sets have three pictures.
  const TCraterRecord good{5, 20, 20, 6, 1, 2, 0};
  struct Case {
    const char* what;
    TCraterRecord record;
  };
  const Case cases[] = {
      {"serial 0", {0, 20, 20, 6, 1, 2, 0}},    {"hex off the map", {5, 200, 20, 6, 1, 2, 0}},
      {"negative row", {5, 20, -1, 6, 1, 2, 0}}, {"point 7", {5, 20, 20, 7, 1, 2, 0}},
      {"point -1", {5, 20, 20, -1, 1, 2, 0}},    {"kind 0", {5, 20, 20, 6, 0, 2, 0}},
      {"kind 5", {5, 20, 20, 6, 5, 2, 0}},       {"frame 0", {5, 20, 20, 6, 1, 0, 0}},
      {"frame past the set", {5, 20, 20, 6, 1, 4, 0}}, {"fog 3", {5, 20, 20, 6, 1, 2, 3}},
      {"fog -1", {5, 20, 20, 6, 1, 2, -1}},
  };
  for (const Case& c : cases) {
    // All checks have to come before the first change: a refused record may leave neither a crater
    // nor a raised counter behind.
    EXPECT_THROW(RestoreCrater(c.record), foundation::ELoadError) << c.what;
    EXPECT_EQ(Saved(), before) << c.what;
    EXPECT_EQ(CounterSum(), 1) << c.what;
  }
  RestoreCrater(good);
  EXPECT_EQ(ActiveCraterCount(), 2);
}

// --- Cells ---------------------------------------------------------------------------------------

TEST_F(MapEffects, CellNumbersWalkTheRows) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(CellOfNumber(0, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Each row has 60 cells: 61 / 60 = 1 is the row and 61 % 60 = 1 the place in it, so the column
  // is 1 + 1 = 2. The last number is 3599, which makes 60 * 60 the first one refused.
  ASSERT_TRUE(CellOfNumber(61, x, y));  // row 1 starts at column 1
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(CellOfNumber(60 * 60, x, y));
}

TEST_F(MapEffects, SiberiteCellOfEightPicturesLivesEightyTicks) {
  MapViewData.SeeAll = 1;
  // The source is a column, a row and a radius; 1000 reaches over the whole map, so with
  // everything visible any hex will do for a new cell.
  MapDrawersHooks.collect_sib_sources = [](std::vector<TSibSource>& s) { s.push_back({30, 30, 1000}); };
  SibCellTick();
  ASSERT_FALSE(SibCells().empty());
  EXPECT_EQ(SibSources().size(), 1u);
  // The cells of one tick age together; with the source gone no more spawn.
  MapDrawersHooks.collect_sib_sources = nullptr;
  std::vector<int32_t> frames;
  int32_t ticks = 0;
  while (!SibCells().empty()) {
    for (const TEffectCell& c : SibCells()) ASSERT_EQ(c.life, 79 - ticks);
    // The picture follows from the life left, ten ticks to each: 79 / 10 + 1 = 8 at the start and
    // 9 / 10 + 1 = 1 near the end, so the set runs backwards.
    frames.push_back(SibCells().front().life / 10 + 1);
    SibCellTick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 80);  // lives 79, 78, ..., 0, removed on the next tick
  EXPECT_EQ(frames.front(), 8);
  EXPECT_EQ(frames.back(), 1);
  EXPECT_EQ(std::set<int32_t>(frames.begin(), frames.end()).size(), 8u);
}

TEST_F(MapEffects, SiberiteSourcesAreTheRunningContaminations) {
  // The impacts belong to the combat part of the engine. Resetting it here gives the test an empty
  // list, and the reset at the end keeps its impacts from later tests.
  engine::ResetEngineParts({"combat"});
  simulation::add_impact_plain(5, simulation::kImpactContamination, nullptr, 3, 4, 6);
  simulation::add_impact_plain(5, simulation::kImpactTimeShiftEnd, nullptr, 5, 5, 6);
  simulation::add_impact_plain(5, simulation::kImpactSiberiteContamination, nullptr, 7, 8, 6);
  for (int i = 0; i < 12; ++i) simulation::add_impact_plain(5, simulation::kImpactContamination, nullptr, i, 1, 6);
  std::vector<TSibSource> sources;
  CollectSiberiteSources(sources);
  // Fourteen of the fifteen impacts are contaminations, but the collection stops at ten. Going
  // from the newest, it fills up with deposits 11 down to 2 and never reaches the older ones.
  ASSERT_EQ(sources.size(), static_cast<size_t>(kMaxSibSources));
  // Newest first: the twelve deposits' last ten.
  EXPECT_EQ(sources.front().x, 11);
  EXPECT_EQ(sources.front().radius, 10);
  sources.clear();
  // New impacts stand at the front, so this takes away the loop's twelve. Of the three left, the
  // end of a time shift is no source; the siberite contamination has radius 20, twice that of the
  // plain one.
  for (int i = 0; i < 12; ++i) simulation::impact_list().pop_front();
  CollectSiberiteSources(sources);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].x, 7);
  EXPECT_EQ(sources[0].radius, 20);
  EXPECT_EQ(sources[1].x, 3);
  EXPECT_EQ(sources[1].radius, 10);
  engine::ResetEngineParts({"combat"});
}

TEST_F(MapEffects, SiberiteCellsNeedASourceAndSight) {
  ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 2; });
  MapDrawersHooks.collect_sib_sources = [](std::vector<TSibSource>& s) { s.push_back({30, 30, 1000}); };
  for (int i = 0; i < 20; ++i) SibCellTick();
  EXPECT_TRUE(SibCells().empty());  // the viewing side sees nothing
  MapViewData.SeeAll = 1;
  MapDrawersHooks.collect_sib_sources = [](std::vector<TSibSource>& s) { s.push_back({0, 0, 0}); };
  for (int i = 0; i < 20; ++i) SibCellTick();
  // Columns and rows are never negative on this map, so a sum of 0 means that both are 0.
  for (const TEffectCell& c : SibCells()) EXPECT_EQ(c.x + c.y, 0);  // only the source's own hex qualifies
}

TEST_F(MapEffects, LapserCellsSpawnOnSlowedHexesAndRoundTrip) {
  MapViewData.SeeAll = 1;
  ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).time_value = 150; });
  LapserCellTick();
  ASSERT_FALSE(LapserCells().empty());
  // Five pictures of four ticks each make 20 ticks, and a new cell starts at one less, 19.
  EXPECT_EQ(LapserCells().front().life, 5 * 4 - 1);
  std::vector<TLapserRecord> saved;
  for (int32_t i = 0; i < LapserCellCount(); ++i) saved.push_back(GetLapserCell(i));
  ClearLapsers();
  for (const TLapserRecord& r : saved) RestoreLapserCell(r);
  ASSERT_EQ(LapserCellCount(), static_cast<int32_t>(saved.size()));
  // Compared index by index, so restoring must also keep the cells in the order in which they were
  // saved.
  for (int32_t i = 0; i < LapserCellCount(); ++i) EXPECT_EQ(GetLapserCell(i), saved[static_cast<size_t>(i)]);
  EXPECT_THROW(GetLapserCell(LapserCellCount()), foundation::ERangeError);
}

TEST_F(MapEffects, BadLapserRecordsAreRefusedAndAFullTableIgnoresMore) {
  EXPECT_THROW(RestoreLapserCell({10, 10, 1, 5}), foundation::ELoadError);  // one set loaded
  EXPECT_THROW(RestoreLapserCell({10, 10, -1, 5}), foundation::ELoadError);
  // The last field has to lie in 0..255; this line and the next try the values just outside.
  EXPECT_THROW(RestoreLapserCell({10, 10, 0, 256}), foundation::ELoadError);
  EXPECT_THROW(RestoreLapserCell({10, 10, 0, -1}), foundation::ELoadError);
  EXPECT_EQ(LapserCellCount(), 0);
  // Unlike a bad record, one too many raises no error: the last five are dropped and the table
  // stays full.
  for (int32_t i = 0; i < kMaxEffectCells + 5; ++i) RestoreLapserCell({i, 10, 0, 5});
  EXPECT_EQ(LapserCellCount(), kMaxEffectCells);
}

// --- Warps ---------------------------------------------------------------------------------------

TEST_F(MapEffects, TeleportOnAnUnseenHexShowsNoWarp) {
  Hex(20, 20).fog_code() = 2;
  TeleportEffectAtHex(20, 20);
  EXPECT_TRUE(Warps().empty());
  Hex(20, 20).fog_code() = 1;
  TeleportEffectAtHex(20, 20);
  ASSERT_EQ(Warps().size(), 1u);
  // The warp is placed 30 pixels above the point of its hex.
  EXPECT_EQ(Warps()[0].y, hex2pixel(20, 20).y - 30);
  // A teleport warp lasts 60 ticks: it is still there at age 59, and the 60th tick removes it.
  for (int32_t t = 1; t < 60; ++t) {
    WarpTick();
    ASSERT_EQ(Warps().size(), 1u) << t;
    EXPECT_EQ(Warps()[0].age, t);
  }
  WarpTick();
  EXPECT_TRUE(Warps().empty());
}

TEST_F(MapEffects, FullWarpTableAssertsAndAddsNothing) {
  for (int32_t i = 0; i < kMaxWarps; ++i) AddWarp(i, 0, 10);
  // A full table throws here, where craters would give up an old one and restored lapser cells
  // would be ignored. The check has to come before the insertion, as the size must not change.
  EXPECT_THROW(AddWarp(0, 0, 10), foundation::EAssertionFailed);
  EXPECT_EQ(Warps().size(), static_cast<size_t>(kMaxWarps));
  ClearWarps();
  AddWarp(0, 0, 0);  // no duration, no warp
  EXPECT_TRUE(Warps().empty());
}

// --- Order markers -------------------------------------------------------------------------------

TEST_F(MapEffects, OrderMarkerReachesItsTargetAtTheLastPictureAndGoes) {
  AddOrderMarker(0, 0, 20, 1, nullptr, 20);
  const TPoint target = hex2pixel(20, 20);
  // A reference to the slot itself, so it shows the ageing and the final release made by the calls
  // below.
  const TOrderMarker& m = OrderMarkerSlot(1);
  ASSERT_TRUE(m.active);
  EXPECT_EQ(m.count, 10);
  // The marker lives through ages 1 to 10, its ten pictures. At age 10 the whole way is covered,
  // 10 / 10, so the point is exactly the target; the next ageing frees the slot.
  for (int32_t age = 1; age <= 10; ++age) {
    AgeOrderMarkers();
    ASSERT_TRUE(m.active) << age;
  }
  int32_t x = 0, y = 0;
  OrderMarkerPoint(m, x, y);
  EXPECT_EQ(x, target.x);
  EXPECT_EQ(y, target.y);
  AgeOrderMarkers();
  EXPECT_FALSE(m.active);
  EXPECT_EQ(OrderMarkerTop(), 0);
}

TEST_F(MapEffects, OrderMarkerPointRoundsHalfToEven) {
  TOrderMarker m;
  m.target_x = 5;   // 2.5 -> 2
  m.target_y = 3;   // 1.5 -> 2
  m.count = 2;
  m.age = 1;
  int32_t x = 0, y = 0;
  OrderMarkerPoint(m, x, y);
  // Rounding halves up would give 3 for x here, and 7 instead of 6 in the last case.
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  m.start_x = 10;
  m.target_x = 3;   // 10 - 3.5 = 6.5 -> 6
  OrderMarkerPoint(m, x, y);
  EXPECT_EQ(x, 6);
}

TEST_F(MapEffects, OrderMarkerSlotsAndTop) {
  AddOrderMarker(0, 0, 20, 1, nullptr, 20);
  AddOrderMarker(0, 0, 21, 1, nullptr, 20);
  AddOrderMarker(0, 0, 500, 1, nullptr, 20);  // off the map
  // The order off the map took no slot, so the top is still 2.
  EXPECT_EQ(OrderMarkerTop(), 2);
  EXPECT_THROW(AddOrderMarker(0, 0, 20, 4, nullptr, 20), foundation::ERangeError);
  simulation::TQMUnit object;
  object.draw_x = 77;
  object.draw_y = 88;
  // Two slots are already taken, so the loop asks for five more than are free, and the top must
  // stop at the size of the table. With an object given, the target is the object's draw point,
  // not the hex.
  for (int32_t i = 0; i < kMaxOrderMarkers + 3; ++i) AddOrderMarker(0, 0, 20, 1, &object, 20);
  EXPECT_EQ(OrderMarkerTop(), kMaxOrderMarkers);
  EXPECT_EQ(OrderMarkerSlot(kMaxOrderMarkers).target_x, 77);
  EXPECT_EQ(OrderMarkerSlot(kMaxOrderMarkers).target_y, 88);
}

TEST_F(MapEffects, FrameCompositorAgesMarkersByAnimationTime) {
  graphics::DisplayState.UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
  InitMapView();
  // This first frame sets the animation time from which the next one is measured, so that adding 3
  // ages the marker by exactly 3.
  DrawMapFrame();
  AddOrderMarker(0, 0, 20, 1, nullptr, 20);
  MapViewData.AnimationTime += 3;
  DrawMapFrame();
  EXPECT_EQ(OrderMarkerSlot(1).age, 3);
  MapViewData.AnimationTime += 500;  // at most 100 steps a frame
  DrawMapFrame();
  EXPECT_FALSE(OrderMarkerSlot(1).active);
  DoneMapView();
  graphics::DisplayState.UIColorTable.Clear();
}

TEST_F(MapEffects, TheAnimationLayerTicksTheEffectsOnceWired) {
  // The layer reaches the effects through the installed passes; after that, one update must age
  // the warp by exactly one tick.
  InstallEffectPasses();
  AnimLayerCreate();
  MapViewData.SeeAll = 1;
  TeleportEffectAtHex(20, 20);
  AnimLayerUpdate();
  ASSERT_EQ(Warps().size(), 1u);
  EXPECT_EQ(Warps()[0].age, 1);
  AnimLayerClearEffects();
  EXPECT_TRUE(Warps().empty());
  engine::ResetEngineParts({"map drawers"});
}

// --- Flies ---------------------------------------------------------------------------------------

TEST_F(MapEffects, FliesStartInTheirRectangleAndTurnBack) {
  InitFlies(foundation::TRect{0, 0, 2000, 2000});
  for (int32_t i = 1; i <= kFlies; ++i) {
    const TFly& f = Flies()[static_cast<size_t>(i)];
    EXPECT_GE(f.x, 0);
    // Fly positions are hundredths of a pixel, so a rectangle 2000 pixels wide ends at 200000.
    EXPECT_LT(f.x, 200000);
    EXPECT_GE(f.speed, 350);
    EXPECT_LT(f.speed, 450);
    EXPECT_TRUE(f.mode == 1 || f.mode == 2);
    EXPECT_EQ(f.pull, 20);
  }
  // A copy, so that sending it off the map leaves the fly in the table as it was.
  TFly stray = Flies()[1];
  stray.x = -6000;  // 60 pixels left of the rectangle
  StepFly(stray);
  // Heading 0 leads right for flies, back towards the rectangle; birds fly right at heading 60.
  EXPECT_EQ(stray.heading, 0);
  EXPECT_GT(stray.x, -6000);
  // The tick's parity picks which half of the flies moves, so it is fixed here to make the odd
  // ones move and the even ones rest.
  session::SessionValues.current_tick = 0;
  const TFly before1 = Flies()[1], before2 = Flies()[2];
  FliesTick();  // tick 0: the odd flies move
  EXPECT_NE(Flies()[1].x + Flies()[1].y, before1.x + before1.y);
  EXPECT_EQ(Flies()[2].x, before2.x);
  EXPECT_EQ(Flies()[2].y, before2.y);
}

}  // namespace
}  // namespace map
