// Activities: what an object is doing right now for a known number of ticks.
//
// Every object carries one current activity in four fields: `activity` (the
// number, act_none = 0 idle; the catalogue is in game_ids.h), `activity_duration`
// (ticks it lasts), `faze` (its progress) and `activity_changed` (set when one
// begins, so that the drawers restart the animation). The task interpreter and
// the behaviour routines start activities, most of them through the starters
// below; the object step advances `faze` one tick at a time and, when it has
// reached the duration, calls ActivityDone, which finishes the activity and often
// starts the next one (a cycle of hacking, contamination or rocket ignition
// repeats until its goal is reached). A completion without follow-up returns the
// object to act_none, after which the task interpreter runs again.
//
// Everything here runs inside the world step on the simulation thread and draws
// random numbers only from the synchronised stream 6 (a resting mount).
#pragma once

#include <array>
#include <cstdint>

#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// Ticks each animation 1..33 of activity 11 lasts (index 0 unused).
inline constexpr std::array<int32_t, 34> kAnimationDurations{
    0,  1,  20, 20, 40, 20, 40, 40, 40, 65, 50, 20, 20, 20, 20, 20, 40,
    30, 40, 30, 35, 35, 15, 15, 15, 15, 50, 60, 2,  5,  3,  3,  1,  5};
// The duration of animation n; 1 for a number outside 1..33.
int32_t animation_duration(int32_t n);

// --- Starters (none fails; "turns to" the target sets dir to its direction) --------

// Activity 14 for the side's upgrade 46 ticks on a target beside the healer.
void start_heal_activity(PQMUnit actor, PQMUnit target);
// Activity 38: the person stands behind the vehicle and pushes it, 100 ticks.
void start_handle_vehicle(PQMUnit person, PQMUnit vehicle);
// Activity 15 for 40 ticks on a vehicle.
void start_repair_vehicle_work(PQMUnit person, PQMUnit vehicle);
// Activity 20 for 50 ticks on a building (a person turns to it).
void start_repair_building_work(PQMUnit actor, PQMUnit building);
// Activity 19 for 50 ticks on a site, only when the actor may build on it.
void start_build_work(PQMUnit actor, PQMUnit site);
// Activity 36 on a building: the cycle length comes from the capture table.
void start_capture_building(PQMUnit person, PQMUnit building);
// The capture table's value for a building kind and an engineering level
// (capped at 10); the cycle lasts this value + 49 ticks.
int32_t capture_table_value(int32_t kind, int32_t skill);
// Fires at an object: a tiger's pounce wait, a person's turn to face it, or
// activity 32 for 2 ticks.
void start_attack_activity(PQMUnit actor, PQMUnit target);
// Fires at a hex: true when activity 32 started, false when a person only began
// to turn or the object cannot fire at a hex.
bool start_attack_hex(PQMUnit actor, int32_t x, int32_t y);
// A person hands its cargo to the building's base (not an artefact; nothing
// without a base).
void drop_cargo_at_base(PQMUnit person, PQMUnit building);
// A vehicle unloads cans, oil and siberium into the building's base.
void drop_vehicle_cargo_at_base(PQMUnit vehicle, PQMUnit building);

// --- Completion ----------------------------------------------------------------------

// Finishes the current activity of an object whose faze reached the duration,
// and starts what follows it.
void ActivityDone(PQMUnit object);

}  // namespace simulation
