// Terrain sections files (.gbi): any bytes read, and the round trip: the file
// written again with the sections writer reads back as the same file. A file that
// reads is then loaded through the data chain (palette, wave paths, embedded PNG)
// and drawn: the section grid's corner into a plain layer and a wrapping one, the
// height plane under a few pixels, and the waves of its wave paths animated for a
// while and drawn with wave pictures, as the game's map view does.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "fuzz/fuzz_target.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/pictures/picture_writer.h"
#include "map/model/map_grid.h"
#include "map/model/wave_paths.h"
#include "map/view/view_frame.h"
#include "map/view/visibility_mode.h"
#include "graphics/pictures/png_files.h"
#include "map/view/terrain_sections.h"
#include "map/model/terrain_sections_file.h"
#include "map/view/water.h"
#include "test_support/memory_files.h"
#include "graphics/layers/graphics_state.h"

namespace {

constexpr const char* kFile = "groundbi\\fuzz.gbi";

// A map, and wave set 0: six 9 x 5 pictures of type E.
void Start() {
  graphics::GraphicsState.use565 = true;
  map::FreeCurrentMap();
  map::CreateMap(40, 30);
  std::vector<graphics::PictureRecord> pictures;
  for (int k = 0; k < 6; ++k) {
    graphics::PictureRecord p;
    p.width = 9;
    p.height = 5;
    std::vector<uint8_t> bytes(45);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 5 + size_t(k) * 40);
    p.data = graphics::EncodeE(9, 5, bytes);
    pictures.push_back(std::move(p));
  }
  auto set = std::make_unique<graphics::TPicSet>("misc\\vlnky\\vlnka_2.gmq", true, "");
  if (!set->load_picfile_image("misc\\vlnky\\vlnka_2.gmq", graphics::WritePictureSet('E', pictures))) std::abort();
  graphics::GraphicsSets.waves[0] = std::move(set);
}

// The loaded wave paths' waves, stepped and drawn for 40 ticks.
void AnimateWaves() {
  foundation::InitRandomStreams(7);
  map::MapViewData.WaveSettings.count = 6;
  foundation::GameTables.MapView.x = 0;
  foundation::GameTables.MapView.y = 0;
  graphics::layer16* layer = graphics::create_layer_zbuffer(160, 120, "fuzz waves");
  struct Free {
    graphics::layer16*& layer;
    ~Free() { graphics::free_layer(layer); }
  } free{layer};
  graphics::clear_layer_zbuffer(layer, 0x8000 | 32);
  for (int tick = 0; tick < 40; ++tick) {
    map::StepWaves();
    map::MapViewData.SeeAll = tick & 1;
    for (int32_t slot = 1; slot <= map::MapViewData.WaveAnimCount; ++slot) map::DrawWaveAnim(slot, layer, 1);
  }
}

void Draw() {
  // The view shows the grid from its corner: four sections across, two down.
  foundation::GameTables.MapView.x = -map::kSectionWidth;
  foundation::GameTables.MapView.y = -96;
  graphics::layer16* layer = graphics::create_layer_zbuffer(4 * map::kSectionWidth, 2 * map::kSectionHeight, "fuzz");
  struct Free {
    graphics::layer16*& layer;
    ~Free() { graphics::free_layer(layer); }
  } free{layer};
  map::DrawTerrainSections(layer, foundation::TRect{0, 0, layer->width, layer->height});
  layer->origin_x = 30;
  layer->origin_y = 10;
  map::DrawTerrainSections(layer, foundation::TRect{2, 4, layer->width - 6, layer->height});
  for (int32_t y = -96; y < 0; y += 17)
    for (int32_t x = -56; x < 200; x += 23) map::TerrainSectionHeightAt(x, y);
}

void Run(std::span<const uint8_t> input) {
  const std::optional<map::TTerrainSectionsFile> file = map::TerrainSectionsFromBytes(input, "fuzz.gbi");
  if (!file) return;
  const std::optional<map::TTerrainSectionsFile> back =
      map::TerrainSectionsFromBytes(map::TerrainSectionsToBytes(*file), "again.gbi");
  if (!back || *back != *file) {
    std::fprintf(stderr, "terrain sections: the file written again reads back differently\n");
    std::abort();
  }

  test_support::MemoryFiles files;
  files.Put(kFile, {input.begin(), input.end()});
  struct Cleanup {
    ~Cleanup() {
      map::FreeTerrainSections();
      map::ClearWaves();
      map::StopWaveAnims();
      map::MapViewData.WaveSettings = map::TWaveSettings{};
      map::MapViewData.SeeAll = 0;
    }
  } cleanup;
  if (!map::LoadTerrainSections(kFile)) return;
  Draw();
  AnimateWaves();
}

map::TSectionRecord Section(uint8_t kind, int seed) {
  map::TSectionRecord s;
  s.kind = kind;
  s.data.resize(static_cast<size_t>(map::SectionDataSize(kind)));
  for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = static_cast<uint8_t>((i * 31 + size_t(seed) * 17) % 251);
  return s;
}

std::vector<fuzz::Seed> Seeds() {
  map::TTerrainSectionsFile all;
  all.columns = 3;
  all.rows = 2;
  for (size_t i = 0; i < 256; ++i)
    all.palette565[i] = graphics::Pack565(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7));
  all.sections = {Section(1, 1), Section(2, 2), Section(3, 3), Section(129, 4), map::TSectionRecord{4, {}, 0},
                  Section(131, 6)};
  all.waves = {map::TWavePath{10, 20, 3, {2, 18, 34}}, map::TWavePath{-5, 7, 0, std::vector<uint8_t>(50, 2)}};

  map::TTerrainSectionsFile small;
  small.columns = 2;
  small.rows = 2;
  small.sections = {Section(3, 7), map::TSectionRecord{4, {}, 0}, map::TSectionRecord{4, {}, 0}, Section(3, 8)};

  graphics::TRgbImage picture{120, 60, {}};
  for (int i = 0; i < 120 * 60 * 3; ++i) picture.rgb.push_back(static_cast<uint8_t>(i * 13 % 256));
  map::TTerrainSectionsFile withPicture = small;
  withPicture.picture = graphics::EncodePng(picture);
  map::TTerrainSectionsFile second;
  second.version = 2;
  second.columns = 3;
  second.rows = 2;
  second.waves = {map::TWavePath{1, 2, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  second.picture = graphics::EncodePng(picture);

  return {{"all_kinds.gbi", map::TerrainSectionsToBytes(all)},
          {"small.gbi", map::TerrainSectionsToBytes(small)},
          {"picture.gbi", map::TerrainSectionsToBytes(withPicture)},
          {"version2.gbi", map::TerrainSectionsToBytes(second)},
          {"empty.gbi", map::TerrainSectionsToBytes(map::TTerrainSectionsFile{})}};
}

}  // namespace

QUEL_FUZZ_TARGET(terrain_sections, &Run, &Seeds, &Start);
