// The world-state digest: every synchronised change shows, the drawing state and
// the addresses of records do not.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"
#include "rules_fixture.h"
#include "map/model/sight.h"

namespace {

using namespace rules_test;

// Every Build call overwrites these pointers, so they name the objects of the latest world;
// nothing may use them before the first Build.
class WorldDigestTest : public RulesFixture {
 public:
  // The streams are seeded and the credits set before anything is created, since both count in the
  // digest. Two builds must start from the same values to give the same digest.
  void Build() {
    foundation::InitRandomStreams(7);
    RulesState.SearchCredits = 100;
    person = Person(1, 1, 3, 3);
    vehicle = Vehicle(1, kCannon, 2, 6, 4);
    building = Building(kDepot, 1, 10, 8);
    crate = Crate(1, 12, 12, 3);
    Task(person, 'M', nullptr, 9, 9);
  }
  TQMHuman* person = nullptr;
  TQMVehicle* vehicle = nullptr;
  TQMBuilding* building = nullptr;
  PQMUnit crate = nullptr;
};

TEST_F(WorldDigestTest, TheSameWorldBuiltTwiceHasTheSameDigest) {
  Build();
  const uint64_t first = WorldStateDigest();
  EXPECT_EQ(WorldStateDigest(), first);
  // Other records at other addresses: the digest names objects by number.
  std::vector<PQMUnit> padding;
  // The padding records are held until the second digest is taken, so the rebuilt objects cannot
  // reuse their memory.
  for (int i = 0; i < 5; ++i) padding.push_back(new_object_record(kKindVehicle));
  engine::ResetEngineParts({"world objects"});
  // Only the world objects are reset here and the map stays, so hexes the first world occupied are
  // emptied by hand; occupancy counts in the digest.
  for (int32_t x = 0; x < 20; ++x) map::Hex(x, 3).occupant = nullptr;
  map::Hex(6, 4).occupant = map::Hex(10, 8).occupant = nullptr;
  Build();
  EXPECT_EQ(WorldStateDigest(), first);
  for (PQMUnit o : padding) free_object_record(o);
}

TEST_F(WorldDigestTest, EverySynchronisedChangeShows) {
  // The changes receive the test object and read its pointers only when called, because each case
  // builds its world after this table is made. The sight counter becomes 256, whose low byte is 0,
  // so a digest of that byte alone would take it for 0.
  const struct {
    const char* what;
    std::function<void(WorldDigestTest&)> change;
  } cases[] = {
      {"a position", [](WorldDigestTest& t) { t.person->x = 4; }},
      {"a person's skill", [](WorldDigestTest& t) { t.person->skill[2] = 3; }},
      {"a task parameter", [](WorldDigestTest& t) { t.person->tasks->param2 = 1; }},
      {"a task appended", [](WorldDigestTest& t) { Task(t.person, 'M', nullptr, 2, 2); }},
      {"a reference", [](WorldDigestTest& t) { t.person->action_target = t.vehicle; }},
      {"fuel", [](WorldDigestTest& t) { t.vehicle->fuel = 1; }},
      {"a step's end tilt", [](WorldDigestTest& t) { t.vehicle->lean[1] = 2; }},
      {"a building's base", [](WorldDigestTest& t) { t.building->base = 2; }},
      {"progress", [](WorldDigestTest& t) { t.building->faze = 3; }},
      {"the grid's occupancy", [](WorldDigestTest& t) { map::Hex(0, 0).occupant = t.person; }},
      {"a sight counter", [](WorldDigestTest&) { map::MutableSightCounter(5, 5, 2) = 256; }},
      {"the credits", [](WorldDigestTest&) { RulesState.SearchCredits = 99; }},
      {"the round-robin start", [](WorldDigestTest&) { RulesState.round_robin_start = 2; }},
      {"a synchronised stream", [](WorldDigestTest&) { foundation::RandStream6(10); }},
  };
  // Each case gets a new map, because some changes write to the grid and sight counters. The
  // round-robin start is restored here since Build does not set it; Build restores the credits and
  // the streams.
  for (const auto& c : cases) {
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
    RulesState.round_robin_start = 1;
    Build();
    const uint64_t before = WorldStateDigest();
    c.change(*this);
    EXPECT_NE(WorldStateDigest(), before) << c.what;
  }
}

// The changes pile up and are checked once at the end, so a failure does not tell which of them
// showed.
TEST_F(WorldDigestTest, DrawingStateDoesNotShow) {
  Build();
  const uint64_t before = WorldStateDigest();
  person->draw_x = 77;
  person->hit_clock2 = 12345;
  vehicle->hit_clock = 23456;
  building->alert_clock = 34567;  // the display clock's stamps
  vehicle->from_px = 9;
  building->missile_tick = 5;
  // Only this element is left out of the digest: lean[1] of the same array must show, as the
  // previous test checks.
  vehicle->lean[2] = 3;  // the tilt shown, set by the drawer on every frame
  building->attack_d = 7;  // a resting turret's reload pictures, set by the drawer
  crate->anim_state = 4;  // the picture variant a crate's landing drew
  foundation::RandStream7(10);  // barks
  foundation::RandStream17(10);  // pictures
  EXPECT_EQ(WorldStateDigest(), before);
}

}  // namespace
