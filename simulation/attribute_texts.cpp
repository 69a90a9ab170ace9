/*
 * Turns the state of a person, vehicle or building into the captions, numbers and text lines that
 * a player reads about it. Table builders pick one value by row and column and write it into a
 * caller's cell, while line builders return whole strings. Both take their figures from the
 * simulation's attribute helpers, the upgrade values of the object's side and the shared
 * Definitions tables. The weapon values of vehicles and turrets are computed here, by adding
 * upgrade and skill percentages before applying them once to the base. Nothing is cached between
 * calls, so a text reflects the object at the moment of the call.
 */
#include "simulation/attribute_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "simulation/experience.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/display_names.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/skill_factors.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

// Weapon values above this get no skill part.
constexpr int32_t kLargestSkilledValue = 700;

// Caption texts by number.
constexpr int32_t kTextPersonSpeedAttribute = 311, kTextPersonSpeed = 312, kTextPersonArmourAttribute = 313,
                  kTextSkillSum = 314, kTextPersonArmour = 315, kTextClassAttack = 316, kTextCombatSkill = 317,
                  kTextFirstSkillName = 318, kTextExperience = 322, kTextNextExperience = 323,
                  kTextPersonUpgrade = 325, kTextGunnerSkill = 326, kTextDriverSkill = 327, kTextRiderSkill = 328,
                  kTextOperatorSkill = 329, kTextComputerDriver = 330, kTextComputerSkill = 331,
                  kTextApemanControl = 332, kTextChassisBase = 333, kTextVehicleSpeed = 334,
                  kTextVehicleArmour = 335, kTextWeaponBase = 336, kTextEngineChange = 337,
                  kTextChassisArmourUpgrade = 338, kTextComputerSummary = 339, kTextManualWithDriver = 340,
                  kTextControlWorking = 341, kTextOperatorCannotLink = 342, kTextManualWithoutDriver = 343,
                  kTextMountWithoutRider = 344, kTextRemoteWithoutOperator = 345, kTextManualSummary = 346,
                  kTextRemoteSummary = 347, kTextWeaponUpgrades = 349, kTextFirstAttackValue = 350,
                  kTextNoName = 353, kTextClassLevel = 354, kTextNoTurretWeapon = 357, kTextNoCrew = 358,
                  kTextSkillLimit = 396;
// The rows of the vehicle names.
constexpr size_t kChassisNames = 0, kEngineNames = 1, kWeaponNames = 3;
// The highest skill level.
constexpr int32_t kTopSkillLevel = 10;

// Looks the text up again on each call, so nothing here holds on to a caption between calls.
std::u16string T(int32_t number) { return foundation::GetText(number); }
// The 64-bit parameter lets callers pass differences and negations that were widened beforehand,
// without narrowing them again.
std::u16string Dec(int64_t n) { return foundation::AnsiToWide(std::to_string(n)); }
// Reads an upgrade for the side that owns the object. Some upgrades are percentages where 100
// means no change, which is why callers subtract 100 or divide by 100; others, such as the
// computer skill, are used directly as levels.
int32_t u(int32_t upgrade, const TQMUnit* o) { return upgrade_value(upgrade, o->side); }

