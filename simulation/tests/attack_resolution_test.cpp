// Attack resolution: each attack type's instant hit or queued impact with its
// hex, delay and strength; the shrapnel fan; the announcement; and the real
// functions the fan is computed with.
#include <cmath>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "map/model/seeing_sources.h"
#include "simulation/attack_resolution.h"
#include "simulation/combat_state.h"
#include "simulation/exact_math.h"
#include "simulation/impacts.h"
#include "simulation/side_contacts.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// The shooters belong to side 2 and the targets to side 1, and the two are made hostile. Queued
// impacts, heat and seeing sources live in shared state, so they are cleared both before and after
// each test.
class AttackResolutionTest : public RulesFixture {
 protected:
  // The common world has to exist before the combat state is reset and the relation between the
  // sides is set. TearDown goes the other way round and clears its own state first.
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    map::ClearSeeingSources();
    SetMutual(1, 2, 2);
  }
  void TearDown() override {
    map::ClearSeeingSources();
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  TQMHuman* Shooter(int32_t type, int32_t x, int32_t y) {
    TQMHuman* p = Person(1, 2, x, y);
    p->attack_type = static_cast<uint8_t>(type);
    p->attack_values = {0, 10, 20, 30};
    return p;
  }
  TQMHuman* Target(int32_t x, int32_t y) {
    TQMHuman* t = Person(1, 1, x, y);
    // With armour 1 and the values given to Shooter, a direct hit takes 100 of 1000 health, which
    // is where the 900 in the tests comes from.
    t->armour = 1;
    return t;
  }
  // New impacts are put at the front of the list, so the front is the one just queued even when
  // earlier ones are still waiting.
  static const TImpact& last() { return impact_list().front(); }
};

TEST_F(AttackResolutionTest, QueuedImpactsByType) {
  const struct {
    int32_t type, target_x;  // the shooter stands at (4, 8), the target on row 8
    int32_t delay;
    int32_t strength;  // -1: a random direction 0..5
    TDamageValues values;
  } cases[] = {
      {2, 5, 1, -1, {0, 10, 20, 30}},         {2, 4, 0, -1, {0, 10, 20, 30}},
      {4, 7, 6, -1, {0, 10, 20, 30}},         {7, 7, 6, -1, {0, 10, 20, 30}},
      {8, 10, 5, 6, {0, 10, 20, 30}},         {29, 6, 3, 6, {0, 10, 20, 30}},
      {17, 9, 10, 6, {0, 40, 80, 120}},       {28, 9, 10, 6, {0, 2, 5, 7}},
  };
  for (const auto& c : cases) {
    TQMHuman* s = Shooter(c.type, 4, 8);
    // The target object is null and the last argument is 0, so the shot goes at a bare hex and the
    // shooter's own attack type applies.
    resolve_attack(s, nullptr, c.target_x, 8, false, 0);
    ASSERT_FALSE(impact_list().empty());
    const TImpact& r = last();
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.due - session::SessionValues.current_tick, c.delay) << "type " << c.type;
    EXPECT_EQ(r.x, c.target_x);
    EXPECT_EQ(r.y, 8);
    if (c.strength >= 0) {
      EXPECT_EQ(r.strength, c.strength) << "type " << c.type;
    } else {
      EXPECT_LE(r.strength, 5);
    }
    EXPECT_EQ(r.values, c.values) << "type " << c.type;
    EXPECT_EQ(r.attacker.get(), s);
  }
}

TEST_F(AttackResolutionTest, InstantHitsLandAtOnce) {
  // These types apply their damage inside the call. The list of impacts must stay empty, or the
  // same shot would count a second time when the impact falls due.
  for (int32_t type : {0, 1, 3, 5, 11, kAttackDismantling}) {
    TQMHuman* s = Shooter(type, 4, 8);
    TQMHuman* t = Target(5, 8);
    resolve_attack(s, t, 5, 8, false, 0);
    EXPECT_EQ(t->health, 900) << "type " << type;
    EXPECT_TRUE(impact_list().empty());
  }
  // The caller's type wins over the attacker's own.
  TQMHuman* s = Shooter(2, 4, 8);
  TQMHuman* t = Target(5, 8);
  // The shooter's own type 2 would queue an impact. The 1 in the last argument replaces it, and
  // the damage is there at once.
  resolve_attack(s, t, 5, 8, false, 1);
  EXPECT_EQ(t->health, 900);
}

