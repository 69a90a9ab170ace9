// Derived attributes of people: the fighting and working values that are not
// stored in the data files.
//
// A person's speed, armour, sight, hiding, three attack values, attack type and
// ranges, class value (its work rate) and fortification follow from its class
// (PEOPLE definitions), its two attributes (armour, speed), its four skills
// (combat, engineering, mechanics, science; the class's main skill counts twice),
// its side's upgrades and technologies and the building it sits in. They are
// written only by UpdateHumanStats, whenever one of those inputs changes, and
// read by every other part of the world. Skills scale through the skill factor
// table (F2..F8); every product is rounded back to an integer half to even, so the
// results are the same on every machine.
#pragma once

#include <cstdint>
#include <functional>

#include "simulation/objects/object_table.h"

namespace simulation {

// --- Helpers (p is a person) --------------------------------------------------------
// Skill s (1..4), doubled when it is the main skill of p's class; 0 outside 1..4.
int32_t EffectiveSkillLevel(const TQMHuman* p, int32_t s);
// EffectiveSkillLevel over the skills the PEOPLE definitions declare.
int32_t skill_sum(const TQMHuman* p);
int32_t human_speed(const TQMHuman* p);       // The derived speed.
int32_t armour_attribute(const TQMHuman* p);  // The first attribute, raised by stimulant drugs for the Arabians.
int32_t human_armour(const TQMHuman* p);      // The derived armour.
int32_t human_sight(const TQMHuman* p);       // The derived sight (-1 in the red or stunned).
// damage i / eff i (1..3) of the class's active attack block; 0 without one.
int32_t class_damage(const TQMHuman* p, int32_t i);
int32_t class_eff(const TQMHuman* p, int32_t i);
int32_t combat_damage(const TQMHuman* p, int32_t i);       // Damage i of a fighter's attack.
int32_t engineering_damage(const TQMHuman* p, int32_t i);  // Damage i of dismantling.
// The attack value shown in the information panel and given to scripts.
int32_t HumanAttributeValue(const TQMHuman* p, int32_t i);
// Work rates: healing per heal step, mechanics, building (engineer and other),
// research and production.
int32_t science_rate(const TQMHuman* p);
int32_t mechanics_rate(const TQMHuman* p);        // Mechanics: repair.
int32_t engineering_rate(const TQMHuman* p);      // Engineering: building.
int32_t mechanics_build_rate(const TQMHuman* p);  // Mechanics: building (a behemoth).
int32_t research_rate(const TQMHuman* p);         // Research.
int32_t production_rate(const TQMHuman* p);       // Production.
// F8 of the raw science skill (taming).
double science_factor(const TQMHuman* p);
// Build and repair rate of a building vehicle.
int32_t vehicle_build_rate(const TQMVehicle* v);
// The damages of a planted charge: mine_damage scaled by F4 of the planter's
// combat level (a planter that is not a person scales by 1).
void charge_damage(const TQMUnit* planter, int32_t& d1, int32_t& d2, int32_t& d3);
// The computer player's strength estimate of a class (1..99) at a level.
int32_t class_strength(int32_t human_class, int32_t level);

// --- Updates ---------------------------------------------------------------------------
// Recomputes every derived field of a person (nothing while stat updates are
// suspended).
void UpdateHumanStats(PQMUnit p);
// Switch the active attack block (1..the class's attacks); the first also resets
// the weapon state and re-places a person standing on the map, whose footprint
// may change. Both recompute the stats. A caller passing anything but a person is
// an assertion failure.
void ChangeActiveAttack(PQMUnit p, int32_t slot);
void ChangeActiveAttackLite(PQMUnit p, int32_t slot);
// fortified of every placed person: 1 inside a building of kind 31, 2 inside kind
// 4, 5 or 35, else 0 (nothing while stat updates are suspended).
void update_inside_flags();
// A link operator's count of remotely driven vehicles, brought up to date; the
// vehicles are re-placed with new stats (and lose their link when none is left).
// False when p is no link operator.
bool recount_remote_links(PQMUnit p);
// Re-places every vehicle that p drives remotely with new stats.
void refresh_linked_vehicles(PQMUnit p);


// Whether the second value of a GAME pair applies (a multiplayer or skirmish game).
bool game_pair_second();

}  // namespace simulation
