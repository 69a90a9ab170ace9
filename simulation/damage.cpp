/*
 * Resolves one hit on a person, vehicle, building or crate stack, from raw damage values to lost
 * health and its side effects. vyhodnot_zraneni records who hit, pays experience from the target's
 * state before the hit, scales the damage by armour, upgrade and battle flags, and passes the
 * result to apply_damage. A vehicle under manual or rider control then sends a second, separately
 * computed amount through apply_damage for its driver. Crate stacks leave this path early and are
 * settled in hit_crates.
 */
#include "simulation/damage.h"

#include <algorithm>

#include "foundation/display_clock.h"
#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/experience.h"
#include "simulation/impacts.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

constexpr const char* kWoundsUnit = "uwounds";
// At or below this health a target pays a third of the experience unless still able to act, and a
// stunning hit then has no margin left to overcome.
constexpr int32_t kRedLine = 250;
constexpr int32_t kPainEvent = 7;

// Hits make no barks while set (in the rules' local record).
bool& barks_muted = RulesLocal.barks_muted;

// Both conditions must hold: a sniper attack type and aktivniutok equal to 2. Otherwise the same
// sniper shot takes health in the ordinary way.
bool stunning_attack(const TQMUnit* attacker) {
  const TQMHuman* p = person_part(attacker);
  return p != nullptr && (p->attack_type == kAttackSniperShot || p->attack_type == kAttackSniperBeam) &&
         p->aktivniutok == 2;
}

bool powered(const TQMBuilding* b) { return !BaseWithoutPower(b->base); }

// The experience multiplier of a hit on a building.
double building_multiplier(const TQMBuilding* b) {
  const int32_t kind = building_kind(b->druh);
  switch (kind) {
    case kBuildingDepot:
    case kBuildingWarehouse:
      return 0.8;
    case kBuildingWorkshop:
    case kBuildingFactory:
      return powered(b) ? 0.5 : 0.3;
    case kBuildingArmoury:
    case kBuildingBarracks:
    case kBuildingBreastwork:
      // Each occupant adds a tenth, so three give 1.3, while an empty building drops to 0.7 rather
      // than 1.0.
      return b->occupant_count == 0 ? 0.7 : 1.0 + 0.1 * b->occupant_count;
    case kBuildingLab:
    case kBuildingLabHalf:
    case kBuildingLabFull:
      return 0.6;
    case kBuildingOilPower:
    case kBuildingSolarPower:
    case kBuildingSiberitePower:
      return b->base != 0 ? 0.5 : 0.3;
    case kBuildingOilMine:
    case kBuildingSiberiteMine:
      return 0.3;
    case kBuildingBunker:
    case kBuildingTurret: {
      // This test has to precede the range test, or an unpowered turret with an attack range would
      // count in full. Only the bunker needs an occupant.
      if (!powered(b) || (kind == kBuildingBunker && b->occupant_count == 0)) return 0.4;
      if (b->attack_range != 0) return 1.0;
      const int32_t w = base_weapon(b->turret_weapon);
      return w == kWeaponDoubleLaser || w == kWeaponTimeLapser ? 0.8 : 0.4;
    }
    case kBuildingTeleport:
      return 0.2;
    case kBuildingControlTower:
      return b->occupant_count > 0 && powered(b) ? 0.7 : 0.3;
    default:
      if (kind >= kBuildingExtTrack && kind <= kBuildingExtLaser) return powered(b) ? 0.4 : 0.3;
      return 0.2;
  }
}

// The experience multiplier of a hit by the target's class.
double experience_multiplier(PQMUnit target, int32_t cls) {
  // Mastodont vehicles are in class 1 too, so the target here need not be a person.
  if (cls == 1) {
    const int32_t type = human_class_type(target);
    if (type == 0 || type == kClassTypeTiger) return 1.0;
    if (type <= kClassTypeNoble) return 1.1;
    if (type == kClassTypeApeman) return 0.9;
    if (type == kClassTypeCritter) return 0.2;
    return 0.5;
  }
  if (cls == 2) {
    const TQMVehicle* v = vehicle_part(target);
    if (v->attack_range != 0) return 1.0;
    const int32_t w = base_weapon(v->weapon);
    return w == kWeaponDoubleLaser || w == kWeaponArabianControlTower || w == kWeaponTimeLapser ? 0.8 : 0.4;
  }
  // Crates share class 3 with buildings, but pay_experience turns them away before calling this.
  return building_multiplier(building_part(target));
}

