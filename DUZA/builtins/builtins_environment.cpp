// The environment and mine built-ins: placing, listing and removing the fixed
// map objects (trees, boulders), planting, revealing and firing charges, and
// the shapes of building definitions, enlarged and cut out of areas.
//
// Hexes off the map and types outside 1..99 create nothing; a variant is drawn
// from the mission stream (14) when the script gives none, so replays and peers
// place the same picture. Removing an element rebuilds the movement data of
// the hexes around it and the sight, as the element blocked both. A shape is
// enlarged at most 30 times (a ring of 30 hexes around a building is more than
// any script places), so a script's count cannot make it grow without end.
//
// The area placings (trees, charges) and the build-up check draw their hexes
// from the world's random hexes (stream 12); the tree type and variant come from
// the mission stream (14). Their crowding scores walk at most 100 rings: the
// rings beyond add nothing a placing could still use (a score of 10000 refuses
// a hex, and 100 full rings already pass it), and a script's radius cannot make
// one call walk the whole map many times over. For the same reason a call
// places at most 1000 trees with at most 100 tries each, and at most 400
// charges (the specials table holds no more).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "DUZA/builtins/script_objects.h"
#include "DUZA/script_report.h"
#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "simulation/hex_marks.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/objects/object_table.h"
#include "simulation/random_hexes.h"
#include "simulation/unit_sight.h"

namespace duza {

namespace {

using simulation::tenvelement;

constexpr int32_t kMaxEnvType = 99;
constexpr int32_t kMaxFuse = 100;

tenvelement* ElementAt(int32_t x, int32_t y) {
  return simulation::hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).environment_object;
}

// The element's hex and its neighbours take their movement data anew.
void RebuildAround(int32_t x, int32_t y) {
  simulation::UpdatePassabilityInSquare(x, y, 2);
  simulation::UpdateMoveDataInSquare(x, y, 3);
}

bool RemoveElementAt(int32_t x, int32_t y) {
  tenvelement* e = ElementAt(x, y);
  if (!e) return false;
  simulation::destroy_enviroment(e);
  return true;
}

// Creates an element of the type with the variant (0: drawn at random); false
// when the hex is off the map, the type unknown or the creation check refuses.
bool CreateElement(int32_t x, int32_t y, int32_t type, int32_t variant) {
  if (simulation::hex_out_of_map(x, y) || type < 1 || type > kMaxEnvType) return false;
  const auto& def = simulation::Definitions.def_enviroments.types[static_cast<size_t>(type)];
  if (variant <= 0) variant = 1 + (def.count > 0 ? foundation::RandStream14(def.count) : 0);
  if (variant > 255) return false;
  simulation::tenvcreate r;
  r.x = x;
  r.y = y;
  r.type = static_cast<uint8_t>(type);
  r.variant = static_cast<uint8_t>(variant);
  if (!simulation::can_create_enviroment(r)) return false;
  return simulation::create_enviroment(r) != nullptr;
}

void AfterCreating(int32_t x, int32_t y) {
  RebuildAround(x, y);
  simulation::RecomputeSight();
}

void Place(TDuzaBuiltinCall& c, int32_t variant) {
  const int32_t x = c.Int(1), y = c.Int(2);
  if (simulation::hex_out_of_map(x, y)) {
    set_var_bool(c.result, false);
    return;
  }
  if (!ElementAt(x, y) && CreateElement(x, y, c.Int(3), variant)) AfterCreating(x, y);
  set_var_bool(c.result, true);
}
void PlaceEnvironment(TDuzaBuiltinCall& c) { Place(c, c.Int(4)); }
void PlaceRandEnvironment(TDuzaBuiltinCall& c) { Place(c, 0); }

void ReplaceEnvironment(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  if (simulation::hex_out_of_map(x, y)) {
    set_var_bool(c.result, false);
    return;
  }
  RemoveElementAt(x, y);
  CreateElement(x, y, c.Int(3), c.Int(4));
  RebuildAround(x, y);
  simulation::RecomputeSight();
  set_var_bool(c.result, true);
}

void RemoveEnvironment(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  const bool removed = RemoveElementAt(x, y);
  if (removed) {
    RebuildAround(x, y);
    simulation::RecomputeSight();
  }
  set_var_bool(c.result, removed);
}
void RemoveEnvironmentWithoutRebuild(TDuzaBuiltinCall& c) { set_var_bool(c.result, RemoveElementAt(c.Int(1), c.Int(2))); }
void IsEnvironment(TDuzaBuiltinCall& c) { set_var_bool(c.result, ElementAt(c.Int(1), c.Int(2)) != nullptr); }

void GetEnvironmentType(TDuzaBuiltinCall& c) {
  const tenvelement* e = ElementAt(c.Int(1), c.Int(2));
  set_var_int(c.result, e ? e->type : -1);
}
void IsEnvironmentDestroyable(TDuzaBuiltinCall& c) {
  const tenvelement* e = ElementAt(c.Int(1), c.Int(2));
  if (!e) {
    set_var_int(c.result, -1);
    return;
  }
  const auto& types = simulation::Definitions.def_enviroments.types;
  set_var_int(c.result, e->type < types.size() && types[e->type].destroy != 0 ? 1 : 0);
}

// The elements on the area's hexes, in element-table order.
std::vector<tenvelement*> ElementsInArea(int32_t area, bool& valid) {
  std::vector<simulation::TPoint> hexes;
  valid = DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) { hexes.push_back({x, y}); });
  std::vector<tenvelement*> out;
  const auto& w = simulation::WorldState;
  for (int32_t i = 0; i < w.SimulationEntryCount; ++i) {
    tenvelement* e = w.SimulationEntryList[static_cast<size_t>(i)];
    if (e && std::any_of(hexes.begin(), hexes.end(), [&](simulation::TPoint h) { return h.x == e->x && h.y == e->y; }))
      out.push_back(e);
  }
  return out;
}

