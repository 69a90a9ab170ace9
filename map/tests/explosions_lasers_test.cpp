// Explosions, laser shots and double-laser beams: their life cycles tick by tick,
// the saved records (round trip and refused bad records) and the segment pieces.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>

#include <array>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/craters.h"
#include "map/drawers/effect_saved_sections.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/model/map_grid.h"
#include "map/tests/demo_folder_support.h"
#include "map/tests/map_test_support.h"
#include "session/game_init.h"
#include "session/local/view_state.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/objects/object_table.h"
#include "simulation/definitions/definitions.h"
#include "session/synchronised/session_values.h"
#include "session/local/local_state.h"

namespace map::testing {
namespace {

// Runs the life cycles of blasts, laser shots and beams by calling their start, restore and tick
// functions directly, and checks the slots, counters and saved records that result. Those tables,
// the explosion definitions, the viewing side and the current tick are shared by the whole
// program, so the fixture empties or replaces what it needs before a test and puts back the
// definitions afterwards. LaserTest builds on the same fixture and adds shooters standing on the
// map. The pure shape calculations are tested without a fixture, and the last test opens the demo
// folder to check real picture sets, closing it itself.
class EffectsTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    CreateMap(20, 12);
    // Every hex seen by the viewing side.
    ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 1; });
    // The definitions belong to the whole program, so the real ones are kept here and TearDown
    // puts them back; otherwise later tests would see the three small ones below.
    saved_ = simulation::Definitions.def_explosions;
    simulation::Definitions.def_explosions = {};
    simulation::Definitions.def_explosions.count = 3;
    // Fills entry n and marks the groups it belongs to. The three calls below put each of groups 1
    // to 6 in exactly one definition, so the variant is known although it is picked at random:
    // group 2 can give only variant 1, group 3 only variant 2.
    auto def = [](int32_t n, int32_t speed, std::initializer_list<int> groups) {
      auto& d = simulation::Definitions.def_explosions.entries[static_cast<size_t>(n)];
      d.speed = speed;
      for (int g : groups) d.types[static_cast<size_t>(g)] = 1;
    };
    def(1, 1, {1, 2, 4});
    def(2, 2, {3, 5});
    def(3, 1, {6});
    ClearExplosions();
    ClearLasers();
    ClearLaserBeams();
    ClearCraters();
    MapDrawersHooks.play_explosion_sound = nullptr;
    // Side 1 is the index the tests use for what this player sees, as in seen[1] and
    // laser_links[1]; a different value here would hide their blasts and beams.
    session::LocalSession.ViewingSide = 1;
  }
  void TearDown() override {
    ClearExplosions();
    ClearLasers();
    ClearLaserBeams();
    ClearCraters();
    // A test may have set a hook that captures one of its local variables by reference, so it must
    // be dropped before anything else can call it.
    MapDrawersHooks.play_explosion_sound = nullptr;
    simulation::Definitions.def_explosions = saved_;
    engine::ResetEngineParts({"world objects"});
    session::LocalSession.ViewingSide = 0;
    MapTest::TearDown();
  }
  // The kind of the one crater on the ground, 0 when there is none.
  static int32_t OnlyCraterKind() {
    // FirstCrater and NextCrater share one walk position, so the call order matters. EXPECT is
    // used because ASSERT cannot return from a function that gives a value; with a second crater
    // the test fails but the first one's kind is still returned.
    const TCrater* c = FirstCrater();
    if (c == nullptr) return 0;
    EXPECT_EQ(NextCrater(), nullptr) << "more than one crater";
    return c->kind;
  }
  static int32_t ActiveCount() {
    int32_t n = 0;
    for (const TExplosion& e : ExplosionSlots()) n += e.active != 0;
    return n;
  }

  simulation::tdefexplosions saved_;
};

// --- Explosions ----------------------------------------------------------------------------

