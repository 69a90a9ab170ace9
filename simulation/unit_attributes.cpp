/*
 * Derives the fighting, moving and seeing values of vehicles and buildings from the definitions,
 * the side's upgrades and the skills of the people who man them. The small functions work out one
 * value at a time, and UpdateVehicleStats and UpdateBuildingStats store the results in the object,
 * then refresh what depends on them, such as beams, time fields and base power. Both do nothing
 * while stat_updates_suspended is set. Most steps are integer arithmetic that truncates or rounds
 * at once, so their order is part of the result. Two further functions list what a building is
 * producing or researching.
 */
#include "simulation/unit_attributes.h"

#include <algorithm>

#include "foundation/engine_start.h"
#include "foundation/log_channels.h"
#include "simulation/unit_sight.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/double_lasers.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/property_templates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/skill_factors.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/time_effects.h"
#include "simulation/upgrades.h"
#include "simulation/activities.h"
#include "simulation/work_progress.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

// chassis_of returns a reference, so a chassis number out of range needs a definition that lives
// as long as the program.
const tdefchassis kNoChassis{};
const tdefweapon kNoWeapon{};

const tdefchassis& chassis_of(const TQMVehicle* v) {
  return v->chassis >= 1 && v->chassis <= kMaxChassis ? Definitions.def_vehicles.chassis[v->chassis] : kNoChassis;
}

// The definition of a weapon 1..200; nil for 0 and any number outside.
const tdefweapon* weapon_def(int32_t weapon) {
  return weapon >= 1 && weapon <= kMaxWeapons ? &Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)]
                                              : nullptr;
}

// The weapon's attack block when it has one; nil otherwise.
const tdefattack* attack_block(int32_t weapon) {
  const tdefweapon* w = weapon_def(weapon);
  return w != nullptr && w->has_attack != 0 ? &w->attack : nullptr;
}

// Attack values are numbered 1..3; element 0 is never handed out, and any other index gives 0.
int32_t attribute_value_of(const std::array<int32_t, 4>& values, int32_t i) {
  return i >= 1 && i <= 3 ? values[static_cast<size_t>(i)] : 0;
}

int32_t eff_sum(const tdefattack* a) { return a == nullptr ? 0 : a->eff[1] + a->eff[2] + a->eff[3]; }

// An empty reference and an object of another kind both give null, so callers need one test before
// they use the skill of a driver, operator or gunner.
const TQMHuman* person_of(const TObjectRef& ref) {
  const PQMUnit o = ref.get();
  return o != nullptr && o->kind == kKindPerson ? static_cast<const TQMHuman*>(o) : nullptr;
}

// Occupants are numbered from 1, so slot 0 is not looked at. The result can be null even with a
// count above 0, when the first slot holds no person.
const TQMHuman* first_occupant(const TQMBuilding* b) {
  return b->occupant_count >= 1 ? person_of(b->occupants[1]) : nullptr;
}

int32_t kind_of(const TQMBuilding* b) { return building_kind_of(b); }
const tdefbuilding& type_of(const TQMBuilding* b) { return building_definition(b->druh); }

// Picks the column, 1 or 2, of the building sight and range bonuses in the game constants.
size_t pair_index() { return game_pair_second() ? 2 : 1; }

// a x upgrade u / 100 (integer division), the form of every percentage upgrade.
int32_t percent(int32_t a, int32_t upgrade, int32_t side) { return a * upgrade_value(upgrade, side) / 100; }

// The base-weapon corrections of a weapon's range: the rocket range upgrade for
// rocket launchers, a percentage for siberite rockets.
int32_t corrected_range(int32_t range, int32_t base, int32_t side) {
  // For a rocket launcher the upgrade is a number added to the range, so 20 with an upgrade of 3
  // gives 23. For a siberite rocket it is a percentage, so 20 at 120 gives 24.
  if (base == kWeaponAmericanRocketLauncher || base == kWeaponArabianRocketLauncher ||
      base == kWeaponRussianRocketLauncher)
    range += upgrade_value(kUpgradeRocketRange, side);
  if (base == kWeaponAmericanSiberiteRocket || base == kWeaponRussianSiberiteRocket) {
    range = percent(range, kUpgradeSiberiteRocketRange, side);
  }
  return range;
}

