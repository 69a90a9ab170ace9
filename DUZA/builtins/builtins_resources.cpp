// The resource and cargo built-ins: who can carry, what carriers hold, setting
// and adding cargo, the crates on a hex or in an area, and the deposits of the
// specs table with their visibility per side.
//
// A person carries one kind at a time, at most a cargo unit (10); a vehicle one
// amount per kind 1..4 and their total, up to its capacity. Kinds and amounts
// from scripts are checked before they reach a field.
#include <algorithm>
#include <vector>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/bases.h"
#include "simulation/map_bounds.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/definitions/game_ids.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// Real cargo kinds are 1..4, so 5 is free to mean a mix: GetCargoType returns it for mixed loads
// and GetCargo takes it as every kind together. SetCargo and AddCargo refuse it, which keeps it
// from being used as an index into a vehicle's per-kind amounts.
constexpr int32_t kMatNone = 0, kMatMulti = 5;
constexpr int32_t kCargoUnit = 10;
// What CanCarryHowMuch counts a vehicle's hold as, whatever its capacity.
constexpr int32_t kVehicleHold = 100;

void CanCarry(TDuzaBuiltinCall& c) { set_var_bool(c.result, simulation::can_carry(ArgObject(c))); }
// True only for an object that both can carry and holds something now; has_cargo is asked only
// about objects that passed can_carry.
void Carry(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  set_var_bool(c.result, simulation::can_carry(o) && simulation::has_cargo(o, true));
}
// Asks whether a whole cargo unit of 10 can be taken, not whether there is any room at all. An
// argument that names no object gives false.
void CanCarryNext(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  set_var_bool(c.result, o && simulation::can_take_cargo(o, kCargoUnit));
}

// Free room by a fixed scale, not by the real hold. A person with 4 aboard reads as 6; a vehicle
// with 30 aboard reads as 70 even when cargo_capacity, which SetCargo and AddCargo obey, says
// otherwise. Anything that cannot carry reads as 0.
void CanCarryHowMuch(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  int32_t room = 0;
  if (simulation::can_carry(o)) {
    if (const TQMHuman* p = simulation::person_part(o)) room = kCargoUnit - p->cargo_amount;
    else if (const TQMVehicle* v = simulation::vehicle_part(o)) room = kVehicleHold - v->cargo_total;
  }
  set_var_int(c.result, room);
}

// The crate on the hex; nil off the map or for none.
PQMUnit CrateAt(int32_t x, int32_t y) {
  // The bounds test comes first so that map::Hex is asked only for hexes on the map. Scripts pass
  // any coordinates, and the callers here rely on this check instead of making their own.
  if (simulation::hex_out_of_map(x, y)) return nullptr;
  const PQMUnit o = map::Hex(x, y).occupant;
  return simulation::is_crate(o) ? o : nullptr;
}
// The arrival tick itself counts as appeared: a crate with arrival_tick 500 is hidden at tick 499
// and present from 500 on. Only the area queries use this test; the single-hex built-ins also find
// crates still to come.
bool Appeared(const simulation::TQMUnit* crate) { return crate->arrival_tick <= session::SessionValues.current_tick; }

// Without a crate on the hex c.result is not written here, so it keeps whatever the call came in
// with. The same holds for the amount query below.
void GetResourceTypeXY(TDuzaBuiltinCall& c) {
  if (const PQMUnit crate = CrateAt(c.Int(1), c.Int(2))) set_var_int(c.result, crate->CrateType);
}
void GetResourceAmountXY(TDuzaBuiltinCall& c) {
  if (const PQMUnit crate = CrateAt(c.Int(1), c.Int(2))) set_var_int(c.result, crate->stav1);
}
// An amount of 0 removes the crate instead of leaving an empty one on the hex. For other amounts
// the value is a replacement, not a change by that much: 30 on a crate of 50 leaves 30.
void ChangeResourceAmountXY(TDuzaBuiltinCall& c) {
  const PQMUnit crate = CrateAt(c.Int(1), c.Int(2));
  if (!crate) return;
  const int32_t amount = c.Int(3);
  if (amount == 0) simulation::destroy_unit(crate, true, false);
  else crate->stav1 = amount;
}

