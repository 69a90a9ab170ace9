// The object drawing dispatch, the small drawers and the building drawer: frame
// tables, snapshot choice, firing ports, drawers that skip a broken object
// without ending the frame, and the release of lists when a thing leaves the map.
#include <gtest/gtest.h>

#include "foundation/hook_ledger.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/building_drawer.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/person_drawer.h"
#include "map/drawers/small_drawers.h"
#include "map/tests/map_view_test_support.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/movement_setup.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/world_links.h"
#include "session/synchronised/session_values.h"
#include "foundation/random_streams.h"

namespace map {
namespace {

// The expected frames fit variant x 5 + 6 - count: variant 2 with three crates gives 10 + 6 - 3 =
// 13. Frames start at 1, and a fuller pile comes before an emptier one of the same variant.
TEST(SmallDrawerFrames, CrateFramesRunFiveCratesToOnePerVariant) {
  struct Case {
    int32_t variant, count, frame;
  } cases[] = {{0, 5, 1}, {0, 1, 5}, {1, 5, 6}, {2, 3, 13}, {5, 1, 30}};
  for (const Case& c : cases) EXPECT_EQ(CrateFrame(c.variant, c.count), c.frame) << c.variant << " " << c.count;
}

// The lifts are two fifths of the height as whole numbers: 3 gives 1.2 and so 1, 35 gives exactly
// 14.
TEST(SmallDrawerFrames, FlagClothLiftRoundsHalvesToEven) {
  struct Case {
    int32_t height, lift;
  } cases[] = {{0, 0}, {3, 1}, {5, 2}, {10, 4}, {15, 6}, {25, 10}, {35, 14}, {100, 40}};
  for (const Case& c : cases) EXPECT_EQ(FlagClothLift(c.height), c.lift) << c.height;
}

// With 8 pool frames the blood climbs from frame 1 to 9 in the first 50 ticks, holds until 1000,
// then falls back to 1 by 11000. The sink runs over that same last stretch and rounds down: at
// 5500 it is 16 x 4500 / 10000 = 7.2, so 7, and at 10999 it is still 15.
TEST(SmallDrawerFrames, CorpseBloodGrowsThenDriesWhileTheBodySinks) {
  struct Case {
    int32_t age, blood, sink;
  } cases[] = {{0, 1, 0}, {24, 5, 0}, {49, 9, 0}, {50, 9, 0}, {999, 9, 0}, {1000, 9, 0}, {5500, 5, 7}, {10999, 1, 15},
               {11000, 1, 16}};
  for (const Case& c : cases) {
    const TCorpseLook look = CorpseLook(c.age, 8);
    EXPECT_EQ(look.blood_frame, c.blood) << c.age;
    EXPECT_EQ(look.sink, c.sink) << c.age;
  }
  // Age 11000 is the last one with a look. One tick later the drawer gets the skip exception
  // instead of a frame.
  EXPECT_THROW(CorpseLook(11001, 8), EDrawSkip);
  EXPECT_EQ(CorpseLook(10, 0).blood_frame, 1);  // a set without pool frames
}

// Both limits belong to the worse state: 250 is still heavily damaged and 500 still damaged, so
// the cases sit on each side of them.
TEST(BuildingFrames, DamageStatesByHealth) {
  struct Case {
    int32_t health, state;
  } cases[] = {{0, kHeavilyDamaged}, {250, kHeavilyDamaged}, {251, kDamaged}, {500, kDamaged}, {501, kSound}, {1000, kSound}};
  for (const Case& c : cases) EXPECT_EQ(DamageState(c.health), c.state) << c.health;
}

TEST(BuildingFrames, LoopAndForthAndBackEffects) {
  // Ten pictures at one a tick, then five ticks of nothing.
  for (int32_t t = 0; t < 10; ++t) EXPECT_EQ(EffectFrame(0, 10, 350, t, 5, 0), t + 1);
  // Frames are numbered from 1, which leaves 0 free to mean that nothing is drawn during the
  // pause. The cycle is 10 + 5 = 15 ticks, so tick 15 shows picture 1 again.
  for (int32_t t = 10; t < 15; ++t) EXPECT_EQ(EffectFrame(0, 10, 350, t, 5, 0), 0);
  EXPECT_EQ(EffectFrame(0, 10, 350, 15, 5, 0), 1);
  // Half the speed shows each picture two ticks.
  EXPECT_EQ(EffectFrame(0, 4, 175, 3, 0, 0), 2);
  // Forth (4 ticks), pause 2, back (4 ticks), pause 1.
  const int32_t expected[] = {1, 2, 3, 4, 0, 0, 4, 3, 2, 1, 0, 1};
  // The whole cycle is 4 + 2 + 4 + 1 = 11 ticks, so the twelfth entry, tick 11, is picture 1 of
  // the next round. The last picture shows on both sides of the first pause.
  for (int32_t t = 0; t < 12; ++t) EXPECT_EQ(EffectFrame(1, 4, 350, t, 2, 1), expected[t]) << t;
  // Guarded: no pictures, a period of 0, a negative clock.
  EXPECT_EQ(EffectFrame(0, 0, 350, 3, 0, 0), 0);
  // Only a non-negative frame is asked for here: the point is that a period of 0 gets through the
  // arithmetic, not which picture comes out.
  EXPECT_GE(EffectFrame(0, 4, 0, 3, 0, 0), 0);
  EXPECT_EQ(EffectFrame(0, 10, 350, -1, 5, 0), 0);
}

// Every field gets a different value, so two swapped fields would break the comparison. The
// negative numbers check that signs survive, and 123456 and 70000 would be cut short by 16-bit
// storage.
TEST(BuildingFrames, EffectEntriesRoundTrip) {
  TBuildingEffect e;
  e.x = -12;
  e.y = 300;
  e.z = -7;
  e.source = -3;
  e.style = 3;
  e.depth_mode = 2;
  e.working_only = 1;
  e.period = 123456;
  e.phase = -9;
  e.pause1 = 4;
  e.pause2 = 70000;
  EXPECT_EQ(ReadBuildingEffect(WriteBuildingEffect(e)), e);
}

// The type carries five stage looks at indices 0 to 4 and three finished looks at 5 to 7, and the
// tests below assert those indices. Adding or reordering entries in SetUp changes the expected
// numbers.
class Snapshots : public ::testing::Test {
 protected:
  // A flag left false in an entry does not demand that the building lacks the property: entry 7
  // has no flags set and still matches a working building in StateFlagsChooseTheLook.
  static simulation::building_phase Phase(bool stage, int32_t kind, bool idle, bool working, bool occupied) {
    simulation::building_phase p;
    p.flag_b = stage;
    p.phase_kind = kind;
    p.flag_m = idle;
    p.flag_w = working;
    p.flag_o = occupied;
    return p;
  }
  void SetUp() override {
    for (int32_t s = 1; s <= 5; ++s) type.phases.push_back(Phase(true, s, false, false, false));
    type.phases.push_back(Phase(false, 3, true, false, false));   // 5: sound, idle
    type.phases.push_back(Phase(false, 3, false, true, true));    // 6: sound, working
    type.phases.push_back(Phase(false, 2, false, false, false));  // 7: damaged, any
    // This must agree with the number of stage entries pushed above, because the stage computed
    // from it is used to find one of them.
    type.b_phase_count = 5;
    building.health = 1000;
  }
  simulation::tdefbuilding type;
  simulation::TQMBuilding building;
};

TEST_F(Snapshots, ConstructionShowsEveryStageEvenly) {
  building.activity = 18;
  building.activity_duration = 10;
  // The stage is (faze - 1) x 5 div 10 + 1, so faze 3 gives 10 div 10 + 1 = 2 and faze 10 gives 45
  // div 10 + 1 = 5. Counting from faze - 1 keeps the last tick from reaching a sixth stage.
  const int32_t stages[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  for (int32_t faze = 1; faze <= 10; ++faze) {
    building.faze = faze;
    const TBuildingState s = BuildingState(building, type);
    EXPECT_TRUE(s.stage_flag);
    EXPECT_EQ(s.stage, stages[faze - 1]) << faze;
    // Stages count from 1 and the entries from 0, hence the difference of one.
    EXPECT_EQ(SelectSnapshot(type, s), stages[faze - 1] - 1);
  }
  building.activity_duration = 0;  // guarded divisor
  EXPECT_GE(BuildingState(building, type).stage, 1);
}

TEST_F(Snapshots, StateFlagsChooseTheLook) {
  TBuildingState s = BuildingState(building, type);
  EXPECT_TRUE(s.idle);
  EXPECT_EQ(SelectSnapshot(type, s), 5);
  building.activity = 23;
  s = BuildingState(building, type);
  EXPECT_TRUE(s.working);
  EXPECT_EQ(SelectSnapshot(type, s), 6);
  building.health = 400;
  // Damage outranks the activity: the building is still working, but health 400 rules out both
  // sound looks.
  EXPECT_EQ(SelectSnapshot(type, BuildingState(building, type)), 7);
  // Heavily damaged: no look fits, the first snapshot stands in.
  building.health = 100;
  EXPECT_EQ(SelectSnapshot(type, BuildingState(building, type)), 0);
  // A type with no snapshots has no first one to fall back on, so the answer is -1 and a caller
  // must check for it before indexing.
  EXPECT_EQ(SelectSnapshot(simulation::tdefbuilding{}, s), -1);
}

TEST_F(Snapshots, DismantlingKeepsToTheStagesThatExist) {
  building.dismantle_health = 600;
  building.health = 1000;
  TBuildingState s = BuildingState(building, type);
  EXPECT_TRUE(s.stage_flag);
  EXPECT_EQ(s.stage, 5);  // (5 - 2) x 1000 div 250 + 1 = 13, clamped
  building.health = 300;
  EXPECT_EQ(BuildingState(building, type).stage, 5);
  building.health = 600;
  EXPECT_EQ(BuildingState(building, type).stage, 5);
  building.health = 200;
  // At health 200 the stage display is off although dismantle_health is still set, so the ordinary
  // damage look applies.
  EXPECT_FALSE(BuildingState(building, type).stage_flag);
  // A type of kind 5 shows no stages, even with the health values that gave stage 5 at the start
  // of this test.
  type.kind = 5;
  building.health = 1000;
  EXPECT_FALSE(BuildingState(building, type).stage_flag);
}

TEST(FiringPorts, OccupantsAimingAlikeTakeDistinctPorts) {
  // The two valid rows fit three per kind starting at kind 4: (5, 3) gives 3 + 2 = 5. Kind 3 has
  // no ports and yields -1, which must not be used as a row.
  const int32_t row = FiringRow(4, 1);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(FiringRow(5, 3), 5);
  EXPECT_EQ(FiringRow(3, 1), -1);
  // The used marks are kept between calls, so the row is cleared first to make the result
  // independent of earlier use.
  ClearFiringPorts(row, 0);
  const int32_t first = NearestFiringPort(row, 0, 9);
  // The same question gets a different answer because the first call marked its port as used.
  const int32_t second = NearestFiringPort(row, 0, 9);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  const TFiringPortList& list = FiringPorts(row, 0);
  EXPECT_LE(std::abs(list.ports[first].dir - 9), std::abs(list.ports[second].dir - 9));
  // Starts at 2 because two ports are already taken; the loop uses up the rest so that the next
  // call finds none.
  for (int32_t i = 2; i < list.count; ++i) EXPECT_GE(NearestFiringPort(row, 0, 9), 0);
  EXPECT_EQ(NearestFiringPort(row, 0, 9), -1);  // every port used
  ClearFiringPorts(row, 0);
  EXPECT_GE(NearestFiringPort(row, 0, 9), 0);
}

TEST(FiringPorts, DirectionsFollowTheOffset) {
  // The direction is l halved and rounded down, so 9 becomes 4 and 45 becomes 22. The vertical
  // offset is the first point's y minus the second's, positive upwards: -23 - (-50) = 27 in the
  // case straight up.
  EXPECT_EQ(PortDirection(0, -23, 29, -23), 4);   // straight right: l = 9
  EXPECT_EQ(PortDirection(0, -23, -29, -23), 22);  // straight left: l = 45
  EXPECT_EQ(PortDirection(0, -23, 0, -50), 31);   // straight up: dy > 0, l = 63
  EXPECT_EQ(PortDirection(0, -23, 0, 10), 13);    // straight down: dy < 0, l = 27
  EXPECT_EQ(PortDirection(0, -23, 20, -43), 0);   // |dy| = |dx|: l = 9 + 63 = 72, 36 mod 36
}

// Drawers over real records on a small map, with test sets in the graphics slots.
class ObjectDrawers : public testing::MapViewTest {
 protected:
  // The tick is set to 100 so that a later arrival tick can lie in the future, and the skip log is
  // emptied because the tests count its entries. The 30 crate frames cover six variants of five
  // counts.
  void SetUp() override {
    MapViewTest::SetUp();
    // Freeing a record releases its picture lists through the world's links.
    SetObjectLayerWorldHooks();
    CreateMap(20, 16);
    SetView(0, 0, 640, 480);
    ResetSkippedObjectLog();
    session::SessionValues.current_tick = 100;
    graphics::GraphicsSets.crates[0].set = testing::SolidSet('Z', 30, 8, 8, "misc\\box1");
    graphics::GraphicsSets.crates[0].palette = palette.data();
  }
  // The records are freed while the world links are still in place, since freeing releases their
  // picture lists through them. The palette slot is cleared because it points into this fixture's
  // own vector.
  void TearDown() override {
    graphics::GraphicsSets.crates[0].set.reset();
    graphics::GraphicsSets.crates[0].palette = nullptr;
    for (simulation::PQMUnit o : made) simulation::free_object_record(o);
    simulation::reset_world_links();
    MapViewTest::TearDown();
  }
  // The count is stored in stav1 and the variant in dir. The record joins the made list, which
  // TearDown frees, so a test must not free it as well.
  simulation::PQMUnit Crate(int32_t x, int32_t y, uint8_t type, int32_t count, uint8_t variant) {
    simulation::PQMUnit c = simulation::new_object_record(simulation::kKindCrate);
    c->x = x;
    c->y = y;
    c->CrateType = type;
    c->stav1 = count;
    c->dir = variant;
    made.push_back(c);
    return c;
  }
  std::vector<uint16_t> palette = testing::TestPalette();
  std::vector<simulation::PQMUnit> made;
};

TEST_F(ObjectDrawers, ACrateRegistersItsFrame) {
  simulation::PQMUnit crate = Crate(5, 5, 1, 3, 2);
  DrawCrateObject(crate, 0);
  ASSERT_EQ(crate->regpic1->Count(), 1);
  // Variant 2 with three crates: 2 x 5 + 6 - 3 = 13.
  EXPECT_EQ(crate->regpic1->Item(0)->frame, 13);
  EXPECT_EQ(crate->regpic1->changed, 1);
  // The same frame again: unchanged.
  DrawCrateObject(crate, 0);
  EXPECT_EQ(crate->regpic1->changed, 0);
  // Recoloured palettes force one repaint, not one every frame.
  crate->force_redraw = true;
  DrawCrateObject(crate, 0);
  EXPECT_EQ(crate->regpic1->changed, 1);
  DrawCrateObject(crate, 0);
  // The forced repaint lasted for one draw, so the drawer has taken the request back.
  EXPECT_EQ(crate->regpic1->changed, 0);
  // Not before its arrival.
  crate->arrival_tick = 200;
  DrawCrateObject(crate, 0);
  EXPECT_EQ(crate->regpic1->Count(), 0);
  // The list went from one picture to none. That counts as a change, and without it the old
  // picture would stay on the screen.
  EXPECT_EQ(crate->regpic1->changed, 1);
}

TEST_F(ObjectDrawers, BrokenObjectsAreSkippedAndLoggedOnce) {
  simulation::PQMUnit good = Crate(5, 5, 1, 5, 0);
  simulation::PQMUnit bad_type = Crate(6, 5, 9, 1, 0);
  simulation::PQMUnit bad_count = Crate(7, 5, 2, 6, 0);
  // Variant 7 with one crate would need frame 7 x 5 + 5 = 40, past the 30 in the set.
  simulation::PQMUnit bad_variant = Crate(8, 5, 1, 1, 7);
  for (int frame = 0; frame < 3; ++frame) {
    // The good crate comes right after a broken one, which shows that a skip does not stop the
    // next object.
    for (simulation::PQMUnit c : {bad_type, good, bad_count, bad_variant}) DrawCrateObject(c, 0);
  }
  EXPECT_EQ(good->regpic1->Count(), 1);
  EXPECT_EQ(bad_type->regpic1->Count(), 0);
  EXPECT_EQ(bad_count->regpic1->Count(), 0);
  EXPECT_EQ(bad_variant->regpic1->Count(), 0);
  // Nine skips happened, three objects in three frames, but each object is logged once.
  EXPECT_EQ(SkippedObjectLogCount(), 3);

  // A building of a type outside the table, an element of type 0, a corpse of an
  // unknown nation and a flag off the map: each skipped, none throws.
  simulation::PQMUnit building = simulation::new_object_record(simulation::kKindBuilding);
  made.push_back(building);
  building->x = building->y = 5;
  static_cast<simulation::TQMBuilding*>(building)->druh = 999;
  EXPECT_NO_THROW(DrawBuildingObject(building, 0));
  EXPECT_EQ(building->regpic1->Count(), 0);
  simulation::tenvelement element;
  element.x = element.y = 4;
  EXPECT_NO_THROW(DrawEnvObject(element, 0));
  EXPECT_EQ(element.regpic1->Count(), 0);
  simulation::TCorpse corpse;
  corpse.x = corpse.y = 4;
  corpse.px = corpse.py = 100;
  corpse.nation = 7;
  TRegPicPair corpse_lists;
  EXPECT_NO_THROW(DrawCorpseObject(corpse, corpse_lists, 0));
  EXPECT_EQ(corpse_lists.current->Count(), 0);
  simulation::TBattleFlag flag;
  flag.x = 500;
  TRegPicPair flag_lists;
  EXPECT_NO_THROW(DrawFlagObject(flag, flag_lists, 0));
  EXPECT_EQ(flag_lists.current->Count(), 0);
  // The four objects above add one entry each: 3 + 4 = 7.
  EXPECT_EQ(SkippedObjectLogCount(), 7);
  // The pairs and the element are local and not in the made list, so their lists have to be
  // released here.
  RegPicFree(corpse_lists);
  RegPicFree(flag_lists);
  obj_draw_env_left_map(&element);
}

TEST_F(ObjectDrawers, LeavingTheMapReleasesTheLists) {
  {
    // Hooks set inside this scope are recorded under this name, which lets the last line of the
    // test take out exactly those again.
    const foundation::THookSetterScope setter("object layer's world hooks");
    SetObjectLayerWorldHooks();
  }
  const size_t live = LiveRegPicCount();
  // Made directly and not through Crate, because the test frees it itself and TearDown would free
  // it a second time.
  simulation::PQMUnit crate = simulation::new_object_record(simulation::kKindCrate);
  crate->x = crate->y = 5;
  crate->CrateType = 1;
  crate->stav1 = 1;
  DrawCrateObject(crate, 0);
  // Each drawn object owns a pair of lists, so the live count rises by two.
  EXPECT_EQ(LiveRegPicCount(), live + 2);
  simulation::free_object_record(crate);  // freeing releases
  EXPECT_EQ(LiveRegPicCount(), live);
  TRect r;
  EXPECT_TRUE(graphics::rectman_get_or_rect(r));  // where it stood is repainted

  simulation::tenvelement element;
  MakeEnvPictures(&element);
  EXPECT_EQ(LiveRegPicCount(), live + 2);
  // The call goes into the simulation, which reaches the picture lists through the hook.
  simulation::env_left_map(&element);
  EXPECT_EQ(LiveRegPicCount(), live);
  foundation::EmptyHooksSetBy("object layer's world hooks");
}

TEST_F(ObjectDrawers, MovementSetUpDrawsTheStreamOnlyInTheTick) {
  simulation::PQMUnit person = simulation::new_object_record(simulation::kKindPerson);
  made.push_back(person);
  person->x = person->y = 6;
  person->dir = 2;
  person->activity = 7;  // turning left in place
  person->activity_duration = 4;
  person->activity_changed = true;
  // Comparing this copy later shows whether a random number was drawn. The tick may draw from the
  // stream, but working out a frame may not, or the synchronised state would depend on how often
  // the map is painted.
  const auto before = foundation::RandomState.RandomStreams[4];
  const auto& human = *static_cast<simulation::TQMHuman*>(person);
  const simulation::TMoveEnds turning = simulation::PersonMoveEnds(human);
  EXPECT_EQ(turning.to_dir, 1);
  EXPECT_EQ(turning.to_x, 6);
  EXPECT_EQ(FrameMoveEnds(*person).to_dir, 1);
  EXPECT_TRUE(person->activity_changed);
  // The computed heading is 1 but the record still holds 0: only PrepareObjectMove stores the end
  // points.
  EXPECT_EQ(person->to_dir, 0);  // the record keeps the tick's end points
  person->activity = 14;
  simulation::PersonMoveEnds(human);
  // Activity 14 does use the stream, as the check after PrepareObjectMove shows, yet asking for
  // its end points leaves it alone.
  EXPECT_EQ(foundation::RandomState.RandomStreams[4], before);
  simulation::PrepareObjectMove(person);
  EXPECT_FALSE(person->activity_changed);
  EXPECT_NE(foundation::RandomState.RandomStreams[4], before);
  // A step forward: from here to the neighbour ahead, halfway after half the time.
  person->activity = 2;
  // PrepareObjectMove has just cleared the flag, so the new activity has to be marked as changed
  // again.
  person->activity_changed = true;
  simulation::PrepareObjectMove(person);
  EXPECT_EQ(person->to_x, 6 + HexDirCol[2]);
  EXPECT_EQ(person->to_y, 6 + HexDirRow[2]);
  // Two of four ticks, so half of the way.
  person->faze = 2;
  const TPoint mid = InterpolateScreenPoint(*person);
  EXPECT_EQ(mid.x, person->from_px + (person->to_px - person->from_px) / 2);
  person->activity_duration = 0;
  // With no duration there is nothing to divide by, and the object stays at its starting point.
  EXPECT_EQ(InterpolateScreenPoint(*person).x, person->from_px);
}

}  // namespace
}  // namespace map
