// Derived attributes of people, vehicles and buildings, with upgrades, on objects
// built from small definitions made here.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/human_attributes.h"
#include "simulation/skill_factors.h"
#include "simulation/task_list.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

using namespace simulation;

namespace {

// Indices into the class definitions filled by SetUp. kOneAttack is a copy of the soldier that may
// use its first attack block but not the second.
constexpr int kSoldier = 1, kEngineer = 2, kMechanic = 3, kOneAttack = 4;
// Real guns start at 2 here, because weapons 0 and 1 count as unarmed.
constexpr int kGun = 2, kBigGun = 3;
// These are indices into the building types. The kind that SetUp gives to such a type is a
// separate number.
constexpr int kTurret = 4, kBarracks = 5, kOilMine = 6, kBunker = 7;

// Builds a small rule set in the shared definitions before a test and clears it afterwards. The
// tests create objects with the helpers below, call an update and compare the fields it wrote, so
// an expected number can be worked out from the values in SetUp.
class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Definitions, tech states, objects and links are global and outlast a test. A technology left
    // researched, for instance, could lift an upgrade above its base value in the next test.
    engine::ResetEngineParts({"definitions"});
    reset_tech_states();
    engine::ResetEngineParts({"world objects"});
    reset_world_links();
    foundation::GameTables.multiplayer_flag = 0;
    session::SessionValues.stat_updates_suspended = false;
    Definitions.def_max_skills = 4;
    // Upgrades: base values only unless a test researches a level.
    SetUpgrade(30, 10);   // people's sight
    SetUpgrade(20, 2);    // sight and range of attack types 3 and 29
    SetUpgrade(18, 3);    // ... of type 4
    SetUpgrade(9, 1);     // range of types 1 and 5
    // A percentage: 100 leaves the damage as it is, and 150 turns 40 into 60. Upgrades such as 9
    // and 20 are added instead.
    SetUpgrade(10, 100);  // secondary damages
    SetUpgrade(16, 100);
    SetUpgrade(7, 0);     // building level
    SetUpgrade(12, 100);
    SetUpgrade(34, 100);
    SetUpgrade(13, 0);
    SetUpgrade(48, 100);
    SetUpgrade(49, 0);
    SetUpgrade(27, 3);    // computer control skill
    SetUpgrade(31, 8);
    SetUpgrade(1, 100);
    SetUpgrade(15, 100);
    for (int u : {4, 5, 17, 21, 28}) SetUpgrade(u, 100);

    tdefclass& soldier = Definitions.def_people.classes[kSoldier];
    soldier.class_type = 1;
    soldier.attacks = 2;
    soldier.armor_bonus = 5;
    soldier.speed_bonus = 2;
    soldier.sight_bonus = 1;
    soldier.attack[1] = Attack(1, 10, {100, 200, 300}, {50, 60, 70}, 3);
    // The three damages are equal on purpose, so a test can tell which of them an upgrade has
    // touched.
    soldier.attack[2] = Attack(0, 4, {40, 40, 40}, {10, 10, 10}, 1);
    tdefclass& engineer = Definitions.def_people.classes[kEngineer];
    engineer.class_type = 2;
    engineer.attacks = 1;
    engineer.attack[1] = Attack(0, 3, {10, 20, 30}, {1, 2, 3}, 26);
    Definitions.def_people.classes[kMechanic].class_type = 3;
    // Copied once the soldier is complete. It is a copy by value, so a test that changes the
    // soldier later does not change this class.
    Definitions.def_people.classes[kOneAttack] = soldier;
    Definitions.def_people.classes[kOneAttack].attacks = 1;