bool is_one_of(int32_t v, std::initializer_list<int32_t> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// The percentage upgrades of attack values by the weapon's base weapon.
int32_t base_weapon_bonus(int32_t value, int32_t base, int32_t side) {
  // A weapon is in the gun group, in the laser group or in neither, so a value gets at most one of
  // the two percentages. At 110 a value of 35 becomes 38, the fraction being dropped.
  if (is_one_of(base, {kWeaponAmericanLightGun, kWeaponAmericanDoubleGun, kWeaponAmericanHeavyGun,
                       kWeaponArabianLightGun, kWeaponArabianGun, kWeaponRussianGun, kWeaponRussianHeavyGun}))
    value = percent(value, kUpgradeGunDamage, side);
  if (base == kWeaponLaser || base == kWeaponDoubleLaser) value = percent(value, kUpgradeLaserDamage, side);
  return value;
}

}  // namespace

// --- Vehicles ------------------------------------------------------------------------------

int32_t control_skill_level(const TQMVehicle* v) {
  switch (v->control) {
    case kControlManual: return EffectiveSkillLevel(person_of(v->driver), kSkillMechanical);
    case kControlRemote: {
      const TQMHuman* r = person_of(v->remote_driver);
      if (r == nullptr) return 0;
      // An operator loses 2 levels for each vehicle beyond the first. With an upgrade of 1, a
      // skill of 7 and a remotecount of 3 the level is 1 + 7 - 4 = 4. The result is not held at 0,
      // so a large count can make it negative.
      return upgrade_value(kUpgradeRemoteSkill, v->side) + EffectiveSkillLevel(r, kSkillMechanical) -
             2 * (r->remotecount - 1);
    }
    case kControlComputer: return upgrade_value(kUpgradeComputerSkill, v->side);
    case kControlRider: return EffectiveSkillLevel(person_of(v->driver), kSkillScientific);
    case kControlApeman: return upgrade_value(kUpgradeApemanSkill, v->side);
    default: return 0;
  }
}

int32_t vehicle_speed(const TQMVehicle* v) {
  // The corrections are applied one after another, each cutting or rounding to a whole number.
  // Leaving the skill factor aside, 45 with an engine upgrade of 110 becomes 49, and a special
  // chassis upgrade of 120 then makes it 58, where a single step would give 59.
  int32_t s = chassis_of(v).speed;
  switch (v->vehicle_type) {
    case kVehicleCombined: {
      if (v->motor == kEngineCombustion) s = percent(s, kUpgradeCombustionSpeed, v->side);
      if (v->motor == kEngineSolar) s = percent(s, kUpgradeSolarEngineSpeed, v->side);
      if (v->motor == kEngineSiberite) s = percent(s, kUpgradeSiberiteEngineSpeed, v->side);
      const TQMHuman* driver = person_of(v->driver);
      // A manual vehicle without a driver, like a remote one without an operator, keeps its speed
      // without a skill factor; the missing person does not make it 0.
      if (v->control == kControlManual && driver != nullptr) s = rnd(s * F2(EffectiveSkillLevel(driver, kSkillMechanical)));
      if (v->control == kControlRemote && person_of(v->remote_driver) != nullptr) s = rnd(s * F2(control_skill_level(v)));
      if (v->control == kControlComputer) s = rnd(s * F2(upgrade_value(kUpgradeComputerSkill, v->side)));
      if (v->control == kControlApeman) s = rnd(s * F2(upgrade_value(kUpgradeApemanSkill, v->side)));
      if (v->movement_type == kMoveSpecialWheels || v->movement_type == kMoveSpecialTracks) {
        s = percent(s, kUpgradeSpecialChassisSpeed, v->side);
      }
      break;
    }
    case kVehicleBehemoth: s = percent(s, kUpgradeSiberiteEngineSpeed, v->side); break;
    case kVehicleMastodont: {
      const TQMHuman* rider = person_of(v->driver);
      // An animal under computer control has no skill of its own, so the animal_iq constant takes
      // the place of the level. A rider counts with the scientific skill, not the mechanical one.
      if (v->control == kControlComputer) s = rnd(s * F2(Definitions.game_constants.animal_iq));
      if (v->control == kControlRider && rider != nullptr) s = rnd(s * F2(EffectiveSkillLevel(rider, kSkillScientific)));
      break;
    }
    default: break;
  }
  return s;
}

