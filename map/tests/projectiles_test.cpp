// Projectiles in flight: the look of each attack type, the path and arc tick by
// tick, the landing, the smoke trail, the flight direction and the saved records.
#include <gtest/gtest.h>

#include <stdio.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/text/tokenizer.h"
#include "map/drawers/effect_saved_sections.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/tests/map_test_support.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace map::testing {
namespace {

// Flies projectiles over a small map by setting the session tick by hand and calling StepMissiles,
// then reads the slots directly. RegisterMissile fills a slot from a shooter, a flight time and a
// target; stepping derives position, trail and angle from the tick, and a landing frees the slot
// and may start an explosion. The slots, explosions, definitions and tick are global, so the
// fixture clears or restores what the tests change. The later tests pass slots through saved
// records and the text section, and expect bad input to leave no projectile behind.
class ProjectileTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    CreateMap(30, 20);
    ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 1; });
    // The explosion definitions are shared with the rest of the program, so they are kept here and
    // put back in TearDown.
    saved_ = simulation::Definitions.def_explosions;
    simulation::Definitions.def_explosions = {};
    simulation::Definitions.def_explosions.count = 1;
    // The one definition shows every group from 1 to 13, so a landing finds a picture whichever of
    // them it asks for.
    for (int g = 1; g <= 13; ++g) simulation::Definitions.def_explosions.entries[1].types[static_cast<size_t>(g)] = 1;
    ClearMissiles();
    ClearExplosions();
    ClearLasers();
    session::LocalSession.ViewingSide = 1;
    // Flights in these tests start at tick 100 unless a test sets another tick, so a flight time
    // of 20 gives arrival tick 120.
    Tick(100);
  }
  void TearDown() override {
    ClearMissiles();
    ClearExplosions();
    simulation::Definitions.def_explosions = saved_;
    engine::ResetEngineParts({"world objects"});
    session::LocalSession.ViewingSide = 0;
    MapTest::TearDown();
  }
  static void Tick(int32_t t) { session::SessionValues.current_tick = t; }
  // A shooter standing on the hex: a building (its shots start on its hex).
  simulation::PQMUnit Shooter(int32_t x, int32_t y, int32_t nation = 1, int32_t side = 2) {
    simulation::PQMUnit o = simulation::new_object_record(simulation::kKindBuilding);
    simulation::enter_object(o, simulation::WorldState.ObjectTableCount + 1);
    o->x = x;
    o->y = y;
    o->placed = 1;
    o->nation = static_cast<uint8_t>(nation);
    o->side = static_cast<uint8_t>(side);
    // Index 1 matches the ViewingSide chosen in SetUp, so the shooter counts as seen by the
    // viewer.
    o->seen[1] = 1;
    // The hex keeps pointing at this object; tests that place shooters in a loop clear the
    // occupant themselves.
    Hex(x, y).occupant = o;
    return o;
  }
  static TPoint NodePixel(int32_t x, int32_t y, int32_t node) {
    const TPoint n = simulation::hex_to_node_with_dir(x, y, node);
    return node2pixel(n.x, n.y);
  }
  static const TStrela& Only() {
    EXPECT_EQ(ActiveMissileCount(), 1);
    // The result refers to the slot itself, so a test that holds it sees each later step without
    // asking again.
    return MissileSlot(FirstMissile());
  }
  static int32_t ActiveExplosions() {
    int32_t n = 0;
    for (const TExplosion& e : ExplosionSlots()) n += e.active != 0;
    return n;
  }
  simulation::tdefexplosions saved_;
};

