// The built-ins that create, place and remove objects: the Init built-ins of the
// creation fields, CreateHuman, CreateVehicle, CreateBuilding, the placing of an
// unplaced object at a hex, in an area, near a hex or anywhere, seating people
// in vehicles and buildings, remote links, crates and resources, deposits, and
// RemoveUnit, DestroyUnit and KillUnit.
//
// The area, radius and anywhere variants try up to 100 hexes drawn from the
// world's random hexes (stream 12), so peers and replays pick the same ones.
//
// The creation fields live in the built-ins' state (builtin_state.h); its
// defaults are what the four Init built-ins set, so the per-mission reset and
// the Init built-ins agree. Every creation runs the world's creation check and
// create routine, so a script creates exactly what the world would accept.
// Nothing here raises an error for bad input: missing objects, placed objects,
// unfit hexes and full tables give false or 0.
#include <algorithm>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/hex_marks.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/double_lasers.h"
#include "simulation/grass.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/random_hexes.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/step_services.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// The second further byte of the person record that InitHc sets.
constexpr char kDefaultSpeaker = 64;
// The crate type of plain crates.
constexpr uint8_t kCrateTypeCans = 1;

// --- Creation fields -----------------------------------------------------------------

void InitUc(TDuzaBuiltinCall&) {
  const TDuzaBuiltinState d;
  TDuzaBuiltinState& s = DuzaBuiltinState;
  s.uc_placed = d.uc_placed;
  s.uc_x = d.uc_x;
  s.uc_y = d.uc_y;
  s.uc_direction = d.uc_direction;
  s.uc_side = d.uc_side;
  s.uc_nation = d.uc_nation;
}

void InitHc(TDuzaBuiltinCall&) {
  const TDuzaBuiltinState d;
  TDuzaBuiltinState& s = DuzaBuiltinState;
  s.hc_name = d.hc_name;
  s.hc_sex = d.hc_sex;
  s.hc_class = d.hc_class;
  s.hc_attr = d.hc_attr;
  s.hc_basic_skills = d.hc_basic_skills;
  s.hc_skill_bonus = d.hc_skill_bonus;
  s.hc_explicit_experience = d.hc_explicit_experience;
  s.hc_last_mission = d.hc_last_mission;
  s.hc_gallery = d.hc_gallery;
}

void InitVc(TDuzaBuiltinCall&) {
  const TDuzaBuiltinState d;
  TDuzaBuiltinState& s = DuzaBuiltinState;
  s.vc_chassis = d.vc_chassis;
  s.vc_engine = d.vc_engine;
  s.vc_control = d.vc_control;
  s.vc_weapon = d.vc_weapon;
  s.vc_fuel_battery = d.vc_fuel_battery;
}

void InitBc(TDuzaBuiltinCall&) {
  const TDuzaBuiltinState d;
  TDuzaBuiltinState& s = DuzaBuiltinState;
  s.bc_type = d.bc_type;
  s.bc_level = d.bc_level;
  s.bc_kind1 = d.bc_kind1;
  s.bc_kind2 = d.bc_kind2;
}

// The unit-creation head: the next free number, no identifier, full health.
simulation::TCreateHead CreationHead() {
  const TDuzaBuiltinState& s = DuzaBuiltinState;
  simulation::TCreateHead h;
  h.placed = s.uc_placed;
  h.x = s.uc_x;
  h.y = s.uc_y;
  h.dir = s.uc_direction;
  h.side = s.uc_side;
  h.nation = s.uc_nation;
  return h;
}

// A byte field of a request from a script value: outside 0..255 it is 0, which
// every check refuses or treats as none.
uint8_t ByteField(int32_t v) { return v >= 0 && v <= 255 ? static_cast<uint8_t>(v) : 0; }

// DuzaIsAnimalClass: the apeman and animal classes.
bool DuzaIsAnimalClass(int32_t c) { return c >= simulation::kClassApeman && c <= simulation::kClassSlinger; }

