// Water image files (.wi: the editor's water map and the wave paths): any bytes
// read, and the round trip: the image written again reads back the same. An
// image that reads is loaded through the data chain onto a small map and its wave
// paths animated for a while and drawn with wave pictures.
#include <cstdio>
#include <cstdlib>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "fuzz/fuzz_target.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/pictures/picture_writer.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/water.h"
#include "map/model/wave_paths.h"
#include "test_support/memory_files.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"

namespace {

// The same path names the file in the memory store and the one handed to LoadWaterImage, so the
// two must stay equal.
constexpr const char* kFile = "maps\\fuzz.wi";

// Run needs this state in place first. The map made here stays between inputs, as Run's cleanup
// takes down the water, the waves and their settings but not the map.
void Start() {
  graphics::GraphicsState.use565 = true;
  map::FreeCurrentMap();
  map::CreateMap(40, 30);
  // Wave set 0: six 9 x 5 pictures of type E.
  std::vector<graphics::PictureRecord> pictures;
  for (int k = 0; k < 6; ++k) {
    graphics::PictureRecord p;
    p.width = 9;
    p.height = 5;
    std::vector<uint8_t> bytes(45);
    // The cast wraps values above 255: in the last picture the last byte is 44 * 5 + 5 * 40 = 420,
    // stored as 164.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 5 + size_t(k) * 40);
    p.data = graphics::EncodeE(9, 5, bytes);
    pictures.push_back(std::move(p));
  }
  auto set = std::make_unique<graphics::TPicSet>("misc\\vlnky\\vlnka_2.gmq", true, "");
  if (!set->load_picfile_image("misc\\vlnky\\vlnka_2.gmq", graphics::WritePictureSet('E', pictures))) std::abort();
  graphics::GraphicsSets.waves[0] = std::move(set);
}

bool Same(const map::TWaterImage& a, const map::TWaterImage& b) {
  return a.width == b.width && a.height == b.height && a.row_bytes == b.row_bytes && a.rows == b.rows &&
         a.paths == b.paths;
}

void Animate() {
  // A fixed seed restarts the random streams for each input, so an input that fails can be run
  // again with the same random numbers.
  foundation::InitRandomStreams(7);
  map::MapViewData.WaveSettings.count = 6;
  foundation::GameTables.MapView.x = 0;
  foundation::GameTables.MapView.y = 0;
  graphics::layer16* layer = graphics::create_layer_zbuffer(160, 120, "fuzz");
  // Frees the layer on leaving the function, also when a wave step or a drawing call throws.
  struct Free {
    graphics::layer16*& layer;
    ~Free() { graphics::free_layer(layer); }
  } free{layer};
  graphics::clear_layer_zbuffer(layer, 0x8000 | 32);
  for (int tick = 0; tick < 40; ++tick) {
    map::StepWaves();
    // Alternates between 0 and 1, so each mode gets 20 of the 40 ticks.
    map::MapViewData.SeeAll = tick & 1;
    // Slots count from 1, and the last one is included.
    for (int32_t slot = 1; slot <= map::MapViewData.WaveAnimCount; ++slot) map::DrawWaveAnim(slot, layer, 1);
  }
}

void Run(std::span<const uint8_t> input) {
  // Parsed before the cleanup object exists: bytes refused by an exception here have not touched
  // the map yet.
  const map::TWaterImage image = map::WaterImageFromBytes(input, "fuzz.wi");
  if (!Same(map::WaterImageFromBytes(map::WaterImageToBytes(image), "again.wi"), image)) {
    std::fprintf(stderr, "water image: the image written again reads back differently\n");
    std::abort();
  }
  test_support::MemoryFiles files;
  files.Put(kFile, {input.begin(), input.end()});
  // Declared before the load, so that a load or animation that throws still leaves no water or
  // waves for the next input.
  struct Cleanup {
    ~Cleanup() {
      map::FreeWaterMap();
      map::ClearWaves();
      map::StopWaveAnims();
      map::MapViewData.WaveSettings = map::TWaveSettings{};
      map::MapViewData.SeeAll = 0;
    }
  } cleanup;
  map::LoadWaterImage(kFile);
  Animate();
}

map::TWavePath Path(int32_t x, int32_t y, int32_t look, size_t n, int seed) {
  map::TWavePath p{x, y, look, {}};
  // The low bits hold 1 to 3 and change every seven steps, the high four bits count 0 to 15. For
  // seed 1 and i = 20 that is 1 | 4 << 4 = 0x41. Bit 8 stays clear.
  for (size_t i = 0; i < n; ++i) p.steps.push_back(static_cast<uint8_t>(((i / 7 + size_t(seed)) % 3 + 1) | (i % 16) << 4));
  return p;
}

std::vector<fuzz::Seed> Seeds() {
  // The row store is row_bytes times height: 8 * 2 = 16 bytes here and 40 * 10 = 400 below.
  map::TWaterImage small{3, 2, 8, std::vector<uint8_t>(16), {Path(1, 2, 4, 5, 0)}};
  for (size_t i = 0; i < small.rows.size(); ++i) small.rows[i] = static_cast<uint8_t>(i * 9);
  map::TWaterImage waves{20, 10, 40, std::vector<uint8_t>(400, 0x80),
                         {Path(30, 20, 0, 120, 1), Path(100, 50, 0, 200, 2), Path(-20, 0, 3, 60, 0)}};
  // Path never sets this bit, so it has to be added by hand; index 150 lies within the 200 steps
  // of the second path.
  waves.paths[1].steps[150] |= 8;  // a stop step
  return {{"small.wi", map::WaterImageToBytes(small)},
          {"waves.wi", map::WaterImageToBytes(waves)},
          {"empty.wi", map::WaterImageToBytes(map::TWaterImage{})}};
}

}  // namespace

QUEL_FUZZ_TARGET(water_image, &Run, &Seeds, &Start);
