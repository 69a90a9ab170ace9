// Empty bodies of the step services whose modules are not written yet (see
// step_services.h). A module removes its functions from here when it arrives.
#include "simulation/step_services.h"

namespace simulation {

void StepObject(PQMUnit) {}
void DecodeCommand(std::string_view) {}

void ShowCommonHint(int32_t) {}
bool common_hint_shown(int32_t) { return false; }

bool PlaceUnitNear(PQMUnit, int32_t) { return false; }
void destroy_unit(PQMUnit, bool, bool) {}
void TrampleGrass(PQMUnit, int32_t, int32_t, int32_t) {}
void SetSortNum(PQMUnit) {}
PQMUnit NearestWitness(int32_t, int32_t, int32_t) { return nullptr; }

int32_t base_power_balance(int32_t) { return 0; }
// No base table yet: every base number lies outside it.
bool BaseWithoutPower(int32_t) { return true; }
bool InBaseRange(PQMUnit, int32_t) { return false; }
bool side_below_vehicle_limit(int32_t, int32_t) { return true; }

int32_t source_at(int32_t, int32_t, int32_t) { return -1; }
PQMUnit find_link_operator(PQMUnit) { return nullptr; }
bool find_fog_object_at(int32_t&, int32_t&, int32_t, int32_t) { return false; }
bool find_fog_building_to_capture(int32_t&, int32_t&, int32_t) { return false; }

bool laser_beam_touching(PQMUnit, PQMUnit& emitter, PQMUnit& partner) {
  emitter = nullptr;
  partner = nullptr;
  return false;
}
bool impact_type_pending(int32_t) { return false; }
void choose_target(PQMUnit, bool) {}
bool can_fire_at(PQMUnit, PQMUnit) { return false; }
void resolve_attack(PQMUnit, PQMUnit, int32_t, int32_t, bool, int32_t) {}
void person_weapon_step(PQMUnit) {}
void vehicle_weapon_step(PQMUnit) {}
void behemoth_weapon_step(PQMUnit) {}
void building_weapon_step(PQMUnit) {}

bool WeaponAttacksGround(PQMUnit) { return false; }

void UpdateVehicleStats(PQMUnit) {}

}  // namespace simulation
