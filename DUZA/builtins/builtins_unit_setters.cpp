// The unit setters: built-ins that change stored properties of given objects
// outside the world's own rules (remembered hex, direction, lives, side, skills,
// attributes, fuel, building level, a teleport's exit, a hidden camera, the
// last-mission value and mission experience).
//
// Most take a list of objects and skip numbers that name no object or an object
// of another kind; every value a script gives is limited to its field's range
// before it is stored.
#include <algorithm>
#include <string>
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "DUZA/script_report.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "simulation/experience.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// The kind of spec entry a teleport's exit is.
constexpr int32_t kSpecTeleportExit = 10;
// The highest skill level and building level.
constexpr int32_t kMaxLevel = 10;

// The objects a list names, in list order, without numbers that name none.
std::vector<PQMUnit> ListedObjects(TDuzaBuiltinCall& c, int k) {
  std::vector<PQMUnit> out;
  for (const TDuzaVar& v : c.List(k).Items())
    if (const PQMUnit o = simulation::object_by_number(var_to_int(v))) out.push_back(o);
  return out;
}

// A skill or attribute index from a script: 1..n, else 0 (nothing changes).
int32_t IndexIn(int32_t value, int32_t n) { return value >= 1 && value <= n ? value : 0; }

void SetRemembered(TDuzaBuiltinCall& c, bool y) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  if (o) (y ? o->remember_y : o->remember_x) = c.Int(2);
  set_var_int(c.result, o ? 1 : 0);
}
void SetRememberedX(TDuzaBuiltinCall& c) { SetRemembered(c, false); }
void SetRememberedY(TDuzaBuiltinCall& c) { SetRemembered(c, true); }

void SetDir(TDuzaBuiltinCall& c) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  const bool set = o && !o->placed;
  // The direction wraps into 0..5 whatever its sign.
  if (set) o->dir = static_cast<uint8_t>(((static_cast<int64_t>(c.Int(2)) % 6) + 6) % 6);
  set_var_int(c.result, set ? 1 : 0);
}

void SetLives(TDuzaBuiltinCall& c) {
  const TDuzaVar& units = c.List(1);
  const int32_t value = c.Int(2);
  if (foundation::ProcessState.isEditorProgram && units.Count() > 0 && (value < 0 || value > 1000))
    DuzaRuntimeError(&c.thread, "SetLives: first unit " + var_to_text(units.Items()[0]) + ", value " +
                                    std::to_string(value));
  const int32_t lives = std::clamp(value, 0, 1000);
  for (const PQMUnit o : ListedObjects(c, 1)) o->health = lives;
}

// The object takes the side: off the grid while it changes, no side's memory of
// it, its values and colours anew, deselected.
void ChangeSide(PQMUnit o, int32_t side) {
  using namespace simulation;
  const bool onGrid = o->placed && !ContainerOf(o);
  if (onGrid) RemoveFromGridWithPrevious(o, true);
  o->side = static_cast<uint8_t>(side);
  o->unsuitable.fill(-1);
  // A person inside a vehicle or building changes side as well: the plain
  // recomputation, not the checked one that warns of a person inside.
  UpdateUnitStats(o);
  graphics::prebarvi_objekt(o);
  if (o->kind == kKindPerson && SimulationHooks.free_face_image) SimulationHooks.free_face_image(o->cislo);
  if (o->selected && SimulationHooks.set_unit_selected) SimulationHooks.set_unit_selected(o, 0);
  if (onGrid) PlaceUnitWithPrevious(o, true);
  o->force_redraw = true;
}

