// Composing frames of a 1920 x 1080 view of the demo map through the frame
// compositor, against one memcpy of the object layer and its depth buffer:
// a frame after a one-hex scroll (goal: at most 15 times the copy's time) and an
// unchanged frame (goal: at most the copy's time). The frames hold the ground and
// the animation layer; the objects join them with their drawers.
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "foundation/game_tables.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/pictures/picture_sets.h"
#include "map/model/ground_layer.h"
#include "map/model/terrain_sections.h"
#include "map/model/visibility_mode.h"
#include "map/view/map_view.h"
#include "tools/demo_map.h"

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

// The demo map with its sections, a view in the middle of it, one frame composed.
void SetUpDemoView() {
  static bool done = false;
  if (done) return;
  done = true;
  graphics::use565 = true;
  DemoFiles();
  graphics::SetPictureFileReader(ReadDemoFile);
  demo::BuildDemoMap();
  graphics::load_grass_sets();
  graphics::UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
  map::SeeAll = 1;
  foundation::MapView.x = 150;
  foundation::MapView.y = 60;
  foundation::MapView.width = foundation::MapView.scaledWidth = kW;
  foundation::MapView.height = foundation::MapView.scaledHeight = kH;
  graphics::rectman_init();
  map::InitMapViewModule();
  map::InitMapView();
  map::SetTerrainSections(demo::kDemoSectionsFile);
  map::MapViewSessionStart();
  map::DrawMapFrame();
}

int64_t LayerBytes() { return int64_t{kW} * kH * 2 * 2; }

void BM_MemcpyLayerAndDepth(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(LayerBytes()), 7), to(static_cast<size_t>(LayerBytes()));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
}

void BM_FrameAfterOneHexScroll(benchmark::State& state) {
  SetUpDemoView();
  if (!map::TerrainSectionsLoaded()) {
    state.SkipWithError("the demo sections did not load");
    return;
  }
  int32_t step = 28;
  for (auto _ : state) {
    foundation::MapView.x += step;
    step = -step;
    map::DrawMapFrame();
    benchmark::ClobberMemory();
  }
}

void BM_UnchangedFrame(benchmark::State& state) {
  SetUpDemoView();
  map::DrawMapFrame();
  for (auto _ : state) {
    map::DrawMapFrame();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_MemcpyLayerAndDepth);
BENCHMARK(BM_FrameAfterOneHexScroll);
BENCHMARK(BM_UnchangedFrame);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  args.push_back(kInterleave);
  return bench::RunWithRatios(static_cast<int>(args.size()), args.data(), {}, {},
                              {{"BM_FrameAfterOneHexScroll", "BM_MemcpyLayerAndDepth", 15.0},
                               {"BM_UnchangedFrame", "BM_MemcpyLayerAndDepth", 1.0}});
}
