/*
 * Runs attack macros, which send a group of units against the targets a registry has collected.
 * McAttackCreate fills a macro slot and counts itself as a user of the registry; McAttackTick then
 * acts whenever that registry's countdown stands at 1, and McAttackClose gives up the ranks and
 * the user count. The ranks live in the target objects themselves, one per side, so each action
 * wipes those of the previous one before it writes new ones. Events raised during a tick can end
 * the macro, so the tick keeps local copies of what it needs afterwards.
 */
#include "macros/attack_macro.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "DUZA/script_values.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "macros/macro_constants.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "macros/registry_macro.h"
#include "session/session_hooks.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/object_predicates.h"
#include "simulation/unit_properties.h"

namespace macros {

using session::kw;
using session::savestream;

namespace {

// The list mixes plain numbers and pairs. A plain number is a switch whose sign gives its state:
// kOptMurder sets murder to 1, -kOptMurder sets it to 0. A pair is an option followed by its
// value; anything after the second item is ignored, as are shorter lists and unknown options. If
// options is not a list, the record keeps its defaults.
void apply_options(TMcAttack& a, const duza::TDuzaVar& options) {
  if (options.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& e : options.Items()) {
    if (e.tag != duza::kVarList) {
      const int32_t n = duza::var_to_int(e);
      const uint8_t on = n > 0 ? 1 : 0;
      if (n == kOptNoStop || n == -kOptNoStop) a.no_stop = on;
      if (n == kOptMurder || n == -kOptMurder) a.murder = on;
      continue;
    }
    const auto pair = e.Items();
    if (pair.size() < 2) continue;
    const duza::TDuzaVar& value = pair[1];
    switch (duza::var_to_int(pair[0])) {
      case kOptAreaDontLeave: McTargetFromValue(a.area_dont_leave, value); break;
      case kOptRetreatLivesPeople: a.retreat_lives_people = duza::var_to_int(value); break;
      case kOptRetreatLivesVehicles: a.retreat_lives_vehicles = duza::var_to_int(value); break;
      case kOptRetreatAreaPeople: McTargetFromValue(a.retreat_area_people, value); break;
      case kOptRetreatAreaVehicles: McTargetFromValue(a.retreat_area_vehicles, value); break;
      case kOptOutOfFuel: a.out_of_fuel = duza::var_to_int(value); break;
      default: break;
    }
  }
}

bool side_in_range(int32_t side) { return side >= 0 && side < simulation::kSideCount; }

// Writes -1, the mark for no rank. References may outlive their objects, so null and unplaced
// objects are passed over.
void reset_rank(PQMUnit o, int32_t side) {
  if (o != nullptr && o->placed != 0 && side_in_range(side)) o->unsuitable[static_cast<size_t>(side)] = -1;
}

// The ranks of the targets by the weight vector v (see the banner of attack_macro.h).
void rank_targets(const std::vector<PQMUnit>& table, int32_t side) {
  // An empty table must stop here, because value[best] is read further down even when no maximum
  // was found.
  if (table.empty() || !side_in_range(side)) return;
  // The weights come from shared macro state, not from a parameter, so they have to be in place
  // before the call.
  const std::array<double, 3>& k = Macros.weight_v;
  std::vector<double> value(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const PQMUnit t = table[i];
    if (!simulation::can_attack(t)) {
      // A placeholder for targets that cannot be attacked. Their real value depends on the maximum
      // of the others, which is not known yet.
      value[i] = -1;
      continue;
    }
    const simulation::TUnitProperties p = simulation::GetProperties(t);
    // Below 1 this would make the divisions by f blow up, so such a target gets a fixed 100.
    const double f = static_cast<double>(t->health) * p.armour;
    if (f < 1) {
      value[i] = 100;
      continue;
    }
    const double g = p.values[0] * k[0] + p.values[1] * k[1] + p.values[2] * k[2];
    // Dividing g by m amounts to f * g / (sum of the weights). With weights 1, 1, 2, values 10,
    // 20, 5 and f = 200, g is 40, m is 0.02 and the result is 2000. Weights that add up to 0 give
    // m = 0 and take the fixed value instead.
    const double m = k[0] / f + k[1] / f + k[2] / f;
    if (m == 0) {
      value[i] = 100;
      continue;
    }
    value[i] = g / m;
    // Keeps value[best] from being 0 when every target came out at 0, since the ranks divide by
    // it.
    if (value[i] == 0) value[i] = 1;
  }
  double max = 0;
  size_t best = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (value[i] > max) {
      max = value[i];
      best = i;
    }
  }
  // Lies above every ordinary value, so targets that cannot be attacked end up with the highest
  // base rank. For a maximum of 100 it is 121.2.
  const double high = (max + 1) * 1.2;
  for (size_t i = 0; i < table.size(); ++i) {
    if (value[i] == -1) {
      value[i] = high;
      // The scale now refers to the placeholder's value, which pushes the ordinary ranks down.
      best = i;
    }
  }
  for (size_t i = 0; i < table.size(); ++i) {
    // Each rank is a percentage of value[best]. Values 50 and 100 give ranks 50 and 100; with an
    // unattackable target added they become 41 and 83, and that target gets 100. A person's
    // importance then adds a fifth of itself, so 50 adds 10.
    int64_t rank = foundation::Round(100 / value[best] * value[i]);
    if (const simulation::TQMHuman* p = simulation::person_part(table[i]))
      rank += foundation::Round(p->importance / 5.0);
    // A rank is 16 bits wide; every rank the values above give fits.
    rank = std::clamp<int64_t>(rank, -32768, 32767);
    table[i]->unsuitable[static_cast<size_t>(side)] = static_cast<int16_t>(rank);
  }
}

}  // namespace

