// Changing objects in place: upgrades and their armour, laboratory modules, the
// remote link's single operator, wall links, crates under a site and felled trees.
#include <gtest/gtest.h>

#include "simulation/activities.h"
#include "simulation/changing_objects.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/tests/rules_fixture.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/unit_attributes.h"

namespace {

using namespace simulation;
using namespace rules_test;

// These tests rewrite entries of the global building table, so the fixture copies the whole table
// after the base setup and puts it back before the base teardown.
class ChangingObjects : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    saved_ = Definitions.def_buildings.types;
  }
  void TearDown() override {
    Definitions.def_buildings.types = saved_;
    RulesFixture::TearDown();
  }
  // Gives a reference into the global table, so assignments through it change the definitions
  // themselves.
  static tdefbuilding& Type(int32_t t) { return Definitions.def_buildings.types[static_cast<size_t>(t)]; }
  std::vector<tdefbuilding> saved_;
};

// Each level above the first adds a tenth of the defense: level 3 gives 1.2 x 100 = 120. The case
// 6.5 -> 6 tells rounding to even from rounding halves up.
TEST_F(ChangingObjects, ArmourRoundsHalvesToEven) {
  const struct {
    int32_t level, defense, armour;
  } cases[] = {{1, 100, 100}, {3, 100, 120}, {6, 5, 8}, {2, 5, 6}, {4, 5, 6}, {1, 0, 0}};
  // (1.5 x 5 = 7.5 -> 8, 1.1 x 5 = 5.5 -> 6, 1.3 x 5 = 6.5 -> 6)
  for (const auto& c : cases) EXPECT_EQ(building_armour_for_level(c.level, c.defense), c.armour) << c.level;
}

TEST_F(ChangingObjects, UpgradeFollowsTheLineOrChangesNothing) {
  TQMBuilding* b = Building(kDepot, 1, 8, 8);
  b->level = 3;
  // A value no formula here would give, so any recalculation of the armour would show.
  b->armour = 77;
  // A type with -1 has no upgrade; the call must leave type, armour and activity as they were.
  Type(kDepot).upgraded_to = -1;
  UpgradeBuilding(b, 0);
  EXPECT_EQ(b->druh, kDepot);
  EXPECT_EQ(b->armour, 77);
  EXPECT_EQ(b->activity, 0);

  // The depot's line leads to the barracks' KIND (4) of nation 1.
  Type(kDepot).upgraded_to = kBuildingArmoury;
  Type(kBarracks).defense = 100;
  // Filled with values other than 0 to show that the upgrade clears it.
  b->drawer_state = {1, 2, 3, 4};
  UpgradeBuilding(b, 0);
  EXPECT_EQ(b->druh, kBarracks);
  // The attributes derive the armour from the new type and the level.
  TQMBuilding* fresh = Building(kBarracks, 1, 14, 8);
  fresh->level = 3;
  UpdateBuildingStats(fresh);
  EXPECT_EQ(b->armour, fresh->armour);
  EXPECT_EQ(b->activity, act_construction);
  EXPECT_EQ(b->drawer_state, (std::array<int32_t, 4>{}));
  // The building is changed in place: the same object still occupies its hex, so pointers to it
  // stay valid across an upgrade.
  EXPECT_EQ(map::Hex(8, 8).occupant, b);
}

TEST_F(ChangingObjects, AnUpgradedLaboratoryGainsTheModuleOfItsSlot) {
  // Type 7 plays the half-upgraded laboratory (KIND 7), type 8 the weapon module.
  Type(kKind37).kind = kBuildingLabHalf;
  Type(kKind38).kind = kBuildingLabWeapon;
  // The module is asked for by kind, and its type is looked up for the building's nation, so the
  // nation must match as well.
  Type(kKind38).nation = 1;
  Type(kLab).upgraded_to = kBuildingLabHalf;
  TQMBuilding* lab = Building(kLab, 1, 8, 8);
  lab->has_modules = true;
  // A marker in the second slot: the weapon module must go to the first slot and leave this one
  // alone.
  lab->module2 = 3;
  UpgradeBuilding(lab, kBuildingLabWeapon);
  EXPECT_EQ(lab->druh, kKind37);
  EXPECT_EQ(lab->module1, kKind38);
  EXPECT_EQ(lab->module2, 3);
}

