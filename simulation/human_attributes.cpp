/*
 * Derives a person's working and fighting values from its class, skills, attributes, side upgrades
 * and container, and writes them into the person record. The value functions store nothing;
 * UpdateHumanStats calls them in a fixed order, because sight depends on the attack type it has
 * just stored. From there the inside flags of the whole object table are refreshed, and vehicles
 * the person drives remotely are taken off the grid, recomputed and put back. While the session
 * suspends stat updates, both the stat and the flag updates return early and the stored values
 * stay as they were.
 */
#include "simulation/human_attributes.h"

#include <algorithm>

#include "foundation/errors.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/object_predicates.h"
#include "simulation/skill_factors.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/simulation_hooks.h"

namespace simulation {

namespace {

constexpr const char* kHumanAttributesUnit = "UQMHuman";

const tdefclass kNoClass{};
const tdefattack kNoAttack{};

const tdefclass& class_of(const TQMHuman* p) {
  return p->class_ >= 1 && p->class_ <= kMaxClasses ? Definitions.def_people.classes[p->class_] : kNoClass;
}

// The attack blocks a class has (its ATTACKS, at most the three the record holds).
int32_t attack_blocks(const tdefclass& c) { return std::clamp(c.attacks, 0, 3); }

// The class's active attack block; an empty block when the slot is not one of the
// class's blocks.
const tdefattack& active_block(const TQMHuman* p) {
  const tdefclass& c = class_of(p);
  const int32_t slot = p->aktivniutok;
  return slot >= 1 && slot <= attack_blocks(c) ? c.attack[static_cast<size_t>(slot)] : kNoAttack;
}

int32_t attack_type_of(const tdefattack& a) { return a.anim[2]; }

int32_t value_of(const std::array<int32_t, 4>& values, int32_t i) {
  return i >= 1 && i <= 3 ? values[static_cast<size_t>(i)] : 0;
}

// The kind of the building a person sits in; -1 outside any building.
int32_t container_building_kind(const TQMHuman* p) {
  const PQMUnit c = p->inside.get();
  return c != nullptr && c->kind == kKindBuilding ? building_kind_of(c) : -1;
}

const TQMHuman* as_person(const TQMUnit* o) {
  return o != nullptr && o->kind == kKindPerson ? static_cast<const TQMHuman*>(o) : nullptr;
}

TQMHuman* checked_person(PQMUnit p, const char* what) {
  QUEL_ASSERT(p != nullptr && p->kind == kKindPerson, what, kHumanAttributesUnit);
  return static_cast<TQMHuman*>(p);
}

// The placed vehicles that the person drives remotely, in object order.
template <class Visit>
void for_linked_vehicles(const TQMUnit* p, Visit&& visit) {
  // Object numbers start at 1. The scan tests each vehicle's own link and does not rely on
  // remotecount, so a visitor may clear remote_driver of the vehicle it is given without
  // disturbing the rest of the walk.
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o->kind != kKindVehicle || o->placed == 0) continue;
    auto* v = static_cast<TQMVehicle*>(o);
    if (v->remote_driver.get() == p) visit(v);
  }
}

}  // namespace

bool game_pair_second() { return multiplayer_game() || skirmish_game(); }

int32_t EffectiveSkillLevel(const TQMHuman* p, int32_t s) {
  if (p == nullptr || s < 1 || s > 4) return 0;
  const int32_t level = p->skill[static_cast<size_t>(s)];
  return s == class_of(p).class_type ? 2 * level : level;
}

int32_t skill_sum(const TQMHuman* p) {
  int32_t sum = 0;
  for (int32_t s = 1; s <= std::clamp(Definitions.def_max_skills, 0, 4); ++s) sum += EffectiveSkillLevel(p, s);
  return sum;
}

// The floor of 1 holds even under a negative class bonus: an attribute of 3 with a bonus of -5
// gives 1, not -2.
int32_t human_speed(const TQMHuman* p) { return std::max(1, p->attr[2] + class_of(p).speed_bonus); }

