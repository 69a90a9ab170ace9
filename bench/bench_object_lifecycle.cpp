// The life of 20,000 objects: created through the create routines, placed on
// the grid, taken off and destroyed, on a 250 x 160 hex map, alone, among
// 1,000 standing objects and among 19,999 (the table full but for the one). The time of one object (the whole round divided by
// 20,000) is measured against the goal of 2 us, beside the bare allocation and
// table entry of the same records as the baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/world_tables.h"

namespace {

using namespace simulation;

constexpr int32_t kObjects = kMaxObjects;
constexpr int32_t kWidth = 250, kHeight = 160;

void SetUpWorld() {
  engine::ResetEngineParts({"world objects", "definitions"});
  Definitions.def_max_classes = 1;
  Definitions.def_people.classes[1].class_type = 1;
  Definitions.def_max_chassis = 2;
  Definitions.def_vehicles.chassis[1].footprint_size = 1;
  Definitions.def_vehicles.chassis[2].footprint_size = 2;
  Definitions.def_max_engines = Definitions.def_max_controls = 1;
  Definitions.def_max_weapons = 1;
  map::FreeCurrentMap();
  map::CreateMap(kWidth, kHeight);
  ResetHexBorderKinds();
}

// The i-th object's hex: every third hex of every third row, away from the border.
void HexOf(int32_t i, int32_t& x, int32_t& y) {
  const int32_t per_row = (kWidth - 6) / 2;
  y = 3 + (i / per_row) % (kHeight - 6);
  x = map::MapModel.CurrentMap->first_column[static_cast<size_t>(y)] + 3 + 2 * (i % per_row);
}

// The hexes HexOf gives before it gives one again.
constexpr int32_t kLayoutHexes = ((kWidth - 6) / 2) * (kHeight - 6);

// Per iteration: the time of one object in the round; standing objects are
// placed on the map before each round starts.
template <class Round>
void RunRounds(benchmark::State& state, Round&& round, int32_t standing = 0) {
  SetUpWorld();
  for (auto _ : state) {
    for (int32_t i = 0; i < standing; ++i) {
      int32_t x = 0, y = 0;
      HexOf(i, x, y);
      // Past the hexes of the layout's one pass the standing wait off the map:
      // a destruction's cost is in the objects it visits, placed or not.
      const bool on_map = i < kLayoutHexes;
      thumancreate r;
      r.head = {0, on_map, "", x + 1, y, 0, 2, 1, 1000};
      create_human(r, false)->fire_target = object_by_number(1);
    }
    const auto start = std::chrono::steady_clock::now();
    round();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / kObjects);
    engine::ResetEngineParts({"world objects"});
  }
  state.SetItemsProcessed(state.iterations());
  engine::ResetEngineParts({"world objects"});
}

// One object after another is created, placed, taken off and destroyed; the
// argument is the number of objects standing on the map meanwhile, which every
// destruction visits to clear their references.
void ObjectLifecycle(benchmark::State& state, int32_t standing) {
  std::vector<PQMUnit> objects(kObjects);
  RunRounds(state, [&] {
    for (int32_t i = 0; i < kObjects; ++i) {
      int32_t x = 0, y = 0;
      HexOf(i, x, y);
      if (i % 4 == 3) {
        tvehiclecreate r;
        r.head = {0, false, "", x, y, i % 6, 1, 1, 1000};
        r.chassis = 1 + i % 2;
        r.engine = r.control = r.weapon = 1;
        objects[static_cast<size_t>(i)] = create_vehicle(r);
      } else {
        thumancreate r;
        r.head = {0, false, "", x, y, i % 6, 1, 1, 1000};
        objects[static_cast<size_t>(i)] = create_human(r, false);
      }
      PQMUnit o = objects[static_cast<size_t>(i)];
      o->placed = 1;
      Place_unit(o, true);
      RemoveFromGrid(o, true);
      o->placed = 0;
      destroy_unit(o, false, false);
    }
  }, standing);
}
void BM_ObjectLifecycle(benchmark::State& state) { ObjectLifecycle(state, 0); }
void BM_ObjectLifecycleAmong1000(benchmark::State& state) { ObjectLifecycle(state, 1000); }
void BM_ObjectLifecycleAmong19999(benchmark::State& state) { ObjectLifecycle(state, kMaxObjects - 1); }
BENCHMARK(BM_ObjectLifecycle)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(3);
BENCHMARK(BM_ObjectLifecycleAmong1000)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(3);
BENCHMARK(BM_ObjectLifecycleAmong19999)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(1)->Repetitions(1);

// The baseline: the same records taken, entered, taken out and freed one by one.
void BM_RecordAlloc(benchmark::State& state) {
  RunRounds(state, [&] {
    for (int32_t i = 0; i < kObjects; ++i) {
      PQMUnit o = new_object_record(i % 4 == 3 ? kKindVehicle : kKindPerson);
      enter_object(o, FindFreeUnitSlot());
      leave_object(o);
      free_object_record(o);
    }
  });
}
BENCHMARK(BM_RecordAlloc)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_ObjectLifecycle", "BM_RecordAlloc", 0}},
                              {{"BM_ObjectLifecycle", 2e-6},
                               {"BM_ObjectLifecycleAmong1000", 2e-6},
                               {"BM_ObjectLifecycleAmong19999", 2e-6}});
}
