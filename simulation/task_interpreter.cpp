/*
 * Runs the task at the head of an object's list. ExecuteHeadTask drops head tasks the object may
 * not perform, hands persons inside buildings to their own routine, and stops while an activity is
 * running. Otherwise first_dispatch may rewrite, replace or consume the head, and the resulting
 * one-letter code selects an immediate handler, the movement tasks or nothing. Handlers start
 * longer work by setting activity, activity_duration and faze. A handler that returns without
 * finishing its task leaves it at the head to be tried again, which is how waiting for room or
 * resources works.
 */
#include "simulation/task_interpreter.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/display_clock.h"
#include "foundation/process_helpers.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/text/language_texts.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "simulation/impacts.h"
#include "simulation/definitions/definitions.h"
#include "simulation/power.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/idle_step.h"
#include "simulation/map_bounds.h"
#include "simulation/object_creation.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"
#include "simulation/task_list.h"
#include "simulation/task_movement.h"
#include "simulation/task_services.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {
// Kept apart from the helpers of the other files of the unity build.
namespace interp {

// Durations of animations 1..33 in ticks.
constexpr std::array<int32_t, 34> kAnimationDurations{0,  1,  20, 20, 40, 20, 40, 40, 40, 65, 50, 20,
                                                      20, 20, 20, 20, 40, 30, 40, 30, 35, 35, 15, 15,
                                                      15, 15, 50, 60, 2,  5,  3,  3,  1,  5};
constexpr int32_t kKneelDown = 11;  // the animation of a mount kneeling down
constexpr int32_t kKneeling = 12;   // the animation of a mount that kneels
// As param1 of an upgrade task this names no module, so upgrade leaves a lab's type at
// kNoBuildingType and ends the order before any cost is checked.
constexpr int32_t kNoModule = 255;
constexpr int32_t kNoBuildingType = 255;
constexpr int32_t kArtifactsPerSide = 15;
constexpr int32_t kBadlyWounded = 250;
constexpr int32_t kInvisibilitySound = 0;

void finish(PQMUnit o) { FinishHeadTask(o, false); }

void side_text(int32_t side, int32_t text, int32_t ms) { TellSide(side, text, ms); }
bool of_player_side(PQMUnit o) { return o->side == foundation::GameTables.PlayerSide; }
void player_hint(PQMUnit o, const std::u16string& text, int32_t ms) {
  if (of_player_side(o) && SimulationObjectsHooks.add_hint) SimulationObjectsHooks.add_hint(text, ms, 0, -1, -1);
}
// The display clock of a refused order: now + 1000 ms.
void alert_later(PQMUnit o) { o->alert_clock = static_cast<int32_t>(foundation::DisplayNowMs()) + 1000; }
void refresh(int32_t what, PQMUnit o) { RefreshInterface(what, o); }
void script_event(std::string_view name, const std::vector<int32_t>& args) { RaiseTaskEvent(name, args); }
PQMUnit selection_leader() { return SimulationObjectsHooks.selection_leader ? SimulationObjectsHooks.selection_leader() : nullptr; }

TQMBuilding* as_building(PQMUnit o) { return building_part(o); }
TQMVehicle* as_vehicle(PQMUnit o) { return vehicle_part(o); }
TQMHuman* as_person(PQMUnit o) { return person_part(o); }

// A duration divided by a side's upgrade percentage; an upgrade of 0 or less leaves it.
int32_t scaled_by_upgrade(int32_t duration, int32_t upgrade, int32_t side) {
  // The division drops the remainder. A duration of 600 at 150 percent becomes 60000 / 150 = 400,
  // and at 100 percent it stays 600.
  const int32_t percent = upgrade_value(upgrade, side);
  return percent > 0 ? duration * 100 / percent : duration;
}


// The resource shortage of a building: the player's hint, the side's message and the alert.
void tell_cannot_pay(PQMUnit o, int32_t hint_ms) {
  // A hint_ms of 0 leaves out the hint only; the side's message and the alert clock follow in any
  // case. construct relies on this for its repeated attempts.
  if (hint_ms > 0) player_hint(o, foundation::GetText(455), hint_ms);
  side_text(o->side, 455, 3000);
  alert_later(o);
}

// --- First dispatch -------------------------------------------------------------------

// The object on (x, y) when the owner's sight slot sees it (its seen counter for
// the slot is above 0); nil otherwise.
PQMUnit seen_object_at(PQMUnit owner, int32_t x, int32_t y) {
  const PQMUnit there = hex_occupant(x, y);
  const int32_t slot = sight_slot_of(owner->side);
  // The slot indexes the seen array below, so a side without a slot in 0 to kSideCount - 1 must be
  // turned away here. An empty hex gives the same nil as an unseen object.
  if (there == nullptr || slot < 0 || slot >= kSideCount) return nullptr;
  return there->seen[static_cast<size_t>(slot)] > 0 ? there : nullptr;
}

void retarget_head(PQMUnit o, char code, PQMUnit target) {
  // The task is changed in place, so its coordinates, parameters and successors stay. Callers in
  // first_dispatch return false afterwards, which lets the new code be carried out in the same
  // call.
  o->tasks->code = code;
  o->tasks->target = target;
}

// '\': leave the vehicle, make way, board again.
void leave_and_board_again(PQMUnit o) {
  TQMHuman* person = as_person(o);
  // Vehicle and applicability are worked out before the task is finished. A person must sit in a
  // vehicle, and a vehicle must have a driver; otherwise the order just ends.
  TQMVehicle* vehicle = person != nullptr ? as_vehicle(person->inside) : as_vehicle(o);
  const bool applies = person != nullptr ? vehicle != nullptr : vehicle != nullptr && vehicle->driver != nullptr;
  finish(o);
  if (!applies) return;
  // When the vehicle itself has the same order at its head, the person leaves the job to it, so
  // the sequence is not queued twice.
  if (person != nullptr && vehicle->tasks != nullptr && vehicle->tasks->code == '\\') return;
  const bool flag = o->plan_flag;
  // Tasks are pushed at the front, so they are written in reverse: 'U' runs first, then '/', then
  // 'E' with the vehicle as its target. The target has to be set right after the first push, while
  // 'E' is still the head.
  PushTask(o, flag)->code = 'E';
  o->tasks->target = vehicle;
  PushTask(o, flag)->code = '/';
  PushTask(o, flag)->code = 'U';
}

void everybody_out(PQMUnit o) {
  if (TQMBuilding* b = as_building(o)) {
    // Occupant slots count from 1 to occupant_count, and a slot may be empty.
    for (int32_t i = 1; i <= b->occupant_count; ++i) {
      if (const PQMUnit p = b->occupants[static_cast<size_t>(i)]) PushTask(p, o->plan_flag)->code = 'u';
    }
  } else if (TQMHuman* p = as_person(o); p != nullptr && as_building(p->inside) != nullptr) {
    PushTask(p, o->plan_flag)->code = 'u';
  }
  finish(o);
}

// Returns true when the call ends here.
bool first_dispatch(PQMUnit o) {
  TQMTask* head = o->tasks;
  switch (head->code) {
    case '6': {
      // The task names a hex and, in param1, the kind of object expected there. It turns into an
      // attack only when such an object is seen; otherwise it stays '6' and goes on to the
      // movement tasks.
      const PQMUnit there = seen_object_at(o, head->x, head->y);
      if (there != nullptr && there->kind == head->param1) {
        o->plan = 0;
        retarget_head(o, 'A', there);
      }
      return false;
    }
    case '<':
      if (TQMBuilding* b = as_building(o)) {
        // Resource kind 0 or a missing target cancels the transport link. Otherwise the target
        // becomes the transport and the low byte of param1 its resource kind. The order is used up
        // here, hence the true result.
        if (head->param1 == 0 || head->target == nullptr) {
          b->transport = nullptr;
        } else {
          b->transport = head->target.get();
          b->res_kind = static_cast<uint8_t>(head->param1 & 0xFF);
        }
        finish(o);
        return true;
      }
      return false;
    case '\\':
      leave_and_board_again(o);
      return false;
    case 's':
      // The search begins behind the head. One later '5', 'm' or 'v' is enough to turn this task
      // into 'C'; with none of them it stays 's'.
      for (TQMTask* t = head->next; t != nullptr; t = t->next) {
        if (t->code == '5' || t->code == 'm' || t->code == 'v') {
          head->code = 'C';
          break;
        }
      }
      return false;
    case '{':
      o->mode_x = o->x;
      o->mode_y = o->y;
      return false;
    case '}':
      // An object seen on the hex is captured if this unit can do so, else attacked. With nothing
      // seen the task keeps its code and continues as a movement task.
      if (const PQMUnit seen = seen_object_at(o, head->x, head->y)) {
        retarget_head(o, can_do_action_on(o, seen, at_capture, false, false) ? 'e' : 'A', seen);
      }
      return false;
    case kTaskEverybodyOut:
      everybody_out(o);
      return false;
    default:
      return false;
  }
}

// --- Immediate tasks -------------------------------------------------------------------

bool is_immediate(char c) {
  // This list decides the routing: a listed code is run by immediate, while others go to
  // ExecuteMovementTask, or are left alone when the object is a building.
  static constexpr std::string_view kImmediate = "*-2379;]DFHIKRSUWZ_xbcdijmuwyz";
  return c != '\0' && kImmediate.find(c) != std::string_view::npos;
}
bool is_no_action(char c) {
  // The cast matters where char is signed: code 131 would read as -125 there, miss the exception
  // below and be thrown out by the lower bound. 131 is the one code above '~' that is let through.
  const auto u = static_cast<unsigned char>(c);
  if (u == 131) return false;
  if (u < '%' || u > '~') return true;
  static constexpr std::string_view kNoAction = "'().014:=?@J[\\`";
  return kNoAction.find(c) != std::string_view::npos;
}

void fire_charge(PQMUnit o) {
  if (TQMHuman* p = as_person(o)) {
    // charge is a 1-based index into specs, with 0 for none. Only a spec whose kind is 128 or more
    // as an unsigned byte is reset to 0. The person's charge is cleared even when the index is out
    // of range.
    if (p->charge > 0 && p->charge <= WorldState.specs_count) {
      TSpec& spec = WorldState.specs[static_cast<size_t>(p->charge)];
      if (static_cast<uint8_t>(spec.kind) >= 128) spec.kind = 0;
    }
    finish(o);
    p->charge = 0;
    return;
  }
  finish(o);
}

void set_free_mode(PQMUnit o, bool free) {
  o->unitmode = free;
  if (free) {
    if (can_act(o)) o->state = 3;
  } else {
    // Leaving free mode records the present hex in mode_x and mode_y. State 4 is set without
    // condition, whereas state 3 needs a unit that can act.
    o->state = 4;
    o->mode_x = o->x;
    o->mode_y = o->y;
  }
  finish(o);
  refresh(kRefreshUnitPanel, o);
  if (selection_leader() != nullptr) {
    TSideStatus& status = RulesState.SideStatus[o->side];
    status.selected_free = free;
    status.selected_guarding = !free;
  }
}

void join_base(PQMUnit o) {
  TQMBuilding* b = as_building(o);
  TQMBuilding* target = as_building(o->tasks->target);
  // Only the main depot of a base can take in a building, which must be within the base's range
  // and belong to a different base.
  if (b != nullptr && b->base > 0 && BaseMainDepot(b->base) == o && target != nullptr && InBaseRange(target, b->base) &&
      target->base != b->base) {
    // The old base number is kept because both bases need their power recomputed, the one that
    // lost the building as well as the one that gained it. A factory takes its extensions, slots 1
    // to 5, along.
    const int32_t old_base = target->base;
    target->base = b->base;
    if (building_kind_of(target) == kBuildingFactory) {
      for (size_t i = 1; i <= 5; ++i) {
        if (TQMBuilding* ext = as_building(target->extensions[i])) ext->base = b->base;
      }
    }
    UpdateBasePower(old_base);
    UpdateBasePower(b->base);
  }
  finish(o);
}

void turn_to_target(PQMUnit o) {
  TQMTask* head = o->tasks;
  // The unit leaves the grid before the turn is tested, so that its own old cells do not count as
  // an obstacle. If the new direction does not fit, the old one is restored, and the unit is put
  // back either way.
  RemoveFromGridWithPrevious(o, false);
  const PQMUnit target = head->target.get();
  const int32_t tx = target != nullptr ? target->x : head->x;
  const int32_t ty = target != nullptr ? target->y : head->y;
  const uint8_t old_dir = o->dir;
  o->dir = static_cast<uint8_t>(hex_direction(o->x, o->y, tx, ty));
  if (!CanPlaceUnit(o)) o->dir = old_dir;
  PlaceUnitWithPrevious(o, false);
  // The turn is finished only when another task waits. As the last task it stays at the head, so
  // the unit goes on facing its target in later calls.
  if (o->tasks != nullptr && o->tasks->next != nullptr) finish(o);
}

bool kneeling_now(PQMUnit mount) { return mount->activity == act_anim && mount->anim_state == kKneeling; }

void get_out(PQMUnit o) {
  if (o->activity == act_teleport) return;
  // The branches that start a kneel or make the driver leave return without finishing the task
  // here. A later call that finds no driver, or the person outside, falls through to the finish at
  // the end.
  if (has_driver(o)) {
    if (is_chassis31(o) && can_act(o) && !kneeling_now(o)) {
      StartKneel(o);
    } else {
      DriverLeaveVehicle(o);
    }
    return;
  }
  if (TQMHuman* p = as_person(o)) {
    if (TQMVehicle* v = as_vehicle(p->inside)) {
      if (is_chassis31(v) && can_act(v) && !kneeling_now(v) && can_act(o)) {
        StartKneel(v);
        return;
      }
      // A vehicle with tasks of its own keeps its driver, and the order is dropped. The exceptions
      // are a stunned driver, or one below 250 health whom wounded_still_able rejects.
      if (v->tasks == nullptr || p->stun > 0 || (p->health < kBadlyWounded && !wounded_still_able(p))) {
        DriverLeaveVehicle(v);
        return;
      }
    }
  }
  finish(o);
}

// The factory that makes a weapon for the building: the task's target, or the first
// fitting one of the building's base.
PQMUnit weapon_factory(TQMBuilding* b, int32_t weapon) {
  if (const PQMUnit target = b->tasks->target) return target;
  return FactoryForWeapon(b, weapon);
}

void order_weapon(PQMUnit o) {
  TQMBuilding* b = as_building(o);
  TQMTask* head = o->tasks;
  if (b != nullptr) {
    // The weapon is the upper part of param2: 1280 / 256 = 5 means weapon 5. construct unpacks the
    // same packing when the factory runs the order.
    if (const PQMUnit factory = weapon_factory(b, head->param2 / 256)) {
      // The order joins the end of the factory's list as a 'j' task with this building as target,
      // so the factory knows whom the weapon is for. This building meanwhile waits with the
      // factory as its action_target.
      TQMTask* order = AppendTask(factory, false);
      order->code = 'j';
      order->param1 = head->param1;
      order->param2 = head->param2;
      order->target = o;
      StartTaskActivity(o, act_await_weapon, 35, 1, true);
      o->action_target = factory;
    } else {
      side_text(o->side, 455, 3000);
    }
  }
  finish(o);
}

void upgrade(PQMUnit o) {
  TQMBuilding* b = as_building(o);
  if (b == nullptr || building_definition(b->druh).upgraded_to < 0) {
    finish(o);
    return;
  }
  const int32_t kind = building_kind_of(b);
  const int32_t param1 = o->tasks->param1;
  int32_t type = kNoBuildingType;
  // A lab takes the building chosen by param1 as its next type; other kinds follow the fixed
  // upgraded_to of their definition.
  if (kind >= kBuildingLab && kind <= kBuildingLabFull) {
    if (param1 != kNoModule) type = building_type_of(param1, b->nation);
  } else {
    type = building_type_of(building_definition(b->druh).upgraded_to, b->nation);
  }
  if (type == kNoBuildingType || type == 0) {
    finish(o);
    return;
  }
  std::array<int32_t, 4> credit{};
  if (CheckBuildingCost(type, b->base, credit, true)) {
    UpgradeBuilding(b, param1);
    b->force_redraw = true;
    b->action_params[3] = 0;
    b->activity_changed = true;
    b->state = 4;
    b->activity_duration = building_definition(type).time * 20;
    b->faze = 0;
    refresh(kRefreshBuildMenus, nullptr);
  } else {
    tell_cannot_pay(o, 10000);
  }
  finish(o);
}

void rebuild(PQMUnit o, char code) {
  TQMBuilding* b = as_building(o);
  if (b == nullptr) {
    finish(o);
    return;
  }
  // The order stays at the head until the building is empty. A call with occupants tells the one
  // in slot 1 to leave and returns before any cost is checked.
  if (b->occupant_count > 0) {
    if (const PQMUnit first = b->occupants[1]) PushTask(first, o->plan_flag)->code = 'u';
    return;
  }
  std::array<int32_t, 5> refund{};
  BuildingValue(b, refund, Definitions.game_constants.rebuildratio);
  const int32_t type = building_type_of(code == '2' ? kBuildingBunker : kBuildingTurret, b->nation);
  // A turret counts against the limit of computer-controlled vehicles, so it is refused when that
  // limit is reached. A bunker skips this test.
  if (building_kind(type) == kBuildingTurret && !side_below_vehicle_limit(b->side, kControlComputer)) {
    TellUnitLimit(o, kControlComputer);
    finish(o);
    return;
  }
  // Slots 1 to 3 of the old building's value, taken at rebuildratio, are set against the price of
  // the new type.
  std::array<int32_t, 4> credit{0, refund[1], refund[2], refund[3]};
  if (!CheckBuildingCost(type, b->base, credit, true)) {
    side_text(o->side, 455, 3000);
    alert_later(o);
    finish(o);
    return;
  }
  ChangeBuildingType(b, type);
  b->activity_changed = true;
  b->state = 4;
  // A definition time of 30 gives 600 ticks, and a build speed of 120 percent shortens that to
  // 500.
  b->activity_duration = scaled_by_upgrade(building_definition(type).time * 20, kUpgradeBuildSpeed, b->side);
  b->faze = 1;
  b->health = 1;
  b->maxhealth = 1;
  refresh(kRefreshBuildLists, nullptr);
  UpdateBasePower(b->base);
  finish(o);
}

void lie_down(PQMUnit o) {
  TQMHuman* p = as_person(o);
  if (p->crawl) {
    finish(o);
    return;
  }
  int32_t d = p->dir;
  // The search starts from the current direction and writes the free one into d. With no free
  // direction the person waits 6 ticks and the task is kept for another try.
  if (!FindFreeDirection(p, d)) {
    StartTaskActivity(p, act_wait, 6, 0, false);
    return;
  }
  // The grid entry goes before position, direction and footprint change and is placed again after
  // them; removing it later would work from the new values and leave the old cells marked.
  RemoveFromGrid(p, true);
  StartTaskActivity(p, act_lie_down, 10, 0, true);
  const int32_t turn = WrapHexDir(d - p->dir);
  // Turns 0, 1 and 5 are the three forward directions: the person moves onto the free hex and
  // faces along d. Otherwise the hex is kept and the person faces away from d. From direction 1, a
  // free 2 is a move, while a free 4 gives turn 3 and direction 1 again.
  if (turn == 0 || turn == 1 || turn == 5) {
    p->dir = static_cast<uint8_t>(d);
    p->step_dir = static_cast<uint8_t>(d);
    p->x += HexDirCol[static_cast<size_t>(d)];
    p->y += HexDirRow[static_cast<size_t>(d)];
    // The recorded mode hex moves with the person under plan_flag, so lying down does not count as
    // having left it.
    if (p->plan_flag) {
      p->mode_x = p->x;
      p->mode_y = p->y;
    }
  } else {
    p->dir = static_cast<uint8_t>(WrapHexDir(d + 3));
    p->step_dir = 6;
  }
  p->footprint = 2;
  p->crawl = true;
  UpdateHumanStats(p);
  Place_unit(p, true);
  finish(o);
  refresh(kRefreshUnitPanel, o);
}

void stand_up(PQMUnit o) {
  TQMHuman* p = as_person(o);
  // Only the activity is started here; crawl stays set. The step direction is the opposite of the
  // facing, for example 4 for a person facing 1.
  if (p->crawl) {
    StartTaskActivity(p, act_stand_up, 15, 0, true);
    p->step_dir = static_cast<uint8_t>(WrapHexDir(p->dir + 3));
  }
  finish(o);
}

void lie_or_stand(PQMUnit o, char code) {
  if (!is_person_of_class(o, {kClassSoldier, kClassNoble}) || !can_act(o)) {
    finish(o);
    return;
  }
  if (code == 'c') {
    lie_down(o);
  } else {
    stand_up(o);
  }
}

void link_remote(PQMUnit o, bool lead) {
  TQMTask* head = o->tasks;
  if (as_vehicle(o) != nullptr) {
    // '7' links the task's target to the person param1; 'd' links this vehicle to the target.
    const PQMUnit person = lead ? head->target.get() : object_by_number(head->param1);
    const PQMUnit vehicle = lead ? o : head->target.get();
    if (person != nullptr && vehicle != nullptr && can_link_more(person) && link_vehicle_to_human(vehicle, person)) {
      // A vehicle that is selected and commandable after the link becomes the selection leader if
      // there is none yet. The test must follow the link, which may change whether it can be
      // commanded.
      if (lead && selection_leader() == nullptr && o->selected == 1 && is_commandable(o) &&
          SimulationObjectsHooks.make_selection_leader) {
        SimulationObjectsHooks.make_selection_leader(o);
      }
      RebuildStatusSpecs();
    }
  }
  finish(o);
}

void research(PQMUnit o) {
  TQMBuilding* b = as_building(o);
  if (b == nullptr) {
    finish(o);
    return;
  }
  if (b->activity == act_construction) return;
  const int32_t tech = o->tasks->param1;
  if (tech >= 1 && tech <= kMaxTechnologies) {
    const tdeftech& def = Definitions.def_techs.techs[static_cast<size_t>(tech)];
    const int32_t lab = def.lab;
    // Technology of the basic lab can be researched in whatever lab takes the order; other
    // technology needs one of the two modules to be of its kind. A module of 0 is an empty place.
    const bool lab_fits = lab == kBuildingLabBasic || (b->module1 != 0 && lab == building_kind(b->module1)) ||
                          (b->module2 != 0 && lab == building_kind(b->module2));
    const auto met = [&](uint8_t t) { return t == 0 || has_technology(b->side, t); };
    if (lab_fits && met(def.requires_[1]) && met(def.requires_[2])) {
      TTechState& state = RulesState.tech_states[static_cast<size_t>(tech)][b->side];
      b->force_redraw = true;
      b->activity = act_research;
      b->activity_changed = true;
      b->research = static_cast<uint8_t>(tech);
      b->activity_duration = def.time * 50;
      // Research resumes from the side's stored progress. With a time of 12 the duration is 600,
      // and a stored 240 continues at 240. A fresh start uses 1, so that a progress of 0 keeps
      // meaning not begun.
      b->faze = state.progress == 0 ? 1 : state.progress;
      state.progress = b->faze;
      UpdateBasePower(b->base);
      script_event("ResearchStarted", {tech, b->cislo});
    }
  }
  finish(o);
}

// The making time of a vehicle or weapon in a factory of the kind, before the speed upgrade.
int32_t making_time(TQMBuilding* b, int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
  // A part number of 0 or beyond its table adds no time, so one function serves both whole
  // vehicles and single weapons.
  const auto part_time = [](auto& table, int32_t n, int32_t max) { return n >= 1 && n <= max ? table[static_cast<size_t>(n)].time : 0; };
  int32_t t = part_time(Definitions.def_vehicles.weapons, weapon, Definitions.def_max_weapons);
  // The upgrade applies to the rocket alone, so it must come before the other parts are added. A
  // weapon time of 40 at 50 percent enters the sum as 20.
  if (weapon == kWeaponAmericanSiberiteRocket || weapon == kWeaponRussianSiberiteRocket)
    t = t * upgrade_value(kUpgradeWeaponMakingTime, b->side) / 100;
  t += part_time(Definitions.def_vehicles.chassis, chassis, Definitions.def_max_chassis) + part_time(Definitions.def_vehicles.engines, engine, Definitions.def_max_engines) +
       part_time(Definitions.def_vehicles.controls, control, Definitions.def_max_controls);
  const int32_t kind = building_kind_of(b);
  // The sum becomes ticks by the kind of building: parts of 12 take 360 ticks in a workshop and
  // 240 in a factory.
  if (kind == kBuildingWorkshop) return t * 30;
  if (kind == kBuildingFactory) return t * 20;
  // Another kind is a broken order: the editor reports it, the game keeps the sum.
  if (foundation::ProcessState.isEditorProgram) foundation::AssertFail("Unknown doba_konstrukce", "task_interpreter", __LINE__);
  return t;
}

void construct(PQMUnit o) {
  TQMBuilding* b = as_building(o);
  TQMTask* head = o->tasks;
  const int32_t kind = b != nullptr ? building_kind_of(b) : -1;
  if (kind != kBuildingWorkshop && kind != kBuildingFactory) {
    FinishHeadTask(o, true);
    return;
  }
  // Two part numbers share one parameter, low byte first: 770 = 3 * 256 + 2 is chassis 2 with
  // engine 3.
  const int32_t chassis = head->param1 & 0xFF, engine = head->param1 >> 8 & 0xFF;
  const int32_t control = head->param2 & 0xFF, weapon = head->param2 >> 8 & 0xFF;
  b->construct = {chassis, engine, control, weapon};
  // The limit is tested before anything is paid, and only for remote and computer control.
  if ((control == kControlRemote || control == kControlComputer) && !side_below_vehicle_limit(b->side, control)) {
    TellUnitLimit(o, control);
    FinishHeadTask(o, true);
    return;
  }
  if (chassis != 0) {
    if (PayVehicle(chassis, engine, control, b->base, weapon)) {
      b->activity = act_produce;
      b->action_target = nullptr;
      b->faze = 1;
      // faze begins at 1, so the added 1 keeps the full length: 600 ticks of making run from 1 to
      // 601.
      b->activity_duration = scaled_by_upgrade(making_time(b, chassis, engine, control, weapon), kUpgradeProductionSpeed, b->side) + 1;
      head->x = 0;
      finish(o);
      UpdateBasePower(b->base);
      script_event("VehicleConstructionStarted", {b->cislo, chassis, engine, control, weapon});
      // The vehicle is counted for its side when the making starts, not when it is ready.
      if (control == kControlRemote) RulesState.SideStatus[b->side].remote_count += 1;
      if (control == kControlComputer) RulesState.SideStatus[b->side].computer_count += 1;
    } else {
      // The hint comes with the first refusal only; the side hears every retry.
      tell_cannot_pay(o, head->x != 0 ? 0 : head->patrol || head->next != nullptr ? 20000 : 10000);
      // x serves as the mark of an earlier refusal. The task is not finished, so after the blocked
      // activity of 35 ticks payment is tried again; success clears the mark.
      head->x = 1;
      StartTaskActivity(o, act_production_blocked, 35, 1, true);
    }
    return;
  }
  // Chassis 0 means a weapon alone. The target is copied to action_target before the task is
  // finished, because the task holds the only use of it here.
  if (PayWeapon(weapon, b->base)) {
    b->activity = act_produce;
    b->action_target = head->target.get();
    b->faze = 1;
    b->activity_duration = scaled_by_upgrade(making_time(b, 0, 0, 0, weapon), kUpgradeProductionSpeed, b->side) + 1;
    script_event("VehicleConstructionStarted", {b->cislo, 0, 0, 0, weapon});
    FinishHeadTask(o, true);
    UpdateBasePower(b->base);
  } else {
    // Unlike a vehicle order, an unpaid weapon order is dropped at once and not retried.
    tell_cannot_pay(o, 10000);
    finish(o);
  }
}

void occupants_out(PQMUnit o) {
  if (TQMBuilding* b = as_building(o)) {
    for (int32_t i = 1; i <= b->occupant_count; ++i) {
      const PQMUnit p = b->occupants[static_cast<size_t>(i)];
      // An occupant already leaving is passed over, so repeated orders do not pile up 'u' tasks.
      if (p != nullptr && (p->tasks == nullptr || p->tasks->code != 'u')) PushTask(p, o->plan_flag)->code = 'u';
    }
  }
  finish(o);
}

void immediate(PQMUnit o) {
  TQMTask* head = o->tasks;
  // The code is copied first because the handlers finish the head task, after which head must no
  // longer be read.
  const char code = head->code;
  switch (code) {
    case '*':
      fire_charge(o);
      return;
    case '-':
      StartTaskActivity(o, act_anim, AnimationDuration(head->param1), 0, true);
      o->anim_state = head->param1;
      finish(o);
      return;
    case '7':
      link_remote(o, false);
      return;
    case '8':
      if (const PQMUnit target = head->target) unlink_remote_vehicle(target);
      finish(o);
      RebuildStatusSpecs();
      return;
    case '9': {
      const int32_t artifact = head->param1;
      if (artifact >= 1 && artifact <= kArtifactsPerSide) {
        const int32_t state = WorldState.artifact_use_table[o->side][static_cast<size_t>(artifact)];
        if (state >= 2 && state <= 15) script_event("ArtifactUsed", {o->side, artifact, head->x, head->y});
      }
      finish(o);
      return;
    }
    case ';': {
      // The event number is taken out before the finish for the same reason, and the event is
      // raised only once the task is gone.
      const int32_t event = head->param1;
      finish(o);
      script_event("DuzaEvent", {event});
      return;
    }
    case ']':
      join_base(o);
      return;
    case 'D':
      if (as_vehicle(o) != nullptr) unlink_remote_vehicle(o);
      finish(o);
      if (as_vehicle(o) != nullptr) {
        DropFocusIfUncommandable(o);
        RebuildStatusSpecs();
      }
      return;
    case 'F':
    case 'H':
      set_free_mode(o, code == 'F');
      return;
    case 'I':
      if (can_be_invisible(o)) {
        if (SimulationObjectsHooks.unit_special_sound) SimulationObjectsHooks.unit_special_sound(o, kInvisibilitySound);
        o->activity = act_go_invisible;
        o->action_params[1] = head->param1;
        o->faze = 0;
        o->activity_duration = Definitions.game_constants.invisibledelay;
      }
      finish(o);
      return;
    case 'K':
      // The flag makes sure the self-destruction hit is queued once, however often the order is
      // given.
      if (!o->self_destructing) {
        queue_hit(1, kAttackSelfDestruction, o, Definitions.game_constants.selfdestruction_damage, o->x, o->y, 0);
        o->self_destructing = true;
      }
      finish(o);
      return;
    case 'R':
      turn_to_target(o);
      return;
    case 'S':
      // The wait lasts param1 ticks, or 35 when that is not positive. The task can end at once
      // because the running activity holds back the next one.
      StartTaskActivity(o, act_wait, head->param1 > 0 ? head->param1 : 35, 0, false);
      finish(o);
      return;
    case 'U':
      get_out(o);
      return;
    case 'W':
      order_weapon(o);
      return;
    case 'Z':
    case 'z':
      if (as_person(o) != nullptr) ChangeActiveAttack(o, code == 'Z' ? 2 : 1);
      finish(o);
      return;
    case '_':
    case 'x':
      finish(o);
      return;
    case 'b':
      upgrade(o);
      return;
    case '2':
    case '3':
      rebuild(o, code);
      return;
    case 'c':
    case 'w':
      lie_or_stand(o, code);
      return;
    case 'd':
      link_remote(o, true);
      return;
    case 'i':
      research(o);
      return;
    case 'j':
      construct(o);
      return;
    case 'm':
      drop_cargo(o);
      finish(o);
      return;
    case 'u':
      occupants_out(o);
      return;
    case 'y':
      if (TQMBuilding* b = as_building(o); b != nullptr && b->transport != nullptr) {
        b->transport = nullptr;
        b->res_kind = 0;
      }
      finish(o);
      return;
    default:
      finish(o);
      return;
  }
}

}  // namespace interp
}  // namespace

