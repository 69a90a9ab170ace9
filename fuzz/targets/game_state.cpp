// The game-state file: the first byte picks the form (text, .bin or .bin2), the
// rest is read as the whole file over a small world. A refused file must leave
// the world as it was before (the same world-state digest and the same bytes
// written for it); an accepted one is
// written again in its form, read back and written once more, and the two
// writings must be the same bytes.
#include <cstdlib>
#include <string>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "fuzz/fuzz_target.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "session/command_queue.h"
#include "session/game_state_file.h"
#include "session/statistics.h"
#include "session/synchronised/building_permits.h"
#include "simulation/impacts.h"
#include "simulation/creation_checks.h"
#include "simulation/world_step.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/unit_attributes.h"
#include "simulation/world_digest.h"

namespace {

using namespace simulation;

constexpr const char* kNames[3] = {"fuzz.txt", "fuzz.bin", "fuzz.bin2"};

// People classes, one chassis with every engine, control and weapon number in
// range, a seven-hex depot and a tree, as the demo definitions have them.
void Define() {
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
void Populate() {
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

// Populate takes down whatever world is there first (another target's map too).
void Start() {
  Define();
  Populate();
  // Read back once, the world is as a load leaves it (a load marks the hexes
  // of placed units explored, for one), so that a refusal's check compares a
  // read-back world with a read-back world.
  session::RestoreGameState(session::CaptureGameState("start.bin2"));
  // The last input's world goes before the program's tables do: its dead units
  // are owned by a list that the tables' end would drop, and its remembered
  // buildings hold pictures that only clearing the fog objects gives back.
  std::atexit([] {
    map::ClearFogObjects();
    ClearWorld();
  });
}

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const char* name = kNames[input[0] % 3];
  // The world the input replaces, as the writer leaves it.
  const std::vector<uint8_t> written = session::CaptureGameState(name).bytes;
  const uint64_t before = WorldStateDigest();
  try {
    session::RestoreGameState({name, std::vector<uint8_t>(input.begin() + 1, input.end()), {}});
  } catch (const foundation::EQuelError&) {
    if (WorldStateDigest() != before) std::abort();
    // Beyond the digest: whatever the file holds (sight marks, objectives,
    // interface) is as it was too.
    if (session::CaptureGameState(name).bytes != written) std::abort();
    throw;
  }
  const session::TGameStateImage first = session::CaptureGameState(name);
  session::RestoreGameState(first);
  if (session::CaptureGameState(name).bytes != first.bytes) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  Start();
  std::vector<fuzz::Seed> seeds;
  for (int form = 0; form < 3; ++form) {
    session::TGameStateImage image = session::CaptureGameState(kNames[form]);
    image.bytes.insert(image.bytes.begin(), static_cast<uint8_t>(form));
    seeds.push_back({std::string("world") + (form == 0 ? ".txt" : form == 1 ? ".bin" : ".bin2"), image.bytes});
  }
  // The world goes with the seeds made: nothing of it outlives the writer.
  map::ClearFogObjects();
  ClearWorld();
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(game_state, &Run, &Seeds, &Start);