void SetSide(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const int32_t side = c.Int(2);
  if (side < 0 || side >= kSideCount) {
    set_var_bool(c.result, false);
    return;
  }
  bool buildings = false;
  for (const PQMUnit o : ListedObjects(c, 1)) {
    ChangeSide(o, side);
    if (TQMBuilding* b = building_part(o); b && b->placed) {
      // A base's main depot (or a building of no base) takes its base and pool
      // to the new side and the base's other buildings leave it; any other
      // building leaves its base.
      const TBase* base = base_record(b->base);
      if (b->base == 0 || (base != nullptr && base->main_depot.get() == o)) {
        if (b->base != 0) {
          ChangeBaseSide(b->base, side);
          DetachFromBase(b->base);
        }
      } else {
        b->base = 0;
      }
      buildings = true;
    }
  }
  if (buildings) {
    AssignBuildingsToBases();
    for (int32_t s = 0; s < kSideCount; ++s) LinkFactoryExtensions(s);
    for (int32_t base = 1; base <= kMaxBases; ++base) UpdateBasePower(base);
  }
  set_var_bool(c.result, true);
}

// The base and its pool take the side, and so does every placed building of it.
void SetSideBase(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const int32_t base = c.Int(1), side = c.Int(2);
  if (side < 0 || side >= kSideCount) {
    set_var_bool(c.result, false);
    return;
  }
  set_var_bool(c.result, true);
  if (base < 1 || base > BasesState.base_count) return;
  ChangeBaseSide(base, side);
  std::vector<PQMUnit> members;
  for_each_table_object([&](PQMUnit o) {
    if (const TQMBuilding* b = building_part(o); b && b->placed && b->base == base) members.push_back(o);
  });
  for (const PQMUnit o : members) ChangeSide(o, side);
  AssignBuildingsToBases();
  for (int32_t s = 0; s < kSideCount; ++s) LinkFactoryExtensions(s);
  for (int32_t b = 1; b <= kMaxBases; ++b) UpdateBasePower(b);
}

void SetSkill(TDuzaBuiltinCall& c) {
  const int32_t skill = IndexIn(c.Int(2), 4);
  const int32_t level = std::clamp(c.Int(3), 0, kMaxLevel);
  if (skill == 0) return;
  for (const PQMUnit o : ListedObjects(c, 1)) {
    TQMHuman* p = simulation::person_part(o);
    if (!p) continue;
    p->skill[static_cast<size_t>(skill)] = static_cast<uint8_t>(std::max<int32_t>(level, p->bskill[static_cast<size_t>(skill)]));
    simulation::random_level_experience(p, skill);
    simulation::UpdateHumanStats(p);
  }
}

void GiveSkillBonus(TDuzaBuiltinCall& c) {
  const int32_t skill = IndexIn(c.Int(2), 4);
  const int32_t value = c.Int(3);
  if (skill == 0) return;
  // A level below 0 stops at 0 instead of wrapping round in its byte.
  const auto raised = [value](uint8_t level) {
    return static_cast<uint8_t>(std::clamp<int64_t>(static_cast<int64_t>(level) + value, 0, kMaxLevel));
  };
  for (const PQMUnit o : ListedObjects(c, 1)) {
    TQMHuman* p = simulation::person_part(o);
    if (!p) continue;
    p->skill[static_cast<size_t>(skill)] = raised(p->skill[static_cast<size_t>(skill)]);
    p->bskill[static_cast<size_t>(skill)] = raised(p->bskill[static_cast<size_t>(skill)]);
    simulation::UpdateHumanStats(p);
  }
}

void SetAttr(TDuzaBuiltinCall& c) {
  const int32_t attribute = IndexIn(c.Int(2), 2);
  const int32_t value = std::clamp<int32_t>(c.Int(3), INT16_MIN, INT16_MAX);
  if (attribute == 0) return;
  for (const PQMUnit o : ListedObjects(c, 1))
    if (TQMHuman* p = simulation::person_part(o)) p->attr[static_cast<size_t>(attribute)] = static_cast<int16_t>(value);
}

void SetFuel(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const int32_t percent = std::clamp(c.Int(2), 0, 100);
  bool set = false;
  for (const PQMUnit o : ListedObjects(c, 1)) {
    TQMVehicle* v = vehicle_part(o);
    if (!v || (v->motor != kEngineCombustion && v->motor != kEngineSolar)) continue;
    v->fuel = static_cast<int32_t>(foundation::Round(static_cast<double>(v->fuel_max) * percent / 100.0));
    v->out_of_fuel = v->fuel == 0;
    UpdateVehicleStats(v);
    set = true;
  }
  set_var_bool(c.result, set);
}

