/*
 * Keeps the table of macro slots and decides which macro owns each game object. Ownership is held
 * in two places that must agree: the object's mc_commands and the slot's units list; attack and
 * patrol macros also mirror their members in a list of their own. set_unit_macro and McTakeUnit
 * move objects in, while McReleaseUnit sends a leaver to a macro that remembers it. Taking kinds
 * hold objects through McBeginTaking, McTakeUnit and McEndTaking, called in that order. Raising an
 * event can run script code that changes the table, so the functions here finish their own updates
 * first.
 */
#include "macros/macro_constants.h"
#include "macros/macro_slots.h"

#include <algorithm>
#include <string>

#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/defend_macro.h"
#include "macros/repair_macro.h"
#include "macros/move_macro.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "macros/withdraw_macro.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"

namespace macros {

TMacrosState Macros;

namespace {

using simulation::TQMHuman;
using simulation::TQMVehicle;

bool is_taking_kind(uint8_t kind) { return kind == kMcDefend || kind == kMcRepair || kind == kMcWithdraw; }
// The kinds that keep their members in the unit list and remember objects.
bool keeps_members(uint8_t kind) {
  return kind == kMcBase || kind == kMcMove || kind == kMcAttack || kind == kMcPatrol || kind == kMcSkirmish ||
         kind == kMcCustom;
}

// Both the number and the resolved object must match, so an entry for a gone object is not
// mistaken for a new object that got the same number.
int32_t find_place(const TMcList& list, PQMUnit object) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].number == object->cislo && list[i].get() == object) return static_cast<int32_t>(i);
  return -1;
}

bool in_list(const TMcList& list, PQMUnit object) { return find_place(list, object) >= 0; }

// The member list a kind keeps in its own record (attack, patrol), nil for others.
TMcList* record_members(TMcSlot& slot) {
  if (slot.attack) return &slot.attack->members;
  if (slot.patrol) return &slot.patrol->members;
  return nullptr;
}

// The candidate list of a taking kind chosen by spec; nil for none.
TMcList* candidates(TMcSlot& slot, int32_t spec) {
  if (slot.kind == kMcWithdraw && slot.withdraw) return &slot.withdraw->candidates;
  if (slot.kind == kMcDefend && slot.defend) return &slot.defend->candidates;
  if (slot.kind == kMcRepair && slot.repair) {
    if (spec == 0) return &slot.repair->repairers;
    if (spec == 1) return &slot.repair->patients;
    if (spec == 2) return &slot.repair->extra_patients;
  }
  return nullptr;
}

// The unit-list place of the object, erased (a move macro keeps 0 in it).
void vacate(TMcSlot& slot, int32_t place) {
  // Zeroing the place instead of erasing it keeps units in step with member_states, which is
  // indexed the same way. McCompactUnits later closes the gaps in both lists together.
  if (slot.kind == kMcMove) {
    slot.units[static_cast<size_t>(place)] = TObjectRef();
    return;
  }
  slot.units.erase(slot.units.begin() + place);
}

// The kind forgets a member that left (base jobs, attack and patrol lists).
void forget(int32_t index, PQMUnit object) {
  TMcSlot& slot = McSlot(index);
  if (slot.kind == kMcBase) McBaseForgetUnit(index, object->cislo);
  // The removal is done inside the argument, so it happens in the game as well as in the editor;
  // only the complaint about a missing entry is limited to the editor.
  if (TMcList* members = record_members(slot)) McCheck(McListRemove(object->cislo, *members), 4);
}

// The kind takes in an object that just joined at the end of its unit list.
void join(int32_t index, PQMUnit object) {
  // The object must already be the last entry of units, because a move macro is given its place as
  // the list size, counted from 1. Attack and patrol slots must have their record by now, since
  // record_members is dereferenced without a test.
  TMcSlot& slot = McSlot(index);
  switch (slot.kind) {
    case kMcMove: McMoveJoin(index, static_cast<int32_t>(slot.units.size())); break;
    case kMcAttack:
    case kMcPatrol: McListPush(object->cislo, *record_members(slot)); break;
    case kMcBase:
    case kMcSkirmish:
    case kMcCustom: break;
    default: McCheck(false, 6);
  }
}