    tdefchassis& chassis = Definitions.def_vehicles.chassis[1];
    chassis.speed = 20;
    chassis.defend = 40;
    chassis.vehicle_type = 1;
    tdefweapon& gun = Definitions.def_vehicles.weapons[kGun];
    gun.has_attack = 1;
    gun.sight = 6;
    gun.attack = Attack(1, 8, {100, 100, 100}, {700, 700, 1000}, 7);
    tdefweapon& big = Definitions.def_vehicles.weapons[kBigGun];
    // Takes over everything from the gun, then replaces the eff values, whose sum drops from 2400
    // to 1500. The gun must be filled in before this.
    big = gun;
    big.attack.eff = {0, 500, 500, 500};

    Building(kTurret, 32, 4);
    Building(kBunker, 33, 4);
    Building(kBarracks, 5, 3);
    Building(kOilMine, 29, 2);
  }
  // The flag that suspends updates is not reset here; the tests that set it clear it themselves,
  // and SetUp clears it again.
  void TearDown() override {
    engine::ResetEngineParts({"world objects", "definitions"});
    reset_tech_states();
    reset_world_links();
    foundation::GameTables.multiplayer_flag = 0;
  }
  // Writes the same value to the four levels and asks for no technology, so the result does not
  // depend on research. A test that needs real levels fills values and techs itself.
  static void SetUpgrade(int u, int32_t base) {
    Definitions.def_upgrades.upgrades[static_cast<size_t>(u)].values = {base, base, base, base};
    Definitions.def_upgrades.upgrades[static_cast<size_t>(u)].techs = {0, 0, 0, 0};
  }
  // Puts the three damages and eff values in slots 1 to 3 and a zero in slot 0, as the arrays are
  // read from 1. The type goes into anim[2], from where it reaches attack_type.
  static tdefattack Attack(int32_t min_range, int32_t range, std::array<int32_t, 3> damage,
                           std::array<int32_t, 3> eff, uint8_t type) {
    tdefattack a;
    a.min_range = min_range;
    a.range = range;
    a.damage = {0, damage[0], damage[1], damage[2]};
    a.eff = {0, eff[0], eff[1], eff[2]};
    a.anim = {0, 0, type, 0};
    return a;
  }
  static void Building(int type, int32_t kind, uint8_t sight) {
    tdefbuilding& b = Definitions.def_buildings.types[static_cast<size_t>(type)];
    b.kind = kind;
    b.defense = 100;
    b.sight = sight;
  }
  template <class T>
  static T* New(uint8_t kind, uint8_t side = 1) {
    PQMUnit o = new_object_record(kind);
    enter_object(o, WorldState.ObjectTableCount + 1);
    o->side = side;
    o->health = 1000;
    return static_cast<T*>(o);
  }
  // The four skills move up by one slot, since slot 0 is unused. The attributes are armour 10 and
  // speed 12. Nation 1 keeps clear of the armour upgrade that nation 2 can get, and the first
  // attack block is active.
  static TQMHuman* Person(int cls, std::array<uint8_t, 4> skills, uint8_t side = 1) {
    auto* p = New<TQMHuman>(kKindPerson, side);
    p->class_ = static_cast<uint8_t>(cls);
    p->aktivniutok = 1;
    p->attr = {0, 10, 12};
    p->skill = {0, skills[0], skills[1], skills[2], skills[3]};
    p->nation = 1;
    return p;
  }
  // Sets no motor, so the engine upgrades stay out of the speed until a test chooses one.
  static TQMVehicle* Vehicle(uint8_t control, uint8_t weapon = kGun) {
    auto* v = New<TQMVehicle>(kKindVehicle);
    v->chassis = 1;
    v->vehicle_type = 1;
    v->movement_type = 1;
    v->control = control;
    v->weapon = weapon;
    v->footprint = 3;
    v->placed = 1;
    return v;
  }
  static TQMBuilding* Site(int type, uint8_t level = 1) {
    auto* b = New<TQMBuilding>(kKindBuilding);
    b->druh = static_cast<uint16_t>(type);
    b->level = level;
    b->placed = 1;
    return b;
  }
  // Links both directions, as the building looks for its occupants and the person for its
  // container. The count is raised first, so the first person lands in slot 1 and slot 0 stays
  // empty.
  static void Enter(TQMBuilding* b, TQMHuman* p) {
    b->occupants[++b->occupant_count] = p;
    p->inside = b;
  }
};

