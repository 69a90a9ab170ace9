// The macro built-ins (385..417): scripts create, steer, query and end the
// computer players' macros. Each creating built-in takes a slot from the macro
// manager ("Mc error!" when all 256 are in use), the others find a live macro
// by number. The skirmish built-ins warn "McSkirmish config: macro not found."
// for a number that is no live skirmish macro and give false, 0 or [].
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/defend_macro.h"
#include "macros/macro_slots.h"
#include "macros/move_macro.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "macros/repair_macro.h"
#include "macros/skirmish_macro.h"
#include "macros/withdraw_macro.h"
#include "simulation/bases.h"
#include "simulation/objects/object_parts.h"
#include "simulation/object_predicates.h"

namespace duza {

namespace {

using simulation::PQMUnit;

// Lists of the conditional strategy filter.
constexpr int32_t kFactoryKind = 2, kFactoryUpgradeKind = 3, kArmouryKind = 4, kBarracksKind = 5, kLabKind = 6,
                  kDepotKind = 0, kWarehouseKind = 1;

// A created macro's number; "Mc error!" when no slot was free.
int32_t created(int32_t number) {
  // A creator reports failure by a number below 1. The throw comes before the caller's set_var_int
  // runs, so a failed creation leaves c.result unset by the built-in.
  if (number < 1) throw foundation::EQuelError("Mc error!");
  return number;
}

// Whether a slot is free for a new macro (the creators then cannot fail for want of one).
void need_slot() {
  // Stops at the first free slot and reserves nothing, so the creator has to follow directly, with
  // no other allocation in between.
  for (const macros::TMcSlot& slot : macros::Macros.slots)
    if (slot.kind == macros::kMcFree) return;
  throw foundation::EQuelError("Mc error!");
}

// Turns a macro number into its slot index, which the unit calls of the macro layer take. McExists
// is asked first, so a number without a live macro gives -1, and callers must test for that before
// indexing.
int32_t live_slot(int32_t number) { return macros::McExists(number) ? macros::McSlotOf(number) : -1; }

TDuzaVar int_list(const std::vector<int32_t>& values) {
  TDuzaVar v = TDuzaVar::EmptyList();
  for (const int32_t x : values) list_append_int(v, x);
  return v;
}

// The objects behind a script's list of numbers, in list order and with repeats kept. A value that
// is no list gives an empty result; numbers without an object are skipped silently, as are objects
// with placed 0 when placed_only is set.
std::vector<PQMUnit> listed_objects(const TDuzaVar& list, bool placed_only) {
  std::vector<PQMUnit> objects;
  if (list.tag != kVarList) return objects;
  for (const TDuzaVar& item : list.Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(item));
    if (o != nullptr && (!placed_only || o->placed != 0)) objects.push_back(o);
  }
  return objects;
}

// Only notes on the thread what it waits for; the number is not checked here and no result is set.
void WaitForMc(TDuzaBuiltinCall& c) {
  c.thread.waitKind = kWaitMacro;
  c.thread.waitHandle = static_cast<uint32_t>(c.Int(1));
}

void ExistMc(TDuzaBuiltinCall& c) { set_var_bool(c.result, macros::McExists(c.Int(1))); }

void KillMc(TDuzaBuiltinCall& c) {
  const int32_t number = c.Int(1);
  const bool closed = macros::Close_mc(number);
  // The done event goes out only when Close_mc really closed the macro, so scripts waiting for it
  // hear nothing about a refused number.
  if (closed) macros::McRaise(macros::kEventMcDone, number, macros::kMcDoneKilled);
  set_var_bool(c.result, closed);
}

void GetUnitMc(TDuzaBuiltinCall& c) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  // 0 is also the answer for a number that has no object.
  set_var_int(c.result, o != nullptr ? o->mc_commands : 0);
}

// The macro's units under spec whose objects still exist, so scripts get no number of a vanished
// object. A dead macro number gives an empty list, the same as a macro without units.
std::vector<int32_t> units_of(int32_t number, int32_t spec) {
  const int32_t slot = live_slot(number);
  std::vector<int32_t> numbers;
  if (slot < 0) return numbers;
  for (const int32_t n : macros::McGetUnits(slot, spec))
    if (simulation::object_by_number(n) != nullptr) numbers.push_back(n);
  return numbers;
}

