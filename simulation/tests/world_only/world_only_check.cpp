// The world runs without drawing. This program links the world's rules and what
// lies below them in the engine's order (the platform, the foundation, the
// session's synchronised values, the script core, the world's records and game
// data, the map model) and nothing else: no graphics, toolkit, view, drawers,
// sound or session flow. It only links while the rules need nothing above them.
//
// It builds a small world (a map, people placed with their sight, a vehicle, a
// building, people arriving later), runs the world step for a number of ticks
// and checks that the arrivals landed, that their sight reached the map's
// counters, and that a second run from the same start ends in the same world.
// It lives outside the tests folder's own files, which make the GoogleTest
// program.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/world_step.h"
#include "session/synchronised/session_values.h"

namespace {

using namespace simulation;

constexpr int32_t kWidth = 40, kHeight = 30;
constexpr int32_t kTicks = 200;
constexpr int32_t kArrivals = 4;

TQMHuman* Person(int32_t x, int32_t y, int32_t side, bool placed) {
  thumancreate r;
  r.head = {0, placed, "", x, y, 0, side, 1, 1000};
  r.class_ = 1;
  return create_human(r, false);
}

// A small world: two sides' people on the map, a vehicle, a building, and people
// of side 2 due to arrive at ticks 50, 70, 90 and 110.
void BuildWorld() {
  reset_object_table();
  reset_definitions();
  reset_world_links();
  InitWorldTables();
  map::ResetSight();
  foundation::InitRandomStreams(2024);
  session::SessionValues.current_tick = 0;
  map::FreeCurrentMap();
  map::CreateMap(kWidth, kHeight);
  RebuildMovementData();
  Definitions.def_max_classes = 1;
  Definitions.def_people.classes[1].class_type = 1;
  Definitions.def_max_chassis = 1;
  Definitions.def_vehicles.chassis[1].footprint_size = 1;
  Definitions.def_vehicles.chassis[1].vehicle_type = 1;
  Definitions.def_max_engines = Definitions.def_max_controls = Definitions.def_max_weapons = 1;
  grow_building_table(1);
  Definitions.def_max_buildings = 1;
  Definitions.def_buildings.types[1].shape.items = {{0, 0}};
  for (int32_t i = 0; i < 6; ++i) Person(8 + 2 * i, 10, 1, true)->sight = 4;
  tvehiclecreate v;
  v.head = {0, true, "", 20, 15, 0, 1, 1, 1000};
  v.chassis = v.engine = v.control = v.weapon = 1;
  create_vehicle(v);
  tbuildingcreate b;
  b.head = {0, true, "", 30, 20, 0, 1, 1, 1000};
  b.type = 1;
  create_building(b);
  for (int32_t i = 0; i < kArrivals; ++i) {
    TQMHuman* p = Person(12 + 3 * i, 22, 2, false);
    p->sight = 3;
    p->arrival_tick = 50 + 20 * i;
  }
}

// What the run leaves: every object's place, whether it stands on the map, and
// every hex's sight counters.
std::vector<int32_t> World() {
  std::vector<int32_t> out{WorldState.ObjectTableCount, session::SessionValues.current_tick};
  for_each_table_object([&](PQMUnit o) {
    out.insert(out.end(), {o->cislo, o->x, o->y, o->placed, o->health});
  });
  for_each_map_hex([&](int32_t c, int32_t r) {
    for (const int32_t counter : map::SightCounters(c, r)) out.push_back(counter);
  });
  return out;
}

std::vector<int32_t> Run() {
  BuildWorld();
  for (int32_t t = 0; t < kTicks; ++t) {
    StepWorld();
    ++session::SessionValues.current_tick;
  }
  return World();
}

}  // namespace

int main() {
  int failures = 0;
  const auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "failed: %s\n", what);
      ++failures;
    }
  };
  const std::vector<int32_t> first = Run();
  int32_t landed = 0;
  bool sight_on_map = true;
  for_each_table_object([&](PQMUnit o) {
    if (o->side != 2 || o->placed == 0) return;
    ++landed;
    sight_on_map = sight_on_map && map::SightCounter(o->x, o->y, map::FogSideOf(2)) > 0;
  });
  check(WorldState.ObjectTableCount == 8 + kArrivals, "every object is in the table");
  check(landed == kArrivals, "the arrivals landed on the map");
  check(sight_on_map, "the arrivals' sight reached the map's counters");
  check(Run() == first, "a second run from the same start ends in the same world");
  reset_object_table();
  map::FreeCurrentMap();
  if (failures == 0) std::printf("the world ran %d ticks without drawing\n", kTicks);
  return failures == 0 ? 0 : 1;
}
