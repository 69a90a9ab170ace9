// The unit property built-ins: one object's kind, nation, identifier, position,
// direction, side, lives, class, sex, skills, attributes, fuel, vehicle parts,
// building type, level and weapon, its last attacker, the shift of a hex along a
// direction, and the setters of class and lives in bulk.
//
// A number that names no object, or an object of another kind, gives the
// documented default; the averages never divide by zero.
#include <string>
#include <utility>
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/power.h"
#include "simulation/task_services.h"
#include "simulation/unit_properties.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// The result: the value read from the object, or the default for none.
template <class Read>
void IntOf(TDuzaBuiltinCall& c, PQMUnit o, int32_t none, Read read) {
  // The read callback runs only when there is an object, so the lambdas handed in may dereference
  // it without a check of their own.
  set_var_int(c.result, o ? read(o) : none);
}

void GetType(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), 0, [](PQMUnit o) { return o->kind; }); }
void GetNation(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), 0, [](PQMUnit o) { return o->nation; }); }
void GetIdent(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  set_var_str(c.result, o ? o->ident : std::string());
}

// One helper serves both coordinates; the flag y picks the row instead of the column. An object
// that exists but is not placed gives -1 just like a missing one, and that test comes before
// StandingHex is asked.
void GetXY(TDuzaBuiltinCall& c, bool y) {
  const PQMUnit o = ArgObject(c);
  if (!o || !o->placed) {
    set_var_int(c.result, -1);
    return;
  }
  const simulation::TPoint h = StandingHex(o);
  set_var_int(c.result, y ? h.y : h.x);
}
void GetX(TDuzaBuiltinCall& c) { GetXY(c, false); }
void GetY(TDuzaBuiltinCall& c) { GetXY(c, true); }
// The remembered position, and likewise direction and side below, are plain stored fields read
// without a placed test, so an unplaced object still answers with its stored value and only a
// missing one gives -1.
void GetRememberedX(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), -1, [](PQMUnit o) { return o->remember_x; }); }
void GetRememberedY(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), -1, [](PQMUnit o) { return o->remember_y; }); }
void GetDir(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), -1, [](PQMUnit o) { return o->dir; }); }
void GetSide(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), -1, [](PQMUnit o) { return o->side; }); }

// The average of value over the listed objects that count (integer division, in
// 64 bits); 0 when none counts.
template <class Counts, class Value>
void Average(TDuzaBuiltinCall& c, Counts counts, Value value) {
  // Sum and count are 64 bits wide so that a long list cannot overflow before the division.
  int64_t sum = 0, n = 0;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    // The predicate is also called with null for a number that names no object, so it must accept
    // null. If it lets null through, the entry adds 0 to the sum but still raises the count.
    if (!counts(o)) continue;
    sum += o ? value(o) : 0;
    ++n;
  }
  set_var_int(c.result, n > 0 ? static_cast<int32_t>(sum / n) : 0);
}

void GetLives(TDuzaBuiltinCall& c) {
  // Every list entry counts here, even a missing object: lives of 100 and 50 plus one number
  // without an object give 150 / 3 = 50, not 75.
  Average(c, [](PQMUnit) { return true; }, [](PQMUnit o) { return o->health; });
}

void GetSkillOrAttr(TDuzaBuiltinCall& c, bool attribute) {
  const int32_t i = c.Int(2);
  // An index outside the field gives 0.
  if (i < 1 || i > (attribute ? 2 : 4)) {
    set_var_int(c.result, 0);
    return;
  }
  // Script indexes start at 1 and address the arrays directly, with no 1 subtracted. The range
  // check has to come before this cast, because a negative index would turn into a huge unsigned
  // one.
  const auto index = static_cast<size_t>(i);
  // Entries that are not persons are left out of both the sum and the count, so skills 4 and 7
  // listed together with a vehicle give 11 / 2 = 5.
  Average(c, [](PQMUnit o) { return simulation::person_part(o) != nullptr; },
          [attribute, index](PQMUnit o) {
            const TQMHuman* p = simulation::person_part(o);
            return attribute ? static_cast<int32_t>(p->attr[index]) : static_cast<int32_t>(p->skill[index]);
          });
}
void GetSkill(TDuzaBuiltinCall& c) { GetSkillOrAttr(c, false); }
void GetAttr(TDuzaBuiltinCall& c) { GetSkillOrAttr(c, true); }