// Returns the number of the new macro, or -1 if the registry does not exist or no slot can be had.
// The registry is checked first so that a wrong number does not use up a slot.
int32_t McAttackCreate(int32_t importance, int32_t registry, const duza::TDuzaVar& units,
                       const duza::TDuzaVar& options) {
  TMcRegistry* reg = McRegistryOf(registry);
  if (reg == nullptr) return -1;
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  const int32_t index = McSlotOf(number);
  TMcSlot& slot = McSlot(index);
  slot.id = number;
  slot.kind = kMcAttack;
  slot.importance = static_cast<int8_t>(importance);
  // Has to come before the member loop, which accepts only units found in slot.units.
  McSetUnits(index, units, false);
  slot.attack = std::make_unique<TMcAttack>();
  TMcAttack& a = *slot.attack;
  a.number = number;
  a.registry_number = registry;
  // Goes together with the increment below: McAttackClose lowers attack_users only for a bound
  // macro.
  a.bound = true;
  ++reg->attack_users;
  a.side = reg->side;
  if (a.side > 8 && foundation::ProcessState.isEditorProgram && session::SessionHooks.screens.warning)
    session::SessionHooks.screens.warning("McAttack gets from McRegistry side " + std::to_string(a.side));
  if (units.tag == duza::kVarList) {
    for (const duza::TDuzaVar& item : units.Items()) {
      const PQMUnit o = simulation::object_by_number(duza::var_to_int(item));
      // A member must exist, be placed, belong to the registry's side and not be listed already,
      // so a repeated number is taken once.
      if (o == nullptr || o->placed == 0 || o->side != a.side || McListHas(o->cislo, a.members)) continue;
      if (std::none_of(slot.units.begin(), slot.units.end(), [o](const TObjectRef& r) { return r.get() == o; }))
        continue;
      // Old tasks are dropped so that the unit counts as idle, which is what the roaming phase
      // looks for.
      simulation::ClearTasks(o);
      a.members.push_back(TObjectRef(o));
    }
  }
  apply_options(a, options);
  return number;
}