// `McDetachUnit`: the object leaves macro slot `from`, which remembers it
// unless it is a taking kind.
void McDetachUnit(PQMUnit object, int32_t from) {
  // The object's mc_commands is left as it was, so the caller must set it afterwards. When the
  // remembered list is full the object is not noted, and this macro will not get it back through
  // McReleaseUnit.
  TMcSlot& m = McSlot(from);
  const int32_t place = find_place(m.units, object);
  McCheck(place >= 0, 2);
  if (place >= 0) vacate(m, place);
  if (m.kind == kMcBase || m.kind == kMcAttack || m.kind == kMcPatrol) forget(from, object);
  else McCheck(keeps_members(m.kind) || is_taking_kind(m.kind), 7);
  if (!is_taking_kind(m.kind) && static_cast<int32_t>(m.remembered.size()) < kMcListCapacity)
    m.remembered.push_back(TObjectRef(object));
}

// The slot of the macro an object belongs to, -1 when none or not in use.
int32_t member_slot(PQMUnit object) {
  if (object->mc_commands <= 0) return -1;
  // The low byte only finds the slot; comparing the whole number rejects a stale one. An object
  // still carrying 5 after slot 5 was reused as 261 counts as belonging to no macro.
  const int32_t index = McSlotOf(object->mc_commands);
  const TMcSlot& slot = McSlot(index);
  return slot.kind != kMcFree && slot.id == object->mc_commands ? index : -1;
}

// Whether the object may join the slot: there is room for it.
bool has_room(const TMcSlot& slot) { return static_cast<int32_t>(slot.units.size()) < kMcListCapacity; }

}  // namespace

void McRaise(int32_t event, int32_t a, int32_t b) { duza::RaiseDuzaEvent2(event, a, b); }

void McRaise(int32_t event, int32_t a, int32_t b, int32_t c, int32_t d) {
  duza::RaiseDuzaEventList(event, {a, b, c, d});
}

void McScriptWarning(const char* text) { duza::DuzaRuntimeError(duza::DuzaMachine.DuzaCurrentThread, text); }

void McAssert(bool holds, const char* text) {
  if (holds || !foundation::ProcessState.isEditorProgram) return;
  throw foundation::EAssertionFailed(text, "macros", 0);
}

void McCheck(bool holds, int32_t n) {
  if (holds || !foundation::ProcessState.isEditorProgram) return;
  throw foundation::EAssertionFailed("Mc - internal error " + std::to_string(n) + ".", "macros", 0);
}

void McClearAll() {
  for (TMcSlot& slot : Macros.slots) slot = TMcSlot{};
  Macros.used_count = 0;
  Macros.taking_slot = -1;
}

void McClearSlot(int32_t index) {
  TMcSlot& slot = McSlot(index);
  const int32_t id = slot.id;
  // Assigning a fresh slot also destroys the kind's record, as the slot owns it through a
  // unique_ptr. Pointers into that record are dead after this.
  slot = TMcSlot{};
  slot.id = id;
}

// Slot 5 gives 5, then 261, then 517; slot 0 would start at 0, which means no macro, so it starts
// at 256. The slot stays free until the creator writes its kind, so a second call before that
// returns the same slot.
int32_t McAllocate() {
  for (int32_t index = 0; index < kMacroSlots; ++index) {
    TMcSlot& slot = McSlot(index);
    if (slot.kind != kMcFree) continue;
    McClearSlot(index);
    Macros.used_count = std::max(Macros.used_count, index + 1);
    int32_t number = slot.id == 0 ? index : slot.id + kMacroSlots;
    if (number == 0) number = kMacroSlots;
    return number;
  }
  return -1;
}

