// The vehicle and weapon drawer: its frame rules as tables, and vehicles created
// and placed by the world's own routines drawn from the demo program folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_modules.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "tools/demo_scene.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/map_view_test_support.h"
#include "map/view/picture_registration.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/movement_setup.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/world_tables.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "session/synchronised/session_values.h"
#include "map/drawers/drawers_state.h"

namespace map {
namespace {

// A heading spans six directions, so heading h starts at direction 6h and the ring closes at 36.
// Going from 5 to 0 takes the short way over that seam: direction 36 wraps to 0 instead of running
// down from 30.
TEST(VehicleRules, TurningFromHeadingFiveToZeroGoesForward) {
  // Six ticks from heading 5 to heading 0 pass 30..35 and end at 0 (36).
  std::vector<int32_t> seen;
  for (int32_t faze = 0; faze <= 6; ++faze) seen.push_back(VehicleBodyDirection(5, 0, faze, 6));
  EXPECT_EQ(seen, (std::vector<int32_t>{30, 31, 32, 33, 34, 35, 0}));
  // And back from 0 to 5 the other way round.
  EXPECT_EQ(VehicleBodyDirection(0, 5, 3, 6), 33);
  EXPECT_EQ(VehicleBodyDirection(2, 3, 3, 6), 15);
  // The faze is not capped at the duration: 12 + 6 x 3 / 1 = 30, which is five headings away from
  // the start, not heading 3.
  EXPECT_EQ(VehicleBodyDirection(2, 3, 3, 0), 30);  // a zero duration counts as 1
}

TEST(VehicleRules, BodyAndTiltFrames) {
  struct Case {
    int32_t direction, tilt, frame;
  };
  // A flat body shows direction + 1. Tilted pictures exist only for the six full headings: 37 + 6
  // x (tilt - 1) + heading for positive tilts, and the same from 55 for negative ones. So
  // direction 12 with tilt 2 gives 37 + 6 + 2 = 45, and with -2 gives 55 + 6 + 2 = 63. Direction
  // 13 lies between headings, so it falls back to the flat frame 14.
  for (const Case c : {Case{12, 2, 45}, Case{12, -2, 63}, Case{13, 2, 14}, Case{0, 0, 1}, Case{0, 1, 37},
                       Case{30, 3, 54}, Case{30, -3, 72}, Case{0, -1, 55}, Case{35, 0, 36}}) {
    EXPECT_EQ(VehicleBodyFrame(c.direction, c.tilt), c.frame) << c.direction << " " << c.tilt;
  }
  // The tilt during an activity, and the tilt shown one below it once it moved.
  EXPECT_EQ(VehicleTiltAt(0, 2, 0, 6), 0);
  // The values here fit from + faze x (to - from + 1) / duration: 0 + 4 x 3 / 6 = 2 in this line,
  // and -2 + 3 x 1 / 1 = 1 in the zero duration case below.
  EXPECT_EQ(VehicleTiltAt(0, 2, 4, 6), 2);
  EXPECT_EQ(VehicleShownTilt(2, 0), 1);
  EXPECT_EQ(VehicleShownTilt(0, 0), 0);
  EXPECT_EQ(VehicleTiltAt(-2, -2, 3, 0), 1);  // a zero duration counts as 1
}

TEST(VehicleRules, WheelPhasesAndFrames) {
  struct Case {
    int32_t activity, faze, duration, footprint, phase;
  };
  // For activity 1 the phase is faze x 9 / duration, rounded, modulo 3. In the second case 3 x 9 /
  // 6 = 4.5 goes to the even 4 and gives phase 1, where rounding up to 5 would give 2. Activity 19
  // stays at phase 0 although its faze 5 of 9 would give 2.
  for (const Case c : {Case{1, 1, 9, 1, 1}, Case{1, 3, 6, 1, 1},  // 4.5 rounds to 4
                       Case{2, 2, 9, 1, 2}, Case{4, 1, 9, 1, 1}, Case{40, 2, 9, 1, 0}, Case{39, 9, 9, 1, 0},
                       Case{25, 1, 27, 3, 1}, Case{25, 1, 36, 1, 1}, Case{19, 5, 9, 1, 0}, Case{0, 1, 1, 1, 0},
                       Case{1, 5, 0, 1, 0}}) {
    EXPECT_EQ(VehicleWheelPhase(c.activity, c.faze, c.duration, c.footprint), c.phase)
        << c.activity << " " << c.faze << "/" << c.duration;
  }
  // Here 10 + 1 + 36 x 2 = 83. Wheels follow the direction alone, while tracks build on the body's
  // frame B and so take over its tilt.
  EXPECT_EQ(VehicleWheelFrame(1, 10, 2, 45, 99, false, 0), 83);     // wheel: direction + 1 + 36 E
  EXPECT_EQ(VehicleWheelFrame(2, 10, 1, 45, 99, false, 0), 117);    // track: B + 72 E
  EXPECT_EQ(VehicleWheelFrame(3, 10, 1, 45, 99, false, 0), 99);     // special: H
  EXPECT_EQ(VehicleWheelFrame(4, 10, 1, 45, 99, true, 4), 117);     // hover, moving
  EXPECT_EQ(VehicleWheelFrame(4, 10, 1, 45, 99, false, 4), 45);
  // A kind without a rule yields frame 0, as does a flash that is not shown; real frames count
  // from 1.
  EXPECT_EQ(VehicleWheelFrame(7, 10, 1, 45, 99, false, 4), 0);
}

TEST(VehicleRules, FlashFramesByType) {
  struct Case {
    int32_t type, shots, aim, frame_counter, frame;
  };
  // Flash pictures lie in blocks of 36 directions starting at 1, 37 and 73. For type 2 with aim 5,
  // shot 1 takes the second block (5 + 37 = 42), shot 5 the first (5 + 1 = 6), shot 11 the third
  // (5 + 73 = 78), and by shot 13 the flash is over. Type 1 also depends on the frame counter,
  // showing at 2 and not at 4.
  for (const Case c : {Case{1, 1, 5, 2, 6}, Case{1, 1, 5, 4, 0}, Case{1, 0, 5, 2, 0}, Case{2, 1, 5, 0, 42},
                       Case{2, 5, 5, 0, 6}, Case{4, 9, 0, 0, 37}, Case{2, 11, 5, 0, 78}, Case{2, 13, 5, 0, 0},
                       Case{3, -29, 7, 0, 8}, Case{3, -27, 7, 0, 0}, Case{5, -9, 7, 0, 8}, Case{6, 4, 7, 0, 4},
                       Case{6, 7, 7, 0, 0}, Case{9, 1, 7, 0, 0}}) {
    EXPECT_EQ(WeaponFlashFrame(c.type, c.shots, c.aim, c.frame_counter), c.frame) << c.type << " " << c.shots;
  }
  // An aim must lie in 0..35; 36 is refused, not wrapped to 0.
  EXPECT_THROW(WeaponFlashFrame(2, 1, 36, 0), foundation::EAssertionFailed);
}

TEST(VehicleRules, WeaponDirectionsAndFrames) {
  struct Case {
    int32_t rotate, building, body, aim, offset, b, operable, tick, direction, frame;
  };
  // The value b is a body frame, so anything above 36 means a tilted body. Frame 44 is 37 + 7,
  // that is heading 1 with tilt 2, and 61 is 55 + 6, heading 0 with tilt -2; those are the s and g
  // noted beside the cases. Rotate 2 adds the body's direction to the aim modulo 36 (30 + 10 gives
  // 4), except on a building, where the aim stands alone and stays 10.
  for (const Case c : {Case{1, 0, 14, 3, 0, 15, 1, 0, 14, 15}, Case{2, 0, 30, 10, 0, 31, 1, 0, 4, 5},
                       Case{2, 0, 0, 2, 0, 37, 1, 0, 2, 41},    // 5 x 37 + 2 - 146
                       Case{2, 1, 30, 10, 0, 31, 1, 0, 10, 11}, Case{3, 0, 0, 5, 4, 20, 1, 0, 9, 10},
                       Case{3, 0, 0, 5, 0, 37, 1, 0, 5, 6},    // g = 1
                       Case{3, 0, 0, 5, 0, 44, 1, 0, 5, 5 + 36 + 73},  // s = 1, g = 2
                       Case{3, 0, 0, 5, 0, 61, 1, 0, 5, 5 + 108 + 73},  // s = 0 + 3 past 54, g = 2
                       Case{4, 0, 0, 5, 30, 20, 1, 0, 35, 36}, Case{4, 0, 0, 5, 0, 20, 1, 0, 5, 6},
                       Case{7, 0, 0, 5, 0, 20, 1, 10, 5, 6}, Case{7, 0, 0, 5, 0, 20, 0, 10, 5, 1},
                       Case{5, 0, 0, 5, 0, 20, 1, 0, -1, -1}}) {
    // The last case, rotate 5, has no pose of its own and reports -1 for both direction and frame,
    // so a caller has to tell that apart from direction 0.
    const TWeaponPose pose =
        WeaponPose(c.rotate, c.building != 0, c.body, c.aim, c.offset, c.b, c.operable != 0, c.tick);
    EXPECT_EQ(pose.direction, c.direction) << c.rotate << " b " << c.b;
    EXPECT_EQ(pose.frame, c.frame) << c.rotate << " b " << c.b;
  }
  // The result is an offset in whole blocks of 36 directions: 216 is six blocks and 432 twelve.
  // With first argument 1 the offset drops back to 0 at step 4, while with 2 it moves on to the
  // second group.
  EXPECT_EQ(WeaponDischargeStep(1, 3), 216);
  EXPECT_EQ(WeaponDischargeStep(1, 4), 0);
  EXPECT_EQ(WeaponDischargeStep(2, 3), 216);
  EXPECT_EQ(WeaponDischargeStep(2, 4), 432);
  EXPECT_EQ(WeaponDischargeStep(3, 4), 0);
  EXPECT_THROW(WeaponDischargeStep(0, 4), foundation::EAssertionFailed);
}

TEST(VehicleRules, TablesComeFromTheVisualStream) {
  foundation::InitRandomStreams(1);
  // The seed is set twice, once to learn the next value of stream 4 and once before the tables are
  // built. If building them took a draw from that stream, the comparison below would see a later
  // value.
  const int32_t sync_before = foundation::RandStream4(1000);
  foundation::InitRandomStreams(1);
  InitVehicleDrawTables();
  EXPECT_EQ(foundation::RandStream4(1000), sync_before);  // the synchronised stream is untouched
  // Recoil: 2 pixels back along direction 0 (theta 30 degrees) and direction 33.
  EXPECT_EQ(DrawersState.RecoilTable[2][0].dx, -1);  // -rnd(2 sin 30) = -rnd(1)
  EXPECT_EQ(DrawersState.RecoilTable[2][0].dy, 2);   // rnd(1.73)
  // The table is indexed by pixels, then by direction at 10 degrees each, starting from 30.
  // Direction 33 is 30 + 330 = 360 degrees, so the sine part vanishes and the cosine part is the
  // whole pixel.
  EXPECT_EQ(DrawersState.RecoilTable[1][33].dx, 0);  // theta 360
  EXPECT_EQ(DrawersState.RecoilTable[1][33].dy, 1);
  ResetVehicleDrawer();
}

// --- Vehicles of the demo definitions on the demo map ------------------------------------

class DemoVehicles : public testing::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // A fatal failure in SetUp skips the test body, but GoogleTest still runs TearDown, so
    // TearDown has to cope with a fixture that was only partly set up.
    ASSERT_TRUE(testing::OpenDemoMap()) << "no demo program folder " << QUEL_DEMO_DIR;
    simulation::load_game_definitions();
    demo::FillDemoDefinitions();  // the map's ground kinds as it was built with
    // The tests build chassis 1 to 3 by number and depend on this count.
    ASSERT_EQ(simulation::Definitions.def_max_chassis, 3);
    graphics::load_fires();
    ResetVehicleDrawer();
    // The recoil test compares picture positions with these tables, so they have to be filled
    // after the reset and before anything is drawn.
    InitVehicleDrawTables();
    SetView(400, 300, 640, 400);
  }
  void TearDown() override {
    // The pictures go first and the world objects after the palettes, so the palettes are released
    // while the vehicles that refer to them still exist. The map closes last, before the base
    // fixture.
    engine::ResetEngineParts({"object pictures"});
    demo::ReleaseObjectPalettes();
    engine::ResetEngineParts({"world objects"});
    ResetVehicleDrawer();
    testing::CloseDemoMap();
    MapViewTest::TearDown();
  }
  // A placed vehicle of the build at a hex in the view.
  static simulation::TQMVehicle* Vehicle(int32_t chassis, int32_t weapon, int32_t x, int32_t y, int32_t dir) {
    simulation::tvehiclecreate r;
    r.head = {0, true, "", x, y, dir, 1, 1, 1000};
    r.chassis = chassis;
    r.engine = 1;
    r.control = 1;
    r.weapon = weapon;
    simulation::TQMVehicle* v = simulation::create_vehicle(r);
    // ASSERT_NE needs a function returning void, so this check only records the failure. Callers
    // must test the pointer again before they use it.
    EXPECT_NE(v, nullptr);
    return v;
  }
  static int32_t Count(const TRegPic* list, const graphics::TPicSet* set) {
    int32_t n = 0;
    for (int32_t i = 0; i < list->Count(); ++i) n += list->Item(i)->set == set ? 1 : 0;
    return n;
  }
  // Matches by picture set and returns the first item in list order, or null if the part was not
  // registered. Where a part appears several times, such as the wheels, only its first item is
  // seen.
  static const TRegPicItem* Find(const TRegPic* list, const graphics::TPicSet* set) {
    for (int32_t i = 0; i < list->Count(); ++i) {
      if (list->Item(i)->set == set) return list->Item(i);
    }
    return nullptr;
  }
};

