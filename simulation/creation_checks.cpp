/*
 * Tests creation requests step by step and fills in what the creation will need. The checks for
 * people, vehicles and buildings look at definition numbers first, then at the identifier, and let
 * a request without a place go before any hex is read; the hex tests come last. All checks share
 * one message, RulesState.CreationError, which refuse sets and accept clears. The session's
 * loading flag relaxes several rules, since a saved game puts objects back where play had left
 * them.
 */
#include "simulation/creation_checks.h"

#include <algorithm>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/movement_data.h"
#include "simulation/object_predicates.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/power.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

constexpr int32_t kExtensionTakenError = 444;  // the slot already holds an extension of the type
constexpr uint8_t kNoModule = 255;             // a module slot the request leaves unset

bool refuse(const char* message) {
  RulesState.CreationError = message;
  return false;
}
bool accept() {
  RulesState.CreationError.clear();
  return true;
}

// The definition numbers of a vehicle request, checked before anything else.
const char* vehicle_parts_error(const tvehiclecreate& r) {
  // The mastodont's request code is mapped to its real chassis number before the table test. That
  // test sees just the low byte, so the full value is tested too: 258 has the low byte 2, which
  // may be in the table, yet it is refused for being above 255.
  const int32_t chassis = (r.chassis & 0xFF) == kChassisMastodontRequest ? kChassisMastodont : r.chassis & 0xFF;
  if (!in_table(chassis, Definitions.def_max_chassis) || r.chassis < 0 || r.chassis > 255) return "Unknown chassis!";
  if (Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].vehicle_type != kVehicleCombined) return nullptr;
  if (r.engine < 0 || !part_in_table(r.engine, Definitions.def_max_engines)) return "Unknown engine!";
  if (r.control < 0 || !part_in_table(r.control, Definitions.def_max_controls)) return "Unknown control!";
  if (r.weapon < 0 || !part_in_table(r.weapon, Definitions.def_max_weapons)) return "Unknown weapon!";
  return nullptr;
}

// The shape that the building request is checked with, turned to its heading.
tshape turned_shape(const tbuildingcreate& r) { return rotate_shape(building_definition(r.type).shape, r.head.dir & 0xFF); }

void drop_shape(tbuildingcreate& r) {
  r.shape = tshape{};
  r.has_shape = false;
}

// Ends the check of a placed building whose shape may already be filled in; a plain refuse would
// hand the request back with a shape and with site_ok still true.
bool refuse_site(tbuildingcreate& r, const char* message) {
  drop_shape(r);
  r.site_ok = false;
  return refuse(message);
}

// An extension moves onto the nearest free slot of a factory of its nation and
// side, a drilling building onto the nearest deposit it may use; false (with the
// creation error) when there is none.
bool snap_to_factory_or_source(tbuildingcreate& r, int32_t kind, int32_t& error_code) {
  if (kind >= kBuildingExtTrack && kind <= kBuildingExtLaser) {
    PQMUnit factory = nullptr;
    if (!NearestExtensionSlot(r.head.x, r.head.y, r.head.dir, factory, r.head.nation, r.head.side)) {
      return refuse("Cannot link extension to factory");
    }
    const TQMBuilding* f = building_part(factory);
    // Slot 0 is left out of the comparison. A second extension of the same type sets error_code
    // besides the message, so a caller can tell this refusal from the others.
    for (size_t slot = 1; slot < f->extensions.size(); ++slot) {
      const TQMBuilding* e = building_part(f->extensions[slot].get());
      if (e != nullptr && e->druh == r.type) {
        error_code = kExtensionTakenError;
        return refuse("Extension already exist");
      }
    }
    return true;
  }
  if (kind != kBuildingOilMine && kind != kBuildingSiberiteMine) return true;
  const bool oil = kind == kBuildingOilMine;
  const auto nearest = oil ? NearestOilSource : NearestSiberiumSource;
  if (nearest(r.head.x, r.head.y, r.head.side)) return true;
  // A request without modules may take a deposit that its side has not seen.
  if (r.module1 == kNoModule && r.module2 == kNoModule && nearest(r.head.x, r.head.y, -1)) return true;
  return refuse(oil ? "Oil source not found" : "Siberium source not found");
}

}  // namespace