void GetFuel(TDuzaBuiltinCall& c) {
  Average(
      c,
      [](PQMUnit o) {
        const TQMVehicle* v = simulation::vehicle_part(o);
        // Vehicles with another motor do not enter the average at all, whereas a combustion or
        // solar vehicle with no fuel capacity counts as 0 percent and lowers it.
        return v && (v->motor == simulation::kEngineCombustion || v->motor == simulation::kEngineSolar);
      },
      [](PQMUnit o) {
        // No null check is needed, since Average calls this only for objects that the predicate
        // above has accepted as vehicles.
        const TQMVehicle* v = simulation::vehicle_part(o);
        // Each vehicle is rounded down to a whole percent before averaging: 1 of 3 gives 33 and 2
        // of 3 gives 66, so together 99 / 2 = 49. Multiplying by 100 first, in 64 bits, keeps the
        // fraction that dividing first would lose.
        return v->fuel_max > 0 ? static_cast<int64_t>(v->fuel) * 100 / v->fuel_max : 0;
      });
}

void GetClass(TDuzaBuiltinCall& c) {
  const TQMHuman* p = simulation::person_part(ArgObject(c));
  set_var_int(c.result, p ? p->class_ : 0);
}
void GetSex(TDuzaBuiltinCall& c) {
  const TQMHuman* p = simulation::person_part(ArgObject(c));
  set_var_int(c.result, p ? p->sex : 0);
}

// The counterpart of IntOf for vehicle fields: a missing object and one that is no vehicle both
// give 0, and read is called with a real vehicle only.
template <class Read>
void VehiclePart(TDuzaBuiltinCall& c, Read read) {
  const TQMVehicle* v = simulation::vehicle_part(ArgObject(c));
  set_var_int(c.result, v ? read(v) : 0);
}
void GetEngine(TDuzaBuiltinCall& c) { VehiclePart(c, [](const TQMVehicle* v) { return v->motor; }); }
void GetControl(TDuzaBuiltinCall& c) { VehiclePart(c, [](const TQMVehicle* v) { return v->control; }); }
void GetWeapon(TDuzaBuiltinCall& c) { VehiclePart(c, [](const TQMVehicle* v) { return v->weapon; }); }
void GetChassis(TDuzaBuiltinCall& c) { VehiclePart(c, [](const TQMVehicle* v) { return v->chassis; }); }

void GetBType(TDuzaBuiltinCall& c) {
  const TQMBuilding* b = simulation::building_part(ArgObject(c));
  // Kind and level use -1 for "no building", while GetBWeapon below falls back to 0.
  set_var_int(c.result, b ? simulation::building_kind_of(b) : -1);
}
void GetBLevel(TDuzaBuiltinCall& c) {
  const TQMBuilding* b = simulation::building_part(ArgObject(c));
  set_var_int(c.result, b ? b->level : -1);
}
void GetBWeapon(TDuzaBuiltinCall& c) {
  const TQMBuilding* b = simulation::building_part(ArgObject(c));
  set_var_int(c.result, b ? b->turret_weapon : 0);
}

void GetLabKind(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const TQMBuilding* b = building_part(ArgObject(c));
  const int32_t kind = building_kind_of(b);
  if (!b || (kind != kBuildingLab && kind != kBuildingLabHalf && kind != kBuildingLabFull)) {
    set_var_int(c.result, 0);
    return;
  }
  const int32_t slot = c.Int(2);
  if (slot == 1 || slot == 2) set_var_int(c.result, building_kind(slot == 1 ? b->module1 : b->module2));
}

// The hex shift along a direction; a direction outside 0..5 leaves it unshifted.
void Shift(TDuzaBuiltinCall& c, bool row) {
  // The arguments are one coordinate, the direction and the distance. The other coordinate is not
  // needed, because a direction has one fixed step per axis, whatever hex it starts from.
  const int32_t at = c.Int(1), dir = c.Int(2), distance = c.Int(3);
  if (dir < 0 || dir > 5) {
    set_var_int(c.result, at);
    return;
  }
  // The direction check above also protects these table lookups, which have entries for 0 to 5.
  const int32_t step = row ? simulation::HexDirRow[static_cast<size_t>(dir)] : simulation::HexDirCol[static_cast<size_t>(dir)];
  // The product is formed in 64 bits so that a large distance does not overflow in the
  // multiplication. With a step of 1, coordinate 10 and distance 3 give 13, and distance -3 gives
  // 7. The result is not held to the map.
  set_var_int(c.result, static_cast<int32_t>(at + static_cast<int64_t>(distance) * step));
}
void ShiftX(TDuzaBuiltinCall& c) { Shift(c, false); }
void ShiftY(TDuzaBuiltinCall& c) { Shift(c, true); }

