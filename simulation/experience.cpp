/*
 * Turns the gains of activities into experience counts and skill levels, and tells the rest of the
 * game when a level rises. The gain functions at the end scale an activity's amount and pass it to
 * add_skill_experience, which applies the class rules and hands the sums to add_experience, where
 * the mission limit is spent and the level climbs. Raised skills are noted in the shared
 * CombatState.level_up flags, so a caller clears them before the gain and reads them after it.
 * Other functions work the opposite way, drawing experience to fit a level or deriving levels from
 * stored experience.
 */
#include "simulation/experience.h"

#include <algorithm>
#include <limits>

#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "foundation/text/language_texts.h"
#include "simulation/combat_state.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/unit_attributes.h"

namespace simulation {

namespace {

constexpr const char* kExperienceUnit = "UExperience";
constexpr int32_t kLevelUpText = 384;
constexpr int32_t kLevelUpEvent = 5;
constexpr int32_t kFirstLevelUpKind = 20;  // kinds 20..23 for skills 1..4

// The mission bonus tables, missions 1..20.
constexpr std::array<int32_t, 21> kBonusA{0,    1250, 1500, 1750, 2000,  2250, 2500, 2750, 3000,  3500, 4000,
                                          4500, 5500, 7500, 10000, 20000, 5500, 7500, 10000, 20000, 5500};
// Mission bonuses use the two tables differently: B goes through add_experience_split and ignores
// the mission limits, while A goes through add_skill_experience and spends them. Index 0 is a
// filler, so the mission number indexes directly.
constexpr std::array<int32_t, 21> kBonusB{0,    400,  500,  600,  800,  1000, 1200, 1500, 1900, 2400, 3000,
                                          3700, 4700, 5800, 7300, 9100, 4700, 5800, 7300, 9100, 4700};

// Skills index arrays from 1, so this test must come before any at(skill) on a number the caller
// supplied.
bool skill_ok(int32_t skill) { return skill >= 1 && skill <= 4; }
size_t at(int32_t i) { return static_cast<size_t>(i); }
// Clamping lets callers ask for one step beyond the last: a level of 10 over a base of 0 asks for
// step 11 and gets the value of step 10.
int32_t level_table(int32_t k) { return kLevelTable[at(std::clamp(k, 0, 10))]; }

// The container whose attributes a person's skills feed.
PQMUnit container_of(TQMHuman* p) { return p->inside; }

// The container's panel is refreshed too, because a person's skills feed its attributes.
void refresh_display(TQMHuman* p) {
  InvalidateUnitInfo(p, false);
  if (const PQMUnit c = container_of(p)) InvalidateUnitInfo(c, false);
}

void recompute_attributes(TQMHuman* p) {
  UpdateHumanStats(p);
  if (const PQMUnit c = container_of(p)) UpdateUnitStats(c);
}

// Starts at index 1, as skills are numbered from 1 and slot 0 stands for none.
bool any_level_up() {
  const auto& f = CombatState.level_up;
  return std::any_of(f.begin() + 1, f.end(), [](bool b) { return b; });
}

// Announces the first raised skill and stops. When one gain lifts both combat and engineering, as
// it can for an apeman, the bark and the log line are for combat.
void announce_level_up(TQMHuman* p) {
  for (int32_t s = 1; s <= 4; ++s) {
    if (!CombatState.level_up[at(s)]) continue;
    if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(kLevelUpEvent, p, kFirstLevelUpKind + s - 1, false, ' ');
    if (SimulationObjectsHooks.add_message_log) {
      SimulationObjectsHooks.add_message_log(p, foundation::GetText(kLevelUpText) + u": " + foundation::AnsiToWide(p->name), 0, p->x,
                                 p->y, 0);
    }
    return;
  }
}

// The crew that earns a vehicle's experience: its driver under manual control,
// else its remote driver.
TQMHuman* vehicle_crew(PQMUnit vehicle) {
  const TQMVehicle* v = vehicle_part(vehicle);
  if (v == nullptr) return nullptr;
  return person_part(v->control == kControlManual ? v->driver.get() : v->remote_driver.get());
}

}  // namespace

int32_t experience_step(int32_t k) {
  // Step 3 is 7000 x 30 = 210000, or 70000 in multiplayer.
  return (multiplayer_game() ? 10 : 30) * level_table(k);
}

void add_experience(PQMUnit person, int32_t skill, int32_t amount, bool apply_limits) {
  TQMHuman* p = person_part(person);
  if (p == nullptr || !skill_ok(skill)) return;
  // A reference into the person, so what is taken from the limit stays taken for later gains.
  int32_t& limit = p->limits[at(skill)];
  // With a limit of 500 left, a gain of 800 adds 500 and leaves 0, after which further limited
  // gains add nothing. A negative limit skips the cap, as does play outside a numbered mission.
  if (apply_limits && foundation::GameTables.mission_number > 0 && limit >= 0) {
    amount = std::min(amount, limit);
    limit -= amount;
  }
  int32_t& experience = p->experience[at(skill)];
  experience += amount;
  uint8_t& level = p->skill[at(skill)];
  // One gain may pass several steps, hence the loop. In single player, a skill at its base with
  // 29000 gaining 65000 holds 94000: it passes 30000 and 90000, rises two levels and stops before
  // 210000.
  while (level < 10 && experience_step(level - p->bskill[at(skill)] + 1) < experience) {
    ++level;
    // The flag is set here but not cleared, so gains in several skills can be collected before the
    // caller looks.
    CombatState.level_up[at(skill)] = true;
  }
}

void add_skill_experience(PQMUnit person, int32_t skill, int32_t amount) {
  TQMHuman* p = person_part(person);
  if (p == nullptr) return;
  // Flags left by an earlier person would otherwise cause a recompute and a false announcement for
  // this one.
  CombatState.level_up.fill(false);
  const int32_t type = human_class_type(p);
  if (type == kClassTypeApeman) {
    // Whatever skill was asked for, an apeman earns half the amount as combat experience.
    add_experience(p, kSkillCombat, amount / 2, true);
    p->experience[at(kSkillEngineering)] = p->experience[at(kSkillCombat)];
    // Adding 0 makes the level loop run on the copied count, so engineering rises by its own base
    // level and raises its own flag.
    add_experience(p, kSkillEngineering, 0, true);
    p->experience[at(kSkillMechanical)] = 0;
    p->experience[at(kSkillScientific)] = 0;
  } else if (type == kClassTypeNoble) {
    // The amount goes to combat whichever skill was named, and the other three counts are then
    // overwritten with the combat count.
    add_experience(p, kSkillCombat, amount, true);
    for (int32_t s = 2; s <= 4; ++s) p->experience[at(s)] = p->experience[at(kSkillCombat)];
  } else {
    add_experience(p, skill, amount, true);
  }
  // The displayed count has changed even when no level has, so the refresh does not wait for a
  // level rise.
  refresh_display(p);
  if (any_level_up()) {
    recompute_attributes(p);
    announce_level_up(p);
  }
}

void add_experience_split(PQMUnit person, int32_t skill, int32_t amount) {
  TQMHuman* p = person_part(person);
  if (p == nullptr || !skill_ok(skill)) return;
  CombatState.level_up.fill(false);
  // A gain of 1000 gives 1000 to the named skill and 250 to each of the others. The division is
  // whole, so amounts under 4 give the others nothing.
  for (int32_t s = 1; s <= 4; ++s) add_experience(p, s, s == skill ? amount : amount / 4, false);
  // The derived attributes are synchronised: they are recomputed for every side,
  // never only for the local player's.
  if (any_level_up()) recompute_attributes(p);
}

void both_exp_limits(PQMUnit person, int32_t skill, int32_t experience, int32_t& lower, int32_t& upper) {
  if (person_part(person) == nullptr || !skill_ok(skill)) {
    QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "Torv both_exp_limits error!", kExperienceUnit);
    // The caller's lower and upper keep the values they had.
    return;
  }
  QUEL_ASSERT(!foundation::ProcessState.isEditorProgram || experience >= 0, "both_exp_limits", kExperienceUnit);
  // Finds the first table entry above the experience: 1500 stops at i = 2 and gives the bounds
  // 1000 and 3000. From 240000 on, i ends at 11 and the clamp in level_table makes both bounds
  // 240000.
  int32_t i = 0;
  while (i <= 10 && experience >= kLevelTable[at(i)]) ++i;
  lower = level_table(i - 1);
  upper = level_table(i);
}