// --- People ----------------------------------------------------------------------------

TEST_F(Attributes, SoldierStats) {
  // Combat is the soldier's main skill, so 5 becomes 10 and the sum is 10 + 1 + 2 + 3 = 16. That
  // sum drives the armour, while the damage uses the combat level alone.
  TQMHuman* p = Person(kSoldier, {5, 1, 2, 3});
  UpdateHumanStats(p);
  EXPECT_EQ(EffectiveSkillLevel(p, 1), 10);  // the main skill counts twice
  EXPECT_EQ(EffectiveSkillLevel(p, 2), 1);
  EXPECT_EQ(EffectiveSkillLevel(p, 5), 0);
  EXPECT_EQ(skill_sum(p), 16);
  EXPECT_EQ(p->speed, 14);
  EXPECT_EQ(p->armour, rnd(10 * power_real(1.04, 16)) + 5);  // 18.73 -> 19, + 5
  EXPECT_EQ(p->armour, 24);
  EXPECT_EQ(p->attack_type, 3);
  // Upgrade 30 gives 10, the class bonus 1 and upgrade 20 another 2, because the active attack is
  // of type 3.
  EXPECT_EQ(p->sight, 10 + 1 + 2);
  EXPECT_EQ(p->attack_values[1], rnd(100 * 2.158924997272789));  // 1.08^10
  EXPECT_EQ(p->attack_values[1], 216);
  EXPECT_EQ(p->attack_values[3], 648);
  EXPECT_EQ(p->attack_min_range, 1);
  EXPECT_EQ(p->attack_range, 12);  // 10 + upgrade 20
  EXPECT_EQ(p->class_value, 1);
  EXPECT_EQ(p->hiding, 0);
  // The attribute value starts from the eff value 50, not from the damage 100, and rises by the
  // same combat factor: 107.9 becomes 108.
  EXPECT_EQ(HumanAttributeValue(p, 1), rnd(2.158924997272789 * 50));
}

TEST_F(Attributes, WorkRatesByClassType) {
  struct Case {
    int cls;
    std::array<uint8_t, 4> skills;
    int32_t class_value;
  };
  // Engineering 3 counts as 6, so 10 * 1.08^6 = 15.9 gives 16. Mechanics 2 counts as 4, so 245 *
  // 1.08^4 = 333.3 gives 333. The soldier has a fixed 1, however high the other skills are.
  const Case cases[] = {
      {kEngineer, {0, 3, 0, 0}, rnd(10 * power_real(1.08, 6))},   // engineering_rate, skill doubled
      {kMechanic, {0, 0, 2, 0}, rnd(245 * power_real(1.08, 4))},  // mechanics_rate
      {kSoldier, {1, 9, 9, 9}, 1},
  };
  for (const Case& c : cases) {
    TQMHuman* p = Person(c.cls, c.skills);
    UpdateHumanStats(p);
    EXPECT_EQ(p->class_value, c.class_value) << c.cls;
  }
  TQMHuman* p = Person(kSoldier, {0, 2, 3, 4});
  // Skills other than the main one count once. Science 4 gives 12 * 1.08^4 = 16.3, so 16;
  // production and mechanics work use the 3 in the same way.
  EXPECT_EQ(science_rate(p), rnd(12 * power_real(1.08, 4)));
  EXPECT_EQ(research_rate(p), rnd(5 * power_real(1.08, 4)));
  EXPECT_EQ(production_rate(p), rnd(5 * power_real(1.08, 3)));
  EXPECT_EQ(mechanics_build_rate(p), rnd(10 * power_real(1.08, 3)));
  EXPECT_EQ(science_factor(p), F8(4));
  // An engineer's damage of attack type 26 scales with engineering.
  TQMHuman* e = Person(kEngineer, {9, 2, 0, 0});
  UpdateHumanStats(e);
  // Engineering 2 counts as 4: 20 * 1.3605 = 27.2, so 27. The combat skill of 9 must have no
  // influence here.
  EXPECT_EQ(e->attack_values[2], rnd(20 * power_real(1.08, 4)));
}

