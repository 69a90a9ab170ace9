// The technology and cost built-ins: the sides' research states and progress,
// whether a side has researched a technology, a technology's prerequisites,
// laboratory and nations, the work of buildings, what vehicles, buildings and
// weapons cost, and whether a vehicle combination is valid.
//
// A technology outside 1..200, a side outside 0..8, a nation outside 1..3 or a
// definition number outside its table gives the documented default. Progress
// is computed in 64 bits, so no percentage a script gives can overflow it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/script_objects.h"
#include "session/synchronised/building_permits.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/power.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"
#include "simulation/task_interpreter.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace duza {

namespace {

using simulation::Definitions;

// Numbering starts at 1, so 0 is never a valid technology. Tech() does no check of its own, so
// this test has to come first.
bool KnownTech(int32_t tech) { return tech >= 1 && tech <= simulation::kMaxTechnologies; }
// Indexes the table unchecked. Callers get here only after KnownTech, either directly or through a
// non-null TechState.
const simulation::tdeftech& Tech(int32_t tech) { return Definitions.def_techs.techs[static_cast<size_t>(tech)]; }

// The list [cans, oil, siberite].
void CostList(TDuzaBuiltinCall& c, int32_t cans, int32_t oil, int32_t siberite) {
  TDuzaVar list = TDuzaVar::EmptyList();
  // Zero amounts are appended too, so the list has three items even for an unknown definition.
  for (int32_t v : {cans, oil, siberite}) list_append_int(list, v);
  c.result = std::move(list);
}

// Takes the side first and the technology second, the reverse of GetTech and SetTech. Both numbers
// go to has_technology with no range check here.
void Researched(TDuzaBuiltinCall& c) { set_var_bool(c.result, simulation::has_technology(c.Int(1), c.Int(2))); }

void GetTechTechsReq(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1);
  TDuzaVar list = TDuzaVar::EmptyList();
  // The prerequisites sit in slots 1 and 2, and a 0 marks an empty slot. The list therefore has
  // zero to two entries, and an unknown technology gives an empty one.
  if (KnownTech(tech))
    for (size_t i = 1; i <= 2; ++i)
      if (const int32_t t = Tech(tech).requires_[i]) list_append_int(list, t);
  c.result = std::move(list);
}

// The value is a building kind, which CanBeResearched compares with the kinds of a laboratory's
// modules. There, 9 means that no particular module is needed.
void GetTechLab(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1);
  set_var_int(c.result, KnownTech(tech) ? Tech(tech).lab : -1);
}

void TechNationAvailable(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1), nation = c.Int(2);
  // The nation is checked before it is used as an index, so the order of these conditions matters.
  set_var_bool(c.result, KnownTech(tech) && nation >= simulation::kNationAmerican &&
                             nation <= simulation::kNationRussian &&
                             Tech(tech).nations[static_cast<size_t>(nation)] != 0);
}