void SetBLevel(TDuzaBuiltinCall& c) {
  const int32_t level = std::clamp(c.Int(2), 0, kMaxLevel);
  bool all = true;
  for (const TDuzaVar& v : c.List(1).Items()) {
    TQMBuilding* b = simulation::building_part(simulation::object_by_number(var_to_int(v)));
    if (!b) {
      all = false;
      continue;
    }
    b->level = static_cast<uint8_t>(level);
    simulation::UpdateBuildingStats(b);
  }
  set_var_bool(c.result, all);
}

// Every listed object's mark byte becomes the mark (kept as its low byte); a
// number without an object makes the result false.
void SetMark(TDuzaBuiltinCall& c) {
  const auto mark = static_cast<uint8_t>(c.Int(2));
  bool all = true;
  for (const TDuzaVar& v : c.List(1).Items()) {
    if (const PQMUnit o = simulation::object_by_number(var_to_int(v))) {
      o->mark = mark;
    } else {
      all = false;
    }
  }
  set_var_bool(c.result, all);
}

void TeleportExit(TDuzaBuiltinCall& c) {
  using namespace simulation;
  TQMBuilding* t = building_part(object_by_number(c.Int(1)));
  const int32_t x = c.Int(2), y = c.Int(3);
  if (!t || !is_teleport(t) || hex_out_of_map(x, y)) {
    set_var_bool(c.result, false);
    return;
  }
  if (t->teleport_x != 0) RemoveSpec(t->teleport_x, t->teleport_y, kSpecTeleportExit);
  const bool added = AddSpec(x, y, kSpecTeleportExit, t->side);
  if (added) {
    t->teleport_x = x;
    t->teleport_y = y;
  }
  set_var_bool(c.result, added);
}

void HiddenCamera(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const int32_t x = c.Int(1), y = c.Int(2), side = c.Int(3);
  if (side < 0 || side >= kSideCount || hex_out_of_map(x, y) || !map::Hex(x, y).environment_object) return;
  map::PlaceSeeingSource(side, x, y, upgrade_value(kUpgradeSeeingSourceRange, side), -1, 0);
}

void SetLastMission(TDuzaBuiltinCall& c) {
  const auto value = static_cast<uint8_t>(c.Int(2));  // the field is one byte, as stored
  for (const PQMUnit o : ListedObjects(c, 1))
    if (TQMHuman* p = simulation::person_part(o)) p->last_mission = value;
}

void GiveMissionExperience(TDuzaBuiltinCall& c) {
  const int32_t mission = c.Int(2);  // outside 1..20 nothing is given
  for (const PQMUnit o : ListedObjects(c, 1)) simulation::give_mission_bonus(o, mission);
}

}  // namespace

void RegisterUnitSetterBuiltins() {
  DuzaRegisterBuiltin(231, SetRememberedX);
  DuzaRegisterBuiltin(232, SetRememberedY);
  DuzaRegisterBuiltin(233, SetDir);
  DuzaRegisterBuiltin(234, SetLives);
  DuzaRegisterBuiltin(235, SetSide);
  DuzaRegisterBuiltin(236, SetSideBase);
  DuzaRegisterBuiltin(237, SetSkill);
  DuzaRegisterBuiltin(238, GiveSkillBonus);
  DuzaRegisterBuiltin(239, SetAttr);
  DuzaRegisterBuiltin(240, SetFuel);
  DuzaRegisterBuiltin(241, SetBLevel);
  DuzaRegisterBuiltin(242, SetMark);
  DuzaRegisterBuiltin(243, TeleportExit);
  DuzaRegisterBuiltin(244, HiddenCamera);
  DuzaRegisterBuiltin(245, SetLastMission);
  DuzaRegisterBuiltin(246, GiveMissionExperience);
}

}  // namespace duza