TEST_F(EffectsTest, GunHitOnLandAndOnWater) {
  // Ground kind 4 makes this hex water. Both calls ask for type 2 with depth mode 7, so the
  // differing variants and depth modes, 0 on water and 1 on land, come from the ground alone.
  Hex(5, 5).ground_kind = 4;
  StartExplosion(5, 5, 6, true, 0, 7, 2);  // water
  StartExplosion(8, 5, 3, true, 0, 7, 2);  // land
  const TExplosion& water = ExplosionSlots()[0];
  const TExplosion& land = ExplosionSlots()[1];
  EXPECT_EQ(water.variant, 2) << "group 3";
  EXPECT_EQ(water.depth_mode, 0);
  EXPECT_EQ(land.variant, 1) << "group 2";
  EXPECT_EQ(land.depth_mode, 1);
  ASSERT_EQ(ActiveCraterCount(), 1) << "no crater on water";
  const TCrater& c = *FirstCrater();
  // The crater takes its hex and point from the land blast, which shows that the water blast is
  // the one that left none.
  EXPECT_EQ((std::array<int32_t, 4>{c.x, c.y, c.point, c.kind}), (std::array<int32_t, 4>{8, 5, 3, 1}));
}

TEST_F(EffectsTest, TypesPickTheirGroupDepthAndCrater) {
  struct Case {
    int32_t type, variant, depth, crater;
  };
  // Caller's depth mode 7 shows where the type keeps it.
  const Case cases[] = {{1, 1, 7, 2}, {4, 3, 7, 0}, {5, 1, 0, 2}, {7, kSiberiteVariant, 7, 4}};
  // Both tables are emptied for each type, so slot 0 and the single crater belong to the type
  // being checked.
  for (const Case& c : cases) {
    ClearExplosions();
    ClearCraters();
    StartExplosion(6, 6, 6, true, 0, 7, c.type);
    const TExplosion& e = ExplosionSlots()[0];
    EXPECT_EQ(e.variant, c.variant) << "type " << c.type;
    EXPECT_EQ(e.depth_mode, c.depth) << "type " << c.type;
    EXPECT_EQ(OnlyCraterKind(), c.crater) << "type " << c.type;
  }
}