void ListEnvironmentArea(TDuzaBuiltinCall& c) {
  bool valid = false;
  TDuzaVar out = TDuzaVar::EmptyList();
  for (const tenvelement* e : ElementsInArea(c.Int(1), valid)) {
    TDuzaVar item = TDuzaVar::EmptyList();
    for (const int32_t v : {e->x, e->y, static_cast<int32_t>(e->type), static_cast<int32_t>(e->variant)})
      list_append_int(item, v);
    list_append_var(out, item);
  }
  c.result = std::move(out);
}

// The draws of one random hex of the area: up to 100 until one is a valid hex.
bool ValidHexInArea(int32_t area, simulation::TPoint& h) {
  for (int i = 0; i < 100; ++i) {
    simulation::RandomHexInArea(area, h.x, h.y);
    if (!simulation::invalid_hex(h.x, h.y)) return true;
  }
  return false;
}

bool AreaHasMask(int32_t area) { return area >= 1 && area <= map::MapModel.AreaCount && map::AreaAt(area).mask; }

constexpr int32_t kMaxScoreRings = 100;
constexpr int32_t kMaxTreesPlaced = 1000, kMaxTreeTries = 100;
constexpr int32_t kRefusedScore = 10000;

// The crowding of rings 1..radius around the hex: 120 div i for every hex of
// ring i that `counts`. The sum stops once it reaches `stop`, as no caller uses
// a score at or above its bound.
template <class Counts>
int32_t CrowdingScore(int32_t x, int32_t y, int32_t radius, int32_t stop, Counts&& counts) {
  int32_t score = 0;
  for (int32_t i = 1; i <= std::min(radius, kMaxScoreRings) && score < stop; ++i)
    simulation::for_each_ring_hex(x, y, i, [&](int32_t hx, int32_t hy, int32_t) {
      if (counts(hx, hy)) score += 120 / i;
    });
  return score;
}

void PlaceTreesToArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1), radius = c.Int(5);
  const int32_t count = std::min(c.Int(3), kMaxTreesPlaced), tries = std::min(c.Int(4), kMaxTreeTries);
  set_var_int(c.result, 0);
  if (count == 0 || !AreaHasMask(area)) return;
  std::vector<int32_t> pool;
  const auto& types = simulation::Definitions.def_enviroments.types;
  for (const TDuzaVar& v : c.List(2).Items()) {
    if (pool.size() >= 30) break;
    const int32_t type = var_to_int(v);
    if (type >= 1 && type <= kMaxEnvType && types[static_cast<size_t>(type)].declared) pool.push_back(type);
  }
  if (pool.empty()) return;
  int32_t placed = 0;
  std::vector<simulation::TPoint> created;
  for (int32_t k = 0; k < count; ++k) {
    int32_t best = kRefusedScore;
    simulation::TPoint choice;
    for (int32_t t = 0; t < tries; ++t) {
      simulation::TPoint h;
      if (!ValidHexInArea(area, h) || ElementAt(h.x, h.y)) continue;
      const int32_t score =
          CrowdingScore(h.x, h.y, radius, best, [](int32_t x, int32_t y) { return ElementAt(x, y) != nullptr; });
      if (score < best) {
        best = score;
        choice = h;
      }
    }
    if (best >= kRefusedScore) continue;
    const int32_t type = pool[static_cast<size_t>(foundation::RandStream14(static_cast<int32_t>(pool.size())))];
    if (CreateElement(choice.x, choice.y, type, 0)) {
      ++placed;
      created.push_back(choice);
    }
  }
  for (const simulation::TPoint p : created) RebuildAround(p.x, p.y);
  simulation::RecomputeSight();
  set_var_int(c.result, placed);
}

void RemoveEnvironmentArea(TDuzaBuiltinCall& c) {
  bool valid = false;
  std::vector<simulation::TPoint> removed;
  for (tenvelement* e : ElementsInArea(c.Int(1), valid)) {
    removed.push_back({e->x, e->y});
    simulation::destroy_enviroment(e);
  }
  for (const simulation::TPoint p : removed) RebuildAround(p.x, p.y);
  if (!removed.empty()) simulation::RecomputeSight();
  set_var_bool(c.result, valid);
}

void PlaceEnvironmentList(TDuzaBuiltinCall& c) {
  int32_t well_formed = 0, created = 0;
  bool format_error = false;
  std::vector<simulation::TPoint> placed;
  for (const TDuzaVar& item : c.List(1).Items()) {
    const auto v = item.tag == kVarList ? item.Items() : std::span<const TDuzaVar>();
    if (v.size() < 3) {
      format_error = true;
      continue;
    }
    ++well_formed;
    const int32_t x = var_to_int(v[0]), y = var_to_int(v[1]);
    if (ElementAt(x, y)) continue;
    if (CreateElement(x, y, var_to_int(v[2]), v.size() > 3 ? var_to_int(v[3]) : 0)) {
      ++created;
      placed.push_back({x, y});
    }
  }
  for (const simulation::TPoint p : placed) RebuildAround(p.x, p.y);
  if (!placed.empty()) simulation::RecomputeSight();
  if (format_error) DuzaRuntimeError(&c.thread, "PlaceEnvironmentList: list format error.");
  if (created < well_formed) DuzaRuntimeError(&c.thread, "PlaceEnvironmentList: creating environment error.");
  set_var_int(c.result, created);
}

// --- Charges ---------------------------------------------------------------------------------

bool ArmedCharge(const simulation::TSpec& s) { return simulation::is_charge_kind(s.kind) && s.kind != 0; }

template <class F>
void ForEachChargeAt(int32_t x, int32_t y, F&& f) {
  auto& w = simulation::WorldState;
  for (int32_t i = 1; i <= w.specs_count; ++i) {
    simulation::TSpec& s = w.specs[static_cast<size_t>(i)];
    if (s.x == x && s.y == y && ArmedCharge(s)) f(s);
  }
}