int32_t armour_attribute(const TQMHuman* p) {
  int32_t a = p->attr[1];
  if (p->nation == kNationArabian && has_technology(p->side, kTechStimulantDrugs)) {
    a = a * upgrade_value(kUpgradeStimulantArmour, p->side) / 100;
  }
  return a;
}

int32_t human_armour(const TQMHuman* p) {
  // Skill sums above 50 bring no more armour. The class bonus is added after rounding, so skills
  // do not scale it.
  return rnd(armour_attribute(p) * F4(std::min(skill_sum(p), 50))) + class_of(p).armor_bonus;
}

int32_t human_sight(const TQMHuman* p) {
  auto* self = const_cast<TQMHuman*>(p);
  // A sight of -1 marks a person who is stunned, or who is at 250 health or less without
  // wounded_still_able granting an exception. The cast above serves only that call.
  if ((p->health <= 250 && !wounded_still_able(self)) || p->stun > 0) return -1;
  int32_t sight = upgrade_value(kUpgradePersonSight, p->side) + class_of(p).sight_bonus;
  // Reads the stored attack_type, not the class block, so the caller must have refreshed that
  // field first. Sight grows by the same upgrades that lengthen the range of these weapons.
  if (p->attack_type == kAttackSniperShot || p->attack_type == kAttackSniperBeam) {
    sight += upgrade_value(kUpgradeSniperRange, p->side);
  }
  if (p->attack_type == kAttackBazooka) sight += upgrade_value(kUpgradeBazookaRange, p->side);
  return sight;
}

int32_t class_damage(const TQMHuman* p, int32_t i) { return value_of(active_block(p).damage, i); }
int32_t class_eff(const TQMHuman* p, int32_t i) { return value_of(active_block(p).eff, i); }

int32_t combat_damage(const TQMHuman* p, int32_t i) {
  return rnd(class_damage(p, i) * F8(EffectiveSkillLevel(p, kSkillCombat)));
}

int32_t engineering_damage(const TQMHuman* p, int32_t i) {
  return rnd(class_damage(p, i) * F8(EffectiveSkillLevel(p, kSkillEngineering)));
}

int32_t HumanAttributeValue(const TQMHuman* p, int32_t i) {
  int32_t b = class_eff(p, i);
  // Value 1 is left out of the heavy damage upgrade. The percentage is truncated before the skill
  // factor is applied and only the final product is rounded, so reordering the two can change
  // results.
  if (i != 1) b = b * upgrade_value(kUpgradePersonHeavyDamage, p->side) / 100;
  return rnd(F8(EffectiveSkillLevel(p, kSkillCombat)) * b);
}

int32_t science_rate(const TQMHuman* p) { return rnd(F8(EffectiveSkillLevel(p, kSkillScientific)) * 12); }
int32_t mechanics_rate(const TQMHuman* p) { return rnd(F8(EffectiveSkillLevel(p, kSkillMechanical)) * 245); }
int32_t engineering_rate(const TQMHuman* p) { return rnd(F8(EffectiveSkillLevel(p, kSkillEngineering)) * 10); }
int32_t mechanics_build_rate(const TQMHuman* p) { return rnd(F8(EffectiveSkillLevel(p, kSkillMechanical)) * 10); }
int32_t research_rate(const TQMHuman* p) { return rnd(F8(EffectiveSkillLevel(p, kSkillScientific)) * 5); }
int32_t production_rate(const TQMHuman* p) { return rnd(F8(EffectiveSkillLevel(p, kSkillMechanical)) * 5); }
double science_factor(const TQMHuman* p) { return F8(p->skill[4]); }
int32_t vehicle_build_rate(const TQMVehicle* v) { return rnd(F8(control_skill_level(v)) * 30); }

void charge_damage(const TQMUnit* planter, int32_t& d1, int32_t& d2, int32_t& d3) {
  const TQMHuman* p = as_person(planter);
  const double f = p != nullptr ? F4(EffectiveSkillLevel(p, kSkillCombat)) : 1;
  const TDamage3& mine = Definitions.game_constants.mine_damage;
  d1 = rnd(f * mine[1]);
  d2 = rnd(f * mine[2]);
  d3 = rnd(f * mine[3]);
}

