// One world step on the largest map the grid holds (321 x 400 hexes), with the
// object step, the activity progress and the sight updates of every move:
// - 20,000 placed people that do nothing, against the goal of 1 ms a step;
// - 2,000 people and vehicles walking, against the goal of 1 ms a step;
// - 20,000 people and vehicles of which 30 % walk, against the goals of 8 ms a
//   step on average and 15 ms for the 99th percentile of single steps.
// In the worlds above every walker starts its first step on the same tick, so
// all of them claim their next hex on one tick of ten and move onto it on
// another: the sight work of a whole step period falls on two ticks, and those
// make the 99th percentile. The mixed world is measured once more with the
// walkers' first steps spread over the ten ticks of a step (the k-th walker
// starts at tick k mod 10), as walkers ordered at different times are; its mean
// is the same work, its 99th percentile that of an ordinary tick.
// A walker steps to the next hex and back, one step of 10 ticks after another:
// before every step of the world the next step of each walker whose last one is
// done is started, as the task interpreter would start it in the walker's object
// step, claiming the hex it enters with its sight as the step start does; the
// rest (moving onto the hex half-way, taking the sight off and putting it on
// again) is the world's own code. The starts are timed with the step. With
// --digests N the program prints the per-tick world digests of both walking
// worlds instead of timing them; --digests-walking-anew N prints them with the
// sight walks' reach memo dropped before every step of the world, so that the two
// outputs show that replayed walks give what new walks give.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/model/sight_reach_memo.h"
#include "map/view/visibility_mode.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "session/local/view_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/object_step.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"

namespace {

using bench::walkers::EndWorld;
using bench::walkers::kStepTicks;
using bench::walkers::PlaceWorld;

// The shared walkers start a step without claiming the entered hex, so that the
// move half-way took away sight that was never added there and the counters
// drifted below zero. Here the step start claims the hex as the world's does.
bool spread_starts = false;          // walkers wait for their start tick before their first step
std::vector<int32_t> start_tick;     // by object number: the k-th walker's is k mod kStepTicks
int32_t ticks_run = 0;               // steps of the world since its walkers were placed
bool walk_anew = false;              // the reach memo dropped before every step of the world

// The next step of every placed walker whose last one is done, claiming the
// hex it enters.
void StartClaimingWalkers() {
  for (const int32_t n : bench::walkers::walker_numbers) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || !o->placed) continue;
    const bool waits = spread_starts && o->activity == 0 && ticks_run < start_tick[static_cast<size_t>(n)];
    if (waits || (o->activity != 0 && o->faze < o->activity_duration)) continue;
    bench::walkers::StartNextStep(o);
    o->moving = false;
    simulation::at_previous_hex(*o, [o] {
      simulation::Place_unit(o, true);
      o->moving = true;
      map::Hex(o->x, o->y).occupancy_bits &= static_cast<uint8_t>(~3u);
    });
  }
}

void PlaceWalkers(int32_t count, double share) {
  PlaceWorld(count, share);
  ticks_run = 0;
  start_tick.assign(bench::walkers::walking.size(), 0);
  int32_t walkers = 0;
  for (size_t n = 0; n < start_tick.size(); ++n)
    if (bench::walkers::walking[n]) start_tick[n] = walkers++ % kStepTicks;
}

void FillTable() {
  engine::ResetEngineParts({"world objects"});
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
  engine::ResetEngineParts({"world objects"});
}
BENCHMARK(BM_StepWorld20000)->Unit(benchmark::kMicrosecond);

std::vector<double> step_seconds;         // every single step of the mixed world
std::vector<double> spread_step_seconds;  // the same with the walkers' starts spread

// The walkers' starts and the world's step, counting the ticks run.
void StepOnce() {
  if (walk_anew) map::SightTerrainChanged();
  StartClaimingWalkers();
  simulation::StepWorld();
  ++ticks_run;
}

void RunSteps(benchmark::State& state, int32_t count, double share, std::vector<double>* record) {
  PlaceWalkers(count, share);
  for (int32_t i = 0; i < kStepTicks; ++i) StepOnce();  // every walker under way
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    StepOnce();
    if (record != nullptr)
      record->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(simulation::RulesState.SearchCredits);
  }
  state.SetItemsProcessed(state.iterations() * count);
  EndWorld();
}

void BM_Step2000Walking(benchmark::State& state) { RunSteps(state, 2000, 1.0, nullptr); }
BENCHMARK(BM_Step2000Walking)->Unit(benchmark::kMicrosecond);

void BM_Step20000ThirtyPercentWalking(benchmark::State& state) { RunSteps(state, 20000, 0.3, &step_seconds); }
BENCHMARK(BM_Step20000ThirtyPercentWalking)->Unit(benchmark::kMillisecond);

void BM_Step20000ThirtyPercentSpread(benchmark::State& state) {
  spread_starts = true;
  RunSteps(state, 20000, 0.3, &spread_step_seconds);
  spread_starts = false;
}
BENCHMARK(BM_Step20000ThirtyPercentSpread)->Unit(benchmark::kMillisecond);

// The explored bits and last-seen kinds of every hex, which the world digest
// leaves out, folded into one number.
uint64_t SightMarksDigest() {
  uint64_t h = 1469598103934665603ULL;
  map::ForEachMapHex([&](int32_t, int32_t, const map::THexCell& cell) {
    h = (h ^ cell.explored()) * 1099511628211ULL;
    for (const uint8_t kind : map::LastSeenKinds(cell)) h = (h ^ kind) * 1099511628211ULL;
  });
  return h;
}

// Prints the world digest and the sight marks' digest after each of ticks steps
// of the walkers' world of count objects: a speed-up of the step must leave these
// lines as they were.
void PrintDigests(int32_t count, double share, int32_t ticks) {
  PlaceWalkers(count, share);
  for (int32_t t = 1; t <= ticks; ++t) {
    StepOnce();
    std::printf("%d %d %016" PRIx64 " %016" PRIx64 "\n", count, t, simulation::WorldStateDigest(), SightMarksDigest());
  }
  EndWorld();
}

}  // namespace

int main(int argc, char** argv) {
  // --digests N: the per-tick digests of both walking worlds instead of timings.
  if (argc == 3 && (std::strcmp(argv[1], "--digests") == 0 || std::strcmp(argv[1], "--digests-walking-anew") == 0)) {
    walk_anew = std::strcmp(argv[1], "--digests-walking-anew") == 0;
    const int32_t ticks = std::atoi(argv[2]);
    PrintDigests(2000, 1.0, ticks);
    PrintDigests(20000, 0.3, ticks);
    return 0;
  }
  const int rc = bench::RunWithRatios(argc, argv, {},
                                      {{"BM_StepWorld20000", 1e-3},
                                       {"BM_Step2000Walking", 1e-3},
                                       {"BM_Step20000ThirtyPercentWalking", 8e-3},
                                       {"BM_Step20000ThirtyPercentSpread", 8e-3}});
  bench::PrintPercentile("BM_Step20000ThirtyPercentWalking", step_seconds, 0.99, 15e-3);
  bench::PrintPercentile("BM_Step20000ThirtyPercentSpread", spread_step_seconds, 0.99, 15e-3);
  return rc;
}
