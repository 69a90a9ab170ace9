// The computer players' macro tick: 8 computer sides on the largest map with
// 20,000 people and vehicles, each side with a base macro, a registry guarding
// a wide circle, two attack groups and a patrol, against the goal of 2 ms a tick
// on average (a fifth of the fastest game speed's tick). The registries scan
// every object once per refresh period, staggered so that a tick holds at most
// one scan; the mean over the period is the figure. The baseline is one pass
// over the object table that reads what a registry's scan reads of each object,
// printed beside it.
//
// Then four skirmish computer sides on the same map, each with a skirmish
// macro over 200 of its units, a registry, a defend macro over 200 candidates, a
// repair macro over 200 repairers and patients and an attack group: the whole
// macro tick against the goal of 3 ms on average and 10 ms at the 99th
// percentile of the ticks (the skirmish macros plan every 15th tick, the repairs
// act every ninth, the defences when their registries scan).
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdint>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "DUZA/script_values.h"
#include "foundation/game_tables.h"
#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/defend_macro.h"
#include "macros/repair_macro.h"
#include "macros/skirmish_macro.h"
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

// The skirmish stage: the macros of MakeWorld end; four computer sides begin.
constexpr int32_t kSkirmishSides = 4;
std::vector<double> skirmish_ticks;

void MakeSkirmishSides() {
  macros::McCloseAll();
  macros::McClearAll();
  std::vector<std::vector<int32_t>> by_side(kSides + 1);
  simulation::for_each_table_object([&](simulation::PQMUnit o) { by_side[o->side].push_back(o->cislo); });
  for (int32_t side = 1; side <= kSkirmishSides; ++side) {
    const std::vector<int32_t>& own = by_side[static_cast<size_t>(side)];
    const simulation::PQMUnit centre = simulation::object_by_number(own[own.size() / 2]);
    const auto group = [&](size_t from, size_t count) {
      return Ints(std::vector<int32_t>(own.begin() + static_cast<std::ptrdiff_t>(from),
                                       own.begin() + static_cast<std::ptrdiff_t>(from + count)));
    };
    duza::TDuzaVar options = duza::TDuzaVar::EmptyList();
    duza::list_append_var(options, Pair(macros::kRegAreaToGuard, Ints({centre->x, centre->y, 40})));
    duza::list_append_int(options, macros::kRegIgnoreFog);
    const int32_t registry = macros::McRegistryCreate(side, options);
    macros::McRegistryOf(registry)->countdown = 1 + side * 8;
    duza::TDuzaVar strategy = duza::TDuzaVar::EmptyList();
    duza::list_append_var(strategy, Ints({macros::kMcsBuild, simulation::kBuildingDepot, 1}));
    duza::list_append_var(strategy, Ints({macros::kMcsVeh, 1, 5}));
    duza::list_append_var(strategy, Ints({macros::kMcsTech, 6}));
    duza::list_append_var(strategy, Ints({macros::kMcsMat, 100}));
    duza::TDuzaVar skirmish_options = duza::TDuzaVar::EmptyList();
    duza::list_append_var(skirmish_options, Pair(macros::kMcsStrategy, strategy));
    const int32_t skirmish = macros::McSkirmishCreate(4, group(0, 200), skirmish_options);
    macros::McSkirmishOf(skirmish)->counter = static_cast<int16_t>(side * 3);
    macros::McDefendCreate(6, registry, group(200, 200), Ints({}));
    macros::McRepairCreate(5, group(400, 200), group(400, 200), Ints({}));
    macros::McAttackCreate(5, registry, group(600, 40), Ints({}));
  }
}

void BM_SkirmishTick(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++session::SessionValues.current_tick;
    macros::McTickAll();
    skirmish_ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_SkirmishTick)->Iterations(35 * 20);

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
                                      {{"BM_MacroTick", 0.002}, {"BM_SkirmishTick", 0.003}}, {}, {},
                                      {{"BM_MacroTick|BM_ObjectTablePass", [] {}},
                                       {"BM_SkirmishTick", MakeSkirmishSides}});
  bench::PrintPercentile("BM_SkirmishTick", skirmish_ticks, 0.99, 0.010);
  macros::McClearAll();
  bench::walkers::EndWorld();
  return rc;
}
