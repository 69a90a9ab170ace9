// One world step on the largest map the grid holds (321 x 400 hexes), with the
// object step, the activity progress and the sight updates of every move:
// - 20,000 placed people that do nothing, against the goal of 1 ms a step;
// - 2,000 people and vehicles walking, against the goal of 1 ms a step;
// - 20,000 people and vehicles of which 30 % walk, against the goals of 8 ms a
//   step on average and 15 ms for the 99th percentile of single steps.
// A walker steps to the next hex and back, one step of 10 ticks after another:
// the step is started for it where the task interpreter would start it, and the
// rest (moving onto the hex half-way, taking the sight off and putting it on
// again) is the world's own code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/view/visibility_mode.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "session/local/view_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/object_step.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace {

using bench::walkers::EndWorld;
using bench::walkers::kStepTicks;
using bench::walkers::PlaceWorld;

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

std::vector<double> step_seconds;  // every single step of the mixed world

void RunSteps(benchmark::State& state, int32_t count, double share, bool record) {
  PlaceWorld(count, share);
  for (int32_t i = 0; i < kStepTicks; ++i) simulation::StepWorld();  // every walker under way
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    simulation::StepWorld();
    if (record) step_seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(simulation::RulesState.SearchCredits);
  }
  state.SetItemsProcessed(state.iterations() * count);
  EndWorld();
}

void BM_Step2000Walking(benchmark::State& state) { RunSteps(state, 2000, 1.0, false); }
BENCHMARK(BM_Step2000Walking)->Unit(benchmark::kMicrosecond);

void BM_Step20000ThirtyPercentWalking(benchmark::State& state) { RunSteps(state, 20000, 0.3, true); }
BENCHMARK(BM_Step20000ThirtyPercentWalking)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::RunWithRatios(argc, argv, {},
                                      {{"BM_StepWorld20000", 1e-3},
                                       {"BM_Step2000Walking", 1e-3},
                                       {"BM_Step20000ThirtyPercentWalking", 8e-3}});
  bench::PrintPercentile("BM_Step20000ThirtyPercentWalking", step_seconds, 0.99, 15e-3);
  return rc;
}
