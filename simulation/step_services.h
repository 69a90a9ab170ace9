// The services of the world simulation that the world step calls and that live
// in their own modules: the object step, the command decoder, the predicates,
// placement and destruction, technologies and upgrades, the weapons and the
// attribute updates.
//
// A module that is not written yet has an empty body here (step_services_pending.cpp)
// with its final name and arguments; each module takes its functions out of that
// file when it is written. Empty predicates answer false, empty lookups nil or 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "simulation/object_table.h"

namespace simulation {

struct TQMTask;

// --- Object step and commands ---
void StepObject(PQMUnit object);
void DecodeCommand(std::string_view line);

// --- Predicates ---
bool can_act(PQMUnit object);
bool can_attack(PQMUnit object);
bool is_commandable(PQMUnit object);
bool wounded_still_able(PQMUnit object);
bool has_doublelaser(PQMUnit object);
// The person handling a vehicle (a mechanic or the driver of a mount); nil when none.
PQMUnit find_vehicle_handler(PQMUnit vehicle);

// --- Hints ---
void ShowCommonHint(int32_t n);
bool common_hint_shown(int32_t n);

// --- Placement, creation and destruction ---
// Places the object at its own hex or a free hex within the radius; false when
// there is none.
bool PlaceUnitNear(PQMUnit object, int32_t radius);
void destroy_unit(PQMUnit object, bool dead_unit_record, bool forced);
void TrampleGrass(PQMUnit object, int32_t column, int32_t row, int32_t heading);
void SetSortNum(PQMUnit object);
// The person of the side that sees the hex best, nil when none.
PQMUnit NearestWitness(int32_t x, int32_t y, int32_t side);
TQMTask* PushTask(PQMUnit object, bool plan_flag);

// --- Technologies, upgrades, power ---
bool has_technology(int32_t side, int32_t technology);
int32_t upgrade_value(int32_t upgrade, int32_t side);
int32_t base_power_balance(int32_t base);

// --- Weapons ---
// A hostile double-laser beam across the object's footprint: its emitter and
// partner; false when none.
bool laser_beam_touching(PQMUnit object, PQMUnit& emitter, PQMUnit& partner);
bool impact_type_pending(int32_t type);
void choose_target(PQMUnit object, bool doublelaser);
bool can_fire_at(PQMUnit attacker, PQMUnit target);
void resolve_attack(PQMUnit attacker, PQMUnit target, int32_t x, int32_t y, bool announce, int32_t attack_type);
void person_weapon_step(PQMUnit object);
void vehicle_weapon_step(PQMUnit object);
void behemoth_weapon_step(PQMUnit object);
void building_weapon_step(PQMUnit object);

// --- Attributes ---
void UpdateVehicleStats(PQMUnit vehicle);

}  // namespace simulation
