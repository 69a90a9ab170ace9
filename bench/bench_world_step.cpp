// One world step over a full object table of 20,000 placed people that do
// nothing (the object step and the weapon steps are the empty bodies of modules
// that are not written yet), measured against the goal of 1 ms a step.
#include <benchmark/benchmark.h>

#include "bench_ratios.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace {

void FillTable() {
  simulation::reset_object_table();
  for (int32_t n = 1; n <= simulation::kMaxObjects; ++n) {
    simulation::PQMUnit o = simulation::new_object_record(simulation::kKindPerson);
    simulation::enter_object(o, n);
    o->placed = 1;
    o->side = static_cast<uint8_t>(n % 9);
  }
}

void BM_StepWorld20000(benchmark::State& state) {
  FillTable();
  for (auto _ : state) {
    simulation::StepWorld();
    benchmark::DoNotOptimize(simulation::RulesState.SearchCredits);
  }
  state.SetItemsProcessed(state.iterations() * simulation::kMaxObjects);
  simulation::reset_object_table();
}
BENCHMARK(BM_StepWorld20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {}, {{"BM_StepWorld20000", 1e-3}}); }