TEST_F(ChangingObjects, ARemoteVehicleHasOneOperator) {
  TQMBuilding* tower = Building(kTower, 1, 4, 4);
  TQMHuman* first = Person(kClassMechanic, 1, 6, 6);
  TQMHuman* second = Person(kClassMechanic, 1, 7, 6);
  // Both candidates need the skill and a place inside the tower before they can operate a remote
  // vehicle.
  for (TQMHuman* p : {first, second}) {
    p->skill[kSkillMechanical] = 3;
    PutInside(p, tower);
  }
  TQMVehicle* v = Vehicle(kControlRemote, kCannon, 1, 10, 10);
  TQMVehicle* manual = Vehicle(kControlManual, kCannon, 1, 12, 10);
  EXPECT_FALSE(link_vehicle_to_human(manual, first));
  ASSERT_TRUE(link_vehicle_to_human(v, first));
  EXPECT_EQ(first->remotecount, 1);
  // Linking a second operator first releases the one before, so the first one's count falls back
  // to 0 and the vehicle is never counted twice.
  ASSERT_TRUE(link_vehicle_to_human(v, second));
  EXPECT_EQ(v->remote_driver.get(), second);
  EXPECT_EQ(first->remotecount, 0);
  EXPECT_EQ(second->remotecount, 1);
  unlink_remote_person(second);
  EXPECT_EQ(v->remote_driver.get(), nullptr);
  // With no operator left there is nothing to undo, and the call says so by answering false.
  EXPECT_FALSE(unlink_remote_vehicle(v));
  // A soldier is no link operator: no link.
  TQMHuman* soldier = Person(kClassSoldier, 1, 8, 6);
  EXPECT_FALSE(link_vehicle_to_human(v, soldier));
  EXPECT_EQ(v->remote_driver.get(), nullptr);
}

TEST_F(ChangingObjects, WallsBesideAFreedHexLoseTheirLinkTowardsIt) {
  Type(kKind37).kind = kBuildingWall;
  TQMBuilding* east = Building(kKind37, 1, 9, 8);   // direction 1 of (8, 8)
  TQMBuilding* north = Building(kKind37, 1, 8, 7);  // direction 0
  // All six direction bits are set, so that the test sees exactly which one is cleared.
  east->wall_links = 0x3F;
  north->wall_links = 0x3F;
  unlink_walls(8, 8);
  // The wall lies in direction 1 of the freed hex and looks back at it in the opposite direction,
  // 1 + 3 = 4. For the northern wall that is 0 + 3 = 3.
  EXPECT_EQ(east->wall_links, 0x3F & ~(1 << 4));
  EXPECT_EQ(north->wall_links, 0x3F & ~(1 << 3));
}

TEST_F(ChangingObjects, CratesUnderASiteCountTenEach) {
  Crate(1, 8, 8, 3);
  Crate(1, 9, 8, 2);
  Crate(kCargoArtefact, 8, 9, 5);  // type 4 counts for nothing
  Crate(2, 15, 15, 4);             // off the site
  tbuildingcreate r;
  r.type = kDepot;
  r.head.x = 8;
  r.head.y = 8;
  // Filled with nines to show that the function overwrites the amounts and does not add to them.
  std::array<int32_t, 5> amounts{9, 9, 9, 9, 9};
  CratesUnderSite(r, amounts);
  // Two piles of type 1 lie under the site: (3 + 2) x 10 = 50.
  EXPECT_EQ(amounts, (std::array<int32_t, 5>{0, 50, 0, 0, 0}));
}

}  // namespace

namespace {

class FellingTrees : public world_test::WorldFixture {};

TEST_F(FellingTrees, OnlyDestroyableElementsGoAndOnlyOnTheTwoRings) {
  simulation::Definitions.def_enviroments.types[1].destroy = 1;
  const simulation::TPoint centre{15, 12};
  // One tree at each distance of one, two and three steps, each in another direction from the
  // walker.
  const simulation::TPoint ring1 = simulation::hex_step(centre.x, centre.y, 0, 1);
  const simulation::TPoint ring2 = simulation::hex_step(centre.x, centre.y, 2, 2);
  const simulation::TPoint ring3 = simulation::hex_step(centre.x, centre.y, 4, 3);
  for (const auto& p : {ring1, ring2, ring3}) Tree(p.x, p.y);
  simulation::TQMHuman* walker = Person(centre.x, centre.y);
  simulation::DestroyTreesAround(walker);
  EXPECT_EQ(map::Hex(ring1.x, ring1.y).environment_object, nullptr);
  EXPECT_EQ(map::Hex(ring2.x, ring2.y).environment_object, nullptr);
  EXPECT_NE(map::Hex(ring3.x, ring3.y).environment_object, nullptr);
  // A boulder (DESTROY not set) stays.
  simulation::Definitions.def_enviroments.types[1].destroy = 0;
  simulation::DestroyTreeAt(ring3.x, ring3.y);
  EXPECT_NE(map::Hex(ring3.x, ring3.y).environment_object, nullptr);
  simulation::DestroyTreeAt(-5, -5);  // off the map: nothing
}

}  // namespace
