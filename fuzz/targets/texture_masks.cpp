// Terrain texture masks (textures\dummy.dat): the 37 mask pictures read from any
// bytes, tinted for the terrain types and drawn as hexes of heights into a layer
// with a depth buffer; and the round trip: the masks read written again with the
// mask writer read back as the same textures.
#include <cstdio>
#include <cstdlib>

#include "graphics/graphics_hooks.h"
#include "foundation/game_tables.h"
#include "fuzz/fuzz_target.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/pictures/picture_writer.h"
#include "simulation/definitions/definitions.h"
#include "test_support/memory_files.h"
#include "engine/engine_modules.h"
#include "graphics/layers/graphics_state.h"

namespace {

// Both loads in Run go through this one name, so the second reads the rewritten masks where the
// first read the input.
constexpr const char* kMaskFile = "textures\\dummy.dat";

// Returned by reference so that Start can store the layer here and Run can use it later; it is
// null until Start has run.
graphics::layer16*& Layer() {
  static graphics::layer16* layer = nullptr;
  return layer;
}

// Run renews none of these settings, so each input relies on the ground count, the tint colour,
// the layer and the three hooks set here.
void Start() {
  graphics::GraphicsState.use565 = true;
  engine::ResetEngineModules();
  simulation::Definitions.def_max_grounds = 2;
  simulation::Definitions.def_grounds.grounds[2].dummy_color = 0x30A060;
  Layer() = graphics::create_layer_zbuffer(120, 90, "fuzz");
  graphics::set_hex_fill_layer(Layer());
  // Leaves holes inside the map as well as its edges: column 4, row 1 gives 4 + 3 = 7, so that hex
  // is missing, while column 5, row 1 gives 8 and is present.
  graphics::GraphicsHooks.hex_fill.hex_on_map = [](int32_t column, int32_t row) {
    return (column + 3 * row) % 7 != 0;
  };
  graphics::GraphicsHooks.hex_fill.hex_texture = [](int32_t column, int32_t row) -> int32_t {
    // Alternates the two ground types and walks through the levels. Column 3, row 2 has the odd
    // sum 5, so it takes type 2, level 3, variant 2; column 7 falls on level 0 and takes the
    // single tinted base.
    const auto& t = graphics::GraphicsState.terrain_textures[static_cast<size_t>(1 + (column + row) % 2)];
    const size_t level = static_cast<size_t>(column % 7);
    return level == 0 ? t.tinted_base : t.tinted[level][static_cast<size_t>(row % 6)];
  };
  // Heights stay within 0 to 39 and wrap sharply: k 5 with m 4 gives 39, and the next m gives 0,
  // so steep slopes are drawn too.
  graphics::GraphicsHooks.hex_fill.node_height = [](int32_t k, int32_t m) {
    return static_cast<uint8_t>((k * 7 + m) % 40);
  };
}

// The masks as the writer takes them: each stored texture cut back to its picture.
std::vector<graphics::TextureMaskRecord> Records() {
  // The base comes first, then six variants for each of levels 1 to 6: 1 + 6 * 6 = 37 slots. The
  // writer receives the records in this order, so changing it would move masks to other slots on
  // the reload.
  std::vector<int32_t> slots = {graphics::GraphicsState.mask_base};
  for (size_t level = 1; level <= 6; ++level)
    for (size_t j = 0; j < 6; ++j) slots.push_back(graphics::GraphicsState.mask_levels[level][j]);
  std::vector<graphics::TextureMaskRecord> records;
  for (int32_t slot : slots) {
    graphics::TextureMaskRecord r;
    // A slot without a texture still yields a record, of size 0 by 0, so the later masks keep
    // their positions.
    if (const graphics::TTexture* t = graphics::get_texture(slot)) {
      r.width = t->width;
      r.height = t->height;
      for (size_t y = 0; y < t->height; ++y) {
        // Rows start a stride apart but only width texels belong to the picture. With width 3 and
        // stride 4, row 2 starts at texel 8 and texels 8 to 10 are copied.
        const auto row = t->texels.begin() + static_cast<std::ptrdiff_t>(y * static_cast<size_t>(t->stride));
        r.texels.insert(r.texels.end(), row, row + t->width);
      }
    }
    records.push_back(std::move(r));
  }
  return records;
}

void Run(std::span<const uint8_t> input) {
  test_support::MemoryFiles files;
  files.Put(kMaskFile, {input.begin(), input.end()});
  graphics::load_terrain_textures();
  // The layer is kept from one input to the next, so its old pixels and depths must go before
  // drawing.
  graphics::clear_layer_zbuffer(Layer(), 0);
  foundation::GameTables.MapView.x = 0;
  foundation::GameTables.MapView.y = 0;
  graphics::fill_hex_textures(graphics::TRect{0, 0, 120, 90});
  foundation::GameTables.MapView.x = -37;
  foundation::GameTables.MapView.y = 1000;
  graphics::fill_hex_textures(graphics::TRect{0, 0, 120, 90});

  // Copied out before the reload below, so the comparison holds the first reading and not the
  // textures as they stand afterwards.
  const std::vector<graphics::TextureMaskRecord> records = Records();
  files.Put(kMaskFile, graphics::WriteTextureMasks(records));
  graphics::load_terrain_textures();
  const std::vector<graphics::TextureMaskRecord> again = Records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].width != again[i].width || records[i].height != again[i].height ||
        records[i].texels != again[i].texels) {
      std::fprintf(stderr, "texture masks: mask %zu written again reads back differently\n", i);
      std::abort();
    }
  }
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<graphics::TextureMaskRecord> records;
  for (uint16_t k = 0; k < 37; ++k) {
    graphics::TextureMaskRecord r{static_cast<uint16_t>(2 + k % 5), static_cast<uint16_t>(1 + k % 4), {}};
    for (size_t i = 0; i < size_t(r.width) * r.height; ++i) r.texels.push_back(static_cast<uint8_t>((i + k) % 2));
    records.push_back(r);
  }
  std::vector<graphics::TextureMaskRecord> withEmpty = records;
  // One mask without width and one without height, so both kinds of empty picture go through the
  // reader and the writer.
  withEmpty[3] = {0, 5, {}};
  withEmpty[9] = {4, 0, {}};
  return {{"dummy.dat", graphics::WriteTextureMasks(records)}, {"empty_masks.dat", graphics::WriteTextureMasks(withEmpty)}};
}

}  // namespace

QUEL_FUZZ_TARGET(texture_masks, &Run, &Seeds, &Start);
