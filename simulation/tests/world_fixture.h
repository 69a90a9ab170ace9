// Test support for the objects on the map: a small map with its border kinds,
// definitions shaped like the demo set (people classes, one chassis per
// footprint class 1..5, the demo's seven-hex depot, a tree), and helpers that
// create objects through the create routines and read the grid back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/world_step.h"
#include "engine/engine_modules.h"

namespace world_test {

using namespace simulation;

// One stored cell's footprint state.
struct CellState {
  // Both pointers are compared by address and never followed, so an older snapshot can still be
  // compared after its objects are gone.
  PQMUnit occupant;
  uint8_t blocked;
  uint8_t bits;
  tenvelement* env;
  friend bool operator==(const CellState&, const CellState&) = default;
};

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 30, kHeight = 24;

  // The order matters: the old map goes before the new one is made, the border kinds are set on
  // the new map, and the definitions are written after the modules are reset. A test that makes
  // its own map and compares grids must call ResetHexBorderKinds again.
  void SetUp() override {
    engine::ResetEngineModules();
    reset_world_links();
    foundation::InitRandomStreams(1);
    map::FreeCurrentMap();
    map::CreateMap(kWidth, kHeight);
    ResetHexBorderKinds();
    DefineWorld();
  }
  void TearDown() override {
    // ClearWorld takes the map away with the objects and leaves CurrentMap null, so the map is not
    // freed separately here.
    ClearWorld();
    engine::ResetEngineModules();
    // These values are put back by hand so that a test which sets them does not pass them on to
    // the next one.
    session::SessionValues.loading_flag = session::SessionValues.session_running = session::SessionValues.edit_mode =
        false;
    foundation::GameTables.PlayerSide = 0;
    foundation::GameTables.multiplayer_flag = 0;
  }

  // Entries count from 1, and the def_max values are the highest numbers the helpers below may
  // use.
  static void DefineWorld() {
    Definitions.def_max_classes = 21;
    for (int32_t c = 1; c <= 21; ++c)
      Definitions.def_people.classes[static_cast<size_t>(c)].class_type = c == 12 ? 6 : 1;
    Definitions.def_max_chassis = 31;
    for (int32_t c = 1; c <= 31; ++c) {
      tdefchassis& ch = Definitions.def_vehicles.chassis[static_cast<size_t>(c)];
      // Chassis 1 to 5 have the footprint size of their own number and the others have size 1:
      // chassis 4 gives 4, chassis 20 gives 1.
      ch.footprint_size = static_cast<uint8_t>(c <= 5 ? c : 1);
      ch.vehicle_type = 1;
    }
    Definitions.def_max_engines = 3;
    Definitions.def_max_controls = 4;
    Definitions.def_max_weapons = 20;
    Definitions.def_vehicles.weapons[4].rotate_type = 3;
    // The table is grown before the depot reference is taken, since growth that moved the entries
    // would leave the reference dangling.
    grow_building_table(2);
    Definitions.def_max_buildings = 2;
    // The demo depot: seven hexes, the entrance two rows below.
    tdefbuilding& depot = Definitions.def_buildings.types[1];
    depot.kind = 0;
    depot.nation = 1;
    depot.shape.items = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    depot.entrances.items = {{0, 2}};
    // Copied once the depot is complete, so type 2 has the same shape and entrance and differs
    // only in its kind.
    Definitions.def_buildings.types[2] = depot;
    Definitions.def_buildings.types[2].kind = 9;
    Definitions.def_max_enviroments = 1;
    tdefenviroment& tree = Definitions.def_enviroments.types[1];
    tree.declared = 1;
    tree.count = 2;
    // Offsets from the tree's own hex; variant 1 is given no shape here.
    tree.shapes[2].items = {{0, 0}, {1, 0}};
  }

  // Every stored cell of the grid, row by row.
  static std::vector<CellState> Grid() {
    std::vector<CellState> out;
    // Needs a map, so it cannot be called between ClearWorld and CreateMap. Rows run to the stored
    // length, not to the map's width.
    for (int32_t y = 0; y < map::MapModel.CurrentMap->height; ++y) {
      for (int32_t x = 0; x < map::kHexRowCells; ++x) {
        const map::THexCell& c = map::Hex(x, y);
        out.push_back({c.occupant, c.blocked_directions, c.occupancy_bits, c.environment_object});
      }
    }
    return out;
  }
  // Gives 0 for an object that holds no hex; a null pointer counts the empty cells.
  static int32_t CellsHeldBy(PQMUnit o) {
    int32_t n = 0;
    for (const CellState& c : Grid()) n += c.occupant == o;
    return n;
  }

  // The head is filled by position, with x, y, direction and side in the fourth to seventh places.
  // With placed false the person is made without being put on the map, as for a driver who is then
  // set inside a vehicle.
  static TQMHuman* Person(int32_t x, int32_t y, int32_t side = 1, bool placed = true, uint8_t class_ = 1) {
    thumancreate r;
    r.head = {0, placed, "", x, y, 0, side, 1, 1000};
    r.class_ = class_;
    return create_human(r, false);
  }
  // The vehicle belongs to side 1 and carries weapon 4, the one given a rotate type in
  // DefineWorld.
  static TQMVehicle* Vehicle(int32_t x, int32_t y, int32_t chassis, int32_t dir = 0, bool placed = true) {
    tvehiclecreate r;
    r.head = {0, placed, "", x, y, dir, 1, 1, 1000};
    r.chassis = chassis;
    r.engine = 1;
    r.control = 1;
    r.weapon = 4;
    return create_vehicle(r);
  }
  static TQMBuilding* Building(int32_t x, int32_t y, int32_t dir = 0, int32_t type = 1) {
    tbuildingcreate r;
    r.head = {0, true, "", x, y, dir, 1, 1, 1000};
    r.type = type;
    return create_building(r);
  }
  // A tree of the fixture's type 1 (variant 2 has a two-hex shape), checked first.
  static tenvelement* Tree(int32_t x, int32_t y, uint8_t variant = 1) {
    tenvcreate r;
    r.x = x;
    r.y = y;
    r.type = 1;
    r.variant = variant;
    // A non-fatal check, because gtest's fatal ones need a void function; creation is therefore
    // still tried after a failed check.
    EXPECT_TRUE(can_create_enviroment(r)) << RulesState.CreationError;
    return create_enviroment(r);
  }
  static PQMUnit Crate(int32_t x, int32_t y, int16_t number = -1) {
    tcratecreate r;
    r.head = {number, true, "", x, y, 0, 0, 0, 200};
    return create_crates(r);
  }
};

}  // namespace world_test