int32_t vehicle_armour(const TQMVehicle* v) {
  int32_t d = chassis_of(v).defend;
  const TQMHuman* driver = person_of(v->driver);
  switch (v->vehicle_type) {
    case kVehicleCombined:
      if (v->movement_type == kMoveHalfTracked || v->movement_type == kMoveSpecialWheels ||
          v->movement_type == kMoveSpecialTracks)
        d = percent(d, kUpgradeSpecialChassisArmour, v->side);
      switch (v->control) {
        // Only a manual vehicle loses armour when nobody drives it: 41 becomes 20. A remote
        // vehicle without an operator keeps the full chassis value.
        case kControlManual: return driver != nullptr ? rnd(d * F6(EffectiveSkillLevel(driver, kSkillMechanical))) : d / 2;
        case kControlRemote: return person_of(v->remote_driver) != nullptr ? rnd(d * F6(control_skill_level(v))) : d;
        case kControlComputer: return rnd(d * F6(upgrade_value(kUpgradeComputerSkill, v->side)));
        case kControlApeman: return rnd(d * F6(upgrade_value(kUpgradeApemanSkill, v->side)));
        default: return d;
      }
    case kVehicleBehemoth: return rnd(d * F6(upgrade_value(kUpgradeComputerSkill, v->side)));
    case kVehicleMastodont:
      if (v->control == kControlComputer) return rnd(d * F6(Definitions.game_constants.animal_iq));
      if (v->control == kControlRider && driver != nullptr) return rnd(d * F6(EffectiveSkillLevel(driver, kSkillScientific)));
      return d;
    default: return d;
  }
}

int32_t vehicle_sight(const TQMVehicle* v) {
  const tdefweapon* w = weapon_def(v->weapon);
  int32_t sight = v->weapon <= kWeaponNone || w == nullptr ? 9 : w->sight;
  // A defined sight below -1 means that the weapon sight upgrade supplies the value. A sight of
  // exactly -1 is taken as it stands.
  if (sight < -1) sight = upgrade_value(kUpgradeWeaponSight, v->side);
  // From here on -1 overrides whatever the weapon gives: at a health of 250 or less, without the
  // driver or rider the control needs, or when the remote link does not work.
  if (v->health <= 250) return -1;
  if (v->vehicle_type == kVehicleCombined) {
    if (v->control == kControlManual && person_of(v->driver) == nullptr) return -1;
    if (v->control == kControlRemote) {
      if (!remote_link_works(const_cast<TQMVehicle*>(v))) return -1;
      // Multiplying by the sign adds the bonus in the direction of the sight: with a bonus of 2, 9
      // becomes 11 and 0 stays 0.
      sight += upgrade_value(kUpgradeRemoteSight, v->side) * sign(sight);
    } else if (v->control == kControlComputer) {
      sight += upgrade_value(kUpgradeComputerSight, v->side) * sign(sight);
    }
  }
  if (v->vehicle_type == kVehicleMastodont && v->control == kControlRider && person_of(v->driver) == nullptr) return -1;
  return sight;
}