bool SexAvailable(int32_t c, int32_t nation, int32_t sex) {
  using simulation::Definitions;
  if (c < 1 || c > Definitions.def_max_classes || nation < simulation::kNationNature ||
      nation > simulation::kNationRussian || sex < 1 || sex > 2)
    return false;
  return Definitions.def_people.classes[static_cast<size_t>(c)].symbol_present[static_cast<size_t>(nation)]
                                                                               [static_cast<size_t>(sex)] != 0;
}

// DuzaFixSexAndNation: the first available sex for the class and nation, else
// the first nation with the sex, else the first pair; the class never changes.
void DuzaFixSexAndNation(simulation::thumancreate& r) {
  int32_t sex = r.sex == 1 || r.sex == 2 ? r.sex : 1;
  const int32_t c = r.class_;
  for (int32_t s : {1, 2}) {
    if (SexAvailable(c, r.head.nation, s)) {
      r.sex = static_cast<uint8_t>(s);
      return;
    }
  }
  for (int32_t n = 0; n <= 3; ++n) {
    if (SexAvailable(c, n, sex)) {
      r.sex = static_cast<uint8_t>(sex);
      r.head.nation = n;
      return;
    }
  }
  for (int32_t n = 0; n <= 3; ++n) {
    for (int32_t s : {1, 2}) {
      if (SexAvailable(c, n, s)) {
        r.sex = static_cast<uint8_t>(s);
        r.head.nation = n;
        return;
      }
    }
  }
  r.sex = static_cast<uint8_t>(sex);
}

void CreateHuman(TDuzaBuiltinCall& c) {
  const TDuzaBuiltinState& s = DuzaBuiltinState;
  simulation::thumancreate r;
  r.head = CreationHead();
  r.name = s.hc_name;
  r.sex = ByteField(s.hc_sex);
  r.class_ = ByteField(s.hc_class);
  r.importance = ByteField(s.hc_importance);
  r.face_kind = s.hc_gallery.empty() ? 0 : 1;
  r.galery = s.hc_gallery;
  r.galery_number = s.hc_face_number;
  r.random_seed = 0;
  for (size_t i = 0; i < 2; ++i) r.attr[i + 1] = s.hc_attr[i];
  for (size_t i = 0; i < 4; ++i) {
    r.base_skill[i + 1] = s.hc_basic_skills[i];
    r.skill_value[i + 1] = s.hc_skill_bonus[i];
  }
  r.explicit_experience = s.hc_explicit_experience;
  r.last_mission = s.hc_last_mission;
  r.aggressivity = s.hc_agressivity;
  r.speaker = kDefaultSpeaker;
  r.skills_above_10 = simulation::WorldState.hc_noskilllimit;
  if ((r.sex != 1 && r.sex != 2) || !SexAvailable(r.class_, r.head.nation, r.sex)) DuzaFixSexAndNation(r);
  int32_t number = 0;
  const bool refused = (r.head.placed && !simulation::can_create_human(r)) ||
                       (session::SessionValues.multiplayer_game && r.head.side <= 0 && !DuzaIsAnimalClass(r.class_));
  if (!refused)
    if (const TQMHuman* p = simulation::create_human(r, false)) number = p->cislo;
  simulation::WorldState.hc_noskilllimit = false;
  set_var_int(c.result, number);
}

void CreateVehicle(TDuzaBuiltinCall& c) {
  const TDuzaBuiltinState& s = DuzaBuiltinState;
  simulation::tvehiclecreate r;
  r.head = CreationHead();
  r.chassis = s.vc_chassis;
  r.engine = s.vc_engine;
  r.control = s.vc_control;
  r.weapon = s.vc_weapon;
  r.fuel = s.vc_fuel_battery;
  int32_t number = 0;
  if (!r.head.placed || simulation::can_create_vehicle(r))
    if (const TQMVehicle* v = simulation::create_vehicle(r)) number = v->cislo;
  set_var_int(c.result, number);
}

bool IsFactoryKind(int32_t kind) {
  using namespace simulation;
  return kind == kBuildingWorkshop || kind == kBuildingFactory || (kind >= kBuildingExtTrack && kind <= kBuildingExtLaser);
}