TEST_F(Attributes, CrawlingStunnedAndWounded) {
  TQMHuman* p = Person(kSoldier, {1, 0, 0, 0});
  p->crawl = true;
  UpdateHumanStats(p);
  EXPECT_EQ(p->hiding, 255);
  EXPECT_EQ(p->sight, 13 - 2);
  SetUpgrade(30, 1);  // sight 1 + 1 + 2 = 4 -> 2 while crawling
  UpdateHumanStats(p);
  EXPECT_EQ(p->sight, 2);
  SetUpgrade(30, -1);  // sight 2 stays 2
  UpdateHumanStats(p);
  EXPECT_EQ(p->sight, 2);
  p->crawl = false;
  p->stun = 5;
  UpdateHumanStats(p);
  // Upgrade 30 is still -1, so this person would see 2 when awake and standing. The -1 therefore
  // comes from the stun.
  EXPECT_EQ(p->sight, -1);  // stunned at full health
  p->stun = 0;
  // A quarter of full health blinds a person just as a stun does.
  p->health = 250;
  UpdateHumanStats(p);
  EXPECT_EQ(p->sight, -1);
}

TEST_F(Attributes, SpeedNeverBelowOne) {
  Definitions.def_people.classes[kSoldier].speed_bonus = -50;
  TQMHuman* p = Person(kSoldier, {0, 0, 0, 0});
  UpdateHumanStats(p);
  // 12 - 50 would be -38; the result is held at 1.
  EXPECT_EQ(p->speed, 1);
}

TEST_F(Attributes, ArmourOfNationTwoWithTechnologyFive) {
  SetUpgrade(44, 150);
  TQMHuman* p = Person(kSoldier, {0, 0, 0, 0});
  p->nation = 2;
  // Upgrade 44 needs both conditions. Nation 2 alone leaves the attribute at 10; with technology 5
  // researched by side 1 it is 10 * 150 / 100 = 15. The class bonus of 5 is not part of this
  // function's result.
  EXPECT_EQ(armour_attribute(p), 10);
  RulesState.tech_states[5][1].researched = 1;
  EXPECT_EQ(armour_attribute(p), 15);
}

TEST_F(Attributes, UpgradesOfAttackTypes) {
  // Type 1 (second block of the soldier): values 2 and 3 by upgrade 10, range by 9.
  SetUpgrade(10, 150);
  TQMHuman* p = Person(kSoldier, {0, 0, 0, 0});
  p->aktivniutok = 2;
  UpdateHumanStats(p);
  EXPECT_EQ(p->attack_type, 1);
  EXPECT_EQ(p->attack_values[1], 40);
  EXPECT_EQ(p->attack_values[2], 60);
  EXPECT_EQ(p->attack_range, 5);
  // Type 19: all three by upgrade 16.
  SetUpgrade(16, 50);
  Definitions.def_people.classes[kSoldier].attack[2].anim[2] = 19;
  UpdateHumanStats(p);
  EXPECT_EQ(p->attack_values[1], 20);
  EXPECT_EQ(p->attack_values[3], 20);
  // A research level raises the value.
  Definitions.def_upgrades.upgrades[16].values = {50, 200, 200, 200};
  // Slot 1 names technology 40 as the condition for the next level. Once side 1 has it, the value
  // rises from 50 to 200 percent, so 40 becomes 80 instead of 20.
  Definitions.def_upgrades.upgrades[16].techs = {0, 40, 0, 0};
  RulesState.tech_states[40][1].researched = 1;
  UpdateHumanStats(p);
  EXPECT_EQ(p->attack_values[1], 80);
}