void recompute_skill_levels(PQMUnit person) {
  TQMHuman* p = person_part(person);
  if (p == nullptr) return;
  for (int32_t s = 1; s <= 4; ++s) {
    const int32_t base = p->bskill[at(s)];
    // Over a base of 3, exactly 90000 in single player reaches steps 1 and 2, so j is 2 and the
    // level 5. Stopping at 10 - base keeps the level within 10.
    int32_t j = 0;
    while (j < 10 - base && p->experience[at(s)] >= experience_step(j + 1)) ++j;
    p->skill[at(s)] = static_cast<uint8_t>(base + j);
    // At level 10 any surplus is dropped, leaving the count on the step that reaches it.
    if (p->skill[at(s)] >= 10) p->experience[at(s)] = experience_step(10 - base);
  }
}

void random_level_experience(PQMUnit person, int32_t skill) {
  TQMHuman* p = person_part(person);
  if (p == nullptr || !skill_ok(skill)) return;
  const int32_t base = p->bskill[at(skill)];
  uint8_t& level = p->skill[at(skill)];
  if (level < base) level = static_cast<uint8_t>(base);
  if (level >= 10) {
    p->experience[at(skill)] = experience_step(10 - base);
    return;
  }
  const int32_t j = level - base;
  // Drawing over nine tenths of the step keeps the result short of the next one, so
  // recompute_skill_levels finds the same level again. For j = 1 in single player the width is
  // 60000, the draw spans 54000, and the result stays below 84000 + 1.
  const int32_t width = experience_step(j + 1) - experience_step(j);
  p->experience[at(skill)] = experience_step(j) + foundation::RandStream15(rnd(width * 0.9));
}