// Adds the placed units one by one until one is refused. With [a, b, c] and b refused, a stays
// added, c is not tried and the result is false. An empty list or a value that is no list gives
// true for a live macro.
bool add_units(int32_t number, const TDuzaVar& list, int32_t spec) {
  const int32_t slot = live_slot(number);
  if (slot < 0) return false;
  bool result = true;
  for (const PQMUnit o : listed_objects(list, true)) {
    if (!result) break;
    result = macros::McAddUnit(slot, o->cislo, spec);
  }
  return result;
}

bool remove_units(int32_t number, const TDuzaVar& list, int32_t spec) {
  const int32_t slot = live_slot(number);
  if (slot < 0) return false;
  bool result = true;
  // Unlike adding, removal also accepts objects with placed 0, so a unit that has left the map
  // since it was added can still be taken out.
  for (const PQMUnit o : listed_objects(list, false)) {
    if (!result) break;
    result = macros::McRemoveUnit(slot, o->cislo, spec);
  }
  return result;
}

bool clear_units(int32_t number, int32_t spec) {
  if (live_slot(number) < 0) return false;
  // units_of returns its own copy, so the removal does not change the list it walks. The result of
  // remove_units is ignored: true here means only that the macro is live.
  remove_units(number, int_list(units_of(number, spec)), spec);
  return true;
}

// The four plain forms are the Spec forms with spec fixed at 0; the Spec forms read it from their
// last argument.
void GetMcUnits(TDuzaBuiltinCall& c) { c.result = int_list(units_of(c.Int(1), 0)); }
void AddMcUnits(TDuzaBuiltinCall& c) { set_var_bool(c.result, add_units(c.Int(1), c.Value(2), 0)); }
void RemoveMcUnits(TDuzaBuiltinCall& c) { set_var_bool(c.result, remove_units(c.Int(1), c.Value(2), 0)); }
void ClearMcUnits(TDuzaBuiltinCall& c) { set_var_bool(c.result, clear_units(c.Int(1), 0)); }
void GetMcUnitsSpec(TDuzaBuiltinCall& c) { c.result = int_list(units_of(c.Int(1), c.Int(2))); }
void AddMcUnitsSpec(TDuzaBuiltinCall& c) { set_var_bool(c.result, add_units(c.Int(1), c.Value(2), c.Int(3))); }
void RemoveMcUnitsSpec(TDuzaBuiltinCall& c) { set_var_bool(c.result, remove_units(c.Int(1), c.Value(2), c.Int(3))); }
void ClearMcUnitsSpec(TDuzaBuiltinCall& c) { set_var_bool(c.result, clear_units(c.Int(1), c.Int(2))); }

void McBase(TDuzaBuiltinCall& c) {
  need_slot();
  set_var_int(c.result, created(macros::McBaseCreate(c.Int(1), c.Value(2), c.Value(3), c.Value(4), c.Value(6))));
}

void McMove(TDuzaBuiltinCall& c) {
  need_slot();
  set_var_int(c.result, created(macros::McMoveCreate(c.Int(1), c.Value(2), c.Value(3), c.Value(4))));
}

void McRegistry(TDuzaBuiltinCall& c) {
  need_slot();
  set_var_int(c.result, created(macros::McRegistryCreate(c.Int(1), c.Value(2))));
}

void McRegistryChangeOptions(TDuzaBuiltinCall& c) {
  set_var_bool(c.result, macros::McRegistryChangeOptions(c.Int(1), c.Value(2)));
}

// McDefend, McAttack and McPatrol: -1 without a live registry, nothing made.
template <int32_t (*Create)(int32_t, int32_t, const TDuzaVar&, const TDuzaVar&)>
void RegistryUser(TDuzaBuiltinCall& c) {
  // The registry is checked before need_slot, so a missing registry gives -1 even when all slots
  // are in use, instead of raising the error.
  if (macros::McRegistryOf(c.Int(2)) == nullptr) {
    set_var_int(c.result, -1);
    return;
  }
  need_slot();
  set_var_int(c.result, created(Create(c.Int(1), c.Int(2), c.Value(3), c.Value(4))));
}