// Class numbers start at 1. A number outside the table yields a shared default definition, so
// callers can read fields without a null check.
const tdefclass& class_of(const TQMHuman* p) {
  static const tdefclass none{};
  return p->class_ >= 1 && p->class_ <= kMaxClasses ? Definitions.def_people.classes[p->class_] : none;
}
// Same contract as class_of: chassis numbers run from 1 to kMaxChassis, and anything else,
// including 0, gives the default definition instead of an out-of-range read.
const tdefchassis& chassis_of(const TQMVehicle* v) {
  static const tdefchassis none{};
  return v->chassis >= 1 && v->chassis <= kMaxChassis ? Definitions.def_vehicles.chassis[v->chassis] : none;
}
// Returns a pointer into the Definitions table, which the caller must not free. It is null both
// for a weapon number out of range and for a weapon without an attack, so every caller has to test
// it.
const tdefattack* attack_of_weapon(int32_t weapon) {
  if (weapon < 1 || weapon > kMaxWeapons) return nullptr;
  const tdefweapon& w = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)];
  return w.has_attack != 0 ? &w.attack : nullptr;
}
// Gives null for an empty reference and for an object that is not a person. The kind test must
// come before the static_cast, because the cast itself checks nothing.
const TQMHuman* person_of(const TObjectRef& ref) {
  const PQMUnit o = ref.get();
  return o != nullptr && o->kind == kKindPerson ? static_cast<const TQMHuman*>(o) : nullptr;
}
// The occupants list is read from index 1, and only when the count says someone is inside. The
// result is still null if that first occupant is not a person.
const TQMHuman* first_occupant(const TQMBuilding* b) {
  return b->occupant_count > 0 ? person_of(b->occupants[1]) : nullptr;
}
// Valid indexes are 0 to 200. Any other number gives an empty string, so a bad type number leaves
// a gap in the text rather than reading past the array.
std::u16string name_list(const std::array<std::u16string, 201>& list, int32_t n) {
  return n >= 0 && n < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(n)] : std::u16string();
}
// ApplyTextVariant edits its argument in place, so the text is taken by value and the name stored
// in Definitions stays unchanged.
std::u16string varied(std::u16string text) {
  foundation::ApplyTextVariant(text);
  return text;
}
// A person's name as the panel writes it: its display name, text 353 without one.
std::u16string person_name(const TQMHuman* p) {
  std::u16string name = character_display_name(p->name);
  return name.empty() ? T(kTextNoName) : name;
}
// A skill level with "2x" ahead when doubled for the class.
std::u16string doubled_level(int32_t level, bool doubled) { return (doubled ? u"2x" : u"") + Dec(level); }

// The change in percent that the side's upgrades make to a weapon's value:
// steps 1..4 of the display value. Weapons whose two fire frequencies sum to 0
// have no fire-mode change.
int32_t weapon_modifier(const TQMUnit* o, int32_t weapon) {
  // The weapon is reduced to its base type for the comparisons below, while the attack data is
  // still looked up by the weapon's own number.
  const int32_t k = base_weapon(weapon);
  const tdefattack* a = attack_of_weapon(weapon);
  // A weapon without attack data counts as frequency 0 + 0 and so skips the fire-mode step.
  const int32_t f1 = a != nullptr ? a->frequency : 0;
  const int32_t f2 = a != nullptr ? a->frequency2 : 0;
  int32_t m = 0;
  // This test also guards the divisions by f1 + f2 below.
  if (f1 + f2 != 0) {
    // The heavy guns scale only the second frequency, and a smaller total gives a gain. With f1 =
    // 20, f2 = 80 and an upgrade of 75, the total falls from 100 to 80 and m becomes 20. The other
    // three weapons scale the first frequency, and a larger total gives the gain: 50 and 50 with
    // an upgrade of 120 make 110, so m is 10. Each integer division truncates, so the order of the
    // operations matters.
    if (k == kWeaponAmericanHeavyGun || k == kWeaponRussianHeavyGun)
      m = 100 - (f1 + f2 * u(kUpgradeHeavyGunReload, o) / 100) * 100 / (f1 + f2);
    else if (k == 2 || k == 24 || k == 42)
      m = (f2 + f1 * u(kUpgradeSecondFireShare, o) / 100) * 100 / (f1 + f2) - 100;
  }
  // Guns that gain from the gun damage upgrade. Its percentage is added to the fire-mode change,
  // not multiplied: a heavy gun with m = 20 and an upgrade of 115 ends at 35.
  constexpr std::array<int32_t, 7> guns{kWeaponAmericanLightGun, kWeaponAmericanDoubleGun, kWeaponAmericanHeavyGun,
                                        kWeaponArabianLightGun,  kWeaponArabianGun,        kWeaponRussianGun,
                                        kWeaponRussianHeavyGun};
  if (std::find(guns.begin(), guns.end(), k) != guns.end()) m += u(kUpgradeGunDamage, o) - 100;
  if (k == kWeaponLaser || k == kWeaponDoubleLaser) m += u(kUpgradeLaserDamage, o) - 100;
  return m;
}