void random_skill_experience(PQMUnit person) {
  for (int32_t s = 1; s <= 4; ++s) random_level_experience(person, s);
}

int32_t random_experience_in_step(int32_t base, int32_t level) {
  level = std::max(level, 0);
  // Besides capping the result, this return keeps level + 1 inside the table for the lines below.
  if (base + level >= 10) return level_table(10 - base);
  return kLevelTable[at(level)] +
         foundation::RandStream15(rnd((kLevelTable[at(level + 1)] - kLevelTable[at(level)]) * 0.9));
}

int32_t step_of_experience(int32_t base, int32_t experience) {
  // Base 7 with 8000 points reaches 1000, 3000 and 7000, then stops at 3 because base and count
  // make 10. The second test in the loop bounds the table index.
  int32_t count = 0;
  while (base + count < 10 && count < 10 && experience >= kLevelTable[at(count + 1)]) ++count;
  return count;
}

int32_t displayed_experience(PQMUnit person, int32_t skill) {
  const TQMHuman* p = person_part(person);
  if (p == nullptr || !skill_ok(skill)) return 0;
  return p->experience[at(skill)] / (multiplayer_game() || skirmish_game() ? 10 : 30);
}

int32_t next_step_experience(PQMUnit person, int32_t skill) {
  const TQMHuman* p = person_part(person);
  if (p == nullptr || !skill_ok(skill)) return 0;
  return level_table(p->skill[at(skill)] - p->bskill[at(skill)] + 1);
}