int32_t vehicle_attack_value(const TQMVehicle* v, int32_t i) {
  const tdefattack* a = attack_block(v->weapon);
  if (a == nullptr) return 0;
  const int32_t x = attribute_value_of(a->damage, i);
  const TQMHuman* driver = person_of(v->driver);
  if (v->vehicle_type == kVehicleCombined) {
    switch (v->control) {
      // Without a driver a manual vehicle has no attack value at all, while a remote one without
      // an operator keeps the unscaled damage. Vehicle types other than combined and mastodont
      // also end with the unscaled damage.
      case kControlManual: return driver != nullptr ? rnd(x * F6(EffectiveSkillLevel(driver, kSkillMechanical))) : 0;
      case kControlRemote: return person_of(v->remote_driver) != nullptr ? rnd(x * F6(control_skill_level(v))) : x;
      case kControlComputer: return rnd(x * F6(upgrade_value(kUpgradeComputerSkill, v->side)));
      case kControlApeman: return rnd(x * F6(upgrade_value(kUpgradeApemanSkill, v->side)));
      default: return x;
    }
  }
  if (v->vehicle_type == kVehicleMastodont) {
    if (v->control == kControlComputer) return rnd(x * F6(Definitions.game_constants.animal_iq));
    if (v->control == kControlRider && driver != nullptr) return rnd(x * F6(EffectiveSkillLevel(driver, kSkillScientific)));
  }
  return x;
}

int32_t weapon_damage(const TQMVehicle* v, int32_t i) {
  const tdefweapon* w = weapon_def(v->weapon);
  // Reads the damage without asking has_attack, unlike vehicle_attack_value, which gives 0 for a
  // weapon without an attack block.
  return w == nullptr ? 0 : attribute_value_of(w->attack.damage, i);
}

int32_t weapon_eff(const TQMVehicle* v, int32_t i) {
  const tdefattack* a = attack_block(v->weapon);
  return a == nullptr ? 0 : attribute_value_of(a->eff, i);
}

int32_t vehicle_strength(const TQMVehicle* v) {
  int32_t s = eff_sum(attack_block(v->weapon));
  // The limit is tested on the plain sum, before any factor. A sum of 2400 is quartered to 600 and
  // gets no skill factor, while 2000 is not quartered. The double laser is halved afterwards on
  // either path, so 900 becomes 450.
  if (s > 0 && s < 2100) {
    if (v->control == kControlComputer || v->control == kControlApeman) s = rnd(s * F6(control_skill_level(v)));
    if (v->weapon == kWeaponArabianSelfPropelledBomb) s /= 2;
  } else if (s >= 2100) {
    s /= 4;
  }
  if (v->weapon == kWeaponDoubleLaser) s /= 2;
  return s;
}

// --- Buildings -----------------------------------------------------------------------------

int32_t building_defense(const TQMBuilding* b) { return type_of(b).defense; }

// Depends on the level at the moment of the call: UpdateBuildingStats raises b->level by the
// upgrade around its own call, so a call from elsewhere sees the plain level.
int32_t building_armour(const TQMBuilding* b) { return rnd(building_defense(b) * F8(b->level)); }

int32_t turret_damage(const TQMBuilding* b, int32_t i) {
  const int32_t kind = kind_of(b);
  const tdefweapon* w = weapon_def(b->turret_weapon);
  if ((kind != kBuildingBunker && kind != kBuildingTurret) || w == nullptr) return 0;
  return attribute_value_of(w->attack.damage, i);
}

int32_t building_attack_value(const TQMBuilding* b, int32_t i) {
  const int32_t kind = kind_of(b);
  if ((kind != kBuildingBunker && kind != kBuildingTurret) || weapon_def(b->turret_weapon) == nullptr) return 0;
  if (kind == kBuildingBunker) {
    const TQMHuman* gunner = first_occupant(b);
    // A bunker fights with the combat skill of its first occupant and has no attack value when
    // that slot holds no person. A turret needs nobody and uses the side's computer skill upgrade.
    return gunner != nullptr ? rnd(turret_damage(b, i) * F6(EffectiveSkillLevel(gunner, kSkillCombat))) : 0;
  }
  return rnd(turret_damage(b, i) * F6(upgrade_value(kUpgradeComputerSkill, b->side)));
}

