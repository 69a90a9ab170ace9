// The properties an object has and would have: the imagined ones equal what a
// real object gets in the same situation, and imagining touches no real object.
#include <gtest/gtest.h>

#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/human_attributes.h"
#include "simulation/objects/property_templates.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_properties.h"
#include "simulation/skill_factors.h"
#include "simulation/upgrades.h"
#include "simulation/attribute_texts.h"

namespace {

using namespace simulation;
using world_test::WorldFixture;

// Compares the values ImagineProperties works out for an object, a person and a class with those
// GetProperties reads from real objects. ImagineProperties works on the shared records in
// PropertyTemplates, so the tests read those for the links it made, and the real objects to see
// that they stayed as they were. The fixture gives two person classes and two vehicle weapons an
// attack, and Drive builds the real counterpart of an imagined driver.
constexpr uint8_t kSoldier = 1, kSniper = 5;
constexpr uint8_t kGun = 4, kDoubleLaser = 10;

class UnitProperties : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    tdefattack rifle;
    rifle.range = 6;
    rifle.eff = {0, 40, 30, 20};
    rifle.damage = {0, 100, 50, 10};
    rifle.frequency = 10;
    rifle.frequency2 = 5;
    rifle.anim = {0, 0, 1, 0};
    Definitions.def_people.classes[kSoldier].attacks = 1;
    Definitions.def_people.classes[kSoldier].attack[1] = rifle;
    // The soldier has its own copy by now, so changing rifle only affects the sniper and the
    // weapons below.
    rifle.range = 9;
    rifle.eff = {0, 70, 10, 5};
    Definitions.def_people.classes[kSniper].attacks = 1;
    Definitions.def_people.classes[kSniper].attack[1] = rifle;
    for (const uint8_t w : {kGun, kDoubleLaser}) {
      tdefweapon& weapon = Definitions.def_vehicles.weapons[w];
      weapon.has_attack = 1;
      weapon.attack = rifle;
      weapon.attack.range = 8;
      // VehicleAttributeValue(tank, 1) starts from eff[1], 300 here; index 0 only fills the unused
      // place.
      weapon.attack.eff = {0, 300, 200, 100};
    }
  }
  void TearDown() override {
    // ImagineProperties keeps its templates between calls, so they are released here before the
    // world goes.
    free_property_templates();
    WorldFixture::TearDown();
  }
  // A person with skills 4, 3, 2, 1, standing on the hex (or placed nowhere).
  static TQMHuman* Skilled(int32_t x, int32_t y, uint8_t class_ = 2, bool placed = true) {
    TQMHuman* p = Person(x, y, 1, placed, class_);
    p->skill = {0, 4, 3, 2, 1};
    UpdateHumanStats(p);
    return p;
  }
  // The person drives the vehicle for real.
  static void Drive(TQMHuman* p, TQMVehicle* v) {
    // Both ends of the link are set before either recomputation, so the person's stats and the
    // vehicle's are both worked out with the driver in place.
    v->driver = p;
    p->inside = v;
    UpdateHumanStats(p);
    UpdateUnitStats(v);
  }
  // The list runs speed, armour, attack values 1 to 3, range, sight, so value i lies at index i +
  // 1 and the range at index 5.
  static std::array<int32_t, 7> Of(PQMUnit o) { return GetProperties(o).list(); }
};

TEST_F(UnitProperties, AnUnarmedObjectHasNoAttackValues) {
  TQMHuman* worker = Skilled(3, 3, 2);  // class 2 has no attack block
  const auto p = Of(worker);
  EXPECT_EQ(p, (std::array<int32_t, 7>{worker->speed, worker->armour, 0, 0, 0, 0, worker->sight}));
  EXPECT_GT(worker->speed, 0);
  EXPECT_EQ(Of(nullptr), (std::array<int32_t, 7>{}));
  TQMHuman* soldier = Skilled(5, 3, kSoldier);
  const auto s = Of(soldier);
  EXPECT_EQ(s[5], soldier->attack_range);
  EXPECT_GT(s[5], 0);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(s[static_cast<size_t>(i + 1)], HumanAttributeValue(soldier, i)) << i;
}

TEST_F(UnitProperties, ADriverImaginedGivesWhatARealDriverGives) {
  TQMVehicle* tank = Vehicle(10, 10, 1);
  TQMHuman* mechanic = Skilled(12, 12, 2);
  // Both results are taken before Drive changes the real tank; Of(tank) is then the reference
  // first for the empty one and later for the driven one.
  const TUnitProperties empty = ImagineProperties(tank, nullptr, 0);
  const TUnitProperties imagined = ImagineProperties(tank, mechanic, 0);
  // Nothing real changed: the tank has no driver, the mechanic is in nothing.
  EXPECT_EQ(tank->driver.get(), nullptr);
  EXPECT_EQ(mechanic->inside.get(), nullptr);
  EXPECT_EQ(Of(tank), empty.list());
  Drive(mechanic, tank);
  EXPECT_EQ(imagined.list(), Of(tank));
  EXPECT_GT(imagined.values[0], 0);
  for (int32_t i = 1; i <= 3; ++i)
    EXPECT_EQ(imagined.values[static_cast<size_t>(i - 1)], VehicleAttributeValue(tank, i)) << i;
}