// The module type of a laboratory's module kind; a kind the nation has no
// building for becomes the basic laboratory.
int32_t ModuleType(int32_t kind, int32_t nation) {
  const int32_t t = simulation::find_building_type(kind, nation);
  return t != 0 ? t : simulation::find_building_type(simulation::kBuildingLabBasic, nation);
}

// CreateBuilding with the head given; the building's number or 0.
int32_t CreateBuildingFrom(const simulation::TCreateHead& head) {
  using namespace simulation;
  const TDuzaBuiltinState& s = DuzaBuiltinState;
  tbuildingcreate r;
  r.head = head;
  r.type = find_building_type(s.bc_type, head.nation);
  if (r.type == 0) return 0;
  r.level = ByteField(s.bc_level);
  r.base = -1;
  if (s.bc_type == kBuildingLab || s.bc_type == kBuildingLabHalf || s.bc_type == kBuildingLabFull) {
    r.module1 = ByteField(ModuleType(s.bc_kind1, head.nation));
    r.module2 = ByteField(ModuleType(s.bc_kind2, head.nation));
  }
  int32_t error = 0;
  if (!can_create_building(r, true, error, false)) return 0;
  TQMBuilding* b = create_building(r);
  if (!b) return 0;
  TrampleGrass(b, b->x, b->y, b->dir);
  if (IsFactoryKind(building_kind_of(b))) LinkFactoryExtensions(b->side);
  if (b->base > 0) UpdateBasePower(b->base);
  return b->cislo;
}

void CreateBuilding(TDuzaBuiltinCall& c) { set_var_int(c.result, CreateBuildingFrom(CreationHead())); }

void CreateAndPlaceBuildingXYD(TDuzaBuiltinCall& c) {
  set_var_int(c.result, DuzaCreateAndPlaceBuilding(c.Int(1), c.Int(2), c.Int(3)));
}

// --- Placing and removing ------------------------------------------------------------

// DuzaPlaceUnit: an unplaced object (not a person inside something) goes on the
// map at its hex, or, a person with materialisation while people's arrival is
// foreseen, arrives there when the world step's arrival comes.
void DuzaPlaceUnit(PQMUnit o, bool materialisation) {
  using namespace simulation;
  if (!o || o->placed || ContainerOf(o)) return;
  UpdateUnitStatsChecked(o);
  o->step_x = o->x;
  o->step_y = o->y;
  if (materialisation && o->kind == kKindPerson && DuzaBuiltinState.enable_human_prediction) {
    const TGameConstants& g = Definitions.game_constants;
    o->arrival_tick = session::SessionValues.current_tick + g.prediction_duration;
    const int32_t v = std::max(0, g.prediction_dispersal);
    int32_t dx = foundation::RandStream15(v + 1) - v, dy = foundation::RandStream15(v + 1) - v;
    if (hex_out_of_map(o->x + dx, o->y + dy)) dx = -dx, dy = -dy;
    o->x += dx;
    o->y += dy;
    WorldState.ObjectRegions.file(o);
    return;
  }
  PlaceUnitWithPrevious(o, true);
  o->placed = 1;
  if (TQMVehicle* v = simulation::vehicle_part(o))
    if (PQMUnit driver = v->driver) driver->placed = 1;
  if (materialisation) {
    o->activity = simulation::act_appear;
    o->activity_duration = 30;
    if (SimulationObjectsHooks.start_materialization) SimulationObjectsHooks.start_materialization(o->x, o->y, true);
  } else {
    o->activity = simulation::act_none;
    o->activity_duration = 2;
  }
  if (o->kind == kKindBuilding || o->kind == kKindVehicle) TrampleGrass(o, o->x, o->y, o->dir);
  if (TQMBuilding* b = simulation::building_part(o)) {
    const int32_t kind = building_kind_of(b);
    if (kind == kBuildingDepot || kind == kBuildingWarehouse || kind == kBuildingFort) {
      if (b->base <= 0) FoundBase(b);
    } else {
      RemoveBase(b);
    }
    AssignBuildingsToBases();
    if (IsFactoryKind(kind)) LinkFactoryExtensions(b->side);
    for (int32_t base = 1; base <= kMaxBases; ++base) UpdateBasePower(base);
  }
  o->force_redraw = true;
}