int32_t turret_skill_level(const TQMBuilding* b) {
  const int32_t kind = kind_of(b);
  if (kind == kBuildingBunker) {
    const TQMHuman* gunner = first_occupant(b);
    return gunner != nullptr ? EffectiveSkillLevel(gunner, kSkillCombat) : 0;
  }
  return kind == kBuildingTurret ? upgrade_value(kUpgradeComputerSkill, b->side) : 0;
}

int32_t turret_eff(const TQMBuilding* b, int32_t i) {
  const tdefattack* a = attack_block(b->turret_weapon);
  return a == nullptr ? 0 : attribute_value_of(a->eff, i);
}

int32_t production_interval(const TQMBuilding* b) {
  const int32_t kind = kind_of(b);
  // A divisor of 0 (an upgrade without value) gives no interval rather than a
  // division by zero.
  auto ratio = [](double numerator, int32_t divisor) { return divisor == 0 ? 0 : rnd(numerator / divisor); };
  if (kind >= kBuildingOilPower && kind <= kBuildingSiberitePower) {
    // Side 0 supplies the base figure and the building's own side divides it. With a rate of 300,
    // an upgrade of 100 for side 0 and 120 for the owner, the interval is 300 * 100 / 120 = 250,
    // so a better upgrade shortens it.
    return ratio(
        static_cast<double>(Definitions.game_constants.oil_consume_rate) * upgrade_value(kUpgradeCombustionFuel, 0),
        upgrade_value(kUpgradeCombustionFuel, b->side));
  }
  if (kind == kBuildingOilMine)
    return ratio(Definitions.game_constants.oil_mining_rate * 100.0, upgrade_value(kUpgradeOilMining, b->side));
  if (kind == kBuildingSiberiteMine) {
    return ratio(Definitions.game_constants.sib_mining_rate * 100.0, upgrade_value(kUpgradeSiberiumMining, b->side));
  }
  return 0;
}

int32_t max_occupant_sight(const TQMBuilding* b) {
  int32_t best = 0;
  for (int32_t i = 1; i <= std::min<int32_t>(b->occupant_count, kMaxOccupants); ++i) {
    const TQMHuman* p = person_of(b->occupants[static_cast<size_t>(i)]);
    // The first occupant sets the starting value even when it is negative, so a lone person with
    // sight -1 gives -1 and not 0. Sights of -1, 5 and 3 give 5.
    if (p != nullptr && (i == 1 || p->sight > best)) best = p->sight;
  }
  return best;
}

int32_t building_strength(const TQMBuilding* b) {
  int32_t s = eff_sum(attack_block(b->turret_weapon));
  // As for vehicles, the limit is tested before the skill factor. Only a turret gets that factor;
  // a bunker's sum is used as it is, whoever mans it.
  if (s >= 2100) {
    s /= 4;
  } else if (kind_of(b) == kBuildingTurret) {
    s = rnd(s * F6(turret_skill_level(b)));
  }
  // Compares the base weapon, so any weapon built on the double laser is halved too.
  if (base_weapon(b->turret_weapon) == kWeaponDoubleLaser) s /= 2;
  return s;
}

// --- Updates -------------------------------------------------------------------------------