// The skill part of a weapon value: values 1..700 gain by F6 of the skill.
int32_t skill_part(int32_t e, int32_t level) {
  // F6 gives a factor, so 1 is subtracted to leave the gain in whole percent: a factor of 1.3
  // returns 30. Zero and negative values also get no skill part.
  return e > 0 && e <= kLargestSkilledValue ? rnd((F6(level) - 1) * 100) : 0;
}

// Column 3 of an attack row: the weapon upgrades, shown only when they add.
void weapon_upgrade_cell(int32_t m, StatCell& cell) {
  cell = StatCell{};
  // Turns the percentage back into a factor, because SetCellPercent expects one: m = 20 is passed
  // as 1.2 and shown as "+20%". Zero or a negative m leaves the cell empty.
  if (m > 0) SetCellPercent(T(kTextWeaponUpgrades), cell, (m + 100) / 100.0L);
}

// "caption: base + difference", a negative difference keeping its sign after " + ".
std::u16string attack_line(int32_t i, int32_t base, int32_t value) {
  return T(kTextFirstAttackValue + i - 1) + u": " + Dec(base) + u" + " + Dec(int64_t{value} - base);
}

}  // namespace

// --- Formatting ---

std::u16string SignedNumberText(int32_t n) { return n >= 0 ? u"+" + Dec(n) : Dec(n); }
// The value is widened before it is negated, since the smallest 32-bit number has no positive
// counterpart in 32 bits.
std::u16string SignedTermText(int32_t n) { return n >= 0 ? u" + " + Dec(n) : u" - " + Dec(-int64_t{n}); }

void SetCellNumber(const std::u16string& caption, int32_t n, StatCell& cell) {
  cell.caption = caption;
  cell.value = Dec(n);
}

// The sign is written separately from the digits, so the negation is done in 64 bits here too.
void SetCellSigned(const std::u16string& caption, int32_t n, StatCell& cell) {
  cell.caption = caption;
  cell.value = n >= 0 ? u"+" + Dec(n) : u"-" + Dec(-int64_t{n});
}

// Takes a factor and not a percentage, so 1 stands for no change and shows "+0%". The size is
// rounded separately from the sign: 1.125 is a change of exactly 12.5 and shows "+12%".
void SetCellPercent(const std::u16string& caption, StatCell& cell, long double x) {
  cell.caption = caption;
  const long double p = x - 1;
  // nearbyint rounds half to even in the default rounding mode.
  if (p >= 0) cell.value = u"+" + Dec(static_cast<int64_t>(std::nearbyint(p * 100))) + u"%";
  else cell.value = u"-" + Dec(static_cast<int64_t>(std::nearbyint(-p * 100))) + u"%";
}

// --- Display values ---

int32_t VehicleAttributeValue(const TQMVehicle* v, int32_t i) {
  // Base value of the weapon; the skill part below depends on it because of the 1 to 700 range.
  const int32_t e = weapon_eff(v, i);
  int32_t m = weapon_modifier(v, v->weapon);
  // For a Behemoth the damage upgrade replaces the weapon modifier altogether; only the skill part
  // is added on top.
  if (v->vehicle_type == kVehicleBehemoth) m = u(kUpgradeBehemothDamage, v) - 100;
  m += skill_part(e, control_skill_level(v));
  // All percentages are summed first and applied once. A base of 50 with 20 from upgrades and 30
  // from skill gives 50 * 150 / 100 = 75, where multiplying the two factors would give 78. The
  // product is formed in 64 bits, and the division drops the fraction.
  return static_cast<int32_t>(int64_t{e} * (m + 100) / 100);
}

// Follows the same additive scheme as VehicleAttributeValue, with the skill level taken from the
// turret and no Behemoth case.
int32_t TurretAttributeValue(const TQMBuilding* b, int32_t i) {
  const int32_t e = turret_eff(b, i);
  const int32_t m = weapon_modifier(b, b->turret_weapon) + skill_part(e, turret_skill_level(b));
  return static_cast<int32_t>(int64_t{e} * (m + 100) / 100);
}

// --- Cells ---