TEST_F(ProjectileTest, EachAttackTypeFliesWithItsKindLandingArcAndSide) {
  struct Case {
    int32_t type, nation, kind, landing, arc, side;
  };
  // The nation matters for types 7 and 23: type 7 flies as kind 7, 9 or 8 for nations 1, 2 and 3.
  // A landing of -1 means that no explosion follows.
  const Case cases[] = {{4, 1, 1, 1, 10, 0},  {6, 2, 2, 2, 85, 0},  {7, 1, 7, 4, 10, 2}, {7, 2, 9, 4, 10, 2},
                        {7, 3, 8, 4, 10, 2},  {9, 1, 3, -1, 10, 0}, {10, 3, 5, -1, 10, 0}, {15, 1, 1, -1, 10, 0},
                        {16, 1, 1, 3, 10, 0}, {23, 1, 4, -1, 85, 2}, {23, 3, 6, -1, 85, 2}};
  for (const Case& c : cases) {
    ClearMissiles();
    simulation::PQMUnit s = Shooter(5, 5, c.nation);
    s->attack_type = static_cast<uint8_t>(c.type);
    // The arguments after the shooter are flight time, target column, row and node, then the
    // attack type, where -1 takes the shooter's own.
    RegisterMissile(s, 12, 9, 7, 3, -1);
    const TStrela& m = Only();
    EXPECT_EQ(m.kind, c.kind) << "type " << c.type << " nation " << c.nation;
    EXPECT_EQ(m.landing, c.landing) << "type " << c.type;
    // Without a landing the target hex is not kept either, and -1 stands in its place.
    EXPECT_EQ(m.landing_x, c.landing == -1 ? -1 : 9) << "type " << c.type;
    EXPECT_EQ(m.arc, c.arc) << "type " << c.type;
    EXPECT_EQ(m.side, c.side) << "type " << c.type;
    // The arrival tick is the current tick plus the flight time, 100 + 12.
    EXPECT_EQ(m.arrival_tick, 112);
    const TPoint end = NodePixel(9, 7, 3);
    EXPECT_EQ(m.end_x, end.x);
    EXPECT_EQ(m.end_y, end.y);
    EXPECT_EQ(m.end_z, m.start_z);
    // Frees the hex for the next shooter, which is placed on the same one.
    Hex(5, 5).occupant = nullptr;
  }
}

TEST_F(ProjectileTest, TypesWithoutAPictureAndForeignRocketsRegisterNothing) {
  // Nation 0 has no kind for type 7, although nations 1 to 3 do, so that type is refused along
  // with the unpictured ones.
  simulation::PQMUnit s = Shooter(5, 5, 0);
  for (int32_t type : {1, 5, 7, 12, 27}) {
    EXPECT_THROW(RegisterMissile(s, 10, 8, 8, 6, type), foundation::EAssertionFailed) << "type " << type;
  }
  EXPECT_EQ(ActiveMissileCount(), 0);
}

TEST_F(ProjectileTest, ABeamOfAnUnseenShooterShowsNothingUnderFog) {
  simulation::PQMUnit s = Shooter(5, 5);
  s->seen[1] = 0;
  RegisterMissile(s, 10, 8, 8, 6, 8);
  EXPECT_EQ(LaserShotCount(), 0);
  EXPECT_EQ(ActiveMissileCount(), 0) << "a beam never takes a slot";
}