bool McExists(int32_t number) {
  if (number <= 0) return false;
  const TMcSlot& slot = McSlot(McSlotOf(number));
  return slot.id == number && slot.kind != kMcFree;
}

int32_t McLiveSlot(int32_t number, uint8_t kind) {
  return McExists(number) && McSlot(McSlotOf(number)).kind == kind ? McSlotOf(number) : -1;
}

// After an event the index alone proves nothing, since a handler may have closed the macro and put
// a new one in its slot. The new one has a different number, which the id comparison catches.
bool McStillLive(int32_t index, int32_t id) {
  const TMcSlot& slot = McSlot(index);
  return slot.id == id && slot.kind != kMcFree;
}

// An unowned object joins if there is room. An owned one moves only when this slot is strictly
// more important: a newcomer of importance 50 merely remembers an object held at 50, while one of
// 60 takes it. The caller must have written the slot's id and importance before, as both are used
// here. A positive result is also the object's place in units, counted from 1.
int32_t set_unit_macro(PQMUnit object, int32_t index) {
  TMcSlot& s = McSlot(index);
  if (object == nullptr) {
    McAssert(false, "set_unit_macro: nonexistent unit");
    return 0;
  }
  if (object->mc_commands > 0) {
    const int32_t from = member_slot(object);
    McCheck(from >= 0, 1);
    if (from >= 0) {
      if (McSlot(from).importance >= s.importance || !has_room(s)) {
        if (static_cast<int32_t>(s.remembered.size()) < kMcListCapacity && !in_list(s.remembered, object))
          s.remembered.push_back(TObjectRef(object));
        return 0;
      }
      McDetachUnit(object, from);
    }
  }
  // Owned objects have passed this test above, so a full list is met here only by objects that had
  // no macro or carried a stale number.
  if (!has_room(s)) {
    object->mc_commands = 0;
    return 0;
  }
  object->mc_commands = s.id;
  s.units.push_back(TObjectRef(object));
  simulation::ClearTasks(object);
  return static_cast<int32_t>(s.units.size());
}

// The caller must have taken the object out of its old units list first; this only finds the next
// owner. The strict comparison lets the lowest slot win among equals. Only the best slot is tested
// for room, so if it is full the object ends up with no macro.
void McReleaseUnit(PQMUnit object) {
  int32_t best = -1;
  for (int32_t i = 0; i < Macros.used_count; ++i) {
    const TMcSlot& slot = McSlot(i);
    if (!keeps_members(slot.kind) || slot.importance == kRegistryImportance || !in_list(slot.remembered, object))
      continue;
    if (best < 0 || slot.importance > McSlot(best).importance) best = i;
  }
  if (best >= 0 && has_room(McSlot(best))) {
    TMcSlot& slot = McSlot(best);
    object->mc_commands = slot.id;
    // Compacting must come before the push, because join takes the list size as the new member's
    // place.
    McCompactUnits(best);
    slot.units.push_back(TObjectRef(object));
    join(best, object);
    slot.remembered.erase(slot.remembered.begin() + find_place(slot.remembered, object));
  } else {
    object->mc_commands = 0;
  }
  simulation::ClearTasks(object);
}

// Entries are moved down in place, which works because kept never passes i. With 120 entries, 3 of
// them zero and 5 naming gone objects, 112 remain; with 90 entries the gone ones would stay and
// only the zeros go.
void McCompactUnits(int32_t index) {
  TMcSlot& slot = McSlot(index);
  const bool drop_gone = slot.units.size() >= 100;
  size_t kept = 0;
  for (size_t i = 0; i < slot.units.size(); ++i) {
    const TObjectRef& r = slot.units[i];
    if (r.number <= 0 || (drop_gone && r.get() == nullptr)) continue;
    slot.units[kept] = r;
    if (slot.member_states_made && i < slot.member_states.size()) slot.member_states[kept] = slot.member_states[i];
    ++kept;
  }
  slot.units.resize(kept);
  if (slot.member_states_made) slot.member_states.resize(kept);
}