// The building definition of the KIND for the nation; nil when there is none.
const simulation::tdefbuilding* BuildingOfKind(int32_t kind, int32_t nation) {
  // Type 0 means that no building of this kind exists for the nation. Otherwise the result points
  // into the shared definition table, and the caller does not own it.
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

// Takes a building type number, the direct index of the table, where CostOfBuilding takes a kind
// and a nation and looks the type up.
void GetBuildingCost(TDuzaBuiltinCall& c) {
  const int32_t type = c.Int(1);
  const bool known = type >= 1 && type <= Definitions.def_max_buildings;
  const simulation::tdefbuilding* b = known ? &Definitions.def_buildings.types[static_cast<size_t>(type)] : nullptr;
  CostList(c, b ? b->cans : 0, b ? b->oil : 0, b ? b->siberium : 0);
}

void CostOfWeapon(TDuzaBuiltinCall& c) {
  const int32_t weapon = c.Int(1);
  // The pointer is formed only for a number inside the table; any other weapon costs [0,0,0].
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
  // The check needs this argument, but nothing reads it afterwards; the script gets only the yes
  // or no.
  int32_t text = 0;
  set_var_bool(c.result, known && simulation::vehicle_combination_ok(chassis, engine, control, weapon, text));
}

// --- Research states ---------------------------------------------------------------------

constexpr int32_t kStateDisabled = 0, kStateEnabled = 1, kStateResearched = 2;
// 48..68 are the upgrade technologies.
constexpr int32_t kFirstUpgradeTech = 48, kLastUpgradeTech = 68;
// Work units for one unit of defined time: a technology with time 30 needs 1500 units.
// SetSpecResearch scales its length by the same factor.
constexpr int32_t kWorkUnitsPerTime = 50;

// Side 0 is valid here, unlike technology 0 or nation 0.
bool KnownSide(int32_t side) { return side >= 0 && side < simulation::kSideCount; }
// The one range check for the state table: null means that the technology or the side is out of
// range. A non-null result points into the live rules state, so a write through it takes effect at
// once, and it also proves the technology number fit for Tech().
simulation::TTechState* TechState(int32_t tech, int32_t side) {
  return KnownTech(tech) && KnownSide(side)
             ? &simulation::RulesState.tech_states[static_cast<size_t>(tech)][static_cast<size_t>(side)]
             : nullptr;
}
// The cast comes before the multiplication, so the product is formed in 64 bits. The technology
// must already be known to be valid.
int64_t FullProgress(int32_t tech) { return static_cast<int64_t>(Tech(tech).time) * kWorkUnitsPerTime; }

void GetTech(TDuzaBuiltinCall& c) {
  const simulation::TTechState* t = TechState(c.Int(1), c.Int(2));
  // The researched flag wins over the enabled one, so a technology with only the researched flag
  // set still reads as 2. Numbers out of range read as 0, the same as disabled.
  set_var_int(c.result, !t ? 0 : t->researched ? kStateResearched : t->enabled ? kStateEnabled : kStateDisabled);
}

// The restriction table covers the building kinds 0..40 of sides 0..8; its
// flag is the permission the RESTRICTS section saves (1 the side may build).
constexpr int32_t kLastRestrictedKind = 40;
bool RestrictionInRange(int32_t kind, int32_t side) { return kind >= 0 && kind <= kLastRestrictedKind && KnownSide(side); }

void GetRestrict(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(1), side = c.Int(2);
  // The script gives the kind first, while the permission functions take the side first.
  set_var_bool(c.result, RestrictionInRange(kind, side) && session::building_permitted(side, kind));
}

// Bit id of a restriction set: a 16-bit bit count, then the bits; an id at or
// beyond the count, or beyond the bytes the set holds, is not set.
bool RestrictionBit(const std::string& set, int32_t id) {
  // A set too short for its count has no bits. A negative id must be refused here, because the
  // cast to size_t below would turn it into a huge offset.
  if (set.size() < 2 || id < 0) return false;
  // The low byte comes first: the bytes 44 and 1 give 44 + 256 = 300. The casts to uint8_t keep a
  // byte of 128 or more from being read as negative.
  const int32_t count = static_cast<uint8_t>(set[0]) | static_cast<uint8_t>(set[1]) << 8;
  // Skips the two count bytes. Id 10 is bit 2 of byte 3, since 2 + 10 / 8 = 3 and 10 % 8 = 2.
  const size_t byte = 2 + static_cast<size_t>(id) / 8;
  return id < count && byte < set.size() && (static_cast<uint8_t>(set[byte]) >> (id % 8) & 1) != 0;
}

// Outside a multiplayer game (and in a game without sets) everything is allowed.
void GetRestrictions(TDuzaBuiltinCall& c) {
  const auto& sets = BuiltinsHooks.restriction_set;
  // The order matters: the hook is tested before it is called. Once a set is consulted, an id it
  // does not hold is refused, not allowed.
  const bool allowed = !session::SessionValues.multiplayer_game || !sets || RestrictionBit(sets(c.Bool(1)), c.Int(2));
  set_var_bool(c.result, allowed);
}

void SetRestrict(TDuzaBuiltinCall& c) {
  const int32_t kind = c.Int(1), side = c.Int(2);
  const bool in_range = RestrictionInRange(kind, side);
  // Any non-zero value grants the permission. The result tells whether the numbers were in range,
  // not whether the permission changed.
  if (in_range) session::set_building_permitted(side, kind, c.Int(3) != 0);
  set_var_bool(c.result, in_range);
}

void SetTech(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1), side = c.Int(2), state = c.Int(3);
  simulation::TTechState* t = TechState(tech, side);
  // A bad technology, side or state is refused before anything is written, so a false result
  // leaves the table as it was.
  if (!t || state < kStateDisabled || state > kStateResearched) {
    set_var_bool(c.result, false);
    return;
  }
  // State 2 sets both flags, 1 leaves only enabled set, and 0 clears both. The progress is not
  // written here.
  t->enabled = state != kStateDisabled ? 1 : 0;
  t->researched = state == kStateResearched ? 1 : 0;
  t->as_default = 0;
  // Must follow the flag writes, so that the refresh finds the new state. It runs for these
  // technologies whatever state was set, also when one is taken away.
  if (tech == simulation::kTechStimulantDrugs || (tech >= kFirstUpgradeTech && tech <= kLastUpgradeTech))
    simulation::RefreshAfterResearch(tech, side);
  set_var_bool(c.result, true);
}