TEST_F(ProjectileTest, AShellFollowsItsArcAndLandsAfterItsArrivalTick) {
  simulation::PQMUnit s = Shooter(5, 5);
  RegisterMissile(s, 20, 15, 9, 6, 6);  // mortar: arc 85
  const TStrela& m = Only();
  // Widened to 64 bits, and divided as whole numbers below, so the expected path drops fractions
  // towards zero.
  const int64_t dx = m.end_x - m.start_x, dy = m.end_y - m.start_y;
  for (int32_t t = 100; t <= 120; ++t) {
    Tick(t);
    StepMissiles();
    const int32_t r = 120 - t;
    // The lift is half a sine wave over the flight. At tick 105 it is sin(pi / 4) * 85, rounded to
    // 60, and at tick 110 it peaks at 85.
    const int32_t lift = static_cast<int32_t>(foundation::Round(std::sin(M_PI * (20 - r) / 20) * 85));
    EXPECT_EQ(m.ticks_left, r);
    // The place is counted back from the end by the ticks left, so with 0 left the shell is
    // exactly on its target, whatever the division dropped before.
    EXPECT_EQ(m.cur_x, m.end_x - r * dx / 20) << "tick " << t;
    // Screen y grows downwards, so the lift is subtracted here and added to the height below.
    EXPECT_EQ(m.cur_y, m.end_y - r * dy / 20 - lift) << "tick " << t;
    EXPECT_EQ(m.cur_z, m.start_z + lift) << "tick " << t;
  }
  EXPECT_EQ(m.cur_x, m.end_x);
  EXPECT_EQ(m.cur_y, m.end_y) << "no lift left at the end";
  EXPECT_EQ(ActiveExplosions(), 0) << "still in flight at its arrival tick";
  // The landing waits for a tick greater than the arrival tick, so the shell is still shown on its
  // target at tick 120.
  Tick(121);
  StepMissiles();
  EXPECT_EQ(ActiveMissileCount(), 0);
  ASSERT_EQ(ActiveExplosions(), 1);
  EXPECT_EQ(ExplosionSlots()[0].x, 15);
  EXPECT_EQ(ExplosionSlots()[0].point, 6);
}

TEST_F(ProjectileTest, ALandingOnAVehicleOrBuildingIsTheHardHit) {
  // Definition 1 alone shows gun hits (group 2), definition 2 alone the hard hit
  // (explosion 13, group 13): the variant tells which explosion started.
  auto& defs = simulation::Definitions.def_explosions;
  defs.count = 2;
  defs.entries[1].types = {};
  defs.entries[1].types[2] = 1;
  defs.entries[2].types = {};
  defs.entries[2].types[13] = 1;
  for (bool hard : {false, true}) {
    ClearMissiles();
    ClearExplosions();
    Tick(100);
    simulation::PQMUnit s = Shooter(5, 5);
    s->attack_type = 4;
    // A building on the target hex is what turns the gun hit into the hard one.
    if (hard) Shooter(12, 8);
    RegisterMissile(s, 0, 12, 8, 6, -1);
    // The arrival tick is 100 as well, and stepping at that tick must not land the shell yet.
    Tick(100);
    StepMissiles();
    EXPECT_EQ(ActiveMissileCount(), 1) << "flight time 0 lands on the next tick";
    Tick(101);
    StepMissiles();
    EXPECT_EQ(ActiveMissileCount(), 0);
    ASSERT_EQ(ActiveExplosions(), 1);
    EXPECT_EQ(ExplosionSlots()[0].x, 12);
    // The variant is the number of the definition that was used, and each of the two definitions
    // serves just one of the groups.
    EXPECT_EQ(ExplosionSlots()[0].variant, hard ? 2 : 1);
    Hex(5, 5).occupant = nullptr;
    Hex(12, 8).occupant = nullptr;
  }
}