// The lists are cleared without releasing the objects in them, so this suits a slot that has no
// members yet. Looking in both lists before each add stops duplicates, also when crews are on: for
// a list of a driver and then his vehicle, the driver brings the vehicle, and its own entry is
// then skipped.
void McSetUnits(int32_t index, const duza::TDuzaVar& list, bool with_crews) {
  TMcSlot& slot = McSlot(index);
  slot.units.clear();
  slot.remembered.clear();
  if (list.tag != duza::kVarList) return;
  const auto in_slot = [&slot](PQMUnit o) { return in_list(slot.units, o) || in_list(slot.remembered, o); };
  const auto driverless_manual = [](PQMUnit o) {
    const TQMVehicle* v = simulation::vehicle_part(o);
    return v != nullptr && v->control == kManualControl && v->driver.get() == nullptr;
  };
  const auto add = [&](PQMUnit o) {
    if (o != nullptr && !in_slot(o) && !(with_crews && driverless_manual(o))) set_unit_macro(o, index);
  };
  for (const duza::TDuzaVar& item : list.Items()) {
    const PQMUnit o = simulation::object_by_number(duza::var_to_int(item));
    if (o == nullptr || in_slot(o)) continue;
    if (with_crews && driverless_manual(o)) continue;
    set_unit_macro(o, index);
    if (!with_crews) continue;
    if (const TQMVehicle* v = simulation::vehicle_part(o); v != nullptr && v->control == kManualControl)
      add(v->driver.get());
    // Being inside a vehicle is not enough, since a passenger is inside too; the vehicle comes
    // along only if this person is its driver. The kind is tested before the cast, which would be
    // invalid for another kind of object.
    if (const TQMHuman* p = simulation::person_part(o))
      if (const PQMUnit c = p->inside.get(); c != nullptr && c->kind == simulation::kKindVehicle &&
                                             static_cast<const TQMVehicle*>(c)->driver.get() == o)
        add(c);
  }
}

void McSetParams(int32_t index, const duza::TDuzaVar& list) { McSlot(index).params = McParseParams(list); }

// An item is a bare index, a list with just an index, or an index and a value; a missing value
// counts as 1. The items [3, 20], 5 and [7] give parameter 3 the value 20 and parameters 5 and 7
// the value 1. A later item overrides an earlier one for the same index.
std::array<int8_t, 11> McParseParams(const duza::TDuzaVar& list) {
  std::array<int8_t, 11> params{};
  if (list.tag != duza::kVarList) return params;
  for (const duza::TDuzaVar& item : list.Items()) {
    int32_t n = 0, value = 1;
    if (item.tag == duza::kVarList) {
      const auto pair = item.Items();
      if (pair.empty()) continue;
      n = duza::var_to_int(pair[0]);
      if (pair.size() >= 2) value = duza::var_to_int(pair[1]);
    } else {
      n = duza::var_to_int(item);
    }
    // An index outside 1 to 10 is skipped before its value is looked at, so [12, 500] is ignored
    // while [3, 500] raises the range error.
    if (n < 1 || n > 10) continue;
    if (value < -128 || value > 127)
      throw foundation::ERangeError("Macro parameter " + std::to_string(n) + " value " + std::to_string(value) +
                                    " out of -128..127");
    params[static_cast<size_t>(n)] = static_cast<int8_t>(value);
  }
  return params;
}

