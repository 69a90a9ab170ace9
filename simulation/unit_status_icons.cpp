/*
 * Picks up to two icon numbers that sum up what a unit is doing and what state it is in. The entry
 * point works out whether the unit is able and can act, then hands it to the chooser for persons,
 * vehicles or buildings. A chooser fills an activity and a state, leaving either at no icon when
 * nothing fits, and the order of its tests is the priority between icons. The entry point then
 * arranges the two for display.
 */
#include "simulation/unit_status_icons.h"

#include "simulation/activities.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"

namespace simulation {

namespace {

// A person or building idle this many ticks and still inside or at work shows it.
constexpr int32_t kLongIdleTicks = 50;

// The buildings whose idle or busy state is worth a look: workshops, factories
// and laboratories.
bool is_work_building(int32_t kind) {
  return kind == kBuildingWorkshop || kind == kBuildingFactory || kind == kBuildingLab ||
         kind == kBuildingLabHalf || kind == kBuildingLabFull;
}

void PersonIcons(const TQMHuman& p, bool able, bool acts, int32_t idle, int32_t& a, int32_t& s) {
  const PQMUnit holder = p.inside.get();
  const bool inBuilding = holder != nullptr && holder->kind == kKindBuilding;
  const bool inVehicle = holder != nullptr && holder->kind == kKindVehicle;
  // The tick test comes last, so it decides just when the idle state gave no icon; a person in a
  // building shows nothing by it at 50 ticks and the icon at 51.
  if (able && idle == 1)
    a = kStatusIdleInUnitMode;
  else if (acts && idle == 2)
    a = kStatusIdle;
  else if (p.idle_ticks > kLongIdleTicks && inBuilding)
    a = kStatusIdleInUnitMode;
  // These need neither able nor acts, so a person inside who cannot act still shows the place.
  if (inBuilding) s = kStatusInBuilding;
  if (inVehicle) s = kStatusInVehicle;
}

void VehicleIcons(const TQMVehicle& v, bool able, bool acts, int32_t idle, int32_t& a, int32_t& s) {
  // Lack of fuel hides both idle icons.
  if (v.out_of_fuel)
    a = kStatusOutOfFuel;
  else if (acts && idle == 1 && is_noncombat_weapon(base_weapon(v.weapon)))
    a = kStatusIdleInUnitMode;
  else if (acts && idle == 2)
    a = kStatusIdle;
  // A reference that is filled but resolves to null counts as no driver, and likewise for the
  // remote operator.
  const bool driven = !v.driver.empty() && v.driver.get() != nullptr;
  const bool linked = !v.remote_driver.empty() && v.remote_driver.get() != nullptr;
  // A manual vehicle that has no driver and is not able matches no branch here and keeps no state
  // icon.
  if (able && v.control == kControlManual && !driven)
    s = kStatusNeedsAttention;
  else if (v.control == kControlManual && driven)
    s = kStatusInVehicle;
  else if (v.control == kControlRemote)
    s = linked ? kStatusRemoteLinked : kStatusRemoteWithoutOperator;
}

void BuildingIcons(const TQMBuilding& b, bool able, int32_t& a, int32_t& s) {
  if (b.activity == act_construction) return;
  const int32_t kind = building_kind(b.druh);
  const bool resting = b.activity == act_none || b.activity == act_release_vehicle;
  // The unarmed icon does not depend on able, unlike the suspended and idle ones.
  if (able && b.activity == act_suspended)
    a = kStatusSuspended;
  else if ((kind == kBuildingBunker || kind == kBuildingTurret) && b.turret_weapon <= kWeaponNone)
    a = kStatusUnarmedTurret;
  else if (able && resting && is_work_building(kind))
    a = kStatusIdleInUnitMode;
  // Power shortage outranks long idling. Resting and suspended buildings are kept out of the idle
  // test because the activity icon covers them.
  if (able && b.power_short)
    s = kStatusPowerShort;
  else if (able && b.idle_ticks > kLongIdleTicks && !resting && b.activity != act_suspended && is_work_building(kind))
    s = kStatusNeedsAttention;
  else if (able && kind == kBuildingBunker && b.occupant_count == 0)
    s = kStatusNeedsAttention;
}

}  // namespace

void UnitStatusIcons(PQMUnit obj, int32_t& first, int32_t& second) {
  first = second = kNoStatusIcon;
  if (obj == nullptr) return;
  const bool able = is_able(obj);
  const bool acts = can_act(obj);
  int32_t a = kNoStatusIcon, s = kNoStatusIcon;
  if (const TQMHuman* p = person_part(obj))
    PersonIcons(*p, able, acts, idle_state(obj), a, s);
  else if (const TQMVehicle* v = vehicle_part(obj))
    VehicleIcons(*v, able, acts, idle_state(obj), a, s);
  else if (const TQMBuilding* b = building_part(obj))
    BuildingIcons(*b, able, a, s);
  // An idle person in a vehicle gives (1, 3), an idle one outside (-1, 1), and a busy one in a
  // building (-1, 2).
  if (s != kNoStatusIcon) {
    first = a;
    second = s;
  } else if (a != kNoStatusIcon) {
    second = a;
  }
}

std::array<int32_t, 2> UnitStatusIconPair(PQMUnit obj) {
  // The zeros would read as a real icon number, but UnitStatusIcons overwrites both places first,
  // even for a null unit.
  std::array<int32_t, 2> icons{};
  UnitStatusIcons(obj, icons[0], icons[1]);
  return icons;
}

}  // namespace simulation