// The crates on the area's hexes in the area's order; with appearedOnly only
// those whose appearance tick has come.
std::vector<PQMUnit> CratesInArea(int32_t area, bool appearedOnly) {
  // Crates are gathered into a vector before the caller acts on them, so EraseResourceArea can
  // destroy them without altering hexes while the area walk is still reading them.
  std::vector<PQMUnit> crates;
  DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) {
    const PQMUnit crate = CrateAt(x, y);
    if (crate && (!appearedOnly || Appeared(crate))) crates.push_back(crate);
  });
  return crates;
}

// Passes false for appearedOnly, so crates whose tick has not come are erased and counted too.
// GetResourceArea leaves those out, so the two can disagree about the same area.
void EraseResourceArea(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(2);
  int32_t erased = 0;
  for (const PQMUnit crate : CratesInArea(c.Int(1), false)) {
    if (crate->CrateType != kind) continue;
    simulation::destroy_unit(crate, true, false);
    ++erased;
  }
  set_var_int(c.result, erased);
}

void GetResourceArea(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(2);
  // Summed in 64 bits so that adding many crates cannot overflow on the way; only the final result
  // is narrowed to the script's 32-bit integer.
  int64_t sum = 0;
  for (const PQMUnit crate : CratesInArea(c.Int(1), true))
    if (crate->CrateType == kind) sum += crate->stav1;
  set_var_int(c.result, static_cast<int32_t>(sum));
}

// The result is a flat list of coordinates, two items a crate: crates at (3, 4) and (7, 2) give
// [3, 4, 7, 2]. Crates still to appear are left out.
void GetListOfCratesInArea(TDuzaBuiltinCall& c) {
  TDuzaVar list = TDuzaVar::EmptyList();
  for (const PQMUnit crate : CratesInArea(c.Int(1), true)) {
    list_append_int(list, crate->x);
    list_append_int(list, crate->y);
  }
  c.result = std::move(list);
}

// The first specs entry at the hex; nil for none.
simulation::TSpec* SpecAt(int32_t x, int32_t y) {
  // Entries are numbered from 1 to specs_count, so the loop includes the count and skips element
  // 0. The kind is not tested, and where several entries share a hex the visibility built-ins
  // reach only the first, while GetListOfResourcesInArea lists each oil and siberium one.
  for (int32_t i = 1; i <= simulation::WorldState.specs_count; ++i) {
    simulation::TSpec& e = simulation::WorldState.specs[static_cast<size_t>(i)];
    if (e.x == x && e.y == y) return &e;
  }
  return nullptr;
}

void GetResourceVisibility(TDuzaBuiltinCall& c) {
  const simulation::TSpec* e = SpecAt(c.Int(1), c.Int(2));
  // A negative slot stands for a side without vision. It must be ruled out before the cast to
  // size_t, which would turn it into a huge index.
  const int32_t slot = VisionSlotOf(c.Int(3));
  set_var_bool(c.result, e && slot >= 0 && e->visible[static_cast<size_t>(slot)] != 0);
}

// Visibility can only be switched on here; nothing in this built-in clears it. The result tells
// whether there was both an entry at the hex and a slot for the side, so setting a deposit that is
// already visible also gives true.
void SetResourceVisibility(TDuzaBuiltinCall& c) {
  simulation::TSpec* e = SpecAt(c.Int(1), c.Int(2));
  const int32_t slot = VisionSlotOf(c.Int(3));
  if (e && slot >= 0) e->visible[static_cast<size_t>(slot)] = 1;
  set_var_bool(c.result, e && slot >= 0);
}

void GetListOfResourcesInArea(TDuzaBuiltinCall& c) {
  TDuzaVar list = TDuzaVar::EmptyList();
  const int32_t area = c.Int(1);
  // Each hex of the area, then every deposit entry on it.
  DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) {
    for (int32_t i = 1; i <= simulation::WorldState.specs_count; ++i) {
      const simulation::TSpec& e = simulation::WorldState.specs[static_cast<size_t>(i)];
      // The table is searched again for each hex of the area, so the cost is hexes times entries.
      // The output follows the area's hex order, not the table's, in groups of three items: x, y
      // and kind.
      if (e.x != x || e.y != y || (e.kind != kSpecOil && e.kind != kSpecSiberium)) continue;
      list_append_int(list, x);
      list_append_int(list, y);
      list_append_int(list, e.kind);
    }
  });
  c.result = std::move(list);
}