TEST_F(ProjectileTest, TheTrailLeavesOutPointsOlderThanTheStart) {
  simulation::PQMUnit s = Shooter(5, 5);
  s->attack_type = 4;
  RegisterMissile(s, 20, 20, 12, 6, -1);
  const TStrela& m = Only();
  const double dx = m.end_x - m.start_x, dy = m.end_y - m.start_y;
  for (int32_t t = 100; t <= 115; ++t) {
    Tick(t);
    StepMissiles();
    const int32_t r = 120 - t;
    // The arc for type 4 is 10, and the lift is that of the shell now, not of the moment the point
    // was passed; all points share it.
    const double lift = std::sin(M_PI * (20 - r) / 20) * 10;
    for (int32_t i = 1; i <= kTrailPoints; ++i) {
      const TTrailPoint& p = m.trail[static_cast<size_t>(i - 1)];
      // Point i lies i ticks behind the shell. At tick 103 there are 17 ticks left, so points 1 to
      // 3 are used and point 4, at 21, would lie before the start.
      if (r + i > 20) {
        EXPECT_EQ(p.x, kNoTrailPoint) << "tick " << t << " point " << i;
        continue;
      }
      EXPECT_EQ(p.x, foundation::Round(m.end_x - dx * (r + i) / 20)) << "tick " << t << " point " << i;
      const int32_t base_y = static_cast<int32_t>(foundation::Round(m.end_y - dy * (r + i) / 20 - lift));
      // The sideways play grows with the point's age, so y is checked against a range while x has
      // to match exactly.
      EXPECT_LE(std::abs(p.y - base_y), 3 * i) << "the wiggle moves point i by at most 3 i";
    }
  }
  int32_t used = 0;
  for (const TTrailPoint& p : m.trail) used += p.x != kNoTrailPoint;
  // At tick 115 the oldest point has 5 + 10 = 15 ticks to go, well within the flight of 20.
  EXPECT_EQ(used, 10) << "15 ticks into the flight every point is used";
}

TEST_F(ProjectileTest, AcrossTheScreenIs90Or270AndDownIs180) {
  struct Case {
    int32_t to_x, to_y, angle;
  };
  // Shots from hex (10, 10) at mid-flight, where the arc neither rises nor falls.
  const Case cases[] = {{16, 10, 90}, {7, 10, 270}};
  for (const Case& c : cases) {
    ClearMissiles();
    Tick(100);
    simulation::PQMUnit s = Shooter(10, 10);
    s->attack_type = 9;
    RegisterMissile(s, 20, c.to_x, c.to_y, 6, -1);
    TStrela& m = MissileSlot(FirstMissile());
    // Levels the path, so that the angle does not depend on where the target node lies within its
    // hex.
    m.end_y = m.start_y;
    // Halfway through the flight the arc is at its top and adds no slope of its own to the
    // direction.
    Tick(110);
    StepMissiles();
    EXPECT_EQ(m.angle, c.angle) << c.to_x;
    // Straight down the screen.
    m.end_x = m.start_x;
    m.end_y = m.start_y + 300;
    // Stepping again at the same tick works out the angle anew from the changed end point.
    StepMissiles();
    EXPECT_EQ(m.angle, 180);
    Hex(10, 10).occupant = nullptr;
  }
}

TEST_F(ProjectileTest, AFullPoolRegistersNothing) {
  simulation::PQMUnit s = Shooter(5, 5);
  s->attack_type = 9;
  // Marking slots active is enough to fill the pool, as the search for a free slot looks at that
  // flag.
  for (int32_t i = 0; i < kMissileSlots; ++i) MissileSlot(i).active = 1;
  EXPECT_EQ(FindFreeMissileSlot(), -1);
  EXPECT_THROW(RegisterMissile(s, 5, 8, 8, 6, -1), foundation::EAssertionFailed);
  MissileSlot(17).active = 0;
  EXPECT_EQ(FindFreeMissileSlot(), 17);
  RegisterMissile(s, 5, 8, 8, 6, -1);
  // Kind 3 is what type 9 gives for nation 1, which shows that the projectile went into the one
  // free slot.
  EXPECT_EQ(MissileSlot(17).kind, 3);
}


