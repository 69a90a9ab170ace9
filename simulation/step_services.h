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
#include <functional>
#include <string_view>

#include "simulation/object_predicates.h"
#include "simulation/objects/object_table.h"
#include "simulation/task_list.h"

namespace simulation {

struct TQMTask;

// --- Object step and commands ---
void StepObject(PQMUnit object);
void DecodeCommand(std::string_view line);

// --- Hints ---
void ShowCommonHint(int32_t n);
bool common_hint_shown(int32_t n);

// --- Placement, creation and destruction ---
// Places the object at its own hex or a free hex within the radius; false when
// there is none.
bool PlaceUnitNear(PQMUnit object, int32_t radius);
void destroy_unit(PQMUnit object, bool dead_unit_record = true, bool forced = false);
void TrampleGrass(PQMUnit object, int32_t column, int32_t row, int32_t heading);
// Starts a step backwards (a class-14 person too close to its target).
void StepBack(PQMUnit object);
void SetSortNum(PQMUnit object);
// The person of the side that sees the hex best, nil when none.
PQMUnit NearestWitness(int32_t x, int32_t y, int32_t side);

// --- Technologies, upgrades, power ---
int32_t base_power_balance(int32_t base);
// The base is outside the base table or its pool supplies no power.
bool BaseWithoutPower(int32_t base);
// The building may join base b.
bool InBaseRange(PQMUnit building, int32_t base);

// --- Resources and operators ---
// A remembered fog object of the kind (1 building, 2 crate) at the hex for the
// side; a building moves x, y to its position.
bool find_fog_object_at(int32_t& x, int32_t& y, int32_t kind, int32_t side);
// A remembered building of another side, not a turret, covering the hex; moves
// x, y to its position.
bool find_fog_building_to_capture(int32_t& x, int32_t& y, int32_t side);

// --- Weapons ---
bool impact_type_pending(int32_t type);
void choose_target(PQMUnit object, bool doublelaser);
bool can_fire_at(PQMUnit attacker, PQMUnit target);
void resolve_attack(PQMUnit attacker, PQMUnit target, int32_t x, int32_t y, bool announce, int32_t attack_type);
void person_weapon_step(PQMUnit object);
void vehicle_weapon_step(PQMUnit object);
void behemoth_weapon_step(PQMUnit object);
void building_weapon_step(PQMUnit object);

// An attack on a bare hex: the ATTACKGROUND flag of a vehicle's weapon or a
// building type's attack; false for people and crates.
bool WeaponAttacksGround(PQMUnit object);

// --- Used by placement, creation and destruction ---
// Unit services: sight around a place, remote links, specs.
void RefreshSightAround(PQMUnit object, int32_t x, int32_t y, bool on, int32_t radius);
void unlink_remote_vehicle(PQMUnit vehicle);
void unlink_remote_person(PQMUnit person);
void RemoveSpec(int32_t x, int32_t y, int32_t kind);
void RemoveCharge(PQMUnit person);
void unlink_walls(int32_t x, int32_t y);
// Bases and factories.
constexpr int32_t kMaxBases = 50;
void AssignBase(PQMUnit building);
void RemoveBase(PQMUnit building);
void AssignBuildingsToBases();
void LinkFactoryExtensions(int32_t side);
void UpdateBasePower(int32_t base);

}  // namespace simulation
