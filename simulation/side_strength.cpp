#include "simulation/side_strength.h"

#include <array>
#include <cmath>
#include <string>

#include "foundation/log_channels.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_table.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

// The technologies whose research changes the weights of the count.
constexpr int32_t kTechWoundedFightOn = kTechStimulantDrugs;  // Arabian people count while badly wounded

// The defaults of the per-nation health threshold and offset.
constexpr int32_t kHealthThreshold = 250;
constexpr int32_t kHealthOffset = 240;
// Vehicles and buildings count above this health; buildings count from this base.
constexpr int32_t kUnitHealthThreshold = 250;
constexpr int32_t kVehicleHealthBase = 240;
constexpr int32_t kBuildingHealthBase = 235;
// The divisors that bring the sums to the recorded scale.
constexpr int64_t kPeopleScale = 200;
constexpr int64_t kVehicleScale = 260;
constexpr int64_t kBuildingScale = 330;
constexpr int64_t kLargestFigure = 65535;

// The health rules of nations 0..3 for one count.
struct THealthRules {
  std::array<int32_t, 4> threshold{kHealthThreshold, kHealthThreshold, kHealthThreshold, kHealthThreshold};
  std::array<int32_t, 4> offset{kHealthOffset, kHealthOffset, kHealthOffset, kHealthOffset};
  int32_t threshold_of(int32_t nation) const {
    return nation >= kNationNature && nation <= kNationRussian ? threshold[static_cast<size_t>(nation)]
                                                                : kHealthThreshold;
  }
  int32_t offset_of(int32_t nation) const {
    return nation >= kNationNature && nation <= kNationRussian ? offset[static_cast<size_t>(nation)] : kHealthOffset;
  }
};

// The side's research, read once per count.
struct TStrengthRules {
  THealthRules health;
  int64_t soldier_weight = 100;  // Arabian soldiers, percent (b)
  int64_t sniper_weight = 100;   // snipers, percent (c)
  int64_t vehicle_bonus = 0;     // Arabian vehicles (d)
};

TStrengthRules rules_of(int32_t side) {
  TStrengthRules r;
  const size_t arabian = static_cast<size_t>(kNationArabian);
  const size_t russian = static_cast<size_t>(kNationRussian);
  if (has_technology(side, kTechWoundedFightOn)) {
    r.health.threshold[arabian] = 1;
    r.health.offset[arabian] = -5;
  }
  if (has_technology(side, kTechDyingEndurance)) r.health.offset[russian] = 230;
  if (has_technology(side, kTechSoldierStrengthHigh)) r.soldier_weight = 115;
  else if (has_technology(side, kTechSoldierStrengthLow)) r.soldier_weight = 110;
  if (has_technology(side, kTechSniperStrength)) r.sniper_weight = 115;
  if (has_technology(side, kTechVehicleBonus)) r.vehicle_bonus = 195;
  return r;
}

int64_t person_strength(const TQMHuman* p, const TStrengthRules& r) {
  const int64_t l = class_strength(p->class_, p->skill[kSkillCombat]);
  const int64_t h = p->health - r.health.offset_of(p->nation);
  const int64_t armour = p->armour;
  if (p->class_ == kClassDesertWarrior) return l * armour * h / 196;
  if (p->class_ == kClassSoldier && p->nation == kNationArabian && r.soldier_weight != 100)
    return r.soldier_weight * l * armour * h / 25600;
  if (p->class_ == kClassSniper && r.sniper_weight != 100) return r.sniper_weight * l * armour * h / 25600;
  return l * armour * h / 256;
}

// The supply percentage as the count weighs it: a short supply counts by ten
// times the whole part of the square root of (supply + 1).
int64_t weighed_supply(int32_t base) {
  const TResourcePool* pool = base_pool(base);
  int64_t v = pool != nullptr ? pool->supply_percent : 0;
  if (v <= 99) v = 10 * static_cast<int64_t>(std::trunc(std::sqrt(static_cast<double>(v + 1))));
  return v;
}