void UpdateVehicleStats(PQMUnit object) {
  if (session::SessionValues.stat_updates_suspended || object == nullptr || object->kind != kKindVehicle) return;
  auto* v = static_cast<TQMVehicle*>(object);
  InvalidateUnitInfo(v, false);
  const tdefattack* a = attack_block(v->weapon);
  const bool armed = a != nullptr && !v->out_of_fuel;
  // Must be set before the loop below, which looks at attack_type to decide on the explosive
  // upgrade. A vehicle out of fuel has type 0 here and so does not get that upgrade.
  v->attack_type = armed ? a->anim[2] : 0;
  if (v->out_of_fuel) {
    // Replaces the chassis speed altogether: no upgrade or skill counts, and a footprint other
    // than 3 or 4 gives 0.
    v->speed = v->footprint == 3 ? 5 : v->footprint == 4 ? 3 : 0;
  } else {
    v->speed = vehicle_speed(v);
  }
  v->armour = vehicle_armour(v);
  v->sight = vehicle_sight(v);
  v->hiding = 0;
  const int32_t base = base_weapon(v->weapon);
  for (int32_t i = 1; i <= 3; ++i) {
    // Computed even for a vehicle out of fuel; it is the zero ranges and the zero attack_type
    // below that mark it as unarmed.
    int32_t value = vehicle_attack_value(v, i);
    if (v->attack_type == kAttackKamikaze || v->attack_type == kAttackSelfDestruction) {
      value = percent(value, kUpgradeExplosiveDamage, v->side);
    }
    if (v->vehicle_type == kVehicleBehemoth) value = percent(value, kUpgradeBehemothDamage, v->side);
    v->attack_values[static_cast<size_t>(i)] = base_weapon_bonus(value, base, v->side);
  }
  if (armed) {
    v->attack_min_range = static_cast<uint8_t>(a->min_range);
    v->attack_type = a->anim[2];
    // The defined range is read as 0..255 and the corrected one goes back into a byte, so the sum
    // must stay within 255: 250 plus 10 would be stored as 4.
    int32_t range = corrected_range(static_cast<uint8_t>(a->range), base, v->side);
    if (base == kWeaponLaser || base == kWeaponDoubleLaser) range += upgrade_value(kUpgradeLaserRange, v->side);
    v->attack_range = static_cast<uint8_t>(range);
  } else {
    v->attack_min_range = 0;
    v->attack_range = 0;
    v->attack_type = 0;
  }
  // A property template stands nowhere: it takes no beam and no time field.
  if (is_property_template(v)) return;
  if (has_doublelaser(v)) relink_double_laser(v);
  if (has_timelapser(v)) Process_TimeLapser(v);
}