// One action of the macro: wipe old ranks, sort members into retreating and fighting, collect
// targets, then roam, attack or finish. Most of it is skipped unless the registry's countdown is
// at 1.
void McAttackTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  const int32_t own = slot.id;
  TMcAttack& a = *slot.attack;
  const TMcRegistry* reg = McRegistryOf(a.registry_number);
  if (reg == nullptr) {
    // The registry has gone, so -1 is passed where a normal end passes the number of operational
    // members.
    McRaise(kEventMcAttackDone, own, -1);
    Close_mc(own);
    return;
  }
  if (reg->countdown != 1) return;
  // 1. The ranks of the last action go.
  for (const TObjectRef& r : a.targets) reset_rank(r.get(), a.side);
  a.targets.clear();
  // 2. Operational members: the wounded retreat, the others fight.
  int32_t operational = 0;
  std::vector<TObjectRef> fighters;
  for (const TObjectRef& r : a.members) {
    const PQMUnit o = r.get();
    // Members that fail this test stay in the list and are looked at again in the next action.
    if (o == nullptr || o->placed == 0 || o->side != a.side || !simulation::is_operational(o)) continue;
    ++operational;
    const bool person = simulation::is_person(o);
    const int32_t limit = person ? a.retreat_lives_people : a.retreat_lives_vehicles;
    // The limit itself still fights: with a limit of 30, health 29 retreats and 30 does not. The
    // wounded have already been counted as operational, and members that are neither person nor
    // vehicle do not retreat.
    if ((person || simulation::is_vehicle(o)) && o->health < limit) {
      simulation::ClearTasks(o);
      OrderMoveToPlace(o, person ? a.retreat_area_people : a.retreat_area_vehicles);
      continue;
    }
    // Fighters beyond the capacity get no orders in this action, though they too count as
    // operational.
    if (fighters.size() < static_cast<size_t>(kMcListCapacity)) fighters.push_back(TObjectRef(o));
  }
  // 3. The targets: what the registry registered and still exists.
  std::vector<TObjectRef> table;
  for (const int32_t n : reg->registered) {
    const PQMUnit t = simulation::object_by_number(n);
    if (t == nullptr) continue;
    // The table serves the ranking and the choice of where to attack, while a.targets is kept for
    // the reset in the next action and for saving.
    if (table.size() < static_cast<size_t>(kMcListCapacity)) table.push_back(TObjectRef(t));
    if (a.murder == 0 || simulation::is_operational(t)) a.targets.push_back(TObjectRef(t));
  }
  // Looks at the registry's list and not at the table, so numbers whose objects no longer exist
  // count as well.
  const bool registered = !reg->registered.empty();
  // The macro goes on while it still waits for its first target, while no_stop is set, or while
  // there are both targets and operational members. Three targets with no operational member
  // therefore end it, unless one of the flags holds.
  if (a.first_phase != 0 || a.no_stop != 0 || (registered && operational > 0)) {
    // 4.1 Out of fuel.
    if (a.out_of_fuel != -1) {
      // Copied because a handler of the event below may free the record behind a.
      const int32_t registry_number = a.registry_number, threshold = a.out_of_fuel;
      for (const TObjectRef& r : fighters) {
        const simulation::TQMVehicle* v = simulation::vehicle_part(r.get());
        if (v == nullptr || v->fuel >= threshold) continue;
        McRaise(kEventMcAttackOutOfFuel, registry_number, r.number);
        // The handler may have ended this macro or its registry.
        if (!McStillLive(index, own) || McRegistryOf(registry_number) != reg) return;
      }
    }
    // The waiting phase ends with the first registered target and does not return when the
    // registry empties again.
    if (a.first_phase != 0 && registered) a.first_phase = 0;
    if (a.first_phase != 0) {
      // 4.3 Idle fighters roam the guarded place.
      for (const TObjectRef& r : fighters) {
        const PQMUnit f = r.get();
        // Fighters that still have a task finish it first. If no free hex is found, the fighter
        // stays idle until the next action.
        if (f == nullptr || f->tasks != nullptr) continue;
        int32_t x = 0, y = 0;
        if (RandomFreeHexInPlace(reg->area_to_guard, x, y)) OrderMove(f, 'a', x, y);
      }
      return;
    }
    // 4.4 Every target ranked, every fighter sent to the first.
    McClearStrength(a.strength);
    // Resolved only now because the fuel events may have removed objects. No further event is
    // raised before these plain pointers are used.
    std::vector<PQMUnit> alive_fighters, alive_targets;
    for (const TObjectRef& r : fighters)
      if (const PQMUnit f = r.get()) alive_fighters.push_back(f);
    for (const TObjectRef& r : table)
      if (const PQMUnit t = r.get()) alive_targets.push_back(t);
    for (const PQMUnit f : alive_fighters) McAddStrength(a.strength, f);
    McStrengthRatio(a.strength, reg->strength);
    rank_targets(alive_targets, a.side);
    if (!alive_targets.empty()) {
      // The first existing target in registration order, whatever its rank. The ranks are only
      // stored in the objects here and do not steer this choice.
      const PQMUnit first = alive_targets.front();
      for (const PQMUnit f : alive_fighters) {
        // Repeated in every action, so the fighters are turned towards the target's current
        // position instead of finishing an older move.
        simulation::ClearTasks(f);
        OrderMove(f, 'a', first->x, first->y);
      }
    }
    return;
  }
  // 5. Nothing to fight: the attack ends.
  const int32_t side = a.side;
  // The handler may close this macro, so the lines after it use only the copied side and number
  // and the local table.
  McRaise(kEventMcAttackDone, a.registry_number, operational);
  if (side > 8) {
    if (foundation::ProcessState.isEditorProgram && session::SessionHooks.screens.warning)
      session::SessionHooks.screens.warning("McAttack closes with side " + std::to_string(side));
  } else {
    // Goes through the table and not a.targets, which reaches targets that murder kept out of that
    // list.
    for (const TObjectRef& r : table) reset_rank(r.get(), side);
  }
  Close_mc(own);
}