void HumanStatText(const TQMHuman* p, int32_t row, int32_t column, StatCell& cell) {
  // Row 1 is speed, row 2 armour and rows 3 to 5 the attack values 1 to 3. Columns that do not
  // apply to this person are explicitly emptied, so a reused cell does not keep old text.
  const tdefclass& c = class_of(p);
  if (row == 1) {
    switch (column) {
      case 1: SetCellNumber(T(kTextPersonSpeedAttribute), p->attr[2], cell); break;
      case 2:
        // The name index is capped at 10 to stay within the list of bonus names. A negative bonus
        // is shown as well, since only 0 empties the cell.
        if (c.speed_bonus != 0) SetCellSigned(Definitions.bonus_names[std::min<size_t>(c.speed_bonus_name, 10)], c.speed_bonus, cell);
        else cell = StatCell{};
        break;
      case 3: cell = StatCell{}; break;
      case 4: SetCellNumber(T(kTextPersonSpeed), human_speed(p), cell); break;
      default: break;
    }
  } else if (row == 2) {
    const int32_t sum = skill_sum(p);
    switch (column) {
      case 1: SetCellNumber(T(kTextPersonArmourAttribute), armour_attribute(p), cell); break;
      // The caption shows the full skill sum, but the factor stops growing at 50: a sum of 60 is
      // written as 60 and uses F4(50).
      case 2: SetCellPercent(T(kTextSkillSum) + u" " + Dec(sum), cell, F4(std::min(sum, 50))); break;
      case 3:
        if (c.armor_bonus != 0)
          SetCellSigned(Definitions.bonus_names[std::min<size_t>(c.armor_bonus_name, 10)], std::min(c.armor_bonus, 50), cell);
        else cell = StatCell{};
        break;
      case 4: SetCellNumber(T(kTextPersonArmour), human_armour(p), cell); break;
      default: break;
    }
  } else if (row >= 3 && row <= 5) {
    // Maps the table row to the attack value: rows 3, 4 and 5 become 1, 2 and 3.
    const int32_t i = row - 2;
    const int32_t esl = EffectiveSkillLevel(p, kSkillCombat);
    const int32_t level = p->skill[kSkillCombat];
    switch (column) {
      case 1: SetCellNumber(T(kTextClassAttack), class_eff(p, i), cell); break;
      case 2:
        // The "2x" mark appears when the effective level differs from the stored one. The caption
        // carries the stored level, while the percentage comes from the effective level, capped at
        // 50.
        SetCellPercent(T(kTextCombatSkill) + u" " + doubled_level(level, esl != level), cell, F8(std::min(esl, 50)));
        break;
      case 3:
        cell = StatCell{};
        // The heavy damage upgrade is listed for attack values 2 and 3 only, and only when it is
        // above 100 percent.
        if (row >= 4 && u(kUpgradePersonHeavyDamage, p) > 100)
          SetCellPercent(T(kTextPersonUpgrade), cell, u(kUpgradePersonHeavyDamage, p) / 100.0L);
        break;
      case 4: SetCellNumber(T(kTextFirstAttackValue + i - 1), HumanAttributeValue(p, i), cell); break;
      default: break;
    }
  }
}

// The factor always comes from control_skill_level; the control type only decides the caption and
// whether someone has to be present. Manual, remote and rider control empty the cell when the
// reference leads to no person. Callers in this file use r = 1 for speed and r = 3 for armour and
// weapons.
void VehicleControlSkillCell(const TQMVehicle* v, int32_t r, StatCell& cell) {
  const long double x = skill_factor(r, control_skill_level(v));
  switch (v->control) {
    case kControlManual: {
      const TQMHuman* d = person_of(v->driver);
      if (d == nullptr) {
        cell = StatCell{};
        return;
      }
      SetCellPercent(T(kTextDriverSkill) + u" " + doubled_level(d->skill[kSkillMechanical], d->class_ == kClassMechanic),
                     cell, x);
      return;
    }
    case kControlRemote: {
      const TQMHuman* d = person_of(v->remote_driver);
      if (d == nullptr) {
        cell = StatCell{};
        return;
      }
      std::u16string level = doubled_level(d->skill[kSkillMechanical], d->class_ == kClassMechanic) +
                             Dec(u(kUpgradeRemoteSkill, v));
      if (d->remotecount > 1) level += Dec(-2 * (d->remotecount - 1));
      SetCellPercent(T(kTextOperatorSkill) + u" " + level, cell, x);
      return;
    }
    case kControlComputer:
      SetCellPercent(T(kTextComputerSkill) + u" " + Dec(u(kUpgradeComputerSkill, v)), cell, x);
      return;
    case kControlRider:
      // A rider gets the percentage without a level number in the caption.
      if (person_of(v->driver) == nullptr) cell = StatCell{};
      else SetCellPercent(T(kTextRiderSkill) + u" ", cell, x);
      return;
    case kControlApeman:
      SetCellPercent(T(kTextApemanControl) + u" " + Dec(u(kUpgradeApemanSkill, v)), cell, x);
      return;
    default: return;
  }
}