// An object without an identifier cannot clash, so an empty one is free at once.
bool ident_is_free(const TCreateHead& head) {
  if (head.ident.empty()) return true;
  if (ident_in_use(head.ident)) {
    RulesState.CreationError = "Identifier '" + head.ident.substr(0, 24) + "' already used";
    return false;
  }
  RulesState.CreationError.clear();
  return true;
}

// Settles where a new person ends up: unplaced, on a free hex, or in the vehicle on that hex,
// which is then handed on in target_vehicle. The pointer is reset before it may be set, so a value
// left by the caller does not survive a passed check.
bool can_create_human(thumancreate& r) {
  if (!in_table(r.class_, Definitions.def_max_classes)) return refuse("Unknown class!");
  if (!ident_is_free(r.head)) return false;
  if (!r.head.placed) {
    r.target_vehicle = nullptr;
    if (!session::SessionValues.loading_flag) r.crawl = false;
    return true;
  }
  if (invalid_hex(r.head.x, r.head.y)) return refuse("Coordinates out of map!");
  r.target_vehicle = nullptr;
  if (const PQMUnit o = map::Hex(r.head.x, r.head.y).occupant) {
    if (o->kind != kKindVehicle) return refuse("Cannot create on another object!");
    if (!driver_seat_free(o)) return refuse("Cannot enter this vehicle!");
    const auto* v = static_cast<const TQMVehicle*>(o);
    if (v->control == kControlRider && r.class_ != kClassDesertWarrior) return refuse("Only desert warrior can ride mastodont!");
    if (v->driver == nullptr) r.target_vehicle = o;
  }
  // A person of two hexes also stands on the hex behind it, which must be free
  // like its own (else its footprint would overwrite another object's).
  if (r.target_vehicle == nullptr && (r.crawl || r.class_ == kClassTiger || r.class_ == kClassSlinger)) {
    // Three directions on from the heading is straight behind: heading 1 looks at direction 4,
    // heading 5 at 8, which wraps to 2.
    const TPoint behind = hex_step(r.head.x, r.head.y, WrapHexDir((r.head.dir & 0xFF) + 3));
    if (invalid_hex(behind.x, behind.y)) return refuse("Coordinates out of map!");
    if (map::Hex(behind.x, behind.y).occupant != nullptr) return refuse("Cannot create on another object!");
  }
  return accept();
}

bool can_create_crates(const tcratecreate& r) {
  if (invalid_hex(r.head.x, r.head.y)) return refuse("Coordinates out of map!");
  if (HumanCanStand(r.head.x, r.head.y)) return accept();
  return refuse("Cannot create here!");
}