void GetTechProgress(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1);
  const simulation::TTechState* t = TechState(tech, c.Int(2));
  const int64_t full = t ? FullProgress(tech) : 0;
  // Rounds down: 749 of 1500 units is 49.9 percent and reads as 49. A full amount of 0 gives 0 and
  // avoids a division by zero.
  set_var_int(c.result, full > 0 ? static_cast<int32_t>(static_cast<int64_t>(t->progress) * 100 / full) : 0);
}

void SetTechProgress(TDuzaBuiltinCall& c) {
  const int32_t tech = c.Int(1);
  simulation::TTechState* t = TechState(tech, c.Int(2));
  if (!t) {
    set_var_bool(c.result, false);
    return;
  }
  const int64_t percent = std::clamp(c.Int(3), 0, 100);
  // Rounds down, so a value may not read back the same: with 50 units in full, 33 percent stores
  // 16, which reads as 32. Reaching 100 percent does not set the researched flag here.
  t->progress = static_cast<int32_t>(FullProgress(tech) * percent / 100);
  set_var_bool(c.result, true);
}

// --- The work of buildings -----------------------------------------------------------------
// A building's work: its action (activity), the work total (activity_duration)
// and the work done (faze).

bool Working(const simulation::TQMUnit* o) {
  // The limit on the duration also keeps GetWorkingProgress from dividing by zero. The activity
  // test is needed as well, because SetNoActivity leaves a duration of 2 on an idle building.
  return o && o->activity != simulation::act_none && o->activity_duration > 1;
}

std::vector<simulation::PQMUnit> ListedObjects(TDuzaBuiltinCall& c) {
  std::vector<simulation::PQMUnit> out;
  // Numbers that match no object are dropped. A number listed twice stays twice and so counts
  // double in the average.
  for (const TDuzaVar& v : c.List(1).Items())
    if (const simulation::PQMUnit o = simulation::object_by_number(var_to_int(v))) out.push_back(o);
  return out;
}

void GetWorkingProgress(TDuzaBuiltinCall& c) {
  int64_t sum = 0, count = 0;
  for (const simulation::PQMUnit o : ListedObjects(c)) {
    if (!Working(o)) continue;
    // Each object's percentage is rounded down before averaging: 50 of 200 and 100 of 300 give 25
    // and 33, and the result is 58 / 2 = 29. Idle objects are left out and do not count as 0.
    sum += static_cast<int64_t>(o->faze) * 100 / o->activity_duration;
    ++count;
  }
  set_var_int(c.result, count > 0 ? static_cast<int32_t>(sum / count) : 0);
}