// A charge as PlaceMine inserts it: waiting for fuse 0, else timed by the fuse
// (at most 100 ticks); true when it was inserted.
bool InsertMine(int32_t x, int32_t y, int32_t side, int32_t fuse) {
  if (simulation::hex_out_of_map(x, y) || side < 0 || side > 8) return false;
  if (fuse == 0) return simulation::AddArmedCharge(x, y, side);
  const int32_t count = std::min<int64_t>(std::llabs(static_cast<int64_t>(fuse)), kMaxFuse);
  return simulation::AddCharge(x, y, side, 256 - count);
}

void PlaceMine(TDuzaBuiltinCall& c) {
  const bool inserted = InsertMine(c.Int(1), c.Int(2), c.Int(3), c.Int(4));
  set_var_int(c.result, inserted && c.Int(4) == 0 ? 1 : 0);
}

void LaunchMine(TDuzaBuiltinCall& c) {
  const int32_t n = c.Int(1);
  auto& w = simulation::WorldState;
  const bool armed = n >= 1 && n <= w.specs_count && ArmedCharge(w.specs[static_cast<size_t>(n)]);
  if (armed) w.specs[static_cast<size_t>(n)].kind = 0;
  set_var_int(c.result, armed ? 1 : 0);
}

int32_t SlotOfSide(int32_t side) { return side >= 0 && side <= 8 ? map::FogSideOf(side) : -1; }

// Triggers every armed charge at the hex that the side's fog side sees; true
// when one was triggered.
bool LaunchChargesAt(int32_t x, int32_t y, int32_t side) {
  const int32_t slot = SlotOfSide(side);
  bool fired = false;
  if (slot >= 0 && slot < map::kVisionSlots)
    ForEachChargeAt(x, y, [&](simulation::TSpec& s) {
      if (s.visible[static_cast<size_t>(slot)] == 0) return;
      s.kind = 0;
      fired = true;
    });
  return fired;
}

void LaunchMineAtPos(TDuzaBuiltinCall& c) { set_var_int(c.result, LaunchChargesAt(c.Int(1), c.Int(2), c.Int(3)) ? 1 : 0); }

void ViewMineAtPos(TDuzaBuiltinCall& c) {
  const int32_t slot = SlotOfSide(c.Int(3));
  bool any = false;
  if (slot >= 0 && slot < map::kVisionSlots)
    ForEachChargeAt(c.Int(1), c.Int(2), [&](simulation::TSpec& s) {
      s.visible[static_cast<size_t>(slot)] = 1;
      any = true;
    });
  set_var_int(c.result, any ? 1 : 0);
}

bool ArmedChargeAt(int32_t x, int32_t y) {
  bool any = false;
  ForEachChargeAt(x, y, [&](simulation::TSpec&) { any = true; });
  return any;
}

void MineAtPos(TDuzaBuiltinCall& c) { set_var_bool(c.result, ArmedChargeAt(c.Int(1), c.Int(2))); }

void PlaceMinesToArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1), count = std::min(c.Int(2), simulation::kMaxSpecs), radius = c.Int(3);
  const int32_t side = c.Int(4), fuse = c.Int(5);
  set_var_int(c.result, 0);
  if (count == 0 || !AreaHasMask(area)) return;
  int32_t placed = 0;
  for (int32_t k = 0; k < count; ++k) {
    simulation::TPoint h;
    if (!ValidHexInArea(area, h) || ArmedChargeAt(h.x, h.y)) continue;
    const int32_t score = CrowdingScore(h.x, h.y, radius, kRefusedScore, [](int32_t x, int32_t y) {
      return !simulation::hex_out_of_map(x, y) && !ArmedChargeAt(x, y);
    });
    if (score < kRefusedScore && InsertMine(h.x, h.y, side, fuse)) ++placed;
  }
  set_var_int(c.result, placed);
}

