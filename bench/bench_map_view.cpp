// Composing frames of a 1920 x 1080 view of the demo map with 500 objects (people,
// vehicles, buildings, crates and environment objects, placed by the world's own
// routines) through the frame compositor, against one memcpy of the object layer
// and its depth buffer: a frame after a one-hex scroll (goal: at most 15 times the
// copy's time) and an unchanged frame (goal: at most the copy's time).
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "bench_ratios.h"
#include "foundation/game_tables.h"
#include "map/view/map_view.h"
#include "tools/demo_scene.h"

namespace {

constexpr int32_t kW = 1920, kH = 1080;
constexpr int32_t kViewX = 150, kViewY = 60;
constexpr int32_t kObjects = 500;

// The demo world with its 500 objects, the whole map shown, one frame composed.
bool SetUpDemoView() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  try {
    demo::OpenDemoWorld(QUEL_DEMO_DIR);
    demo::StartDemoView(kViewX, kViewY, kW, kH, 0);
    const demo::TDemoSceneCount n = demo::PlaceDemoCrowd(kObjects, kViewX, kViewY, kW, kH);
    std::printf("objects placed: %d (%d people, %d vehicles, %d buildings, %d crates, %d environment objects)\n",
                n.Total(), n.people, n.vehicles, n.buildings, n.crates, n.environment);
    map::DrawMapFrame();
    ok = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the demo world did not open: %s\n", e.what());
  }
  return ok;
}

int64_t LayerBytes() { return int64_t{kW} * kH * 2 * 2; }

void BM_MemcpyLayerAndDepth(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(LayerBytes()), 7), to(static_cast<size_t>(LayerBytes()));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
}

void BM_FrameWith500ObjectsAfterOneHexScroll(benchmark::State& state) {
  if (!SetUpDemoView()) {
    state.SkipWithError("the demo world did not open");
    return;
  }
  int32_t step = 28;
  for (auto _ : state) {
    foundation::GameTables.MapView.x += step;
    step = -step;
    map::DrawMapFrame();
    benchmark::ClobberMemory();
  }
}

void BM_UnchangedFrameWith500Objects(benchmark::State& state) {
  if (!SetUpDemoView()) {
    state.SkipWithError("the demo world did not open");
    return;
  }
  map::DrawMapFrame();
  for (auto _ : state) {
    map::DrawMapFrame();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_MemcpyLayerAndDepth);
BENCHMARK(BM_FrameWith500ObjectsAfterOneHexScroll);
BENCHMARK(BM_UnchangedFrameWith500Objects);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  args.push_back(kInterleave);
  return bench::RunWithRatios(static_cast<int>(args.size()), args.data(), {}, {},
                              {{"BM_FrameWith500ObjectsAfterOneHexScroll", "BM_MemcpyLayerAndDepth", 15.0},
                               {"BM_UnchangedFrameWith500Objects", "BM_MemcpyLayerAndDepth", 1.0}});
}