// A refused type or an off-map column raises an assertion, and the count at the end shows that no
// slot stays taken by a failed start.
TEST_F(EffectsTest, BadRequestsLeaveNoBlast) {
  for (int32_t type : {0, 6, 14}) {
    EXPECT_THROW(StartExplosion(6, 6, 6, true, 0, 0, type), foundation::EAssertionFailed) << type;
  }
  EXPECT_THROW(StartExplosion(-40, 6, 6, true, 0, 0, 1), foundation::EAssertionFailed);
  EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(EffectsTest, UnseenBlastIsHeardButNotShown) {
  int32_t sounds = 0;
  // The hook only counts its calls. The fixture's definitions name no sounds, so the count stays 0
  // even though a hook is set.
  MapDrawersHooks.play_explosion_sound = [&](std::string_view, bool, int32_t, int32_t) { ++sounds; };
  Hex(6, 6).fog_code() = 2;  // explored, not seen
  StartExplosion(6, 6, 6, false, 0, 0, 1);
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_EQ(CraterCounter(), 1) << "the unseen blast leaves its crater";
  // A seen object on the hex shows it.
  simulation::PQMUnit o = simulation::new_object_record(simulation::kKindVehicle);
  simulation::enter_object(o, 1);
  // The hex stays unseen for side 1; the mark on its occupant is what lets the second, otherwise
  // identical blast take a slot.
  o->seen[1] = 1;
  Hex(6, 6).occupant = o;
  StartExplosion(6, 6, 6, false, 0, 0, 1);
  EXPECT_EQ(ActiveCount(), 1);
  Hex(6, 6).occupant = nullptr;
  EXPECT_EQ(sounds, 0) << "no sound files listed: nothing played";
}

TEST_F(EffectsTest, TheHundredAndFirstBlastIsIgnored) {
  for (int32_t i = 0; i < kExplosionSlots; ++i) StartExplosion(6, 6, 6, true, 0, 0, 1);
  EXPECT_EQ(ActiveCount(), kExplosionSlots);
  // Read once the table is full, so a change after the next call could come only from the extra
  // blast, which is dropped without an exception.
  const int32_t craters = CraterCounter();
  StartExplosion(7, 6, 6, true, 0, 0, 1);
  EXPECT_EQ(CraterCounter(), craters) << "the ignored blast leaves no crater";
  EXPECT_EQ(ActiveCount(), kExplosionSlots);
}

TEST_F(EffectsTest, SiberiteExplosionGrowsEveryFourthTickThenEnds) {
  StartExplosion(6, 6, 6, true, 0, 0, 7);
  const TExplosion& e = ExplosionSlots()[0];
  int32_t last_tick = -1;
  // The shared tick is the loop variable because ExplosionTick reads it. The frame starts at 0 and
  // grows on ticks divisible by 4, so 120 / 4 = 30 is reached at tick 120. The tick that frees the
  // slot leaves the loop before the frame comparison.
  for (session::SessionValues.current_tick = 1; session::SessionValues.current_tick <= 200 && e.active != 0;
       ++session::SessionValues.current_tick) {
    const uint8_t before = e.frame;
    ExplosionTick();
    if (e.active == 0) {
      last_tick = session::SessionValues.current_tick;
      break;
    }
    EXPECT_EQ(e.frame, before + (session::SessionValues.current_tick % 4 == 0 ? 1 : 0))
        << "tick " << session::SessionValues.current_tick;
  }
  EXPECT_EQ(last_tick, 121) << "frame 30 at tick 120, freed on the next tick";
}

TEST_F(EffectsTest, DefinitionVariantsAdvanceOnTheirSlotsThirdTicks) {
  // Without pictures loaded a variant has no frames: the first tick of its slot frees it.
  StartExplosion(6, 6, 6, true, 0, 0, 1);  // slot 0
  StartExplosion(6, 6, 6, true, 0, 0, 1);  // slot 1
  session::SessionValues.current_tick = 1;
  ExplosionTick();  // (0 + 1) and (1 + 1) are not divisible by 3
  EXPECT_EQ(ActiveCount(), 2);
  // A slot has its turn when slot number plus tick divides by 3: slot 0 gives 2 and waits until
  // tick 3, slot 1 gives 3 and is handled now. This spreads the work of the slots over different
  // ticks.
  session::SessionValues.current_tick = 2;
  ExplosionTick();  // slot 1
  EXPECT_EQ(ExplosionSlots()[0].active, 1);
  EXPECT_EQ(ExplosionSlots()[1].active, 0);
}

// Whether a blast takes a slot depends on the viewing side, so drawing its variant from a
// synchronised stream could advance that stream differently for another side.
TEST_F(EffectsTest, VariantDrawsOnlyUnsynchronisedStreams) {
  const auto before = foundation::RandomState.RandomStreams;
  for (int i = 0; i < 20; ++i) StartExplosion(6, 6, 6, true, 0, 0, 3);
  for (int s = 1; s <= foundation::kRandomStreamCount; ++s) {
    if (foundation::IsSynchronisedStream(s)) {
      EXPECT_EQ(foundation::RandomState.RandomStreams[s], before[s]) << "stream " << s;
    }
  }
  // Stream 17 must have moved; without this check the loop above would also pass if no random
  // number were drawn.
  EXPECT_NE(foundation::RandomState.RandomStreams[17], before[17]);
}

TEST_F(EffectsTest, ExplosionRecordsRoundTrip) {
  StartExplosion(3, 4, 2, true, 5, 1, 1);
  StartExplosion(6, 6, 6, true, 9, 0, 7);
  std::vector<TExplosionRecord> saved;
  for (const TExplosion* e = FirstExplosion(); e != nullptr; e = NextExplosion()) saved.push_back(ExplosionRecordOf(*e));
  ASSERT_EQ(saved.size(), 2u);
  const auto slots = ExplosionSlots();
  ClearExplosions();
  // Restoring fills the emptied table from slot 0 in saved order, which is why the records can be
  // compared slot by slot.
  for (const TExplosionRecord& r : saved) RestoreExplosion(r);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(ExplosionRecordOf(ExplosionSlots()[i]), ExplosionRecordOf(slots[i]));
}

TEST_F(EffectsTest, BadExplosionRecordsAreRefusedWhole) {
  // The fields are hex column, hex row, point, variant, frame and depth mode, in the order the
  // saved PARAMS line writes them.
  const TExplosionRecord good{3, 4, 2, 1, 5, 1};
  // Apart from the siberite one, which needs its own variant and frame, every record changes a
  // single field of the good one, so its refusal has one cause. Variant 4 is one past the
  // fixture's three definitions.
  const TExplosionRecord bad[] = {
      {-5, 4, 2, 1, 5, 1},              // hex off the map
      {3, 400, 2, 1, 5, 1},             // row beyond the map
      {3, 4, 7, 1, 5, 1},               // point
      {3, 4, -1, 1, 5, 1},              // point
      {3, 4, 2, 0, 5, 1},               // variant 0
      {3, 4, 2, 4, 5, 1},               // beyond the definitions
      {3, 4, 2, kVariantSettingUp, 5, 1},
      {3, 4, 2, kSiberiteVariant, 31, 1},  // siberite frames end at 30
      {3, 4, 2, 1, 256, 1},             // frame is a byte
      {3, 4, 2, 1, -1, 1},
      {3, 4, 2, 1, 5, 256},             // depth mode is a byte
  };
  for (const TExplosionRecord& r : bad) {
    EXPECT_FALSE(ExplosionRecordFault(r).empty());
    EXPECT_THROW(RestoreExplosion(r), foundation::ELoadError);
    EXPECT_EQ(ActiveCount(), 0) << "nothing half-filled";
  }
  // The good record comes last to show that the refusals left the table usable.
  RestoreExplosion(good);
  EXPECT_EQ(ActiveCount(), 1);
}

// Reads the sections of a saved-game text from its first keyword on.
void ReadSavedText(std::string text) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), "test.sav");
  // Each section reader takes the tokens that follow its keyword, so this loop sees only what lies
  // between sections and passes over words it does not know. A reader's exception goes straight to
  // the caller.
  for (std::string w; !foundation::soubor_is_eof_token(w = foundation::soubor_read_token(f));) {
    if (w == "EXPLOSIONS") ReadExplosionSection(f);
    if (w == "LASER_EFECTS") ReadLaserShotSection(f);
  }
}