// Every unit the filter finds in the area, placed and in nothing, that stands
// on an armed charge fires the charges there when the charge's owner (of the
// last such charge in table order) is another side than the unit's.
void CheckMinesInArea(TDuzaBuiltinCall& c) {
  for (const int32_t number : DuzaFilterUnitsInArea(c.Int(1), c.List(2))) {
    const simulation::PQMUnit o = simulation::object_by_number(number);
    if (!o || !o->placed || ContainerOf(o)) continue;
    int32_t owner = -1;
    ForEachChargeAt(o->x, o->y, [&](simulation::TSpec& s) { owner = s.owner; });
    if (owner >= 0 && owner != o->side) LaunchChargesAt(o->x, o->y, owner);
  }
  set_var_int(c.result, 1);
}

// The draws of a free hex of the target area for CheckBuildUpArea: up to 100,
// as a target without a free hex on the map would otherwise draw for ever.
bool FreeHexInArea(int32_t area, simulation::TPoint& h) {
  for (int i = 0; i < 100; ++i) {
    simulation::RandomHexInArea(area, h.x, h.y);
    if (!simulation::hex_out_of_map(h.x, h.y) && !map::Hex(h.x, h.y).occupant) return true;
  }
  return false;
}

void CheckBuildUpArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1), target = c.Int(2);
  for (const int32_t number : DuzaFilterUnitsInArea(area, c.List(3))) {
    const simulation::PQMUnit o = simulation::object_by_number(number);
    simulation::TPoint h;
    if (!o || !o->placed || ContainerOf(o) || !FreeHexInArea(target, h)) continue;
    DuzaTeleportUnit(o, h.x, h.y, 1, true);
  }
  set_var_bool(c.result, false);
}

// The charge a person planted: its entry, nil when it has none.
const simulation::TSpec* PlantedCharge(const simulation::TQMHuman* p) {
  const auto& w = simulation::WorldState;
  if (!p || p->charge < 1 || p->charge > w.specs_count) return nullptr;
  const simulation::TSpec& s = w.specs[static_cast<size_t>(p->charge)];
  return simulation::is_charge_kind(s.kind) ? &s : nullptr;
}

void MineOfUnit(TDuzaBuiltinCall& c) {
  const simulation::TSpec* s = PlantedCharge(simulation::person_part(ArgObject(c)));
  if (!s) {
    set_var_bool(c.result, false);
    return;
  }
  TDuzaVar out = TDuzaVar::EmptyList();
  list_append_int(out, s->x);
  list_append_int(out, s->y);
  c.result = std::move(out);
}

void RemoveMineOfUnit(TDuzaBuiltinCall& c) {
  const simulation::TQMHuman* p = simulation::person_part(ArgObject(c));
  const bool had = PlantedCharge(p) != nullptr;
  if (had) simulation::RemoveCharge(p->charge);
  set_var_bool(c.result, had);
}

// --- Building shapes -------------------------------------------------------------------------

constexpr int32_t kMaxEnlargements = 30;

const simulation::tshape* DefinitionShape(int32_t definition) {
  const auto& d = simulation::Definitions;
  return definition >= 1 && definition <= d.def_max_buildings ? &d.def_buildings.types[static_cast<size_t>(definition)].shape
                                                              : nullptr;
}

// One enlargement: for each offset in order, it and six offsets around it, each
// kept once.
simulation::tshape Enlarged(const simulation::tshape& shape) {
  simulation::tshape out;
  std::set<std::pair<int32_t, int32_t>> seen;
  constexpr int32_t kAround[7][2] = {{0, 0}, {-1, 1}, {1, 1}, {-1, 0}, {-1, -1}, {1, -1}, {0, 1}};
  for (const simulation::THexOffset o : shape.items)
    for (const auto& a : kAround) {
      const int32_t dx = o.dx + a[0], dy = o.dy + a[1];
      if (seen.insert({dx, dy}).second)
        out.items.push_back({static_cast<int16_t>(dx), static_cast<int16_t>(dy)});
    }
  return out;
}

