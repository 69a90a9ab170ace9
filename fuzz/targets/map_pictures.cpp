// The map's Windows bitmaps, read through the data chain and put to use: the
// bytes as the editor's water bitmap (water map and wave paths traced from it),
// as a water picture, as the ground picture of a map of one hex (used when its
// size is the map's) and as the first frame of an animated ground item. Each use
// runs whether or not the ones before refused the picture.
#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "fuzz/fuzz_target.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/view/anim_ground.h"
#include "map/view/ground_layer.h"
#include "map/model/map_grid.h"
#include "map/view/water.h"
#include "test_support/memory_files.h"
#include "graphics/layers/graphics_state.h"

namespace {

void Start() {
  graphics::GraphicsState.use565 = true;
  map::FreeCurrentMap();
  map::CreateMap(1, 1);
}

template <typename F>
void Use(F&& f) {
  try {
    f();
  } catch (const foundation::EQuelError&) {
  }
}

void Run(std::span<const uint8_t> input) {
  test_support::MemoryFiles files;
  files.Put("fuzz.bmp", {input.begin(), input.end()});
  files.Put("ground\\anim0000.bmp", {input.begin(), input.end()});
  struct Cleanup {
    ~Cleanup() {
      map::FreeWaterMap();
      map::ClearWaves();
      map::FreeGround();
      map::FreeAllAnimGround();
    }
  } cleanup;
  Use([] { map::LoadWaterBitmap("fuzz.bmp"); });
  Use([] { map::LoadWaterPicture("fuzz.bmp"); });
  Use([] { map::LoadGroundImage("fuzz.bmp"); });
  Use([] { map::CreateAnimGround(0, "ground\\anim0000.bmp", 10, 20); });
}

std::vector<fuzz::Seed> Seeds() {
  // A water bitmap: water (1) with a shore (15), two wave starts (2 + look) and
  // their paths (16 + speed class).
  graphics::TBitmapImage water;
  water.bits = 8;
  water.width = 16;
  water.height = 6;
  water.indices.assign(96, 1);
  for (int x = 0; x < 16; ++x) water.indices[size_t(x)] = 15;
  water.indices[2 * 16 + 1] = 2 + 3;
  for (int x = 2; x < 12; ++x) water.indices[size_t(2 * 16 + x)] = static_cast<uint8_t>(16 + x);
  water.indices[4 * 16 + 3] = 2;
  for (int x = 4; x < 9; ++x) water.indices[size_t(4 * 16 + x)] = 16 + 5;
  for (size_t i = 0; i < 256; ++i) water.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};

  // The ground picture of the map: its pixel bounds' size, 8-bit.
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  graphics::TBitmapImage ground;
  ground.bits = 8;
  ground.width = b.Right - b.Left;
  ground.height = b.Bottom - b.Top;
  for (int32_t i = 0; i < ground.width * ground.height; ++i) ground.indices.push_back(static_cast<uint8_t>(i % 37));
  ground.palette = water.palette;

  // Refused water bitmaps: a value of no meaning, more than 256 wave starts.
  graphics::TBitmapImage badValue = water;
  badValue.indices[40] = 12;
  graphics::TBitmapImage manyStarts = water;
  manyStarts.width = 300;
  manyStarts.height = 2;
  manyStarts.indices.assign(600, 1);
  for (size_t x = 0; x < 257; ++x) manyStarts.indices[300 + x] = 2;

  std::vector<uint8_t> rgb;
  for (int i = 0; i < 7 * 5 * 3; ++i) rgb.push_back(static_cast<uint8_t>(i * 23));
  return {{"water.bmp", graphics::WriteBitmap8(water)},
          {"ground.bmp", graphics::WriteBitmap8(ground)},
          {"picture24.bmp", graphics::WriteBitmap24(7, 5, rgb)},
          {"water_bad_value.bmp", graphics::WriteBitmap8(badValue)},
          {"water_many_starts.bmp", graphics::WriteBitmap8(manyStarts)}};
}

}  // namespace

QUEL_FUZZ_TARGET(map_pictures, &Run, &Seeds, &Start);