int32_t scaled(int64_t sum, int64_t divisor, bool& overflow) {
  const int64_t figure = sum / divisor;
  if (figure > kLargestFigure) {
    overflow = true;
    return -1;
  }
  return static_cast<int32_t>(figure);
}

}  // namespace

TSideStrength side_strength(int32_t side) {
  TSideStrength result;
  if (side < 0 || side >= kSideCount) return result;
  const TStrengthRules rules = rules_of(side);
  int64_t people = 0, vehicles = 0, buildings = 0;
  bool double_laser_met = false;
  // The first double-laser unit of the count adds nothing; true when o is it.
  const auto first_double_laser = [&](int32_t weapon) {
    if (double_laser_met || base_weapon(weapon) != kWeaponDoubleLaser) return false;
    double_laser_met = true;
    return true;
  };
  for_each_table_object([&](PQMUnit o) {
    if (o->placed == 0) return;
    if (o->kind == kKindPerson) {
      const auto* p = static_cast<const TQMHuman*>(o);
      if (p->side == side) {
        if (p->health > rules.health.threshold_of(p->nation)) people += person_strength(p, rules);
      } else if (p->side == 0 && p->class_ == kClassTiger) {
        const PQMUnit tamer = p->tamer;
        if (tamer != nullptr && tamer->side == side && p->health > rules.health.threshold_of(p->nation)) {
          const int64_t h = p->health - rules.health.offset_of(p->nation);
          people += int64_t{class_strength(kClassTiger, p->skill[kSkillCombat])} * p->armour * h / 365;
        }
      }
    } else if (o->kind == kKindVehicle && o->side == side) {
      const auto* v = static_cast<const TQMVehicle*>(o);
      if (v->health <= kUnitHealthThreshold || v->out_of_fuel) return;
      const int64_t g = vehicle_strength(v);
      if (g > 0 && !first_double_laser(v->weapon)) {
        const int64_t defend =
            v->chassis <= kMaxChassis ? Definitions.def_vehicles.chassis[v->chassis].defend : 0;
        vehicles += g * defend * (v->health - kVehicleHealthBase) / 256;
      }
      if (v->nation == kNationArabian) vehicles += rules.vehicle_bonus;
    } else if (o->kind == kKindBuilding && o->side == side) {
      const auto* b = static_cast<const TQMBuilding*>(o);
      if (b->health <= kUnitHealthThreshold) return;
      const int32_t kind = building_kind_of(b);
      const int64_t h = b->health - kBuildingHealthBase;
      if ((kind == kBuildingBunker || kind == kBuildingTurret) && b->base != 0) {
        const int64_t part = weighed_supply(b->base) * building_strength(b) / 100;
        if (part > 0 && !first_double_laser(b->turret_weapon)) buildings += part * b->armour * h / 256;
      } else if (kind == kBuildingArmoury || kind == kBuildingBarracks || kind == kBuildingBreastwork ||
                 kind == kBuildingFort) {
        const int64_t room = building_definition(b->druh).humans;
        buildings += h * b->armour * (room + 1) * 10 / 256;
      }
    }
  });
  bool overflow = false;
  result.people = scaled(people, kPeopleScale, overflow);
  result.vehicles = scaled(vehicles, kVehicleScale, overflow);
  result.buildings = scaled(buildings, kBuildingScale, overflow);
  // A figure too large for the history is reported, not raised: the count runs
  // inside the world step, which must go on.
  if (overflow) foundation::WriteLog(1, "UExtras: side_strength overflow. Tarvo. (side " + std::to_string(side) + ")");
  return result;
}

void side_strength(int32_t side, int32_t& people, int32_t& vehicles, int32_t& buildings) {
  const TSideStrength s = side_strength(side);
  people = s.people;
  vehicles = s.vehicles;
  buildings = s.buildings;
}

}  // namespace simulation