// Must run before apply_damage, because health, stun and pool are read as they stood before the
// hit. A value of 40 with both factors at 1.0 and a multiplier of 0.5 pays 20.
void pay_experience(const TDamageValues& values, PQMUnit target, PQMUnit attacker, int32_t cls, double damage_factor,
                    double experience_factor, bool stunning) {
  if (attacker == nullptr || is_crate(target)) return;
  const bool seen = CombatState.rules_see_all ||
                    target->seen[static_cast<size_t>(sight_slot_of(attacker->side) % kSideCount)] != 0;
  if (!seen || attitude(attacker->side, target->side) == 1 || target->pool > 0) return;
  double m = experience_multiplier(target, cls);
  if (target->health <= kRedLine && !wounded_still_able(target)) m /= 3;
  const TQMHuman* p = person_part(target);
  // Stunning someone who is already stunned earns nothing, so repeated stuns cannot be used to
  // collect experience.
  if (p != nullptr && stunning && p->stun > 0) return;
  add_hit_experience(attacker, target, rnd(values[static_cast<size_t>(cls)] * damage_factor * m * experience_factor));
}

// A hit on a crate stack; the evaluation ends with it.
void hit_crates(const TDamageValues& values, PQMUnit stack, PQMUnit attacker, int32_t d) {
  if (WorldState.godmode || stack->dying <= -1 || stack->CrateType == kCargoArtefact) return;
  // Each pass uses up one crate and adds its full health to the remainder. With 3 crates, health
  // 100, maxhealth 100 and damage 250, two crates go, health climbs to 300, and the last crate is
  // left with 50.
  while (stack->health < d && stack->stav1 > 0) {
    // Oil hit by anything but flame blows up instead of being worn down. The blast scales with the
    // crates still left, and dying set to -1 makes later hits stop at the guard above, so the
    // stack explodes once.
    if (stack->CrateType == kCargoOil && (attacker == nullptr || attacker->attack_type != kAttackFlame)) {
      TDamageValues blast = values;
      for (int32_t i = 1; i <= 3; ++i) blast[static_cast<size_t>(i)] = stack->attack_values[static_cast<size_t>(i)] * stack->stav1;
      queue_hit(4, kImpactBarrels, stack, blast, stack->x, stack->y, 0);
      stack->dying = -1;
      return;
    }
    --stack->stav1;
    stack->health += stack->maxhealth;
  }
  if (stack->stav1 <= 0) {
    destroy_unit(stack, true, false);
  } else {
    stack->health -= d;
  }
}

// The share of the damage that the side's battle flags let through.
int32_t battle_flag_damage(PQMUnit target, int32_t d) {
  // Flags are numbered from 1, and each matching flag works on the result of the one before: two
  // flags at 50 percent turn 100 into 25.
  for (int32_t n = 1; n <= WorldState.BattleFlagCount; ++n) {
    const TBattleFlag& f = WorldState.BattleFlags[static_cast<size_t>(n)];
    if (f.side != target->side) continue;
    const int32_t p = target->kind == kKindPerson ? f.options[0]
                    : target->kind == kKindVehicle ? f.options[1]
                    : target->kind == kKindBuilding ? f.options[2] : 100;
    if (p == 100) continue;
    const int32_t r = f.options[3];
    const int32_t dist = hex_distance(target->x, target->y, f.x, f.y);
    if (dist <= r) {
      d = rnd(d * p / 100.0);
    } else if (dist <= 2 * r) {
      // Between one and two radii the effect fades linearly. With p 50, r 10 and distance 15,
      // damage 100 becomes 75. A radius of 0 cannot reach this division, since only distance 0
      // passes the tests and the first branch takes it.
      d = rnd((100 - (2 - static_cast<double>(dist) / r) * (100 - p)) * d / 100);
    }
  }
  return d;
}

// The driver's loss comes from the value against people, not from the vehicle's own loss. Without
// a sniper, value 60 against vehicle armour 30 and driver armour 10 gives 60 / 30 * 50 / 10 = 10.
// Zero armour on the driver gives 0.
void hurt_driver(const TDamageValues& values, TQMVehicle* v, PQMUnit attacker, int32_t attacker_side, double factor,
                 bool stunning) {
  if (v->control != kControlManual && v->control != kControlRider) return;
  const PQMUnit driver = v->driver;
  if (driver == nullptr) return;
  int32_t t = 0;
  const int32_t value1 = values[1];
  const TQMHuman* sniper = person_part(attacker);
  if (driver->armour == 0) {
    t = 0;
  } else if (sniper != nullptr && (sniper->attack_type == kAttackSniperShot || sniper->attack_type == kAttackSniperBeam)) {
    // The floor of 1 keeps an unset coefficient from dividing by zero.
    const int32_t k = std::max(Definitions.game_constants.koeficient_zraneni_ridice_sniperem, 1);
    t = rnd(value1 * 10 * factor / driver->armour / k);
  } else if (v->armour != 0) {
    t = rnd(static_cast<double>(value1) / v->armour * 150 / 3 / driver->armour);
  }
  apply_damage(driver, t, attacker != nullptr ? attacker_side : 0, attacker != nullptr && stunning);
}