void UpdateBuildingStats(PQMUnit object) {
  if (session::SessionValues.stat_updates_suspended || object == nullptr || object->kind != kKindBuilding) return;
  auto* b = static_cast<TQMBuilding*>(object);
  InvalidateUnitInfo(b, false);
  const tdefbuilding& type = type_of(b);
  // A weapon fixed by the building type replaces the stored one. This comes first because the
  // attack, sight and range below all read turret_weapon.
  if (type.weapon > 0 && type.weapon <= kMaxWeapons) b->turret_weapon = static_cast<uint8_t>(type.weapon);
  // The level is raised only for the length of this function and put back at its end. A return
  // added in between would leave the upgrade in the level, and the next update would add it again.
  const uint8_t level = b->level;
  b->level = static_cast<uint8_t>(level + upgrade_value(kUpgradeBuildingLevel, b->side));  // byte arithmetic
  const int32_t kind = kind_of(b);
  const bool gun_building = kind == kBuildingBunker || kind == kBuildingTurret;
  const bool turret = gun_building && weapon_def(b->turret_weapon) != nullptr;
  const tdefweapon* turret_weapon = weapon_def(b->turret_weapon);
  b->attack_type = turret ? turret_weapon->attack.anim[2] : 0;
  b->speed = 0;
  b->armour = building_armour(b);
  const bool occupied = b->occupant_count > 0;
  const bool under_construction = b->activity == act_construction;
  if (b->activity == act_refresh_building) {
    b->sight = 3;
  } else if (!gun_building) {
    // Without a gun, an occupied building in good enough health sees 7 and otherwise the value of
    // its type. The occupied armoury, barracks, fort and breastwork get another value further
    // down.
    b->sight = occupied && b->health >= 251 ? 7 : type.sight;
  } else if ((occupied || (kind == kBuildingTurret && !under_construction)) && b->health > 250) {
    if (b->turret_weapon > kWeaponNone && turret_weapon != nullptr) {
      int32_t sight = turret_weapon->sight;
      if (sight < -1) sight = upgrade_value(kUpgradeWeaponSight, b->side);
      // The bonus goes only to a positive sight, so 8 with a bonus of 2 becomes 10, while 0 and -1
      // stay as they are.
      if (sight > 0) sight += Definitions.game_constants.turret_sight_bonus[pair_index()];
      b->sight = sight;
    } else {
      b->sight = 5;
    }
  } else {
    b->sight = type.sight;
  }
  // Overrides the sight chosen above, the 3 of a refresh included. It reads the sight stored in
  // the occupants, so theirs must be up to date before the building is updated.
  if (occupied && b->health > 250) {
    const size_t pair = pair_index();
    if (kind == kBuildingArmoury)
      b->sight = max_occupant_sight(b) + Definitions.game_constants.armoury_sight_bonus[pair];
    if (kind == kBuildingBarracks || kind == kBuildingFort) {
      b->sight = max_occupant_sight(b) + Definitions.game_constants.barracks_sight_bonus[pair];
    }
    if (kind == kBuildingBreastwork) {
      // A breastwork looks only at the first occupant, whereas the armoury, barracks and fort take
      // the best sight among all of them.
      const TQMHuman* first = first_occupant(b);
      b->sight = (first != nullptr ? first->sight : 0) + Definitions.game_constants.breast_sight_bonus[pair];
    }
  }
  update_inside_flags();
  const int32_t base = base_weapon(b->turret_weapon);
  for (int32_t i = 1; i <= 3; ++i) {
    b->attack_values[static_cast<size_t>(i)] = base_weapon_bonus(building_attack_value(b, i), base, b->side);
  }
  b->hiding = 0;
  // The turret weapon gives the ranges only when the type has no attack of its own. Otherwise the
  // ranges and attack_type become 0, but the attack_values set above remain.
  if (type.has_attack == 0 && turret) {
    const tdefattack& attack = turret_weapon->attack;
    b->attack_min_range = static_cast<uint8_t>(attack.min_range);
    b->attack_type = attack.anim[2];
    int32_t range = corrected_range(static_cast<uint8_t>(attack.range), base, b->side);
    // A range of 0 gets no turret bonus. The percentage in corrected_range comes earlier, so it
    // does not enlarge this bonus or the laser upgrade.
    if (range != 0) range += Definitions.game_constants.turret_range_bonus[pair_index()];
    if (base == kWeaponLaser || base == kWeaponDoubleLaser) range += upgrade_value(kUpgradeLaserRange, b->side);
    b->attack_range = static_cast<uint8_t>(range);
  } else {
    b->attack_min_range = 0;
    b->attack_range = 0;
    b->attack_type = 0;
  }
  // While the building is under construction its activity_duration is left untouched. A kind in
  // this span that production_interval does not handle gets 0.
  if (kind >= kBuildingOilPower && kind <= kBuildingSiberiteMine && !under_construction) {
    b->activity_duration = production_interval(b);
  }
  // A property template belongs to no base and stands nowhere.
  if (!is_property_template(b)) {
    // Comes before the time field because apply_timelapser refuses a building whose base has no
    // power.
    UpdateBasePower(b->base);
    if (has_doublelaser(b)) relink_double_laser(b);
    if (has_timelapser(b)) Process_TimeLapser(b);
  }
  // Undoes the temporary raise, so repeated updates do not pile the upgrade up.
  b->level = level;
}

void UpdateUnitStats(PQMUnit object) {
  if (object == nullptr) return;
  switch (object->kind) {
    case kKindPerson: UpdateHumanStats(object); break;
    case kKindVehicle: UpdateVehicleStats(object); break;
    case kKindBuilding: UpdateBuildingStats(object); break;
    default: break;
  }
}

void UpdateUnitStatsChecked(PQMUnit object) {
  // The person goes first and the container second, because a vehicle or building takes skill and
  // sight from the people inside it.
  UpdateUnitStats(object);
  if (object == nullptr || object->kind != kKindPerson) return;
  const PQMUnit container = static_cast<TQMHuman*>(object)->inside.get();
  if (container == nullptr) return;
  foundation::ShowWarning(foundation::ProcessState.isEditorProgram, "Nepovoleny update parametru cloveka uvnitr!");
  UpdateUnitStats(container);
}