void preview_skill_gain(PQMUnit person, int32_t skill, int32_t amount, std::array<int32_t, 5>& levels,
                        std::array<int32_t, 5>& experience) {
  TQMHuman* p = person_part(person);
  if (p == nullptr || !skill_ok(skill)) return;
  // The preview runs the real add_experience on the person and then restores everything it
  // touched. It passes no limits, so p->limits needs no saving; a new side effect in
  // add_experience would have to be saved here too.
  const auto saved_levels = p->skill;
  const auto saved_experience = p->experience;
  const auto saved_flags = CombatState.level_up;
  for (int32_t s = 1; s <= 4; ++s) add_experience(p, s, s == skill ? amount : amount / 4, false);
  for (int32_t s = 1; s <= 4; ++s) {
    levels[at(s)] = p->skill[at(s)];
    experience[at(s)] = p->experience[at(s)];
  }
  p->skill = saved_levels;
  p->experience = saved_experience;
  CombatState.level_up = saved_flags;
}

int32_t best_skill_to_train(PQMUnit person) {
  const TQMHuman* p = person_part(person);
  if (p == nullptr) return kSkillCombat;
  int32_t best = 1;
  double best_score = 0;
  for (int32_t s = 1; s <= 4; ++s) {
    const int32_t level = p->skill[at(s)];
    // The score is the level plus the experience as a share of the current step's width, plus a
    // random part of up to about one and a half levels. A skill somewhat behind can therefore win.
    double score = level;
    if (level < 10) {
      const int32_t j = level - p->bskill[at(s)];
      const int32_t width = experience_step(j + 1) - experience_step(j);
      if (width > 0) score += static_cast<double>(p->experience[at(s)]) / width;
    }
    // Drawn for each skill, even one at level 10, so a person always uses four draws of stream 15.
    score += foundation::RandStream15(150) / 100.0;
    if (s == 1 || score > best_score) {
      best = s;
      best_score = score;
    }
  }
  return best;
}

void give_mission_bonus(PQMUnit person, int32_t mission) {
  if (person_part(person) == nullptr || mission < 1 || mission > 20) return;
  // Chosen once, before any bonus is added, so both parts favour the same skill.
  const int32_t best = best_skill_to_train(person);
  // For mission 1 the best skill gets 400 x 30 = 12000 here and 1250 x 0.6 x 30 = 22500 below;
  // each other skill is passed 3000 and 7500.
  add_experience_split(person, best, kBonusB[at(mission)] * 30);
  for (int32_t s = 1; s <= 4; ++s) {
    add_skill_experience(person, s, rnd(kBonusA[at(mission)] * (s == best ? 0.6 : 0.2) * 30));
  }
}

void reset_skill_experience(PQMUnit person) {
  TQMHuman* p = person_part(person);
  if (p == nullptr) return;
  for (int32_t s = 1; s <= 4; ++s) {
    const int32_t base = p->bskill[at(s)];
    if (p->skill[at(s)] < base) p->skill[at(s)] = static_cast<uint8_t>(base);
    p->experience[at(s)] = base == 0 ? 0 : experience_step(11 - base);
  }
}

// --- Gains ---------------------------------------------------------------------------

