/*
 * Carries out tasks that need walking, with at most one step begun per call. ExecuteMovementTask
 * lifts the object's footprint off the grid, searches a path when no steps are left, lets the task
 * act if its target is in reach, runs the end-of-path action if there is still no path, takes a
 * step if the object is idle, and puts the footprint back. o->plan carries the remaining steps
 * between calls, and TMoveCall carries the search answer between the stages of one call. A handler
 * may end or replace the head, so each stage has to look at o->tasks again.
 */
#include "simulation/task_movement.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "foundation/display_clock.h"
#include "foundation/process_helpers.h"
#include "foundation/game_tables.h"
#include "foundation/text/language_texts.h"
#include "platform/message_box.h"
#include "session/synchronised/session_values.h"
#include "session/synchronised/mission_state.h"
#include "simulation/activities.h"
#include "simulation/creation_checks.h"
#include "simulation/experience.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/dodge_requests.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/idle_step.h"
#include "simulation/map_bounds.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/step_start.h"
#include "simulation/task_interpreter.h"
#include "simulation/task_list.h"
#include "simulation/task_services.h"
#include "simulation/task_work.h"
#include "simulation/double_lasers.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"
#include "simulation/unit_sight.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {
// Kept apart from the helpers of the other files of the unity build.
namespace movement {

// The border is read differently by its users: at exactly 250 a vehicle cannot be boarded, but a
// building can still be entered.
constexpr int32_t kBadlyHurt = 250;
constexpr int32_t kStraightAhead = 2;  // the move code of a step straight ahead
constexpr int32_t kKneeling = 12;
// Each retry waits 10 ticks, so a builder waits up to 350 ticks for units to leave the site.
constexpr int32_t kSiteRetries = 35;
constexpr int32_t kEnterSound = 10;
constexpr int32_t kArrivalBark = 2;
constexpr int32_t kArrivalSituation = 16;
constexpr int32_t kUnreachableBark = 8;
constexpr int32_t kTargetSearchCap = 32000;  // the cap of a target search
constexpr int32_t kDodgeSearchLimit = 250;   // the limit of a search to step aside

// Without the hook the answer is -1, the same as for a target that cannot be reached, so the
// expiry clock starts.
int32_t search_to_target(PQMUnit o) {
  return SimulationHooks.search_path_to_target ? SimulationHooks.search_path_to_target(o, kTargetSearchCap) : -1;
}
// Without the hook the answer is 0, which leaves no steps, and end_of_path then ends the dodge.
int32_t search_to_dodge(PQMUnit o) {
  return SimulationHooks.search_dodge_path ? SimulationHooks.search_dodge_path(o, kDodgeSearchLimit) : 0;
}

// What one call of the movement part knows besides the object.
struct TMoveCall {
  int32_t search_result = 0;  // the target search of this call; 0 when none ran
  bool handled = false;       // an in-reach check acted: no end-of-path action
};

int32_t now() { return session::SessionValues.current_tick; }
void finish(PQMUnit o) { FinishHeadTask(o, false); }
char head_code(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : '\0'; }

TQMBuilding* as_building(PQMUnit o) { return building_part(o); }
TQMVehicle* as_vehicle(PQMUnit o) { return vehicle_part(o); }
TQMHuman* as_person(PQMUnit o) { return person_part(o); }

void side_text(int32_t side, int32_t text, int32_t ms) { TellSide(side, text, ms); }
// The alert clock runs on display milliseconds, not on simulation ticks.
void alert_at(PQMUnit o, int32_t later_ms) { o->alert_clock = static_cast<int32_t>(foundation::DisplayNowMs()) + later_ms; }
void refresh(int32_t what, PQMUnit o) { RefreshInterface(what, o); }
void script_event(std::string_view name, const std::vector<int32_t>& args) { RaiseTaskEvent(name, args); }
void bark(int32_t type, PQMUnit o, int32_t kind) {
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(type, o, kind, false, ' ');
}
void wait(PQMUnit o, int32_t ticks, int32_t faze, bool changed) {
  StartTaskActivity(o, act_wait, ticks, faze, changed);
}
// A unit that cannot do its task yet waits WAITING duration ticks (state 2).
void wait_state2(PQMUnit o, int32_t ticks) {
  o->state = 2;
  wait(o, ticks, 0, false);
}

bool person_in_container(PQMUnit o) {
  const TQMHuman* p = as_person(o);
  return p != nullptr && p->inside != nullptr;
}

// The object's own footprint leaves the grid while it searches and acts. An
// object that is not on the grid (a person inside a container) has nothing to
// lift: removing it would clear the marks of what stands around its container.
void lift_off(PQMUnit o) {
  if (o->placed && !person_in_container(o)) RemoveFromGrid(o, false);
}

// The object's own footprint goes back on the grid (see lift_off).
void put_back(PQMUnit o) {
  // An object without a valid number is left off the grid. Only the editor reports it.
  if (o->cislo < 1 || o->cislo > kMaxObjects) {
    if (foundation::ProcessState.isEditorProgram) {
      platform::ShowMessageBox({.caption = "Error",
                                .text = "Pokus o Place_unit na neexistující jednotku.",
                                .icon = platform::MessageBoxIcon::Error});
    }
    return;
  }
  // The same test as in lift_off, made on the state after the task acted. A person who entered a
  // building during this call now has a container and is not placed again.
  if (o->placed && !person_in_container(o)) Place_unit(o, false);
}


// --- Search phase ------------------------------------------------------------------------

void tell_unreachable(PQMUnit o) {
  side_text(o->side, 457, 3000);
  bark(kUnreachableBark, o, 0);
}

// The answer -1 of a target search: the expiry clock runs, and an expired task ends.
void target_unreachable(PQMUnit o, char code) {
  // The field holds the tick of the first failed search, and 0 means the clock is not running.
  // Later failures keep the first tick.
  if (o->expire_stops_to_attack == 0) o->expire_stops_to_attack = now();
  if (code != 's') {
    script_event("DestinationUnreachable", {o->cislo});
    if (o->plan_flag) tell_unreachable(o);
  }
  // With a limit of 100 ticks and a first failure at tick 1000, the first failed search after tick
  // 1100 ends the task.
  if (now() - o->expire_stops_to_attack > Definitions.game_constants.maxtaskexpiretime) {
    if (o->mc_commands > 0 && SimulationHooks.macro_task_unreachable) SimulationHooks.macro_task_unreachable(o);
    finish(o);
    // An approach stands in front of the collect task it serves, so both end together.
    if (code == 'P' && head_code(o) == 's') finish(o);
    o->expire_stops_to_attack = 0;
    if (o->plan_flag) tell_unreachable(o);
  }
  // Turns the answer -1 into "no steps", so the next call searches again. The later stages of this
  // call learn of the failure from call.search_result.
  o->plan = 0;
}

// A person outside whose home is a free manual vehicle near it boards it.
TQMVehicle* home_vehicle(PQMUnit o) {
  // A mode_x of -1 means that mode_y holds the number of the person's home object; enter_building
  // writes the same pair.
  if (as_person(o) == nullptr || person_in_container(o) || o->mode_x != -1) return nullptr;
  TQMVehicle* v = as_vehicle(object_by_number(o->mode_y));
  if (v == nullptr || v->health <= kBadlyHurt || v->control != kControlManual || v->driver != nullptr) return nullptr;
  return object_distance(o, v) < 6 ? v : nullptr;
}

// go_on leads to the ordinary target search, to_checks skips that search, and placed_and_return
// ends the call with the footprint already back on the grid.
enum class TSearchOutcome { go_on, to_checks, placed_and_return };

// The goal-map search of the tasks that look for a job.
TSearchOutcome goal_map_search(PQMUnit o) {
  // An aggressive move looks for jobs under the code '^'. It turns back into 'a' below when
  // nothing is found.
  if (o->tasks->code == 'a') o->tasks->code = '^';
  char found = ' ';
  PQMUnit found_object = nullptr;
  o->plan = SimulationHooks.search_path_to_goal_map
                ? SimulationHooks.search_path_to_goal_map(o, Definitions.def_micrologic.max_job, found, found_object)
                : -1;
  if (o->plan > 0 && found == '{') o->tasks->code = '{';
  if (o->plan == -1 && o->tasks->code == '/') {
    finish(o);
    // No plan is left to walk: the next call searches again instead of standing
    // on the failed answer for good.
    o->plan = 0;
    wait(o, 35, 1, true);
    return TSearchOutcome::to_checks;
  }
  if (found == '{') {
    if (TQMVehicle* v = home_vehicle(o)) {
      // A person on the way to an idle place boards the home vehicle instead. The target alone
      // decides where to go, so the coordinates are cleared.
      o->tasks->code = 'E';
      o->tasks->target = v;
      o->tasks->x = o->tasks->y = 0;
      return TSearchOutcome::to_checks;
    }
  }
  // A found object that is invisible counts as nothing found.
  if (found != ' ' && found_object != nullptr && is_invisible(found_object)) o->plan = -1;
  if (o->plan > 0) {
    o->away_ticks = 0;
    o->search_failures = 0;
    clear_planned_path(o);
    return TSearchOutcome::to_checks;
  }
  if (o->plan == 0) {
    // An answer of 0 means there is nothing to walk. An acknowledged '^' is kept or turned back
    // into 'a', while other codes except '/' end before the found target is acted on.
    if (o->tasks->code == '^' && o->plan_flag) {
      if (found == ' ') o->tasks->code = 'a';
    } else if (o->tasks->code != '/') {
      finish(o);
    }
    act_on_found_target(o);
    // Ends the call when the list is empty, an activity has started or the acknowledged '^' is
    // still looking. Otherwise the target search follows for the new head.
    if (o->tasks == nullptr || o->activity != act_none || (o->tasks->code == '^' && o->plan_flag)) {
      put_back(o);
      return TSearchOutcome::placed_and_return;
    }
    return TSearchOutcome::go_on;
  }
  if (o->tasks->code == '~') {
    finish(o);
    o->plan = 0;
    o->search_failures += 1;
    put_back(o);
    return TSearchOutcome::placed_and_return;
  }
  // Back to an aggressive move, so the target search in search_phase runs for it in the same call.
  o->tasks->code = 'a';
  return TSearchOutcome::go_on;
}

// Returns false when the call ends here (the object was put back already).
bool search_phase(PQMUnit o, TMoveCall& call) {
  const char code = o->tasks->code;
  if ((code == '/' || code == '^' || code == 'a' || code == '~') && o->attack_type != kAttackSiberiteRocket) {
    switch (goal_map_search(o)) {
      case TSearchOutcome::to_checks:
        return true;
      case TSearchOutcome::placed_and_return:
        return false;
      case TSearchOutcome::go_on:
        break;
    }
  }
  // The goal-map search may have ended the last task.
  if (o->tasks == nullptr) return true;
  const char now_code = o->tasks->code;
  // These codes have no target of their own to search for, so they go on with whatever plan the
  // goal-map search left.
  if (now_code == '{' || now_code == '/' || now_code == '^' || now_code == '~') return true;
  if (now_code == '>') {
    const TDodgeRequest* served = o->plnena_zadost;
    if (served == nullptr || served->owner == nullptr) {
      finish(o);
      ReleaseDodgeRequest(o);
      put_back(o);
      return false;
    }
    o->plan = search_to_dodge(o);
    if (o->plan > 0) {
      clear_planned_path(o);
    } else {
      // A failed search becomes 0 steps, so end_of_path ends the dodge and releases the request in
      // this same call.
      o->plan = 0;
    }
    return true;
  }
  o->plan = search_to_target(o);
  // Kept apart because target_unreachable sets o->plan back to 0, and the later stages still need
  // to see the -1.
  call.search_result = o->plan;
  // Success stops the expiry clock. An approach with the answer 0 keeps it running, because
  // approach_or_collect tests the clock to decide whether to give up.
  if (o->plan > 0 || (o->plan == 0 && now_code != 'P')) o->expire_stops_to_attack = 0;
  if (o->plan > 0) clear_planned_path(o);
  if (o->plan == -1) target_unreachable(o, now_code);
  if (o->kind == kKindPerson) MoveBark(o);
  return true;
}

// --- In-reach checks -----------------------------------------------------------------------

// 'P' approach and 's' collect of an acknowledged order.
void approach_or_collect(PQMUnit o, const TMoveCall& call) {
  const char code = o->tasks->code;
  if (code == 'P') {
    // Ending the approach keeps the unit's nervousness.
    const int32_t nervousness = o->nervousness;
    // The approach ends after one round, but steps just found stay in o->plan and are still
    // walked. The head is now the task behind it.
    finish(o);
    o->nervousness = nervousness;
  }
  // 0 carries on, 1 gives up the task that is now the head, and 2 means the carrier has no room
  // for another 10 units but keeps its task.
  int32_t r = 0;
  if (code == 'P' && call.search_result <= 0 && o->expire_stops_to_attack != 0) {
    r = 1;
  } else if (code == 's' && call.search_result == -1) {
    if (!can_take_cargo(o, 10)) {
      r = 2;
    } else if (!PushApproach(o)) {
      r = 1;
    }
  }
  if (r == 0) return;
  if (code == 'P' && call.search_result <= 0 && o->expire_stops_to_attack != 0 && o->mc_commands > 0 &&
      SimulationHooks.macro_task_unreachable) {
    SimulationHooks.macro_task_unreachable(o);
  }
  if (r == 1) finish(o);
  if (has_cargo(o, true) != has_cargo(o, false)) return;
  // A carrier with a collect task and room for 10 more goes on collecting instead of being sent to
  // a depot.
  if (head_code(o) == 's' && can_take_cargo(o, 10)) return;
  const bool unload = has_cargo(o, false);
  // The node is linked before a depot is known and taken out again if there is none. A loaded
  // carrier unloads there, an empty one just walks there.
  TQMTask* pushed = PushTask(o, true);
  pushed->code = unload ? 'v' : 'M';
  if (const PQMUnit depot = nearest_depot_like(o)) {
    pushed->target = depot;
    pushed->x = depot->x;
    pushed->y = depot->y;
  } else {
    RemoveTask(o, pushed);
  }
}

// ',' and 't': push a vehicle that ran out of fuel.
void push_vehicle(PQMUnit o, TMoveCall& call) {
  TQMVehicle* v = as_vehicle(o->tasks->target);
  if (v == nullptr || as_person(o) == nullptr) {
    finish(o);
    call.handled = true;
    return;
  }
  if (!v->out_of_fuel) {
    // The vehicle got fuel in the meantime. If it is manual and free, the pusher boards it;
    // otherwise the task ends.
    if (v->control == kControlManual && v->driver == nullptr) {
      o->tasks->code = 'E';
    } else {
      finish(o);
    }
    call.handled = true;
    return;
  }
  if (!je_za(o, v)) return;
  start_handle_vehicle(o, v);
  const PQMUnit leader = SimulationObjectsHooks.selection_leader ? SimulationObjectsHooks.selection_leader() : nullptr;
  // Works once per push order, because the code changes from 't' to ',' below.
  if (leader == o && o->tasks->code == 't' && v->side == o->side && SimulationHooks.pass_selection) {
    SimulationHooks.pass_selection(o, v, true);
  }
  o->tasks->code = ',';
  call.handled = true;
}

// 'O': give carried oil to the vehicle next to the carrier.
void give_oil(PQMUnit o, TMoveCall& call) {
  TQMVehicle* target = as_vehicle(o->tasks->target);
  // Not there yet: handled stays false, so the walk goes on.
  if (target == nullptr || !is_next_to(o, target)) return;
  call.handled = true;
  // Stays true when the carrier has no oil, which ends the task below. Otherwise one unit is
  // handed over per call.
  bool done = true;
  if (carries_cargo_type(o, kCargoOil)) {
    if (target->out_of_fuel) {
      target->out_of_fuel = false;
      UpdateVehicleStats(target);
    }
    done = false;
    target->fuel += kFuelPerOilUnit;
    if (TQMHuman* p = as_person(o)) {
      if (p->cargo_amount > 1) {
        p->cargo_amount -= 1;
      } else {
        p->cargo_kind = 0;
        p->cargo_amount = 0;
        p->transport = nullptr;
        done = true;
      }
    } else if (TQMVehicle* giver = as_vehicle(o)) {
      giver->cargo_total -= 1;
      giver->cargo[kCargoOil] -= 1;
      refresh(kRefreshUnitPanel, giver);
      if (giver->cargo[kCargoOil] <= 0) {
        done = true;
        giver->transport = nullptr;
      }
    }
  }
  // What exceeds the tank is lost. If a unit were worth 10, a tank at 95 of 100 would end at 100
  // and waste 5.
  target->fuel = std::min(target->fuel, target->fuel_max);
  if (target->fuel == target->fuel_max || done) finish(o);
}

// 'X': this vehicle takes fuel from a vehicle's cargo or a building's base.
void take_fuel(PQMUnit o, TMoveCall& call) {
  TQMVehicle* self = as_vehicle(o);
  const PQMUnit target = o->tasks->target;
  TQMBuilding* building = as_building(target);
  TQMVehicle* tanker = as_vehicle(target);
  if (self == nullptr || !((building != nullptr && building->base > 0) || tanker != nullptr)) {
    finish(o);
    call.handled = true;
    return;
  }
  if (!is_near_vehicle(o, target)) return;
  // Rounds up to whole oil units. If a unit were worth 10, a lack of 25 would give (25 + 9) / 10 =
  // 3 units.
  int32_t n = (self->fuel_max - self->fuel + kFuelPerOilUnit - 1) / kFuelPerOilUnit;
  n = std::min(n, tanker != nullptr ? tanker->cargo[kCargoOil] : BaseStock(building->base, kCargoOil));
  // Limits the transfer to one unit per call and keeps a negative stock from giving a negative
  // amount. A result of 0, from a full tank or an empty source, ends the task below.
  n = std::max(0, std::min(n, 1));
  if (tanker != nullptr) {
    tanker->cargo[kCargoOil] -= n;
    tanker->cargo_total -= n;
  } else if (n > 0) {
    AddToPool(building->base, {0, 0, -n, 0, 0});
  }
  self->fuel = std::min(self->fuel + n * kFuelPerOilUnit, self->fuel_max);
  if (self->fuel > 0 && self->out_of_fuel) {
    self->out_of_fuel = false;
    UpdateVehicleStats(self);
  }
  if (n == 0) finish(o);
  call.handled = true;
}

// '<': fetch resources from a building's base for its delivery target.
void fetch_resources(PQMUnit o, TMoveCall& call) {
  TQMBuilding* b = as_building(o->tasks->target);
  if (b == nullptr || !je_ve_vchodu(o, b)) return;
  call.handled = true;
  if (b->base == 0 || !can_carry(o)) {
    finish(o);
    return;
  }
  TQMHuman* person = as_person(o);
  TQMVehicle* vehicle = as_vehicle(o);
  if (person != nullptr) {
    // Old cargo goes to the base first. The loading below overwrites the cargo fields instead of
    // adding to them, so it counts on an empty carrier.
    if (person->cargo_kind > 0) drop_cargo_at_base(o, b);
  } else if (vehicle != nullptr) {
    drop_vehicle_cargo_at_base(o, b);
  } else if (foundation::ProcessState.isEditorProgram) {
    foundation::AssertFail("Transport fatal error.", "task_movement", __LINE__);
  }
  const int32_t param1 = o->tasks->param1;
  // The kind named by the order wins, then the building's standing delivery if it has a
  // destination; 0 loads nothing.
  int32_t k = param1 != 0 ? param1 : (b->transport != nullptr ? b->res_kind : 0);
  // 5 stands for any of the kinds 1 to 3, and is narrowed to the building's delivery kind when one
  // is set.
  if (k == 5 && b->res_kind > 0) k = b->res_kind;
  bool go_on = false;
  if (k > 0) {
    bool loaded = false;
    // Stocks below 10 are left alone. From a stock of 25 a person takes 10, and a vehicle with
    // room for 50 takes all 25.
    if (k >= 1 && k <= 3 && BaseStock(b->base, k) >= 10) {
      const int32_t load = std::min(person != nullptr ? 10 : cargo_capacity(o), BaseStock(b->base, k));
      std::array<int32_t, 5> taken{};
      taken[static_cast<size_t>(k)] = -load;
      AddToPool(b->base, taken);
      if (person != nullptr) {
        person->cargo_kind = k;
        person->cargo_amount = load;
      } else {
        vehicle->cargo[static_cast<size_t>(k)] = load;
        vehicle->cargo_total = load;
        refresh(kRefreshUnitPanel, o);
      }
      loaded = load > 0;
    }
    // An order for any kind that was narrowed to one short in stock falls back to the other kinds.
    if (k == 5 || (param1 == 5 && !loaded)) {
      for (int32_t kind = 1; kind <= 3 && can_take_cargo(o, 1); ++kind) {
        if (BaseStock(b->base, kind) < 10) continue;
        const int32_t room = person != nullptr ? 10 : cargo_capacity(o) - vehicle->cargo_total;
        const int32_t load = std::min(room, BaseStock(b->base, kind));
        std::array<int32_t, 5> taken{};
        taken[static_cast<size_t>(kind)] = -load;
        AddToPool(b->base, taken);
        if (person != nullptr) {
          person->cargo_kind = kind;
          person->cargo_amount = load;
        } else {
          vehicle->cargo[static_cast<size_t>(kind)] += load;
          vehicle->cargo_total += load;
        }
      }
    }
    if (has_cargo(o, true)) {
      o->transport = b;
      const int32_t carried = person != nullptr ? person->cargo_kind : 0;
      // Delivery follows only if the building has a destination and the load is of the kind it
      // sends there.
      go_on = b->transport != nullptr &&
              (b->res_kind == 5 || (person != nullptr ? carried == b->res_kind : carries_cargo_type(o, b->res_kind)));
    }
  }
  finish(o);
  // The delivery is added only when nothing else is queued, so it does not push aside the player's
  // further orders or a patrol loop.
  if (go_on && o->tasks == nullptr) {
    TQMTask* unload = PushTask(o, o->plan_flag);
    unload->code = 'v';
    unload->target = b->transport.get();
  }
}

// 'e': a person enters a building (or captures it).
void enter_building(PQMUnit o, TMoveCall& call) {
  TQMHuman* p = as_person(o);
  TQMBuilding* b = as_building(o->tasks->target);
  if (p == nullptr || b == nullptr) {
    finish(o);
    call.handled = true;
    return;
  }
  if (!je_ve_vchodu(o, b)) return;
  call.handled = true;
  const int32_t kind = building_kind_of(b);
  if (b->side != p->side && kind != kBuildingEon) {
    // Another side's building can be taken over only by an engineer, and only while it has no
    // occupants and no mason. One that belongs to a base must also be depot-like.
    if (b->occupant_count == 0 && b->mason == nullptr && (b->base == 0 || is_depot_like(b)) &&
        p->class_ == kClassEngineer) {
      start_capture_building(o, b);
    }
  } else if (p->cargo_kind >= kCargoCans && p->cargo_kind <= kCargoSiberium && is_depot_like(b) && is_ally(o, b)) {
    drop_cargo_at_base(o, b);
  } else if (building_definition(b->druh).humans <= b->occupant_count) {
    // A full building turns the person away with a message. One that holds nobody by definition
    // does so silently.
    if (b->occupant_count > 0) {
      side_text(b->side, 456, 2000);
      alert_at(o, 0);
    }
  } else if (b->health >= kBadlyHurt && b->activity != act_construction) {
    if (p->cargo_kind == kCargoArtefact) drop_cargo(o);
    ApplyUnitSight(o, false);
    if (kind == kBuildingEon) {
      StartTaskActivity(b, act_refresh_building, 50, 1, false);
      if (SimulationObjectsHooks.unit_special_sound) SimulationObjectsHooks.unit_special_sound(o, kEnterSound);
      // Asked before the person is deselected, so that a new leader is chosen only if this person
      // was the leader.
      const bool was_leader = SimulationObjectsHooks.selection_leader && SimulationObjectsHooks.selection_leader() == o;
      p->placed = 0;
      p->selected = 0;
      if (was_leader && SimulationObjectsHooks.choose_selection_leader) SimulationObjectsHooks.choose_selection_leader();
      refresh(kRefreshBuildLists, nullptr);
      object_left_map(o);
    } else {
      // The occupants array counts from 1, so the count is raised first and then used as the
      // index.
      b->occupant_count += 1;
      b->occupants[b->occupant_count] = o;
      refresh(kRefreshUnitPanel, b);
    }
    p->x = b->x;
    p->y = b->y;
    WorldState.ObjectRegions.file(p);
    p->activity_changed = true;
    relink_double_laser(b);
    // Makes the building the person's home, in the form home_vehicle reads.
    if (b->plan_flag) {
      p->mode_x = -1;
      p->mode_y = b->cislo;
    }
    RedirectReferences(o, b);
    // Skipped for a person who went into the Eon building, as placed was set to 0 there.
    if (p->placed) {
      p->inside = b;
      UpdateHumanStats(o);
      // Turns the person to face against the building's direction: 1 becomes 4, and 4 becomes 7,
      // which wraps to 1.
      p->dir = static_cast<uint8_t>(WrapHexDir(b->dir + 3));
    }
    // With its sight: an occupant can change how far the building sees, and
    // the sight counts on the map must follow, as a load recounts them.
    RemoveFromGrid(b, true);
    UpdateBuildingStats(b);
    Place_unit(b, true);
    // Asked before the selection passes on, since that can change the leader.
    const bool leader = SimulationObjectsHooks.selection_leader && SimulationObjectsHooks.selection_leader() == o;
    if (SimulationHooks.pass_selection && (p->selected != 0 || b->selected != 0)) {
      SimulationHooks.pass_selection(o, b, b->selected == 1 && p->side != foundation::GameTables.PlayerSide);
    }
    if (leader) refresh(kRefreshFactoryLists, b);
    script_event("EnterBuilding", {b->cislo, p->cislo});
  }
  // A capture keeps its task while it runs. Every other outcome at the entrance, including being
  // turned away, ends it.
  if (o->activity != act_capture_building) finish(o);
}

void in_reach_checks(PQMUnit o, TMoveCall& call) {
  if (o->tasks == nullptr) return;
  switch (o->tasks->code) {
    case 'C':
    case 'N':
      // An acknowledged order whose crate cannot be reached is given up, and what is already
      // carried goes to a depot.
      if (o->plan_flag && call.search_result == -1) {
        finish(o);
        PushUnloadToDepot(o, true);
        call.handled = true;
      }
      return;
    case 'V':
    case 'v':
      if (o->plan_flag && call.search_result == -1) {
        finish(o);
        call.handled = true;
      }
      return;
    case 'P':
    case 's':
      if (o->plan_flag) approach_or_collect(o, call);
      return;
    case ',':
    case 't':
      push_vehicle(o, call);
      return;
    case 'O':
      give_oil(o, call);
      return;
    case 'X':
      take_fuel(o, call);
      return;
    case '<':
      fetch_resources(o, call);
      return;
    case 'e':
      enter_building(o, call);
      return;
    case 'A':
    case 'h':
    case 'k':
    case 'l':
    case 'o':
    case 'q':
    case 'r':
      if (WorkTaskInReach(o, call.search_result)) call.handled = true;
      return;
    default:
      return;
  }
}

// --- End-of-path actions -------------------------------------------------------------------

void board_vehicle(PQMUnit o) {
  TQMVehicle* v = as_vehicle(o->tasks->target);
  // The third test refuses a vehicle whose driver_tick lies too far ahead. At tick 1000 with a
  // limit of 50, a value of 1050 passes and 1051 is refused.
  if (v == nullptr || v->driver != nullptr || now() + Definitions.game_constants.nvlimit < v->driver_tick || v->health <= kBadlyHurt ||
      !vehicle_accepts_driver(v, o)) {
    finish(o);
    return;
  }
  if (is_next_to(o, v) && !is_chassis31(v)) {
    // Boarding is a step onto the vehicle's hex. Step codes start at 1 because a plan of 0 means
    // no steps, so direction 0 becomes 1. take_step uses it in this same call.
    o->plan = hex_direction(o->x, o->y, v->x, v->y) + 1;
    return;
  }
  // A vehicle on this chassis has to kneel first. It is asked only while idle, and the person
  // waits and tries again.
  if (is_next_to(o, v) && v->anim_state != kKneeling && v->tasks == nullptr) StartKneel(v);
  wait_state2(o, Definitions.def_micrologic.waiting_cannot);
}

void hand_cargo_over(PQMUnit o) {
  TQMHuman* giver = as_person(o);
  const PQMUnit target = o->tasks->target;
  if (giver != nullptr && has_cargo(o, true) && is_next_to(o, target) && can_take_cargo(target, 10)) {
    if (TQMHuman* taker = as_person(target)) {
      taker->cargo_kind = giver->cargo_kind;
      taker->cargo_amount = giver->cargo_amount;
    } else if (TQMVehicle* v = as_vehicle(target)) {
      v->cargo[static_cast<size_t>(giver->cargo_kind)] += giver->cargo_amount;
      v->cargo_total += giver->cargo_amount;
      refresh(kRefreshUnitPanel, v);
    }
    // A kind of 0 is what marks the hands as empty. If the handover was refused, the task ends and
    // the giver keeps the cargo.
    giver->cargo_kind = 0;
  }
  finish(o);
}

// Takes the crate into the carrier; false when the carrier cannot take it.
bool take_crate(PQMUnit o, PQMUnit crate) {
  // Clears the mark only if it carries this carrier's number, so a mark of another object stays.
  if (crate->activity == o->cislo) crate->activity = act_none;
  const int32_t type = crate->CrateType;
  // stav1 counts portions of 10. Ordinary crates are taken one portion at a time, while artefacts
  // ask for room for the whole pile: 3 of them need 30.
  const int32_t amount = type == kCargoArtefact ? crate->stav1 * 10 : 10;
  TQMHuman* person = as_person(o);
  TQMVehicle* vehicle = as_vehicle(o);
  const bool artefact_room =
      type != kCargoArtefact || (person != nullptr ? person->cargo_kind != kCargoArtefact : vehicle->cargo[kCargoArtefact] == 0);
  if (!can_take_cargo(o, amount) || !artefact_room) return false;
  if (person != nullptr) {
    person->cargo_kind = type;
    person->cargo_amount = 10;
    crate->stav1 -= 1;
    if (type == kCargoArtefact) script_event("ArtifactLoaded", {o->cislo, 1});
  } else {
    // With a cargo size of 2 and 3 artefacts, min(20, 30) loads 20 and the crate keeps 1.
    const int32_t n = std::min(cargo_size(o) * 10, amount);
    vehicle->cargo[static_cast<size_t>(type)] += n;
    crate->stav1 -= n / 10;
    vehicle->cargo_total = vehicle->cargo[1] + vehicle->cargo[2] + vehicle->cargo[3] + vehicle->cargo[4];
    if (type == kCargoArtefact) script_event("ArtifactLoaded", {o->cislo, n / 10});
  }
  // The crate's pool guards the carrying experience: an untouched crate gives it.
  if (crate->pool == 0) {
    if (person != nullptr) {
      add_collect_experience(o);
    } else {
      add_crew_collect_experience(o);
    }
  } else if (crate->pool > 0) {
    // With a pool of 2, the first two loads give no experience and the third does. A negative pool
    // stays as it is and gives none.
    crate->pool -= 1;
  }
  StartTaskActivity(o, act_wait, 10, 0, true);
  refresh(kRefreshCargo, nullptr);
  // An emptied crate is destroyed here, so the caller must not use its pointer after a successful
  // take.
  if (crate->stav1 <= 0) destroy_unit(crate, true, false);
  return true;
}

// The depot where the carrier stands: the head's building target at whose entrance
// it stands, else any building at whose entrance it stands.
TQMBuilding* depot_here(PQMUnit o) {
  // A building named by the task decides alone: if the carrier is not at its entrance, no other
  // depot is tried.
  if (TQMBuilding* b = as_building(o->tasks->target)) return je_ve_vchodu(o, b) ? b : nullptr;
  return building_at_entrance(o);
}

void deliver_at_depot(PQMUnit o, TQMBuilding* depot) {
  // The help task goes in front of the delivery, which is carried out once the depot stands. The
  // repair below works the same way.
  if (depot->activity == act_construction && can_construct(o, depot)) {
    TQMTask* help = PushTask(o, o->plan_flag);
    help->code = 'h';
    help->target = depot;
    return;
  }
  if (depot->health <= kBadlyHurt && can_construct(o, depot)) {
    TQMTask* repair = PushTask(o, o->plan_flag);
    repair->code = 'o';
    repair->target = depot;
    return;
  }
  if (depot->activity == act_construction || depot->side != o->side || !is_depot_like(depot) ||
      depot->health <= kBadlyHurt) {
    return;
  }
  TQMHuman* person = as_person(o);
  TQMVehicle* vehicle = as_vehicle(o);
  const bool carries = person != nullptr ? person->cargo_kind > 0 : vehicle != nullptr && vehicle->cargo_total > 0;
  if (!carries) return;
  // A last task with a known source becomes a trip back to it, which makes the carrier shuttle.
  // fetch_resources noted the source in o->transport.
  if (o->tasks->next == nullptr && o->transport != nullptr) {
    o->tasks->code = '<';
    o->tasks->target = o->transport.get();
    o->tasks->param1 = 0;
  }
  if (person != nullptr) {
    drop_cargo_at_base(o, depot);
  } else {
    drop_vehicle_cargo_at_base(o, depot);
  }
  StartTaskActivity(o, act_wait, 20, 0, true);
  refresh(kRefreshCargo, nullptr);
  TQMTask* head = o->tasks;
  if (head->code == 's') {
    const PQMUnit there = hex_occupant(head->x, head->y);
    // Collecting ends only when the crate is gone and another task waits; otherwise the carrier
    // goes back for more.
    if (head->next != nullptr && (there == nullptr || there->kind != kKindCrate)) finish(o);
  } else if (head->code == '<') {
    TQMBuilding* source = as_building(head->target);
    // When this depot itself delivers to the source, the carrier loads the depot's goods right
    // here instead of walking back empty.
    if (source != nullptr && source == depot->transport.get() && source->res_kind != 5) {
      head->target = depot;
      head->param1 = depot->res_kind;
    }
  } else {
    finish(o);
  }
}

// 'C', 'N', 'V', 's', 'v': take crates, unload at a depot.
void carrier_at_path_end(PQMUnit o) {
  if (!can_carry(o)) {
    finish(o);
    return;
  }
  const char code = o->tasks->code;
  const bool takes = code == 'C' || code == 'N';
  PQMUnit crate = crate_in_reach(o, o->tasks->param1);
  if (takes && crate == nullptr) {
    // Without this, FinishHeadTask would move a patrol task to the end of the list, and the
    // carrier would come back to a place without crates.
    o->tasks->patrol = false;
    finish(o);
    return;
  }
  bool taken = false;
  if (crate != nullptr) {
    taken = take_crate(o, crate);
    if (taken) {
      // A task that was not ordered ends after one portion. An ordered pick-up goes on until no
      // crate is left or the carrier is full.
      if (!o->plan_flag) {
        finish(o);
      } else if (takes && (crate_in_reach(o, o->tasks->param1) == nullptr || !can_take_cargo(o, 10))) {
        finish(o);
      }
    } else if (takes && o->tasks->next != nullptr) {
      finish(o);
    }
  }
  // Unloading waits for a call in which nothing was taken. The list is tested again because the
  // branch above may have ended the last task.
  if (!taken && o->tasks != nullptr) {
    if (TQMBuilding* depot = depot_here(o)) deliver_at_depot(o, depot);
  }
  if (TQMVehicle* v = as_vehicle(o)) v->tree = false;
}

void move_at_path_end(PQMUnit o) {
  const PQMUnit target = o->tasks->target;
  if (o->tasks->code == 'M' && target != nullptr) {
    // Following a target goes on without end unless another task waits or the target is a building
    // within reach. Otherwise the unit waits and then searches again.
    if (o->tasks->next != nullptr || (target->kind == kKindBuilding && is_within_reach(o, target))) {
      finish(o);
    } else {
      o->state = 2;
      wait(o, Definitions.def_micrologic.waiting_follow, 0, false);
    }
    return;
  }
  finish(o);
  if (o->plan_flag) {
    // The unit speaks at the last waypoint only, not when the next task is another move.
    const char next = head_code(o);
    if (next != 'M' && next != 'a') bark(kArrivalBark, o, kArrivalSituation);
  }
}

// --- Placing a building site -----------------------------------------------------------------

int32_t builder_level(PQMUnit o) {
  // Half the skill, rounded down: skill 5 builds at level 2. Vehicles use their driver, then their
  // remote driver, or the side's computer skill.
  if (const TQMHuman* p = as_person(o)) return EffectiveSkillLevel(p, kSkillEngineering) / 2;
  const TQMVehicle* v = as_vehicle(o);
  if (v == nullptr) return 0;
  if (v->control == kControlComputer) return upgrade_value(kUpgradeComputerSkill, v->side) / 2;
  const TQMHuman* driver = as_person(v->driver);
  if (driver == nullptr) driver = as_person(v->remote_driver);
  return driver != nullptr ? EffectiveSkillLevel(driver, kSkillEngineering) / 2 : 0;
}

// Whether a unit other than crates stands on a hex of the record's turned shape.
bool units_on_site(const tbuildingcreate& r) {
  // Crates do not block a site, because their contents count towards its cost.
  for (const THexOffset& item : r.shape.items) {
    const PQMUnit there = hex_occupant(r.head.x + item.dx, r.head.y + item.dy);
    if (there != nullptr && there->kind != kKindCrate) return true;
  }
  return false;
}

// The site is created and paid; the builder helps to build it. False when no
// building resulted.
bool open_site(PQMUnit o, tbuildingcreate& r, int32_t base, std::array<int32_t, 4>& local) {
  TQMHuman* person = as_person(o);
  const int32_t type = r.type;
  const int32_t kind = building_kind(type);
  CheckBuildingCost(type, base, local, true);
  Place_unit(o, false);
  TQMBuilding* site = create_building(r);
  // Lifted again, so that put_back at the end of the call does not place the footprint twice.
  if (o->placed && !person_in_container(o)) RemoveFromGrid(o, false);
  if (site == nullptr) return false;
  TrampleGrass(site, site->x, site->y, site->dir);
  if (kind == kBuildingDepot || kind == kBuildingWarehouse || kind == kBuildingFort) {
    // A new depot starts with whatever the payment left in local.
    AddToPool(site->base, {0, local[1], local[2], local[3], 0});
  }
  // The builder's cargo was counted into local. Carrying 10 with 20 on the ground makes 30: a cost
  // of 25 leaves 5, so the hands are emptied, while a cost of 15 leaves 15 and the cargo stays.
  if (person != nullptr && person->cargo_kind >= kCargoCans && person->cargo_kind <= kCargoSiberium &&
      local[static_cast<size_t>(person->cargo_kind)] < person->cargo_amount) {
    person->cargo_kind = 0;
    person->cargo_amount = 0;
  }
  o->nostop = 0;
  site->mason = nullptr;
  site->force_redraw = true;
  site->activity = act_construction;
  site->action_params[3] = 0;
  site->activity_changed = true;
  site->state = 4;
  const int32_t speed = upgrade_value(kUpgradeBuildSpeed, o->side);
  const int32_t time = building_definition(type).time * 20;
  // The speed is a percentage: a time value of 30 gives 600 ticks, and 400 at speed 150. A speed
  // of 0 keeps the plain time and avoids a division by zero.
  site->activity_duration = speed > 0 ? time * 100 / speed : time;
  site->faze = 1;
  site->health = 1;
  site->maxhealth = 1;
  refresh(kRefreshBuildLists, nullptr);
  finish(o);
  TQMTask* help = PushTask(o, o->plan_flag);
  help->code = 'h';
  help->target = site;
  UpdateBasePower(site->base);
  script_event("BuildingStarted", {site->cislo, o->cislo});
  return true;
}

void place_building_site(PQMUnit o, const TMoveCall& call) {
  TQMTask* head = o->tasks;
  const bool on_site = o->kind == kKindPerson && o->x == head->x && o->y == head->y;
  // An unreachable site ends the task, unless a person already stands on its very hex.
  if (!on_site && call.search_result == -1) {
    finish(o);
    return;
  }
  tbuildingcreate r;
  r.head.placed = true;
  r.head.x = head->x;
  r.head.y = head->y;
  r.head.dir = head->param2 & 0xFF;
  r.head.side = o->side;
  r.head.nation = o->nation;
  r.type = head->param1;
  r.level = static_cast<uint8_t>(builder_level(o));
  r.base = -1;
  if (TQMHuman* p = as_person(o)) {
    // The new building takes over this number if it is valid and no object has it now.
    if (object_by_number(p->other_value) == nullptr && p->other_value > 0 && p->other_value <= kMaxObjects) {
      r.head.number = static_cast<int16_t>(p->other_value);
    }
    r.mason = o;
  }
  const int32_t type = r.type;
  if (type < 1 || type > Definitions.def_max_buildings) {
    finish(o);
    return;
  }
  if (building_definition(type).nation != o->nation) {
    StartTaskActivity(o, act_await_site, 20, 0, true);
    o->action_params[3] = 0;
    o->state = 4;
    return;
  }
  // Another builder of this side was faster, so this one helps. A building of another side goes on
  // to the placement check.
  if (TQMBuilding* there = as_building(hex_occupant(r.head.x, r.head.y)); there != nullptr && there->side == o->side) {
    finish(o);
    TQMTask* help = PushTask(o, o->plan_flag);
    help->code = 'h';
    help->target = there;
    return;
  }
  const int32_t kind = building_kind(type);
  const bool depot_kind = kind == kBuildingDepot || kind == kBuildingWarehouse || kind == kBuildingFort;
  const int32_t base = BaseAtPosition(type, r.head.dir, o->side, r.head.x, r.head.y);
  if (depot_kind) {
    // Depot kinds found a new base and must keep their distance from the side's other depots. All
    // other buildings need an existing base.
    if (NearestDepotDistance(o->side, r.head.x, r.head.y) < Definitions.game_constants.max_distance) {
      side_text(o->side, 458, 2500);
      finish(o);
      return;
    }
  } else if (base == 0) {
    side_text(o->side, kind >= kBuildingExtTrack && kind <= kBuildingExtLaser ? 470 : 459, 2500);
    finish(o);
    return;
  }
  std::array<int32_t, 5> crates{};
  CratesUnderSite(r, crates);
  // Slot 0 is unused so that the cargo kinds 1 to 3 can serve as indexes.
  std::array<int32_t, 4> local{0, crates[1], crates[2], crates[3]};
  if (const TQMHuman* p = as_person(o);
      p != nullptr && p->cargo_kind >= kCargoCans && p->cargo_kind <= kCargoSiberium) {
    local[static_cast<size_t>(p->cargo_kind)] += p->cargo_amount;
  }
  // The check runs on a copy, because open_site still has to pay from the untouched amounts.
  std::array<int32_t, 4> trial = local;
  if (!CheckBuildingCost(type, base, trial, false)) {
    side_text(o->side, 455, 2500);
    alert_at(o, 1000);
    finish(o);
    return;
  }
  if ((kind == kBuildingTurret || kind == kBuildingBehemoth) && !side_below_vehicle_limit(o->side, kControlComputer)) {
    TellUnitLimit(o, kControlComputer);
    finish(o);
    return;
  }
  int32_t error_text = 0;
  if (can_create_building(r, true, error_text, false)) {
    // When the create routine refuses what the check accepted, the builder is
    // still put back on the grid at the end of the call.
    open_site(o, r, base, local);
    return;
  }
  // Only units in the way are worth waiting for. Any other refusal, or 35 tries used up, gives up
  // the site.
  if (units_on_site(r) && o->nostop < kSiteRetries) {
    clear_building_site(o, r);
    wait(o, 10, 0, false);
    o->nostop += 1;
    return;
  }
  o->nostop = 0;
  // Uses the reason from the placement check if there is one, else a general text.
  side_text(o->side, error_text != 0 ? error_text : kind == kBuildingBehemoth ? 442 : 443, 3000);
  finish(o);
}

void end_of_path(PQMUnit o, const TMoveCall& call) {
  switch (o->tasks->code) {
    case '+':
      finish(o);
      return;
    case '>':
      finish(o);
      ReleaseDodgeRequest(o);
      return;
    case 'M':
    case 'a':
      move_at_path_end(o);
      return;
    case 'E':
      board_vehicle(o);
      return;
    case '5':
      hand_cargo_over(o);
      return;
    case 'C':
    case 'N':
    case 'V':
    case 's':
    case 'v':
      carrier_at_path_end(o);
      return;
    case 'B':
    case 'f':
      place_building_site(o, call);
      return;
    default:
      // A code nobody handles at the path's end is ended here; otherwise it would be searched
      // again on every call.
      if (!WorkTaskAtPathEnd(o)) finish(o);
      return;
  }
}

// --- The step --------------------------------------------------------------------------------

bool leaps(PQMUnit o) { return is_person_of_class(o, {kClassTiger, kClassSlinger}); }

void take_step(PQMUnit o) {
  TQMVehicle* v = as_vehicle(o);
  // A hover vehicle at rest has to wake first. Its plan is untouched, so the step follows on a
  // later call.
  if (v != nullptr && v->movement_type == kMoveHover && v->arrival_tick == 0) {
    StartTaskActivity(o, act_wake, 20, 0, true);
    return;
  }
  o->away_ticks = 0;
  // The plan holds one step per base-16 digit, the next one lowest. A plan of 50 (0x32) takes step
  // 2 now and leaves 3; after the last digit 0 remains and a new search starts.
  const int32_t move = o->plan % 16;
  o->activity = move;
  o->plan /= 16;
  StartStep(o);
  if (!leaps(o)) return;
  TQMHuman* p = as_person(o);
  if (p->leap_state == 2) p->leap_state = 0;
  if (p->leap_state == 0) {
    // A leap needs two steps straight ahead in a row, and both take half the time. For the plan
    // 0x222 the first two steps are halved and the third is normal again.
    if (o->activity == kStraightAhead && o->plan % 16 == move) {
      p->leap_state = 1;
      o->activity_duration /= 2;
    }
  } else if (p->leap_state == 1) {
    p->leap_state = 2;
    o->activity_duration /= 2;
  }
}

}  // namespace movement
}  // namespace

void ExecuteMovementTask(PQMUnit& object) {
  // The local copy keeps this call on the same object even if the caller's variable changes
  // meanwhile.
  const PQMUnit o = object;
  if (o == nullptr || o->kind == kKindBuilding || o->tasks == nullptr) return;
  // Without moves and without credits the object waits one tick.
  if (o->plan == 0 && RulesState.SearchCredits < 0) {
    note_refused_search(o);
    StartTaskActivity(o, act_wait, 1, 0, false);
    return;
  }
  movement::lift_off(o);
  movement::TMoveCall call;
  // When search_phase returns false it has already restored the footprint, so put_back must not
  // run again.
  if (o->plan == 0 && !movement::search_phase(o, call)) return;
  movement::in_reach_checks(o, call);
  // An approach has no action at its end; approach_or_collect deals with it.
  if (o->plan == 0 && !call.handled && o->tasks != nullptr && o->tasks->code != 'P') movement::end_of_path(o, call);
  // A task that started an activity takes no step in this call. Steps set by an end-of-path
  // action, such as boarding, are taken at once.
  if (o->activity == act_none && o->plan > 0) movement::take_step(o);
  movement::put_back(o);
}

}  // namespace simulation