// A bunker depends on its first occupant's combat skill, so an empty one clears the cell. A turret
// needs no one inside and uses the side's computer skill as the level. In the bunker caption the
// stored level is shown with the class mark, while the factor uses the effective level.
void TurretControlSkillCell(const TQMBuilding* b, int32_t r, StatCell& cell) {
  const int32_t kind = building_kind_of(b);
  if (kind == kBuildingBunker) {
    const TQMHuman* g = first_occupant(b);
    if (g == nullptr) {
      cell = StatCell{};
      return;
    }
    SetCellPercent(T(kTextGunnerSkill) + u" " + doubled_level(g->skill[kSkillCombat], g->class_ == kClassSoldier), cell,
                   skill_factor(r, EffectiveSkillLevel(g, kSkillCombat)));
  } else if (kind == kBuildingTurret) {
    const int32_t skill = u(kUpgradeComputerSkill, b);
    SetCellPercent(T(kTextComputerSkill) + u" " + Dec(skill), cell, skill_factor(r, skill));
  }
}

void VehicleStatText(const TQMVehicle* v, int32_t row, int32_t column, StatCell& cell) {
  // is_chassis31 takes a non-const pointer, hence the cast. For such a mount the columns 1 to 3 of
  // speed and armour stay empty and only the result is shown.
  const bool mount = is_chassis31(const_cast<TQMVehicle*>(v));
  const tdefchassis& ch = chassis_of(v);
  if (row == 1 || row == 2) {
    // Percentage applied by the engine upgrade for speed, or by the special chassis upgrade for
    // armour; 100 means that there is nothing to show. A motor that is none of the three gives 0,
    // so the speed change shown is minus the whole base.
    int32_t factor = 100;
    if (row == 1) {
      if (v->motor == kEngineCombustion) factor = u(kUpgradeCombustionSpeed, v);
      else if (v->motor == kEngineSolar) factor = u(kUpgradeSolarEngineSpeed, v);
      else if (v->motor == kEngineSiberite) factor = u(kUpgradeSiberiteEngineSpeed, v);
      else factor = 0;
    } else if (v->movement_type == kMoveHalfTracked || v->movement_type == kMoveSpecialWheels ||
               v->movement_type == kMoveSpecialTracks) {
      factor = u(kUpgradeSpecialChassisArmour, v);
    }
    const int32_t base = row == 1 ? ch.speed : ch.defend;
    // The skill tables use a different row for speed (1) than for armour (3).
    const int32_t skill_row = row == 1 ? 1 : 3;
    switch (column) {
      case 1:
        if (mount) cell = StatCell{};
        else SetCellNumber(T(kTextChassisBase), base, cell);
        break;
      case 2:
      case 3:
        // Decides where the skill goes. With factor 100 it takes column 2 and column 3 is empty.
        // Otherwise the upgrade takes column 2 and the skill moves to column 3. For speed, a
        // factor of 120 on a base of 50 shows "+10" in column 2; for armour, a factor of 115 shows
        // "+15%".
        if (mount) cell = StatCell{};
        else if ((column == 2) == (factor == 100)) VehicleControlSkillCell(v, skill_row, cell);
        else if (column == 3) cell = StatCell{};
        else if (row == 1) SetCellSigned(T(kTextEngineChange), factor * base / 100 - base, cell);
        else SetCellPercent(T(kTextChassisArmourUpgrade), cell, factor / 100.0L);
        break;
      case 4:
        SetCellNumber(T(row == 1 ? kTextVehicleSpeed : kTextVehicleArmour), row == 1 ? vehicle_speed(v) : vehicle_armour(v),
                      cell);
        break;
      default: break;
    }
  } else if (row >= 3 && row <= 5) {
    const int32_t i = row - 2;
    switch (column) {
      // Weapon rows keep a fixed layout, unlike speed and armour: base, skill, upgrades, result.
      case 1: SetCellNumber(T(kTextWeaponBase), weapon_eff(v, i), cell); break;
      case 2: VehicleControlSkillCell(v, 3, cell); break;
      case 3: {
        int32_t m = weapon_modifier(v, v->weapon);
        // Added here, although the value itself replaces the other modifiers.
        if (v->vehicle_type == kVehicleBehemoth) m += u(kUpgradeBehemothDamage, v) - 100;
        weapon_upgrade_cell(m, cell);
        break;
      }
      case 4: SetCellNumber(T(kTextFirstAttackValue + i - 1), VehicleAttributeValue(v, i), cell); break;
      default: break;
    }
  }
}

