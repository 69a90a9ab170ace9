// The panel's attribute texts: the formatting helpers, the cells that move
// between columns, the display values and the lines, on objects of the rules
// fixture. Captions are checked by their language text, whatever its wording.
#include "simulation/attribute_texts.h"

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "rules_fixture.h"
#include "simulation/skill_factors.h"
#include "simulation/unit_attributes.h"

using namespace simulation;
using namespace rules_test;

namespace {

std::u16string T(int32_t n) { return foundation::GetText(n); }

TEST(AttributeFormat, NumbersAndPercentages) {
  EXPECT_EQ(SignedNumberText(0), u"+0");
  EXPECT_EQ(SignedNumberText(-3), u"-3");
  EXPECT_EQ(SignedTermText(4), u" + 4");
  EXPECT_EQ(SignedTermText(-4), u" - 4");
  StatCell c;
  SetCellSigned(u"a", -7, c);
  EXPECT_EQ(c, (StatCell{u"a", u"-7"}));
  SetCellNumber(u"b", 12, c);
  EXPECT_EQ(c, (StatCell{u"b", u"12"}));
  // A factor of 1 means no change, so the text shows (x - 1) * 100. 1.125 and 1.375 are exact in
  // binary and give true ties: 12.5 shows as 12 and 37.5 as 38, which is rounding half to even.
  // Rounding halves up would show +13%.
  const struct {
    long double x;
    const char16_t* shown;
  } cases[] = {{1.0L, u"+0%"}, {0.95L, u"-5%"}, {1.125L, u"+12%"}, {1.375L, u"+38%"}, {0.5L, u"-50%"}};
  for (const auto& k : cases) {
    SetCellPercent(u"c", c, k.x);
    EXPECT_EQ(c.value, k.shown) << static_cast<double>(k.x);
  }
}

// Gives a weapon, a chassis and the soldier class known values on top of the rules fixture.
// Definitions outlives a single test, so the entries changed here or in a test body are saved
// first and put back afterwards.
class AttributeTexts : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    saved_weapon_ = Definitions.def_vehicles.weapons[kCannon];
    saved_chassis_ = Definitions.def_vehicles.chassis[1];
    saved_class_ = Definitions.def_people.classes[kClassSoldier];
    tdefweapon& w = Definitions.def_vehicles.weapons[kCannon];
    w.has_attack = 1;
    w.base_weapon_value = 0;
    // Index 0 is unused; the values are read by 1 to 3. They cover an ordinary value, one above
    // 700 and zero.
    w.attack.eff = {0, 100, 800, 0};
    Definitions.def_vehicles.chassis[1].speed = 20;
    Definitions.def_vehicles.chassis[1].defend = 40;
  }
  void TearDown() override {
    Definitions.def_vehicles.weapons[kCannon] = saved_weapon_;
    Definitions.def_vehicles.chassis[1] = saved_chassis_;
    Definitions.def_people.classes[kClassSoldier] = saved_class_;
    RulesFixture::TearDown();
  }
  tdefweapon saved_weapon_;
  tdefchassis saved_chassis_;
  tdefclass saved_class_;
};

TEST_F(AttributeTexts, AWeaponValueAbove700GetsNoSkillPart) {
  TQMVehicle* v = Vehicle(kControlComputer, kCannon, 1, 2, 2);
  const int32_t level = upgrade_value(kUpgradeComputerSkill, 1);
  // F6 grows by 6 percent a level, so a level of 3 would give 1.191, a part of 19 and a value of
  // 100 * 119 / 100 = 119. The 800 gets no part at all, and zero stays zero.
  const int32_t part = rnd((F6(level) - 1) * 100);
  EXPECT_EQ(VehicleAttributeValue(v, 1), 100 * (part + 100) / 100);
  EXPECT_EQ(VehicleAttributeValue(v, 2), 800);
  EXPECT_EQ(VehicleAttributeValue(v, 3), 0);
  EXPECT_EQ(VehicleAttackLine(v, 2), T(351) + u": 800 + 0");
}

