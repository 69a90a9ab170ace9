// The path search of the world against a textbook A* in the same process, on the
// same maps: an open crossing of 200 hexes, a field with 25% random walls, a
// winding maze and a target walled in (unreachable). Three searches run on each:
// the threshold search of the simulation (Core), the editor's best-first search
// (EditorAStar) and a textbook A* with a binary heap and 25 x hex distance as its
// heuristic (Textbook). All three cost steps with the simulation's person step
// cost.
//
// A Core search answers only the next four moves; CoreWalk follows its plans to
// the target, searching again every four moves as units do, and reports the
// expansions per hex travelled beside the textbook search's (one search for the
// whole way). Goals: a Core expansion under 75 ns, so that a tick's 40,000
// credits of search work take under 3 ms; Core expansions per second at least
// 1.5 x the textbook's; a reset of the work area under 5 us. For information the
// time of a whole walk (CoreWalk) is printed against one textbook search of the
// same way.
//
// With --plans the program prints, instead of timing anything, every plan, cost
// and expansion count of the walks over each terrain and of the obstacle fields
// of 200 further seeds: a speed-up of the search must leave these lines as they
// were.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/definitions.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/path/astar_search.h"
#include "simulation/path/path_module.h"
#include "simulation/path/path_search.h"
#include "simulation/task_list.h"
#include "simulation/world_step.h"

namespace {

using namespace simulation;

constexpr uint8_t kWallGround = 3;  // a ground without movement: closed to people

enum class Terrain { open, obstacles, maze, walled_in };
const char* terrain_name(Terrain t) {
  switch (t) {
    case Terrain::open: return "open";
    case Terrain::obstacles: return "obstacles";
    case Terrain::maze: return "maze";
    case Terrain::walled_in: return "walled_in";
  }
  return "";
}

struct Scene {
  TPoint start{}, target{};
  PQMUnit walker = nullptr;
};

TPoint row_hex(int32_t index, int32_t row) {
  return {map::MapModel.CurrentMap->first_column[static_cast<size_t>(row)] + index, row};
}
void wall(TPoint h) { map::Hex(h.x, h.y).ground_kind = kWallGround; }

// The textbook A*: a binary heap on f = g + 25 x hex distance, per-hex g and
// closed marks stamped with the search number (so that no search wipes them).
class TextbookAStar {
 public:
  // Searches from a to b; the number of hexes of the path found (-1: none).
  int32_t search(PQMUnit walker, TPoint a, TPoint b) {
    const size_t cells = static_cast<size_t>(map::kHexRowCells) * map::kMaxHexRows;
    if (g_.size() != cells) {
      g_.assign(cells, 0);
      seen_.assign(cells, 0);
      closed_.assign(cells, 0);
      back_.assign(cells, 0);
    }
    ++epoch_;
    expansions = 0;
    auto index = [](int32_t x, int32_t y) {
      return static_cast<size_t>(y) * map::kHexRowCells + static_cast<size_t>(x);
    };
    auto h = [&](int32_t x, int32_t y) { return 25 * hex_distance(x, y, b.x, b.y); };
    std::priority_queue<std::pair<int32_t, uint32_t>, std::vector<std::pair<int32_t, uint32_t>>, std::greater<>> open;
    const size_t s = index(a.x, a.y);
    g_[s] = 0;
    seen_[s] = epoch_;
    open.push({h(a.x, a.y), static_cast<uint32_t>(s)});
    while (!open.empty()) {
      const size_t i = open.top().second;
      open.pop();
      if (closed_[i] == epoch_) continue;
      closed_[i] = epoch_;
      ++expansions;
      const int32_t x = static_cast<int32_t>(i % map::kHexRowCells), y = static_cast<int32_t>(i / map::kHexRowCells);
      if (x == b.x && y == b.y) return path_length(a, b);
      for (int32_t d = 0; d < 6; ++d) {
        const TPoint n = hex_step(x, y, d);
        const uint16_t step = HumanStepCost(PathSearch.work, walker, n.x, n.y, d);
        if (step == 0) continue;
        const size_t j = index(n.x, n.y);
        const int32_t g = g_[i] + step;
        if (closed_[j] == epoch_ || (seen_[j] == epoch_ && g_[j] <= g)) continue;
        g_[j] = g;
        seen_[j] = epoch_;
        back_[j] = static_cast<uint8_t>((d + 3) % 6);
        open.push({g + h(n.x, n.y), static_cast<uint32_t>(j)});
      }
    }
    return -1;
  }
  int64_t expansions = 0;

