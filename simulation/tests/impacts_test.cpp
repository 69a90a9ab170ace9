// Impacts: the list's due ticks, the hex patterns and their damage factors, and
// an attacker that is gone by the time its impact lands.
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/simulation_hooks.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Tests the impact list itself: when an entry falls due, which hexes it reaches, what share of the
// damage each hex takes and who gets the credit. Hits enter through queue_hit with a delay, or
// through add_impact with a due tick, and process_impacts lands those that are due. Targets have
// armour 1 and ample health, so a damage value of 30 shows as 300 at full share and the expected
// losses follow from the share alone. The last test watches the hook that reports queued shots in
// flight.
class ImpactsTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    saved_ = Definitions.game_constants;
  }
  void TearDown() override {
    Definitions.game_constants = saved_;
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // A person of side 1 at the hex with armour 1 and plenty of health.
  TQMHuman* Target(int32_t x, int32_t y) {
    TQMHuman* p = Person(1, 1, x, y);
    p->armour = 1;
    p->health = 100000;
    return p;
  }
  static int32_t loss(PQMUnit o) { return 100000 - o->health; }
  // Lands one impact of the type now.
  static void Land(int32_t type, PQMUnit attacker, int32_t x, int32_t y, int32_t strength,
                   TDamageValues values = {0, 30, 30, 30}) {
    // Due at the current tick, so the next line lands it; queue_hit would take a delay instead.
    add_impact(session::SessionValues.current_tick, type, attacker, values, x, y, strength);
    process_impacts();
  }
  TGameConstants saved_;
};

TEST_F(ImpactsTest, ImpactsLandOnTheirTickAndAreFreed) {
  TQMHuman* t = Target(5, 5);
  queue_hit(3, 8, nullptr, TDamageValues{0, 30, 0, 0}, 5, 5, 6);
  EXPECT_TRUE(impact_type_pending(8));
  // The hit is queued 3 ticks ahead, so calls at offsets 0, 1 and 2 must leave the target alone,
  // and the one at offset 3 lands it.
  for (int i = 0; i < 3; ++i) {
    process_impacts();
    EXPECT_EQ(loss(t), 0);
    ++session::SessionValues.current_tick;
  }
  process_impacts();
  EXPECT_EQ(loss(t), 100);  // 300 x 1/3 for a person
  EXPECT_FALSE(impact_type_pending(8));
  EXPECT_TRUE(impact_list().empty());
}

TEST_F(ImpactsTest, AThreeHexVehicleTakesAllOfAThreeHexHitAndAPersonAThird) {
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 1, 8, 8);
  v->armour = 1;
  v->health = 100000;
  // The target, its neighbour in direction 1 and in direction 0 (= 1 + 5 mod 6).
  for (int32_t d : {0, 1}) {
    const TPoint h = hex_step(8, 8, d);
    // The occupant is written straight into the map so that the vehicle fills the three hexes this
    // hit covers. Each hex adds a third, 100, and together they make 300; the person on one hex
    // gets a single share.
    map::Hex(h.x, h.y).occupant = v;
  }
  Land(4, nullptr, 8, 8, 1);
  EXPECT_EQ(loss(v), 300);
  TQMHuman* p = Target(12, 8);
  Land(4, nullptr, 12, 8, 1);
  EXPECT_EQ(loss(p), 100);
}

TEST_F(ImpactsTest, RocketSalvoRangesByRing) {
  // With range 1 only the target hex is hit.
  Definitions.game_constants.rocket_range = 1;
  TQMHuman* centre = Target(8, 8);
  TQMHuman* ring1 = Target(9, 8);
  Land(7, nullptr, 8, 8, 6);
  EXPECT_EQ(loss(centre), 300);
  EXPECT_EQ(loss(ring1), 0);
  Definitions.game_constants.rocket_range = 3;
  TQMHuman* ring2 = Target(10, 8);
  TQMHuman* ring3 = Target(11, 8);
  Land(7, nullptr, 8, 8, 6);
  // Sums both salvos, 300 + 300; the first one did nothing to ring 1, so the other figures come
  // from the second alone.
  EXPECT_EQ(loss(centre), 600);
  EXPECT_EQ(loss(ring1), 201);  // 67 % of 300
  EXPECT_EQ(loss(ring2), 99);   // 33 % of 300
  EXPECT_EQ(loss(ring3), 0);
}

TEST_F(ImpactsTest, AKamikazeHitsItsRingsAndDiesButNeverHitsItself) {
  Definitions.game_constants.kamikaze_range = 3;
  TQMHuman* bomber = Person(17, 2, 8, 8);
  bomber->health = 1000;
  // Kept because the bomber's record is gone by the time its number is looked up.
  const int32_t bomber_number = bomber->cislo;
  TQMHuman* ring1 = Target(8, 7);
  TQMHuman* ring2 = Target(8, 6);
  TQMHuman* ring3 = Target(8, 5);
  TQMHuman* ring4 = Target(8, 4);
  Land(19, bomber, 8, 8, 6, {0, 100, 0, 0});
  // Ring 1 takes the full 100 x 10, ring 2 takes 67 % and ring 3 takes 33 %. With the same range
  // of 3, the rocket salvo above already drops to 67 % in ring 1.
  EXPECT_EQ(loss(ring1), 1000);
  EXPECT_EQ(loss(ring2), 670);
  EXPECT_EQ(loss(ring3), 330);
  EXPECT_EQ(loss(ring4), 0);
  EXPECT_EQ(object_by_number(bomber_number), nullptr);
}