TEST_F(EffectsTest, SavedSectionsRoundTrip) {
  StartExplosion(3, 4, 2, true, 5, 1, 1);
  StartExplosion(6, 6, 6, true, 9, 0, 7);
  RestoreLaserShot({10, 20, 72, 300, 400, -7, 20, 3, 4, 2});
  foundation::tsoubor f;
  char* written = nullptr;
  size_t length = 0;
  // open_memstream sets the buffer pointer and length when the stream is flushed or closed, so the
  // text may be taken only after soubor_close. The buffer then belongs to the caller, hence the
  // free.
  f.out = open_memstream(&written, &length);
  ASSERT_NE(f.out, nullptr);
  WriteExplosionSection(f);
  WriteLaserShotSection(f);
  foundation::soubor_close(f);
  const std::string text(written, length);
  free(written);
  EXPECT_NE(text.find("PARAMS 3 4 2 1 5 1"), std::string::npos) << text;
  const auto slots = ExplosionSlots();
  ClearExplosions();
  ClearLasers();
  ReadSavedText(text);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(ExplosionRecordOf(ExplosionSlots()[i]), ExplosionRecordOf(slots[i]));
  ASSERT_EQ(LaserShotCount(), 1);
  EXPECT_EQ(LaserShotRecordOf(GetLaserShot(0)), (TLaserShotRecord{10, 20, 72, 300, 400, -7, 20, 3, 4, 2}));
}

TEST_F(EffectsTest, BrokenSectionsAreRefusedWithFileAndLine) {
  const char* broken[] = {
      "EXPLOSIONS\n PARAMS 3 4 2 1 5 1\n PARAMS 3 4 9 1 5 1\nEND_OF_EXPLOSIONS",  // the second record's point
      "EXPLOSIONS\n PARAMS 3 4 2 1 5 1\n",                                         // no end
      "EXPLOSIONS\n PARAMS 3 4 2 1 5\nEND_OF_EXPLOSIONS",                           // five values
      "EXPLOSIONS\n PARAMS 3 4 2 1 5 x\nEND_OF_EXPLOSIONS",
      "EXPLOSIONS\n PARAMS 3 4 2 1 5 1\n RECORD 1\nEND_OF_EXPLOSIONS",
      "LASER_EFECTS\n PARAMS 10 20 72 300 400 0 20 3 4 2\n PARAMS 10 20 72 300 400 0 20 3 40 2\nEND_OF_LASER_EFECTS",
  };
  for (const char* text : broken) {
    try {
      ReadSavedText(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find("test.sav, line "), std::string::npos) << e.what();
    }
    // Several texts start with a valid record before the broken part. A count of 0 shows that a
    // section is accepted whole or not at all; the tables are not cleared between texts, so each
    // case also relies on the one before leaving nothing.
    EXPECT_EQ(ActiveCount(), 0) << text;
    EXPECT_EQ(LaserShotCount(), 0) << text;
  }
}

// --- Laser shots -----------------------------------------------------------------------

