// Layer fills and copies on a 1920 x 1080 layer against memset and memcpy of the
// same bytes (the whole block, or the same row pieces for a clipped fill).
#include <cstring>
#include <vector>

#include "bench_ratios.h"
#include "graphics/layers/layers.h"

namespace {

// At two bytes a pixel this makes 4,147,200 bytes of pixels, before any padding the pitch may add
// to the rows.
constexpr int32_t kW = 1920, kH = 1080;

void BM_MemsetBaseline(benchmark::State& state) {
  // The library may call a benchmark function several times while it settles the iteration count,
  // so each call creates and frees its own layer, outside the timed loop.
  graphics::layer16* l = graphics::create_layer(kW, kH, "bench");
  const size_t bytes = static_cast<size_t>(l->pitch) * kH;
  for (auto _ : state) {
    std::memset(l->pixels, 0x5A, bytes);
    // Makes the compiler treat the written pixels as read, so that it cannot drop a fill whose
    // result nothing uses.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  graphics::free_layer(l);
}

void BM_ClearLayer(benchmark::State& state) {
  graphics::layer16* l = graphics::create_layer(kW, kH, "bench");
  const size_t bytes = static_cast<size_t>(l->pitch) * kH;
  // A new colour each round; the 16-bit value wraps from 0xFFFF to 0, so any number of iterations
  // is fine.
  uint16_t colour = 0x1234;
  for (auto _ : state) {
    graphics::clear_layer(l, colour++);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  graphics::free_layer(l);
}

void BM_MemsetRowsBaseline(benchmark::State& state) {
  // memset of the same row pieces as the clipped fill.
  graphics::layer16* l = graphics::create_layer(kW, kH, "bench");
  const size_t row_bytes = static_cast<size_t>(kW - 2) * 2;
  for (auto _ : state) {
    // Rows 1 to 1078, each 1918 pixels or 3836 bytes: 4,135,208 bytes a round, the same figure the
    // clipped fill reports.
    for (int32_t y = 1; y < kH - 1; ++y) std::memset(l->Row(y) + 1, 0x5A, row_bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(row_bytes) * (kH - 2));
  graphics::free_layer(l);
}

void BM_ClearLayerClipped(benchmark::State& state) {
  // A clip one pixel short of the layer on each side: the row-by-row path.
  graphics::layer16* l = graphics::create_layer(kW, kH, "bench");
  // Set before the loop, since without it the fill would cover the whole layer. The byte count
  // below takes the right and bottom edges as exclusive: 1919 - 1 = 1918 columns and 1079 - 1 =
  // 1078 rows.
  graphics::set_new_cliper_r(l, {1, 1, kW - 1, kH - 1});
  const size_t bytes = static_cast<size_t>(kW - 2) * (kH - 2) * 2;
  for (auto _ : state) {
    graphics::clear_layer(l, 0x4321);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  graphics::free_layer(l);
}

void BM_MemcpyBaseline(benchmark::State& state) {
  graphics::layer16* a = graphics::create_layer(kW, kH, "a");
  graphics::layer16* b = graphics::create_layer(kW, kH, "b");
  // The pitch of one layer serves for both, which holds because they are created with the same
  // size.
  const size_t bytes = static_cast<size_t>(a->pitch) * kH;
  for (auto _ : state) {
    std::memcpy(b->pixels, a->pixels, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  graphics::free_layer(a);
  graphics::free_layer(b);
}

void BM_PasteLayer2Layer(benchmark::State& state) {
  graphics::layer16* a = graphics::create_layer(kW, kH, "a");
  graphics::layer16* b = graphics::create_layer(kW, kH, "b");
  const size_t bytes = static_cast<size_t>(a->pitch) * kH;
  for (auto _ : state) {
    graphics::paste_layer2layer(a, b);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  graphics::free_layer(a);
  graphics::free_layer(b);
}

void BM_PasteClipxyScrolled(benchmark::State& state) {
  // The same copy with the source offset: every row in two pieces.
  graphics::layer16* a = graphics::create_layer(kW, kH, "a");
  graphics::layer16* b = graphics::create_layer(kW, kH, "b");
  // Counts the visible pixels only, where the memcpy baseline counts whole pitches; the two agree
  // when rows carry no padding.
  const size_t bytes = static_cast<size_t>(kW) * kH * 2;
  for (auto _ : state) {
    graphics::paste_layer2layer_clipxy(333, 77, a, b);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  graphics::free_layer(a);
  graphics::free_layer(b);
}

// Registered under the function's name, which the pairs in main repeat as strings, so a rename has
// to change both.
BENCHMARK(BM_MemsetBaseline);
BENCHMARK(BM_ClearLayer);
BENCHMARK(BM_MemsetRowsBaseline);
BENCHMARK(BM_ClearLayerClipped);
BENCHMARK(BM_MemcpyBaseline);
BENCHMARK(BM_PasteLayer2Layer);
BENCHMARK(BM_PasteClipxyScrolled);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names a benchmark, its baseline and the least share of the baseline's speed it must
  // reach: 0.9 allows about 1.11 times the time. The 0 of the last pair sets no real limit.
  return bench::RunWithRatios(argc, argv,
                              {{"BM_ClearLayer", "BM_MemsetBaseline", 0.9},
                               {"BM_ClearLayerClipped", "BM_MemsetRowsBaseline", 0.9},
                               {"BM_PasteLayer2Layer", "BM_MemcpyBaseline", 0.9},
                               {"BM_PasteClipxyScrolled", "BM_MemcpyBaseline", 0}});
}