// The placing variants' and the crate variants' tries of a drawn hex.
constexpr int kHexAttempts = 100;

// The hex draws of the area, radius and anywhere variants (stream 12).
simulation::TPoint HexInArea(int32_t area) {
  simulation::TPoint h;
  simulation::RandomHexInArea(area, h.x, h.y);
  return h;
}
simulation::TPoint HexInRadius(int32_t x, int32_t y, int32_t r) {
  simulation::TPoint h;
  simulation::RandomHexInRadius(x, y, r, h.x, h.y);
  return h;
}
simulation::TPoint HexInMap() {
  simulation::TPoint h;
  simulation::RandomHexInMap(h.x, h.y);
  return h;
}

// The object at each hex that draw gives, up to `attempts` tries: the first hex
// where it fits places it. After the last failed try it keeps that hex as its
// position, as a script may read it.
template <class Draw>
bool PlaceAtDrawnHex(PQMUnit o, bool materialisation, int attempts, Draw&& draw) {
  for (int i = 0; i < attempts; ++i) {
    const simulation::TPoint h = draw();
    o->x = h.x;
    o->y = h.y;
    simulation::WorldState.ObjectRegions.file(o);
    if (!simulation::hex_out_of_map(o->x, o->y) && simulation::CanPlaceUnit(o)) {
      DuzaPlaceUnit(o, materialisation);
      return true;
    }
  }
  return false;
}

// An existing unplaced object from argument 1, else nil (and the result false).
PQMUnit UnplacedArgument(TDuzaBuiltinCall& c) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  if (o && !o->placed) return o;
  set_var_bool(c.result, false);
  return nullptr;
}

void PlaceUnitXY(TDuzaBuiltinCall& c) {
  const PQMUnit o = UnplacedArgument(c);
  if (!o) return;
  const simulation::TPoint h{c.Int(2), c.Int(3)};
  set_var_bool(c.result, PlaceAtDrawnHex(o, c.Bool(4), 1, [h] { return h; }));
}

void PlaceUnitArea(TDuzaBuiltinCall& c) {
  const PQMUnit o = UnplacedArgument(c);
  if (!o) return;
  const int32_t area = c.Int(2);
  set_var_bool(c.result, PlaceAtDrawnHex(o, c.Bool(3), kHexAttempts, [area] { return HexInArea(area); }));
}

void PlaceUnitXYR(TDuzaBuiltinCall& c) {
  const PQMUnit o = UnplacedArgument(c);
  if (!o) return;
  const int32_t x = c.Int(2), y = c.Int(3), r = c.Int(4);
  set_var_bool(c.result, PlaceAtDrawnHex(o, c.Bool(5), kHexAttempts, [x, y, r] { return HexInRadius(x, y, r); }));
}

void PlaceUnitAnywhere(TDuzaBuiltinCall& c) {
  const PQMUnit o = UnplacedArgument(c);
  if (!o) return;
  set_var_bool(c.result, PlaceAtDrawnHex(o, c.Bool(2), kHexAttempts, HexInMap));
}

// Seats the person in the container: off the grid while it changes, the person
// takes its placed flag and hex, and both get their values anew.
void Seat(TQMHuman* p, PQMUnit container) {
  using namespace simulation;
  const bool placed = container->placed != 0;
  if (placed) RemoveFromGridWithPrevious(container, true);
  if (TQMVehicle* v = simulation::vehicle_part(container)) {
    v->driver = p;
  } else {
    TQMBuilding* b = simulation::building_part(container);
    b->occupants[static_cast<size_t>(++b->occupant_count)] = p;
  }
  p->inside = container;
  p->placed = container->placed;
  p->x = container->x;
  p->y = container->y;
  simulation::WorldState.ObjectRegions.file(p);
  p->mode_x = -1;
  p->mode_y = container->cislo;
  // The seated person's values are meant to be recomputed inside: the checked
  // form would take the seat for a fault and warn.
  UpdateUnitStats(p);
  ClearTasks(p);
  UpdateUnitStats(container);
  if (placed) PlaceUnitWithPrevious(container, true);
}

