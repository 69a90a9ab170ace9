// Work, combat and special tasks where the task interpreter's movement part
// meets its target. Two kinds of check lead here: the in-reach checks, made on
// every call whatever moves are left, start the work as soon as the target is
// beside the worker; the end-of-path actions run once no move is left and no
// in-reach check acted. Starting work starts one activity; the task mostly stays
// at the head until the activity's completion or the next call ends it.
#include "simulation/task_work.h"

#include "foundation/display_clock.h"

#include <string_view>
#include <vector>

#include "map/model/line_of_fire.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "simulation/activities.h"
#include "simulation/hex_marks.h"
#include "simulation/impacts.h"
#include "simulation/target_choice.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"
#include "simulation/task_interpreter.h"
#include "simulation/task_list.h"
#include "simulation/task_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"

namespace simulation {

namespace {
// Kept apart from the helpers of the other files of the unity build.
namespace work {

constexpr int32_t kBadlyHurt = 250;
constexpr int32_t kHealableWound = 500;      // people and mounts at or below it are always healed
constexpr int32_t kHackTicks = 10;
constexpr int32_t kContaminateTicks = 20;
constexpr int32_t kContaminateReach = 2;      // hexes from the deposit
constexpr int32_t kDismantleTicks = 30;
constexpr int32_t kRecycleTicks = 150;
constexpr int32_t kRecycleRetry = 35;
constexpr int32_t kRecycleFootprint = 4;      // the long chassis that stops one hex short
constexpr int32_t kRecycleHistoryEvent = 7;
constexpr int32_t kTameTicks = 40;
constexpr int32_t kTurnTicks = 5;
constexpr int32_t kPlaceObjectTicks = 60;
constexpr int32_t kTeleportScatter = 5;
constexpr int32_t kTeleportSound = 1;
constexpr int32_t kTeleportKind = 10;         // the specs-table entry of a teleport exit
constexpr int32_t kRechargeUnit = 35;         // ticks per point of the teleport's recharge upgrade
constexpr int32_t kTextMs = 3000;
// Attack types that only fire at objects: a '|' on an empty hex ends for them.
constexpr int32_t kObjectOnlyAttacks[] = {1, 2, 3, 5, 8, 29};

void finish(PQMUnit o) { FinishHeadTask(o, false); }
int32_t waiting_cannot() { return Definitions.def_micrologic.waiting_cannot; }
int32_t waiting_attack() { return Definitions.def_micrologic.waiting_attack; }

// The object waits in place (state 2) before trying again.
void wait_in_place(PQMUnit o, int32_t ticks, bool changed) {
  o->state = 2;
  StartTaskActivity(o, act_wait, ticks, 0, changed);
}

// The flag lives on people only; the tasks that set it are people's.
void set_other_flag(PQMUnit o, bool value) {
  if (TQMHuman* p = person_part(o)) p->other_flag = value;
}

bool can_attack(PQMUnit o, PQMUnit target) {
  return CanAttackObject(o, target, o->attack_min_range, o->attack_range);
}

// --- In-reach checks -------------------------------------------------------------------

bool heal_in_reach(PQMUnit o, PQMUnit target) {
  if (!is_next_to(o, target)) return false;
  const bool wounded_living = is_living(target) && target->health <= kHealableWound;
  if (wounded_living || can_be_healed(target)) {
    if (o->action_target.get() != target) RaiseTaskEvent("StartHeal", {target->cislo, o->cislo});
    start_heal_activity(o, target);
  } else {
    finish(o);
    o->action_target = nullptr;
  }
  return true;
}

// A target beside the worker: the work starts while the target still needs it,
// else the task ends. False while the target is not beside it yet.
bool work_beside(PQMUnit o, PQMUnit target, bool needed, void (*start)(PQMUnit, PQMUnit)) {
  if (!is_next_to(o, target)) return false;
  if (needed) {
    start(o, target);
  } else {
    finish(o);
  }
  return true;
}

bool hack_in_reach(PQMUnit o, PQMUnit target) {
  if (!is_next_to(o, target)) return false;
  if (!is_hackable(target, o)) {
    finish(o);
    return true;
  }
  o->nostop = 0;
  o->dir = static_cast<uint8_t>(hex_direction(o->x, o->y, target->x, target->y));
  StartTaskActivity(o, act_hack, kHackTicks, 0, true);
  o->action_target = target;
  set_other_flag(o, false);
  o->state = 4;
  return true;
}

// The traveller stands where the teleport takes it: a person in the entrance, a
// vehicle facing it with the teleport's hex two steps straight ahead.
bool at_teleport_gate(PQMUnit o, TQMBuilding* teleport) {
  if (is_person(o)) return je_ve_vchodu(o, teleport);
  const TPoint ahead = hex_step(o->x, o->y, o->dir % 6, 2);
  return ahead.x == teleport->x && ahead.y == teleport->y;
}

// A vehicle that went through: its pusher waits for the transfer and follows.
void vehicle_sent(PQMUnit vehicle, TQMBuilding* teleport) {
  const PQMUnit handler = find_vehicle_handler(vehicle);
  if (handler != nullptr) {
    StartTaskActivity(handler, act_wait, Definitions.game_constants.teleportdelay, 1, true);
    TQMTask* follow = PushTask(handler, handler->plan_flag);
    follow->code = 'q';
    follow->target = teleport;
  }
  RedirectReferences(vehicle, nullptr, "t");
}

bool teleport_in_reach(PQMUnit o, PQMUnit target) {
  if (!is_teleport(target)) {
    finish(o);
    return true;
  }
  auto* teleport = building_part(target);
  if (teleport->activity == act_teleport_busy || teleport->health <= kBadlyHurt) return true;
  if (at_teleport_gate(o, teleport)) {
    if (teleport->teleport_x == 0) {
      TellSide(o->side, 449, kTextMs);
      teleport->alert_clock = static_cast<int32_t>(foundation::DisplayNowMs());
    } else if (StartTeleport(o, teleport->teleport_x, teleport->teleport_y, kTeleportScatter)) {
      o->activity = act_teleport_gate;
      if (SimulationObjectsHooks.unit_special_sound) SimulationObjectsHooks.unit_special_sound(o, kTeleportSound);
      if (is_person(o)) {
        RedirectReferences(o, nullptr);
      } else {
        vehicle_sent(o, teleport);
      }
    } else {
      TellSide(o->side, 445, kTextMs);
      o->alert_clock = static_cast<int32_t>(foundation::DisplayNowMs());
    }
  }
  if (o->activity != act_teleport_gate) return false;
  const int32_t rest = upgrade_value(kUpgradeTeleportRecharge, teleport->side) * kRechargeUnit + o->activity_duration;
  StartTaskActivity(teleport, act_teleport_busy, rest, 1, true);
  RaiseTaskEvent("UnitTeleported", {teleport->cislo, o->cislo});
  finish(o);
  return true;
}

// --- End-of-path actions -----------------------------------------------------------------

void attack_object_at_path_end(PQMUnit o, PQMUnit target) {
  const bool reaches = can_attack(o, target);
  if (is_person(o)) {
    if (reaches) {
      start_attack_activity(o, target);
    } else {
      wait_in_place(o, waiting_cannot(), false);
    }
    return;
  }
  wait_in_place(o, reaches ? waiting_attack() : waiting_cannot(), false);
}

bool object_only_attack(int32_t attack_type) {
  for (const int32_t t : kObjectOnlyAttacks) {
    if (t == attack_type) return true;
  }
  return false;
}

void attack_hex_at_path_end(PQMUnit o, int32_t x, int32_t y) {
  wait_in_place(o, waiting_cannot(), false);
  if (!CanAttackHex(o, x, y)) {
    finish(o);
    return;
  }
  o->activity_duration = waiting_attack();
  if (is_person(o)) start_attack_hex(o, x, y);
  const PQMUnit occupant = hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant;
  if (object_only_attack(o->attack_type) && occupant == nullptr && !WeaponAttacksGround(o)) finish(o);
}

void dismantle_at_path_end(PQMUnit o, PQMUnit target, int32_t x, int32_t y) {
  if (!map::IsAdjacentToTarget(o, x, y)) return;
  start_attack_activity(o, target);
  if (o->activity != act_attack) return;
  StartTaskActivity(o, act_dismantle, kDismantleTicks, o->faze, false);
  o->action_target = target;
  if (auto* b = building_part(target)) b->dismantling = true;
}

void recycle_at_path_end(PQMUnit o, PQMUnit factory) {
  const int32_t opposite = (factory->dir + 3) % 6;
  if (factory->activity != act_none || !is_near_vehicle(o, factory) || (o->dir != factory->dir && o->dir != opposite)) {
    StartTaskActivity(o, act_wait, kRecycleRetry, 1, true);
    return;
  }
  StartTaskActivity(o, act_recycle_enter, kRecycleTicks, 0, true);
  o->action_target = factory;
  o->state = 2;
  TPoint to{factory->x, factory->y};
  if (o->footprint == kRecycleFootprint && o->dir != factory->dir) to = hex_step(to.x, to.y, opposite);
  o->to_x = static_cast<int16_t>(to.x);
  o->to_y = static_cast<int16_t>(to.y);
  StartTaskActivity(factory, act_wait, kRecycleTicks, 0, true);
  finish(o);
  drop_cargo(o);
  if (SimulationHooks.set_unit_selected) SimulationHooks.set_unit_selected(o, 0);
  if (SimulationHooks.add_history_event) SimulationHooks.add_history_event(o->side, kRecycleHistoryEvent, o->side);
}

void place_teleport_exit(PQMUnit o, const TQMTask& task) {
  wait_in_place(o, waiting_cannot(), true);
  TQMBuilding* teleport = task.param1 != 0 ? building_part(object_by_number(task.param1)) : nullptr;
  if (o->x != task.x || o->y != task.y || teleport == nullptr || !is_teleport(teleport)) {
    TellSide(o->side, 446, kTextMs);
  } else {
    if (teleport->teleport_x != 0) RemoveSpec(teleport->teleport_x, teleport->teleport_y, kTeleportKind);
    if (AddSpec(task.x, task.y, kTeleportKind, o->side)) {
      teleport->teleport_x = task.x;
      teleport->teleport_y = task.y;
      RebuildStatusSpecs();
    } else {
      TellSide(o->side, 446, kTextMs);
    }
  }
  finish(o);
}

void place_hidden_camera(PQMUnit o, int32_t x, int32_t y) {
  wait_in_place(o, waiting_cannot(), true);
  const bool hideout = hex_distance(o->x, o->y, x, y) <= 1 && !hex_out_of_map(x, y) &&
                       env_destroyable(map::Hex(x, y).environment_object);
  if (hideout) {
    map::PlaceSeeingSource(o->side, x, y, upgrade_value(kUpgradeSeeingSourceRange, o->side), -1, 0);
  } else {
    TellSide(o->side, 448, kTextMs);
  }
  finish(o);
}

bool contamination_pending(int32_t x, int32_t y) {
  for (const TImpact& impact : impact_list()) {
    if (impact.type == kImpactContamination && impact.x == x && impact.y == y) return true;
  }
  return false;
}

void contaminate_at_path_end(PQMUnit o, int32_t x, int32_t y) {
  if (hex_distance(o->x, o->y, x, y) > kContaminateReach || !is_siberium_source_at(x, y, -1)) {
    finish(o);
    return;
  }
  if (contamination_pending(x, y)) {
    TellSide(o->side, 447, kTextMs);
    finish(o);
    return;
  }
  o->dir = static_cast<uint8_t>(hex_direction(o->x, o->y, x, y));
  o->state = 4;
  StartTaskActivity(o, act_contaminate, kContaminateTicks, 0, true);
  set_other_flag(o, true);
  o->nostop = 0;
}

void tame_at_path_end(PQMUnit o, PQMUnit preferred) {
  const PQMUnit creature = nearest_tameable(o, preferred);
  if (creature == nullptr) {
    TellSide(o->side, 460, kTextMs);
    o->activity = act_none;
    o->activity_changed = true;
    finish(o);
    return;
  }
  const int32_t d = hex_direction(o->x, o->y, creature->x, creature->y);
  if (o->dir == d) {
    StartTaskActivity(o, act_tame, kTameTicks, 0, true);
    o->action_target = creature;
    return;
  }
  // The shorter way round; a creature straight behind is reached turning left.
  if ((d - o->dir + 6) % 6 < 3) {
    StartTaskActivity(o, act_turn_right, kTurnTicks, 0, true);
    o->step_dir = static_cast<uint8_t>((o->dir + 1) % 6);
  } else {
    StartTaskActivity(o, act_turn_left, kTurnTicks, 0, true);
    o->step_dir = static_cast<uint8_t>((o->dir + 5) % 6);
  }
}

void place_object_at_path_end(PQMUnit o) {
  if (is_person_of_class(o, {kClassSoldier}) && human_class_type(o) != kClassTypeApeman) {
    o->state = 2;
    StartTaskActivity(o, act_place_object, kPlaceObjectTicks, 0, false);
    set_other_flag(o, true);
    return;
  }
  o->activity = act_none;
  finish(o);
}

}  // namespace work
}  // namespace

bool WorkTaskInReach(PQMUnit object, int32_t search_result) {
  using namespace work;
  const PQMUnit o = object;
  if (o == nullptr || o->tasks == nullptr) return false;
  const char code = o->tasks->code;
  const PQMUnit target = o->tasks->target.get();
  if (target == nullptr) {
    finish(o);
    return true;
  }
  switch (code) {
    case 'A':
      if (!is_person_of_class(o, {kClassTiger, kClassSlinger}) || search_result != -1) return false;
      finish(o);
      return true;
    case 'l':
      return heal_in_reach(o, target);
    case 'r':
      return work_beside(o, target, vehicle_needs_repair(target), start_repair_vehicle_work);
    case 'o':
      return work_beside(o, target, building_needs_repair(target, o), start_repair_building_work);
    case 'h':
      return work_beside(o, target, target->activity == act_construction, start_build_work);
    case 'k':
      return hack_in_reach(o, target);
    case 'q':
      return teleport_in_reach(o, target);
    default:
      return false;
  }
}

bool WorkTaskAtPathEnd(PQMUnit object) {
  using namespace work;
  const PQMUnit o = object;
  if (o == nullptr || o->tasks == nullptr) return false;
  const TQMTask& task = *o->tasks;
  const PQMUnit target = task.target.get();
  switch (task.code) {
    case 'A':
      attack_object_at_path_end(o, target);
      return true;
    case '|':
      attack_hex_at_path_end(o, task.x, task.y);
      return true;
    case '&':
    case '%':
      wait_in_place(o, waiting_cannot(), true);
      if (CanAttackHex(o, task.x, task.y)) start_attack_hex(o, task.x, task.y);
      return true;
    case 'n':
      if (target == nullptr) return false;
      wait_in_place(o, waiting_cannot(), true);
      if (can_attack(o, target)) start_attack_activity(o, target);
      return true;
    case 'Y':
      if (target == nullptr) return false;
      dismantle_at_path_end(o, target, task.x, task.y);
      return true;
    case 'Q':
      if (target == nullptr) return false;
      recycle_at_path_end(o, target);
      return true;
    case 'L':
      place_teleport_exit(o, task);
      return true;
    case 'g':
      place_hidden_camera(o, task.x, task.y);
      return true;
    case 'G':
      contaminate_at_path_end(o, task.x, task.y);
      return true;
    case 'T':
      tame_at_path_end(o, target);
      return true;
    case 'p':
      place_object_at_path_end(o);
      return true;
    default:
      // '~', '^' and every code without an action here end at the path's end.
      return false;
  }
}

}  // namespace simulation
