// Sight on the largest map the grid holds (321 x 400 hexes) with rolling hills:
// - applying or removing the sight of one viewer of range 10 (each iteration does
//   one of the two in turn, and the viewer's slot is the viewing side's, so every
//   hex it reaches turns visible or unseen), against the goal of 2 us;
// - a full RecomputeSight with 20,000 people of ranges 0..11 on the map, against
//   the goal of 20 ms.
// The baseline is zeroing every sight counter of the same map (the least any
// recomputation costs).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "simulation/unit_sight.h"
#include "map/model/map_grid.h"
#include "map/view/fog_display.h"
#include "map/view/visibility_mode.h"
#include "map/model/sight.h"
#include "session/local/view_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/object_table.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace {

constexpr int32_t kObjects = 20000;

void MakeMap() {
  engine::ResetEngineParts({"definitions"});
  map::FreeCurrentMap();
  map::TMapGrid* g = map::CreateMap(321, 400);
  for (int32_t r = g->first_row; r <= g->last_row; ++r) {
    for (int32_t c = g->first_column[static_cast<size_t>(r)]; c <= g->last_column[static_cast<size_t>(r)]; ++c) {
      map::THexCell& h = map::Hex(c, r);
      h.height_level = static_cast<uint8_t>(((c * 13) / 17 + (r * 7) / 11) % 6);
      h.height_level2 = h.height_level;
    }
  }
  map::MapViewData.SeeAll = 0;
  session::LocalSession.ViewingSide = 1;
  map::ResetSight();
  map::SetFogDisplayHooks();  // the fog display follows the counters, as in the game
}

void BM_ZeroCounters(benchmark::State& state) {
  MakeMap();
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  for (auto _ : state) {
    for (int32_t r = g->first_row; r <= g->last_row; ++r)
      for (int32_t c = g->first_column[static_cast<size_t>(r)]; c <= g->last_column[static_cast<size_t>(r)]; ++c)
        for (int32_t s = 0; s < map::kVisionSlots; ++s) map::MutableSightCounter(c, r, s) = 0;
    benchmark::ClobberMemory();
  }
  map::FreeCurrentMap();
}
BENCHMARK(BM_ZeroCounters)->Unit(benchmark::kMillisecond);

void BM_ApplyOrRemoveSight(benchmark::State& state) {
  MakeMap();
  simulation::TQMHuman viewer;
  viewer.kind = simulation::kKindPerson;
  viewer.class_ = 1;
  viewer.side = 1;
  viewer.sight = 10;
  viewer.x = 160 + 100;  // row 200 starts at column 100
  viewer.y = 200;
  bool on = true;
  for (auto _ : state) {
    simulation::ApplyUnitSight(&viewer, on);
    on = !on;
    benchmark::ClobberMemory();
  }
  if (!on) simulation::ApplyUnitSight(&viewer, false);
  map::FreeCurrentMap();
}
BENCHMARK(BM_ApplyOrRemoveSight)->Unit(benchmark::kMicrosecond);

void BM_RecomputeSight(benchmark::State& state) {
  MakeMap();
  engine::ResetEngineParts({"world objects"});
  const map::TMapGrid* g = map::MapModel.CurrentMap;
  uint32_t seed = 4242;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int32_t i = 1; i <= kObjects; ++i) {
    auto* p = static_cast<simulation::TQMHuman*>(simulation::new_object_record(simulation::kKindPerson));
    const int32_t r = 1 + static_cast<int32_t>((next() >> 8) % 398);
    p->x = g->first_column[static_cast<size_t>(r)] + 1 + static_cast<int32_t>((next() >> 8) % 319);
    p->y = r;
    p->side = static_cast<uint8_t>(1 + i % 8);
    p->class_ = 1;
    p->sight = static_cast<int32_t>((next() >> 8) % 12);
    p->footprint = 1;
    p->placed = 1;
    simulation::enter_object(p, i);
    simulation::PlaceUnitWithPrevious(p, true);
  }
  for (auto _ : state) {
    simulation::RecomputeSight();
    benchmark::ClobberMemory();
  }
  engine::ResetEngineParts({"world objects"});
  map::FreeCurrentMap();
}
BENCHMARK(BM_RecomputeSight)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_RecomputeSight", "BM_ZeroCounters", 0}},
                              {{"BM_ApplyOrRemoveSight", 2e-6}, {"BM_RecomputeSight", 20e-3}});
}
