/*
 * Keeps, for one side, a list of hostile objects with their summed strength, and raises an event
 * when a scan finds the result changed. McRegistryCreate and McRegistryChangeOptions fill the
 * record through apply_options; McRegistryTick counts up to the refresh time and then calls
 * McRegistryScan, which rebuilds the list from the object table. The per-object timers are the
 * memory between two scans: list and strength are computed anew, while a timer still above 0 keeps
 * an object in. McRegistryClose takes the bound macros down before the record they refer to. The
 * loader goes by keyword, so the order of the saved entries is free.
 */
#include "macros/registry_macro.h"

#include <algorithm>

#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "macros/macro_constants.h"
#include "macros/macro_slots.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/object_predicates.h"

namespace macros {

using session::kw;
using session::savestream;

namespace {

// Objects of an option: a list of numbers, or one number.
void fill_objects(TMcIntArray& array, const duza::TDuzaVar& value) {
  // The old contents go first, so the option replaces the objects set before instead of adding to
  // them; an empty list leaves the array empty.
  McIntArrayClear(array);
  if (value.tag != duza::kVarList) {
    McIntArrayAdd(array, duza::var_to_int(value));
    return;
  }
  for (const duza::TDuzaVar& v : value.Items()) McIntArrayAdd(array, duza::var_to_int(v));
}

// Sets only the fields the list names, so a later change of options leaves the others as they
// were. An entry has one of two forms: a bare number switches a flag, a list of key and value sets
// a field. Unknown keys and lists shorter than two are skipped without a report.
void apply_options(TMcRegistry& r, const duza::TDuzaVar& options) {
  if (options.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& e : options.Items()) {
    if (e.tag != duza::kVarList) {
      const int32_t n = duza::var_to_int(e);
      // The sign carries the value: kRegIgnoreFog switches the flag on and -kRegIgnoreFog switches
      // it off, because the switch below looks at the absolute number.
      const uint8_t on = n > 0 ? 1 : 0;
      switch (n < 0 ? -n : n) {
        case kRegIgnoreFog: r.ignore_fog = on; break;
        case kRegOnlyImportant: r.only_important = on; break;
        case kRegBuildings: r.buildings = on; break;
        default: break;
      }
      continue;
    }
    const auto pair = e.Items();
    if (pair.size() < 2) continue;
    const duza::TDuzaVar& value = pair[1];
    switch (duza::var_to_int(pair[0])) {
      case kRegRefreshTime: r.refresh_time = duza::var_to_int(value); break;
      case kRegAreaToGuard: McTargetFromValue(r.area_to_guard, value); break;
      case kRegAreaToProtect: McTargetFromValue(r.area_to_protect, value); break;
      case kRegUnitsToProtect: fill_objects(r.units_to_protect, value); break;
      case kRegExpireStopsToAttack: r.expire_stops_to_attack = duza::var_to_int(value); break;
      case kRegExpireLeavesArea: r.expire_leaves_area = duza::var_to_int(value); break;
      case kRegUnitsToGuard: fill_objects(r.units_to_guard, value); break;
      default: break;
    }
  }
}

}  // namespace

int32_t McRegistryCreate(int32_t side, const duza::TDuzaVar& options) {
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  TMcSlot& slot = McSlot(McSlotOf(number));
  slot.id = number;
  slot.kind = kMcRegistry;
  slot.importance = kRegistryImportance;
  slot.registry = std::make_unique<TMcRegistry>();
  TMcRegistry& r = *slot.registry;
  r.number = number;
  r.side = side;
  apply_options(r, options);
  // This has to follow apply_options, which may change the refresh time. With both numbers equal
  // the first McRegistryTick scans at once instead of waiting a whole period.
  r.countdown = r.refresh_time;
  return number;
}

// The slot keeps the ownership; the pointer is good only until McRegistryClose resets the record.
TMcRegistry* McRegistryOf(int32_t number) {
  const int32_t index = McLiveSlot(number, kMcRegistry);
  return index >= 0 ? McSlot(index).registry.get() : nullptr;
}

bool McRegistryChangeOptions(int32_t number, const duza::TDuzaVar& options) {
  TMcRegistry* r = McRegistryOf(number);
  if (r == nullptr) return false;
  apply_options(*r, options);
  return true;
}

// Rebuilds the list in ascending object number, since it walks the table in order. The timers
// carry over from the last scan. With an expire time of 100 and a refresh time of 35, an enemy
// that stops qualifying goes 65, 30, 0 in the next scans: it stays registered for two of them and
// drops out in the third.
bool McRegistryScan(TMcRegistry& r) {
  r.registered.clear();
  McClearStrength(r.strength);
  const bool side_ok = r.side >= 0 && r.side < simulation::kSideCount;
  // A side out of range gets slot 0 merely as a valid index; side_ok then keeps every object from
  // being a candidate.
  const size_t slot = side_ok ? static_cast<size_t>(simulation::sight_slot_of(r.side) % simulation::kSideCount) : 0;
  const int32_t last = std::min(simulation::WorldState.ObjectTableCount, simulation::kMaxObjects);
  for (int32_t k = 1; k <= last; ++k) {
    int32_t& timer = r.timers[static_cast<size_t>(k)];
    const PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(k)];
    // Buildings that cannot attack count only with the buildings option; whatever can attack
    // counts without it.
    const bool candidate = o != nullptr && o->placed != 0 && side_ok && simulation::is_enemy_of_side(r.side, o) &&
                           (simulation::can_attack(o) || (simulation::is_building(o) && r.buildings != 0));
    if (!candidate) {
      // An object that is gone, off the map or no longer hostile loses its remaining time at once,
      // so it is not counted for the rest of it.
      timer = 0;
      continue;
    }
    // The time since the last scan is taken off before the sighting is judged, so an unseen enemy
    // runs down while a qualifying one is set back to its full time below.
    timer = std::max(timer - r.refresh_time, 0);
    if (o->seen[slot] != 0 || r.ignore_fog != 0) {
      int32_t c = 0;
      if (const PQMUnit opponent = o->fire_target.get()) {
        if (McIntArrayHas(opponent->cislo, r.units_to_protect) || McTargetContains(opponent, r.area_to_protect))
          c = r.expire_stops_to_attack;
      }
      if (McIntArrayHas(k, r.units_to_guard) || McTargetContains(o, r.area_to_guard))
        c = std::max(c, r.expire_leaves_area);
      timer = std::max(timer, c);
    }
    if (timer > 0) {
      r.registered.push_back(k);
      McAddStrength(r.strength, o);
    }
  }
  const int32_t count = static_cast<int32_t>(r.registered.size()), sum = r.strength.sum;
  bool changed;
  // Here only the step between zero and nonzero counts: going from 3 enemies to 5 reports nothing,
  // going from 0 to 1 does. The last values are stored in either case, so the next comparison is
  // with this scan.
  if (r.only_important != 0)
    changed = ((sum == 0) != (r.last_sum == 0)) || ((count == 0) != (r.last_count == 0));
  else
    changed = sum != r.last_sum || count != r.last_count;
  r.last_sum = sum;
  r.last_count = count;
  return changed;
}