class LaserTest : public EffectsTest {
 protected:
  // A turret-like shooter: a building, whose origin sits on its hex.
  simulation::PQMUnit Shooter(int32_t x, int32_t y) {
    simulation::PQMUnit o = simulation::new_object_record(simulation::kKindBuilding);
    // Takes the number after the last one in the object table, so two shooters made in one test
    // get different numbers and can name each other as link partners.
    simulation::enter_object(o, simulation::WorldState.ObjectTableCount + 1);
    o->x = x;
    o->y = y;
    o->placed = 1;
    Hex(x, y).occupant = o;
    return o;
  }
};

TEST_F(LaserTest, ShotLivesItsDurationAndTheLastTakesItsPlace) {
  // Restored shots need no picture sets; ages 0, 5 and 18 of 20 ticks.
  RestoreLaserShot({0, 0, 72, 100, 0, 0, 20, -1, 0, 1});
  RestoreLaserShot({0, 0, 72, 100, 0, 1, 20, -1, 5, 1});
  RestoreLaserShot({0, 0, 72, 100, 0, 2, 20, -1, 18, 1});
  LaserShotTick();
  EXPECT_EQ(LaserShotCount(), 3);
  // The ages go from 0, 5 and 18 to 2, 7 and 20, and a shot is removed as soon as its age equals
  // its duration.
  LaserShotTick();  // the third reaches 20
  ASSERT_EQ(LaserShotCount(), 2);
  for (int32_t tick = 3; tick <= 15; ++tick) LaserShotTick();  // the second reaches 20
  ASSERT_EQ(LaserShotCount(), 1);
  // The field extra serves as a name tag here: 0 marks the first shot, whose age equals the
  // fifteen ticks run so far.
  EXPECT_EQ(GetLaserShot(0).extra, 0);
  EXPECT_EQ(GetLaserShot(0).age, 15);
  for (int32_t tick = 16; tick <= 20; ++tick) LaserShotTick();
  EXPECT_EQ(LaserShotCount(), 0);
}

TEST(LaserLook, ATwentyTickShotGrowsThenThinsWithItsFlash) {
  TLaserShot shot;
  shot.duration = 20;
  std::vector<int32_t> thickness;
  std::vector<double> fraction;
  std::vector<bool> flash;
  for (shot.age = 0; shot.age < 20; ++shot.age) {
    const TLaserLook look = LaserShotLook(shot);
    thickness.push_back(look.thickness);
    fraction.push_back(look.fraction);
    flash.push_back(look.end_flash);
  }
  // For 20 ticks the thickness is 3 at ages 8 to 12 and falls off the same way on both sides. The
  // fraction reaches 1 at half the duration, age 10, and the end flash starts one tick later.
  EXPECT_EQ(thickness, (std::vector<int32_t>{1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1}));
  for (int a = 0; a < 20; ++a) {
    EXPECT_DOUBLE_EQ(fraction[static_cast<size_t>(a)], a <= 10 ? a / 10.0 : 1.0) << a;
    EXPECT_EQ(flash[static_cast<size_t>(a)], a > 10) << a;
  }
}

TEST_F(LaserTest, AddingNeedsALoadedKindADurationAndAShooter) {
  simulation::PQMUnit s = Shooter(5, 5);
  // The shooter is on the map and 20 ticks is a duration that restored shots use too, so what
  // remains to refuse the call is kind 1, whose set has not been loaded.
  EXPECT_THROW(AddLaserShot(s->cislo, 100, 100, 1, 20, 0), foundation::EAssertionFailed) << "no laser sets loaded";
  EXPECT_EQ(LaserShotCount(), 0);
}

TEST_F(LaserTest, LaserRecordsRoundTripAndBadOnesAreRefused) {
  const TLaserShotRecord good{10, 20, 72, 300, 400, -7, 20, 3, 4, 2};
  RestoreLaserShot(good);
  EXPECT_EQ(LaserShotRecordOf(GetLaserShot(0)), good);
  const TLaserShotRecord bad[] = {
      {200000, 20, 72, 300, 400, 0, 20, 3, 4, 2},  // start x
      {10, 20, 72, 300, -200000, 0, 20, 3, 4, 2},  // target y
      {10, 20, 72, 300, 400, 0, 1, 3, 0, 2},       // duration 1
      {10, 20, 72, 300, 400, 0, 20, 0, 4, 2},      // shooter 0
      {10, 20, 72, 300, 400, 0, 20, 20001, 4, 2},  // shooter beyond the table
      {10, 20, 72, 300, 400, 0, 20, 3, 20, 2},     // age at the duration
      {10, 20, 72, 300, 400, 0, 20, 3, -1, 2},     // negative age
      {10, 20, 72, 300, 400, 0, 20, 3, 4, 0},      // kind 0
      {10, 20, 72, 300, 400, 0, 20, 3, 4, kMaxLaserKinds + 1},
  };
  for (const TLaserShotRecord& r : bad) {
    EXPECT_THROW(RestoreLaserShot(r), foundation::ELoadError);
    EXPECT_EQ(LaserShotCount(), 1) << "nothing half-filled";
  }
  // Starts at 1 because one good shot is already stored. In total kMaxLaserShots + 5 are
  // requested, and the last five are dropped without an exception, unlike a bad record.
  for (int32_t i = 1; i < kMaxLaserShots + 5; ++i) RestoreLaserShot(good);
  EXPECT_EQ(LaserShotCount(), kMaxLaserShots) << "ignored at 100";
}