TEST_F(ProjectileTest, TheWalksReachEverySlotHandedOutAndAClearStartsAtTheFirst) {
  simulation::PQMUnit s = Shooter(5, 5);
  RegisterMissile(s, 3, 8, 8, 6, 6);
  RegisterMissile(s, 30, 9, 9, 6, 6);
  RegisterMissile(s, 30, 10, 10, 6, 6);
  // A slot written by its index, far above the others, is in use as any other.
  MissileSlot(kMissileSlots - 1) = MissileSlot(2);
  // Leaves a gap in the middle, which the walk has to step over instead of stopping there.
  MissileSlot(1).active = 0;
  EXPECT_EQ(ActiveMissileCount(), 3);
  std::vector<int32_t> found;
  for (int32_t i = FirstMissile(); i >= 0; i = NextMissile(i)) found.push_back(i);
  EXPECT_EQ(found, (std::vector<int32_t>{0, 2, kMissileSlots - 1}));
  // Jumps past arrival tick 103 of the first projectile, which must land although no step was made
  // at that tick. The others arrive at 130 and have 20 ticks left.
  Tick(110);
  StepMissiles();
  EXPECT_EQ(MissileSlot(0).active, 0) << "landed after its arrival tick";
  EXPECT_EQ(MissileSlot(kMissileSlots - 1).ticks_left, 20) << "the highest slot is stepped too";
  EXPECT_EQ(MissileSlot(2).ticks_left, 20);
  ClearMissiles();
  EXPECT_EQ(ActiveMissileCount(), 0);
  EXPECT_EQ(FirstMissile(), -1);
  RegisterMissile(s, 3, 8, 8, 6, 6);
  EXPECT_EQ(FirstMissile(), 0);
  EXPECT_EQ(MissileSlot(kMissileSlots - 1).active, 0) << "the clear reached it";
}
TEST_F(ProjectileTest, AReloadedProjectileFliesOnAsItsTwin) {
  simulation::PQMUnit s = Shooter(5, 5, 2);
  s->attack_type = 7;
  RegisterMissile(s, 30, 22, 14, 2, -1);
  // Nine steps are taken first, so that the record is made in mid-flight and not straight after
  // registration.
  for (int32_t t = 100; t <= 108; ++t) {
    Tick(t);
    StepMissiles();
  }
  std::vector<TMissileRecord> saved;
  for (int32_t i = FirstMissile(); i >= 0; i = NextMissile(i)) saved.push_back(MissileRecordOf(MissileSlot(i)));
  ASSERT_EQ(saved.size(), 1u);
  // The twin flies on in slot 0; the reloaded copy is put into slot 1.
  RestoreMissile(saved[0]);
  ASSERT_EQ(ActiveMissileCount(), 2);
  for (int32_t t = 109; t <= 140; ++t) {
    Tick(t);
    StepMissiles();
    // The comparison goes on after the landing at tick 131, so the two freed slots must match as
    // well. Trail points are part of the record, so any play in them has to come out the same for
    // both slots.
    EXPECT_EQ(MissileRecordOf(MissileSlot(0)), MissileRecordOf(MissileSlot(1))) << "tick " << t;
  }
  EXPECT_EQ(ActiveMissileCount(), 0);
}

TEST_F(ProjectileTest, BadSavedRecordsAreRefusedWhole) {
  TMissileRecord good;
  good.params = {1, 100, 120, 5, 10, 90, 1, 4, 4, 6, 3, -2, 0, 1};
  for (TTrailPoint& p : good.trail) p = {kNoTrailPoint, 0, 0};
  EXPECT_EQ(MissileRecordFault(good), "");
  struct Case {
    size_t index;
    int32_t value;
  };
  // Each case changes one number of a sound record, so the refusal can be put down to that number.
  // For index 0, the kind, 0 and 10 lie just outside the kinds 1 to 9.
  const Case cases[] = {{0, 0}, {0, 10}, {6, 5}, {7, 500}, {9, 7}, {12, 9}, {13, 2}, {1, 20000000}};
  for (const Case& c : cases) {
    TMissileRecord bad = good;
    bad.params[c.index] = c.value;
    EXPECT_NE(MissileRecordFault(bad), "") << c.index;
    EXPECT_THROW(RestoreMissile(bad), foundation::ELoadError) << c.index;
  }
  TMissileRecord far = good;
  far.draw[4] = -20000000;
  EXPECT_THROW(RestoreMissile(far), foundation::ELoadError);
  // A refused record must not have taken a slot, not even for a moment that the caller could see.
  EXPECT_EQ(ActiveMissileCount(), 0);
  RestoreMissile(good);
  EXPECT_EQ(ActiveMissileCount(), 1);
}