int32_t class_strength(int32_t human_class, int32_t level) {
  if (human_class < 1 || human_class > kMaxClasses) return 0;
  const tdefattack& a = Definitions.def_people.classes[static_cast<size_t>(human_class)].attack[1];
  // The level is doubled as if it were the class's main skill, and the estimate rests on the first
  // attack block alone. Summing in 64 bits keeps three large eff values from overflowing.
  int32_t s = rnd((int64_t{a.eff[1]} + a.eff[2] + a.eff[3]) * F8(2 * level));
  if (human_class == kClassApemanKamikaze) s /= 2;
  return s;
}

void UpdateHumanStats(PQMUnit object) {
  if (session::SessionValues.stat_updates_suspended || object == nullptr || object->kind != kKindPerson) return;
  auto* p = static_cast<TQMHuman*>(object);
  InvalidateUnitInfo(p, false);
  const tdefclass& c = class_of(p);
  const bool armed = attack_blocks(c) >= 1;
  const tdefattack& block = active_block(p);
  // Must be stored before human_sight runs, which reads attack_type to decide on the sniper and
  // bazooka bonuses; otherwise sight would follow the previous weapon.
  p->attack_type = armed ? static_cast<uint8_t>(attack_type_of(block)) : 0;
  p->speed = human_speed(p);
  p->armour = human_armour(p);
  p->sight = human_sight(p);
  p->hiding = 0;
  if (p->crawl) {
    p->hiding = 255;
    // Crawling costs 2 sight, but only above 2: 3 becomes 1, while 2, 1 and the -1 of a stunned
    // person stay as they are.
    if (p->sight > 2) p->sight -= 2;
  }
  const int32_t type = p->attack_type;
  for (int32_t i = 1; i <= 3; ++i) {
    p->attack_values[static_cast<size_t>(i)] = type == kAttackDismantling ? engineering_damage(p, i) : combat_damage(p, i);
  }
  // Multiplies the values from index first upward by an upgrade percentage, truncating: 55 at 130
  // gives 71. It works on the rounded, skill-scaled values, so it must come after the loop above.
  auto scale = [&](int32_t first, int32_t upgrade) {
    for (int32_t i = first; i <= 3; ++i) {
      p->attack_values[static_cast<size_t>(i)] = p->attack_values[static_cast<size_t>(i)] * upgrade_value(upgrade, p->side) / 100;
    }
  };
  if (type == kAttackKamikaze) scale(1, kUpgradeExplosiveDamage);
  if (type == kAttackBurst || type == kAttackRifleShot) scale(2, kUpgradePersonHeavyDamage);
  switch (c.class_type) {
    case kClassTypeEngineer: p->class_value = engineering_rate(p); break;
    case kClassTypeMechanic: p->class_value = mechanics_rate(p); break;
    case kClassTypeScientist: p->class_value = science_rate(p); break;
    default: p->class_value = 1; break;
  }
  if (!armed) {
    p->attack_min_range = 0;
    p->attack_range = 0;
    p->attack_type = 0;
  } else {
    p->attack_min_range = static_cast<uint8_t>(block.min_range);
    p->attack_range = static_cast<uint8_t>(block.range);
    p->attack_type = static_cast<uint8_t>(attack_type_of(block));
    // Bonuses are summed in 32 bits and cut to a byte once, after the building bonus; a sum of 260
    // would be stored as 4.
    int32_t range = p->attack_range;
    if (type == kAttackSniperShot || type == kAttackSniperBeam) range += upgrade_value(kUpgradeSniperRange, p->side);
    if (type == kAttackBazooka) range += upgrade_value(kUpgradeBazookaRange, p->side);
    if (type == kAttackBurst || type == kAttackRifleShot) range += upgrade_value(kUpgradeRifleRange, p->side);
    const size_t pair = game_pair_second() ? 2 : 1;
    switch (container_building_kind(p)) {
      case kBuildingBreastwork: range += Definitions.game_constants.breast_range_bonus[pair]; break;
      case kBuildingArmoury: range += Definitions.game_constants.armoury_range_bonus[pair]; break;
      case kBuildingBarracks:
      case kBuildingFort: range += Definitions.game_constants.barracks_range_bonus[pair]; break;
      default: break;
    }
    p->attack_range = static_cast<uint8_t>(range);  // byte arithmetic
  }
  update_inside_flags();
  if (p->remotecount > 0) refresh_linked_vehicles(p);
  if (p->class_ == kClassTiger) {
    const PQMUnit master = p->tamer.get();
    if (master != nullptr && SimulationHooks.recolour_person) SimulationHooks.recolour_person(p, master->side);
  }
}