TEST_F(DemoVehicles, APlacedVehicleRegistersItsParts) {
  simulation::TQMVehicle* v = Vehicle(1, 5, 40, 30, 2);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->placed, 1);
  DrawVehicleObject(v, 0);
  const TRegPic* list = v->regpic1;
  ASSERT_NE(list, nullptr);
  const graphics::TGrSlot& body = graphics::GraphicsSets.chassis[1];
  ASSERT_TRUE(body.Loaded());
  const TRegPicItem* item = Find(list, body.set.get());
  ASSERT_NE(item, nullptr);
  const TPoint at = hex2pixel(40, 30);
  // Heading 2 on flat ground is direction 12, hence frame 13.
  EXPECT_EQ(item->frame, 2 * 6 + 1);
  EXPECT_EQ(item->x, at.x);
  EXPECT_EQ(item->y, at.y);
  EXPECT_EQ(item->depth, 34);
  EXPECT_EQ(item->palette, v->chassis_palette);
  EXPECT_EQ(Count(list, body.shadow.get()), 1);
  EXPECT_EQ(Count(list, graphics::GraphicsSets.parts[1].set.get()), 4);  // four road wheels
  EXPECT_EQ(Count(list, graphics::GraphicsSets.engines[1][1].set.get()), 1);
  EXPECT_EQ(Count(list, graphics::GraphicsSets.controls[1][1].set.get()), 1);
  EXPECT_EQ(Count(list, graphics::GraphicsSets.weapons[5].set.get()), 1);
  EXPECT_EQ(list->changed, 1);
  // The weapon sits on the mount and sets the projectile origin from its barrel.
  const TRegPicItem* gun = Find(list, graphics::GraphicsSets.weapons[5].set.get());
  EXPECT_EQ(v->missile_tick, session::SessionValues.current_tick);
  EXPECT_NE(v->missile_x, gun->x);
  // An unchanged second frame is not repainted.
  DrawVehicleObject(v, 0);
  // The flag compares the new list with the one from the previous draw, so nothing about the
  // vehicle may change between the two calls.
  EXPECT_EQ(v->regpic1->changed, 0);
}