std::string WrittenMissiles() {
  foundation::tsoubor f;
  char* written = nullptr;
  size_t length = 0;
  f.out = open_memstream(&written, &length);
  WriteMissileSection(f);
  // The memory stream sets the pointer and the length when it is flushed or closed, so the text
  // can be copied only after this. The buffer then belongs to the caller and has to be freed.
  foundation::soubor_close(f);
  std::string text(written, length);
  free(written);
  return text;
}

void ReadMissiles(std::string text) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), "test.sav");
  // The section reader starts behind its opening keyword, which the caller is expected to have
  // taken already.
  EXPECT_EQ(foundation::soubor_read_token(f), "MISSILES");
  ReadMissileSection(f);
}

TEST_F(ProjectileTest, TheMissileSectionRoundTripsThroughText) {
  simulation::PQMUnit s = Shooter(5, 5, 3);
  RegisterMissile(s, 30, 22, 14, 2, 7);
  RegisterMissile(s, 12, 9, 9, 6, 6);
  // A few steps give the records a position and trail that differ from those of a fresh
  // registration.
  for (int32_t t = 100; t <= 104; ++t) {
    Tick(t);
    StepMissiles();
  }
  const TMissileRecord first = MissileRecordOf(MissileSlot(0)), second = MissileRecordOf(MissileSlot(1));
  const std::string text = WrittenMissiles();
  MissileSlot(5).active = 1;  // reading frees every slot first
  ReadMissiles(text);
  ASSERT_EQ(ActiveMissileCount(), 2) << text;
  EXPECT_EQ(MissileRecordOf(MissileSlot(0)), first);
  EXPECT_EQ(MissileRecordOf(MissileSlot(1)), second);
}

TEST_F(ProjectileTest, BrokenMissileSectionsAreRefusedWithFileAndLine) {
  const std::string params = "PARAMS 1 100 120 5 10 90 1 4 4 6 3 -2 0 1\n DRAW 0 0 0 0 0 0 0 0 0\n";
  const std::string good = "MISSILES\n ONE_MISSILE " + params + " SMOKE_ELEMENTS 0\n END_OF_ONE_MISSILE\n";
  // The first three texts begin with a sound projectile, so they also show that an error further
  // on discards what was read before it.
  const std::string broken[] = {
      good,                                                                    // no end
      good + " ONE_MISSILE " + params + " SMOKE_ELEMENTS 11\n END_OF_MISSILES",  // too many points
      good + " ONE_MISSILE " + params + " SMOKE_ELEMENTS 0\n END_OF_MISSILES",   // record without its end
      "MISSILES\n ONE_MISSILE PARAMS 12 100 120 5 10 90 1 4 4 6 3 -2 0 1\n DRAW 0 0 0 0 0 0 0 0 0\n"
      " SMOKE_ELEMENTS 0\n END_OF_ONE_MISSILE\nEND_OF_MISSILES",                // kind 12
      "MISSILES\n ONE_MISSILE PARAMS 1 2 x\nEND_OF_MISSILES",
  };
  for (const std::string& text : broken) {
    try {
      ReadMissiles(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const foundation::ELoadError& e) {
      // The message has to name the file and line, since that is what helps to find the fault in a
      // saved game.
      EXPECT_NE(std::string(e.what()).find("test.sav, line "), std::string::npos) << e.what();
    }
    EXPECT_EQ(ActiveMissileCount(), 0) << text;
  }
  // The same record with its closing keyword is accepted, so the refusals above are not caused by
  // the shared text.
  ReadMissiles(good + "END_OF_MISSILES");
  EXPECT_EQ(ActiveMissileCount(), 1);
}

}  // namespace
}  // namespace map::testing