void SetWorkingProgress(TDuzaBuiltinCall& c) {
  // Not limited to 0..100 here; the clamp on the stored value below does that work.
  const int64_t percent = c.Int(2);
  bool any = false;
  for (const simulation::PQMUnit o : ListedObjects(c)) {
    if (!Working(o)) continue;
    // percent x total / 100, halves to even
    const int64_t n = percent * o->activity_duration;
    // Division truncates towards zero, so a negative remainder is moved into 0..99 and the
    // quotient lowered by one. The rounding test then works for both signs.
    int64_t q = n / 100, rest = n % 100;
    if (rest < 0) {
      rest += 100;
      --q;
    }
    // 25 percent of 50 is 12.5 and becomes 12; 25 percent of 70 is 17.5 and becomes 18.
    if (rest > 50 || (rest == 50 && (q & 1) != 0)) ++q;
    // Work done stays between 1 and the total, so 0 percent stores 1. Working() ensures the total
    // is above 1, which keeps the clamp's bounds in order.
    o->faze = static_cast<int32_t>(std::clamp<int64_t>(q, 1, o->activity_duration));
    any = true;
  }
  set_var_bool(c.result, any);
}

// Used by the built-ins that change a building's activity. The ones that only read, such as
// GetActResearch, accept a building that is not placed.
simulation::TQMBuilding* PlacedBuilding(TDuzaBuiltinCall& c, int k = 1) {
  simulation::TQMBuilding* b = simulation::building_part(ArgObject(c, k));
  return b && b->placed ? b : nullptr;
}

// Turns a type number, as stored in a laboratory's module slots, into its building kind; -1 for a
// number outside the table.
int32_t KindOfType(int32_t type) {
  return type >= 1 && type <= Definitions.def_max_buildings ? Definitions.def_buildings.types[static_cast<size_t>(type)].kind : -1;
}

void CanBeResearched(TDuzaBuiltinCall& c) {
  const simulation::TQMBuilding* lab = simulation::building_part(ArgObject(c));
  const int32_t tech = c.Int(2);
  bool ok = lab &&
            simulation::is_building_of_kind(
                lab, {simulation::kBuildingLab, simulation::kBuildingLabHalf, simulation::kBuildingLabFull}) &&
            KnownTech(tech);
  // Looked up only when the earlier checks passed, so a null state stands for each earlier failure
  // and the next line can use lab without testing it again.
  const simulation::TTechState* t = ok ? TechState(tech, lab->side) : nullptr;
  ok = t && t->enabled && !t->researched && lab->nation >= simulation::kNationAmerican &&
       lab->nation <= simulation::kNationRussian && Tech(tech).nations[static_cast<size_t>(lab->nation)] != 0;
  if (ok) {
    const int32_t needed = Tech(tech).lab;
    // One of the two modules must be of the needed kind; a slot holding 0 is empty. The
    // technology's own prerequisites are not looked at here, only its enabled flag.
    ok = needed == 9 || (lab->module1 != 0 && KindOfType(lab->module1) == needed) ||
         (lab->module2 != 0 && KindOfType(lab->module2) == needed);
  }
  set_var_bool(c.result, ok);
}

void GetActResearch(TDuzaBuiltinCall& c) {
  const simulation::TQMBuilding* b = simulation::building_part(ArgObject(c));
  // Gives 0 when the building is not researching, and also during research begun by
  // SetSpecResearch, which stores no technology.
  set_var_int(c.result, b && b->activity == simulation::act_research ? b->research : 0);
}

void SetSpecResearch(TDuzaBuiltinCall& c) {
  simulation::TQMBuilding* b = PlacedBuilding(c);
  const int32_t length = c.Int(2);
  // A length of zero or less is refused, and so is a building under construction, whose activity
  // would otherwise be overwritten.
  if (!b || length <= 0 || b->activity == simulation::act_construction) {
    set_var_bool(c.result, false);
    return;
  }
  b->activity = simulation::act_research;
  b->research = 0;
  b->activity_changed = true;
  // Multiplied in 64 bits and then capped: a length of 60000000 would need 3000000000 units and is
  // stored as 2147483647.
  b->activity_duration = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(length) * kWorkUnitsPerTime, INT32_MAX));
  b->faze = 1;
  // The building becomes its own target when the third argument is true; otherwise any earlier
  // target is cleared.
  b->action_target = c.Bool(3) ? static_cast<simulation::PQMUnit>(b) : nullptr;
  b->force_redraw = true;
  // Comes after the activity fields are written, so the base's power is updated with the new
  // activity in place.
  simulation::UpdateBasePower(b->base);
  set_var_bool(c.result, true);
}