 private:
  int32_t path_length(TPoint a, TPoint b) const {
    int32_t steps = 0;
    for (TPoint h = b; h.x != a.x || h.y != a.y; ++steps) {
      h = hex_step(h.x, h.y, back_[static_cast<size_t>(h.y) * map::kHexRowCells + static_cast<size_t>(h.x)]);
    }
    return steps;
  }
  std::vector<int32_t> g_;
  std::vector<uint32_t> seen_, closed_;
  std::vector<uint8_t> back_;
  uint32_t epoch_ = 0;
};

TextbookAStar textbook;

// Builds the map of the terrain and a walker at its start with a move order to
// its target.
Scene make_scene(Terrain terrain, uint32_t first_seed = 1) {
  engine::ResetEngineParts({"world objects", "definitions"});
  InitMoveCostTables();
  Definitions.def_micrologic.min_plan = 4096;
  engine::ResetEngineParts({"path search"});
  map::FreeCurrentMap();
  Scene s;
  const int32_t width = terrain == Terrain::maze ? 120 : 220;
  const int32_t height = terrain == Terrain::walled_in ? 200 : terrain == Terrain::maze ? 41 : 40;
  map::CreateMap(width, height);
  switch (terrain) {
    case Terrain::open:
    case Terrain::obstacles:
      s.start = row_hex(10, 20);
      s.target = row_hex(210, 20);
      break;
    case Terrain::maze:
      // A wall every fourth row, its gap at alternating ends.
      for (int32_t k = 1; k <= 9; ++k) {
        for (int32_t i = 0; i < width; ++i) {
          if (i != (k % 2 == 1 ? width - 3 : 2)) wall(row_hex(i, 4 * k));
        }
      }
      s.start = row_hex(2, 2);
      s.target = row_hex(2, 38);
      break;
    case Terrain::walled_in:
      s.start = row_hex(10, 10);
      s.target = row_hex(110, 100);
      for (int32_t d = 0; d < 6; ++d) wall(hex_step(s.target.x, s.target.y, d));
      break;
  }
  if (terrain == Terrain::obstacles) {
    // A quarter of the hexes walled at random; seeds are tried in turn until the
    // target can be reached.
    for (uint32_t seed = first_seed;; ++seed) {
      uint32_t v = seed;
      for (int32_t r = 0; r < height; ++r) {
        for (int32_t i = 0; i < width; ++i) {
          v = v * 1103515245u + 12345u;
          const TPoint h = row_hex(i, r);
          map::Hex(h.x, h.y).ground_kind = (v >> 16) % 4 == 0 ? kWallGround : 1;
        }
      }
      map::Hex(s.start.x, s.start.y).ground_kind = map::Hex(s.target.x, s.target.y).ground_kind = 1;
      RebuildMovementData();
      PQMUnit probe = new_object_record(kKindPerson);
      enter_object(probe, 1);
      const bool reachable = textbook.search(probe, s.start, s.target) > 0;
      engine::ResetEngineParts({"world objects"});
      if (reachable) break;
    }
  }
  RebuildMovementData();
  s.walker = new_object_record(kKindPerson);
  enter_object(s.walker, 1);
  s.walker->footprint = 1;
  TQMTask* t = ReplaceTasks(s.walker, false);
  t->code = 'M';
  t->x = s.target.x;
  t->y = s.target.y;
  return s;
}

void place(const Scene& s) {
  s.walker->x = s.start.x;
  s.walker->y = s.start.y;
}

void finish(benchmark::State& state, int64_t expansions) {
  state.SetItemsProcessed(expansions);
  const double searches = static_cast<double>(state.iterations());
  state.counters["expansions"] = benchmark::Counter(static_cast<double>(expansions) / searches);
  engine::ResetEngineParts({"world objects"});
  map::FreeCurrentMap();
}

void core_search(benchmark::State& state, Terrain terrain) {
  const Scene s = make_scene(terrain);
  int64_t expansions = 0;
  for (auto _ : state) {
    place(s);
    RulesState.SearchCredits = 0;
    benchmark::DoNotOptimize(SearchPathToTarget(s.walker, kTargetSearchCap));
    expansions += PathSearch.work.expansions;
  }
  finish(state, expansions);
}

void editor_astar(benchmark::State& state, Terrain terrain) {
  const Scene s = make_scene(terrain);
  int64_t expansions = 0;
  for (auto _ : state) {
    place(s);
    benchmark::DoNotOptimize(AStarSearch(PathSearch.astar, s.walker));
    expansions += PathSearch.astar.expansions;
  }
  finish(state, expansions);
}

void textbook_astar(benchmark::State& state, Terrain terrain) {
  const Scene s = make_scene(terrain);
  int64_t expansions = 0;
  int32_t hexes = 0;
  for (auto _ : state) {
    hexes = textbook.search(s.walker, s.start, s.target);
    expansions += textbook.expansions;
  }
  if (hexes > 0) {
    state.counters["work_per_hex"] =
        benchmark::Counter(static_cast<double>(expansions) / static_cast<double>(state.iterations()) / hexes);
  }
  finish(state, expansions);
}

// Walks the whole way as a unit does: a search, its moves, the next search.
void core_walk(benchmark::State& state, Terrain terrain) {
  const Scene s = make_scene(terrain);
  int64_t expansions = 0, hexes = 0;
  for (auto _ : state) {
    place(s);
    for (int32_t searches = 0; searches < 5000; ++searches) {
      RulesState.SearchCredits = 0;
      int32_t plan = SearchPathToTarget(s.walker, kTargetSearchCap);
      expansions += PathSearch.work.expansions;
      if (plan <= 0) break;
      for (; plan > 0; plan >>= 4, ++hexes) {
        const TPoint n = hex_step(s.walker->x, s.walker->y, (plan & 15) - 1);
        s.walker->x = n.x;
        s.walker->y = n.y;
      }
    }
  }
  if (hexes > 0) state.counters["work_per_hex"] = benchmark::Counter(static_cast<double>(expansions) / hexes);
  finish(state, expansions);
}

// Prints every search of a walk over the scene: its plan, cost, expansions and
// the credits charged.
void print_walk(const char* name, const Scene& s) {
  place(s);
  for (int32_t searches = 0; searches < 5000; ++searches) {
    RulesState.SearchCredits = 0;
    const int32_t plan = SearchPathToTarget(s.walker, kTargetSearchCap);
    std::printf("%s %d %d,%d plan %d cost %d expansions %d credits %d\n", name, searches, s.walker->x, s.walker->y,
                plan, PathSearch.work.bestCost, PathSearch.work.expansions, RulesState.SearchCredits);
    if (plan <= 0) break;
    for (int32_t p = plan; p > 0; p >>= 4) {
      const TPoint n = hex_step(s.walker->x, s.walker->y, (p & 15) - 1);
      s.walker->x = n.x;
      s.walker->y = n.y;
    }
  }
}

void print_plans() {
  for (const Terrain t : {Terrain::open, Terrain::obstacles, Terrain::maze, Terrain::walled_in}) {
    print_walk(terrain_name(t), make_scene(t));
    engine::ResetEngineParts({"world objects"});
  }
  for (uint32_t seed = 2; seed <= 201; ++seed) {
    const std::string name = "seed" + std::to_string(seed);
    print_walk(name.c_str(), make_scene(Terrain::obstacles, seed));
    engine::ResetEngineParts({"world objects"});
  }
  map::FreeCurrentMap();
}

// A full tick's credits of searches over the random field.
void BM_CoreFullTick(benchmark::State& state) {
  const Scene s = make_scene(Terrain::obstacles);
  int64_t expansions = 0;
  for (auto _ : state) {
    RulesState.SearchCredits = 40000;
    while (RulesState.SearchCredits >= 0) {
      place(s);
      SearchPathToTarget(s.walker, kTargetSearchCap);
      expansions += PathSearch.work.expansions;
    }
  }
  finish(state, expansions);
}
BENCHMARK(BM_CoreFullTick)->Unit(benchmark::kMillisecond);

// The resets a search makes: the work list and the grids of its layout.
void BM_ResetHumanSearch(benchmark::State& state) {
  for (auto _ : state) {
    ResetHumanSearch(PathSearch.work);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ResetHumanSearch);

void BM_ResetTwoModeSearch(benchmark::State& state) {
  for (auto _ : state) {
    ResetTwoModeSearch(PathSearch.work);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ResetTwoModeSearch);

const Terrain kTerrains[] = {Terrain::open, Terrain::obstacles, Terrain::maze, Terrain::walled_in};

std::string named(const char* what, Terrain t) { return std::string(what) + "_" + terrain_name(t); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--plans") == 0) {
    print_plans();
    return 0;
  }
  std::vector<bench::Ratio> ratios;
  std::vector<bench::ItemTime> item_times{{"BM_CoreFullTick", 75e-9}};
  std::vector<bench::TimeRatio> walk_times;
  for (const Terrain t : kTerrains) {
    benchmark::RegisterBenchmark(named("Core", t).c_str(), core_search, t)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(named("EditorAStar", t).c_str(), editor_astar, t)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(named("Textbook", t).c_str(), textbook_astar, t)->Unit(benchmark::kMicrosecond);
    if (t != Terrain::walled_in) {
      benchmark::RegisterBenchmark(named("CoreWalk", t).c_str(), core_walk, t)->Unit(benchmark::kMicrosecond);
      walk_times.push_back({named("CoreWalk", t), named("Textbook", t), 0});
    }
    ratios.push_back({named("Core", t), named("Textbook", t), 1.5});
    ratios.push_back({named("EditorAStar", t), named("Textbook", t), 0});
    item_times.push_back({named("Core", t), 75e-9});
  }
  return bench::RunWithRatios(
      argc, argv, ratios, {{"BM_CoreFullTick", 3e-3}, {"BM_ResetHumanSearch", 5e-6}, {"BM_ResetTwoModeSearch", 5e-6}},
      walk_times, item_times);
}