std::vector<int32_t> McGetUnits(int32_t index, int32_t spec) {
  TMcSlot& slot = McSlot(index);
  std::vector<int32_t> numbers;
  if (is_taking_kind(slot.kind)) {
    if (const TMcList* list = candidates(slot, spec)) numbers = McListNumbers(*list);
  } else {
    for (const TObjectRef& r : slot.units)
      if (r.number > 0) numbers.push_back(r.number);
    for (const TObjectRef& r : slot.remembered)
      if (r.number > 0) numbers.push_back(r.number);
  }
  // Members come first, so the cut falls on the remembered objects: 150 members and 80 remembered
  // give all 150 and the first 50 of the others.
  if (numbers.size() > static_cast<size_t>(kMcListCapacity)) numbers.resize(kMcListCapacity);
  return numbers;
}

// False means that the object does not exist or the kind takes no units. True does not promise
// membership, because an object held by an equally or more important macro is only remembered.
bool McAddUnit(int32_t index, int32_t number, int32_t spec) {
  TMcSlot& slot = McSlot(index);
  const PQMUnit object = simulation::object_by_number(number);
  if (object == nullptr) return false;
  if (in_list(slot.units, object) || in_list(slot.remembered, object)) return true;
  McCompactUnits(index);
  switch (slot.kind) {
    case kMcBase:
    case kMcSkirmish:
    case kMcCustom: set_unit_macro(object, index); return true;
    case kMcMove:
      // A result of 0 means the object did not enter units, so the kind must not be told of a new
      // member.
      if (set_unit_macro(object, index) > 0) McMoveJoin(index, static_cast<int32_t>(slot.units.size()));
      return true;
    case kMcAttack:
    case kMcPatrol:
      if (set_unit_macro(object, index) > 0) McListPush(number, *record_members(slot));
      return true;
    case kMcDefend:
    case kMcRepair:
    case kMcWithdraw:
      if (TMcList* list = candidates(slot, spec)) {
        // Removing before pushing keeps the number single in the list and moves it to the end.
        McListRemove(number, *list);
        McListPush(number, *list);
      }
      return true;
    default: return false;
  }
}

bool McRemoveUnit(int32_t index, int32_t number, int32_t spec) {
  TMcSlot& slot = McSlot(index);
  const PQMUnit object = simulation::object_by_number(number);
  if (is_taking_kind(slot.kind)) {
    TMcList* list = candidates(slot, spec);
    // Candidates are removed by number, so this also works for an object that no longer exists.
    if (list == nullptr || !McListRemove(number, *list)) return false;
    if (slot.kind == kMcWithdraw) McIntArrayRemove(number, slot.withdraw->withdrawn);
    if (object != nullptr && object->mc_commands == slot.id && slot.id > 0) {
      const int32_t place = find_place(slot.units, object);
      if (place >= 0) {
        // The entry must go before the release, which does not touch this slot's units list.
        slot.units.erase(slot.units.begin() + place);
        McReleaseUnit(object);
      }
    }
    return true;
  }
  if (object == nullptr) return false;
  const int32_t place = find_place(slot.units, object);
  const int32_t kept = find_place(slot.remembered, object);
  if (place < 0 && kept < 0) return false;
  // The object is only remembered here and belongs elsewhere, so its owner and tasks are left
  // alone.
  if (place < 0) {
    slot.remembered.erase(slot.remembered.begin() + kept);
    return true;
  }
  vacate(slot, place);
  if (slot.kind == kMcBase || slot.kind == kMcAttack || slot.kind == kMcPatrol) forget(index, object);
  McReleaseUnit(object);
  return true;
}

bool Close_mc(int32_t number) {
  if (!McExists(number)) return false;
  const int32_t index = McSlotOf(number);
  TMcSlot& slot = McSlot(index);
  // Without this a released member could be handed straight back to the macro being closed, which
  // is still live at this point.
  slot.remembered.clear();
  // Members leave first: each goes back to a macro that remembers it.
  const TMcList members = slot.units;
  for (const TObjectRef& r : members)
    if (const PQMUnit o = r.get(); o != nullptr && o->mc_commands == number) McReleaseUnit(o);
  // The kind's close function runs before the slot is cleared, while its record still exists.
  switch (slot.kind) {
    case kMcRegistry: McRegistryClose(index); break;
    case kMcAttack: McAttackClose(index); break;
    case kMcPatrol: McPatrolClose(index); break;
    case kMcDefend: McDefendClose(index); break;
    default: break;  // the other kinds' records go with the slot
  }
  McClearSlot(index);
  return true;
}

