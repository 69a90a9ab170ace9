// Impact effects: the burnt forms of the environment, the ground and blast of a
// destruction, payloads replacing a hit, the time shift's disc, the contamination
// of a deposit tick by tick and the siberite explosion's rings.
#include <vector>

#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/hex_marks.h"
#include "simulation/impact_effects.h"
#include "simulation/impacts.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/grass.h"
#include "simulation/creation_checks.h"
#include "simulation/object_creation.h"
#include "simulation/world_services.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/upgrades.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Checks what an impact does beyond its direct hit: burning scenery, scarring the ground, blasting
// neighbours, shifting time and contaminating a deposit. Most tests place objects at known
// distances, add an impact and call process_impacts, advancing current_tick themselves where the
// effect lasts. Some impacts leave a follow-up in the same list when they land or finish, so the
// tests count pending impacts by type as well as reading health, grass and hex marks. Ranges and
// damage come from the shared Definitions, which the tests overwrite and the teardown puts back.
class ImpactEffectsTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    saved_constants_ = Definitions.game_constants;
    saved_env_ = Definitions.def_enviroments;
  }
  void TearDown() override {
    Definitions.game_constants = saved_constants_;
    Definitions.def_enviroments = saved_env_;
    // Reset at this end too, because a test may finish with an impact still listed; the siberite
    // test leaves its contamination there.
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // Creates type 1, variant 1, which the creation check accepts; tests needing another type
  // overwrite it afterwards, without going through that check.
  static tenvelement* Tree(int32_t x, int32_t y) {
    tenvcreate r;
    r.x = x;
    r.y = y;
    r.type = 1;
    r.variant = 1;
    EXPECT_TRUE(can_create_enviroment(r)) << RulesState.CreationError;
    return create_enviroment(r);
  }
  // A person of side 1 with health to spare and armour 1.
  TQMHuman* Target(int32_t x, int32_t y) {
    TQMHuman* p = Person(1, 1, x, y);
    p->armour = 1;
    p->health = 100000;
    return p;
  }
  // Valid only for objects made by Target, which start at 100000 health.
  static int32_t loss(const TQMUnit* o) { return 100000 - o->health; }
  // Grass is stored on map nodes, not on hexes, so the hex is first converted to its centre node.
  static int32_t centre_grass(int32_t x, int32_t y) {
    const TPoint n = hex_to_node(x, y);
    return node_grass_amount(map::Node(n.x, n.y));
  }
  static void set_centre_grass(int32_t x, int32_t y, int32_t amount) {
    const TPoint n = hex_to_node(x, y);
    set_node_grass_amount(map::Node(n.x, n.y), amount);
  }
  static int32_t impacts_of_type(uint8_t type) {
    int32_t n = 0;
    // Records marked done may still be in the list and must not count as pending.
    for (const TImpact& r : impact_list()) n += r.type == type && !r.done;
    return n;
  }
  TGameConstants saved_constants_;
  tdefenviroments saved_env_;
};

TEST_F(ImpactEffectsTest, DestroyableEnvironmentBurnsIntoItsBurntForm) {
  struct Case {
    uint8_t type, burnt;
  };
  const Case cases[] = {{4, 5}, {10, 31}, {22, 23}, {24, 25}, {7, 45}, {45, 45}};
  for (const Case& c : cases) {
    // Both forms get the flag, so when the burnt one refuses to burn again, a missing flag cannot
    // be the reason. In the last case both are 45, which is already burnt and must stay as it is.
    for (uint8_t t : {c.type, c.burnt}) {
      Definitions.def_enviroments.types[t].destroy = 1;
      Definitions.def_enviroments.types[t].count = 3;
    }
    tenvelement* e = Tree(6, 6);
    e->type = c.type;
    EXPECT_EQ(burnable_environment_at(6, 6), c.type != 45) << int(c.type);
    burn_environment_object(6, 6);
    EXPECT_EQ(e->type, c.burnt) << int(c.type);
    EXPECT_GE(e->variant, 1);
    // Burning picks a variant again: up to the count of 3 set above, except that type 45 may reach
    // 9 whatever its count.
    EXPECT_LE(e->variant, c.burnt == 45 ? 9 : 3) << int(c.type);
    EXPECT_FALSE(burnable_environment_at(6, 6));
    // Frees the hex for the next case.
    destroy_enviroment(e);
  }
  // Without the DESTROY flag nothing burns.
  Definitions.def_enviroments.types[4].destroy = 0;
  tenvelement* e = Tree(6, 6);
  e->type = 4;
  // Tries the ruin call instead of the burn call used above; it must respect the cleared flag as
  // well.
  ruin_environment_object(6, 6);
  EXPECT_EQ(e->type, 4);
  EXPECT_FALSE(burnable_environment_at(6, 6));
  destroy_enviroment(e);
}