void add_hit_experience(PQMUnit attacker, PQMUnit target, int32_t amount) {
  if (attacker == nullptr || is_ally(attacker, target)) return;
  // Two soft caps applied in turn, the second to the result of the first: 5000 becomes 3000 and
  // then 2500. Damage beyond 3000 thus counts for a quarter.
  if (amount > 1000) amount = 1000 + (amount - 1000) / 2;
  if (amount > 2000) amount = 2000 + (amount - 2000) / 2;
  if (TQMHuman* p = person_part(attacker)) {
    const bool engineering = p->class_ == kClassEngineer && p->aktivniutok == 2;
    add_skill_experience(p, engineering ? kSkillEngineering : kSkillCombat, amount * 12);
  } else if (const TQMVehicle* v = vehicle_part(attacker)) {
    if (v->control == kControlManual) {
      add_skill_experience(v->driver, kSkillMechanical, amount * 6);
    } else if (v->control == kControlRemote) {
      add_skill_experience(v->remote_driver, kSkillMechanical, amount * 2);
    }
  } else if (const TQMBuilding* b = building_part(attacker)) {
    const int32_t kind = building_kind(b->druh);
    if ((kind == kBuildingBunker || kind == kBuildingTurret) && b->occupant_count > 0) {
      // Occupants are numbered from 1, so the count is tested before the first one is read.
      add_skill_experience(b->occupants[1], kSkillCombat, amount * 6);
    }
  }
}

void add_heal_experience(PQMUnit healer, int32_t amount, bool got_up) {
  add_skill_experience(healer, kSkillScientific, amount * 30 + (got_up ? 1000 : 0));
}

void add_repair_experience(PQMUnit mechanic) {
  // The product is formed before the whole division: a class_value of 25 gives 175 / 10 = 17.
  if (const TQMHuman* p = person_part(mechanic)) add_skill_experience(mechanic, kSkillMechanical, p->class_value * 7 / 10);
}

void add_build_experience(PQMUnit engineer, int32_t rate) { add_skill_experience(engineer, kSkillEngineering, rate * 20); }

void add_mechanic_build_experience(PQMUnit mechanic, int32_t rate) {
  add_skill_experience(mechanic, kSkillMechanical, rate * 10);
}

void add_crew_build_experience(PQMUnit vehicle, int32_t rate) {
  add_skill_experience(vehicle_crew(vehicle), kSkillMechanical, rate * 4);
}

void add_research_experience(PQMUnit scientist, int32_t rate) {
  add_skill_experience(scientist, kSkillScientific, rate * 13);
}

void add_production_experience(PQMUnit mechanic, int32_t rate) {
  add_skill_experience(mechanic, kSkillMechanical, rate * 15);
}

void add_taming_experience(PQMUnit tamer) { add_skill_experience(tamer, kSkillScientific, 1000 * 3); }

void add_collect_experience(PQMUnit person) { add_skill_experience(person, kSkillEngineering, 1000); }

void add_crew_collect_experience(PQMUnit vehicle) {
  const TQMVehicle* v = vehicle_part(vehicle);
  if (v == nullptr) return;
  // Manual control earns 500 and other control 333, matching the person vehicle_crew picks in each
  // case.
  add_skill_experience(vehicle_crew(vehicle), kSkillMechanical, v->control == kControlManual ? 1000 / 2 : 1000 / 3);
}

void add_capture_experience(PQMUnit engineer, PQMUnit building) {
  const bool depot = is_building_of_kind(building, {kBuildingDepot, kBuildingWarehouse, kBuildingFort});
  add_skill_experience(engineer, kSkillEngineering, depot ? 25000 : 5000);
}

void add_takeover_experience(PQMUnit mechanic) { add_skill_experience(mechanic, kSkillMechanical, 1000 * 3); }

void add_hack_experience(PQMUnit scientist) { add_skill_experience(scientist, kSkillScientific, 1000 * 9); }

void add_training_experience(PQMUnit soldier) { add_skill_experience(soldier, kSkillCombat, 10 * 10); }

void add_script_experience(PQMUnit person, int32_t skill, int32_t amount) {
  // A script's amount may be anything: the scaled gain is held to 32 bits.
  const int64_t scaled = static_cast<int64_t>(amount) * (multiplayer_game() || skirmish_game() ? 10 : 30);
  // An amount of 100000000 in single player scales to 3000000000 and is held at 2147483647. The
  // class rules and mission limits still apply to the result.
  add_skill_experience(person, skill,
                       static_cast<int32_t>(std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max())));
}

}  // namespace simulation