void McRegistryTick(int32_t index) {
  TMcRegistry& r = *McSlot(index).registry;
  if (r.countdown != r.refresh_time) {
    ++r.countdown;
    return;
  }
  // Restarting at 1 rather than 0 makes the period equal the refresh time: with 5, the next four
  // ticks count to 5 and the fifth scans.
  r.countdown = 1;
  if (McRegistryScan(r))
    duza::RaiseDuzaEvent3(kEventMcRegistryResultChanges, r.number, r.last_count, r.last_sum);
}

void McRegistryClose(int32_t index) {
  const int32_t number = McSlot(index).id;
  for (int32_t i = 0; i < Macros.used_count; ++i) {
    TMcSlot& user = McSlot(i);
    bool bound = false;
    // The binding is cleared before Close_mc runs, so the closing macro no longer counts as bound
    // to this registry.
    if (user.kind == kMcAttack && user.attack && user.attack->bound && user.attack->registry_number == number) {
      user.attack->bound = false;
      bound = true;
    }
    if (user.kind == kMcPatrol && user.patrol && user.patrol->bound && user.patrol->registry_number == number) {
      user.patrol->bound = false;
      bound = true;
    }
    if (user.kind == kMcDefend && user.defend && user.defend->bound && user.defend->registry_number == number) {
      user.defend->bound = false;
      bound = true;
    }
    if (!bound) continue;
    // The number is copied because the event needs it after Close_mc has dealt with the slot.
    const int32_t id = user.id;
    Close_mc(id);
    McRaise(kEventMcDone, id, kMcDoneKilledByReg);
  }
  // The record goes last, so it still exists while the bound macros are being closed.
  McSlot(index).registry.reset();
}