TEST_F(Attributes, RangeBonusInsideBuildings) {
  struct Case {
    bool multiplayer;
    int32_t range;
    uint8_t fortified;
  };
  // The 12 is the block's range 10 plus upgrade 20. Standing in the building adds 2 in a campaign
  // game and 4 in multiplayer, while the fortified value is the same in both.
  for (const Case& c : {Case{false, 12 + 2, 2}, Case{true, 12 + 4, 2}}) {
    // Removes the building and person of the previous round, so both rounds start with an empty
    // object table.
    engine::ResetEngineParts({"world objects"});
    foundation::GameTables.multiplayer_flag = c.multiplayer ? 1 : 0;
    TQMBuilding* b = Site(kBarracks);
    TQMHuman* p = Person(kSoldier, {0, 0, 0, 0});
    Enter(b, p);
    UpdateHumanStats(p);
    EXPECT_EQ(p->attack_range, c.range);
    EXPECT_EQ(p->fortified, c.fortified);
  }
}

TEST_F(Attributes, ChangingTheActiveAttack) {
  TQMHuman* one = Person(kOneAttack, {0, 0, 0, 0});
  UpdateHumanStats(one);
  one->weapon_loading = 7;
  ChangeActiveAttack(one, 2);  // the class has one attack block
  EXPECT_EQ(one->aktivniutok, 1);
  // A refused change must not cost the loading progress; an accepted one, as below, starts it
  // again from 0.
  EXPECT_EQ(one->weapon_loading, 7);
  TQMHuman* p = Person(kSoldier, {0, 0, 0, 0});
  p->weapon_loading = 7;
  ChangeActiveAttack(p, 2);
  EXPECT_EQ(p->aktivniutok, 2);
  EXPECT_EQ(p->weapon_loading, 0);
  EXPECT_EQ(p->attack_type, 1);
  ChangeActiveAttackLite(p, 1);
  EXPECT_EQ(p->attack_type, 3);
  EXPECT_THROW(ChangeActiveAttack(Vehicle(1), 1), foundation::EAssertionFailed);
}

TEST_F(Attributes, NothingWhileSuspended) {
  TQMHuman* p = Person(kSoldier, {5, 0, 0, 0});
  session::SessionValues.stat_updates_suspended = true;
  UpdateHumanStats(p);
  // The speed keeps the 0 of the new record. An update that ran would have written 14.
  EXPECT_EQ(p->speed, 0);
  session::SessionValues.stat_updates_suspended = false;
}

TEST_F(Attributes, ChargeDamageAndClassStrength) {
  TQMHuman* p = Person(kSoldier, {2, 0, 0, 0});  // combat level 4
  int32_t d1 = 0, d2 = 0, d3 = 0;
  charge_damage(p, d1, d2, d3);
  EXPECT_EQ(d1, rnd(1000 * power_real(1.04, 4)));
  charge_damage(Vehicle(1), d1, d2, d3);
  EXPECT_EQ(d3, 1000);
  // The eff values of the first block add up to 50 + 60 + 70 = 180. Skill 2 counts as level 4, so
  // the strength is 180 * 1.3605 = 244.9, rounded to 245. Class 17 holds the same data and still
  // gets half of it.
  EXPECT_EQ(class_strength(kSoldier, 2), rnd(180 * power_real(1.08, 4)));
  Definitions.def_people.classes[17] = Definitions.def_people.classes[kSoldier];
  EXPECT_EQ(class_strength(17, 2), rnd(180 * power_real(1.08, 4)) / 2);
  EXPECT_EQ(class_strength(0, 2), 0);
}

// --- Vehicles --------------------------------------------------------------------------

