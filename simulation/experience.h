// Experience and skills of people.
//
// Four skills (1 combat, 2 engineering, 3 mechanics, 4 science), each with a
// level 0..10, a base level (`bskill`) it never falls below, and an experience
// count. Experience counts from the base level: a skill stands at bskill + j once
// its experience has passed step j of the step table, S[k] = 30 x T[k] in single
// player and skirmish and 10 x T[k] in multiplayer, with the level table
//   T = 0, 1000, 3000, 7000, 11000, 20000, 35000, 55000, 90000, 150000, 240000.
// A gain that lands exactly on a step does not raise the level (the step must be
// passed); recomputing the levels from scratch counts a step that is reached.
//
// Campaign missions cap the experience a person may earn per skill (`limits`,
// -1 unlimited). Every random draw is from stream 15, inside the tick. A level
// rise recomputes the person's derived attributes and those of its container
// and is announced (a bark and a message-log line).
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The level table T[0..10].
inline constexpr std::array<int32_t, 11> kLevelTable{0,     1000,  3000,  7000,   11000, 20000,
                                                     35000, 55000, 90000, 150000, 240000};
// Step k of the step table of the running game (30 x T[k], 10 x T[k] in multiplayer).
int32_t experience_step(int32_t k);

// Adds to one skill, capped by the mission limit when apply_limits is set, and
// raises the level past every step the experience passed.
void add_experience(PQMUnit person, int32_t skill, int32_t amount, bool apply_limits);
// The gain of one skill by the class rules (apes and nobles share their combat
// experience), with limits; a level rise recomputes attributes and is announced.
void add_skill_experience(PQMUnit person, int32_t skill, int32_t amount);
// amount to the skill and amount / 4 to each other, without limits.
void add_experience_split(PQMUnit person, int32_t skill, int32_t amount);
// The bounds of the level-table step that holds experience (displayed points).
void both_exp_limits(PQMUnit person, int32_t skill, int32_t experience, int32_t& lower, int32_t& upper);
// Every skill's level from its experience (a reached step counts).
void recompute_skill_levels(PQMUnit person);
// A random experience within the skill's current level (at least its base).
void random_level_experience(PQMUnit person, int32_t skill);
// random_level_experience of all four skills.
void random_skill_experience(PQMUnit person);
// A random experience (level-table points) for a skill of base level `base` at `level` levels above it.
int32_t random_experience_in_step(int32_t base, int32_t level);
// The number of level-table steps the experience reaches above the base.
int32_t step_of_experience(int32_t base, int32_t experience);
// The experience the screens show: stored / 10 in multiplayer and skirmish, / 30 otherwise.
int32_t displayed_experience(PQMUnit person, int32_t skill);
// The level-table value of the skill's next level.
int32_t next_step_experience(PQMUnit person, int32_t skill);
// The levels and experience (index 1..4) the person would have after a gain of
// amount in the skill and amount / 4 in the others; the person is left unchanged.
void preview_skill_gain(PQMUnit person, int32_t skill, int32_t amount, std::array<int32_t, 5>& levels,
                        std::array<int32_t, 5>& experience);
// The skill that gains most from training (stream 15 breaks near ties).
int32_t best_skill_to_train(PQMUnit person);
// The experience bonus of a person created for mission 1..20.
void give_mission_bonus(PQMUnit person, int32_t mission);
// Every skill to at least its base level, experience from the step table.
void reset_skill_experience(PQMUnit person);

// --- Gains of the activities ---
// Damage done: the attacker (a person, a vehicle's crew, a turret's first occupant).
void add_hit_experience(PQMUnit attacker, PQMUnit target, int32_t amount);
// A healer, with the rescue bonus when the person got up.
void add_heal_experience(PQMUnit healer, int32_t amount, bool got_up);
void add_repair_experience(PQMUnit mechanic);                               // A mechanic repairing a vehicle.
void add_build_experience(PQMUnit engineer, int32_t rate);                  // An engineer building or repairing.
void add_mechanic_build_experience(PQMUnit mechanic, int32_t rate);         // A mechanic building a behemoth.
void add_crew_build_experience(PQMUnit vehicle, int32_t rate);              // A vehicle's crew building.
void add_research_experience(PQMUnit scientist, int32_t rate);              // A scientist researching.
void add_production_experience(PQMUnit mechanic, int32_t rate);             // A mechanic producing in a factory.
void add_taming_experience(PQMUnit tamer);                                  // A tamer who tamed.
void add_collect_experience(PQMUnit person);                                // A person who collected a crate.
void add_crew_collect_experience(PQMUnit vehicle);                          // A vehicle's crew who collected a crate.
void add_capture_experience(PQMUnit engineer, PQMUnit building);            // An engineer who captured a building.
void add_takeover_experience(PQMUnit mechanic);                             // A mechanic who took a vehicle over.
void add_hack_experience(PQMUnit scientist);                                // A scientist who hacked a vehicle.
void add_training_experience(PQMUnit soldier);                              // Training in barracks.
void add_script_experience(PQMUnit person, int32_t skill, int32_t amount);  // A script's gain in a skill.

}  // namespace simulation