// Tests the hexes under and around the body and picks the driver on the way: the first person met
// in the test order becomes the driver, even one on a neighbouring hex. An object that is no
// person refuses the vehicle, apart from the exemption while loading.
bool can_create_vehicle(tvehiclecreate& r) {
  if (r.chassis != 0) {
    if (const char* error = vehicle_parts_error(r)) return refuse(error);
  }
  if (!ident_is_free(r.head)) return false;
  // Chassis 0 is refused here rather than at the top, so a used identifier is still reported for
  // such a request.
  if (r.chassis == 0) return false;
  if (!r.head.placed) {
    r.driver = nullptr;
    return true;
  }
  const int32_t x = r.head.x, y = r.head.y;
  const auto pass1 = [&](int32_t i) { return i < 6 ? hex_step(x, y, i) : TPoint{x, y}; };
  for (int32_t i = 0; i <= 6; ++i) {
    const TPoint h = pass1(i);
    if (invalid_hex(h.x, h.y)) return refuse("Vehicle out of map!");
  }
  r.driver = nullptr;
  const int32_t chassis = (r.chassis & 0xFF) == kChassisMastodontRequest ? kChassisMastodont : r.chassis & 0xFF;
  const int32_t size = Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].footprint_size;
  const int32_t h = r.head.dir & 0xFF;
  // The hexes in the order they are tested.
  std::vector<TPoint> hexes;
  for (int32_t i = 0; i <= 6; ++i) hexes.push_back(pass1(i));
  // Sizes 4 and 5 reach into the second ring. Size 4 adds the two hexes on either side of the one
  // straight behind at distance 2: d = 0 adds the first and continues, d = 1 adds the second and
  // breaks. Size 5 adds the whole ring of twelve; d = 6 repeats d = 0, and a repeated hex gives
  // the same answer again.
  if (size == 5 || size == 4) {
    for (int32_t d = 0; d <= 6; ++d) {
      const TPoint n = hex_step(x, y, WrapHexDir(h + d + 3));
      hexes.push_back(hex_step(n.x, n.y, WrapHexDir(h + d + 2)));
      if (size == 4 && d == 1) break;
      hexes.push_back(hex_step(x, y, WrapHexDir(h + d + 3), 2));
      if (size == 4 && d == 0) continue;
    }
  }
  // A saved game holds its vehicles where play left them, next to other
  // vehicles too; while it loads only the hexes the body covers must be free,
  // or a game saved in the middle of a move could never be loaded.
  const bool loading = session::SessionValues.loading_flag;
  for (const TPoint& hex : hexes) {
    // The second ring was not tested against the map edge, so there may be no cell; such a hex
    // counts as empty.
    const map::THexCell* cell = grid_cell(hex.x, hex.y);
    const PQMUnit o = cell != nullptr ? cell->occupant : nullptr;
    if (o == nullptr) continue;
    if (loading && !footprint_covers(static_cast<uint8_t>(size), x, y, h, hex.x, hex.y)) continue;
    if (o->kind == kKindPerson) {
      if (r.control != kControlManual && r.control != kControlRider) return refuse("This vehicle cannot be driven by human");
      if (r.control == kControlRider && static_cast<const TQMHuman*>(o)->class_ != kClassDesertWarrior)
        return refuse("This animal can be rided only by Desert Warrior");
      if (r.driver == nullptr) {
        r.driver = o;
      } else if (o != r.driver && footprint_covers(static_cast<uint8_t>(size), x, y, h, hex.x, hex.y)) {
        // Only one person gets in; another one standing where the body goes
        // would be covered by it.
        return refuse("Cannot create on another object!");
      }
    } else {
      return refuse("Cannot create on another object!");
    }
  }
  return accept();
}