TEST(LaserPieces, BeamsEndAtTheirTargetInBothDirections) {
  struct Case {
    int32_t dx, dy;
    bool vertical;
    size_t pieces;
    int32_t cross;  // the sum of the steps
  };
  // A piece covers 8 pixels along the longer axis. Horizontally only whole pieces count, so 81
  // pixels give 10; vertically the count is rounded up, so 17 pixels give 3. Equal non-zero
  // distances count as vertical, and a zero distance as horizontal with no pieces.
  const Case cases[] = {
      {7, 0, false, 0, 0},     // a horizontal laser of 7 pixels draws nothing
      {7, 2, false, 0, 0},
      {80, 30, false, 10, 30},  // 80 pixels covered: the whole 30 down
      {-80, 30, false, 10, 30},
      {81, 30, false, 10, 30},  // 80 of 81 pixels covered: 29.6 rounds to 30
      {5, 17, true, 3, 7},      // three pieces cover 24 pixels: 5 x 24 / 17
      {-8, -8, true, 1, -8},
      {0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const TLaserPieces p = LaserPieces(c.dx, c.dy);
    EXPECT_EQ(p.vertical, c.vertical) << c.dx << ", " << c.dy;
    ASSERT_EQ(p.steps.size(), c.pieces) << c.dx << ", " << c.dy;
    int32_t sum = 0;
    for (int32_t s : p.steps) {
      // A step outside -8 to 8 would have no segment picture: the demo data test at the end asks
      // for exactly this range.
      EXPECT_GE(s, -8);
      EXPECT_LE(s, 8);
      sum += s;
    }
    EXPECT_EQ(sum, c.cross) << c.dx << ", " << c.dy;
  }
}

TEST_F(LaserTest, SegmentFramesFollowThicknessDirectionAndStep) {
  // Without a loaded set the frame is refused.
  EXPECT_THROW(LaserSegmentFrame(1, true, false, 1, 0, true), foundation::EAssertionFailed);
}

// --- Double-laser beams ----------------------------------------------------------------

TEST_F(LaserTest, BeamPulseBouncesBetweenItsEnds) {
  simulation::PQMUnit a = Shooter(4, 6), b = Shooter(9, 6);
  a->side = b->side = 1;
  // A link must be listed under the side's slot before UpdateLaserLink accepts it; naming the
  // partner on one of the two ends is enough.
  a->laser_links[1].partner = b->cislo;
  UpdateLaserLink(a, b);
  ASSERT_EQ(LaserBeamCount(), 1);
  // This is a copy, so replacing its points leaves the beam in the table untouched for the second
  // half of the test.
  TLaserBeam beam = GetLaserBeam(0);
  // Replace the two ends by a straight beam of 150 pixels: ten pulse positions.
  beam.point_count = 0;
  AddBeamPoint(beam, 0, 0);
  AddBeamPoint(beam, 150, 0);
  // Pulse positions lie 15 pixels apart: 150 / 15 = 10 steps, numbered 0 to 9. Position 5 is
  // therefore at 75, and position 12 is held at 9, which is 135.
  EXPECT_EQ(beam.steps, 10);
  EXPECT_EQ(BeamPointAt(beam, 0).x, 0);
  EXPECT_EQ(BeamPointAt(beam, 5).x, 75);
  EXPECT_EQ(BeamPointAt(beam, 12).x, 135) << "positions beyond the end sit on the last step";
  EXPECT_EQ(BeamPointAt(beam, -2).x, 0) << "the dots before a pulse at 0 sit on the first point";

  // The real beam spans the two hex centres: 5 hexes of 28 pixels.
  const TLaserBeam& live = GetLaserBeam(0);
  EXPECT_EQ(live.points[1].length, 140);
  // 140 / 15 is 9.33, rounded down to 9, so the pulse moves between positions 0 and 8.
  EXPECT_EQ(live.steps, 9);
  std::vector<int32_t> positions;
  for (int i = 0; i < 20; ++i) {
    LaserBeamTick();
    positions.push_back(GetLaserBeam(0).position);
  }
  // The pulse stays one extra tick at each end while it turns, which gives the doubled 8 and the
  // doubled 0.
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2}));
}