TEST_F(DemoVehicles, TwoBarrelsFireTwoFlashesAndRecoil) {
  simulation::TQMVehicle* v = Vehicle(1, 5, 40, 30, 0);
  ASSERT_NE(v, nullptr);
  v->turret_dir = 9;
  DrawVehicleObject(v, 0);
  const graphics::TPicSet* gun = graphics::GraphicsSets.weapons[5].set.get();
  // Copied by value, because the next draw fills the list anew and a pointer into it could not be
  // relied on to keep the resting position.
  const TRegPicItem still = *Find(v->regpic1, gun);
  const graphics::TPicSet* fire = graphics::GraphicsSets.fires[1].set.get();
  EXPECT_EQ(Count(v->regpic1, fire), 0);
  v->attack_a = 1;  // the first shot of a burst
  DrawVehicleObject(v, 0);
  const TRegPicItem* firing = Find(v->regpic1, gun);
  EXPECT_EQ(firing->x, still.x + DrawersState.RecoilTable[2][9].dx);
  EXPECT_EQ(firing->y, still.y + DrawersState.RecoilTable[2][9].dy);
  // Guards the two checks above: with a zero offset they would pass without any recoil. Direction
  // 9 is 30 + 90 = 120 degrees, so dx is -rnd(2 x 0.866) = -2.
  EXPECT_NE(DrawersState.RecoilTable[2][9].dx, 0);
  ASSERT_EQ(Count(v->regpic1, fire), 2);
  // The first shot uses the second block of flash pictures, aim + 37 = 46. The aim equals
  // turret_dir here because the body points in direction 0.
  EXPECT_EQ(Find(v->regpic1, fire)->frame, 9 + 37);

  // Every registered picture can be painted, the flashes and a vehicle without a
  // weapon (whose engine has no weapon colours) among them.
  simulation::TQMVehicle* unarmed = Vehicle(2, 0, 44, 30, 3);
  ASSERT_NE(unarmed, nullptr);
  DrawVehicleObject(unarmed, 0);
  EXPECT_EQ(Count(unarmed->regpic1, graphics::GraphicsSets.engines[2][1].set.get()), 1);
  graphics::layer16* layer = graphics::create_layer_zbuffer(640, 400, "vehicles");
  EXPECT_NO_THROW(v->regpic1->Draw(layer));
  EXPECT_NO_THROW(unarmed->regpic1->Draw(layer));
  graphics::free_layer(layer);
}