// Turns the script's list of numbers into objects, one entry per item and in the same order. A
// number without an object can leave a null entry, so callers must test before use. Repeats are
// kept: an object listed twice is counted twice by GetCargo and loaded twice by AddCargo.
std::vector<PQMUnit> Listed(TDuzaBuiltinCall& c) {
  std::vector<PQMUnit> out;
  for (const TDuzaVar& v : c.List(1).Items()) out.push_back(simulation::object_by_number(var_to_int(v)));
  return out;
}

void GetCargoType(TDuzaBuiltinCall& c) {
  int32_t kind = kMatNone;
  // The first load found sets the kind and any further load turns it into 5, without comparing the
  // two. One person carrying kind 2 gives 2; a second loaded carrier gives 5. Nothing can change
  // the answer after that, so both loops stop early.
  const auto take = [&kind](int32_t k) { kind = kind == kMatNone ? k : kMatMulti; };
  for (const PQMUnit o : Listed(c)) {
    if (kind == kMatMulti) break;
    if (!simulation::can_carry(o)) continue;
    if (const TQMHuman* p = simulation::person_part(o)) {
      if (p->cargo_kind > 0 && p->cargo_amount > 0) take(p->cargo_kind);
    } else if (const TQMVehicle* v = simulation::vehicle_part(o); v && v->cargo_total > 0) {
      for (int32_t k = 1; k <= 4 && kind != kMatMulti; ++k)
        if (v->cargo[static_cast<size_t>(k)] > 0) take(k);
    }
  }
  set_var_int(c.result, kind);
}

void GetCargo(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(2);
  int64_t sum = 0;
  // A kind outside 1..5 skips the list and gives 0. With a person holding 6 of kind 1 and a
  // vehicle holding 20 of kind 1 and 5 of kind 3, kind 1 gives 26 and kind 5 gives 31.
  if (kind > 0 && kind <= kMatMulti) {
    const bool all = kind == kMatMulti;
    for (const PQMUnit o : Listed(c)) {
      if (!simulation::can_carry(o)) continue;
      if (const TQMHuman* p = simulation::person_part(o)) {
        if (p->cargo_kind == kind || (all && p->cargo_kind > 0)) sum += p->cargo_amount;
      } else if (const TQMVehicle* v = simulation::vehicle_part(o)) {
        for (int32_t k = 1; k <= 4; ++k)
          if (all || k == kind) sum += v->cargo[static_cast<size_t>(k)];
      }
    }
  }
  set_var_int(c.result, static_cast<int32_t>(sum));
}

void SetCargo(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(2), amount = c.Int(3);
  if (kind < 0 || kind >= kMatMulti) {
    set_var_bool(c.result, false);
    return;
  }
  // Kind 0, or an amount of zero or less, means empty the hold. Both count as success for every
  // object that can carry.
  const bool clear = kind == 0 || amount <= 0;
  bool all = true;
  for (const PQMUnit o : Listed(c)) {
    if (!o) continue;
    if (!simulation::can_carry(o)) {
      // An object that cannot carry fails the call only when there was something to load; asking
      // it to be empty is already fulfilled. Numbers without an object are passed over and do not
      // affect the result.
      if (amount > 0) all = false;
      continue;
    }
    if (TQMHuman* p = simulation::person_part(o)) {
      p->cargo_kind = clear ? 0 : kind;
      // A person is filled as far as possible even when the call then reports false: 15 asked
      // gives 10 aboard and false.
      p->cargo_amount = clear ? 0 : std::min(amount, kCargoUnit);
      if (!clear && amount > kCargoUnit) all = false;
    } else if (TQMVehicle* v = simulation::vehicle_part(o)) {
      const int32_t room = simulation::cargo_capacity(v);
      const int32_t load = clear ? 0 : std::min(amount, room);
      // Each of the four kinds is rewritten, so the old load is replaced and cargo_total can be
      // set to the one load. The total must stay the sum of the kinds, since CanCarryHowMuch,
      // GetCargoType and AddCargo read it without adding them up.
      for (int32_t k = 1; k <= 4; ++k) v->cargo[static_cast<size_t>(k)] = k == kind ? load : 0;
      v->cargo_total = load;
      if (!clear && amount > room) all = false;
    }
    simulation::InvalidateUnitInfo(o, false);
  }
  set_var_bool(c.result, all);
}