TEST_F(Attributes, VehiclesByControlAndCrew) {
  struct Case {
    const char* name;
    uint8_t control;
    bool driver;
    int32_t speed, armour, sight, attack;
  };
  // An empty manual vehicle has half its armour, no attack and no sight. A remote one without
  // operator is blind too, but keeps armour 40 and attack 100. The driver is a soldier, so
  // mechanics 2 is not doubled: armour 40 * 1.06^2 = 44.9 gives 45.
  const Case cases[] = {
      {"manual, no driver", 1, false, 20, 20, -1, 0},
      {"manual, driver of mechanics 2", 1, true, rnd(20 * power_real(1.02, 2)), rnd(40 * power_real(1.06, 2)), 6,
       rnd(100 * power_real(1.06, 2))},
      {"computer, upgrade 27 = 3", 3, false, rnd(20 * power_real(1.02, 3)), rnd(40 * power_real(1.06, 3)), 6,
       rnd(100 * power_real(1.06, 3))},
      {"remote, no operator", 2, false, 20, 40, -1, 100},
  };
  for (const Case& c : cases) {
    TQMVehicle* v = Vehicle(c.control);
    if (c.driver) v->driver = Person(kSoldier, {0, 0, 2, 0});
    UpdateVehicleStats(v);
    EXPECT_EQ(v->speed, c.speed) << c.name;
    EXPECT_EQ(v->armour, c.armour) << c.name;
    EXPECT_EQ(v->sight, c.sight) << c.name;
    EXPECT_EQ(v->attack_values[1], c.attack) << c.name;
    EXPECT_EQ(v->attack_type, 7) << c.name;
    EXPECT_EQ(v->attack_range, 8) << c.name;
  }
}

TEST_F(Attributes, VehicleUpgradesAndFuel) {
  TQMVehicle* v = Vehicle(3);
  v->motor = 1;
  SetUpgrade(5, 150);
  UpdateVehicleStats(v);
  // Upgrade 5 turns the chassis speed 20 into 30 before the control skill is applied: 30 * 1.02^3
  // = 31.8, so 32.
  EXPECT_EQ(v->speed, rnd(30 * power_real(1.02, 3)));
  v->out_of_fuel = true;
  UpdateVehicleStats(v);
  // Without fuel the speed is a fixed 5, or 3 for footprint 4 below, whatever the engine and skill
  // would give. The attack is switched off as well.
  EXPECT_EQ(v->speed, 5);
  EXPECT_EQ(v->attack_type, 0);
  EXPECT_EQ(v->attack_range, 0);
  v->footprint = 4;
  UpdateVehicleStats(v);
  EXPECT_EQ(v->speed, 3);
  // Base-weapon corrections: a gun counted as base weapon 7 adds upgrade 13 to its range.
  TQMVehicle* w = Vehicle(3);
  Definitions.def_vehicles.weapons[kGun].base_weapon_value = 7;
  SetUpgrade(13, 4);
  UpdateVehicleStats(w);
  EXPECT_EQ(w->attack_range, 12);
  // Weapon 0 or 1 sees 9; a sight below -1 is upgrade 31.
  TQMVehicle* unarmed = Vehicle(3, 0);
  UpdateVehicleStats(unarmed);
  EXPECT_EQ(unarmed->sight, 9 + 0);
  EXPECT_EQ(unarmed->attack_values[1], 0);
  Definitions.def_vehicles.weapons[kGun].sight = -5;
  EXPECT_EQ(vehicle_sight(w), 8);
}

TEST_F(Attributes, VehicleStrength) {
  TQMVehicle* v = Vehicle(1, kGun);  // eff sum 2400
  // 700 + 700 + 1000 = 2400, and this manual vehicle without driver gets a quarter of it.
  EXPECT_EQ(vehicle_strength(v), 600);
  TQMVehicle* c = Vehicle(3, kBigGun);  // 1500, computer: x F6(3)
  EXPECT_EQ(vehicle_strength(c), rnd(1500 * power_real(1.06, 3)));
  EXPECT_EQ(vehicle_strength(Vehicle(1, 0)), 0);
}

