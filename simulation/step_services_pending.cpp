// Empty bodies of the step services whose modules are not written yet (see
// step_services.h). A module removes its functions from here when it arrives.
#include "simulation/step_services.h"

namespace simulation {

void StepObject(PQMUnit) {}
void DecodeCommand(std::string_view) {}

bool can_act(PQMUnit) { return false; }
bool can_attack(PQMUnit) { return false; }
bool is_commandable(PQMUnit) { return false; }
bool wounded_still_able(PQMUnit) { return false; }
bool has_doublelaser(PQMUnit) { return false; }
PQMUnit find_vehicle_handler(PQMUnit) { return nullptr; }

void ShowCommonHint(int32_t) {}
bool common_hint_shown(int32_t) { return false; }

bool PlaceUnitNear(PQMUnit, int32_t) { return false; }
void destroy_unit(PQMUnit, bool, bool) {}
void TrampleGrass(PQMUnit, int32_t, int32_t, int32_t) {}
void SetSortNum(PQMUnit) {}
PQMUnit NearestWitness(int32_t, int32_t, int32_t) { return nullptr; }
TQMTask* PushTask(PQMUnit, bool) { return nullptr; }

bool has_technology(int32_t, int32_t) { return false; }
int32_t upgrade_value(int32_t, int32_t) { return 0; }
int32_t base_power_balance(int32_t) { return 0; }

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

void UpdateVehicleStats(PQMUnit) {}

}  // namespace simulation