void AddCargo(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(2), amount = c.Int(3);
  if (kind < 0 || kind >= kMatMulti) {
    set_var_bool(c.result, false);
    return;
  }
  // Nothing to add is a success and touches no object, even if the list holds some that cannot
  // carry.
  if (kind == 0 || amount == 0) {
    set_var_bool(c.result, true);
    return;
  }
  bool all = true;
  for (const PQMUnit o : Listed(c)) {
    if (!o) continue;
    if (!simulation::can_carry(o)) {
      all = false;
      continue;
    }
    if (TQMHuman* p = simulation::person_part(o)) {
      // A person holds one kind, so adding another is refused while some of the old is left. Once
      // the amount is 0 the old kind no longer matters and the person may switch.
      if (p->cargo_kind != 0 && p->cargo_kind != kind && p->cargo_amount > 0) {
        all = false;
        continue;
      }
      p->cargo_kind = kind;
      // Added in 64 bits because the script's amount can be near the integer limit. Holding 7,
      // adding 5 makes 12, stored as 10 with result false; adding -9 makes -2, stored as 0 with
      // the result unaffected.
      const int64_t load = static_cast<int64_t>(p->cargo_amount) + amount;
      if (load > kCargoUnit) all = false;
      p->cargo_amount = static_cast<int32_t>(std::clamp<int64_t>(load, 0, kCargoUnit));
    } else if (TQMVehicle* v = simulation::vehicle_part(o)) {
      // Room is what the total leaves free, across all kinds. With capacity 100, total 80 and 15
      // of this kind, adding 50 loads 20 and gives false, while adding -40 removes 15 and leaves
      // the result as it was.
      const int32_t room = simulation::cargo_capacity(v) - v->cargo_total;
      // A negative amount takes away at most what the hold has of the kind.
      const int32_t added = std::max(std::min(amount, room), -v->cargo[static_cast<size_t>(kind)]);
      if (added < amount) all = false;
      v->cargo[static_cast<size_t>(kind)] += added;
      v->cargo_total += added;
    }
    simulation::InvalidateUnitInfo(o, false);
  }
  set_var_bool(c.result, all);
}

// --- Base pools ----------------------------------------------------------------------------
// A base is valid when it is 1..the base count; the kinds are the three
// resources 1..3, and another kind reads as -1 and changes nothing.

constexpr int32_t kPoolKinds = 3;

// The one gate from a script's base number to a pool. The pool built-ins go through it, so
// base_pool is asked only for existing bases, and each caller must handle the null.
simulation::TResourcePool* PoolOfBase(int32_t base) {
  return base >= 1 && base <= simulation::BasesState.base_count ? simulation::base_pool(base) : nullptr;
}
bool PoolKind(int32_t kind) { return kind >= 1 && kind <= kPoolKinds; }

void GetResourceType(TDuzaBuiltinCall& c) {
  const simulation::TResourcePool* pool = PoolOfBase(c.Int(1));
  const int32_t kind = c.Int(2);
  set_var_int(c.result, pool && PoolKind(kind) ? pool->resources[static_cast<size_t>(kind)] : -1);
}

// Adds to (or sets) a pool amount; the sum saturates at the integer range.
void ChangePool(TDuzaBuiltinCall& c, bool add) {
  simulation::TResourcePool* pool = PoolOfBase(c.Int(1));
  const int32_t kind = c.Int(2);
  if (!pool || !PoolKind(kind)) {
    set_var_bool(c.result, false);
    return;
  }
  // A reference, so the clamped value below is written straight into the base's pool.
  int32_t& amount = pool->resources[static_cast<size_t>(kind)];
  // For setting, the old amount counts as 0 and the same path serves both built-ins. The 64-bit
  // sum lets the clamp see the true value: 2147483647 plus 1 stays at 2147483647 instead of
  // wrapping.
  const int64_t v = (add ? static_cast<int64_t>(amount) : 0) + c.Int(3);
  amount = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  set_var_bool(c.result, true);
}
void AddResourceType(TDuzaBuiltinCall& c) { ChangePool(c, true); }
void SetResourceType(TDuzaBuiltinCall& c) { ChangePool(c, false); }

