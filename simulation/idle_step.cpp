/*
 * Gives an object work when it has none and clears head tasks that no longer apply. PreTaskStep
 * drives this: an object without tasks goes through idle_step, which either orders a goal-map
 * search or calls auto_job to act on a neighbour picked by the Find functions. What a search found
 * comes back through act_on_found_target, which reads it from a hook and uses the same start
 * functions as the automatic jobs. PreTaskStep learns whether work was found only by looking at
 * the task list and activity afterwards.
 */
#include "simulation/idle_step.h"

#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/dodge_requests.h"
#include "simulation/idle_behaviour.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_codes.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/simulation_hooks.h"
#include "simulation/task_list.h"
#include "simulation/world_services.h"

namespace simulation {

// The order inside a row is the priority, so type 2 tries 'o' before 'h'. Entries left out keep
// code 0, which ends the walk in auto_job_human; the full rows end with the array.
const std::array<std::array<TClassJob, kMaxClassJobs>, kMaxClassTypes + 1> class_job_list{{
    {},
    {{{'A', 0}, {'h', 30}}},
    {{{'o', 0}, {'h', 10}, {'A', 0}, {'C', 30}, {'<', 30}}},
    {{{'r', 0}, {'A', 0}, {'h', 30}}},
    {{{'l', 0}, {'A', 30}, {'h', 30}}},
    {{{'A', 0}}},
    {{{'A', 0}, {'C', 0}, {'o', 0}, {'h', 10}, {'<', 30}}},
    {}, {}, {}, {},
}};

namespace {

constexpr int32_t kRecycleReach = 4;
constexpr int32_t kRestTicks = 20;
constexpr int32_t kRestAfterArrival = 250;
constexpr uint8_t kHoverMovement = 7;
constexpr int32_t kSeekInterval = 20;
constexpr int32_t kJobInterval = 15;
constexpr int32_t kHomeTakenReach = 2;
constexpr int32_t kArtifactCrate = 4;

PQMUnit idle_head_target(PQMUnit o) { return o->tasks != nullptr ? o->tasks->target.get() : nullptr; }
char idle_head_code(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : 0; }

// A link counts only while it still leads to an object, so a person whose container is gone is
// treated as standing outside.
bool inside_container(PQMUnit o) {
  const TQMHuman* p = person_part(o);
  return p != nullptr && !p->inside.empty() && p->inside.get() != nullptr;
}

// In C++ the remainder takes the sign of v, so negative values are shifted into 0..3: -1 gives -1,
// then 3.
int32_t mod4(int32_t v) { return ((v % 4) + 4) % 4; }

TQMTask* new_head(PQMUnit o, char code) {
  TQMTask* t = ReplaceTasks(o, false);
  t->code = code;
  return t;
}

// The unit goes to take the crates on the found crate's hex.
void go_for_crate(PQMUnit o, PQMUnit crate) {
  TQMTask* t = new_head(o, ukolvezmi);
  t->x = crate->x;
  t->y = crate->y;
}

// The finds that people and vehicles act on alike.
void act_on_shared_find(PQMUnit o, char code, PQMUnit f) {
  switch (code) {
    case ukoltransport: {
      TQMTask* t = new_head(o, ukoltransport);
      t->target = f;
      t->param1 = 0;
      break;
    }
    case ukolutok: start_attack_activity(o, f); break;
    case 'h': start_build_work(o, f); break;
    case 'o': start_repair_building_work(o, f); break;
    default: break;
  }
}

// The occupant of the hex k steps from the object in each direction 0..5 (skipping
// hexes off the map) that matches, the last one found.
template <class Match>
PQMUnit find_near(PQMUnit o, int32_t k, Match&& match) {
  PQMUnit found = nullptr;
  for (int32_t d = 0; d < 6; ++d) {
    // Only the hex exactly k steps out is read, so with k of 2 six of that ring's twelve hexes are
    // looked at and the nearer ring is not.
    const TPoint h = hex_step(o->x, o->y, d, k);
    if (hex_out_of_map(h.x, h.y)) continue;
    const PQMUnit it = map::Hex(h.x, h.y).occupant;
    if (it != nullptr && match(it)) found = it;
  }
  return found;
}

// How far the crate and depot finders look: a vehicle's body is larger.
int32_t reach_of(PQMUnit o) {
  // find_near looks at one distance only, so a vehicle of footprint 4 checks hexes 3 steps from
  // its position and none closer.
  if (o->kind == kKindVehicle && o->footprint == 3) return 2;
  if (o->kind == kKindVehicle && o->footprint == 4) return 3;
  return 1;
}

const std::array<TClassJob, kMaxClassJobs>* jobs_of(PQMUnit person) {
  const int32_t t = human_class_type(person);
  if (t < 1 || t > kMaxClassTypes) return nullptr;
  return &class_job_list[static_cast<size_t>(t)];
}

}  // namespace

// --- Finders --------------------------------------------------------------------------------

PQMUnit FindPatientNear(PQMUnit o) {
  return find_near(o, 1, [o](PQMUnit it) { return it != o && is_ally(o, it) && can_be_healed(it); });
}

PQMUnit FindRepairVehicleNear(PQMUnit o) {
  return find_near(o, 1, [o](PQMUnit it) { return it != o && is_ally(o, it) && vehicle_needs_repair(it); });
}

PQMUnit FindRepairBuildingNear(PQMUnit o) {
  return find_near(o, 1, [o](PQMUnit it) {
    return it != o && is_ally(o, it) && can_repair_building(o, it) && building_needs_repair(it, o);
  });
}

PQMUnit FindSiteNear(PQMUnit o) {
  return find_near(o, 1, [o](PQMUnit it) { return it != o && is_ally(o, it) && is_building_site(it); });
}

PQMUnit FindCrateNear(PQMUnit o) {
  return find_near(o, reach_of(o), [](PQMUnit it) { return it->kind == kKindCrate; });
}

PQMUnit FindDepotNear(PQMUnit o) {
  // The patient, repair and site finders accept allies, but a depot must belong to the very same
  // side. The object in the transport link is left out.
  return find_near(o, reach_of(o), [o](PQMUnit it) {
    return it != o && it->side == o->side && is_depot_like(it) && it != o->transport.get();
  });
}

// --- The step before the interpreter -----------------------------------------------------------

void PreTaskStep(PQMUnit o) {
  if (o->tasks == nullptr) {
    idle_step(o);
    if (o->tasks != nullptr || o->activity != act_none) return;
  }
  // A request to step aside is answered by an object without tasks, one with ukolStuj at its head,
  // or one whose ukolRecycle is not in place. Other heads keep running, among them ukoluhni
  // itself, so it is not pushed twice.
  if (o->plnena_zadost != nullptr && !inside_container(o)) {
    const char k = idle_head_code(o);
    bool step_aside = o->tasks == nullptr || k == ukolStuj;
    if (k == ukolRecycle) {
      const PQMUnit t = idle_head_target(o);
      // Recycling is left undisturbed only while its target exists, stands exactly 4 away and is
      // not in act_release_vehicle; at distance 3 or 5 the object gives way.
      step_aside = t == nullptr || object_distance(o, t) != kRecycleReach || t->activity == act_release_vehicle;
    }
    if (step_aside) {
      PushTask(o, false)->code = ukoluhni;
      return;
    }
  }
  // Comes after the dodge check, so a request to step aside wins over looking for work.
  if (idle_head_code(o) == ukolStuj) {
    idle_step(o);
    if (o->tasks != nullptr || o->activity != act_none) return;
  }
  if (idle_head_code(o) == ukoluhni && (o->plnena_zadost == nullptr || o->plnena_zadost->owner == nullptr)) {
    ReleaseDodgeRequest(o);
    FinishHeadTask(o, false);
    o->plan = 0;
  }
  if (o->tasks != nullptr && idle_head_target(o) == o) {
    FinishHeadTask(o, false);
    o->plan = 0;
  }
  homesickness_step(o);
  if (o->tasks != nullptr) return;
  // Spreads the idle behaviour over four ticks: object 7 gets its turn at ticks 3, 7, 11 and so
  // on.
  if (mod4(session::SessionValues.current_tick) != mod4(o->cislo)) return;
  if (o->kind == kKindPerson && !inside_container(o)) {
    human_idle(o);
  } else if (is_chassis31(o)) {
    mount_idle(o);
  } else if (const TQMVehicle* v = vehicle_part(o);
             v != nullptr && v->movement_type == kHoverMovement && v->arrival_tick > kRestAfterArrival) {
    o->activity = act_rest;
    o->activity_duration = kRestTicks;
    o->faze = 0;
    o->activity_changed = true;
  }
}

// Buildings leave at once, so auto_job_building is not reached from here. The last two branches
// exclude each other: a free-mode object that fails the search conditions does not fall back on
// the neighbour jobs.
bool idle_step(PQMUnit o) {
  if (o->kind == kKindBuilding) return false;
  if (is_person_of_class(o, {kClassBaggie})) {
    herd_flight_step(o);
    return false;
  }
  const bool busy_minded = !o->unitmode || inside_container(o) || (o->kind == kKindPerson && has_healer(o));
  if (!busy_minded) {
    // A phase of 0 passes the test, so a fresh idle phase searches at once and again at 20, 40 and
    // so on.
    if (o->faze % kSeekInterval == 0 && o->tasks == nullptr && !has_timelapser(o) && !is_animal(o))
      new_head(o, ukolhledejcile);
  } else if (o->faze % kJobInterval == 0) {
    auto_job(o);
  }
  return false;
}

// Home has two forms. With mode_x of 0 or more, mode_x and mode_y are a hex; with mode_x of -1 and
// mode_y above 0, mode_y is the number of a home object. away_ticks counts the calls spent away
// and starts again at 0 when the unit is occupied.
void homesickness_step(PQMUnit o) {
  if (!o->unitmode || (o->tasks != nullptr && o->plan_flag) || o->activity >= act_wait) {
    o->away_ticks = 0;
    return;
  }
  const int32_t delay = Definitions.def_micrologic.homesickness_delay;
  if (o->mode_x >= 0) {
    if (hex_distance(o->x, o->y, o->mode_x, o->mode_y) <= Definitions.def_micrologic.homesickness_distance) {
      o->away_ticks = 0;
      return;
    }
    if (++o->away_ticks <= delay) return;
    const PQMUnit holder = hex_occupant(o->mode_x, o->mode_y);
    // The hex is taken when its holder has a home of its own within 2 hexes of this one; a holder
    // whose home lies farther off does not stop the return.
    if (holder != nullptr && holder->mode_x != -1 &&
        hex_distance(holder->mode_x, holder->mode_y, o->mode_x, o->mode_y) <= kHomeTakenReach) {
      // With a delay of 100 the count drops from 101 to 50, so the next try comes 51 calls later.
      o->away_ticks /= 2;  // the place is taken: wait longer
      return;
    }
    o->away_ticks = 0;
    TQMTask* t = new_head(o, ukolagrjed);
    t->x = o->mode_x;
    t->y = o->mode_y;
    return;
  }
  if (o->mode_x != -1 || o->mode_y <= 0) return;
  const PQMUnit home = object_by_number(o->mode_y);
  if (home == nullptr || home->placed == 0 || o->kind != kKindPerson || inside_container(o)) return;
  if (++o->away_ticks <= delay) return;
  o->away_ticks = 0;
  const char code = home->kind == kKindVehicle ? ukolnastup : (home->kind == kKindBuilding ? ukolvlez : ukoljed);
  new_head(o, code)->target = home;
}

// --- Automatic jobs -----------------------------------------------------------------------------

void auto_job(PQMUnit o) {
  switch (o->kind) {
    case kKindPerson: auto_job_human(o); break;
    case kKindVehicle: auto_job_vehicle(o); break;
    case kKindBuilding: auto_job_building(o); break;
    default: break;
  }
}

void auto_job_human(PQMUnit o) {
  const auto* jobs = jobs_of(o);
  if (jobs == nullptr) return;
  const auto* person = person_part(o);
  for (const TClassJob& job : *jobs) {
    if (job.code == 0) break;
    PQMUnit found = nullptr;
    // Attacking stands apart from the switch below because a person inside a container may do it
    // too; the other jobs need the person outside.
    if (job.code == ukolutok && o->fire_target.get() != nullptr) {
      found = o->fire_target.get();
      start_attack_activity(o, found);
    }
    if (!inside_container(o)) {
      switch (job.code) {
        case ukolvezmi:
          if (person->cargo_kind <= 0) {
            found = FindCrateNear(o);
            if (found != nullptr && found->CrateType != kArtifactCrate && found->activity != o->cislo)
              go_for_crate(o, found);
          } else if ((found = FindDepotNear(o)) != nullptr) {
            drop_cargo_at_base(o, found);
          }
          break;
        case 'h':
          if ((found = FindSiteNear(o)) != nullptr) start_build_work(o, found);
          break;
        case 'l':
          if ((found = FindPatientNear(o)) != nullptr) start_heal_activity(o, found);
          break;
        case 'o':
          if ((found = FindRepairBuildingNear(o)) != nullptr) start_repair_building_work(o, found);
          break;
        case 'r':
          if ((found = FindRepairVehicleNear(o)) != nullptr) start_repair_vehicle_work(o, found);
          break;
        default: break;
      }
    }
    if (found != nullptr) return;
  }
}

// The load decides between collecting and delivering: with a capacity of 100 the vehicle looks for
// a depot at 100, while at 90 it still looks for a crate.
void auto_job_vehicle(PQMUnit o) {
  const TQMVehicle* v = vehicle_part(o);
  if (v == nullptr || !weapon_is_cargo(v->weapon)) return;
  if (v->cargo_total < cargo_capacity(o)) {
    if (const PQMUnit crate = FindCrateNear(o)) go_for_crate(o, crate);
  }
  if (v->cargo_total >= cargo_capacity(o)) {
    const PQMUnit d = FindDepotNear(o);
    if (d != nullptr && d->activity != o->cislo) drop_vehicle_cargo_at_base(o, d);
  }
}

void auto_job_building(PQMUnit o) {
  const PQMUnit target = o->fire_target.get();
  if (o->attack_range > 0 && target != nullptr) new_head(o, ukolutok)->target = target;
}

// --- Acting on a search's find ----------------------------------------------------------------

void act_on_found_target(PQMUnit o) {
  char code = 0;
  PQMUnit found = nullptr;
  // Without the hook the code stays 0 and found stays null, and the functions below return at once
  // on null.
  if (SimulationHooks.last_search_find) SimulationHooks.last_search_find(code, found);
  if (o->kind == kKindPerson) act_on_found_target_human(o, code, found);
  if (o->kind == kKindVehicle) act_on_found_target_vehicle(o, code, found);
}

void act_on_found_target_human(PQMUnit o, char code, PQMUnit f) {
  if (f == nullptr) return;
  switch (code) {
    case ukolvezmi:
      if (person_part(o)->cargo_kind <= 0) {
        go_for_crate(o, f);
      } else {
        drop_cargo_at_base(o, f);
      }
      break;
    case ukolvyloz: drop_cargo_at_base(o, f); break;
    case 'l': start_heal_activity(o, f); break;
    case 'r': start_repair_vehicle_work(o, f); break;
    default: act_on_shared_find(o, code, f); break;
  }
}

void act_on_found_target_vehicle(PQMUnit o, char code, PQMUnit f) {
  if (f == nullptr) return;
  switch (code) {
    case ukolvezmi: go_for_crate(o, f); break;
    case ukolvyloz: new_head(o, ukolvyloz)->target = f; break;
    default: act_on_shared_find(o, code, f); break;
  }
}

}  // namespace simulation
