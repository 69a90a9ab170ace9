#include "simulation/weapon_attribute_values.h"

#include <algorithm>

#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/skill_factors.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

// Upgrades of the firing intervals: 11 shortens the first interval of the
// rapid-fire weapons, 14 the second of the heavy guns (percent).
constexpr int32_t kUpgradeRapidFireInterval = 11;
constexpr int32_t kUpgradeHeavyGunInterval = 14;
// Base weapons by the upgrade that changes their value.
constexpr int32_t kHeavyGuns[] = {6, 46};
constexpr int32_t kRapidFireWeapons[] = {2, 24, 42};
constexpr int32_t kGuns[] = {3, 5, 6, 23, 27, 44, 46};
// Efficiencies above this are not raised by the skill at the controls.
constexpr int32_t kMaxSkilledEfficiency = 700;

template <size_t N>
bool one_of(const int32_t (&set)[N], int32_t k) {
  return std::find(std::begin(set), std::end(set), k) != std::end(set);
}

// The change in percent of the weapon's value from the side's upgrades (steps
// 2..4 of the rule).
int32_t upgrade_change(int32_t weapon, int32_t side) {
  const int32_t k = base_weapon(weapon);
  int64_t m = 0;
  if (weapon >= 1 && weapon <= kMaxWeapons) {
    const tdefattack& a = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].attack;
    const int64_t f1 = a.frequency, f2 = a.frequency2;
    if (f1 + f2 != 0) {
      if (one_of(kHeavyGuns, k)) m = 100 - (f1 + f2 * upgrade_value(kUpgradeHeavyGunInterval, side) / 100) * 100 / (f1 + f2);
      if (one_of(kRapidFireWeapons, k))
        m = (f2 + f1 * upgrade_value(kUpgradeRapidFireInterval, side) / 100) * 100 / (f1 + f2) - 100;
    }
  }
  if (one_of(kGuns, k)) m += upgrade_value(kUpgradeGunDamage, side) - 100;
  if (k == kWeaponLaser || k == kWeaponDoubleLaser) m += upgrade_value(kUpgradeLaserDamage, side) - 100;
  return static_cast<int32_t>(m);
}

// Steps 6 and 7: the skill at the controls, then the value.
int32_t skilled_value(int32_t e, int64_t m, int32_t skill) {
  if (e > 0 && e <= kMaxSkilledEfficiency) m += rnd((F6(skill) - 1) * 100);
  return static_cast<int32_t>(int64_t{e} * (m + 100) / 100);
}

}  // namespace

int32_t VehicleAttributeValue(const TQMVehicle* v, int32_t i) {
  if (v == nullptr) return 0;
  int64_t m = upgrade_change(v->weapon, v->side);
  if (v->vehicle_type == kVehicleBehemoth) m = upgrade_value(kUpgradeBehemothDamage, v->side) - 100;
  return skilled_value(weapon_eff(v, i), m, control_skill_level(v));
}

int32_t TurretAttributeValue(const TQMBuilding* b, int32_t i) {
  if (b == nullptr) return 0;
  return skilled_value(turret_eff(b, i), upgrade_change(b->turret_weapon, b->side), turret_skill_level(b));
}

}  // namespace simulation