void ChangeActiveAttack(PQMUnit object, int32_t slot) {
  TQMHuman* p = checked_person(object, "ChangeActiveAttack");
  if (slot <= 0 || slot > class_of(p).attacks || slot == p->aktivniutok) return;
  const bool on_map = p->placed != 0;
  // Removal has to happen while the old slot is still active, and placing once the stats are new,
  // so that the grid drops the old footprint and takes the new one.
  if (on_map) RemoveFromGrid(p, true);
  p->aktivniutok = slot;
  p->weapon_loading = 0;
  p->weapon_loading2 = 0;
  p->attack_a = 0;
  UpdateHumanStats(p);
  if (on_map) Place_unit(p, true);
}

void ChangeActiveAttackLite(PQMUnit object, int32_t slot) {
  TQMHuman* p = checked_person(object, "ChangeActiveAttackLite");
  // The slot is stored as given: with one the class lacks, active_block yields the empty block.
  // The grid and the loading counters are left alone, unlike in ChangeActiveAttack.
  p->aktivniutok = slot;
  UpdateHumanStats(p);
}

void update_inside_flags() {
  if (session::SessionValues.stat_updates_suspended || session::SessionValues.inside_flags_deferred) return;
  // Every person of the table: one sitting in a building is off the grid.
  for_each_table_object([](PQMUnit o) {
    if (o->kind != kKindPerson) return;
    auto* p = static_cast<TQMHuman*>(o);
    // Someone outside any building has kind -1 and lands in the default case, which clears a flag
    // left from an earlier stay.
    switch (container_building_kind(p)) {
      case 31: p->fortified = 1; break;
      case 4:
      case 5:
      case 35: p->fortified = 2; break;
      default: p->fortified = 0; break;
    }
  });
}

bool recount_remote_links(PQMUnit object) {
  if (object == nullptr || object->kind != kKindPerson) return false;
  auto* p = static_cast<TQMHuman*>(object);
  const int32_t before = p->remotecount;
  const bool operator_ = is_link_operator(p);
  int32_t count = 0;
  if (operator_) for_linked_vehicles(p, [&](TQMVehicle*) { ++count; });
  // remotecount is a byte, so the count stops at 255 instead of wrapping to 0 at 256.
  p->remotecount = static_cast<uint8_t>(std::min(count, 255));
  // Only when both the old and the new count are 0 is there nothing to re-place. An operator of
  // three vehicles who stops being one has before 3 and count 0, so the pass below still runs and
  // frees all three.
  if (before == 0 && p->remotecount == 0) return operator_;
  for_linked_vehicles(p, [&](TQMVehicle* v) {
    RemoveFromGrid(v, true);
    // The link is cleared before the stats are recomputed, so that they are worked out without the
    // driver; the vehicle is off the grid meanwhile.
    if (p->remotecount == 0) v->remote_driver = nullptr;
    UpdateUnitStats(v);
    Place_unit(v, true);
  });
  return operator_;
}

void refresh_linked_vehicles(PQMUnit p) {
  if (p == nullptr) return;
  // Links and remotecount stay untouched here; each vehicle is lifted, recomputed and set down, in
  // that order.
  for_linked_vehicles(p, [](TQMVehicle* v) {
    RemoveFromGridWithPrevious(v, true);
    UpdateUnitStats(v);
    PlaceUnitWithPrevious(v, true);
  });
}

}  // namespace simulation
