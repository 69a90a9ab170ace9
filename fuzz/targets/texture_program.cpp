// Terrain texture programs (the byte strings of operations the ground
// definitions hold): any bytes run as the program of a terrain type over named
// texture pictures, and the textures it made drawn as hexes of heights into a
// layer with a depth buffer.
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

graphics::layer16*& Layer() {
  static graphics::layer16* layer = nullptr;
  return layer;
}

// Values are cut to a byte: palette entry 100 gets 100, 200 and 300 - 256 = 44, and texel 20 gets
// 260 - 256 = 4. The 16-bit palette runs from 1000 to 1255, so each index has its own value. A
// width of 0 gives a picture without texels.
graphics::TNamedTexturePicture Named(const std::string& name, uint16_t w, uint16_t h) {
  graphics::TNamedTexturePicture p;
  p.name = name;
  p.width = w;
  p.height = h;
  for (size_t i = 0; i < 256; ++i) {
    p.colour_palette[4 * i] = static_cast<uint8_t>(i);
    p.colour_palette[4 * i + 1] = static_cast<uint8_t>(2 * i);
    p.colour_palette[4 * i + 2] = static_cast<uint8_t>(3 * i);
    p.palette[i] = static_cast<uint16_t>(1000 + i);
  }
  for (size_t i = 0; i < size_t(w) * h; ++i) p.texels.push_back(static_cast<uint8_t>(i * 13));
  return p;
}

void Start() {
  graphics::GraphicsState.use565 = true;
  // Static because Run loads the terrain textures, and with them the masks, for every input; a
  // local object would be gone once Start returned.
  static test_support::MemoryFiles files;  // the masks, for the whole process
  std::vector<graphics::TextureMaskRecord> masks(37, {2, 2, {1, 0, 0, 1}});
  files.Put("textures\\dummy.dat", graphics::WriteTextureMasks(masks));
  // The seeds ask for "grass" and "ROCK", in another case than the names given here, and for
  // "sand" without the digit that the six pictures sand0 to sand5 carry.
  graphics::GraphicsState.named_texture_pictures = {Named("Grass", 5, 4), Named("rock", 3, 7), Named("empty", 0, 3)};
  for (int j = 0; j < 6; ++j)
    graphics::GraphicsState.named_texture_pictures.push_back(Named("sand" + std::to_string(j), 4, 4 + j));
  Layer() = graphics::create_layer_zbuffer(120, 90, "fuzz");
  graphics::set_hex_fill_layer(Layer());
  graphics::GraphicsHooks.hex_fill.hex_on_map = [](int32_t, int32_t) { return true; };
  // Run defines ground type 1 alone, so every hex uses it. Column 6, row 7 takes level 6 % 4 = 2,
  // variant 7 % 6 = 1; column 4 takes the base.
  graphics::GraphicsHooks.hex_fill.hex_texture = [](int32_t column, int32_t row) -> int32_t {
    const auto& t = graphics::GraphicsState.terrain_textures[1];
    const size_t level = static_cast<size_t>(column % 4);
    return level == 0 ? t.base : t.levels[level][static_cast<size_t>(row % 6)];
  };
  graphics::GraphicsHooks.hex_fill.node_height = [](int32_t k, int32_t m) {
    return static_cast<uint8_t>((k * 5 + m) % 30);
  };
}

// The order matters: the reset clears the way for this input, the program is put into ground type
// 1, and only then does the load run it and make the textures that the fill draws.
void Run(std::span<const uint8_t> input) {
  engine::ResetEngineModules();
  simulation::Definitions.def_max_grounds = 1;
  simulation::Definitions.def_grounds.grounds[1].texture_program.assign(input.begin(), input.end());
  graphics::load_terrain_textures();
  graphics::clear_layer_zbuffer(Layer(), 0);
  graphics::fill_hex_textures(graphics::TRect{0, 0, 120, 90});
}

// A program written operation by operation as the definitions hold it.
struct Program {
  fuzz::Bytes bytes;
  // Returns the program itself, so that a whole program can be written as one chain of calls.
  Program& Op(uint8_t op) {
    bytes.push_back(op);
    return *this;
  }
  // Low byte first, and negative numbers in two's complement: 300 becomes 2C 01 and -2 becomes FE
  // FF.
  Program& Num(int16_t n) {
    bytes.push_back(static_cast<uint8_t>(n & 0xFF));
    bytes.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    return *this;
  }
  // The closing zero marks the end of the text, so an empty text is a single zero byte and a text
  // must not hold a zero itself.
  Program& Text(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
  }
};

std::vector<fuzz::Seed> Seeds() {
  // Each call appends to the same bytes, so Op(2).Num(1) adds 02 01 00. Both seed programs finish
  // with operation 0.
  Program levels;
  levels.Op(1).Op(3).Text("grass").Op(2).Num(1).Op(4).Text("sand").Op(2).Num(2).Op(5).Op(2).Num(3).Op(6).Num(1);
  levels.Op(10).Op(20).Num(80).Op(11).Num(2).Op(21).Num(90).Num(110).Num(70).Op(12).Op(20).Num(120).Op(13).Op(20).Num(95);
  levels.Op(22).Num(1).Op(23).Num(2).Op(24).Num(3).Op(0);
  Program base;
  base.Op(1).Op(3).Text("ROCK").Op(20).Num(50).Op(0);
  return {{"levels.bin", levels.bytes}, {"base.bin", base.bytes}};
}

}  // namespace

QUEL_FUZZ_TARGET(texture_program, &Run, &Seeds, &Start);
