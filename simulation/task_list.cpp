/*
 * Keeps an object's linked list of tasks and judges whether its head task may still run.
 * ReplaceTasks, AppendTask and PushTask link an empty node and return it, and the caller must fill
 * it before the list is used again. FinishHeadTask ends the head and may rotate a patrol task,
 * while RemoveTask takes out a chosen node and never rotates. HeadTaskAllowed picks a rule by the
 * head's code, and some of its rules write notes into the head or release a dodge request, so
 * asking is not free of effects.
 */
#include "simulation/task_list.h"

#include <array>
#include <utility>

#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/dodge_requests.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/object_parts.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/objects/world_links.h"
#include "session/synchronised/session_values.h"

namespace simulation {

namespace {

void clear_tree(PQMUnit object) {
  if (object->kind == kKindVehicle) static_cast<TQMVehicle*>(object)->tree = false;
}

// The flag belongs to the whole plan, not to one node, so adding an unflagged task unflags
// everything queued. nostop is then reset; place_building_site uses it to count its retries.
void note_plan(PQMUnit object, bool plan_flag) {
  object->plan_flag = plan_flag;
  if (!plan_flag) object->nostop = 0;
}

TQMTask* last_node(TQMTask* t) {
  while (t != nullptr && t->next != nullptr) t = t->next;
  return t;
}

// Appends node as the last node of the list (an empty list gets it as its head).
void link_at_end(PQMUnit object, TQMTask* node) {
  // Only a list that was empty changes the state, because otherwise the running head task goes on
  // undisturbed. Buildings keep their state.
  if (object->tasks == nullptr) {
    object->tasks = node;
    if (object->kind != kKindBuilding) object->state = 1;
  } else {
    last_node(object->tasks)->next = node;
  }
}

// Neither the link nor the patrol flag is copied. Copying the link would make two lists share
// nodes, and both would later free them.
void copy_fields(TQMTask* to, const TQMTask* from) {
  to->code = from->code;
  to->x = from->x;
  to->y = from->y;
  to->target = from->target;
  to->param1 = from->param1;
  to->param2 = from->param2;
}

bool is_move_code(char c) { return c == 'M' || c == 'a'; }

// A person inside something other than a building, such as a vehicle, gets false here. That is
// narrower than person_in_container in task_movement.cpp.
bool person_inside_building(PQMUnit o) {
  const TQMHuman* p = person_part(o);
  return p != nullptr && is_building(p->inside.get());
}
// Other kinds give -1, so HeadTaskAllowed can compare the answer with weapon numbers without
// checking the kind first.
int32_t vehicle_base_weapon(PQMUnit o) {
  return o->kind == kKindVehicle ? base_weapon(static_cast<TQMVehicle*>(o)->weapon) : -1;
}
// The weapon rule of attack orders: no vehicle or turret whose weapon cannot attack.
bool weapon_may_attack(PQMUnit o) {
  if (o->kind == kKindVehicle) return !is_noncombat_weapon(base_weapon(static_cast<TQMVehicle*>(o)->weapon));
  if (o->kind == kKindBuilding) return !is_noncombat_weapon(base_weapon(static_cast<TQMBuilding*>(o)->turret_weapon));
  return true;
}
// The hex's sight counter for the side's sight slot is above 0; a hex outside the
// grid is never seen.
bool hex_seen_by_side(int32_t x, int32_t y, int32_t side) {
  if (hex_out_of_map(x, y)) return false;
  const int32_t slot = sight_slot_of(side);
  return slot >= 0 && slot < kSideCount && map::SightCounter(x, y, slot) > 0;
}
PQMUnit occupant_of(int32_t x, int32_t y) { return hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant; }

// The collect task: goes on while its hex is unseen or still holds a crate; on a
// seen hex without a crate only while more is to come. Notes reaching the place.
bool collect_allowed(PQMUnit object, TQMTask* head) {
  // On an unseen hex the task goes on and the notes in the head stay untouched.
  if (!hex_seen_by_side(head->x, head->y, object->side)) return true;
  bool allowed = true;
  const PQMUnit there = occupant_of(head->x, head->y);
  if (there == nullptr || there->kind != kKindCrate) {
    head->param1 = 0;
    // The task is refused only when three things meet: another task follows, the place was reached
    // before, and the object carries nothing. As the last task it stays, waiting for new crates.
    allowed = head->next == nullptr || head->param2 != 1 || has_cargo(object, false);
  }
  // Set after the verdict, so an arrival first counts at the next check.
  if (hex_distance(object->x, object->y, head->x, head->y) <= 1) head->param2 = 1;
  return allowed;
}

// The dodge task: only while the served request's owner still wants to move.
bool dodge_allowed(PQMUnit object) {
  TDodgeRequest* req = object->plnena_zadost;
  if (req == nullptr) return false;
  const PQMUnit owner = req->owner;
  // An owner that is releasing a vehicle still counts as wanting to move, even without tasks.
  if (owner != nullptr && (owner->tasks != nullptr || owner->activity == act_release_vehicle)) return true;
  ReleaseDodgeRequest(object);
  return false;
}

bool stand_allowed(TQMTask* head) {
  // A param1 of 0 means no time limit: the object stands until another task is queued behind this
  // one.
  if (head->param1 == 0) return head->next == nullptr;
  if (head->param2 == 0) {
    // The first check stamps the start tick. With param1 100 and a first check at tick 5000, the
    // task is allowed up to tick 5099 and refused at 5100.
    head->param2 = session::SessionValues.current_tick;
    return true;
  }
  return session::SessionValues.current_tick < head->param2 + head->param1;
}

// The research or construction ordered to a person inside a lab or factory.
bool inside_work_allowed(PQMUnit object) {
  if (!person_inside_building(object)) return false;
  const PQMUnit b = static_cast<TQMHuman*>(object)->inside;
  // A building with neither an activity nor a task has no work its occupant could do.
  if (b->activity == act_none && b->tasks == nullptr) return false;
  const int32_t kind = building_kind_of(b);
  if (value_in(kind, {kBuildingWorkshop, kBuildingFactory})) return is_person_of_class(object, {kClassMechanic});
  if (value_in(kind, {kBuildingLab, kBuildingLabHalf, kBuildingLabFull})) return is_person_of_class(object, {kClassScientist});
  return false;
}

}  // namespace

TQMTask* ReplaceTasks(PQMUnit object, bool plan_flag) {
  // Read before ClearTasks, which frees the node that holds the code.
  const char old_code = object->tasks != nullptr ? object->tasks->code : ' ';
  ClearTasks(object);
  TQMTask* node = NewTask();
  object->tasks = node;
  object->plan = 0;
  if (object->kind != kKindBuilding) object->state = 1;
  object->plan_flag = plan_flag;
  // The test is a number range, so an activity numbered between these two would be cancelled as
  // well. The attack belonged to the plan just dropped, so its fire target goes too.
  if (object->activity >= act_attack && object->activity <= act_aim_right) {
    object->activity = act_none;
    object->activity_duration = 2;
    object->faze = 1;
    object->activity_changed = true;
    object->fire_target = nullptr;
  }
  if (!plan_flag) object->nostop = 0;
  // The node returned below is then second in the list, behind the 'c' or 'w'. Callers must fill
  // the returned node and not object->tasks.
  if (old_code == 'c' || old_code == 'w') PushTask(object, true)->code = old_code;
  clear_tree(object);
  return node;
}

TQMTask* AppendTask(PQMUnit object, bool plan_flag) {
  TQMTask* node = NewTask();
  link_at_end(object, node);
  note_plan(object, plan_flag);
  return node;
}

// Unlike ReplaceTasks, this leaves the path steps still held in object->plan and any running
// activity as they are.
TQMTask* PushTask(PQMUnit object, bool plan_flag) {
  TQMTask* node = NewTask();
  node->next = object->tasks;
  object->tasks = node;
  note_plan(object, plan_flag);
  clear_tree(object);
  return node;
}

void FinishHeadTask(PQMUnit object, bool force) {
  TQMTask* head = object->tasks;
  if (head == nullptr) return;
  // These four codes are removed even when they carry the patrol flag, so they do not come round
  // again in a loop.
  const bool rotates = !force && head->patrol && head->code != '^' && head->code != '_' && head->code != 'x' &&
                       head->code != '~';
  if (!rotates) {
    object->tasks = head->next;
    delete head;
  } else if (head->next != nullptr) {
    // The list A, B, C becomes B, C, A. A patrol task that is alone skips both branches and stays
    // the head, so it starts over.
    object->tasks = head->next;
    // Must come before the node is linked at the end. Otherwise the list would close into a ring
    // and last_node would not return.
    head->next = nullptr;
    last_node(object->tasks)->next = head;
  }
  // Runs even when a lone patrol task stayed in place. A caller that needs the old nervousness has
  // to save it, as approach_or_collect does.
  object->nervousness = Definitions.def_micrologic.nervousness_base;
  object->path_a = -1;
  object->path_b = -1;
  clear_tree(object);
}

void RemoveTask(PQMUnit object, TQMTask* node) {
  if (node == nullptr) return;
  if (object->tasks == node) {
    object->tasks = node->next;
    // Only a change of the head clears the flag; removing a later node leaves the current task
    // alone.
    clear_tree(object);
  } else {
    TQMTask* prev = object->tasks;
    while (prev != nullptr && prev->next != node) prev = prev->next;
    if (prev == nullptr) return;  // not of this list: nothing to unlink or free
    prev->next = node->next;
  }
  delete node;
}

void RemoveTaskFor(PQMUnit object, PQMUnit target, char code) {
  for (TQMTask* t = object->tasks; t != nullptr; t = t->next) {
    if (t->code == code && t->target.get() == target) {
      // The node t is freed here, so the loop must not go on to read t->next.
      RemoveTask(object, t);
      return;
    }
  }
}

bool HasTask(PQMUnit object, PQMUnit target, char code) {
  for (const TQMTask* t = object->tasks; t != nullptr; t = t->next) {
    // A null target matches nodes that have no target.
    if (t->code == code && t->target.get() == target) return true;
  }
  return false;
}

void CopyTaskList(PQMUnit source, PQMUnit destination, bool clear_first) {
  if (source == nullptr || destination == nullptr) return;
  // With the same object as source and destination, clearing first leaves nothing to copy.
  if (clear_first) ClearTasks(destination);
  // Collected first, so that copying a list onto itself ends.
  TQMTask* last = last_node(source->tasks);
  for (const TQMTask* t = source->tasks; t != nullptr; t = t->next) {
    copy_fields(AppendTask(destination, source->plan_flag), t);
    if (t == last) break;
  }
}

void MoveTasksTo(PQMUnit source, PQMUnit destination) {
  // Moving a list onto itself would append one copy for each node removed and not end.
  if (source == nullptr || destination == nullptr || source == destination) return;
  while (source->tasks != nullptr) {
    copy_fields(AppendTask(destination, source->plan_flag), source->tasks);
    // RemoveTask is used because FinishHeadTask would rotate a patrol node to the end, and the
    // loop would not end.
    RemoveTask(source, source->tasks);
  }
}

void SetPatrolFlags(PQMUnit object) {
  if (person_inside_building(object)) return;
  for (TQMTask* t = object->tasks; t != nullptr; t = t->next) t->patrol = true;
}

void ClearPatrolFlags(PQMUnit object) {
  for (TQMTask* t = object->tasks; t != nullptr; t = t->next) t->patrol = false;
}

bool CloseWaypointLoop(PQMUnit object, int32_t target_number, int32_t x, int32_t y, bool ignore_last, char code) {
  TQMTask* head = object->tasks;
  // A loop consists of moves, so any other order opens it again. Testing the head's flag is enough
  // to decide whether there is something to clear.
  if (!is_move_code(code)) {
    if (head != nullptr && head->patrol) ClearPatrolFlags(object);
    return false;
  }
  if (head == nullptr || head->next == nullptr) return false;
  TQMTask* prev = nullptr;
  TQMTask* match = nullptr;
  for (TQMTask* t = head; t != nullptr; prev = t, t = t->next) {
    // A target number of 0 or an x of 0 means that this way of comparing is not used. A numbered
    // target must also still exist.
    const bool same_place = (target_number != 0 && t->target.number == target_number && t->target.get() != nullptr) ||
                            (x != 0 && t->x == x && t->y == y);
    if (same_place && (t->code == code || (is_move_code(t->code) && is_move_code(code)))) {
      match = t;
      break;
    }
    // The waypoint just appended is never matched against itself.
    if (ignore_last && t->next != nullptr && t->next->next == nullptr) break;
  }
  // prev is the node before the place where the search stopped. If it already patrols, a loop
  // exists and this waypoint opens it. A match at the head leaves prev null and skips this test.
  if (prev != nullptr && prev->patrol) {
    ClearPatrolFlags(object);
    return false;
  }
  if (match == nullptr) return false;
  TQMTask* start = match;
  // In A, B, C, D, B the match is the first B, so A runs once and the rest repeats. In A, B, B
  // fewer than two nodes follow the match, and the loop takes in the whole list.
  if (match->next == nullptr || match->next->next == nullptr) start = head;
  for (TQMTask* t = start; t != nullptr; t = t->next) {
    t->patrol = true;
    if (t->code == 'M') t->code = 'a';
  }
  return true;
}

bool HeadTaskAllowed(PQMUnit object) {
  TQMTask* head = object->tasks;
  if (head == nullptr) return true;
  // This local hides the function is_building for the rest of the method, which is why the rules
  // below compare kinds or ask is_building_of_kind.
  const bool is_building = object->kind == kKindBuilding;
  const bool is_vehicle = object->kind == kKindVehicle;
  const PQMUnit target = head->target;
  // The cast is needed for codes 130 and 131, which are negative where char is signed and would
  // miss their cases.
  switch (static_cast<unsigned char>(head->code)) {
    case '!': case 'u': return person_inside_building(object);
    case '%': case '&': return is_person_of_class(object, {kClassBazookaMan});
    case '*': return is_person_of_class(object, {kClassSoldier, kClassNoble}) && object->nation == kNationArabian;
    case '2': case '3': return is_building_of_kind(object, {kBuildingBreastwork, kBuildingBunker, kBuildingTurret});
    case '4': return stand_allowed(head);
    case '6': case '}':
      // The task lasts while the hex is out of sight or something stands there, and ends once the
      // hex is seen empty.
      return !hex_seen_by_side(head->x, head->y, object->side) || occupant_of(head->x, head->y) != nullptr;
    case '7': case '8':
      return is_building_of_kind(object, {kBuildingControlTower}) || vehicle_base_weapon(object) == kWeaponArabianControlTower;
    case '9': case 'b': case 'i': case 'j': case 'W': case '_': case 'x': case 'y': return is_building;
    case '<': return (!is_building || is_depot_like(object)) && is_depot_like(target);
    case '>': return dodge_allowed(object);
    case 'A': return weapon_may_attack(object);
    case 'B':
      return is_person_of_class(object, {kClassEngineer}) || vehicle_base_weapon(object) == kWeaponAmericanCrane ||
             vehicle_base_weapon(object) == kWeaponRussianCrane;
    case 'C': case 'N': return can_carry(object);
    case 'D': case 'd': return is_vehicle && static_cast<TQMVehicle*>(object)->control == kControlRemote;
    case 'G': return is_person_of_class(object, {kClassScientist}) && object->nation == kNationArabian;
    case 'I': return can_be_invisible(object);
    case 'K': return is_vehicle && object->nation == kNationArabian && !object->self_destructing;
    case 'L': return is_person_of_class(object, {kClassScientist}) && object->nation == kNationRussian;
    case 'M': {
      if (is_building) return false;
      const TQMHuman* p = person_part(object);
      // Refuses to walk to the container the person is already inside.
      return p == nullptr || target == nullptr || p->inside.get() != target;
    }
    case 'O': return true;
    case 'Q': return is_vehicle && static_cast<TQMVehicle*>(object)->vehicle_type != kVehicleMastodont;
    case 'T': return can_tame(object, nullptr);
    case 'Y': return is_person_of_class(object, {kClassEngineer, kClassApemanEngineer});
    case 'Z': case 'z': return is_person_of_class(object, {kClassDesertWarrior});
    case '[': return inside_work_allowed(object);
    case ']': return is_building && target != nullptr && target->kind == kKindBuilding;
    // These tasks give way as soon as a task is queued behind them, unless that task is part of a
    // patrol loop.
    case '^': case '~': return head->next == nullptr || head->next->patrol;
    case 'c': case 'w': return is_person_of_class(object, {kClassSoldier, kClassNoble}) && can_act(object);
    case 'g': return can_place_hidden_camera(object);
    case 'h': return can_construct(object, target);
    case 'k': return can_hack(object) && target != nullptr && target->side != object->side;
    case 'l': return can_heal(object);
    case 'm': return has_cargo(object, true);
    case 'n': return is_person_of_class(object, {kClassSniper});
    case 'o': return can_repair_building(object, target);
    case 'p': return can_plant_charge(object);
    case 'r': return can_repair_vehicle(object);
    case 's': return !is_building && collect_allowed(object, head);
    // This task lives from steps already found: with no plan left, or with another task waiting,
    // it is dropped.
    case '{': return head->next == nullptr && object->plan != 0;
    case '|': {
      if (!weapon_may_attack(object)) return false;
      const int32_t t = object->attack_type;
      return t == kAttackBazooka || t == kAttackMortar || t == kAttackRocket || t == kAttackFlame || t == kAttackKamikaze ||
             t == kAttackSiberiteRocket || WeaponAttacksGround(object);
    }
    case 130: return person_part(object) != nullptr && target != nullptr && target->kind == kKindVehicle;
    case 131: return person_part(object) != nullptr;
    // A code without its own case is open to everything except buildings, so a new task for
    // buildings needs a case here.
    default: return !is_building;
  }
}

namespace {

// The task codes with a name, sorted by code.
constexpr std::array<std::pair<char, std::string_view>, 71> kTaskNames{{
    {'!', "ukolrekvalifikuj"},     {'%', "ukolSpaceShifting"},    {'&', "ukolTimeShifting"},
    {'*', "ukolfire"},             {'+', "ukolutec"},             {'-', "ukolanim"},
    {'2', "ukolRebuildToBunker"},  {'3', "ukolRebuildToTurret"},  {'4', "ukolStuj"},
    {'5', "ukolTransfer"},         {'6', "ukolAttackFogObject"},  {';', "ukolDuzaEvent"},
    {'<', "ukoltransport"},        {'>', "ukoluhni"},             {'?', "ukolblbost"},
    {'A', "ukolutok"},             {'B', "ukolstav"},             {'C', "ukolvezmi"},
    {'D', "ukolUnlink"},           {'E', "ukolnastup"},           {'F', "ukolvolno"},
    {'G', "ukolContaminate"},      {'H', "ukolhlidat"},           {'I', "ukolMakeInvisible"},
    {'J', "ukolvyjed"},            {'K', "ukolSelfDestruction"},  {'L', "ukolPlaceTeleportExi"},
    {'M', "ukoljed"},              {'N', "ukolvezmineco"},        {'O', "ukolrefuel"},
    {'P', "ukolpopojed"},          {'Q', "ukolRecycle"},          {'R', "ukolotoc"},
    {'S', "ukolhlasse"},           {'T', "ukolochoc"},            {'U', "ukolvystup"},
    {'V', "ukolvyloznekam"},       {'W', "ukolplaceweapon"},      {'X', "ukolRefuelling"},
    {'Y', "ukolDismantle"},        {'Z', "ukolCarabineOn"},       {'^', "ukolagrhledejcile"},
    {'_', "ukolpause"},            {'a', "ukolagrjed"},           {'b', "ukolupgrade"},
    {'c', "ukollehni"},            {'d', "ukolLink"},             {'e', "ukolvlez"},
    {'f', "ukolBuildBehemoth"},    {'g', "ukolPlaceHiddenCamer"}, {'h', "ukolpomstav"},
    {'i', "ukolzkoumej"},          {'j', "ukolkonstruuj"},        {'k', "ukolHack"},
    {'l', "ukolheal"},             {'m', "ukolCargoUnload"},      {'n', "ukolSoporific"},
    {'o', "ukoloprstav"},          {'p', "ukolplace"},            {'q', "ukolTeleport"},
    {'r', "ukolrepair"},           {'s', "ukolsbirej"},           {'t', "ukoltlac"},
    {'u', "ukolvylez "},           {'v', "ukolvyloz"},            {'w', "ukolvstan"},
    {'x', "ukolcancel"},           {'y', "ukolTransportStop"},    {'z', "ukolSabreOn"},
    {'|', "ukolutoknamisto"},      {'~', "ukolhledejcile"},
}};

}  // namespace

// Codes in use without an entry, such as ',', '/' and '{', give "unknown". The views point at
// constants and stay valid.
std::string_view TaskCodeName(char code) {
  for (const auto& [c, name] : kTaskNames) {
    if (c == code) return name;
  }
  return "unknown";
}

}  // namespace simulation