simulation::tshape ShapeOf(const simulation::tshape& base, int32_t dir, int32_t times) {
  simulation::tshape shape = base;
  for (int32_t k = 0; k < std::min(times, kMaxEnlargements); ++k) shape = Enlarged(shape);
  return simulation::rotate_shape(shape, simulation::WrapHexDir(dir));
}

void ShapeResult(TDuzaBuiltinCall& c, const simulation::tshape& shape) {
  TDuzaVar out = TDuzaVar::EmptyList();
  for (const simulation::THexOffset o : shape.items) {
    TDuzaVar item = TDuzaVar::EmptyList();
    list_append_int(item, o.dx);
    list_append_int(item, o.dy);
    list_append_var(out, item);
  }
  c.result = std::move(out);
}

void GetBuildingShape(TDuzaBuiltinCall& c) {
  if (const simulation::tshape* s = DefinitionShape(c.Int(1))) ShapeResult(c, ShapeOf(*s, c.Int(2), 0));
}
void GetBuildingShapeEnlarge(TDuzaBuiltinCall& c) {
  if (const simulation::tshape* s = DefinitionShape(c.Int(1))) ShapeResult(c, ShapeOf(*s, c.Int(2), std::max(1, c.Int(3))));
}

void RemoveBuildingShapeFromArea(TDuzaBuiltinCall& c) {
  const simulation::tshape* base = DefinitionShape(c.Int(1));
  const int32_t area = c.Int(6);
  if (!base || area < 1 || area > map::MapModel.AreaCount || !map::AreaAt(area).mask) return;
  const int64_t x = c.Int(4), y = c.Int(5);
  map::TAreaMask& mask = *map::AreaAt(area).mask;
  for (const simulation::THexOffset o : ShapeOf(*base, c.Int(2), std::max(0, c.Int(3))).items) {
    const int64_t cx = x + o.dx - mask.x0, cy = y + o.dy - mask.y0;
    if (cx < 0 || cy < 0 || cx >= mask.width || cy >= mask.height) continue;
    const auto at = static_cast<size_t>(cy * mask.width + cx);
    if (at < mask.data.size()) mask.data[at] = 0;
  }
}

}  // namespace

void RegisterEnvironmentBuiltins() {
  DuzaRegisterBuiltin(346, ReplaceEnvironment);
  DuzaRegisterBuiltin(347, RemoveEnvironment);
  DuzaRegisterBuiltin(348, RemoveEnvironmentWithoutRebuild);
  DuzaRegisterBuiltin(349, PlaceEnvironment);
  DuzaRegisterBuiltin(350, PlaceRandEnvironment);
  DuzaRegisterBuiltin(351, IsEnvironment);
  DuzaRegisterBuiltin(352, PlaceTreesToArea);
  DuzaRegisterBuiltin(353, ListEnvironmentArea);
  DuzaRegisterBuiltin(354, PlaceEnvironmentList);
  DuzaRegisterBuiltin(355, RemoveEnvironmentArea);
  DuzaRegisterBuiltin(454, PlaceMine);
  DuzaRegisterBuiltin(455, LaunchMine);
  DuzaRegisterBuiltin(456, LaunchMineAtPos);
  DuzaRegisterBuiltin(457, ViewMineAtPos);
  DuzaRegisterBuiltin(458, MineAtPos);
  DuzaRegisterBuiltin(459, MineOfUnit);
  DuzaRegisterBuiltin(460, RemoveMineOfUnit);
  DuzaRegisterBuiltin(511, PlaceMinesToArea);
  DuzaRegisterBuiltin(512, CheckMinesInArea);
  DuzaRegisterBuiltin(513, CheckBuildUpArea);
  DuzaRegisterBuiltin(533, GetBuildingShape);
  DuzaRegisterBuiltin(534, GetBuildingShapeEnlarge);
  DuzaRegisterBuiltin(535, RemoveBuildingShapeFromArea);
  DuzaRegisterBuiltin(553, GetEnvironmentType);
  DuzaRegisterBuiltin(554, IsEnvironmentDestroyable);
}

}  // namespace duza