void SetNoActivity(TDuzaBuiltinCall& c) {
  simulation::TQMBuilding* b = PlacedBuilding(c);
  if (!b) {
    set_var_bool(c.result, false);
    return;
  }
  // The research number and the target keep their old values. GetActResearch tests the activity
  // first, so the old number does not show.
  b->activity = simulation::act_none;
  b->activity_changed = true;
  b->faze = 1;
  b->activity_duration = 2;
  simulation::UpdateBasePower(b->base);
  set_var_bool(c.result, true);
}

// --- Costs ---------------------------------------------------------------------------------

void CostOfVehicle(TDuzaBuiltinCall& c) {
  const int32_t chassis = c.Int(1), engine = c.Int(2), control = c.Int(3), weapon = c.Int(4);
  // The limits are narrower than in Constructable: engines stop at 3, and chassis and weapons at
  // 100 and 200 even if the tables are longer. Whether the parts fit together is not tested here.
  const bool known = chassis >= 1 && chassis <= std::min(100, static_cast<int32_t>(Definitions.def_max_chassis)) &&
                     engine >= 1 && engine <= 3 && control >= simulation::kControlManual &&
                     control <= simulation::kControlApeman && weapon >= 1 &&
                     weapon <= std::min(200, static_cast<int32_t>(Definitions.def_max_weapons));
  // Starts as zeros, so unknown parts cost [0,0,0]. Entry 0 is not passed on; cans, oil and
  // siberite are entries 1 to 3.
  std::array<int32_t, 4> cost{};
  if (known) simulation::VehicleCost(chassis, engine, control, weapon, cost);
  CostList(c, cost[1], cost[2], cost[3]);
}

// --- What factories offer ---------------------------------------------------------------------

simulation::TQMBuilding* BuildingOfKinds(TDuzaBuiltinCall& c, std::initializer_list<int32_t> kinds) {
  simulation::TQMBuilding* b = simulation::building_part(ArgObject(c));
  return b && simulation::is_building_of_kind(b, kinds) ? b : nullptr;
}
simulation::TQMBuilding* Factory(TDuzaBuiltinCall& c) {
  return BuildingOfKinds(c, {simulation::kBuildingWorkshop, simulation::kBuildingFactory});
}
// Technology 0 means that the part needs none. The arguments are swapped for has_technology, which
// takes the side first.
bool TechMet(int32_t tech, int32_t side) { return tech == 0 || simulation::has_technology(side, tech); }

// The part numbers 1..count whose definition passes: its technology met by the
// factory's side and its production kind offered by the factory.
template <class Defs, class Extra>
void PartList(TDuzaBuiltinCall& c, const Defs& defs, int32_t count, Extra&& extra) {
  TDuzaVar out = TDuzaVar::EmptyList();
  // An object that is not a workshop or factory gives an empty list. The loop is bounded by both
  // the count and the table's size, so a count larger than the table cannot read past its end.
  if (simulation::TQMBuilding* f = Factory(c))
    for (int32_t i = 1; i <= count && static_cast<size_t>(i) < defs.size(); ++i) {
      const auto& d = defs[static_cast<size_t>(i)];
      // The caller's own filter runs first; for chassis and weapons it compares the nation, and
      // for engines and controls it lets each one through.
      if (extra(d, f) && TechMet(d.technology, f->side) && simulation::FactoryHasExtension(f, d.produced_in))
        list_append_int(out, i);
    }
  c.result = std::move(out);
}

