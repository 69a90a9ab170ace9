/*
 * Changes objects that already stand in the world: building types, weapons, remote-control links,
 * wall links and trees. The common pattern is to take the object off the grid, change its fields,
 * recompute its stats and place it again, so that grid and stats match the new state. Changing a
 * building's type runs through the weapon change with a flag that leaves the grid to the caller.
 * Remote links are stored in the vehicle, and the person's side is recounted after a change.
 * Felling a tree brackets the removal with sight updates and then refreshes the movement data.
 */
#include "simulation/changing_objects.h"

#include <cmath>

#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "simulation/activities.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/double_lasers.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/simulation_hooks.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

constexpr int32_t kTreeSightReach = 15;  // the seeing sources a felled tree concerns
constexpr int32_t kTreeMoveDataRadius = 2;
constexpr int32_t kCrateUnits = 10;      // resource units in one crate
constexpr int32_t kCrushedRings = 2;

void free_face(PQMUnit o) {
  if (SimulationHooks.free_face_image) SimulationHooks.free_face_image(o->cislo);
}
void refresh_screen() {
  if (SimulationHooks.refresh_screens) SimulationHooks.refresh_screens(kRefreshPanels);
}
void raise_change_flags() {
  RulesLocal.object_list_changed = true;
  refresh_screen();
}

// Reads the weapon the object carries now, so it must be asked before that field is overwritten.
bool is_double_laser(PQMUnit o) {
  if (o->kind == kKindVehicle) return base_weapon(static_cast<TQMVehicle*>(o)->weapon) == kWeaponDoubleLaser;
  if (o->kind == kKindBuilding) return base_weapon(static_cast<TQMBuilding*>(o)->turret_weapon) == kWeaponDoubleLaser;
  return false;
}

// The vehicle off the grid, with its attributes recomputed, and on it again.
void replace_vehicle(PQMUnit v) {
  RemoveFromGrid(v, true);
  UpdateVehicleStats(v);
  Place_unit(v, true);
}

// Gives null for null, for other kinds and for vehicles without remote control, so the link
// functions accept whatever object they are handed.
TQMVehicle* remote_vehicle(PQMUnit o) {
  if (o == nullptr || o->kind != kKindVehicle) return nullptr;
  auto* v = static_cast<TQMVehicle*>(o);
  return v->control == kControlRemote ? v : nullptr;
}

}  // namespace

int32_t building_armour_for_level(int32_t level, int32_t defense) {
  // Level 1 gives the plain defense and each further level adds a tenth: level 3 with defense 50
  // gives 1.2 * 50 = 60.
  const double factor = (level - 1) / 10.0 + 1.0;
  return static_cast<int32_t>(std::nearbyint(factor * defense));
}

void UpgradeBuilding(PQMUnit object, int32_t module_kind) {
  if (object == nullptr || object->kind != kKindBuilding) return;
  auto* b = static_cast<TQMBuilding*>(object);
  const int32_t upgraded_kind = building_definition(b->druh).upgraded_to;
  // A negative number means there is no higher stage, and the building is left untouched.
  if (upgraded_kind < 0) return;
  const int32_t t = building_type_of(upgraded_kind, b->nation);
  if (t <= 0) return;
  b->druh = static_cast<uint16_t>(t);
  b->armour = building_armour_for_level(b->level, building_definition(t).defense);
  b->drawer_state.fill(0);
  b->force_redraw = true;
  free_face(b);
  if (b->has_modules) {
    // The new type decides the slot: reaching the half lab fills module1, reaching the full lab
    // fills module2. Other upgrades ignore module_kind.
    if (t == building_type_of(kBuildingLabHalf, b->nation)) {
      b->module1 = static_cast<uint16_t>(building_type_of(module_kind, b->nation));
    } else if (t == building_type_of(kBuildingLabFull, b->nation)) {
      b->module2 = static_cast<uint16_t>(building_type_of(module_kind, b->nation));
    }
  }
  RemoveFromGrid(b, true);
  b->activity = act_construction;
  UpdateBuildingStats(b);
  Place_unit(b, true);
  refresh_screen();
}

void ChangeBuildingType(PQMUnit object, int32_t type) {
  if (object == nullptr || object->kind != kKindBuilding || type < 1 || type > Definitions.def_max_buildings) return;
  auto* b = static_cast<TQMBuilding*>(object);
  RemoveFromGrid(b, true);
  b->druh = static_cast<uint16_t>(type);
  b->activity = act_construction;
  b->armour = building_armour_for_level(b->level, building_definition(type).defense);
  b->drawer_state.fill(0);
  b->force_redraw = true;
  const int32_t kind = building_definition(type).kind;
  // A bunker or turret keeps its weapon number here, because the next call sets the weapon itself
  // to 0.
  b->action_params[3] = kind == kBuildingBunker || kind == kBuildingTurret ? b->turret_weapon : 0;
  // The building is already off the grid, so the weapon change must not remove and place it a
  // second time.
  SetWeapon(b, 0, true);
  Place_unit(b, true);
  free_face(b);
  raise_change_flags();
}