TEST_F(DemoVehicles, ARadarWithoutDriverStandsStill) {
  // A rotating weapon on a manual vehicle turns only with a driver.
  simulation::TQMVehicle* v = Vehicle(1, 5, 40, 30, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(WeaponOperable(v));
  // The tick of 77 would matter for a turning weapon; one that is not operable rests on frame 1
  // whatever the tick or the aim.
  const TWeaponPose pose = WeaponPose(7, false, 0, 4, 0, 1, WeaponOperable(v), 77);
  EXPECT_EQ(pose.frame, 1);
  v->control = 2;
  EXPECT_FALSE(WeaponOperable(v));
  // Control 3 is the first of the three values tried that makes the weapon operable without a
  // driver.
  v->control = 3;
  EXPECT_TRUE(WeaponOperable(v));
}

TEST_F(DemoVehicles, TiltedVehicleShowsItsTiltFrame) {
  simulation::TQMVehicle* v = Vehicle(3, 4, 40, 30, 2);
  ASSERT_NE(v, nullptr);
  simulation::PrepareObjectMove(v);  // the tick's movement set-up
  // Written after the movement set-up so that the drawer meets exactly this tilt. Heading 2 is
  // direction 12, and 55 + 6 + 2 gives frame 63.
  v->lean = {-2, -2, 0};
  DrawVehicleObject(v, 0);
  const TRegPicItem* body = Find(v->regpic1, graphics::GraphicsSets.chassis[3].set.get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->frame, 63);
  // Tracks take the to tilt's frame B plus 72 per phase (phase 0 standing).
  EXPECT_EQ(Find(v->regpic1, graphics::GraphicsSets.parts[2].set.get())->frame, 63);
}

TEST_F(DemoVehicles, ABrokenVehicleIsSkippedAndTheFrameGoesOn) {
  simulation::TQMVehicle* broken = Vehicle(1, 5, 40, 30, 0);
  simulation::TQMVehicle* good = Vehicle(1, 5, 44, 30, 0);
  ASSERT_NE(broken, nullptr);
  ASSERT_NE(good, nullptr);
  simulation::PrepareObjectMove(broken);
  simulation::PrepareObjectMove(good);
  struct Fault {
    const char* what;
    std::function<void(simulation::TQMVehicle&)> apply;
  };
  const uint8_t weapon = broken->weapon, motor = broken->motor, control = broken->control;
  // Each entry puts one field out of the range the drawer accepts. The last one sets a faze of 5
  // beyond a duration of 3, and needs a running activity to matter.
  for (const Fault& fault : {Fault{"tilt", [](auto& v) { v.lean[0] = 9; }},
                             Fault{"engine", [](auto& v) { v.motor = 4; }},
                             Fault{"control", [](auto& v) { v.control = 6; }},
                             Fault{"weapon", [](auto& v) { v.weapon = 201; }},
                             Fault{"faze", [](auto& v) {
                                     v.activity = 9;
                                     v.faze = 5;
                                     v.activity_duration = 3;
                                   }}}) {
    // Undoes the previous fault, so that each round tests one fault alone. A new entry that
    // changes another field needs its own line here; faze and duration are left as they are
    // because their fault comes last.
    broken->lean = {};
    broken->weapon = weapon;
    broken->motor = motor;
    broken->control = control;
    broken->activity = 0;
    DrawVehicleObject(broken, 0);
    // The list must hold pictures before the fault, or the empty list expected afterwards would
    // prove nothing.
    ASSERT_GT(broken->regpic1->Count(), 0) << fault.what;
    fault.apply(*broken);
    EXPECT_NO_THROW(DrawVehicleObject(broken, 0)) << fault.what;
    EXPECT_EQ(broken->regpic1->Count(), 0) << fault.what;
    // Going from a filled list to an empty one counts as a change, so the place where the vehicle
    // stood is repainted.
    EXPECT_EQ(broken->regpic1->changed, 1) << fault.what;
    DrawVehicleObject(good, 0);
    EXPECT_GT(good->regpic1->Count(), 0) << fault.what;
  }
}

TEST_F(DemoVehicles, ABehemothRisesAboveItsShadow) {
  // The buggy's pictures as a behemoth: body and shadow in 36 directions, the body
  // lifted by 5 pixels (by faze x 5 / duration while it stands up, activity 57).
  simulation::Definitions.def_vehicles.chassis[1].vehicle_type = 2;
  // The type is copied from the chassis definition at creation, so the definition has to be
  // changed first. SetUp loads the definitions again for the next test.
  simulation::TQMVehicle* v = Vehicle(1, 5, 40, 30, 4);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->vehicle_type, 2);
  simulation::PrepareObjectMove(v);
  DrawVehicleObject(v, 0);
  const graphics::TGrSlot& body = graphics::GraphicsSets.chassis[1];
  const TRegPicItem* item = Find(v->regpic1, body.set.get());
  const TRegPicItem* shadow = Find(v->regpic1, body.shadow.get());
  ASSERT_NE(item, nullptr);
  ASSERT_NE(shadow, nullptr);
  const TPoint at = hex2pixel(40, 30);
  EXPECT_EQ(item->frame, 25);
  EXPECT_EQ(item->y, at.y - 5);
  // The raised body sorts 3 above its shadow, which keeps the depth 34 that an ordinary body has.
  EXPECT_EQ(item->depth, 37);
  EXPECT_EQ(shadow->y, at.y);
  EXPECT_EQ(shadow->depth, 34);
  v->activity = 57;
  v->activity_duration = 10;
  v->faze = 4;
  DrawVehicleObject(v, 0);
  // Standing up, the lift is 4 x 5 / 10 = 2 pixels instead of the full 5.
  EXPECT_EQ(Find(v->regpic1, body.set.get())->y, at.y - 2);
}

