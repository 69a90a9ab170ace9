// The behaviour search of an idle soldier among 20,000 objects on the largest
// map: preparing its goal map (every job's goals, the found job) against the
// goal of 100 us, and against a bare walk over the whole object table that
// reads each object's side and hex, the least any scan of the table pays.
// Around the soldier stand 40 wounded allies and 20 enemies in reach; the
// rest of the table lies far off.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "foundation/game_tables.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/path_module.h"
#include "simulation/path/path_search.h"
#include "simulation/path/search_work.h"

namespace {

using namespace simulation;

constexpr int32_t kObjects = 20000;
constexpr int32_t kNearAllies = 40;
constexpr int32_t kNearEnemies = 20;
constexpr int32_t kSearchLimit = 500;  // job radius 20 hexes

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
  reset_object_table();
  for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
  for (int32_t s = 1; s < 9; ++s) foundation::GameTables.AttitudeTable[s][s] = 1;
  foundation::GameTables.AttitudeTable[1][2] = foundation::GameTables.AttitudeTable[2][1] = 2;
  const int32_t cy = 200, cx = 200;
  int32_t n = 0;
  searcher = Soldier(++n, 1, cx, cy);
  searcher->tasks = nullptr;
  for (int32_t i = 0; i < kNearAllies; ++i) Soldier(++n, 1, cx - 10 + i % 8, cy - 8 + i / 8)->health = 600;
  for (int32_t i = 0; i < kNearEnemies; ++i) Soldier(++n, 2, cx + 8 + i % 5, cy - 2 + i / 5);
  // The rest: three columns apart on every second row of the map's top part.
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  int32_t row = g->first_row + 1, column = g->first_column[static_cast<size_t>(row)] + 1;
  while (n < kObjects) {
    if (column + 2 > g->last_column[static_cast<size_t>(row)]) {
      row += 2;
      column = g->first_column[static_cast<size_t>(row)] + 1;
    }
    Soldier(++n, 1 + n % 8, column, row);
    column += 3;
  }
  ResetPathSearch();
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
  for (auto _ : state) {
    Prepare(w);
    benchmark::DoNotOptimize(w.foundCode);
  }
  if (w.foundCode != 'A') state.SkipWithError("the search found no attack");
  bench::walkers::EndWorld();
}
BENCHMARK(BM_BehaviourGoalMap)->Unit(benchmark::kMicrosecond);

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

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {}, {{"BM_BehaviourGoalMap", 100e-6}},
                              {{"BM_BehaviourGoalMap", "BM_TableWalk", 1.0}});
}