void McCloseAll() {
  for (int32_t i = 0; i < Macros.used_count; ++i)
    if (McSlot(i).kind != kMcFree) Close_mc(McSlot(i).id);
}

void McDoneAndClose(int32_t number, int32_t state) {
  // The macro is still live when its handler runs. If the handler closes it, Close_mc finds the
  // number dead and does nothing, even if the slot already holds a new macro.
  McRaise(kEventMcDone, number, state);
  Close_mc(number);
}

// The list is built with rising keys, equal keys in slot order, and then read backwards. Key 257
// puts registries above every signed byte. With slots 1 and 3 at importance 10, slot 2 a registry
// and slot 4 at 50, the list is 1, 3, 4, 2 and the run order 2, 4, 3, 1.
std::vector<int32_t> McTickOrder() {
  struct TEntry {
    int32_t index, key;
  };
  std::vector<TEntry> order;
  order.reserve(static_cast<size_t>(Macros.used_count));
  for (int32_t i = 0; i < Macros.used_count; ++i) {
    const TMcSlot& slot = McSlot(i);
    McAssert(slot.kind <= kMcLastKind, "Unsupported macro!");
    if (slot.kind == kMcFree || slot.kind == kMcCustom || slot.kind > kMcLastKind) continue;
    if (slot.kind == kMcRegistry) {
      order.push_back({i, 257});
      continue;
    }
    const int32_t key = slot.importance;
    const auto at = std::find_if(order.begin(), order.end(), [key](const TEntry& e) { return e.key > key; });
    order.insert(at, {i, key});
  }
  std::vector<int32_t> run;
  run.reserve(order.size());
  for (auto e = order.rbegin(); e != order.rend(); ++e) run.push_back(e->index);
  return run;
}

void McTickAll() {
  // The order is fixed before the first tick, so a macro made during the pass in a slot outside it
  // waits for the next pass. The kind is read again at each turn because an earlier tick may have
  // freed the slot.
  for (const int32_t index : McTickOrder()) {
    switch (McSlot(index).kind) {
      case kMcBase: McBaseTick(index); break;
      case kMcMove: McMoveTick(index); break;
      case kMcRegistry: McRegistryTick(index); break;
      case kMcAttack: McAttackTick(index); break;
      case kMcPatrol: McPatrolTick(index); break;
      case kMcWithdraw: McWithdrawTick(index); break;
      case kMcDefend: McDefendTick(index); break;
      case kMcRepair: McRepairTick(index); break;
      case kMcSkirmish: McSkirmishTick(index); break;
      default: break;  // ended or reused earlier in this pass
    }
  }
}

void McBeginTaking(int32_t index) {
  McCheck(Macros.taking_slot == -1, 10);
  Macros.taking_slot = index;
  TMcSlot& slot = McSlot(index);
  McCheck(is_taking_kind(slot.kind), 19);
  for (const TObjectRef& r : slot.units) {
    if (const PQMUnit o = r.get()) {
      McCheck(o->mc_commands == slot.id, 8);
      // The members stay in units but are marked as unclaimed with 0. McTakeUnit stamps those
      // still wanted, and McEndTaking lets go of the rest.
      if (o->mc_commands == slot.id) o->mc_commands = 0;
    }
  }
}

// Only a strictly less important holder gives way, and a stale number counts as no holder. Room in
// the slot is not tested here.
bool McCanTake(int32_t index, PQMUnit object) {
  if (object->mc_commands <= 0) return true;
  const int32_t from = member_slot(object);
  McCheck(from >= 0, 3);
  return from < 0 || McSlot(from).importance < McSlot(index).importance;
}