TEST_F(AttributeTexts, TheSpeedRowShiftsTheControlSkillByTheEngineFactor) {
  TQMVehicle* v = Vehicle(kControlComputer, kCannon, 1, 2, 2);
  v->motor = 9;  // an engine without an upgrade: factor 0, so its change shows in column 2
  StatCell c1, c2, c3;
  VehicleStatText(v, 1, 1, c1);
  VehicleStatText(v, 1, 2, c2);
  VehicleStatText(v, 1, 3, c3);
  // The base speed is the chassis value 20. A factor of 0 takes it all away, 20 * 0 / 100 - 20 =
  // -20, which fills column 2 and leaves the computer skill to column 3.
  EXPECT_EQ(c1, (StatCell{T(333), u"20"}));
  EXPECT_EQ(c2, (StatCell{T(337), u"-20"}));
  const std::u16string computer = T(331) + u" " + foundation::AnsiToWide(std::to_string(upgrade_value(kUpgradeComputerSkill, 1)));
  EXPECT_EQ(c3.caption, computer);
  // A factor of 100 (no engine upgrade researched): the skill moves to column 2.
  v->motor = kEngineCombustion;
  // The rest of the test needs a neutral engine factor, so it stops here if the upgrade has
  // another value.
  ASSERT_EQ(upgrade_value(kUpgradeCombustionSpeed, 1), 100);
  // Filled with junk, so that an empty cell proves the call cleared it.
  c3 = StatCell{u"x", u"y"};
  VehicleStatText(v, 1, 2, c2);
  VehicleStatText(v, 1, 3, c3);
  EXPECT_EQ(c2.caption, computer);
  EXPECT_EQ(c3, StatCell{});
  VehicleStatText(v, 1, 4, c1);
  EXPECT_EQ(c1, (StatCell{T(334), foundation::AnsiToWide(std::to_string(vehicle_speed(v)))}));
}

TEST_F(AttributeTexts, ControlCellsAndLinesByControl) {
  TQMVehicle* manual = Vehicle(kControlManual, kCannon, 1, 2, 2);
  StatCell c{u"kept", u"kept"};
  VehicleControlSkillCell(manual, 3, c);
  EXPECT_EQ(c, StatCell{}) << "a manual vehicle without driver";
  EXPECT_EQ(VehicleControlSummary(manual), T(343));
  EXPECT_EQ(ControlText(manual), T(343));
  EXPECT_EQ(VehicleDriverText(manual), u"");

  // A remote operator linking three vehicles: -4 ends the level in the cell,
  // while the summary shows the upgrade plus the level without that penalty.
  TQMVehicle* remote = Vehicle(kControlRemote, kCannon, 1, 4, 4);
  TQMHuman* op = Person(kClassMechanic, 1, 5, 5);
  // The mechanic's own skill counts twice, so 3 becomes level 6: written as 2x3 in the cell, added
  // to the upgrade in the summary and put in brackets after the name.
  op->skill[kSkillMechanical] = 3;
  op->remotecount = 3;
  op->name = "Ann Lee";
  remote->remote_driver = op;
  VehicleControlSkillCell(remote, 3, c);
  const int32_t up = upgrade_value(kUpgradeRemoteSkill, 1);
  EXPECT_EQ(c.caption, T(329) + u" 2x3" + foundation::AnsiToWide(std::to_string(up)) + u"-4");
  EXPECT_EQ(VehicleControlSummary(remote), T(347) + u" " + SignedNumberText(up + 6));
  EXPECT_EQ(VehicleDriverText(remote), u"Ann Lee (6)");

  TQMVehicle* other = Vehicle(9, kCannon, 1, 6, 6);
  c = StatCell{u"kept", u"kept"};
  VehicleControlSkillCell(other, 3, c);
  EXPECT_EQ(c, (StatCell{u"kept", u"kept"})) << "a control the builder does not know leaves the cell";
  EXPECT_EQ(VehicleControlSummary(other), u"");
}