// Reached when the damage left after armour and flags exceeds 1000; it wipes out goods the target
// holds. A person keeps an artefact, and only a depot-like building attached to a base empties
// that base's stocks.
void heavy_hit(PQMUnit target) {
  if (TQMHuman* p = person_part(target)) {
    if (p->cargo_kind != kCargoArtefact) p->cargo_kind = 0;
  } else if (TQMVehicle* v = vehicle_part(target)) {
    for (int32_t k = kCargoCans; k <= kCargoSiberium; ++k) v->cargo[static_cast<size_t>(k)] = 0;
    // The single cargo amounts were changed directly, so the totals have to be recounted.
    recount_cargo(v);
  } else if (const TQMBuilding* b = building_part(target)) {
    if (b->base != 0 && is_depot_like(target)) empty_base_stocks(b->base);
  }
}

void bark(PQMUnit target, int32_t kind, bool urgent) {
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(kPainEvent, target, kind, urgent, ' ');
}

}  // namespace

int32_t damage_class(const TQMUnit* target) {
  if (const TQMVehicle* v = vehicle_part(target)) return v->vehicle_type == kVehicleMastodont ? 1 : 2;
  if (is_building(target) || is_crate(target)) return 3;
  return 1;
}

void set_damage_barks_muted(bool muted) { barks_muted = muted; }

void vyhodnot_zraneni(const TDamageValues& values, PQMUnit target, int32_t attacker_side, double damage_factor,
                      PQMUnit attacker, double experience_factor) {
  if (target == nullptr) return;
  // With no attacker the record is cleared only above the red line, so a badly hurt target still
  // names whoever hit it last.
  if (attacker != nullptr) {
    target->hit_by = attacker->cislo;
    target->hit_tick = session::SessionValues.current_tick;
    target->hit_side = static_cast<int8_t>(attacker->side);
  } else if (target->health > kRedLine) {
    target->hit_by = -1;
    target->hit_tick = 0;
    target->hit_side = 0;
  }
  QUEL_ASSERT(!foundation::ProcessState.isEditorProgram || target->armour >= 1, "vyhodnot_zraneni", kWoundsUnit);
  const int32_t cls = damage_class(target);
  const bool stunning = stunning_attack(attacker);
  pay_experience(values, target, attacker, cls, damage_factor, experience_factor, stunning);

  // Value 40 at factor 1.0 becomes 400; armour 20 brings that to 20, and a crawling person, whose
  // armour counts one and a half times, loses 13.
  int32_t d = rnd(values[static_cast<size_t>(cls)] * 10 * damage_factor);
  const TQMHuman* person = person_part(target);
  if (target->armour == 0) {
    d = 0;
  } else if (person != nullptr && person->crawl) {
    d = rnd(d / (target->armour * 1.5));
  } else {
    d = rnd(static_cast<double>(d) / target->armour);
  }
  if (person != nullptr && person->dying > 0 && has_technology(target->side, kTechDyingEndurance) &&
      (target->nation == kNationNature || target->nation == kNationRussian)) {
    // The upgrade value is the percentage of damage that remains, cut to a whole number.
    d = d * upgrade_value(kUpgradeDyingEndurance, target->side) / 100;
  }
  // Crates leave before the minimum below is applied, so damage of 0 takes nothing off a stack.
  if (is_crate(target)) {
    hit_crates(values, target, attacker, d);
    return;
  }
  // Flags and armour can bring the damage down to 0, yet a hit on anything but crates costs at
  // least 1.
  d = std::max(battle_flag_damage(target, d), 1);
  const int32_t side_of_hit = attacker != nullptr ? attacker_side : 0;
  apply_damage(target, d, side_of_hit, attacker != nullptr && stunning);
  if (TQMBuilding* b = building_part(target)) {
    // apply_damage leaves this field alone while a building is being dismantled, so damage from
    // any other source has to be carried over here, after the health has changed.
    if (!(is_person(attacker) && attacker->attack_type == kAttackDismantling)) b->dismantle_health = b->health;
  }
  if (person != nullptr) target->stav1 = 250;
  if (TQMVehicle* v = vehicle_part(target)) hurt_driver(values, v, attacker, attacker_side, damage_factor, stunning);
  // Only the target's attitude to the attacker is tested, but both directions are set to 2. The
  // range checks keep side 0 and the -1 of no attacker out of the table.
  if (WorldState.autoenemy && attacker_side >= 1 && attacker_side <= 8 && target->side >= 1 && target->side <= 8 &&
      target->side != attacker_side && attitude(target->side, attacker_side) == 0) {
    foundation::GameTables.AttitudeTable[target->side][static_cast<size_t>(attacker_side)] = 2;
    foundation::GameTables.AttitudeTable[static_cast<size_t>(attacker_side)][target->side] = 2;
  }
  if (d > 1000) heavy_hit(target);
}