void AvailableChassisList(TDuzaBuiltinCall& c) {
  PartList(c, Definitions.def_vehicles.chassis, Definitions.def_max_chassis,
           [](const auto& d, const simulation::TQMBuilding* f) { return d.nation == f->nation; });
}
void AvailableEngineList(TDuzaBuiltinCall& c) {
  PartList(c, Definitions.def_vehicles.engines, Definitions.def_max_engines, [](const auto&, const auto*) { return true; });
}
void AvailableControlList(TDuzaBuiltinCall& c) {
  PartList(c, Definitions.def_vehicles.controls, Definitions.def_max_controls, [](const auto&, const auto*) { return true; });
}

// A factory's weapons of its nation; a bunker's or turret's weapons of its
// nation that mount on a building and that some factory of its base offers.
void AvailableWeaponList(TDuzaBuiltinCall& c) {
  const auto& weapons = Definitions.def_vehicles.weapons;
  // Only chooses the branch; PartList finds the factory again from the same argument.
  if (Factory(c)) {
    PartList(c, weapons, Definitions.def_max_weapons,
             [](const auto& d, const simulation::TQMBuilding* f) { return d.nation == f->nation; });
    return;
  }
  TDuzaVar out = TDuzaVar::EmptyList();
  if (const simulation::TQMBuilding* b = BuildingOfKinds(c, {simulation::kBuildingBunker, simulation::kBuildingTurret}))
    for (int32_t i = 1; i <= Definitions.def_max_weapons && static_cast<size_t>(i) < weapons.size(); ++i) {
      const simulation::tdefweapon& w = weapons[static_cast<size_t>(i)];
      // A bunker or turret produces nothing itself, so the production kind is asked of its base,
      // where FactoryHasExtension asks a single factory.
      if (w.nation == b->nation && w.turretable != 0 && TechMet(w.technology, b->side) &&
          simulation::BaseHasExtension(b->base, w.produced_in, b->nation))
        list_append_int(out, i);
    }
  c.result = std::move(out);
}

void CanBeConstructed(TDuzaBuiltinCall& c) {
  // The factory is argument 1, so the parts start at 2, one place later than in Constructable.
  const int32_t chassis = c.Int(2), engine = c.Int(3), control = c.Int(4), weapon = c.Int(5);
  const bool known = chassis >= 1 && chassis <= Definitions.def_max_chassis && engine >= 1 &&
                     engine <= Definitions.def_max_engines && control >= 1 && control <= Definitions.def_max_controls &&
                     weapon >= 1 && weapon <= Definitions.def_max_weapons;
  simulation::TQMBuilding* f = Factory(c);
  // The parts are range-checked before FactoryCanBuild sees them. The result is the integer 1 or
  // 0, not a boolean as in Constructable.
  set_var_int(c.result, f && known && simulation::FactoryCanBuild(f, chassis, engine, control, weapon) ? 1 : 0);
}

}  // namespace

// Ties each handler to its built-in number. The numbers are not in order and have gaps, so look
// through the whole list before adding one.
void RegisterTechnologyBuiltins() {
  DuzaRegisterBuiltin(321, GetTech);
  DuzaRegisterBuiltin(322, SetTech);
  DuzaRegisterBuiltin(323, GetRestrict);
  DuzaRegisterBuiltin(324, SetRestrict);
  DuzaRegisterBuiltin(565, GetRestrictions);
  DuzaRegisterBuiltin(326, GetTechProgress);
  DuzaRegisterBuiltin(327, SetTechProgress);
  DuzaRegisterBuiltin(328, GetWorkingProgress);
  DuzaRegisterBuiltin(329, SetWorkingProgress);
  DuzaRegisterBuiltin(430, CanBeResearched);
  DuzaRegisterBuiltin(448, CanBeConstructed);
  DuzaRegisterBuiltin(449, CostOfVehicle);
  DuzaRegisterBuiltin(475, AvailableChassisList);
  DuzaRegisterBuiltin(476, AvailableEngineList);
  DuzaRegisterBuiltin(477, AvailableControlList);
  DuzaRegisterBuiltin(478, AvailableWeaponList);
  DuzaRegisterBuiltin(485, GetActResearch);
  DuzaRegisterBuiltin(486, SetSpecResearch);
  DuzaRegisterBuiltin(487, SetNoActivity);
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