void TellUnitLimit(PQMUnit object, int32_t control) {
  if (object->side != foundation::GameTables.PlayerSide) return;
  // A negative limit selects the other text of the pair and is shown without its sign: -5 for
  // remote control gives text 414 with the number 5. Other controls use texts 411 and 412.
  const int32_t limit = vehicle_limit(object->side, control);
  const int32_t text = control == kControlRemote ? (limit >= 0 ? 413 : 414) : (limit >= 0 ? 411 : 412);
  std::u16string shown;
  foundation::FormatText(text, {static_cast<int64_t>(limit < 0 ? -limit : limit)}, shown);
  if (SimulationObjectsHooks.add_hint) SimulationObjectsHooks.add_hint(shown, 10000, 0, -1, -1);
  foundation::ShowSideMessage(object->side, shown, 5000, 0);
}

void RaiseTaskEvent(std::string_view name, const std::vector<int32_t>& args) {
  if (SimulationHooks.script_event_named) SimulationHooks.script_event_named(name, args);
}

void RefreshInterface(int32_t what, PQMUnit object) {
  if (SimulationHooks.interface_refresh) SimulationHooks.interface_refresh(what, object);
}

void TellSide(int32_t side, int32_t text, int32_t ms) {
  foundation::ShowTextMessage(static_cast<uint8_t>(side), text, ms, 0);
}