void GetBase(TDuzaBuiltinCall& c) {
  const TQMBuilding* b = simulation::building_part(ArgObject(c));
  set_var_int(c.result, b && b->placed ? b->base : 0);
}

// The hexes of a factory's five extension slots, [x, y] each.
void GetExtPositions(TDuzaBuiltinCall& c) {
  const TQMBuilding* b = simulation::building_part(ArgObject(c));
  TDuzaVar out = TDuzaVar::EmptyList();
  if (b && simulation::is_building_of_kind(b, {simulation::kBuildingFactory})) {
    for (int32_t slot = 1; slot <= 5; ++slot) {
      // Fresh copies for each slot: ExtensionPosition hands the hex back through these arguments,
      // so reusing them would start a slot from the previous slot's hex, and passing the
      // building's own fields would move the building.
      int32_t x = b->x, y = b->y, d = b->dir;
      simulation::ExtensionPosition(x, y, d, slot);
      TDuzaVar hex = TDuzaVar::EmptyList();
      list_append_int(hex, x);
      list_append_int(hex, y);
      // Slots are appended in order 1 to 5, so an entry's place in the list tells its slot.
      // Anything but a factory leaves the outer list empty.
      list_append_var(out, hex);
    }
  }
  c.result = std::move(out);
}

void SetClass(TDuzaBuiltinCall& c) {
  const int32_t cls = c.Int(2);
  // The range is checked before anything is changed and before the narrowing to 8 bits below,
  // where 257 would otherwise pass as class 1.
  if (cls < 1 || cls > 99) {
    set_var_bool(c.result, false);
    return;
  }
  // The result reports on the whole list, but the work is not undone: persons in it get the class
  // even when another entry makes the result false. An empty list gives true.
  bool all = true;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    if (simulation::person_part(o)) {
      simulation::SetHumanClass(o, static_cast<uint8_t>(cls));
    } else {
      all = false;
    }
  }
  set_var_bool(c.result, all);
}

void UnitsLinked(TDuzaBuiltinCall& c) {
  const TQMHuman* p = simulation::person_part(ArgObject(c));
  set_var_int(c.result, p ? p->remotecount : 0);
}

void GetUnitActivity(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  // An unplaced object reports 0 whatever activity it has stored.
  set_var_int(c.result, o && o->placed ? o->activity : 0);
}

void GetUnitNumber(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  // The map test must come first, because the hex may be looked up only for coordinates on the
  // map. Off the map the result is 0, the same as for an empty hex.
  const PQMUnit o = simulation::hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant;
  set_var_int(c.result, o && o->placed && o->cislo > 0 ? o->cislo : 0);
}

void GetMark(TDuzaBuiltinCall& c) {
  if (const PQMUnit o = ArgObject(c)) set_var_int(c.result, o->mark);
}

// Every listed building takes the first 9 characters of the name; a listed
// object that is no building makes the result false, a missing one is skipped.
void SetBName(TDuzaBuiltinCall& c) {
  const std::string name = c.Text(2);
  // Starts as true, so an empty list or one holding only missing objects still reports success.
  bool all = true;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    if (!o) continue;
    if (TQMBuilding* b = simulation::building_part(o)) {
      DuzaNameBuilding(b, name);
    } else {
      all = false;
    }
  }
  set_var_bool(c.result, all);
}

// The display number is 16 bits wide; a wider number keeps its low 16 bits.
void SetUnitDisplayNumber(TDuzaBuiltinCall& c) {
  // The cast is to a signed type, so 40000 is kept as 40000 - 65536 = -25536, and 70000 as 4464.
  if (const PQMUnit o = ArgObject(c)) o->display_number = static_cast<int16_t>(c.Int(2));
}

void SideShoot(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), -1, [](PQMUnit o) { return o->hit_side; }); }
void UnitShoot(TDuzaBuiltinCall& c) { IntOf(c, ArgObject(c), -1, [](PQMUnit o) { return o->hit_by; }); }

// RegenerateArea and RegenerateUnits add the amount (negative too) to the lives
// of the objects their filter query finds, unclamped; no result.
void AddLives(const std::vector<int32_t>& numbers, int32_t amount) {
  // The numbers were collected before the first change, so a filter that tests lives sees the
  // values from before the call, and no object's gain affects whether another is chosen.
  for (int32_t n : numbers)
    if (const PQMUnit o = simulation::object_by_number(n)) o->health += amount;
}
// The amount is the first script argument in both built-ins; the area, where there is one, and the
// filter follow it.
void RegenerateArea(TDuzaBuiltinCall& c) { AddLives(DuzaFilterUnitsInArea(c.Int(2), c.List(3)), c.Int(1)); }
void RegenerateUnits(TDuzaBuiltinCall& c) { AddLives(DuzaFilterAllUnits(c.List(2)), c.Int(1)); }