TEST_F(AttackResolutionTest, FlameLandsTwoHexesAheadWhateverTheTarget) {
  TQMVehicle* v = Vehicle(kControlComputer, rules_test::kCannon, 2, 8, 8);
  v->attack_type = kAttackFlame;
  v->dir = 1;
  // The target hex (3, 3) lies away from the line of fire and has no effect: the impact is two
  // hexes from (8, 8) along the vehicle's heading, due on the next tick.
  resolve_attack(v, nullptr, 3, 3, true, 0);
  const TImpact& r = last();
  EXPECT_EQ(r.type, kAttackFlame);
  EXPECT_EQ((TPoint{r.x, r.y}), hex_step(8, 8, 1, 2));
  EXPECT_EQ(r.strength, 1);
  EXPECT_EQ(r.due, session::SessionValues.current_tick + 1);
  EXPECT_EQ(v->activity, 39);
  // The flame runs as an activity of the vehicle for as long as the weapon's firing interval,
  // which is read from the definition of the mounted cannon.
  EXPECT_EQ(v->activity_duration, Definitions.def_vehicles.weapons[rules_test::kCannon].attack.frequency);
  EXPECT_TRUE(v->activity_changed);
}

TEST_F(AttackResolutionTest, ScatterAndFireLineOfMortarsAndIncendiaries) {
  TQMHuman* s = Shooter(6, 4, 8);
  // The scatter is drawn at random, so the shot is repeated. The impact may land on the target hex
  // or on a neighbour, while the delay for 5 hexes stays at 15 ticks.
  for (int i = 0; i < 30; ++i) {
    resolve_attack(s, nullptr, 9, 8, false, 0);
    EXPECT_LE(hex_distance(9, 8, last().x, last().y), 1);
    EXPECT_EQ(last().due, session::SessionValues.current_tick + 15);
  }
  // A side with upgrade 19 never scatters.
  const auto saved = Definitions.def_upgrades.upgrades[19];
  // This changes the shared definitions. The whole entry was copied before and is put back ahead
  // of the incendiary shots.
  Definitions.def_upgrades.upgrades[19].values[0] = 1;
  for (int i = 0; i < 10; ++i) {
    resolve_attack(s, nullptr, 9, 8, false, 0);
    EXPECT_EQ((TPoint{last().x, last().y}), (TPoint{9, 8}));
  }
  Definitions.def_upgrades.upgrades[19] = saved;
  // Incendiaries carry the direction of fire, plus 7 within two hexes.
  TQMHuman* burner = Shooter(10, 4, 8);
  resolve_attack(burner, nullptr, 6, 8, false, 0);
  EXPECT_EQ(last().due, session::SessionValues.current_tick + 18);
  EXPECT_LE(hex_distance(6, 8, last().x, last().y), 1);
  EXPECT_EQ(last().strength, hex_direction(4, 8, 6, 8));  // 1 + 7 -> first entry 6, direction 1
  resolve_attack(burner, nullptr, 9, 8, false, 0);
  EXPECT_EQ(last().strength, hex_direction(4, 8, 9, 8));
}

TEST_F(AttackResolutionTest, KamikazeBlowsAtItsOwnHex) {
  TQMHuman* s = Shooter(kAttackKamikaze, 4, 8);
  resolve_attack(s, nullptr, 9, 9, false, 0);
  // The target at (9, 9) is ignored; the impact is queued on the attacker's hex and falls due one
  // tick later.
  EXPECT_EQ((TPoint{last().x, last().y}), (TPoint{4, 8}));
  EXPECT_EQ(last().due, session::SessionValues.current_tick + 1);
}

TEST_F(AttackResolutionTest, ShrapnelFansFivePointsAlongTheLineOfFire) {
  // The larger map leaves room for the whole fan, whose points lie up to 13 hexes from the shooter
  // and 5 from the target.
  map::FreeCurrentMap();
  map::CreateMap(40, 40);
  TQMHuman* s = Shooter(9, 6, 20);
  resolve_attack(s, nullptr, 16, 20, false, 0);
  int32_t count = 0;
  for (const TImpact& r : impact_list()) {
    ++count;
    EXPECT_EQ(r.type, 9);
    EXPECT_EQ(r.due, session::SessionValues.current_tick + 30);
    EXPECT_LE(r.strength, 6);
    EXPECT_LE(hex_distance(16, 20, r.x, r.y), 5);
    const int32_t from_shooter = hex_distance(6, 20, r.x, r.y);
    // The target is 10 hexes away, and each of the five points may fall up to 3 hexes short or
    // beyond.
    EXPECT_GE(from_shooter, 7);
    EXPECT_LE(from_shooter, 13);
  }
  EXPECT_EQ(count, 5);
  // The middle point (no turn) lies on the shooter's row, 8 to 12 hexes on.
  const TShrapnelFan fan = shrapnel_fan(6, 20, 16, 20);
  EXPECT_EQ(fan[2].y, 20);
  EXPECT_GE(fan[2].x, 14);
  EXPECT_LE(fan[2].x, 18);
  // The outer points turn to either side.
  EXPECT_LT(fan[0].y, 20);
  EXPECT_GT(fan[4].y, 20);
}