TEST_F(UnitProperties, ARemoteVehicleTakesThePersonAsItsRemoteDriver) {
  TQMVehicle* drone = Vehicle(10, 10, 1);
  drone->control = kControlRemote;
  TQMHuman* op = Skilled(12, 12, 2);
  ImagineProperties(drone, op, 0);
  // This pointer is read again after the later calls, which reuse the same template vehicle.
  const TQMVehicle* t = PropertyTemplates.vehicle.get();
  EXPECT_EQ(t->driver.get(), nullptr);
  EXPECT_EQ(t->remote_driver.get(), PropertyTemplates.person.get());
  EXPECT_EQ(PropertyTemplates.person->inside.get(), nullptr);
  // With no person given, the reused template must drop the remote driver of the call before.
  ImagineProperties(drone, nullptr, 0);
  EXPECT_EQ(t->remote_driver.get(), nullptr);
  drone->control = kControlManual;
  ImagineProperties(drone, op, 0);
  EXPECT_EQ(t->driver.get(), PropertyTemplates.person.get());
  EXPECT_EQ(PropertyTemplates.person->inside.get(), t);
}

TEST_F(UnitProperties, APersonOfAnotherClassIsAsARealOneOfThatClass) {
  TQMHuman* worker = Skilled(3, 3, 2);
  TQMHuman* sniper = Skilled(5, 5, kSniper);
  // A class of 0 keeps the person's own; kSniper replaces it on the template only, and the skills
  // carry over.
  const TUnitProperties imagined = ImagineProperties(nullptr, worker, kSniper);
  EXPECT_EQ(imagined.list(), Of(sniper));
  EXPECT_EQ(worker->class_, 2);
  EXPECT_EQ(ImagineProperties(nullptr, worker, 0).list(), Of(worker));
  EXPECT_EQ(ImagineProperties(nullptr, nullptr, kSniper).list(), (std::array<int32_t, 7>{}));
}

TEST_F(UnitProperties, AnArmouryTakesItsOccupantsAttack) {
  tdefbuilding& armoury = Definitions.def_buildings.types[2];
  armoury.kind = kBuildingArmoury;
  armoury.humans = 2;
  TQMBuilding* b = Building(10, 10, 0, 2);
  TQMHuman* soldier = Skilled(15, 15, kSoldier);
  const TUnitProperties p = ImagineProperties(b, soldier, 0);
  const TQMHuman* crew = PropertyTemplates.person.get();
  EXPECT_EQ(crew->inside.get(), PropertyTemplates.building.get());
  EXPECT_EQ(p.range, crew->attack_range);
  // For whole numbers this means at least the soldier's own range: the building may lengthen it
  // but not shorten it.
  EXPECT_GT(p.range, soldier->attack_range - 1);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(p.values[static_cast<size_t>(i - 1)], HumanAttributeValue(crew, i)) << i;
  EXPECT_EQ(b->occupant_count, 0);
  EXPECT_EQ(soldier->inside.get(), nullptr);
}

TEST_F(UnitProperties, ImaginingADoubleLaserLaysNoBeam) {
  Definitions.def_vehicles.weapons[kDoubleLaser].base_weapon_value = 0;  // itself
  // A real driven double laser stands on the map, so a beam or partner link laid by the imagined
  // one would have somewhere to show.
  TQMVehicle* real = Vehicle(2, 2, 1);
  TQMHuman* driver = Skilled(4, 4, 2);
  real->weapon = kDoubleLaser;
  Drive(driver, real);
  TQMVehicle* other = Vehicle(20, 20, 1);
  other->weapon = kDoubleLaser;
  TQMHuman* person = Skilled(22, 18, 2);
  const auto links_before = real->laser_links;
  ImagineProperties(other, person, 0);
  int32_t beams = 0;
  for_each_map_hex([&](int32_t x, int32_t y) { beams += map::Hex(x, y).beam_count; });
  EXPECT_EQ(beams, 0);
  for (size_t s = 1; s < real->laser_links.size(); ++s) EXPECT_EQ(real->laser_links[s].partner, links_before[s].partner);
  EXPECT_EQ(PropertyTemplates.vehicle->laser_links[1].partner, 0);
}

TEST_F(UnitProperties, TheWeaponValueFollowsTheUpgradesAndTheSkill) {
  TQMVehicle* tank = Vehicle(10, 10, 1);
  // Without a driver the skill adds nothing: the efficiency as it is.
  EXPECT_EQ(VehicleAttributeValue(tank, 1), 300);
  // Only 1, 2 and 3 name a value; 0 and 4, just outside, give 0.
  EXPECT_EQ(VehicleAttributeValue(tank, 0), 0);
  EXPECT_EQ(VehicleAttributeValue(tank, 4), 0);
  TQMHuman* mechanic = Skilled(12, 12, 2);
  Drive(mechanic, tank);
  const int32_t skill = control_skill_level(tank);
  ASSERT_GT(skill, 0);
  // m is the skill's gain in whole percent: a factor of 1.25 would give 25, and 300 * 125 / 100 =
  // 375.
  const int64_t m = rnd((F6(skill) - 1) * 100);
  EXPECT_EQ(VehicleAttributeValue(tank, 1), 300 * (m + 100) / 100);
  // An efficiency above 700 is not raised by the skill.
  Definitions.def_vehicles.weapons[kGun].attack.eff[2] = 701;
  EXPECT_EQ(VehicleAttributeValue(tank, 2), 701);
  // Both firing intervals 0: no division, the efficiency as it is.
  Definitions.def_vehicles.weapons[kGun].base_weapon_value = 6;
  Definitions.def_vehicles.weapons[kGun].attack.frequency = 0;
  Definitions.def_vehicles.weapons[kGun].attack.frequency2 = 0;
  // The - 100 + 100 cancels out, so an upgrade value of 200 would give 1402: the upgrade still
  // raises an efficiency that the skill no longer does.
  EXPECT_EQ(VehicleAttributeValue(tank, 2), 701 * (upgrade_value(kUpgradeGunDamage, 1) - 100 + 100) / 100);
}

}  // namespace