void IntList(TDuzaBuiltinCall& c, std::initializer_list<int32_t> values) {
  TDuzaVar list = TDuzaVar::EmptyList();
  for (const int32_t v : values) list_append_int(list, v);
  c.result = std::move(list);
}

// Scripts tell the four figures apart by position alone: used, demand, supplied, output. An
// invalid base gives an empty list, so a script can test the length.
void GetEnergy(TDuzaBuiltinCall& c) {
  const simulation::TResourcePool* p = PoolOfBase(c.Int(1));
  if (p)
    IntList(c, {p->power_used, p->power_demand, p->power_supplied, p->power_output});
  else
    c.result = TDuzaVar::EmptyList();
}

// The three amounts, and the share of the base's power use that is supplied.
void GetResources(TDuzaBuiltinCall& c) {
  const simulation::TResourcePool* p = PoolOfBase(c.Int(1));
  if (p)
    IntList(c, {p->resources[1], p->resources[2], p->resources[3], p->supply_percent});
  else
    c.result = TDuzaVar::EmptyList();
}

// A depot from the creation fields (bc_type becomes b_depot and stays so),
// named, and its base's pool set to the three amounts when it stands placed.
void CreateDepot(TDuzaBuiltinCall& c) {
  // Set before the creation call, which works from the shared creation fields. The change outlives
  // this call, so a script creating another building afterwards must set the type again.
  DuzaBuiltinState.bc_type = simulation::kBuildingDepot;
  const int32_t number = DuzaCreateAndPlaceBuilding(c.Int(1), c.Int(2), c.Int(3));
  set_var_int(c.result, number);
  simulation::TQMBuilding* b = simulation::building_part(simulation::object_by_number(number));
  // The number is already in c.result, so a failed creation returns it without going on to the
  // name or the pool.
  if (!b) return;
  DuzaNameBuilding(b, c.Text(4));
  // A building that was made but not placed keeps its name but leaves every pool alone.
  if (!b->placed) return;
  // Arguments 5, 6 and 7 become kinds 1, 2 and 3. They replace what the pool held, so a depot
  // joining a base that already has stock overwrites that stock.
  if (simulation::TResourcePool* pool = PoolOfBase(b->base))
    for (int32_t kind = 1; kind <= kPoolKinds; ++kind) pool->resources[static_cast<size_t>(kind)] = c.Int(4 + kind);
}

}  // namespace

// Each number is the identity a built-in is registered under, and each handler reads its arguments
// by position. Exchanging two numbers would compile but run the wrong handler.
void RegisterResourceBuiltins() {
  DuzaRegisterBuiltin(275, GetResourceType);
  DuzaRegisterBuiltin(276, AddResourceType);
  DuzaRegisterBuiltin(277, SetResourceType);
  DuzaRegisterBuiltin(278, GetEnergy);
  DuzaRegisterBuiltin(279, GetResources);
  DuzaRegisterBuiltin(280, CanCarry);
  DuzaRegisterBuiltin(281, Carry);
  DuzaRegisterBuiltin(282, CanCarryNext);
  DuzaRegisterBuiltin(283, GetResourceTypeXY);
  DuzaRegisterBuiltin(551, CreateDepot);
  DuzaRegisterBuiltin(284, GetResourceAmountXY);
  DuzaRegisterBuiltin(285, ChangeResourceAmountXY);
  DuzaRegisterBuiltin(286, EraseResourceArea);
  DuzaRegisterBuiltin(287, GetResourceArea);
  DuzaRegisterBuiltin(288, GetCargoType);
  DuzaRegisterBuiltin(289, GetCargo);
  DuzaRegisterBuiltin(290, SetCargo);
  DuzaRegisterBuiltin(291, AddCargo);
  DuzaRegisterBuiltin(435, GetListOfCratesInArea);
  DuzaRegisterBuiltin(440, GetResourceVisibility);
  DuzaRegisterBuiltin(441, SetResourceVisibility);
  DuzaRegisterBuiltin(442, GetListOfResourcesInArea);
  DuzaRegisterBuiltin(466, CanCarryHowMuch);
}

}  // namespace duza