// Besides yes and no there is a middle case: when just units that could move away stand on the
// footprint, the result is false but site_ok stays true. snap_to_factory_or_source must run before
// the footprint is tested, because it may move the request.
bool can_create_building(tbuildingcreate& r, bool keep_shape, int32_t& error_code, bool check_fog) {
  error_code = 0;
  r.site_ok = false;
  bool unit_on_site = false;
  if (!in_table(r.type, Definitions.def_max_buildings)) return refuse("Unknown building type!");
  if (!ident_is_free(r.head)) return false;
  const tdefbuilding& def = building_definition(r.type);
  if (!r.head.placed) {
    if (keep_shape) {
      r.shape = turned_shape(r);
      r.has_shape = true;
    }
    return true;
  }
  if (!shape_within_reach(def.shape, kShapeReach, false)) return refuse_site(r, "Building shape error!");
  if (!session::SessionValues.loading_flag && !snap_to_factory_or_source(r, def.kind, error_code)) return false;
  // Where the shape is not kept, the unit that the selection_leader hook gives does not block the
  // site; with the hook unset no unit is exempt.
  const PQMUnit ignored = keep_shape || !SimulationObjectsHooks.selection_leader ? nullptr : SimulationObjectsHooks.selection_leader();
  r.shape = turned_shape(r);
  r.has_shape = true;
  r.site_ok = true;
  int32_t steepness = 0;
  for (const THexOffset& item : r.shape.items) {
    const int32_t x = r.head.x + item.dx, y = r.head.y + item.dy;
    if (invalid_hex(x, y)) return refuse_site(r, "Cannot build on map border");
    const map::THexCell& cell = map::Hex(x, y);
    const PQMUnit o = cell.occupant;
    // A crate is no obstacle unless it holds an artefact, which then counts as fixed.
    if (o != nullptr && o != ignored && !(o->kind == kKindCrate && o->CrateType != kCargoArtefact)) {
      unit_on_site = true;
      const bool fixed = o->kind == kKindCrate || o->kind == kKindBuilding || o->state == 4 ||
                         (o->side == 0 && o->nation == kNationNature);
      // A kept shape asks more of a movable unit: it must be able to act, and its side's attitude
      // to the building's side must be 1.
      const bool movable_refuses =
          keep_shape && !(can_act(o) && foundation::GameTables.AttitudeTable[static_cast<size_t>(o->side % kSideCount)]
                                                                  [static_cast<size_t>(r.head.side & 0xFF) % kSideCount] == 1);
      if (fixed || movable_refuses) return refuse_site(r, "Cannot build on another unit");
    }
    // The player's side selects one bit of the explored set: side 3 tests the bit of value 8.
    if (!keep_shape && check_fog &&
        (cell.explored() & (1u << (foundation::GameTables.PlayerSide % 8))) == 0) {
      return refuse_site(r, "Cannot build on uknown");
    }
    if (cell.environment_object != nullptr) return refuse_site(r, "Cannot build on environment");
    if (cell.ground_kind == 4 || cell.ground_kind == 5) return refuse_site(r, "Cannot build on water");
    if ((cell.ground_kind == 3 || cell.ground_kind == 6) && !session::SessionValues.loading_flag)
      return refuse_site(r, "Cannot build on this terrain");
    // The steepest hex decides for the whole footprint. A blocked hex counts as 99 and so breaks
    // the limit of 2; otherwise 8 units of slope make one step, so 23 gives 2 and passes, while 24
    // gives 3 and fails.
    steepness = std::max<int32_t>(steepness, cell.blocked ? 99 : cell.slope >> 3);
  }
  if (steepness > 2 && !session::SessionValues.loading_flag) return refuse_site(r, "Cannot build on this terrain");
  if (!session::SessionValues.loading_flag && !session::SessionValues.edit_mode && !def.entrances.empty()) {
    bool entrance_ok = false;
    // One usable entrance is enough: it must lie on the map with a passability other than 10. The
    // entrances turn with the building like its shape.
    for (const THexOffset& e : rotate_shape(def.entrances, r.head.dir & 0xFF).items) {
      const int32_t x = r.head.x + e.dx, y = r.head.y + e.dy;
      if (!invalid_hex(x, y) && map::Hex(x, y).passability != 10) {
        entrance_ok = true;
        break;
      }
    }
    if (!entrance_ok) return refuse_site(r, "Entrance cannot be on blocking hex");
  }
  // Just movable units are in the way here, so shape and site_ok stay set, unlike after
  // refuse_site.
  if (unit_on_site) return false;
  if (!keep_shape) drop_shape(r);
  return accept();
}

bool can_create_enviroment(tenvcreate& r) {
  if (hex_out_of_map(r.x, r.y)) return refuse("Coordinates out of map!");
  // The range of the type must be tested before the type indexes the table, so the order of these
  // conditions matters.
  if (r.type < 1 || r.type > kMaxEnviroments || Definitions.def_enviroments.types[r.type].count < r.highest_variant)
    return refuse("No object of this number!");
  const tdefenviroment& type = Definitions.def_enviroments.types[r.type];
  if (!type.declared) return refuse("This set of elements is not defined!");
  r.flags = type.obstacle;
  const int32_t variant = std::clamp<int32_t>(r.variant, 0, kMaxEnvPictures);
  r.shape_kind = type.shapes[static_cast<size_t>(variant)].empty() ? 1 : 0;
  // An element with a shape of its own passes without a look at its hex; one without needs a hex
  // free of other elements and units.
  if (r.shape_kind == 0) return accept();
  const map::THexCell& cell = map::Hex(r.x, r.y);
  if (cell.environment_object != nullptr) return refuse("Cannot create on another enviroment element!");
  if (cell.occupant != nullptr) return refuse("Cannot create on a unit!");
  return accept();
}

}  // namespace simulation
