// The order code's hover pass with 2,000 people in view on a 100 x 80 map: the
// main unit selected, the pointer over a free hex among them (every object is
// tested against the pointer, then the default order and its cursor are found),
// against the goal of 100 us. The baseline is one walk over the same objects
// reading their screen anchors (the least any pointer test costs).
#include <benchmark/benchmark.h>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/screen_sectors.h"
#include "session/hover_pass.h"
#include "session/order_input.h"
#include "session/order_issuing.h"
#include "session/selection.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"

namespace {

constexpr int32_t kPeople = 2000;
constexpr int32_t kMapWidth = 100, kMapHeight = 80;

// The map, its screen sectors and 2,000 people of side 1 in rows, every second hex.
void MakeScene() {
  engine::ResetEngineModules();
  engine::StartEngineModule("order code");
  map::FreeCurrentMap();
  map::TMapGrid* g = map::CreateMap(kMapWidth, kMapHeight);
  map::BuildSectors();
  simulation::SimulationObjectsHooks.fog_off = [] { return true; };
  foundation::GameTables.PlayerSide = 1;
  foundation::GameTables.MapView = {0, 0, 1920, 1080, 1920, 1080};
  int32_t placed = 0;
  for (int32_t r = g->first_row + 1; r < g->last_row && placed < kPeople; ++r) {
    for (int32_t c = g->first_column[static_cast<size_t>(r)] + 1; c < g->last_column[static_cast<size_t>(r)] && placed < kPeople;
         c += 2) {
      auto* p = static_cast<simulation::TQMHuman*>(simulation::new_object_record(simulation::kKindPerson));
      p->x = c;
      p->y = r;
      p->side = 1;
      p->class_ = 1;
      p->footprint = 1;
      p->health = 1000;
      p->placed = 1;
      const simulation::TPoint at = map::hex_screen_point(c, r);
      p->draw_x = at.x;
      p->draw_y = at.y;
      simulation::enter_object(p, ++placed);
      simulation::PlaceUnitWithPrevious(p, false);
    }
  }
  session::click_select_unit(simulation::object_by_number(1), 0, false);
  // The pointer over a free hex in the middle of the crowd.
  const simulation::TPoint free_hex = map::hex_screen_point(g->first_column[40] + 2, 40);
  session::OrderInput.mouse_x = free_hex.x;
  session::OrderInput.mouse_y = free_hex.y;
}

void FreeScene() {
  engine::EndEngineModule("order code");
  engine::ResetEngineModules();
  map::FreeSectors();
  map::FreeCurrentMap();
}

void BM_AnchorWalk(benchmark::State& state) {
  MakeScene();
  for (auto _ : state) {
    int64_t sum = 0;
    simulation::for_each_table_object([&](simulation::PQMUnit o) { sum += o->draw_x ^ o->draw_y; });
    benchmark::DoNotOptimize(sum);
  }
  FreeScene();
}
BENCHMARK(BM_AnchorWalk)->Unit(benchmark::kMicrosecond);

void BM_HoverPass(benchmark::State& state) {
  MakeScene();
  for (auto _ : state) {
    session::hover_pass();
    benchmark::DoNotOptimize(session::OrderInput.cursor_kind);
  }
  FreeScene();
}
BENCHMARK(BM_HoverPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_HoverPass", "BM_AnchorWalk", 0}}, {{"BM_HoverPass", 100e-6}});
}