TEST_F(AttributeTexts, PersonCellsClampAndMarkDoubledSkills) {
  tdefclass& soldier = Definitions.def_people.classes[kClassSoldier];
  soldier.armor_bonus = 70;
  TQMHuman* p = Person(kClassSoldier, 1, 2, 2);
  p->attr = {0, 10, 12};
  StatCell c;
  HumanStatText(p, 2, 3, c);
  EXPECT_EQ(c.value, u"+50") << "shown clamped, although the armour adds 70";
  HumanStatText(p, 3, 2, c);
  EXPECT_EQ(c, (StatCell{T(317) + u" 0", u"+0%"})) << "combat skill 0: no 2x";
  p->skill[kSkillCombat] = 4;
  HumanStatText(p, 3, 2, c);
  EXPECT_EQ(c.caption, T(317) + u" 2x4");
  c = StatCell{u"kept", u""};
  // An unknown row leaves the caption as it was, while the summary of an unknown attribute answers
  // with question marks.
  HumanStatText(p, 6, 1, c);
  EXPECT_EQ(c.caption, u"kept");
  EXPECT_EQ(HumanStatSummary(p, 7), u"???");
  EXPECT_EQ(HumanSpeedLine(p), T(312) + u": 12" + SignedTermText(soldier.speed_bonus));
  p->name.clear();
  EXPECT_EQ(HumanNameText(p), T(353));
  SkillText(p, 1, 4, c);
  EXPECT_EQ(c, StatCell{}) << "no limit reached";
  // The skill of 4 set above has reached a limit of 0, so the mark appears.
  p->limits[1] = 0;
  SkillText(p, 1, 4, c);
  EXPECT_EQ(c, (StatCell{T(396), u""}));
  p->skill[kSkillCombat] = 10;
  SkillText(p, 1, 3, c);
  EXPECT_EQ(c, StatCell{}) << "no next level above 10";
}

TEST_F(AttributeTexts, BehemothValuesDiscardWhatTheirColumnAdds) {
  TQMVehicle* v = Vehicle(kControlComputer, kCannon, 1, 2, 2);
  v->vehicle_type = kVehicleBehemoth;
  const int32_t part = rnd((F6(control_skill_level(v)) - 1) * 100);
  // The gains of upgrade and skill are added, not multiplied: an upgrade of 150 with a part of 19
  // would give 100 * (50 + 19 + 100) / 100 = 169.
  EXPECT_EQ(VehicleAttributeValue(v, 1), 100 * (upgrade_value(kUpgradeBehemothDamage, 1) - 100 + part + 100) / 100);
  StatCell c{u"kept", u"kept"};
  VehicleStatText(v, 3, 3, c);
  // Checked just for an upgrade without gain; for a higher one the test says nothing about the
  // cell.
  if (upgrade_value(kUpgradeBehemothDamage, 1) <= 100) {
    EXPECT_EQ(c, StatCell{}) << "no gain: the cell is emptied";
  }
}

TEST_F(AttributeTexts, BuildingsNameTheirCrewAndWeapon) {
  TQMBuilding* b = Building(kBarracks, 1, 4, 4);
  EXPECT_EQ(BuildingCrewText(b), T(358));
  EXPECT_EQ(TurretWeaponText(b), T(357));
  TQMHuman* g = Person(kClassSoldier, 1, 2, 2);
  g->name = "Bo Dee";
  g->skill[kSkillCombat] = 2;
  PutInside(g, b);
  EXPECT_EQ(BuildingCrewText(b), u"Bo Dee (4)");
  StatCell c{u"kept", u"kept"};
  BuildingStatText(b, 1, 1, c);
  EXPECT_EQ(c, StatCell{});
  TQMBuilding* depot = Building(kFactory, 1, 8, 8);
  // The expectation follows the definition: a type that takes no people gets an empty text instead
  // of the caption for a missing crew.
  EXPECT_EQ(BuildingCrewText(depot), building_definition(kFactory).humans > 0 ? T(358) : u"");
}

}  // namespace