// --- Buildings -------------------------------------------------------------------------

TEST_F(Attributes, TurretWithAndWithoutGunner) {
  SetUpgrade(7, 2);
  TQMBuilding* b = Site(kTurret);
  b->turret_weapon = kGun;
  UpdateBuildingStats(b);
  EXPECT_EQ(b->level, 1);  // raised for the update only
  // Upgrade 7 adds 2 to level 1, so the armour is that of level 3: 100 * 1.08^3 = 126. The stored
  // level must be 1 again afterwards, or repeated updates would keep raising it.
  EXPECT_EQ(b->armour, rnd(100 * power_real(1.08, 3)));
  // With nobody inside the damage is 0, but range and type still come from the mounted weapon.
  EXPECT_EQ(b->attack_values[1], 0);
  EXPECT_EQ(b->attack_range, 8 + 1);  // turret_range_bonus of a campaign game
  EXPECT_EQ(b->attack_type, 7);
  EXPECT_EQ(b->sight, 4);
  TQMHuman* gunner = Person(kSoldier, {3, 0, 0, 0});
  Enter(b, gunner);
  UpdateBuildingStats(b);
  // The gunner's combat 3 counts as 6: 100 * 1.06^6 = 141.9, so 142. The sight now comes from the
  // gun, 6 + 1, instead of the building's own 4.
  EXPECT_EQ(b->attack_values[1], rnd(100 * power_real(1.06, 6)));
  EXPECT_EQ(b->sight, 6 + 1);
  EXPECT_EQ(turret_skill_level(b), 6);
  EXPECT_EQ(gunner->fortified, 0);
  // A badly damaged turret falls back to the sight of its definition, even with the gunner in
  // place.
  b->health = 200;
  UpdateBuildingStats(b);
  EXPECT_EQ(b->sight, 4);
}

TEST_F(Attributes, BunkerAndBarracksSight) {
  TQMBuilding* bunker = Site(kBunker);
  bunker->turret_weapon = kGun;
  UpdateBuildingStats(bunker);
  EXPECT_EQ(bunker->attack_values[1], rnd(100 * power_real(1.06, 3)));  // upgrade 27
  EXPECT_EQ(bunker->sight, 7);  // no one needed; not under construction
  bunker->activity = 18;
  UpdateBuildingStats(bunker);
  EXPECT_EQ(bunker->sight, 4);
  bunker->activity = 56;
  UpdateBuildingStats(bunker);
  EXPECT_EQ(bunker->sight, 3);

  TQMBuilding* barracks = Site(kBarracks);
  UpdateBuildingStats(barracks);
  EXPECT_EQ(barracks->sight, 3);
  TQMHuman* a = Person(kSoldier, {0, 0, 0, 0});
  TQMHuman* b = Person(kSoldier, {0, 0, 0, 0});
  // Set by hand to show that the building reads the stored sights and takes the highest. A
  // computed sight would be 13, as in SoldierStats, and would lead to 14 rather than 12 + 1.
  a->sight = 9;
  b->sight = 12;
  Enter(barracks, a);
  Enter(barracks, b);
  UpdateBuildingStats(barracks);
  EXPECT_EQ(barracks->sight, 12 + 1);
  EXPECT_EQ(a->fortified, 2);
}

TEST_F(Attributes, MinesGetTheirProductionInterval) {
  SetUpgrade(1, 125);
  TQMBuilding* mine = Site(kOilMine);
  UpdateBuildingStats(mine);
  // The interval shrinks as the upgrade grows: 100 * 100 / 125 = 80.
  EXPECT_EQ(mine->activity_duration, 80);
  EXPECT_EQ(production_interval(mine), 80);
  SetUpgrade(1, 0);  // no division by zero
  EXPECT_EQ(production_interval(mine), 0);
  // During this activity the duration belongs to the work in progress, so the update must leave
  // the 5 alone.
  mine->activity = 18;
  mine->activity_duration = 5;
  UpdateBuildingStats(mine);
  EXPECT_EQ(mine->activity_duration, 5);
}