TEST_F(DemoVehicles, AHiddenVehicleKeepsAnEmptyList) {
  simulation::TQMVehicle* v = Vehicle(1, 5, 40, 30, 0);
  ASSERT_NE(v, nullptr);
  DrawVehicleObject(v, 2);
  EXPECT_EQ(v->regpic1->Count(), 0);
  EXPECT_EQ(v->regpic1->changed, 1);
  // The projectile origin is still brought up to the current tick although no picture is
  // registered, so a hidden vehicle does not keep an outdated one.
  EXPECT_EQ(v->missile_tick, session::SessionValues.current_tick);
}

TEST_F(DemoVehicles, OnlyTheTickDrawsTheJoltByte) {
  simulation::TQMVehicle* v = Vehicle(1, 5, 40, 30, 1);
  ASSERT_NE(v, nullptr);
  v->activity = 2;
  v->activity_duration = 8;
  v->faze = 1;
  // Marks the activity as new and not yet taken over by a tick. The frame may look ahead to the
  // step's end, but clearing this flag and storing the end points are left to PrepareObjectMove.
  v->activity_changed = true;
  v->step_x = 41;
  v->step_y = 30;
  v->step_heading = 1;
  foundation::InitRandomStreams(5);
  const int32_t expected = foundation::RandStream4(256);
  // Seeding again puts the stream back before the value just read. If the frame drew from it, the
  // tick would receive the second value and anim_frame would differ from the expected one.
  foundation::InitRandomStreams(5);
  const int16_t stored_to = v->to_x;
  // A frame before the tick shows the step's end points but stores nothing and
  // draws nothing from stream 4.
  EXPECT_EQ(FrameMoveEnds(*v).to_x, 41);
  DrawVehicleObject(v, 0);
  EXPECT_TRUE(v->activity_changed);
  EXPECT_EQ(v->to_x, stored_to);
  simulation::PrepareObjectMove(v);
  EXPECT_EQ(v->to_x, 41);
  EXPECT_FALSE(v->activity_changed);
  EXPECT_EQ(v->anim_frame, expected);
  EXPECT_FALSE(v->anim_flag);  // flipped from its start value
}

}  // namespace
}  // namespace map