void PlaceHumanInUnit(TDuzaBuiltinCall& c) {
  using namespace simulation;
  TQMHuman* p = simulation::person_part(object_by_number(c.Int(1)));
  const PQMUnit target = object_by_number(c.Int(2));
  bool seated = false;
  if (p && target && !p->placed) {
    if (TQMVehicle* v = simulation::vehicle_part(target); v && vehicle_accepts_driver(v, p)) {
      Seat(p, v);
      seated = true;
    } else if (TQMBuilding* b = simulation::building_part(target)) {
      const int32_t type = b->druh;
      const int32_t room = type >= 1 && type <= Definitions.def_max_buildings
                               ? std::min<int32_t>(Definitions.def_buildings.types[static_cast<size_t>(type)].humans,
                                                   kMaxOccupants)
                               : 0;
      if (b->occupant_count < room) {
        Seat(p, b);
        seated = true;
      }
    }
  }
  set_var_bool(c.result, seated);
}

void LinkVehicleToHuman(TDuzaBuiltinCall& c) {
  const PQMUnit v = simulation::object_by_number(c.Int(1)), p = simulation::object_by_number(c.Int(2));
  set_var_bool(c.result, v && p && simulation::link_vehicle_to_human(v, p));
}

// The crate record of one call: the next free number, placed, a heading from
// stream 15, the amount, the arrival and the type.
simulation::tcratecreate CrateRecord(int32_t type, int32_t amount, bool materialisation) {
  simulation::tcratecreate r;
  r.head.number = -1;
  r.head.placed = true;
  r.head.dir = foundation::RandStream15(6);
  r.amount = amount;
  r.arrival_mode = materialisation ? 1 : 0;
  r.crate_type = ByteField(type);
  r.delayed = !DuzaBuiltinState.disable_prediction;
  return r;
}

// The record's crates at each hex that draw gives, up to `attempts` tries; true
// when created.
template <class Draw>
bool CratesAtDrawnHex(simulation::tcratecreate r, int attempts, Draw&& draw) {
  for (int i = 0; i < attempts; ++i) {
    const simulation::TPoint h = draw();
    r.head.x = h.x;
    r.head.y = h.y;
    if (simulation::can_create_crates(r)) return simulation::create_crates(r) != nullptr;
  }
  return false;
}

// Only the three materials make resources; any other type creates nothing.
bool IsMaterial(int32_t type) { return type >= simulation::kCargoCans && type <= simulation::kCargoSiberium; }

void CreateCratesXY(TDuzaBuiltinCall& c) {
  const simulation::TPoint h{c.Int(2), c.Int(3)};
  set_var_bool(c.result, CratesAtDrawnHex(CrateRecord(kCrateTypeCans, c.Int(1), c.Bool(4)), 1, [h] { return h; }));
}

void CreateCratesArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(2);
  if (area < 1 || area > map::MapModel.AreaCount) {
    set_var_int(c.result, 0);
    return;
  }
  const simulation::tcratecreate r = CrateRecord(kCrateTypeCans, std::clamp(c.Int(1), 0, 5), c.Bool(3));
  set_var_int(c.result, CratesAtDrawnHex(r, kHexAttempts, [area] { return HexInArea(area); }) ? 1 : 0);
}

void CreateCratesXYR(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(2), y = c.Int(3), radius = c.Int(4);
  const simulation::tcratecreate r = CrateRecord(kCrateTypeCans, c.Int(1), c.Bool(5));
  set_var_int(c.result, CratesAtDrawnHex(r, kHexAttempts, [x, y, radius] { return HexInRadius(x, y, radius); }) ? 1 : 0);
}

void CreateCratesAnywhere(TDuzaBuiltinCall& c) {
  set_var_int(c.result, CratesAtDrawnHex(CrateRecord(kCrateTypeCans, c.Int(1), c.Bool(2)), kHexAttempts, HexInMap) ? 1 : 0);
}

