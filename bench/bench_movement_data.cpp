// RebuildMovementData over the largest map the grid holds (321 x 400 hexes), with
// grass, slopes, ground kinds and trees spread over it, against the goal of 30 ms.
// The baseline is one plain pass that reads and writes every hex cell of the same
// map (what any whole-map rebuild costs at least).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/movement_data.h"

namespace {

std::vector<simulation::tenvelement> trees;

// A 321 x 400 map with varied slopes, grounds and grass, and a tree on every 37th hex.
void MakeMap() {
  engine::ResetEngineParts({"definitions"});
  simulation::InitMoveCostTables();
  simulation::Definitions.def_enviroments.types[1].destroy = 1;
  map::FreeCurrentMap();
  map::TMapGrid* g = map::CreateMap(321, 400);
  trees.assign(400 * 321 / 37 + 400, simulation::tenvelement{});
  size_t next_tree = 0;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int32_t r = g->first_row; r <= g->last_row; ++r) {
    for (int32_t c = g->first_column[static_cast<size_t>(r)]; c <= g->last_column[static_cast<size_t>(r)]; ++c) {
      map::THexCell& h = map::Hex(c, r);
      const uint32_t v = next();
      h.slope = static_cast<uint8_t>(((v >> 8) % 5) * 8 + (v >> 16) % 6);
      h.ground_kind = static_cast<uint8_t>(1 + (v >> 4) % 12);
      if ((c * 7 + r * 3) % 37 == 0) {
        trees[next_tree].type = 1;
        h.environment_object = &trees[next_tree++];
      }
    }
  }
  for (int32_t r = g->first_node_row; r <= g->last_node_row; ++r) {
    for (int32_t c = g->first_node_column[static_cast<size_t>(r)]; c <= g->last_node_column[static_cast<size_t>(r)];
         ++c) {
      const uint32_t v = next();
      map::Node(c, r).grass_amount = static_cast<uint8_t>((v >> 8) & 15);
      map::Node(c, r).grass_variant = static_cast<uint8_t>(v >> 16);
    }
  }
}

void BM_TouchEveryHex(benchmark::State& state) {
  MakeMap();
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  for (auto _ : state) {
    for (int32_t r = g->first_row; r <= g->last_row; ++r) {
      for (int32_t c = g->first_column[static_cast<size_t>(r)]; c <= g->last_column[static_cast<size_t>(r)]; ++c) {
        map::THexCell& h = map::Hex(c, r);
        h.passability = static_cast<uint8_t>(h.terrain_kind + h.ground_kind);
      }
    }
    benchmark::ClobberMemory();
  }
  map::FreeCurrentMap();
}
BENCHMARK(BM_TouchEveryHex)->Unit(benchmark::kMillisecond);

void BM_RebuildMovementData(benchmark::State& state) {
  MakeMap();
  for (auto _ : state) {
    simulation::RebuildMovementData();
    benchmark::ClobberMemory();
  }
  map::FreeCurrentMap();
}
BENCHMARK(BM_RebuildMovementData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_RebuildMovementData", "BM_TouchEveryHex", 0}},
                              {{"BM_RebuildMovementData", 30e-3}});
}
