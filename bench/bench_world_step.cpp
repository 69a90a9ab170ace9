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

constexpr int32_t kStepTicks = 10;
constexpr int32_t kEast = 1, kWest = 4;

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

// The largest map, every counter at zero, side 1 viewing.
void MakeMap() {
  simulation::reset_definitions();
  map::FreeCurrentMap();
  map::CreateMap(321, 400);
  map::MapViewData.SeeAll = 0;
  session::LocalSession.ViewingSide = 1;
  map::ResetSight();
}

// Starts the next step of a walker whose last one is done: east and back west.
void StartNextStep(simulation::PQMUnit o) {
  if (o->activity != 0 && o->faze < o->activity_duration) return;
  const int32_t d = o->dir == kEast ? kWest : kEast;
  o->activity = 2;
  o->faze = 0;
  o->activity_duration = kStepTicks;
  o->step_dir = static_cast<uint8_t>(d);
  o->step_heading = static_cast<uint8_t>(d);
  o->step_x = o->x + simulation::HexDirCol[static_cast<size_t>(d)];
  o->step_y = o->y + simulation::HexDirRow[static_cast<size_t>(d)];
  o->moving = true;
}

std::vector<bool> walking;  // by object number

void StepWithWalkers(simulation::PQMUnit o) {
  if (walking[static_cast<size_t>(o->cislo)]) StartNextStep(o);
  simulation::StepObject(o);
}

// count objects, people and vehicles by turns, three columns apart on every
// second row; the share of them walks.
void PlaceWorld(int32_t count, double share) {
  MakeMap();
  simulation::reset_object_table();
  walking.assign(simulation::kMaxObjects + 1, false);
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  int32_t row = g->first_row + 1, column = g->first_column[static_cast<size_t>(row)] + 1;
  for (int32_t n = 1; n <= count; ++n) {
    if (column + 2 > g->last_column[static_cast<size_t>(row)]) {
      row += 2;
      column = g->first_column[static_cast<size_t>(row)] + 1;
    }
    const uint8_t kind = n % 2 == 0 ? simulation::kKindVehicle : simulation::kKindPerson;
    simulation::PQMUnit o = simulation::new_object_record(kind);
    simulation::enter_object(o, n);
    o->x = column;
    o->y = row;
    o->dir = kWest;
    o->side = static_cast<uint8_t>(1 + n % 8);
    o->nation = 1;
    o->footprint = 1;
    o->health = o->maxhealth = 1000;
    o->sight = kind == simulation::kKindPerson ? 8 : 10;
    o->time_budget = 1;
    if (kind == simulation::kKindPerson) {
      static_cast<simulation::TQMHuman*>(o)->class_ = 1;
    } else {
      auto* v = static_cast<simulation::TQMVehicle*>(o);
      v->chassis = 1;
      v->motor = 1;
      v->control = 1;
      v->vehicle_type = 1;
    }
    o->placed = 1;
    simulation::Place_unit(o, true);
    // The walkers spread evenly: n walks when share x n passes a whole number.
    walking[static_cast<size_t>(n)] = static_cast<int32_t>(n * share) != static_cast<int32_t>((n - 1) * share);
    column += 3;
  }
  simulation::WorldStepCalls.StepObject = &StepWithWalkers;
}

void EndWorld() {
  simulation::WorldStepCalls = simulation::TWorldStepCalls{};
  simulation::reset_object_table();
  map::FreeCurrentMap();
}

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