void apply_damage(PQMUnit target, int32_t amount, int32_t attacker_side, bool stunning) {
  if (target == nullptr) return;
  const int32_t before = target->health;
  TQMHuman* person = person_part(target);
  if (stunning && person != nullptr) {
    // For a person no longer able to act below the red line, only the health above it has to be
    // overcome.
    const int32_t margin = wounded_still_able(target) ? 0 : kRedLine;
    bool stunned = amount >= target->health - margin;
    if (!stunned) {
      // Health 750, margin 250 and amount 250 give a share of 0.5, so 750 is compared with a draw
      // from 1000, about three chances in four. A zero divisor is ruled out because the certain
      // stun above catches it. Stream 6 is drawn only when the stun is uncertain, so moving this
      // changes later draws.
      const double share = 1.0 - static_cast<double>(amount) / (target->health - margin);
      stunned = rnd((1 - share * share) * 1000) >= foundation::RandStream6(1000);
    }
    if (stunned) person->stun = upgrade_value(kUpgradeStun, attacker_side) * 35;
  }
  // God mode and stunning spare the health only; the pool, hit clocks and barks below still
  // follow.
  if (!WorldState.godmode && !stunning) target->health = std::max(target->health - amount, 0);
  // Fires on the downward crossing of 500, not on later hits below it. The head task is ended only
  // if the whole list consists of 'A' and '|' tasks, so other orders survive.
  if (before > 500 && target->health <= 500 && should_withdraw(target) && target->tasks != nullptr) {
    bool all_attacks = true;
    for (const TQMTask* t = target->tasks; t != nullptr; t = t->next) all_attacks &= t->code == 'A' || t->code == '|';
    if (all_attacks) FinishHeadTask(target, false);
  }
  TQMBuilding* building = building_part(target);
  if (building != nullptr && !building->dismantling) building->dismantle_health = target->health;
  // The player's own building under dismantling is left out, so its steady loss is not marked as a
  // hit.
  if (!(building != nullptr && building->dismantling && target->side == foundation::GameTables.PlayerSide)) {
    // Drawing only: when the object was last hit, by the display clock.
    target->hit_clock = target->hit_clock2 = static_cast<int32_t>(foundation::DisplayNowMs());
  }
  // Hits from a side with attitude 1 may push the pool below zero; others work a positive pool
  // down to 0, and pay_experience pays nothing until it is gone.
  if (attacker_side != 0) {
    if (attitude(attacker_side, target->side) == 1) {
      target->pool -= amount;
    } else if (target->pool > 0) {
      target->pool = std::max(target->pool - amount, 0);
    }
  }
  if (person == nullptr) return;
  const int32_t health = target->health;
  // Detects the hit that crosses the red line: 300 less 100 leaves 200, which is below 250 while
  // 300 is not. It comes before the mute test so that this bark is still heard.
  if (health < kRedLine && kRedLine <= health + amount) {
    bark(target, 18, true);
    return;
  }
  if (barks_muted) return;
  // The chance grows with the damage: an amount of 50 passes about one time in five, and 250 or
  // more passes whatever is drawn.
  if ((health + amount <= kRedLine && !wounded_still_able(target)) || amount < 10 ||
      foundation::RandStream7(250) >= amount) {
    return;
  }
  if (foundation::RandStream7(100) < 30) {
    bark(target, 3, false);
  } else if (foundation::RandStream7(100) < 50 || health > 500) {
    // Above 500 health the remaining cases all land here; at or below it, half of them go on to
    // the wounded barks.
    bark(target, 17, false);
  } else {
    bark(target, health <= kRedLine ? 18 : 19, false);
  }
}

}  // namespace simulation