TEST_F(ImpactEffectsTest, AVehiclesBlastScarsTwoRingsAndHurtsWhatStandsThere) {
  Definitions.game_constants.explosion_damage = {0, 100, 50, 50};
  TQMVehicle* wreck = Vehicle(kControlComputer, rules_test::kCannon, 1, 10, 8);
  // The wreck does not start at 100000 health, so loss() cannot be used for it.
  const int32_t wreck_health = wreck->health;
  // Grass is set one hex past the two rings, to show where the scarring stops.
  for (int32_t x = 10; x <= 13; ++x) set_centre_grass(x, 8, 100);
  TQMHuman* near = Target(11, 8);
  TQMHuman* second = Target(12, 8);
  TQMHuman* far = Target(13, 8);
  const TPoint n = hex_to_node(10, 8);
  map::Node(n.x, n.y).roughness = 1;
  destruction_blast(wreck, 0, 0);
  // From 100, the centre loses 50, ring 1 loses 20 and ring 2 loses 10.
  EXPECT_EQ(centre_grass(10, 8), 50);
  EXPECT_EQ(centre_grass(11, 8), 80);
  EXPECT_EQ(centre_grass(12, 8), 90);
  EXPECT_EQ(centre_grass(13, 8), 100);
  EXPECT_EQ(loss(near), 100);
  // Unlike the grass, damage does not fade with distance: the second ring loses as much as the
  // first.
  EXPECT_EQ(loss(second), 100);
  EXPECT_EQ(loss(far), 0);
  EXPECT_EQ(wreck->health, wreck_health) << "the exploding object is spared";
  EXPECT_EQ(map::Node(n.x, n.y).roughness, -2) << "the ground lowered by 3";
}

TEST_F(ImpactEffectsTest, APayloadReplacesTheHitOfTheAttackType) {
  TQMHuman* shooter = Person(1, 2, 2, 2);
  TQMHuman* on_target = Target(8, 8);
  TQMHuman* beside = Target(9, 8);
  TImpact& r = add_impact(session::SessionValues.current_tick, 4, shooter, TDamageValues{0, 30, 30, 30}, 8, 8, 1);
  // Set through the returned reference before the impact is processed. Without a payload, a type 4
  // hit with these values costs a person on one hex 100, a third of 30 x 10; with it, each person
  // loses the whole 300.
  r.payload = kPayloadBlast;
  process_impacts();
  // The blast of barrels: the hex and its neighbours at full damage.
  EXPECT_EQ(loss(on_target), 300);
  EXPECT_EQ(loss(beside), 300);
}

TEST_F(ImpactEffectsTest, ATimeShiftRaisesADiscAndTakesItBackAtItsEnd) {
  TQMHuman* shooter = Person(1, 1, 2, 2);
  Definitions.game_constants.timeshifting_range = 2;
  Definitions.game_constants.timeshifting_duration = 5;
  const int32_t upgrade = upgrade_value(37, 1);
  ASSERT_GT(upgrade, 0);
  // The upgrade is a percentage applied to the range of 2 and the duration of 5, rounded down: 100
  // gives radius 2 and 5 ticks, 150 gives radius 3 and 7 ticks.
  const int32_t radius = upgrade * 2 / 100, duration = upgrade * 5 / 100;
  add_impact(session::SessionValues.current_tick, 16, shooter, TDamageValues{}, 10, 8, 6);
  process_impacts();
  // Landing the shift leaves an end impact in the list, which later takes the disc back.
  EXPECT_EQ(impacts_of_type(kImpactTimeShiftEnd), 1);
  // Goes one hex past the radius, where the mark must be 0: with radius 2, hexes 10 to 12 are
  // marked and 13 is not.
  for (int32_t x = 10; x <= 10 + radius + 1; ++x) {
    EXPECT_EQ(map::Hex(x, 8).timeshift_mark, x - 10 <= radius ? 1 : 0) << x;
  }
  // The landing tick has already been processed, so the clock moves before each call.
  for (int32_t t = 1; t <= duration; ++t) {
    ++session::SessionValues.current_tick;
    process_impacts();
  }
  EXPECT_EQ(impacts_of_type(kImpactTimeShiftEnd), 0);
  EXPECT_EQ(map::Hex(10, 8).timeshift_mark, 0);
}

