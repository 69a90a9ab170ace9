// A small world of every kind of thing a game state holds, for the targets
// that read game states and orders over one: people classes, one chassis with
// every engine, control and weapon number in range, a seven-hex depot and a
// tree as the demo definitions have them, and on a 20 x 16 map two people, a
// vehicle, a depot, crates, an area, objectives and the stopwatch, a dead unit,
// a pending impact, a restriction, a statistics history and a queued line.
#pragma once

#include <memory>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "session/command_queue.h"
#include "session/statistics.h"
#include "session/synchronised/building_permits.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/impacts.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/unit_attributes.h"
#include "simulation/world_step.h"

namespace fuzz_world {

using namespace simulation;

// People classes, one chassis with every engine, control and weapon number in
// range, a seven-hex depot and a tree, as the demo definitions have them.
inline void Define() {
  Definitions.def_max_classes = 4;
  for (int32_t c = 1; c <= 4; ++c) Definitions.def_people.classes[static_cast<size_t>(c)].class_type = 1;
  Definitions.def_max_chassis = 2;
  for (int32_t c = 1; c <= 2; ++c) {
    tdefchassis& ch = Definitions.def_vehicles.chassis[static_cast<size_t>(c)];
    ch.footprint_size = 1;
    ch.vehicle_type = 1;
  }
  Definitions.def_max_engines = 3;
  Definitions.def_max_controls = 4;
  Definitions.def_max_weapons = 4;
  grow_building_table(1);
  Definitions.def_max_buildings = 1;
  tdefbuilding& depot = Definitions.def_buildings.types[1];
  depot.nation = 1;
  depot.shape.items = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
  depot.entrances.items = {{0, 2}};
  Definitions.def_max_enviroments = 1;
  tdefenviroment& tree = Definitions.def_enviroments.types[1];
  tree.declared = 1;
  tree.count = 2;
}

// A small world of every kind of thing the file holds.
inline void Populate() {
  ClearWorld();
  map::ClearFogObjects();  // the last world's memories went with its map
  map::DeleteAllAreas();
  map::ResetAreas();
  foundation::InitRandomStreams(7);
  map::CreateMap(20, 16);
  map::Hex(8, 6).height_level = 75;
  map::Hex(9, 6).selection = 1;
  tenvcreate tree;
  tree.x = 12;
  tree.y = 12;
  tree.type = 1;
  tree.variant = 1;
  // Through the creation check, as every maker of elements does: it sets the
  // element's shape kind, which a read-back world has too.
  if (can_create_enviroment(tree)) create_enviroment(tree);
  thumancreate p;
  p.head = {0, true, "First", 8, 8, 2, 1, 1, 1000};
  p.name = "Anna";
  create_human(p, false);
  p.head = {0, true, "", 11, 8, 4, 2, 2, 700};
  p.name = "Boris";
  create_human(p, false);
  tvehiclecreate v;
  v.head = {0, true, "", 9, 10, 0, 1, 1, 1000};
  v.chassis = 1;
  v.engine = 1;
  v.control = 1;
  v.weapon = 2;
  create_vehicle(v);
  tbuildingcreate b;
  b.head = {0, true, "", 14, 6, 0, 1, 1, 1000};
  b.type = 1;
  b.base = -1;  // the depot founds its base
  // The viewing side remembers the depot under the fog, as the sight leaves it.
  map::FogObjectFromBuilding(create_building(b));
  tcratecreate c;
  c.head = {-1, true, "", 6, 12, 0, 0, 0, 200};
  create_crates(c);
  auto area = std::make_unique<map::tarea>();
  area->name = "Ford";
  area->hot_key = '1';
  const uint8_t bits[] = {1, 0, 1, 1};
  area->mask = map::CheckedAreaMask(4, 4, 2, 2, bits, "fuzz");
  map::AddArea(std::move(area));
  // The sections beside the objects: an objective and the stopwatch, a dead unit,
  // a pending impact, a restriction, a statistics history and a queued line.
  duza::DuzaBuiltinState.objectives = {{1, 'N', "FORD", u"Hold the ford"}, {3, 'X', "SCOUT", u"Find the scout"}};
  duza::DuzaBuiltinState.timer_started = true;
  duza::DuzaBuiltinState.timer_tick = 90;
  auto* corpse = new TCorpse();
  corpse->side = 2;
  corpse->x = 7;
  corpse->y = 9;
  corpse->color_code = "31";
  corpse->age = 12;
  RulesState.CorpseList.push_front(corpse);
  clear_impacts();
  add_impact_plain(40, 3, object_by_number(1), 11, 8, 6);
  engine::ResetEngineParts({"building permits"});
  session::set_building_permitted(2, 1, false);
  engine::ResetEngineParts({"statistics history"});
  session::tsidehistory record;
  record.people = 2;
  record.events = {{6, 2}};
  session::Statistics.history[1] = {record, record, session::tsidehistory{}, session::tsidehistory{}};
  // A command line queued for a later tick.
  session::ClearCommandQueue();
  session::QueueCommandLine("000120>M0001:0001 to:0009,0009 ", true);
  for_each_table_object([](PQMUnit o) { UpdateUnitStats(o); });
  RecomputeAllStats();
}

}  // namespace fuzz_world
