// Activities: what an object is doing right now for a known number of ticks.
//
// Every object carries one current activity in four fields: `activity` (the
// number, 0 idle), `activity_duration` (ticks it lasts), `faze` (its progress)
// and `activity_changed` (set when one begins, so that the drawers restart the
// animation). The task interpreter and the behaviour routines start activities,
// most of them through the starters below; the object step advances `faze` one
// tick at a time and, when it has reached the duration, calls ActivityDone,
// which finishes the activity and often starts the next one (a cycle of hacking,
// contamination or rocket ignition repeats until its goal is reached). A
// completion without follow-up returns the object to activity 0, after which the
// task interpreter runs again.
//
// Everything here runs inside the world step on the simulation thread and draws
// random numbers only from the synchronised stream 6 (a resting mount).
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// --- The catalogue of activities -----------------------------------------------------
constexpr int32_t act_none = 0;                 // idle: the task interpreter runs only now
constexpr int32_t act_step_fwd_left = 1;        // one movement step (1..6 relative to the heading)
constexpr int32_t act_step_fwd = 2;
constexpr int32_t act_step_fwd_right = 3;
constexpr int32_t act_step_back_right = 4;
constexpr int32_t act_step_back = 5;
constexpr int32_t act_step_back_left = 6;
constexpr int32_t act_turn_left = 7;            // heading -1 on the spot
constexpr int32_t act_turn_right = 8;           // heading +1 on the spot
constexpr int32_t act_wait = 9;
constexpr int32_t act_switch_mode = 10;         // a vehicle switches movement type 5 and 6
constexpr int32_t act_anim = 11;                // plays animation anim_state
constexpr int32_t act_wake = 12;                // a hovering vehicle starts up
constexpr int32_t act_rest = 13;                // a hovering vehicle settles
constexpr int32_t act_heal = 14;
constexpr int32_t act_repair_vehicle = 15;
constexpr int32_t act_stand_up = 16;
constexpr int32_t act_lie_down = 17;
constexpr int32_t act_construction = 18;        // a building site's own activity
constexpr int32_t act_build_work = 19;
constexpr int32_t act_repair_building = 20;
constexpr int32_t act_appear = 21;              // placed with an arrival effect
constexpr int32_t act_requalify = 22;           // a person changing class inside a building
constexpr int32_t act_produce = 23;             // a factory making a vehicle or a weapon
constexpr int32_t act_release_vehicle = 24;     // a finished vehicle waiting to drive out
constexpr int32_t act_leave_factory = 25;
constexpr int32_t act_research = 26;
constexpr int32_t act_extract = 27;
constexpr int32_t act_generate = 28;
constexpr int32_t act_damaged = 29;             // halted at the red line; suspend holds what resumes
constexpr int32_t act_suspended = 30;
constexpr int32_t act_standby = 31;
constexpr int32_t act_attack = 32;
constexpr int32_t act_aim_left = 33;
constexpr int32_t act_aim_right = 34;
constexpr int32_t act_tame = 35;
constexpr int32_t act_capture_building = 36;
constexpr int32_t act_await_weapon = 37;
constexpr int32_t act_handle_vehicle = 38;      // pushing a vehicle out of fuel
constexpr int32_t act_weapon_prepare = 39;
constexpr int32_t act_weapon_fire_wait = 40;
constexpr int32_t act_place_object = 41;        // planting a charge or a mine
constexpr int32_t act_go_invisible = 42;
constexpr int32_t act_invisible = 43;
constexpr int32_t act_hack = 44;
constexpr int32_t act_teleport = 45;
constexpr int32_t act_teleport_gate = 46;
constexpr int32_t act_contaminate = 47;
constexpr int32_t act_teleport_busy = 48;
constexpr int32_t act_no_supply = 49;
constexpr int32_t act_dismantle = 50;
constexpr int32_t act_recycle_enter = 51;
constexpr int32_t act_recycle = 52;
constexpr int32_t act_transform = 53;           // a finished behemoth site turns into the vehicle
constexpr int32_t act_await_site = 54;
constexpr int32_t act_weapon_charge = 55;       // a rocket's ignition countdown
constexpr int32_t act_refresh_building = 56;
constexpr int32_t act_spawned = 57;
constexpr int32_t act_hold = 58;
constexpr int32_t act_drop_into = 59;           // parked inside a recycling factory
constexpr int32_t act_production_blocked = 60;
constexpr int32_t kLastActivity = 60;

// The animations of activity 11 that the mounts play.
constexpr int32_t kAnimKneelDown = 11;
constexpr int32_t kAnimKneeling = 12;
constexpr int32_t kAnimStandUp = 13;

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