void CreateResourcesXY(TDuzaBuiltinCall& c) {
  const int32_t type = c.Int(1);
  const simulation::TPoint h{c.Int(3), c.Int(4)};
  set_var_bool(c.result, IsMaterial(type) && CratesAtDrawnHex(CrateRecord(type, c.Int(2), c.Bool(5)), 1, [h] { return h; }));
}

void CreateResourcesArea(TDuzaBuiltinCall& c) {
  const int32_t type = c.Int(1), area = c.Int(3);
  set_var_int(c.result, IsMaterial(type) && CratesAtDrawnHex(CrateRecord(type, c.Int(2), c.Bool(4)), kHexAttempts,
                                                             [area] { return HexInArea(area); })
                            ? 1
                            : 0);
}

void CreateResourcesXYR(TDuzaBuiltinCall& c) {
  const int32_t type = c.Int(1), x = c.Int(3), y = c.Int(4), radius = c.Int(5);
  set_var_int(c.result, IsMaterial(type) && CratesAtDrawnHex(CrateRecord(type, c.Int(2), c.Bool(6)), kHexAttempts,
                                                             [x, y, radius] { return HexInRadius(x, y, radius); })
                            ? 1
                            : 0);
}

void CreateResourcesAnywhere(TDuzaBuiltinCall& c) {
  const int32_t type = c.Int(1);
  set_var_int(c.result,
              IsMaterial(type) && CratesAtDrawnHex(CrateRecord(type, c.Int(2), c.Bool(3)), kHexAttempts, HexInMap) ? 1 : 0);
}

void CreateDepositXY(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const int32_t x = c.Int(1), y = c.Int(2), type = c.Int(3);
  set_var_bool(c.result, false);
  if ((type != kCargoOil && type != kCargoSiberium) || hex_out_of_map(x, y) || map::Hex(x, y).spec != 0 ||
      WorldState.specs_count >= kMaxSpecs)
    return;
  TrimSpecsToPermanent();
  TSpec& entry = WorldState.specs[static_cast<size_t>(++WorldState.specs_count)];
  entry = TSpec{};
  entry.x = x;
  entry.y = y;
  entry.kind = type == kCargoOil ? kSpecOil : kSpecSiberium;
  map::Hex(x, y).spec = static_cast<uint16_t>(WorldState.specs_count);
  RebuildStatusSpecs();
  set_var_bool(c.result, true);
}

void RemoveDepositXY(TDuzaBuiltinCall& c) {
  using namespace simulation;
  const int32_t x = c.Int(1), y = c.Int(2);
  auto& specs = WorldState.specs;
  int32_t found = 0;
  for (int32_t i = 1; i <= WorldState.specs_count && found == 0; ++i) {
    const TSpec& e = specs[static_cast<size_t>(i)];
    if (e.x == x && e.y == y && (e.kind == kSpecOil || e.kind == kSpecSiberium)) found = i;
  }
  if (found == 0) {
    set_var_bool(c.result, false);
    return;
  }
  if (!hex_out_of_map(x, y)) map::Hex(x, y).spec = 0;
  for (int32_t i = found; i < WorldState.specs_count; ++i) specs[static_cast<size_t>(i)] = specs[static_cast<size_t>(i + 1)];
  specs[static_cast<size_t>(WorldState.specs_count--)] = TSpec{};
  // Every hex that names an entry names its new position.
  for (int32_t i = 1; i <= WorldState.specs_count; ++i) {
    const TSpec& e = specs[static_cast<size_t>(i)];
    if (!hex_out_of_map(e.x, e.y)) map::Hex(e.x, e.y).spec = static_cast<uint16_t>(i);
  }
  set_var_bool(c.result, true);
}