// A second call finds no record and returns, so attack_users is lowered once at most. The registry
// is looked up again because it may have been closed first.
void McAttackClose(int32_t index) {
  TMcSlot& slot = McSlot(index);
  if (!slot.attack) return;
  TMcAttack& a = *slot.attack;
  for (const TObjectRef& r : a.targets) reset_rank(r.get(), a.side);
  if (a.bound)
    if (TMcRegistry* reg = McRegistryOf(a.registry_number)) --reg->attack_users;
  // Comes last, since a refers to the record freed here.
  slot.attack.reset();
}

// Requires an existing attack record. Each field follows its own keyword and empty lists are left
// out; bound is not written, as loading derives it from the registry number.
void McAttackSave(savestream& s, int32_t index) {
  const TMcAttack& a = *McSlot(index).attack;
  s.sl_write_line(kw::IDENT, {a.number});
  s.sl_write_line(kw::SIDE, {a.side});
  s.sl_write_line(kw::REGID, {a.registry_number});
  if (!a.members.empty()) {
    s.sl_write_keyword(kw::UNITS);
    McSaveList(s, a.members);
  }
  // Saved so that the first action after loading can still wipe the ranks of these targets.
  if (!a.targets.empty()) {
    s.sl_write_keyword(kw::NEW_UNITS);
    McSaveList(s, a.targets);
  }
  McSaveTargetKw(s, kw::AREA_DONT_LEAVE, a.area_dont_leave);
  McSaveTargetKw(s, kw::AREA_RETREAT_PEOPLE, a.retreat_area_people);
  McSaveTargetKw(s, kw::AREA_RETREAT_VEHICLES, a.retreat_area_vehicles);
  s.sl_write_keyword(kw::ACTIVE);
  s.sl_write_bool(a.first_phase != 0);
  s.sl_write_eoln();
  s.sl_write_line(kw::OUT_OF_FUEL, {a.out_of_fuel});
  s.sl_write_line(kw::RETREAT_LIVES_PEOPLE, {a.retreat_lives_people});
  s.sl_write_line(kw::RETREAT_LIVES_VEHICLES, {a.retreat_lives_vehicles});
  s.sl_write_keyword(kw::NOSTOP);
  s.sl_write_bool(a.no_stop != 0);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::DEADUNIT);
  s.sl_write_bool(a.murder != 0);
  s.sl_write_eoln();
}

// Reads keywords in whatever order they come until END_OF_SPECS, which McAttackSave does not write
// itself. The record enters the slot only at that point, so if reading throws, the slot keeps what
// it held.
void McAttackLoad(savestream& s, int32_t index) {
  auto record = std::make_unique<TMcAttack>();
  TMcAttack& a = *record;
  // A zeroed record: what the file does not say stays 0.
  a.first_phase = 0;
  // A fuel threshold of 0 differs from the -1 that turns the check off, but it raises no event for
  // a vehicle whose fuel is 0 or more.
  a.retreat_lives_people = a.retreat_lives_vehicles = a.out_of_fuel = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: a.number = s.sl_read_int(); break;
      case kw::SIDE: a.side = s.sl_read_int(); break;
      case kw::REGID:
        a.registry_number = s.sl_read_int();
        // True only if the registry already exists at this moment, so registries have to be loaded
        // before the attacks that use them.
        a.bound = McRegistryOf(a.registry_number) != nullptr;
        break;
      // Cleared first so that a repeated keyword starts the list afresh.
      case kw::UNITS: a.members.clear(); McLoadList(s, a.members, kMcListCapacity); break;
      case kw::NEW_UNITS: a.targets.clear(); McLoadList(s, a.targets, kMcListCapacity); break;
      case kw::AREA_DONT_LEAVE: McLoadTarget(s, a.area_dont_leave); break;
      case kw::AREA_RETREAT_PEOPLE: McLoadTarget(s, a.retreat_area_people); break;
      case kw::AREA_RETREAT_VEHICLES: McLoadTarget(s, a.retreat_area_vehicles); break;
      case kw::ACTIVE: a.first_phase = s.sl_read_bool() ? 1 : 0; break;
      case kw::OUT_OF_FUEL: a.out_of_fuel = s.sl_read_int(); break;
      case kw::RETREAT_LIVES_PEOPLE: a.retreat_lives_people = s.sl_read_int(); break;
      case kw::RETREAT_LIVES_VEHICLES: a.retreat_lives_vehicles = s.sl_read_int(); break;
      case kw::NOSTOP: a.no_stop = s.sl_read_bool() ? 1 : 0; break;
      case kw::DEADUNIT: a.murder = s.sl_read_bool() ? 1 : 0; break;
      case kw::END_OF_SPECS:
        McSlot(index).attack = std::move(record);
        return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
