// One unit of work of a worker on its target: healing, repairing, building,
// researching, producing and training. Each step moves the target's health or
// the progress of its activity, pays the worker experience, keeps the target's
// hit-point pool and reports finished work.
//
// The pool rule (healing and both repairs): for an ally the work first fills a
// negative pool up to 0 and pays experience only once the pool is 0 or more;
// for anyone else the work goes into the pool and pays nothing, so that damage
// done later to the same unit pays nothing until it has used the pool up.
#include "simulation/work_progress.h"

#include <algorithm>
#include <cmath>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "simulation/activities.h"
#include "simulation/experience.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_interpreter.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"

namespace simulation {

namespace {
namespace progress {

constexpr int32_t kFullHealth = 1000;
constexpr int32_t kRedLine = 250;
constexpr int32_t kMaxBuildingLevel = 10;
constexpr int32_t kBuildingRepairBase = 35;
constexpr int32_t kWorkDoneBark = 2;
constexpr int32_t kHealedKind = 14;
constexpr int32_t kBuiltKind = 10;
constexpr int32_t kResearchedKind = 12;
constexpr int32_t kProducedKind = 13;
constexpr int32_t kBuiltStatistic = 1;
constexpr int32_t kProducedStatistic = 0;
constexpr int32_t kBuiltText = 453, kResearchedText = 462, kProducedText = 383;
constexpr int32_t kBuiltCategory = 4, kResearchedCategory = 3, kProducedCategory = 5;

void bark(PQMUnit worker, int32_t kind) {
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(kWorkDoneBark, worker, kind, false, ' ');
}

void log_done(PQMUnit at, int32_t text, int32_t category) {
  if (SimulationObjectsHooks.add_message_log) SimulationObjectsHooks.add_message_log(at, foundation::GetText(text), 0, at->x, at->y, category);
}

void statistic(int32_t side, int32_t kind) {
  if (SimulationHooks.add_history_event) SimulationHooks.add_history_event(side, kind, 1);
}

// The pool rule; true when the worker earns experience.
bool settle_pool(PQMUnit worker, PQMUnit target, int32_t amount) {
  if (attitude(worker->side, target->side) != 1) {
    target->pool += amount;
    return false;
  }
  if (target->pool < 0) target->pool = std::min(0, target->pool + amount);
  return target->pool >= 0;
}

int32_t class_value(PQMUnit worker) {
  const TQMHuman* p = person_part(worker);
  return p != nullptr ? p->class_value : 0;
}

// The unit comes out of the red: taken off, cleared, updated and placed again.
void out_of_the_red(PQMUnit o) {
  RemoveFromGrid(o, false);
  o->dying = 0;
  UpdateUnitStats(o);
  Place_unit(o, false);
  ClearTasks(o);
}

int32_t share_of_1000(int32_t progress, int32_t duration) {
  return static_cast<int32_t>(foundation::Round(static_cast<double>(progress) * 1000 / duration));
}

}  // namespace progress
}  // namespace

void heal_step(PQMUnit healer, PQMUnit person) {
  using namespace progress;
  if (healer == nullptr || person == nullptr) return;
  if (person->dying < 0 || person->health <= 0 || person->health >= kFullHealth) return;
  const int32_t amount = class_value(healer);
  person->health = std::min(kFullHealth, person->health + amount);
  if (person->health >= kFullHealth) bark(healer, kHealedKind);
  bool got_up = false;
  TQMHuman* p = person_part(person);
  if (person->health > kRedLine && person->dying > 0 && (p == nullptr || p->stun <= 0)) {
    get_up(person);
    if (p != nullptr) p->healer = healer;
    got_up = true;
  }
  if (settle_pool(healer, person, amount)) add_heal_experience(healer, amount, got_up);
  healer->idle_ticks = 0;
}

void repair_vehicle_step(PQMUnit mechanic, PQMUnit vehicle) {
  using namespace progress;
  TQMVehicle* v = vehicle_part(vehicle);
  if (mechanic == nullptr || v == nullptr || v->dying < 0 || v->health <= 0) return;
  const auto& defs = Definitions.def_vehicles;
  const auto& chassis = defs.chassis[std::min<size_t>(v->chassis, kMaxChassis)];
  double factor = chassis.repair / 100.0;
  if (v->weapon != 0) factor *= defs.weapons[std::min<size_t>(v->weapon, kMaxWeapons)].repair / 100.0;
  // A chassis without DEFEND would divide by zero: it counts as 1.
  const int32_t defend = std::max(1, chassis.defend);
  const int32_t amount = std::max(1, static_cast<int32_t>(std::trunc(factor * class_value(mechanic)))) / defend;
  v->health = std::min(kFullHealth, v->health + amount);
  if (v->health > kRedLine && v->dying > 0) {
    out_of_the_red(v);
    RaiseTaskEvent("UnitGoesFromRed", {v->cislo});
    if (mechanic->mc_commands > 0 && SimulationHooks.mc_vehicle_saved) SimulationHooks.mc_vehicle_saved(mechanic, v);
  }
  if (settle_pool(mechanic, v, amount)) add_repair_experience(mechanic);
  mechanic->idle_ticks = 0;
  if (attitude(mechanic->side, v->side) != 1 && v->control == kControlManual && v->driver.get() == nullptr) {
    ChangeUnitSide(mechanic, v);
    RemoveFromGrid(v, false);
    UpdateUnitStats(v);
    Place_unit(v, false);
  }
}

void construct_step(PQMUnit worker, PQMUnit site) {
  using namespace progress;
  TQMBuilding* b = building_part(site);
  if (worker == nullptr || b == nullptr || b->health <= 0 || b->faze >= b->activity_duration) return;
  const int32_t old = b->faze;
  if (const TQMHuman* p = person_part(worker)) {
    if (building_kind(b->druh) == kBuildingBehemoth) {
      const int32_t rate = mechanics_build_rate(p);
      b->faze += rate;
      add_mechanic_build_experience(worker, rate);
    } else {
      const int32_t rate = engineering_rate(p);
      b->faze += rate;
      add_build_experience(worker, rate);
    }
  } else if (const TQMVehicle* v = vehicle_part(worker)) {
    const int32_t rate = vehicle_build_rate(v);
    b->faze += rate;
    add_crew_build_experience(worker, rate);
  }
  worker->idle_ticks = 0;
  if (b->faze >= b->activity_duration) {
    b->faze = b->activity_duration;
    bark(worker, kBuiltKind);
    statistic(b->side, kBuiltStatistic);
    log_done(b, kBuiltText, kBuiltCategory);
  }
  // A site whose duration is 0 has nothing left to grow.
  if (b->activity_duration <= 0) return;
  b->health += share_of_1000(b->faze, b->activity_duration) - share_of_1000(old, b->activity_duration);
  int32_t maxhealth = b->maxhealth;
  if (building_definition(b->druh).upgraded_from < 0) maxhealth = site_maxhealth(b);
  maxhealth = std::clamp(maxhealth, 1, kFullHealth);
  b->maxhealth = static_cast<int16_t>(maxhealth);
  b->health = std::clamp(b->health, 1, maxhealth);
  b->dismantle_health = b->health;
}

int32_t site_maxhealth(const TQMBuilding* site) {
  using namespace progress;
  // A site starts at 1 (progress 1) and an upgrade site keeps it until done.
  if (site->faze <= 1 || site->activity_duration <= 0 || building_definition(site->druh).upgraded_from >= 0) return 1;
  return std::clamp(share_of_1000(site->faze, site->activity_duration), 1, kFullHealth);
}

void repair_building_step(PQMUnit worker, PQMUnit building) {
  using namespace progress;
  TQMBuilding* b = building_part(building);
  if (worker == nullptr || b == nullptr || b->health <= 0) return;
  const tdefbuilding& def = building_definition(b->druh);
  if (def.defense < 1) return;
  const TQMHuman* p = person_part(worker);
  if (b->health >= b->maxhealth) {
    if (p != nullptr && b->level < kMaxBuildingLevel && b->level < p->skill[kSkillEngineering]) {
      ++b->level;
      UpdateBuildingStats(b);
    }
    return;
  }
  const TQMVehicle* v = vehicle_part(worker);
  const int32_t rate = p != nullptr ? engineering_rate(p) : v != nullptr ? vehicle_build_rate(v) : 0;
  const int32_t amount = std::max(1, static_cast<int32_t>(std::trunc(def.repair / 100.0 * kBuildingRepairBase))) * rate / def.defense;
  b->health = std::clamp(b->health + amount, 1, std::max<int32_t>(1, b->maxhealth));
  if (settle_pool(worker, b, amount)) {
    if (p != nullptr) {
      add_build_experience(worker, rate);
    } else {
      add_crew_build_experience(worker, rate);
    }
  }
  if (b->dismantle_health < b->health) b->dismantle_health = b->health;
  worker->idle_ticks = 0;
}

void research_step(PQMUnit scientist, PQMUnit laboratory) {
  using namespace progress;
  const TQMHuman* p = person_part(scientist);
  if (p == nullptr || laboratory == nullptr || laboratory->faze >= laboratory->activity_duration) return;
  int32_t rate = research_rate(p);
  if (multiplayer_game() && p->nation == kNationAmerican) rate = static_cast<int32_t>(foundation::Round(rate * 1.1));
  // The end is reached exactly: the activity's completion runs only when the
  // progress equals the duration, so a last step past it would never finish.
  laboratory->faze = std::min(laboratory->faze + rate, laboratory->activity_duration);
  if (laboratory->faze >= laboratory->activity_duration) {
    bark(scientist, kResearchedKind);
    log_done(laboratory, kResearchedText, kResearchedCategory);
  }
  add_research_experience(scientist, rate);
  scientist->idle_ticks = 0;
  laboratory->idle_ticks = 0;
}

void produce_step(PQMUnit worker, PQMUnit factory, bool silent) {
  using namespace progress;
  const TQMHuman* p = person_part(worker);
  if (p == nullptr || factory == nullptr || factory->faze >= factory->activity_duration) return;
  const int32_t rate = production_rate(p);
  factory->faze = std::min(factory->faze + rate, factory->activity_duration);  // exactly the end, as research
  if (factory->faze >= factory->activity_duration && !silent) {
    bark(worker, kProducedKind);
    statistic(factory->side, kProducedStatistic);
    log_done(factory, kProducedText, kProducedCategory);
  }
  add_production_experience(worker, rate);
  worker->idle_ticks = 0;
  factory->idle_ticks = 0;
}

void training_step(PQMUnit person) {
  const bool skirmish = SimulationObjectsHooks.skirmish_flag && SimulationObjectsHooks.skirmish_flag();
  if (person == nullptr || !(multiplayer_game() || skirmish)) return;
  add_training_experience(person);
}

}  // namespace simulation
