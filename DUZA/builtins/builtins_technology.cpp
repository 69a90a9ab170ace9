// The technology and cost built-ins that read the game data and the sides'
// research: whether a side has researched a technology, a technology's
// prerequisites, laboratory and nations, what a building requires and costs,
// what a weapon costs, and whether a vehicle combination is valid.
//
// A technology outside 1..200, a nation outside 1..3 or a definition number
// outside its table gives the documented default.
#include <array>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_predicates.h"
#include "simulation/upgrades.h"

namespace duza {

namespace {

using simulation::Definitions;

bool KnownTech(int32_t tech) { return tech >= 1 && tech <= simulation::kMaxTechnologies; }
const simulation::tdeftech& Tech(int32_t tech) { return Definitions.def_techs.techs[static_cast<size_t>(tech)]; }

// The list [cans, oil, siberite].
void CostList(TDuzaBuiltinCall& c, int32_t cans, int32_t oil, int32_t siberite) {
  TDuzaVar list = TDuzaVar::EmptyList();
  for (int32_t v : {cans, oil, siberite}) list_append_int(list, v);
  c.result = std::move(list);
}

void Researched(TDuzaBuiltinCall& c) { set_var_bool(c.result, simulation::has_technology(c.Int(1), c.Int(2))); }

void GetTechTechsReq(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1);
  TDuzaVar list = TDuzaVar::EmptyList();
  if (KnownTech(tech))
    for (size_t i = 1; i <= 2; ++i)
      if (const int32_t t = Tech(tech).requires_[i]) list_append_int(list, t);
  c.result = std::move(list);
}

void GetTechLab(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1);
  set_var_int(c.result, KnownTech(tech) ? Tech(tech).lab : -1);
}

void TechNationAvailable(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1), nation = c.Int(2);
  set_var_bool(c.result, KnownTech(tech) && nation >= 1 && nation <= 3 && Tech(tech).nations[static_cast<size_t>(nation)] != 0);
}

// The building definition of the KIND for the nation; nil when there is none.
const simulation::tdefbuilding* BuildingOfKind(int32_t kind, int32_t nation) {
  const int32_t type = simulation::find_building_type(kind, nation);
  return type != 0 ? &Definitions.def_buildings.types[static_cast<size_t>(type)] : nullptr;
}

void GetBuildingTechReq(TDuzaBuiltinCall& c) {
  const simulation::tdefbuilding* b = BuildingOfKind(c.Int(1), c.Int(2));
  set_var_int(c.result, b ? b->technology : -1);
}

void CostOfBuilding(TDuzaBuiltinCall& c) {
  const simulation::tdefbuilding* b = BuildingOfKind(c.Int(1), c.Int(2));
  CostList(c, b ? b->cans : 0, b ? b->oil : 0, b ? b->siberium : 0);
}

void GetBuildingCost(TDuzaBuiltinCall& c) {
  const int32_t type = c.Int(1);
  const bool known = type >= 1 && type <= Definitions.def_max_buildings;
  const simulation::tdefbuilding* b = known ? &Definitions.def_buildings.types[static_cast<size_t>(type)] : nullptr;
  CostList(c, b ? b->cans : 0, b ? b->oil : 0, b ? b->siberium : 0);
}

void CostOfWeapon(TDuzaBuiltinCall& c) {
  const int32_t weapon = c.Int(1);
  const bool known = weapon >= 1 && weapon <= Definitions.def_max_weapons;
  const simulation::tdefweapon* w = known ? &Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)] : nullptr;
  CostList(c, w ? w->cans : 0, w ? w->oil : 0, w ? w->siberium : 0);
}

// A part outside its table is no valid combination (the check itself would
// raise a range error).
void Constructable(TDuzaBuiltinCall& c) {
  const int32_t chassis = c.Int(1), engine = c.Int(2), control = c.Int(3), weapon = c.Int(4);
  const bool known = chassis >= 1 && chassis <= Definitions.def_max_chassis && engine >= 1 &&
                     engine <= Definitions.def_max_engines && control >= 1 && control <= Definitions.def_max_controls &&
                     weapon >= 1 && weapon <= Definitions.def_max_weapons;
  int32_t text = 0;
  set_var_bool(c.result, known && simulation::vehicle_combination_ok(chassis, engine, control, weapon, text));
}

}  // namespace

void RegisterTechnologyBuiltins() {
  DuzaRegisterBuiltin(325, Researched);
  DuzaRegisterBuiltin(450, CostOfBuilding);
  DuzaRegisterBuiltin(451, CostOfWeapon);
  DuzaRegisterBuiltin(479, GetBuildingTechReq);
  DuzaRegisterBuiltin(480, GetTechTechsReq);
  DuzaRegisterBuiltin(481, GetTechLab);
  DuzaRegisterBuiltin(482, TechNationAvailable);
  DuzaRegisterBuiltin(509, Constructable);
  DuzaRegisterBuiltin(556, GetBuildingCost);
}

}  // namespace duza