void BuildingStatText(const TQMBuilding* b, int32_t row, int32_t column, StatCell& cell) {
  // Buildings have no speed or armour figures in this table, so those rows are cleared and only
  // the weapon rows are filled.
  if (row < 3 || row > 5) {
    cell = StatCell{};
    return;
  }
  const int32_t i = row - 2;
  switch (column) {
    case 1: SetCellNumber(T(kTextWeaponBase), turret_eff(b, i), cell); break;
    case 2: TurretControlSkillCell(b, 3, cell); break;
    case 3: weapon_upgrade_cell(weapon_modifier(b, b->turret_weapon), cell); break;
    case 4: SetCellNumber(T(kTextFirstAttackValue + i - 1), TurretAttributeValue(b, i), cell); break;
    default: break;
  }
}

void SkillText(const TQMHuman* p, int32_t skill, int32_t column, StatCell& cell) {
  // Cleared first, so an invalid skill, an unused column or a value that does not apply ends as an
  // empty cell.
  cell = StatCell{};
  if (skill < 1 || skill > 4) return;
  const int32_t level = p->skill[static_cast<size_t>(skill)];
  auto* person = const_cast<TQMHuman*>(p);
  switch (column) {
    case 1:
      // The skill names follow the combat skill caption in the text numbers: skill 1 reads text
      // 317 + 1 = 318, and skill 4 reads 321.
      cell.caption = T(kTextCombatSkill + skill);
      cell.value = Dec(level);
      break;
    case 2:
      // At level 10 the experience is still shown, but the next column stays empty because there
      // is no further step to reach.
      if (level <= kTopSkillLevel) {
        cell.caption = T(kTextExperience) + u":";
        cell.value = Dec(displayed_experience(person, skill));
      }
      break;
    case 3:
      if (level < kTopSkillLevel) {
        cell.caption = T(kTextNextExperience) + u":";
        cell.value = Dec(next_step_experience(person, skill));
      }
      break;
    case 4:
      // The notice appears only when the stored limit for this skill is 0; it has a caption and no
      // value.
      if (p->limits[static_cast<size_t>(skill)] == 0) cell.caption = T(kTextSkillLimit);
      break;
    default: break;
  }
}

// --- Lines of a person ---

std::u16string HumanStatSummary(const TQMHuman* p, int32_t row) {
  // Unlike the table cells, these summaries name a class bonus only when it is positive, and they
  // give its name without its size.
  const tdefclass& c = class_of(p);
  switch (row) {
    case 1: {
      std::u16string s = T(kTextPersonSpeedAttribute) + u" " + Dec(p->attr[2]);
      if (c.speed_bonus > 0) s += u", " + Definitions.bonus_names[std::min<size_t>(c.speed_bonus_name, 10)];
      return s;
    }
    case 2: {
      std::u16string s = T(kTextPersonArmourAttribute) + u" " + Dec(p->attr[1]) + u", " + T(kTextSkillSum) + u" " +
                         SignedNumberText(skill_sum(p));
      if (c.armor_bonus > 0) s += u", " + Definitions.bonus_names[std::min<size_t>(c.armor_bonus_name, 10)];
      return s;
    }
    case 3:
    case 4:
    // The three attack rows share one text, because the combat skill is behind each of them.
    case 5: return T(kTextFirstSkillName) + u" " + SignedNumberText(EffectiveSkillLevel(p, kSkillCombat));
    default: return u"???";
  }
}