void McRegistrySave(savestream& s, const TMcRegistry& r) {
  s.sl_write_line(kw::IDENT, {r.number});
  s.sl_write_line(kw::SIDE, {r.side});
  s.sl_write_line(kw::DEFEND, {r.defend_users});
  s.sl_write_line(kw::ATTACK, {r.attack_users});
  s.sl_write_line(kw::PATROL, {r.patrol_users});
  s.sl_write_line(kw::REFRESH_TIME, {r.countdown, r.refresh_time});
  McSaveTargetKw(s, kw::AREA_TO_GUARD, r.area_to_guard);
  McSaveTargetKw(s, kw::AREA_TO_PROTECT, r.area_to_protect);
  s.sl_write_keyword(kw::IGNORE_FOG);
  s.sl_write_bool(r.ignore_fog != 0);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::ONLY_IMPORTANT);
  s.sl_write_bool(r.only_important != 0);
  s.sl_write_eoln();
  McSaveStrength(s, r.strength);
  s.sl_write_line(kw::EXPIRE_STOPS_TO_ATTACK, {r.expire_stops_to_attack});
  s.sl_write_line(kw::EXPIRE_LEAVES_AREA, {r.expire_leaves_area});
  if (r.units_to_protect.count > 0) {
    s.sl_write_keyword(kw::UNITS_TO_PROTECT);
    McSaveArray(s, r.units_to_protect);
  }
  if (r.units_to_guard.count > 0) {
    // The loader reads this keyword back into units_to_guard, so the two places must change
    // together.
    s.sl_write_keyword(kw::DEADUNIT);
    McSaveArray(s, r.units_to_guard);
  }
  if (!r.registered.empty()) {
    s.sl_write_keyword(kw::UNITS);
    s.sl_write_int(static_cast<int32_t>(r.registered.size()));
    s.sl_write_eoln();
    // All the numbers come first and then all the timers, in the same order. The timers of the
    // other scanned objects need no saving, because a scan registers exactly those above 0.
    for (const int32_t k : r.registered) s.sl_write_int(k);
    s.sl_write_eoln();
    for (const int32_t k : r.registered) s.sl_write_int(r.timers[static_cast<size_t>(k)]);
    s.sl_write_eoln();
  }
  s.sl_write_line(kw::LAST, {r.last_count, r.last_sum});
  s.sl_write_keyword(kw::BUILDING);
  s.sl_write_bool(r.buildings != 0);
  s.sl_write_eoln();
}

// Fills a separate record and hands it to the slot only at the end keyword, so the slot does not
// hold a half-read registry.
void McRegistryLoad(savestream& s, int32_t index) {
  auto record = std::make_unique<TMcRegistry>();
  TMcRegistry& r = *record;
  // A zeroed record: what the file does not say stays 0.
  r.countdown = r.refresh_time = 0;
  r.expire_stops_to_attack = r.expire_leaves_area = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: r.number = s.sl_read_int(); break;
      case kw::SIDE: r.side = s.sl_read_int(); break;
      case kw::DEFEND: r.defend_users = s.sl_read_int(); break;
      case kw::ATTACK: r.attack_users = s.sl_read_int(); break;
      case kw::PATROL: r.patrol_users = s.sl_read_int(); break;
      case kw::REFRESH_TIME:
        r.countdown = s.sl_read_int();
        r.refresh_time = s.sl_read_int();
        break;
      case kw::AREA_TO_GUARD: McLoadTarget(s, r.area_to_guard); break;
      case kw::AREA_TO_PROTECT: McLoadTarget(s, r.area_to_protect); break;
      case kw::IGNORE_FOG: r.ignore_fog = s.sl_read_bool() ? 1 : 0; break;
      case kw::ONLY_IMPORTANT: r.only_important = s.sl_read_bool() ? 1 : 0; break;
      case kw::STRENGTH: McLoadStrength(s, r.strength); break;
      case kw::EXPIRE_STOPS_TO_ATTACK: r.expire_stops_to_attack = s.sl_read_int(); break;
      case kw::EXPIRE_LEAVES_AREA: r.expire_leaves_area = s.sl_read_int(); break;
      case kw::UNITS_TO_PROTECT: McLoadArray(s, r.units_to_protect); break;
      case kw::DEADUNIT: McLoadArray(s, r.units_to_guard); break;
      case kw::UNITS: {
        const int32_t count = McReadCount(s, simulation::kMaxObjects, "Registered");
        r.registered.clear();
        // The range check matters because these numbers index the timers in the next line.
        for (int32_t i = 0; i < count; ++i) r.registered.push_back(s.sl_read_int_in(1, simulation::kMaxObjects, "Registered object"));
        for (const int32_t n : r.registered) r.timers[static_cast<size_t>(n)] = s.sl_read_int();
        break;
      }
      case kw::LAST:
        r.last_count = s.sl_read_int();
        r.last_sum = s.sl_read_int();
        break;
      case kw::BUILDING: r.buildings = s.sl_read_bool() ? 1 : 0; break;
      case kw::END_OF_SPECS:
        McSlot(index).registry = std::move(record);
        return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
