// The computer players' macro tick: 8 computer sides on the largest map with
// 20,000 people and vehicles, each side with a base macro, a registry guarding
// a wide circle, two attack groups and a patrol, against the goal of 2 ms a tick
// on average (a fifth of the fastest game speed's tick). The registries scan
// every object once per refresh period, staggered so that a tick holds at most
// one scan; the mean over the period is the figure. The baseline is one pass
// over the object table that reads what a registry's scan reads of each object,
// printed beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "DUZA/script_values.h"
#include "foundation/game_tables.h"
#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/macro_constants.h"
#include "macros/macro_slots.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/task_nodes.h"

namespace {

constexpr int32_t kSides = 8;
constexpr int32_t kObjects = 20000;

duza::TDuzaVar Ints(const std::vector<int32_t>& values) {
  duza::TDuzaVar v = duza::TDuzaVar::EmptyList();
  for (const int32_t x : values) duza::list_append_int(v, x);
  return v;
}
duza::TDuzaVar Pair(int32_t key, const duza::TDuzaVar& value) {
  duza::TDuzaVar v = Ints({key});
  duza::list_append_var(v, value);
  return v;
}

// The world and every side's macros; the registries' first scans spread over
// the refresh period.
void MakeWorld() {
  bench::walkers::PlaceWorld(kObjects, 0.0);
  for (auto& row : foundation::GameTables.AttitudeTable) row.fill(2);
  for (int32_t s = 0; s < foundation::kSides; ++s)
    foundation::GameTables.AttitudeTable[static_cast<size_t>(s)][static_cast<size_t>(s)] = 1;
  macros::McClearAll();
  std::vector<std::vector<int32_t>> by_side(kSides + 1);
  simulation::for_each_table_object([&](simulation::PQMUnit o) { by_side[o->side].push_back(o->cislo); });
  for (int32_t side = 1; side <= kSides; ++side) {
    const std::vector<int32_t>& own = by_side[static_cast<size_t>(side)];
    const simulation::PQMUnit centre = simulation::object_by_number(own[own.size() / 2]);
    duza::TDuzaVar options = duza::TDuzaVar::EmptyList();
    duza::list_append_var(options, Pair(macros::kRegAreaToGuard, Ints({centre->x, centre->y, 40})));
    duza::list_append_int(options, macros::kRegIgnoreFog);
    const int32_t registry = macros::McRegistryCreate(side, options);
    macros::McRegistryOf(registry)->countdown = 1 + side * 4;
    const auto group = [&](size_t from, size_t count) {
      return std::vector<int32_t>(own.begin() + static_cast<std::ptrdiff_t>(from),
                                  own.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    duza::TDuzaVar orders = duza::TDuzaVar::EmptyList();
    duza::list_append_var(orders, Ints({simulation::kBuildingDepot, centre->x + 2, centre->y, -1}));
    duza::list_append_var(orders, Ints({simulation::kBuildingLab, centre->x + 6, centre->y, -1}));
    macros::McBaseCreate(4, Ints(group(0, 20)), orders, Ints({6, 7}), Ints({macros::kBaseContinue}));
    macros::McAttackCreate(5, registry, Ints(group(20, 40)), Ints({}));
    macros::McAttackCreate(5, registry, Ints(group(60, 40)), Ints({}));
    macros::McPatrolCreate(3, registry, Ints(group(100, 20)), Ints({}));
  }
}

void BM_MacroTick(benchmark::State& state) {
  for (auto _ : state) {
    ++session::SessionValues.current_tick;
    macros::McTickAll();
  }
}
BENCHMARK(BM_MacroTick)->Iterations(35 * 20);

// What a scan reads of every object: its place, side, kind and fire target.
void BM_ObjectTablePass(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
      const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
      if (o != nullptr && o->placed != 0) sum += o->side + o->kind + o->fire_target.number + o->health;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ObjectTablePass);

}  // namespace

int main(int argc, char** argv) {
  engine::ResetEngineModules();
  MakeWorld();
  const int rc = bench::RunWithRatios(argc, argv, {{"BM_MacroTick", "BM_ObjectTablePass", 0}},
                                      {{"BM_MacroTick", 0.002}});
  macros::McClearAll();
  bench::walkers::EndWorld();
  return rc;
}