TEST_F(Attributes, DispatchAndSideFilter) {
  TQMHuman* p = Person(kSoldier, {0, 0, 0, 0}, 2);
  TQMVehicle* v = Vehicle(3);
  TQMBuilding* b = Site(kTurret);
  // The person belongs to side 2, the vehicle and the turret to side 1. The last argument picks
  // the side, and -1 below takes them all. A value still at 0 shows that an object was passed
  // over.
  UpdateStatsWhere(true, true, true, 2);
  EXPECT_EQ(p->speed, 14);
  EXPECT_EQ(v->speed, 0);
  UpdateStatsWhere(false, true, false, -1);
  EXPECT_NE(v->speed, 0);
  EXPECT_EQ(b->armour, 0);
  Enter(b, p);
  UpdateUnitStatsChecked(p);  // the container is updated as well
  EXPECT_NE(b->armour, 0);
  session::SessionValues.stat_updates_suspended = true;
  RecomputeAllStats();
  // The recomputation has to leave the suspension as it found it, so a caller that had suspended
  // updates stays suspended.
  EXPECT_TRUE(session::SessionValues.stat_updates_suspended);
  session::SessionValues.stat_updates_suspended = false;
}

TEST_F(Attributes, FactoryAndResearchQueues) {
  TQMBuilding* f = Site(kTurret);
  f->activity = 23;
  // The design being built becomes entry 0, in the order chassis, engine, control, weapon; hence
  // the weapon 4 below.
  f->construct = {1, 2, 3, 4};
  std::vector<TQMTask> tasks(12);
  for (size_t i = 0; i < tasks.size(); ++i) {
    tasks[i].code = i == 1 ? 'i' : 'j';
    // Two numbers share one parameter, the low one plus 256 times the high one: 517 holds chassis
    // 5 and engine 2, and 1793 holds control 1 and weapon 7.
    tasks[i].param1 = 5 + 2 * 256;
    tasks[i].param2 = 1 + 7 * 256;
    tasks[i].next = i + 1 < tasks.size() ? &tasks[i + 1] : nullptr;
  }
  f->tasks = &tasks[0];
  std::array<TFactoryQueueEntry, kMaxQueueEntries> entries{};
  int32_t count = 0;
  FactoryQueue(f, entries, count);
  // Eleven tasks have the code 'j', which with the current design makes twelve, but the list stops
  // at ten. The 'i' task is for the research queue.
  EXPECT_EQ(count, 10);
  EXPECT_EQ(entries[0].weapon, 4);
  EXPECT_EQ(entries[1].chassis, 5);
  EXPECT_EQ(entries[1].engine, 2);
  EXPECT_EQ(entries[1].control, 1);
  EXPECT_EQ(entries[1].weapon, 7);
  tasks[0].param1 = -1;  // floor division: -1 = 255 + (-1) x 256
  FactoryQueue(f, entries, count);
  EXPECT_EQ(entries[1].chassis, 255);
  EXPECT_EQ(entries[1].engine, -1);
  std::array<int32_t, kMaxQueueEntries> topics{};
  f->activity = 26;
  f->research = 9;
  ResearchQueue(f, topics, count);
  // The topic in progress plus the single 'i' task. Here param1 is taken whole, not split into two
  // bytes.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(topics[0], 9);
  EXPECT_EQ(topics[1], 5 + 2 * 256);
  // The tasks live in a local vector that is gone before TearDown clears the objects, so the
  // building must not keep a pointer to them.
  f->tasks = nullptr;
}

}  // namespace