void UpdateStatsWhere(bool people, bool vehicles, bool buildings, int32_t side) {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    // A side of -1 selects all sides. Numbers up to the count can be unused, so null entries are
    // skipped.
    if (o == nullptr || (side != -1 && o->side != side)) continue;
    if ((o->kind == kKindPerson && people) || (o->kind == kKindVehicle && vehicles) ||
        (o->kind == kKindBuilding && buildings)) {
      UpdateUnitStats(o);
    }
  }
}

// A building site's maximum health grows with its progress and is not part of a
// saved game; a load would leave it at 1000 and the world would no longer be the
// one saved. It is set again from the progress.
namespace {
void restore_site_maxhealth() {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    TQMBuilding* b = building_part(WorldState.ObjectTable[static_cast<size_t>(n)]);
    if (b != nullptr && b->activity == act_construction) b->maxhealth = static_cast<int16_t>(site_maxhealth(b));
  }
}
}  // namespace

void RecomputeAllStats() {
  // Updates are switched on for the calls below and the earlier setting is put back afterwards, so
  // a caller that had suspended them finds them still suspended.
  const bool suspended = session::SessionValues.stat_updates_suspended;
  session::SessionValues.stat_updates_suspended = false;
  // Runs first because the base power below is worked out base by base and needs the buildings
  // already assigned.
  AssignBuildingsToBases();
  restore_site_maxhealth();
  for (int32_t side = 0; side < kSideCount; ++side) LinkFactoryExtensions(side);
  for (int32_t base = 1; base <= kMaxBases; ++base) UpdateBasePower(base);
  update_inside_flags();
  RecomputeSight();
  session::SessionValues.stat_updates_suspended = suspended;
  if (SimulationObjectsHooks.request_view_redraw) SimulationObjectsHooks.request_view_redraw();
}

// --- Queues --------------------------------------------------------------------------------

void FactoryQueue(const TQMBuilding* b, std::array<TFactoryQueueEntry, kMaxQueueEntries>& entries, int32_t& count) {
  // Entries from count onwards are not cleared, so the caller must read no further than count.
  count = 0;
  if (b->activity == act_produce || b->activity == act_suspended) {
    // The job in hand, running or suspended, always takes the first place; the waiting tasks
    // follow it in list order.
    entries[0] = {b->construct[0], b->construct[1], b->construct[2], b->construct[3]};
    count = 1;
  }
  // Floor division and its remainder, so a negative parameter decodes as it was packed.
  auto split = [](int32_t packed, int32_t& low, int32_t& high) {
    // The packed number is high * 256 + low with low in 0..255: 770 gives 3 and 2, and -1 gives -1
    // and 255. The negation is done in 64 bits because the smallest 32-bit number has no positive
    // counterpart.
    high = packed >= 0 ? packed / 256 : -((-int64_t{packed} + 255) / 256);
    low = packed - high * 256;
  };
  for (const TQMTask* t = b->tasks; t != nullptr && count < kMaxQueueEntries; t = t->next) {
    // Tasks with another code are passed over without using up a place, so count grows only with
    // production orders.
    if (t->code != 'j') continue;
    TFactoryQueueEntry& e = entries[static_cast<size_t>(count++)];
    split(t->param1, e.chassis, e.engine);
    split(t->param2, e.control, e.weapon);
  }
}

void ResearchQueue(const TQMBuilding* b, std::array<int32_t, kMaxQueueEntries>& values, int32_t& count) {
  count = 0;
  // The current topic comes first, as in FactoryQueue, and only tasks with code 'i' follow. The
  // loop stops at kMaxQueueEntries, so tasks beyond that are left out.
  if (b->activity == act_research || b->activity == act_suspended) values[static_cast<size_t>(count++)] = b->research;
  for (const TQMTask* t = b->tasks; t != nullptr && count < kMaxQueueEntries; t = t->next) {
    if (t->code == 'i') values[static_cast<size_t>(count++)] = t->param1;
  }
}

}  // namespace simulation
