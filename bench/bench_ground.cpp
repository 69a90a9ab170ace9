// Drawing the whole ground layer of a 1920 x 1080 view of the demo map from its
// terrain sections (section pixels, depths and grass), against one memcpy of the
// same bytes: the layer's pixels and its depth buffer. Goal: at most 8 times the
// copy's time, that is at least 1/8 of its speed.
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "foundation/game_tables.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/pictures/picture_sets.h"
#include "map/view/ground_layer.h"
#include "map/view/terrain_sections.h"
#include "tools/demo_map.h"
#include "graphics/layers/graphics_state.h"

namespace {

constexpr int32_t kW = 1920, kH = 1080;

std::map<std::string, std::vector<uint8_t>>& DemoFiles() {
  static std::map<std::string, std::vector<uint8_t>> files = demo::DemoMapFiles();
  return files;
}

std::optional<std::vector<uint8_t>> ReadDemoFile(std::string_view name) {
  auto it = DemoFiles().find(std::string(name));
  if (it == DemoFiles().end()) return std::nullopt;
  return it->second;
}

// The demo map with its grass, a view in the middle of it and its sections loaded.
void SetUpDemoView() {
  static bool done = false;
  if (done) return;
  done = true;
  graphics::GraphicsState.use565 = true;
  DemoFiles();
  graphics::GraphicsHooks.picture_file_reader = ReadDemoFile;
  demo::BuildDemoMap();
  graphics::load_grass_sets();
  graphics::priprav_palety_travy();
  foundation::GameTables.MapView.x = 150;
  foundation::GameTables.MapView.y = 60;
  foundation::GameTables.MapView.width = foundation::GameTables.MapView.scaledWidth = kW;
  foundation::GameTables.MapView.height = foundation::GameTables.MapView.scaledHeight = kH;
  graphics::rectman_init();
  map::InitGround();
  map::SetTerrainSections(demo::kDemoSectionsFile);
}

int64_t LayerBytes() { return int64_t{kW} * kH * 2 * 2; }

void BM_MemcpyLayerAndDepth(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(LayerBytes()), 7), to(static_cast<size_t>(LayerBytes()));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LayerBytes());
}

void BM_DrawWholeGround(benchmark::State& state) {
  SetUpDemoView();
  if (!map::TerrainSectionsLoaded()) {
    state.SkipWithError("the demo sections did not load");
    return;
  }
  for (auto _ : state) {
    graphics::rectman_init();
    map::RedrawGroundNow();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LayerBytes());
}

BENCHMARK(BM_MemcpyLayerAndDepth);
BENCHMARK(BM_DrawWholeGround);

}  // namespace

int main(int argc, char** argv) {
  // The two runs alternate, so that a busy machine weighs on both alike.
  std::vector<char*> args(argv, argv + argc);
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  args.push_back(kInterleave);
  return bench::RunWithRatios(static_cast<int>(args.size()), args.data(),
                              {{"BM_DrawWholeGround", "BM_MemcpyLayerAndDepth", 1.0 / 8}});
}