// With keep_placed set, the caller handles the grid. Otherwise the object is removed first and
// placed again once its stats are recomputed.
void SetWeapon(PQMUnit object, int32_t weapon, bool keep_placed) {
  if (object == nullptr || (object->kind != kKindVehicle && object->kind != kKindBuilding)) return;
  if (!keep_placed) RemoveFromGrid(object, true);
  // The ties of the old weapon are undone while the object still carries it; after the assignment
  // below the test would see the new weapon.
  if (is_double_laser(object)) {
    unlink_double_lasers(object, nullptr, true);
  } else {
    remove_timelapser_area(object);
  }
  object->force_redraw = true;
  if (object->kind == kKindBuilding) {
    static_cast<TQMBuilding*>(object)->turret_weapon = static_cast<uint8_t>(weapon);
    UpdateBuildingStats(object);
  } else {
    static_cast<TQMVehicle*>(object)->weapon = static_cast<uint8_t>(weapon);
    UpdateVehicleStats(object);
  }
  if (!keep_placed) Place_unit(object, true);
}

bool link_vehicle_to_human(PQMUnit vehicle, PQMUnit person) {
  TQMVehicle* v = remote_vehicle(vehicle);
  if (v == nullptr || person == nullptr) return false;
  // An earlier driver is released first, so that person's links are recounted too. This is not
  // undone if the new link is refused.
  if (v->remote_driver.get() != nullptr) unlink_remote_vehicle(v);
  v->remote_driver = person;
  bool linked = true;
  // The link is set first so that the recount includes it, and taken back if the recount refuses.
  // The vehicle is placed again in both cases.
  if (!recount_remote_links(person)) {
    v->remote_driver = nullptr;
    linked = false;
  }
  raise_change_flags();
  replace_vehicle(v);
  return linked;
}

bool unlink_remote_vehicle(PQMUnit vehicle) {
  TQMVehicle* v = remote_vehicle(vehicle);
  if (v == nullptr || v->remote_driver.get() == nullptr) return false;
  // Kept in a local because the field is cleared before the recount, which must no longer find
  // this vehicle.
  const PQMUnit former = v->remote_driver.get();
  v->remote_driver = nullptr;
  recount_remote_links(former);
  raise_change_flags();
  // A vehicle that is not on the grid must not be put there just because its link ended.
  if (v->placed != 0) replace_vehicle(v);
  return true;
}

void unlink_remote_person(PQMUnit person) {
  if (person == nullptr) return;
  for_each_table_object([&](PQMUnit o) {
    TQMVehicle* v = remote_vehicle(o);
    // Going through the single unlink recounts the person after each vehicle, so the count stays
    // right during the scan.
    if (v != nullptr && v->placed != 0 && v->remote_driver.get() == person) unlink_remote_vehicle(v);
  });
}

void unlink_walls(int32_t x, int32_t y) {
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(x, y, d);
    if (hex_out_of_map(n.x, n.y)) continue;
    const PQMUnit o = map::Hex(n.x, n.y).occupant;
    if (o == nullptr || o->kind != kKindBuilding) continue;
    auto* wall = static_cast<TQMBuilding*>(o);
    if (building_kind(wall->druh) != kBuildingWall) continue;
    // The neighbour in direction d sees this hex in the opposite direction, so its bit is (d + 3)
    // % 6: for d = 4, bit 1 is cleared. Its other links stay.
    wall->wall_links = static_cast<uint8_t>(wall->wall_links & ~(1u << ((d + 3) % 6)));
  }
}

void CratesUnderSite(const tbuildingcreate& request, std::array<int32_t, 5>& amounts) {
  amounts.fill(0);
  if (request.type < 1 || request.type > Definitions.def_max_buildings) return;
  const tshape shape = rotate_shape(building_definition(request.type).shape, request.head.dir);
  for (const THexOffset& item : shape.items) {
    // The shape is turned to the requested direction first, so the hexes are those the finished
    // building would cover; parts off the map are skipped.
    const int32_t x = request.head.x + item.dx, y = request.head.y + item.dy;
    if (hex_out_of_map(x, y)) continue;
    const PQMUnit o = map::Hex(x, y).occupant;
    if (o == nullptr || o->kind != kKindCrate || o->CrateType > kCargoSiberium) continue;
    // Crates of the same type under several hexes add up: stav1 of 3 and 2 give 30 + 20 = 50
    // units.
    amounts[o->CrateType] += o->stav1 * kCrateUnits;
  }
}

void DestroyTreeAt(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return;
  tenvelement* e = map::Hex(x, y).environment_object;
  // The type is checked against the table limits before it is used as an index, and elements that
  // cannot be destroyed stay.
  if (e == nullptr || e->type < 1 || e->type > kMaxEnviroments || Definitions.def_enviroments.types[e->type].destroy == 0)
    return;
  // The calls with false must run while the tree still stands, and those with true after it has
  // gone, in reverse order, so both kinds of sight update enclose the change.
  map::ReapplySourcesNear(x, y, kTreeSightReach, false);
  RefreshSightAround(nullptr, x, y, false, 0);
  destroy_enviroment(e);
  RefreshSightAround(nullptr, x, y, true, 0);
  map::ReapplySourcesNear(x, y, kTreeSightReach, true);
  // Comes after the removal, so that the movement data within 2 hexes is worked out without the
  // tree.
  UpdatePassabilityInSquare(x, y, kTreeMoveDataRadius);
  UpdateMoveDataInSquare(x, y, kTreeMoveDataRadius);
}

void DestroyTreesAround(PQMUnit object) {
  if (object == nullptr) return;
  const int32_t x = object->x, y = object->y;
  // Covers rings 1 and 2 around the object. DestroyTreeAt itself passes over hexes off the map or
  // without a destructible element.
  for (int32_t r = 1; r <= kCrushedRings; ++r) {
    for_each_ring_hex(x, y, r, [](int32_t hx, int32_t hy, int32_t) { DestroyTreeAt(hx, hy); });
  }
}

}  // namespace simulation