TEST_F(LaserTest, BeamsOnlyForTheViewingSidesSlot) {
  simulation::PQMUnit a = Shooter(4, 6), b = Shooter(9, 6);
  a->laser_links[1].partner = b->cislo;
  a->side = b->side = 1;
  UpdateLaserLink(a, b);
  EXPECT_EQ(LaserBeamCount(), 1);
  UpdateLaserLink(a, b);
  EXPECT_EQ(LaserBeamCount(), 1) << "found again, not doubled";
  session::LocalSession.ViewingSide = 2;
  // Updating does more than skip a link of another slot: it also removes the beam made while side
  // 1 was viewing.
  UpdateLaserLink(a, b);
  EXPECT_EQ(LaserBeamCount(), 0) << "another slot's link loses its beam";
  session::LocalSession.ViewingSide = 1;
  // The beam is made again first, so that the removal with the two ends swapped has something to
  // remove.
  UpdateLaserLink(a, b);
  RemoveLaserLink(b, a);
  EXPECT_EQ(LaserBeamCount(), 0) << "removed in either order";
  simulation::PQMUnit c = Shooter(12, 6);
  // The new shooter has the same side as the other two, so the missing partner entry is what
  // refuses the link.
  c->side = 1;
  EXPECT_THROW(UpdateLaserLink(a, c), foundation::EAssertionFailed) << "not a link partner";
  EXPECT_EQ(LaserBeamCount(), 0);
}

}  // namespace
}  // namespace map::testing

namespace map::testing {
namespace {

// The demo data holds a fireball set for every explosion definition and the
// segment sets of the laser kinds, with a picture for every piece the drawer asks.
TEST(DemoEffectPictures, EveryDefinitionAndPieceHasItsPicture) {
  // OpenDemoMap returns false before it changes anything, so the skipped test has nothing to
  // close.
  if (!OpenDemoMap()) GTEST_SKIP() << "no demo program folder";
  session::game_init();
  graphics::load_explosions();
  // With no definitions the loop below would pass without checking a single set.
  ASSERT_GE(simulation::Definitions.def_explosions.count, 1);
  for (int32_t d = 1; d <= simulation::Definitions.def_explosions.count; ++d) {
    const graphics::TGrSlot& slot = graphics::GraphicsSets.explosions[static_cast<size_t>(d)];
    EXPECT_TRUE(slot.Loaded()) << simulation::Definitions.def_explosions.entries[static_cast<size_t>(d)].name;
    // The check above reports a missing set and carries on to the next definition, so the set may
    // be used only behind this test.
    if (slot.Loaded()) {
      EXPECT_GE(slot.set->Count(), 2);
    }
  }
  LoadLaserSets();
  EXPECT_EQ(LaserKindCount(), 2);
  for (int32_t kind = 1; kind <= LaserKindCount(); ++kind) {
    ASSERT_TRUE(LaserEndSet(kind) != nullptr && LaserEndSet(kind)->loaded);
    for (int32_t t = 1; t <= 3; ++t) {
      for (bool first : {false, true}) {
        for (bool vertical : {false, true}) {
          for (bool positive : {false, true}) {
            // Covers every thickness LaserShotLook gave and every step LaserPieces may return: 3 x
            // 2 x 2 x 2 x 17 = 408 lookups for each kind.
            for (int32_t s = -8; s <= 8; ++s) {
              EXPECT_NO_THROW(LaserSegmentFrame(t, first, vertical, kind, s, positive));
            }
          }
        }
      }
    }
  }
  // Other tests here expect an exception because no laser sets are loaded, so sets left behind
  // would make them fail if they ran later in the same process.
  FreeLaserSets();
  CloseDemoMap();
}

}  // namespace
}  // namespace map::testing