// DuzaRemoveUnit: a placed object leaves the map and its place-bound effects.
void DuzaRemoveUnit(PQMUnit o) {
  using namespace simulation;
  ClearTasks(o);
  if (TQMHuman* p = simulation::person_part(o); p && p->inside) {
    const PQMUnit container = p->inside;
    if (TQMVehicle* v = simulation::vehicle_part(container)) {
      if (v->driver.get() == p) v->driver = nullptr;
    } else {
      const bool placed = container->placed != 0;
      if (placed) RemoveFromGridWithPrevious(container, true);
      leave_building(container, p);
      if (placed) PlaceUnitWithPrevious(container, true);
    }
    p->inside = nullptr;
  } else {
    RemoveFromGridWithPrevious(o, true);
  }
  o->placed = 0;
  o->activity = simulation::act_none;
  if (has_doublelaser(o)) unlink_double_lasers(o, nullptr, true);
  if (has_timelapser(o)) remove_timelapser_area(o);
  if (TQMVehicle* v = simulation::vehicle_part(o))
    if (PQMUnit driver = v->driver) driver->placed = 0;
  if (TQMBuilding* b = simulation::building_part(o)) {
    for (int32_t i = 1; i <= b->occupant_count && i <= kMaxOccupants; ++i)
      if (PQMUnit p = b->occupants[static_cast<size_t>(i)]) p->placed = 0;
    RemoveBase(b);
  }
  object_left_map(o);
}

void RemoveUnit(TDuzaBuiltinCall& c) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  const bool placed = o && o->placed;
  if (placed) DuzaRemoveUnit(o);
  set_var_bool(c.result, placed);
}

void DestroyUnit(TDuzaBuiltinCall& c) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  if (o) simulation::destroy_unit(o, false, false);
  set_var_bool(c.result, o != nullptr);
}

void KillUnit(TDuzaBuiltinCall& c) {
  const PQMUnit o = simulation::object_by_number(c.Int(1));
  set_var_int(c.result, o ? o->health : 0);
  if (o) o->health = 0;
}

}  // namespace

int32_t DuzaCreateAndPlaceBuilding(int32_t x, int32_t y, int32_t dir) {
  simulation::TCreateHead head = CreationHead();
  head.placed = true;
  head.x = x;
  head.y = y;
  head.dir = dir;
  return CreateBuildingFrom(head);
}

void RegisterObjectBuiltins() {
  DuzaRegisterBuiltin(18, InitUc);
  DuzaRegisterBuiltin(19, InitHc);
  DuzaRegisterBuiltin(20, InitVc);
  DuzaRegisterBuiltin(21, InitBc);
  DuzaRegisterBuiltin(44, CreateHuman);
  DuzaRegisterBuiltin(45, CreateVehicle);
  DuzaRegisterBuiltin(46, CreateBuilding);
  DuzaRegisterBuiltin(47, CreateAndPlaceBuildingXYD);
  DuzaRegisterBuiltin(48, PlaceUnitXY);
  DuzaRegisterBuiltin(49, PlaceUnitArea);
  DuzaRegisterBuiltin(50, PlaceUnitXYR);
  DuzaRegisterBuiltin(51, PlaceUnitAnywhere);
  DuzaRegisterBuiltin(52, PlaceHumanInUnit);
  DuzaRegisterBuiltin(53, LinkVehicleToHuman);
  DuzaRegisterBuiltin(54, CreateCratesXY);
  DuzaRegisterBuiltin(55, CreateCratesArea);
  DuzaRegisterBuiltin(56, CreateCratesXYR);
  DuzaRegisterBuiltin(57, CreateCratesAnywhere);
  DuzaRegisterBuiltin(58, CreateResourcesXY);
  DuzaRegisterBuiltin(59, CreateResourcesArea);
  DuzaRegisterBuiltin(60, CreateResourcesXYR);
  DuzaRegisterBuiltin(61, CreateResourcesAnywhere);
  DuzaRegisterBuiltin(62, CreateDepositXY);
  DuzaRegisterBuiltin(63, RemoveDepositXY);
  DuzaRegisterBuiltin(64, RemoveUnit);
  DuzaRegisterBuiltin(65, DestroyUnit);
  DuzaRegisterBuiltin(66, KillUnit);
}

}  // namespace duza