std::u16string HumanSpeedLine(const TQMHuman* p) {
  // The bonus term is written even when it is 0, which gives " + 0" at the end.
  return T(kTextPersonSpeed) + u": " + Dec(p->attr[2]) + SignedTermText(class_of(p).speed_bonus);
}

std::u16string HumanArmourLine(const TQMHuman* p) {
  const int32_t a = armour_attribute(p);
  // Shows the gain from skills as a difference: an armour attribute of 10 with a factor of 1.3
  // rounds to 13 and is written "10 + 3". The skill sum is capped at 50 as in the table. A class
  // bonus follows as its own term if it is positive.
  std::u16string s = T(kTextPersonArmour) + u": " + Dec(a) + SignedTermText(rnd(a * F4(std::min(skill_sum(p), 50))) - a);
  if (class_of(p).armor_bonus > 0) s += SignedTermText(class_of(p).armor_bonus);
  return s;
}

std::u16string HumanAttackLine(const TQMHuman* p, int32_t i) {
  const int32_t base = class_eff(p, i);
  // Everything beyond the class value is merged into one term, so skill and upgrades are not told
  // apart here.
  return T(kTextFirstAttackValue + i - 1) + u": " + Dec(base) + SignedTermText(HumanAttributeValue(p, i) - base);
}

std::u16string HumanNameText(const TQMHuman* p) { return person_name(p); }

std::u16string HumanClassText(const TQMHuman* p) {
  std::u16string s = name_list(Definitions.people_names, p->class_);
  // Animals get the class name alone.
  if (!is_animal(const_cast<TQMHuman*>(p))) {
    const int32_t type = class_of(p).class_type;
    // The class type doubles as the index of the person's matching skill. Types outside the range
    // from soldier to scientist have no such skill and show level 0, which also keeps the index
    // within bounds.
    const int32_t level =
        type >= kClassTypeSoldier && type <= kClassTypeScientist ? p->skill[static_cast<size_t>(type)] : 0;
    s += u" " + T(kTextClassLevel) + u" " + Dec(level);
  }
  return s;
}

// --- Lines of a vehicle ---

std::u16string VehicleSpeedLine(const TQMVehicle* v) {
  const int32_t base = chassis_of(v).speed;
  // The second term is the final speed minus the chassis base, so it covers engine, skill and any
  // other influence together. A base of 40 with a result of 34 reads "40 - 6".
  return T(kTextVehicleSpeed) + u": " + Dec(base) + SignedTermText(vehicle_speed(v) - base);
}

std::u16string VehicleArmourLine(const TQMVehicle* v) {
  const int32_t base = chassis_of(v).defend;
  return T(kTextVehicleArmour) + u": " + Dec(base) + SignedTermText(vehicle_armour(v) - base);
}

std::u16string VehicleAttackLine(const TQMVehicle* v, int32_t i) {
  return attack_line(i, weapon_eff(v, i), VehicleAttributeValue(v, i));
}

std::u16string ChassisName(const TQMVehicle* v) { return name_list(Definitions.vehicle_names[kChassisNames], v->chassis); }

std::u16string EngineName(const TQMVehicle* v) {
  // A mount has no engine to name, so the text is empty whatever its motor field holds.
  if (is_chassis31(const_cast<TQMVehicle*>(v))) return {};
  return varied(name_list(Definitions.vehicle_names[kEngineNames], v->motor));
}

std::u16string WeaponNameText(const TQMVehicle* v) {
  if (v->weapon == 0) return {};
  std::u16string s = varied(name_list(Definitions.vehicle_names[kWeaponNames], v->weapon));
  // A cargo weapon also shows its load against its capacity, for example "(30/100)".
  if (weapon_is_cargo(v->weapon)) s += u" (" + Dec(v->cargo_total) + u"/" + Dec(cargo_capacity(v)) + u")";
  return s;
}

