// Empty bodies of the step services whose modules are not written yet (see
// step_services.h). A module removes its functions from here when it arrives.
#include "simulation/step_services.h"

namespace simulation {

void StepObject(PQMUnit) {}
void DecodeCommand(std::string_view) {}

void ShowCommonHint(int32_t) {}
bool common_hint_shown(int32_t) { return false; }

void TrampleGrass(PQMUnit, int32_t, int32_t, int32_t) {}
void StepBack(PQMUnit) {}
void SetSortNum(PQMUnit) {}
PQMUnit NearestWitness(int32_t, int32_t, int32_t) { return nullptr; }

int32_t base_power_balance(int32_t) { return 0; }
// No base table yet: every base number lies outside it.
bool BaseWithoutPower(int32_t) { return true; }
bool InBaseRange(PQMUnit, int32_t) { return false; }

bool impact_type_pending(int32_t) { return false; }
void choose_target(PQMUnit, bool) {}
bool can_fire_at(PQMUnit, PQMUnit) { return false; }
void resolve_attack(PQMUnit, PQMUnit, int32_t, int32_t, bool, int32_t) {}
void person_weapon_step(PQMUnit) {}
void vehicle_weapon_step(PQMUnit) {}
void behemoth_weapon_step(PQMUnit) {}
void building_weapon_step(PQMUnit) {}

bool WeaponAttacksGround(PQMUnit) { return false; }

void RefreshSightAround(PQMUnit, int32_t, int32_t, bool, int32_t) {}
void unlink_remote_vehicle(PQMUnit) {}
void unlink_remote_person(PQMUnit) {}
void RemoveSpec(int32_t, int32_t, int32_t) {}
void RemoveCharge(PQMUnit) {}
void unlink_walls(int32_t, int32_t) {}

void AssignBase(PQMUnit) {}
void RemoveBase(PQMUnit) {}
void LinkFactoryExtensions(int32_t) {}
void AssignBuildingsToBases() {}
void UpdateBasePower(int32_t) {}

}  // namespace simulation