// The seven property values as a list: speed, armour, attack values 1..3, range
// and sight.
void PropertiesResult(TDuzaBuiltinCall& c, const simulation::TUnitProperties& p) {
  TDuzaVar out = TDuzaVar::EmptyList();
  // Scripts pick the values by position, so the order given by list() is part of what they rely
  // on.
  for (const int32_t v : p.list()) list_append_int(out, v);
  c.result = std::move(out);
}
void GetProperties(TDuzaBuiltinCall& c) { PropertiesResult(c, simulation::GetProperties(ArgObject(c))); }

// An object that is no person counts as no person; a class outside 1..99
// replaces nothing.
constexpr int32_t kMaxClass = 99;
void ImagineProperties(TDuzaBuiltinCall& c) {
  const int32_t class_ = c.Int(3);
  // The arguments are the unit, the person and the class. Class 0 stands for no replacement, so
  // 100 or a negative number has the same effect as passing 0.
  PropertiesResult(c, simulation::ImagineProperties(ArgObject(c), simulation::person_part(ArgObject(c, 2)),
                                                    class_ >= 1 && class_ <= kMaxClass ? class_ : 0));
}

}  // namespace

void DuzaNameBuilding(simulation::TQMBuilding* building, const std::string& name) {
  // The cut is by characters of the string: a shorter or empty name is taken whole, and a null
  // building is ignored.
  if (building) building->bname = name.substr(0, 9);
}

// The handlers are local to this file, so these registrations are the only way to reach them. The
// number is what binds a handler to its script built-in; none here falls within 111 to 230 or on
// 566 and 567, which the order built-ins use.
void RegisterUnitPropertyBuiltins() {
  DuzaRegisterBuiltin(247, GetType);
  DuzaRegisterBuiltin(464, GetProperties);
  DuzaRegisterBuiltin(465, ImagineProperties);
  DuzaRegisterBuiltin(248, GetNation);
  DuzaRegisterBuiltin(249, GetIdent);
  DuzaRegisterBuiltin(250, GetX);
  DuzaRegisterBuiltin(251, GetY);
  DuzaRegisterBuiltin(252, GetRememberedX);
  DuzaRegisterBuiltin(253, GetRememberedY);
  DuzaRegisterBuiltin(254, GetDir);
  DuzaRegisterBuiltin(255, GetSide);
  DuzaRegisterBuiltin(256, GetLives);
  DuzaRegisterBuiltin(257, GetClass);
  DuzaRegisterBuiltin(258, GetSex);
  DuzaRegisterBuiltin(259, GetSkill);
  DuzaRegisterBuiltin(260, GetAttr);
  DuzaRegisterBuiltin(261, GetFuel);
  DuzaRegisterBuiltin(262, GetEngine);
  DuzaRegisterBuiltin(263, GetControl);
  DuzaRegisterBuiltin(264, GetWeapon);
  DuzaRegisterBuiltin(265, GetChassis);
  DuzaRegisterBuiltin(266, GetBType);
  DuzaRegisterBuiltin(267, GetBLevel);
  DuzaRegisterBuiltin(268, GetLabKind);
  DuzaRegisterBuiltin(269, GetBWeapon);
  DuzaRegisterBuiltin(272, ShiftX);
  DuzaRegisterBuiltin(273, ShiftY);
  DuzaRegisterBuiltin(270, GetExtPositions);
  DuzaRegisterBuiltin(271, GetMark);
  DuzaRegisterBuiltin(274, GetBase);
  DuzaRegisterBuiltin(336, SetClass);
  DuzaRegisterBuiltin(432, UnitsLinked);
  DuzaRegisterBuiltin(436, GetUnitActivity);
  DuzaRegisterBuiltin(438, GetUnitNumber);
  DuzaRegisterBuiltin(500, SetBName);
  DuzaRegisterBuiltin(503, SideShoot);
  DuzaRegisterBuiltin(504, UnitShoot);
  DuzaRegisterBuiltin(505, SetUnitDisplayNumber);
  DuzaRegisterBuiltin(528, RegenerateArea);
  DuzaRegisterBuiltin(529, RegenerateUnits);
}

}  // namespace duza
