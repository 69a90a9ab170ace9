// The economy's share of the world step and the behaviour search:
// - one world step of 20,000 objects with 50 bases, 3,000 laboratories at work
//   and 30 % of the people on jobs (a scientist researching in each), against
//   the goals of 8 ms a step on average and 15 ms for the 99th percentile;
// - the behaviour search of an idle soldier among 20,000 objects on the largest
//   map: preparing its goal map (every job's goals, the found job) against the
//   goal of 100 us, and against a bare walk over the whole object table that
//   reads each object's side and hex, the least any scan of the table pays,
//   and against the same search reading the whole table instead of its regions.
//   Around the soldier stand 40 wounded allies and 20 enemies in reach; the
//   rest of the table lies more than 30 hexes off, past every job's reach.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "simulation/activities.h"
#include "simulation/definitions/definitions.h"
#include "simulation/bases.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/path_module.h"
#include "simulation/path/path_search.h"
#include "simulation/path/search_work.h"
#include "simulation/world_step.h"

namespace {

using namespace simulation;

constexpr int32_t kObjects = 20000;
constexpr int32_t kNearAllies = 40;
constexpr int32_t kNearEnemies = 20;
constexpr int32_t kSearchLimit = 500;  // job radius 20 hexes
// The filler keeps this far from the searcher: past its attack reach (26 hexes).
constexpr int32_t kClearAround = 30;

TQMHuman* searcher = nullptr;

TQMHuman* Soldier(int32_t n, int32_t side, int32_t x, int32_t y) {
  auto* p = static_cast<TQMHuman*>(new_object_record(kKindPerson));
  enter_object(p, n);
  p->x = x;
  p->y = y;
  p->side = static_cast<uint8_t>(side);
  p->class_ = kClassSoldier;
  p->footprint = 1;
  p->health = p->maxhealth = 1000;
  p->attack_type = 5;
  p->attack_range = 6;
  p->attack_values = {0, 10, 10, 10};
  p->aktivniutok = 1;
  p->unsuitable.fill(-1);
  p->seen.fill(1);
  p->placed = 1;
  map::Hex(x, y).occupant = p;
  return p;
}

void MakeWorld() {
  bench::walkers::MakeMap(321, 400);
  Definitions.def_people.classes[kClassSoldier].class_type = kClassTypeSoldier;
  engine::ResetEngineParts({"world objects"});
  for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
  for (int32_t s = 1; s < 9; ++s) foundation::GameTables.AttitudeTable[s][s] = 1;
  foundation::GameTables.AttitudeTable[1][2] = foundation::GameTables.AttitudeTable[2][1] = 2;
  const int32_t cy = 200, cx = 200;
  int32_t n = 0;
  searcher = Soldier(++n, 1, cx, cy);
  searcher->tasks = nullptr;
  for (int32_t i = 0; i < kNearAllies; ++i) Soldier(++n, 1, cx - 10 + i % 8, cy - 8 + i / 8)->health = 600;
  for (int32_t i = 0; i < kNearEnemies; ++i) Soldier(++n, 2, cx + 8 + i % 5, cy - 2 + i / 5);
  // The rest: three columns apart on every second row of the map, clear of the
  // searcher's surroundings.
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  int32_t row = g->first_row + 1, column = g->first_column[static_cast<size_t>(row)] + 1;
  while (n < kObjects) {
    if (column + 2 > g->last_column[static_cast<size_t>(row)]) {
      row += 2;
      column = g->first_column[static_cast<size_t>(row)] + 1;
    }
    if (hex_distance(column, row, cx, cy) > kClearAround) {
      ++n;
      Soldier(n, 1 + n % 8, column, row);
    }
    column += 3;
  }
  // The objects were put at their hexes by hand: file them as a tick's start does.
  WorldState.ObjectRegions.refile_all();
  engine::ResetEngineParts({"path search"});
}

void Prepare(TSearchWork& w) {
  w.jobRadius = kSearchLimit / kHeuristicWeight;
  w.attackReach = searcher->attack_range + kSearchLimit / kHeuristicWeight;
  w.foundCode = ' ';
  w.foundObject = nullptr;
  PersonBehaviourGoals(w, searcher);
}

void BM_BehaviourGoalMap(benchmark::State& state) {
  MakeWorld();
  TSearchWork& w = PathSearch.work;
  // The world is as the banner says: no enemy but the placed ones within reach.
  const int32_t reach = searcher->attack_range + kSearchLimit / kHeuristicWeight;
  int32_t enemies_in_reach = 0;
  for_each_table_object([&](PQMUnit o) { enemies_in_reach += o->side == 2 && object_distance(o, searcher) <= reach; });
  if (enemies_in_reach != kNearEnemies) state.SkipWithError("other enemies stand within the searcher's reach");
  for (auto _ : state) {
    Prepare(w);
    benchmark::DoNotOptimize(w.foundCode);
  }
  if (w.foundCode != 'A') state.SkipWithError("the search found no attack");
  bench::walkers::EndWorld();
}
BENCHMARK(BM_BehaviourGoalMap)->Unit(benchmark::kMicrosecond);

// The same search reading the whole object table, as it did before the table was
// filed by regions.
void BM_BehaviourGoalMapWholeTable(benchmark::State& state) {
  MakeWorld();
  TSearchWork& w = PathSearch.work;
  WorldState.ObjectRegions.whole_table_beyond = -1;
  for (auto _ : state) {
    Prepare(w);
    benchmark::DoNotOptimize(w.foundCode);
  }
  WorldState.ObjectRegions.whole_table_beyond = TObjectRegions().whole_table_beyond;
  if (w.foundCode != 'A') state.SkipWithError("the search found no attack");
  bench::walkers::EndWorld();
}
BENCHMARK(BM_BehaviourGoalMapWholeTable)->Unit(benchmark::kMicrosecond);

void BM_TableWalk(benchmark::State& state) {
  MakeWorld();
  for (auto _ : state) {
    int32_t near = 0;
    for_each_table_object([&](PQMUnit o) {
      near += o->side == 2 && hex_distance(o->x, o->y, searcher->x, searcher->y) <= 26 ? 1 : 0;
    });
    benchmark::DoNotOptimize(near);
  }
  bench::walkers::EndWorld();
}
BENCHMARK(BM_TableWalk)->Unit(benchmark::kMicrosecond);

// --- The world step of a working economy ------------------------------------------------

constexpr int32_t kBases = 50;
constexpr int32_t kLabs = 3000;
constexpr int32_t kPeople = 10000;  // 3,000 of them research: 30 %
constexpr int32_t kDepotType = 1, kLabType = 2;
constexpr int32_t kLongResearch = 1'000'000'000;  // never finishes while measured

std::vector<TQMBuilding*> labs;
std::vector<double> economy_step_seconds;

template <class T>
T* Put(uint8_t kind, int32_t n, int32_t side, int32_t x, int32_t y) {
  auto* o = static_cast<T*>(new_object_record(kind));
  enter_object(o, n);
  o->x = x;
  o->y = y;
  o->side = static_cast<uint8_t>(side);
  o->nation = 1;
  o->footprint = 1;
  o->health = o->maxhealth = 1000;
  o->sight = 8;
  o->time_budget = 1;
  o->placed = 1;
  map::Hex(x, y).occupant = o;
  return o;
}

void MakeEconomy() {
  bench::walkers::MakeMap(321, 400);
  engine::ResetEngineParts({"world objects", "bases and pools"});
  labs.clear();
  grow_building_table(kLabType);
  Definitions.def_buildings.types[kDepotType].kind = kBuildingDepot;
  Definitions.def_buildings.types[kLabType].kind = kBuildingLab;
  Definitions.def_buildings.types[kLabType].humans = 6;
  Definitions.def_people.classes[kClassScientist].class_type = kClassTypeScientist;
  for (int32_t b = 1; b <= kBases; ++b) {
    BasesState.pools[static_cast<size_t>(b)] = std::make_unique<TResourcePool>();
    BasesState.pools[static_cast<size_t>(b)]->side = static_cast<uint8_t>(1 + b % 8);
    BasesState.pools[static_cast<size_t>(b)]->supply_percent = 100;
    BasesState.bases[static_cast<size_t>(b)] = {static_cast<uint8_t>(1 + b % 8), BasesState.pools[static_cast<size_t>(b)].get(), {}};
  }
  BasesState.pool_count = BasesState.base_count = kBases;
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  int32_t row = g->first_row + 1, column = g->first_column[static_cast<size_t>(row)] + 1;
  const auto next_hex = [&](int32_t& x, int32_t& y) {
    if (column + 2 > g->last_column[static_cast<size_t>(row)]) {
      row += 2;
      column = g->first_column[static_cast<size_t>(row)] + 1;
    }
    x = column;
    y = row;
    column += 3;
  };
  int32_t n = 0, x = 0, y = 0;
  for (int32_t b = 1; b <= kBases; ++b) {
    next_hex(x, y);
    auto* depot = Put<TQMBuilding>(kKindBuilding, ++n, 1 + b % 8, x, y);
    depot->druh = kDepotType;
    depot->base = static_cast<int16_t>(b);
    BasesState.bases[static_cast<size_t>(b)].main_depot = depot;
  }
  int32_t people = 0;
  for (int32_t i = 0; i < kLabs; ++i) {
    const int32_t base = 1 + i % kBases;
    next_hex(x, y);
    auto* lab = Put<TQMBuilding>(kKindBuilding, ++n, 1 + base % 8, x, y);
    lab->druh = kLabType;
    lab->base = static_cast<int16_t>(base);
    lab->activity = act_research;
    lab->research = 0;  // a special topic: no technology state
    lab->activity_duration = kLongResearch;
    lab->faze = 1;
    labs.push_back(lab);
    auto* scientist = static_cast<TQMHuman*>(new_object_record(kKindPerson));
    enter_object(scientist, ++n);
    scientist->side = lab->side;
    scientist->nation = 1;
    scientist->class_ = kClassScientist;
    scientist->health = scientist->maxhealth = 1000;
    scientist->x = x;
    scientist->y = y;
    scientist->inside = lab;
    lab->occupants[1] = scientist;
    lab->occupant_count = 1;
    ++people;
  }
  while (n < kObjects) {
    next_hex(x, y);
    const bool person = people < kPeople;
    ++n;
    if (person) {
      auto* p = Put<TQMHuman>(kKindPerson, n, 1 + n % 8, x, y);
      p->class_ = kClassSoldier;
      ++people;
    } else {
      auto* v = Put<TQMVehicle>(kKindVehicle, n, 1 + n % 8, x, y);
      v->chassis = 1;
      v->motor = 1;
      v->control = 1;
      v->vehicle_type = 1;
    }
  }
}

int64_t research_done() {
  int64_t sum = 0;
  for (const TQMBuilding* lab : labs) sum += lab->faze;
  return sum;
}

void BM_EconomyWorldStep(benchmark::State& state) {
  MakeEconomy();
  for (int32_t i = 0; i < 25; ++i) StepWorld();  // every scientist through its rhythm once
  const int64_t before = research_done();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    StepWorld();
    economy_step_seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (state.iterations() >= 25 && research_done() <= before) state.SkipWithError("no laboratory made progress");
  labs.clear();
  engine::ResetEngineParts({"bases and pools"});
  bench::walkers::EndWorld();
}
BENCHMARK(BM_EconomyWorldStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::RunWithRatios(argc, argv, {}, {{"BM_BehaviourGoalMap", 100e-6}, {"BM_EconomyWorldStep", 8e-3}},
                                      {{"BM_BehaviourGoalMap", "BM_TableWalk", 1.0},
                                       {"BM_BehaviourGoalMap", "BM_BehaviourGoalMapWholeTable", 1.0}});
  bench::PrintPercentile("BM_EconomyWorldStep", economy_step_seconds, 0.99, 15e-3);
  return rc;
}