TEST_F(ImpactEffectsTest, ContaminationHurtsEachObjectOnItsOwnTicksThenTheDepositBlows) {
  Definitions.game_constants.contamination_range = 3;
  Definitions.game_constants.contamination_period = 4;
  Definitions.game_constants.contamination_explosiondamage = {0, 50, 50, 50};
  ASSERT_TRUE(AddSpec(10, 8, 2, 0));
  TQMHuman* a = Target(11, 8);
  TQMHuman* b = Target(12, 8);
  TQMHuman* outside = Target(15, 8);
  // For this type the first argument counts down once per call, rather than naming the tick to
  // land on.
  add_impact(6, kImpactContamination, nullptr, TDamageValues{0, 40, 40, 40}, 10, 8, 6);
  std::vector<int32_t> hurt_a, hurt_b;
  // Five consecutive ticks cover the period of 4, so an object in range meets its own tick at
  // least once. Number 3, for example, is hurt on ticks 1, 5 and 9, where tick plus number divides
  // by 4.
  for (int32_t t = 0; t < 5; ++t) {
    const int32_t before_a = a->health, before_b = b->health;
    process_impacts();
    if (a->health < before_a) hurt_a.push_back(session::SessionValues.current_tick);
    if (b->health < before_b) hurt_b.push_back(session::SessionValues.current_tick);
    // Advanced after the health is compared, so the recorded tick is the one that did the damage.
    ++session::SessionValues.current_tick;
  }
  for (int32_t tick : hurt_a) EXPECT_EQ((tick + a->cislo) % 4, 0);
  for (int32_t tick : hurt_b) EXPECT_EQ((tick + b->cislo) % 4, 0);
  // Without this, the loop over hurt_a would pass even if nothing had been hurt.
  EXPECT_FALSE(hurt_a.empty());
  EXPECT_EQ(loss(outside), 0);
  // The sixth tick counts down to 0: the deposit blows up and is gone.
  const int32_t before_outside = outside->health;
  process_impacts();
  EXPECT_EQ(impacts_of_type(kImpactContamination), 0);
  // No deposit is found on the hex any more, hence -1.
  EXPECT_EQ(source_at(10, 8, -1), -1);
  EXPECT_EQ(outside->health, before_outside) << "beyond the range";
}

TEST_F(ImpactEffectsTest, ContaminationEndsAtOnceWithoutItsDeposit) {
  // The countdown of 100 does not keep it alive: with no deposit on the hex, the first call ends
  // it.
  add_impact(100, kImpactContamination, nullptr, TDamageValues{0, 40, 40, 40}, 10, 8, 6);
  process_impacts();
  EXPECT_EQ(impacts_of_type(kImpactContamination), 0);
}

TEST_F(ImpactEffectsTest, ASiberiteExplosionGrowsRingByRingAndLeavesContamination) {
  TGameConstants& g = Definitions.game_constants;
  g.siberiteexplosion_duration = 4;
  g.siberiterocket_range = 2;
  // A range of 0 limits outright destruction to the target hex, so the person in ring 1 survives
  // and the loss can be measured.
  g.siberiteexplosion_totaldestroyrange = 0;
  g.siberiterocket_ruinrange = 0;
  TQMHuman* centre = Target(10, 8);
  TQMHuman* ring1 = Target(11, 8);
  TQMHuman* ring3 = Target(13, 8);
  // Landing sets the speed to 0; the end of the explosion must bring back this 4.
  session::SessionValues.game_speed = 4;
  TQMHuman* shooter = Person(1, 2, 2, 2);
  add_impact(session::SessionValues.current_tick, 23, shooter, TDamageValues{0, 30, 30, 30}, 10, 8, 6);
  process_impacts();
  EXPECT_EQ(session::SessionValues.game_speed, 0) << "the game slows down to watch";
  // The raw pointer must not be followed once the object is destroyed, whereas this reference then
  // reads as null.
  const TObjectRef centre_ref = centre;
  // Four ticks match the explosion's duration, so the last one finishes it and leaves the
  // contamination behind.
  for (int32_t t = 0; t < 4; ++t) {
    ++session::SessionValues.current_tick;
    process_impacts();
  }
  EXPECT_EQ(centre_ref.get(), nullptr) << "the target hex's object is destroyed outright";
  EXPECT_GT(loss(ring1), 0);
  EXPECT_EQ(loss(ring3), 0) << "ring 3 lies beyond the rocket's range";
  EXPECT_EQ(impacts_of_type(kImpactSiberiteExplosion), 0);
  EXPECT_EQ(impacts_of_type(kImpactSiberiteContamination), 1);
  EXPECT_EQ(session::SessionValues.game_speed, 4);
}

}  // namespace
