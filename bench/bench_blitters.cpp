// The X and Z blitters drawing a 1920 x 1080 picture against a plain palette-lookup
// loop over the same pixels.
#include <random>
#include <vector>

#include "bench_ratios.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/blitters.h"
#include "graphics/pictures/picture_writer.h"

namespace {

constexpr int32_t kW = 1920, kH = 1080;
constexpr size_t kPixels = static_cast<size_t>(kW) * kH;

struct Fixture {
  std::vector<uint8_t> indices;     // one palette index per pixel
  std::vector<uint16_t> palette;
  std::vector<uint8_t> x_data;
  std::vector<uint8_t> z_data;
  Fixture() : indices(kPixels), palette(512) {
    std::mt19937 rng(11);
    for (uint16_t& c : palette) c = static_cast<uint16_t>(rng());
    // Varied, fully opaque pixels (the encoder makes copy runs of up to 63), so that
    // both loops look up every pixel: the blitter's decoding costs show in full.
    for (uint8_t& v : indices) v = static_cast<uint8_t>(1 + rng() % 255);
    std::vector<int16_t> idx(indices.begin(), indices.end());
    std::vector<uint8_t> steps(kPixels);
    for (uint8_t& s : steps) s = static_cast<uint8_t>(rng() % 8);
    x_data = graphics::EncodeX(kW, kH, idx);
    z_data = graphics::EncodeZ(kW, kH, idx, steps);
  }
};

const Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_PaletteLookupBaseline(benchmark::State& state) {
  const Fixture& f = Data();
  graphics::layer16* l = graphics::create_layer(kW, kH, "bench");
  for (auto _ : state) {
    for (int32_t y = 0; y < kH; ++y) {
      const uint8_t* s = f.indices.data() + static_cast<size_t>(y) * kW;
      uint16_t* d = l->Row(y);
      for (int32_t x = 0; x < kW; ++x) d[x] = f.palette[s[x]];
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels));
  graphics::free_layer(l);
}

void BM_BlitX(benchmark::State& state) {
  const Fixture& f = Data();
  graphics::layer16* l = graphics::create_layer(kW, kH, "bench");
  const graphics::PicGeometry g{kW, kH, 0, 0};
  const graphics::BlitClip clip{0, 0, kW, kH};
  for (auto _ : state) {
    graphics::blit_X(f.x_data.data(), l->pixels, l->pitch, f.palette.data(), 0, 0, g, clip);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels));
  graphics::free_layer(l);
}

void BM_BlitZ(benchmark::State& state) {
  const Fixture& f = Data();
  graphics::layer16* l = graphics::create_layer_zbuffer(kW, kH, "bench");
  // Half the depth buffer in front of the picture: half the pixels are hidden.
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) l->ZRow(y)[x] = static_cast<uint16_t>((x / 64) % 2 ? 250 : 0);
  const graphics::PicGeometry g{kW, kH, 0, 0};
  const graphics::BlitClip clip{0, 0, kW, kH};
  for (auto _ : state) {
    graphics::blit_Z(f.z_data.data(), l->pixels, l->pitch, l->zbuffer_offset, f.palette.data(), 0, 0, g,
                     clip, 100);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels));
  graphics::free_layer(l);
}

BENCHMARK(BM_PaletteLookupBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitZ)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_BlitX", "BM_PaletteLookupBaseline", 0.6},
                               {"BM_BlitZ", "BM_PaletteLookupBaseline", 0.4}});
}