int32_t AnimationDuration(int32_t animation) {
  // The table has a filler at 0 so that the index equals the animation number; kneeling down,
  // number 11, lasts 20 ticks. A number outside 1 to 33 lasts one tick.
  return animation >= 1 && animation <= 33 ? interp::kAnimationDurations[static_cast<size_t>(animation)] : 1;
}

void StartTaskActivity(PQMUnit object, int32_t activity, int32_t duration, int32_t faze, bool changed) {
  object->activity = activity;
  object->activity_duration = duration;
  object->faze = faze;
  // False leaves the flag as it was; it does not clear a change already reported.
  if (changed) object->activity_changed = true;
}

void ExecuteHeadTask(PQMUnit& object) {
  // 1. Head tasks the object may no longer perform go.
  while (object->tasks != nullptr && !HeadTaskAllowed(object)) {
    object->plan = 0;
    object->expire_stops_to_attack = 0;
    if (!object->tasks->patrol) {
      FinishHeadTask(object, false);
    } else {
      // Ordinary tasks are removed until an allowed one is found, but a patrol task ends the loop.
      // A patrol made up of forbidden tasks therefore cannot keep the call circling.
      FinishHeadTask(object, true);
      break;
    }
  }
  // 2. A person inside a building has its own routine.
  if (const TQMHuman* p = person_part(object); p != nullptr && is_building(p->inside.get())) {
    InsideTaskStep(object);
    return;
  }
  // 3, 4.
  PreTaskStep(object);
  // This is tested after PreTaskStep, which may have emptied the list or started an activity.
  if (object->tasks == nullptr || object->activity != act_none) {
    object->expire_stops_to_attack = 0;
    return;
  }
  // 5, 6.
  if (interp::first_dispatch(object)) return;
  // The head is read afresh because first_dispatch may have finished the last task or pushed new
  // ones. A '\' order that applies, for instance, arrives here as 'U' and is run straight away.
  if (object->tasks == nullptr) return;
  const char code = object->tasks->code;
  if (interp::is_no_action(code)) return;
  if (interp::is_immediate(code)) {
    interp::immediate(object);
    return;
  }
  // Buildings take no movement tasks; a code left over for one stays at its head and nothing is
  // done.
  if (object->kind == kKindBuilding) return;
  ExecuteMovementTask(object);
}

}  // namespace simulation