void McSkirmish(TDuzaBuiltinCall& c) {
  need_slot();
  set_var_int(c.result, created(macros::McSkirmishCreate(c.Int(1), c.Value(2), c.Value(3))));
}

// The skirmish record of the first argument; nil after the warning.
macros::TMcSkirmish* skirmish(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = macros::McSkirmishOf(c.Int(1));
  if (s == nullptr) DuzaRuntimeError(&c.thread, "McSkirmish config: macro not found.");
  return s;
}

void McSSetPosList(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  // The result of this and the other bool setters says only that the skirmish macro was found, not
  // what became of the values handed over.
  if (s != nullptr) macros::McSkirmishPosList(*s, c.Value(2));
  set_var_bool(c.result, s != nullptr);
}

void McSAddVehicles(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  // The fixed 0 stands where McSChangeVehicles passes the script's group number: it asks for a new
  // group. The script's remaining arguments therefore sit one position earlier here than there.
  set_var_int(c.result, s != nullptr ? macros::McSkirmishVehGroup(*s, 0, c.Value(2), c.Value(3), c.Value(4),
                                                                   c.Value(5), c.Int(6))
                                     : 0);
}

void McSChangeVehicles(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  if (s != nullptr) macros::McSkirmishVehGroup(*s, c.Int(2), c.Value(3), c.Value(4), c.Value(5), c.Value(6), c.Int(7));
  set_var_bool(c.result, s != nullptr);
}

void McSAddFortification(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  set_var_int(c.result, s != nullptr ? macros::McSkirmishFortification(*s, 0, c.Value(2), c.Value(3)) : 0);
}

void McSChangeFortification(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  if (s != nullptr) macros::McSkirmishFortification(*s, c.Int(2), c.Value(3), c.Value(4));
  set_var_bool(c.result, s != nullptr);
}

void McSSetStrategy(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  if (s != nullptr) macros::McSkirmishStrategy(*s, c.Value(2));
  set_var_bool(c.result, s != nullptr);
}

void McSGetVehList(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  const int32_t g = c.Int(2);
  std::vector<int32_t> numbers;
  // Groups count from 1. A group out of range gives [] without a warning; only a missing macro is
  // warned about.
  if (s != nullptr && g >= 1 && g <= macros::kSkirmishGroups) {
    const macros::TMcIntArray& vehicles = s->groups[static_cast<size_t>(g)].vehicles;
    for (int32_t i = 1; i <= vehicles.count; ++i) numbers.push_back(vehicles.at(i));
  }
  c.result = int_list(numbers);
}

void McSParking(TDuzaBuiltinCall& c) {
  macros::TMcSkirmish* s = skirmish(c);
  // A value that is no list changes nothing, yet the result is still true for a live macro.
  if (s != nullptr && c.Value(2).tag == kVarList) {
    const bool add = c.Bool(3);
    for (const TDuzaVar& item : c.Value(2).Items()) {
      const int32_t n = var_to_int(item);
      if (add) macros::McIntArrayHasOrAdd(n, s->managed);
      else macros::McIntArrayRemove(n, s->managed);
    }
  }
  set_var_bool(c.result, s != nullptr);
}

// Has the shape of a strategy wish, [type, kind, place], so added entries and the script's own
// wishes can stand in one list.
TDuzaVar entry(int32_t type, int32_t kind, int32_t place) { return int_list({type, kind, place}); }