TEST_F(AttackResolutionTest, HexUnderAFlatPoint) {
  int32_t tested = 0;
  for (int32_t y = 2; y < 14; ++y) {
    for (int32_t x = 2; x < 18; ++x) {
      if (hex_out_of_map(x, y)) continue;
      ++tested;
      // In flat coordinates a column is 28 wide, a row is 18 high, and each row is shifted 14 to
      // the left. Hex (5, 4) thus has its centre at 140 - 56 = 84 and 72.
      const double cx = 28.0 * x - 14.0 * y, cy = 18.0 * y;
      const TFanPoint centre = hex_under_flat_point(cx, cy);
      EXPECT_EQ((TPoint{centre.x, centre.y}), (TPoint{x, y}));
      // The nodes 0 to 5 are the corners in the order of the six directions, and 6 stands for the
      // centre.
      EXPECT_EQ(centre.node, 6);
      // Near a corner node the hex stays and the node is that corner.
      const TPoint n = hex_to_node(x, y);
      for (int32_t d = 0; d < 6; ++d) {
        const int32_t nc = n.x + HexDirCol[static_cast<size_t>(d)], nr = n.y + HexDirRow[static_cast<size_t>(d)];
        const double px = 14.0 * nc - 14, py = 12.0 * nr - 6.0 * nc - 6;
        // The point lies 0.6 of the way from the centre to the corner: more than half, so the
        // corner is the nearer node, but still well inside the same hex.
        const TFanPoint p = hex_under_flat_point(cx + (px - cx) * 0.6, cy + (py - cy) * 0.6);
        EXPECT_EQ((TPoint{p.x, p.y}), (TPoint{x, y}));
        EXPECT_EQ(p.node, d);
      }
    }
  }
  // This guards the loop itself: if the map test skipped nearly all hexes, the checks above would
  // pass without having tested much.
  EXPECT_GT(tested, 100);
  EXPECT_EQ(hex_under_flat_point(-500, -500).x, -1);
}

TEST_F(AttackResolutionTest, AnnouncedAttacksAreSeenAndCounted) {
  TQMHuman* s = Shooter(1, 4, 8);
  TQMHuman* t = Target(6, 8);
  resolve_attack(s, t, 6, 8, true, 0);
  // The first index is the attacking side and the second the side attacked. The shot raises the
  // entry by 2, and the later shots without a target leave it there.
  EXPECT_EQ(CombatState.heat[2][1], 2);
  ASSERT_EQ(map::SeeingSources().size(), 1u);
  // The attacked side gets a seeing source on the shooter's hex, so side 1 sees where the shot
  // came from.
  EXPECT_EQ(map::SeeingSources().front().side, 1);
  EXPECT_EQ(map::SeeingSources().front().x, 4);
  // A shot at a bare hex counts nothing; one at a crate neither.
  Crate(kCargoCans, 9, 9);
  resolve_attack(s, nullptr, 9, 9, true, 4);
  resolve_attack(s, nullptr, 12, 12, true, 4);
  EXPECT_EQ(CombatState.heat[2][1], 2);
  EXPECT_EQ(map::SeeingSources().size(), 1u);
}

TEST_F(AttackResolutionTest, UnknownTypesDoNothing) {
  TQMHuman* s = Shooter(40, 4, 8);
  TQMHuman* t = Target(5, 8);
  resolve_attack(s, t, 5, 8, false, 0);
  EXPECT_EQ(t->health, 1000);
  EXPECT_TRUE(impact_list().empty());
  // In the editor program the same call raises an assertion instead of passing in silence. The
  // flag is shared by the process, so it is lowered again right after the check.
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(resolve_attack(s, t, 5, 8, false, 0), foundation::EAssertionFailed);
  foundation::ProcessState.isEditorProgram = false;
}

TEST(ExactMath, AgreesWithTheLibraryOverTheRangesUsed) {
  // Sine and cosine are compared from -8 to 8 in steps of 0.002, the arctangent from -80 to 80.
  for (int32_t i = -4000; i <= 4000; ++i) {
    const double x = i / 500.0;
    EXPECT_NEAR(exact_sin(x), std::sin(x), 1e-12) << x;
    EXPECT_NEAR(exact_cos(x), std::cos(x), 1e-12) << x;
    EXPECT_NEAR(exact_atan(x * 10), std::atan(x * 10), 1e-12) << x;
  }
  EXPECT_EQ(exact_sqrt(49.0), 7.0);
  // A negative argument gives 0, where the library function would give a value that is not a
  // number and spreads through later sums.
  EXPECT_EQ(exact_sqrt(-1.0), 0.0);
}

}  // namespace