std::u16string ControlText(const TQMVehicle* v) {
  switch (v->control) {
    case kControlManual: return T(person_of(v->driver) != nullptr ? kTextManualWithDriver : kTextManualWithoutDriver);
    case kControlRemote: {
      const TQMHuman* d = person_of(v->remote_driver);
      if (d == nullptr) return T(kTextRemoteWithoutOperator);
      // A remote operator can be assigned and still be unable to hold the link, so the person's
      // presence alone is not enough for the working text.
      return T(is_link_operator(const_cast<TQMHuman*>(d)) ? kTextControlWorking : kTextOperatorCannotLink);
    }
    case kControlComputer: return T(kTextControlWorking);
    case kControlRider: return person_of(v->driver) != nullptr ? std::u16string() : T(kTextMountWithoutRider);
    // Apeman control shares the text of manual control with a driver, and no driver reference is
    // looked up for it.
    case kControlApeman: return T(kTextManualWithDriver);
    default: return {};
  }
}

std::u16string VehicleDriverText(const TQMVehicle* v) {
  switch (v->control) {
    case kControlManual:
    case kControlRemote: {
      // Manual and remote control keep their person in different fields; the rest of the line is
      // built alike, with the effective mechanical level in brackets.
      const TQMHuman* d = person_of(v->control == kControlManual ? v->driver : v->remote_driver);
      if (d == nullptr) return {};
      return person_name(d) + u" (" + Dec(EffectiveSkillLevel(d, kSkillMechanical)) + u")";
    }
    // No person is involved here, so the side's computer skill stands in as the level.
    case kControlComputer: return T(kTextComputerDriver) + u" " + Dec(u(kUpgradeComputerSkill, v));
    case kControlRider: {
      const TQMHuman* d = person_of(v->driver);
      return d != nullptr ? person_name(d) : std::u16string();
    }
    case kControlApeman: return T(kTextApemanControl) + u" " + Dec(u(kUpgradeApemanSkill, v));
    default: return {};
  }
}

std::u16string VehicleControlSummary(const TQMVehicle* v) {
  switch (v->control) {
    case kControlManual: {
      const TQMHuman* d = person_of(v->driver);
      if (d == nullptr) return T(kTextManualWithoutDriver);
      return T(kTextManualSummary) + u" " + SignedNumberText(EffectiveSkillLevel(d, kSkillMechanical));
    }
    case kControlRemote: {
      const TQMHuman* d = person_of(v->remote_driver);
      if (d == nullptr) return T(kTextRemoteWithoutOperator);
      // The side's remote upgrade and the operator's effective level are added into one number: 2
      // and 5 give "+7". The operator's count of remote vehicles plays no part in this line.
      return T(kTextRemoteSummary) + u" " +
             SignedNumberText(u(kUpgradeRemoteSkill, v) + EffectiveSkillLevel(d, kSkillMechanical));
    }
    case kControlComputer: return T(kTextComputerSummary);
    case kControlRider: return person_of(v->driver) != nullptr ? std::u16string() : T(kTextMountWithoutRider);
    // Apeman control has no case of its own in this summary and ends here with an empty text.
    default: return {};
  }
}

// --- Lines of a building ---

std::u16string TurretAttackLine(const TQMBuilding* b, int32_t i) {
  return attack_line(i, turret_eff(b, i), TurretAttributeValue(b, i));
}

std::u16string BuildingNameText(const TQMBuilding* b) {
  return varied(name_list(Definitions.building_names, building_kind_of(b)));
}

std::u16string TurretWeaponText(const TQMBuilding* b) {
  // Weapon number 0 means an unarmed turret, which gets a text of its own, whereas WeaponNameText
  // returns an empty string for a vehicle.
  if (b->turret_weapon == 0) return T(kTextNoTurretWeapon);
  return name_list(Definitions.vehicle_names[kWeaponNames], b->turret_weapon);
}

std::u16string BuildingCrewText(const TQMBuilding* b) {
  if (const TQMHuman* p = first_occupant(b))
    return person_name(p) + u" (" + Dec(EffectiveSkillLevel(p, kSkillCombat)) + u")";
  // The notice of a missing crew is only for buildings whose definition allows people inside;
  // others get an empty text. A first occupant who is not a person also leads here.
  return building_definition(b->druh).humans > 0 ? T(kTextNoCrew) : std::u16string();
}

}  // namespace simulation