// Takes a flat list of alternating conditions and wishes and keeps the wishes whose condition is
// not 0, each preceded by the entries it depends on. Repeats are not merged: two wishes needing
// the same factory list that factory twice.
void McSConditionalStrategyFilter(TDuzaBuiltinCall& c) {
  TDuzaVar out = TDuzaVar::EmptyList();
  const TDuzaVar& pairs = c.Value(1);
  if (pairs.tag == kVarList) {
    const auto items = pairs.Items();
    // Steps by pairs; a last condition without a wish is dropped, so five elements give two pairs.
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
      if (var_to_int(items[i]) == 0) continue;
      const TDuzaVar& wish = items[i + 1];
      // Missing parts of a wish read as 0. A wish that is no list matches no rule below unless the
      // constants are 0, and is still copied to the output.
      const auto w = wish.tag == kVarList ? wish.Items() : std::span<const TDuzaVar>();
      const int32_t type = w.size() > 0 ? var_to_int(w[0]) : 0;
      const int32_t kind = w.size() > 1 ? var_to_int(w[1]) : 0;
      const int32_t place = w.size() > 2 ? var_to_int(w[2]) : 0;
      if (type == macros::kMcsBuild && kind >= 16 && kind <= 25) {
        // Five places belong to one factory: places 1..5 give 1 and 6..10 give 2, as place 7 gives
        // 6 / 5 + 1 = 2. Place 0 also gives 1, since -1 / 5 truncates to 0.
        const int32_t d = (place - 1) / 5 + 1;
        list_append_var(out, entry(macros::kMcsBuild, kFactoryKind, d));
        list_append_var(out, entry(macros::kMcsUpgrade, kFactoryUpgradeKind, d));
      } else if (type == macros::kMcsUpgrade) {
        // The kinds tested here differ, so at most one of these rules adds an entry, the building
        // to be upgraded, at the same place.
        if (kind == kBarracksKind) list_append_var(out, entry(macros::kMcsBuild, kArmouryKind, place));
        if (kind == kWarehouseKind) list_append_var(out, entry(macros::kMcsBuild, kDepotKind, place));
        if (kind == kFactoryUpgradeKind) list_append_var(out, entry(macros::kMcsBuild, kFactoryKind, place));
        if (kind >= 9 && kind <= 15) {
          // This continue also skips the copy at the end of the loop, so a laboratory upgrade
          // without a place vanishes from the output altogether.
          if (place == 0) continue;
          list_append_var(out, entry(macros::kMcsBuild, kLabKind, place));
        }
      }
      // The wish goes in after its prerequisites, so a reader taking the list in order meets those
      // first.
      TDuzaVar copy = wish;
      list_append_var(out, copy);
    }
  }
  c.result = out;
}

void McRepair(TDuzaBuiltinCall& c) {
  need_slot();
  set_var_int(c.result, created(macros::McRepairCreate(c.Int(1), c.Value(2), c.Value(3), c.Value(4))));
}

void McWithdraw(TDuzaBuiltinCall& c) {
  need_slot();
  set_var_int(c.result, created(macros::McWithdrawCreate(c.Int(1), c.Int(2), c.Value(3), c.Value(4))));
}

void McCustom(TDuzaBuiltinCall& c) {
  // One existing object is enough, placed or not. Without any the answer is -1, and no slot is
  // taken.
  if (listed_objects(c.Value(2), false).empty()) {
    set_var_int(c.result, -1);
    return;
  }
  need_slot();
  const int32_t number = created(macros::McAllocate());
  const int32_t index = macros::McSlotOf(number);
  // McAllocate yields only a number, so the slot's fields are filled here. The kind matters most:
  // need_slot takes any slot of kind kMcFree as available.
  macros::TMcSlot& slot = macros::McSlot(index);
  slot.id = number;
  slot.kind = macros::kMcCustom;
  // Stored in 8 bits: values outside -128..127 wrap, so 300 becomes 44.
  slot.importance = static_cast<int8_t>(c.Int(1));
  macros::McSetUnits(index, c.Value(2), false);
  set_var_int(c.result, number);
}