int32_t McTakeUnit(PQMUnit object) {
  const int32_t index = Macros.taking_slot;
  McCheck(index >= 0, 17);
  if (index < 0) return 0;
  TMcSlot& slot = McSlot(index);
  // A member kept from the previous tick is just stamped again, without an event and with its
  // tasks intact.
  if (in_list(slot.units, object)) {
    object->mc_commands = slot.id;
    return slot.id;
  }
  if (const int32_t from = member_slot(object); from >= 0) {
    // The importance is only asserted; the detaching follows whatever the outcome, so McCanTake
    // should have agreed before this call.
    McCheck(McSlot(from).importance < slot.importance, 9);
    McDetachUnit(object, from);
    simulation::ClearTasks(object);
  }
  if (!has_room(slot)) {
    object->mc_commands = 0;
    return 0;
  }
  const int32_t id = slot.id;
  int32_t event = kEventMcWithdrawTakesUnit;
  if (slot.kind == kMcDefend) event = kEventMcDefendTakesUnit;
  if (slot.kind == kMcRepair) event = kEventMcRepairTakesUnit;
  McCheck(is_taking_kind(slot.kind), 18);
  slot.units.push_back(TObjectRef(object));
  object->mc_commands = id;
  // The event comes last, when the list and the object already agree, and the id was copied
  // because a handler may close the macro.
  McRaise(event, id, object->cislo);
  return id;
}

// With members A and B of which only A was taken again, A stays, B is released with a return
// event, and the result is 1. References to gone objects are dropped without an event.
int32_t McEndTaking(int32_t index) {
  McCheck(Macros.taking_slot == index, 11);
  TMcSlot& slot = McSlot(index);
  McCheck(is_taking_kind(slot.kind), 20);
  const int32_t id = slot.id;
  int32_t event = kEventMcWithdrawReturnsUnit;
  if (slot.kind == kMcDefend) event = kEventMcDefendReturnsUnit;
  if (slot.kind == kMcRepair) event = kEventMcRepairReturnsUnit;
  std::vector<PQMUnit> leaving;
  size_t kept = 0;
  for (const TObjectRef& r : slot.units) {
    const PQMUnit o = r.get();
    if (o != nullptr && o->mc_commands > 0) {
      slot.units[kept++] = r;
      continue;
    }
    if (o != nullptr) leaving.push_back(o);
  }
  slot.units.resize(kept);
  // The bracket is closed and the list settled before the first event, so handlers find a
  // consistent slot. The slot is not touched after this, and the count returned is the one from
  // before the events.
  Macros.taking_slot = -1;
  const int32_t remaining = static_cast<int32_t>(kept);
  for (const PQMUnit o : leaving) {
    McReleaseUnit(o);
    McRaise(event, id, o->cislo);
  }
  return remaining;
}

void McTaskUnreachable(PQMUnit object) {
  if (object == nullptr) return;
  const int32_t index = member_slot(object);
  if (index >= 0 && McSlot(index).kind == kMcSkirmish) McSkirmishCrateUnreachable(index, object);
}

void McReportSavedVehicle(PQMUnit mechanic, PQMUnit vehicle) {
  const int32_t from = member_slot(mechanic);
  if (from >= 0 && McSlot(from).kind == kMcRepair)
    McRaise(kEventMcRepairSavedVehicle, mechanic->mc_commands, vehicle->cislo);
}

void McReportCapturedVehicle(PQMUnit capturer, PQMUnit vehicle) {
  const int32_t from = member_slot(capturer);
  // The editor insists that the capturer belongs to a live macro; in the game a capturer without
  // one is passed over.
  McAssert(from >= 0, "Assertion failure");
  if (from >= 0 && McSlot(from).kind == kMcRepair)
    McRaise(kEventMcRepairCapturedVehicle, capturer->mc_commands, vehicle->cislo);
}

}  // namespace macros