TEST_F(ImpactsTest, AnImpactWhoseAttackerIsGoneStillLandsWithoutCredit) {
  SetMutual(1, 2, 2);
  TQMHuman* shooter = Person(1, 2, 2, 2);
  TQMHuman* t = Target(8, 8);
  t->seen[2] = 1;
  const int32_t number = shooter->cislo;
  queue_hit(1, 8, shooter, TDamageValues{0, 30, 0, 0}, 8, 8, 6);
  // The shooter is destroyed while its hit is still one tick from landing.
  destroy_unit(shooter, false, false);
  // A newcomer under the same number is not the attacker.
  TQMHuman* newcomer = static_cast<TQMHuman*>(new_object_record(kKindPerson));
  // Reusing the number shows that the impact does not find its attacker by number alone; otherwise
  // the newcomer would gain experience and appear in hit_by.
  enter_object(newcomer, number);
  newcomer->side = 2;
  ++session::SessionValues.current_tick;
  process_impacts();
  EXPECT_EQ(loss(t), 100);
  EXPECT_EQ(newcomer->experience[1], 0);
  EXPECT_EQ(t->hit_by, -1);
}

TEST_F(ImpactsTest, IncendiaryShotsScatterAroundTheTarget) {
  // Each draw of stream 11 picks one of (strength, 0..5, 6, 6, 6) as the shift.
  int32_t moved = 0;
  for (int i = 0; i < 40; ++i) {
    const TImpact& r = queue_hit(2, 10, nullptr, TDamageValues{}, 8, 8, 6);
    // The shift is chosen when the hit is queued, so it can be read before anything lands.
    EXPECT_LE(hex_distance(8, 8, r.x, r.y), 1);
    moved += r.x != 8 || r.y != 8 ? 1 : 0;
  }
  // Only the extremes are ruled out: of the 40 shots at least one must move and at least one must
  // stay.
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, 40);
  // A strength above 6 keeps the hex first and fires in direction strength - 7.
  const TImpact& r = queue_hit(2, 10, nullptr, TDamageValues{}, 8, 8, 9);
  EXPECT_EQ(r.strength, 2);
}

TEST_F(ImpactsTest, TimeShiftEndsAfterItsCountdown) {
  raise_time_shift(8, 8, 2);
  EXPECT_EQ(map::Hex(8, 8).timeshift_mark, 1);
  EXPECT_EQ(map::Hex(10, 8).timeshift_mark, 1);
  EXPECT_EQ(map::Hex(11, 8).timeshift_mark, 0);
  TImpact& r = add_impact_plain(3, kImpactTimeShiftEnd, nullptr, 8, 8, 6);
  // The end impact carries the radius in values[1]; it must match the 2 used to raise the disc for
  // the same hexes to be lowered again.
  r.values[1] = 2;
  // The clock stands still here: the 3 counts calls, so the marks survive two of them and go on
  // the third.
  for (int i = 0; i < 2; ++i) {
    process_impacts();
    EXPECT_EQ(map::Hex(8, 8).timeshift_mark, 1);
  }
  process_impacts();
  EXPECT_EQ(map::Hex(8, 8).timeshift_mark, 0);
  EXPECT_EQ(map::Hex(10, 8).timeshift_mark, 0);
  EXPECT_TRUE(impact_list().empty());
}

}  // namespace

TEST_F(ImpactsTest, QueuedHitsAreShownInFlightByTheirType) {
  struct Shown {
    int32_t flight, x, y, node, attack_type;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
  // The hook stands in for the display and records the calls. It holds a reference to the local
  // vector, so it must be cleared before the test returns.
  SimulationHooks.register_missile = [&](PQMUnit, int32_t flight, int32_t x, int32_t y, int32_t node, int32_t type) {
    shown.push_back({flight, x, y, node, type});
  };
  TQMHuman* shooter = Person(1, 1, 3, 3);
  struct Case {
    int32_t type;
    bool shown;
    Shown expected;
  };
  // Most shown types report an attack type of -1, but 28 reports itself and 29 reports 8. Type 10
  // flies for 10 ticks where the others keep the queued delay of 8, and types 2, 13 and 19 are not
  // reported.
  const Case cases[] = {
      {4, true, {8, 9, 9, 2, -1}},   {6, true, {8, 9, 9, 2, -1}},  {23, true, {8, 9, 9, 2, -1}},
      {28, true, {8, 9, 9, 2, 28}},  {29, true, {8, 9, 9, 2, 8}},  {10, true, {10, 9, 9, 2, -1}},
      {2, false, {}},                {13, false, {}},              {19, false, {}}};
  for (const Case& c : cases) {
    shown.clear();
    queue_hit(8, c.type, shooter, TDamageValues{}, 9, 9, 2);
    // Checked first, so that shown[0] exists when it is read.
    ASSERT_EQ(shown.size(), c.shown ? 1u : 0u) << "type " << c.type;
    if (c.shown) {
      EXPECT_EQ(shown[0], c.expected) << "type " << c.type;
    }
  }
  shown.clear();
  queue_hit(8, 4, nullptr, TDamageValues{}, 9, 9, 2);
  EXPECT_TRUE(shown.empty()) << "nothing flies without a shooter";
  SimulationHooks.register_missile = nullptr;
}
