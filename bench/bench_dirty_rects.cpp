// One frame of the change list with 2,000 rectangles: adding them, gathering them
// with the previous frame's and taking every rectangle to upload.
#include <chrono>
#include <random>
#include <vector>

#include "bench_ratios.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/rect_pools.h"

namespace {

// Corners stay below 1880 and 1040 and sides run from 8 to 47 pixels, so a rectangle can pass the
// edge of a 1920 x 1080 screen: x = 1879 with the widest side ends at 1926. A fixed seed repeats
// the same set on every run.
std::vector<graphics::TRect> ScatteredRects(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<graphics::TRect> out;
  for (size_t i = 0; i < n; ++i) {
    const int x = static_cast<int>(rng() % 1880), y = static_cast<int>(rng() % 1040);
    out.push_back({x, y, x + 8 + static_cast<int>(rng() % 40), y + 8 + static_cast<int>(rng() % 40)});
  }
  return out;
}

void BM_ChangeListGather2000(benchmark::State& state) {
  const auto rects = ScatteredRects(2000, 3);
  graphics::chlist_init();
  graphics::chlist_reset(1920, 1080);
  graphics::TRect r;
  // Drains what the reset may have left queued, so that the first timed frame does not count it
  // among its uploads.
  while (graphics::chlist_get(r)) {
  }
  size_t uploads = 0;
  for (auto _ : state) {
    graphics::chlist_next_frame();
    for (const auto& rect : rects) graphics::chlist_add(rect);
    graphics::chlist_gather();
    while (graphics::chlist_get(r)) ++uploads;
  }
  state.counters["uploads_per_frame"] = static_cast<double>(uploads) / static_cast<double>(state.iterations());
}

void BM_OptimizeFullPool(benchmark::State& state) {
  const auto rects = ScatteredRects(10000, 4);
  for (auto _ : state) {
    // The pool is emptied and refilled off the clock, so each iteration optimizes the same 10,000
    // added rectangles rather than an earlier result.
    state.PauseTiming();
    graphics::rectman_init();
    for (const auto& rect : rects) graphics::rectman_add_or_rect(rect);
    state.ResumeTiming();
    graphics::rectman_optimize_or_rects({0, 0, 1920, 1080});
  }
}

BENCHMARK(BM_ChangeListGather2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptimizeFullPool)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The limit is in seconds, 1 ms per frame; BM_OptimizeFullPool is timed without one.
  return bench::RunWithRatios(argc, argv, {}, {{"BM_ChangeListGather2000", 0.001}});
}