// The build-list entries of one building: a laboratory gives its specialisations.
void append_entries(TDuzaVar& out, PQMUnit o) {
  // Objects without a building part add nothing.
  const simulation::TQMBuilding* b = simulation::building_part(o);
  if (b == nullptr) return;
  // An entry is [type, x, y, dir]. A full laboratory adds two with the same hex and direction, one
  // per module.
  const auto add = [&](int32_t type) { list_append_var(out, int_list({type, o->x, o->y, o->dir})); };
  const int32_t kind = simulation::building_kind_of(o);
  if (kind == simulation::kBuildingLabHalf) {
    add(b->module1);
  } else if (kind == simulation::kBuildingLabFull) {
    add(b->module1);
    add(b->module2);
  } else {
    add(b->druh);
  }
}

// A list argument gives the entries of its placed buildings in list order; any other value is read
// as a base number, and one outside 1..base_count gives [].
void GetBuildList(TDuzaBuiltinCall& c) {
  TDuzaVar out = TDuzaVar::EmptyList();
  const TDuzaVar& value = c.Value(1);
  if (value.tag == kVarList) {
    for (const PQMUnit o : listed_objects(value, true))
      if (simulation::is_building(o)) append_entries(out, o);
  } else {
    const int32_t base = var_to_int(value);
    if (base >= 1 && base <= simulation::BasesState.base_count) {
      const PQMUnit depot = simulation::BaseMainDepot(base);
      // The main depot goes in first, so it leads the list; the walk below leaves it out to keep
      // it from appearing twice. A base without one still lists its other buildings.
      if (depot != nullptr) append_entries(out, depot);
      simulation::for_each_table_object([&](PQMUnit o) {
        const simulation::TQMBuilding* b = simulation::building_part(o);
        if (b != nullptr && o != depot && o->placed != 0 && b->base == base) append_entries(out, o);
      });
    }
  }
  c.result = out;
}

}  // namespace

// The core finds a handler by its number alone, so each number must stay with the built-in that
// scripts know by it.
void RegisterMacroBuiltins() {
  DuzaRegisterBuiltin(385, WaitForMc);
  DuzaRegisterBuiltin(386, ExistMc);
  DuzaRegisterBuiltin(387, KillMc);
  DuzaRegisterBuiltin(388, GetUnitMc);
  DuzaRegisterBuiltin(389, GetMcUnits);
  DuzaRegisterBuiltin(390, AddMcUnits);
  DuzaRegisterBuiltin(391, RemoveMcUnits);
  DuzaRegisterBuiltin(392, ClearMcUnits);
  DuzaRegisterBuiltin(393, GetMcUnitsSpec);
  DuzaRegisterBuiltin(394, AddMcUnitsSpec);
  DuzaRegisterBuiltin(395, RemoveMcUnitsSpec);
  DuzaRegisterBuiltin(396, ClearMcUnitsSpec);
  DuzaRegisterBuiltin(397, McBase);
  DuzaRegisterBuiltin(398, McMove);
  DuzaRegisterBuiltin(399, McRegistry);
  DuzaRegisterBuiltin(400, McRegistryChangeOptions);
  // Defend, attack and patrol share one handler body; the template argument picks the creator.
  DuzaRegisterBuiltin(401, RegistryUser<macros::McDefendCreate>);
  DuzaRegisterBuiltin(402, RegistryUser<macros::McAttackCreate>);
  DuzaRegisterBuiltin(403, RegistryUser<macros::McPatrolCreate>);
  DuzaRegisterBuiltin(404, McSkirmish);
  DuzaRegisterBuiltin(405, McSSetPosList);
  DuzaRegisterBuiltin(406, McSAddVehicles);
  DuzaRegisterBuiltin(407, McSChangeVehicles);
  DuzaRegisterBuiltin(408, McSAddFortification);
  DuzaRegisterBuiltin(409, McSChangeFortification);
  DuzaRegisterBuiltin(410, McSSetStrategy);
  DuzaRegisterBuiltin(411, McSGetVehList);
  DuzaRegisterBuiltin(412, McSParking);
  DuzaRegisterBuiltin(413, McSConditionalStrategyFilter);
  DuzaRegisterBuiltin(414, McRepair);
  DuzaRegisterBuiltin(415, McWithdraw);
  DuzaRegisterBuiltin(416, McCustom);
  DuzaRegisterBuiltin(417, GetBuildList);
}

}  // namespace duza
