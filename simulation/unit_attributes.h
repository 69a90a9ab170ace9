// Derived attributes of vehicles and buildings, and the dispatch of attribute
// updates for any object.
//
// Vehicles and buildings carry the same derived fields as people (speed, armour,
// sight, hiding, attack values, attack type and ranges). A vehicle's follow from
// its chassis, engine, control and weapon, from the skill of whoever drives it (a
// driver, a remote operator, a rider, or the side's computer-control upgrade)
// and from its side's upgrades; a building's from its type, its level, its turret
// weapon, its occupants and the GAME bonuses. Only the updates here write them.
// Skill factors come from the shipped skill factor table; products are rounded
// half to even.
//
// Also here: the recomputation after a load or an edit, and the production and
// research queues and strength estimates that the panels and the computer player
// read.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// --- Vehicles ----------------------------------------------------------------------------
// The skill with which the vehicle is controlled (driver, remote operator, rider,
// or an upgrade for computer and special controls); 0 without anyone at the controls.
int32_t control_skill_level(const TQMVehicle* v);
int32_t vehicle_speed(const TQMVehicle* v);                    // The derived speed.
int32_t vehicle_armour(const TQMVehicle* v);                   // The derived armour.
int32_t vehicle_sight(const TQMVehicle* v);                    // The derived sight (-1 when it sees nothing).
int32_t vehicle_attack_value(const TQMVehicle* v, int32_t i);  // Attack value i (1..3) of its weapon and control skill.
// damage i / eff i (1..3) of the vehicle's weapon; 0 without weapon (eff also
// without attack block).
int32_t weapon_damage(const TQMVehicle* v, int32_t i);
int32_t weapon_eff(const TQMVehicle* v, int32_t i);
int32_t vehicle_strength(const TQMVehicle* v);  // Its weight in a side's strength.

// --- Buildings ---------------------------------------------------------------------------
int32_t building_defense(const TQMBuilding* b);                  // The type's DEFENSE.
int32_t building_armour(const TQMBuilding* b);                   // The derived armour.
int32_t turret_damage(const TQMBuilding* b, int32_t i);          // Damage i of the turret weapon.
int32_t building_attack_value(const TQMBuilding* b, int32_t i);  // Attack value i (1..3).
int32_t turret_skill_level(const TQMBuilding* b);                // The gunner's skill level.
int32_t turret_eff(const TQMBuilding* b, int32_t i);             // Eff i of the turret weapon.
// Ticks between two outputs of a power plant (kinds 26..28) or a mine (29 oil, 30
// siberium); 0 for other kinds and where an upgrade divisor is 0.
int32_t production_interval(const TQMBuilding* b);
int32_t max_occupant_sight(const TQMBuilding* b);  // The largest sight of its occupants.
int32_t building_strength(const TQMBuilding* b);   // Its weight in a side's strength.

// --- Updates -----------------------------------------------------------------------------
void UpdateVehicleStats(PQMUnit v);
// Recomputes a building's fields with its level raised by upgrade 7 for the
// duration; the level is the same afterwards.
void UpdateBuildingStats(PQMUnit b);
// UpdateHumanStats, UpdateVehicleStats or UpdateBuildingStats by kind; crates are
// left alone.
void UpdateUnitStats(PQMUnit object);
// UpdateUnitStats; a person inside a vehicle or building also updates its
// container (the editor warns about it first).
void UpdateUnitStatsChecked(PQMUnit object);
// UpdateUnitStats for every object of the selected kinds of the side (-1 every side).
void UpdateStatsWhere(bool people, bool vehicles, bool buildings, int32_t side);
// After a load or an edit: bases, factory extensions, base power, the inside
// flags and the sight, with stat updates allowed for the run.
void RecomputeAllStats();

// --- Queues ------------------------------------------------------------------------------
struct TFactoryQueueEntry {
  int32_t chassis = 0, engine = 0, control = 0, weapon = 0;
};
constexpr int kMaxQueueEntries = 10;
// The vehicle in production (while activity is 23 or 30), then one entry per 'j'
// task in list order; at most 10.
void FactoryQueue(const TQMBuilding* b, std::array<TFactoryQueueEntry, kMaxQueueEntries>& entries, int32_t& count);
// The research topic (while activity is 26 or 30), then the topic of each 'i'
// task; at most 10.
void ResearchQueue(const TQMBuilding* b, std::array<int32_t, kMaxQueueEntries>& values, int32_t& count);

}  // namespace simulation
