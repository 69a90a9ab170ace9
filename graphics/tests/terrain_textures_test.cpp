/*
 * Checks how terrain textures are loaded, coloured by small byte programs and painted onto hexes.
 * The tests put mask files in memory, named pictures in GraphicsState and texture programs in the
 * ground definitions, then call load_terrain_textures and inspect the texture slots that come out.
 * The fill tests draw into a layer with a z-buffer and find the painted pixels by their depth. The
 * slot table, definitions, map view and fill hooks are global, so the fixture resets them before
 * and after each test.
 */
#include "engine/engine_modules.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/terrain_textures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_exceptions.h"
#include "graphics/pictures/picture_writer.h"
#include "test_support/memory_files.h"
#include "simulation/definitions/definitions.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

namespace {

// A texture program, written byte by byte as the definitions hold it.
struct Program {
  // The unfinished program. The builder calls append to it and return the object, so that they can
  // be chained.
  std::string bytes;
  Program& Op(uint8_t op) {
    bytes.push_back(static_cast<char>(op));
    return *this;
  }
  Program& Num(int16_t n) {
    // Numbers are 16 bits with the low byte first: 200 becomes C8 00.
    bytes.push_back(static_cast<char>(n & 0xFF));
    bytes.push_back(static_cast<char>((n >> 8) & 0xFF));
    return *this;
  }
  Program& Text(const std::string& s) {
    bytes += s;
    bytes.push_back('\0');
    return *this;
  }
  // Adds the closing zero to a copy and leaves bytes as it is, which lets a test take a program
  // without its end.
  std::string End() const { return bytes + '\0'; }
};

std::vector<uint8_t> Masks() {
  std::vector<TextureMaskRecord> records;
  // The file starts with the base mask, followed by 6 levels of 6 directions, 37 records in all.
  // The base alone is 3 x 2, so its tiling can be told from that of the others.
  records.push_back({3, 2, {0, 1, 0, 1, 1, 0}});
  for (int k = 0; k < 36; ++k) records.push_back({2, 2, {1, static_cast<uint8_t>(k % 2), 0, 1}});
  return WriteTextureMasks(records);
}

// A named picture of w x h whose texel (x, y) is x + w y, colour entry i = (i, 2i, 3i) mod 256.
TNamedTexturePicture Named(const std::string& name, uint16_t w, uint16_t h) {
  TNamedTexturePicture p;
  p.name = name;
  p.width = w;
  p.height = h;
  for (int i = 0; i < 256; ++i) {
    p.colour_palette[static_cast<size_t>(4 * i)] = static_cast<uint8_t>(i);
    p.colour_palette[static_cast<size_t>(4 * i + 1)] = static_cast<uint8_t>(2 * i);
    p.colour_palette[static_cast<size_t>(4 * i + 2)] = static_cast<uint8_t>(3 * i);
    // Deliberately unrelated to the colours. A value of 1000 + i shows that the 16-bit palette was
    // not rebuilt, and also tells a fill test which texel a pixel came from.
    p.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(1000 + i);
  }
  for (int i = 0; i < w * h; ++i) p.texels.push_back(static_cast<uint8_t>(i));
  return p;
}

// Reads the 8-bit colours, not the 16-bit palette, and skips the fourth byte of each entry. The
// slot has to be in use, since the pointer is not checked.
RGB8 ColourOf(int32_t slot, int entry) {
  const TTexture* t = get_texture(slot);
  const uint8_t* c = &t->colour_palette[static_cast<size_t>(4 * entry)];
  return RGB8{c[0], c[1], c[2]};
}

class TerrainTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    saved565_ = GraphicsState.use565;
    GraphicsState.use565 = true;
    // Reset also runs before the test, as code outside this fixture may have left global state
    // behind.
    Reset();
    files_.Put("textures\\dummy.dat", Masks());
  }
  void TearDown() override {
    Reset();
    free_layer(layer_);
    GraphicsState.use565 = saved565_;
  }
  void Reset() {
    engine::ResetEngineParts({"definitions"});
    free_all_textures();
    GraphicsState.named_texture_pictures.clear();
    GraphicsState.hex_fill_map = {};
    GraphicsHooks.hex_fill = {};
    foundation::GameTables.MapView = {};
    // The fill must not hold on to a texture from the table that was emptied above.
    set_hex_fill_texture(nullptr);
  }

  void Ground(int32_t type, const std::string& program, int32_t colour = 0x406080) {
    // The limit only grows, so several types can be set in any order. It is lowered again by the
    // definitions reset.
    simulation::Definitions.def_max_grounds = std::max(simulation::Definitions.def_max_grounds, type);
    simulation::Definitions.def_grounds.grounds[static_cast<size_t>(type)].texture_program = program;
    simulation::Definitions.def_grounds.grounds[static_cast<size_t>(type)].dummy_color = colour;
  }

  layer16* Layer(int w, int h) {
    // Frees the layer of an earlier call, as the fixture owns just one at a time. The new one is
    // at once made the target of the fill.
    free_layer(layer_);
    layer_ = create_layer_zbuffer(w, h, "ground");
    set_hex_fill_layer(layer_);
    return layer_;
  }

  // The pixels of row y that the fill drew (depth 32).
  std::vector<int> Drawn(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < layer_->width; ++x) {
      // Depth tells a painted pixel from an untouched one whatever its colour. A test that fills
      // twice has to clear the z-buffer between, or old pixels are counted again.
      if (layer_->ZRow(y)[x] == 32) xs.push_back(x);
    }
    return xs;
  }

  test_support::MemoryFiles files_;
  layer16* layer_ = nullptr;
  bool saved565_ = false;
};

}  // namespace

TEST_F(TerrainTextures, MasksAreStoredTiledWithABlackAndWhitePalette) {
  load_terrain_textures();
  const TTexture* base = get_texture(GraphicsState.mask_base);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->slot, 1);
  EXPECT_EQ(GraphicsState.mask_levels[1][0], 2);
  // Slots are handed out in file order: the base takes 1, and level 6, direction 5 gets 2 + 5 * 6
  // + 5 = 37.
  EXPECT_EQ(GraphicsState.mask_levels[6][5], 37);
  EXPECT_EQ(base->stride, 23);
  EXPECT_EQ(base->stored_width, 23);
  EXPECT_EQ(base->stored_height, 32);
  const uint8_t picture[2][3] = {{0, 1, 0}, {1, 1, 0}};
  for (int y = 0; y < 32; ++y) {
    // The 3 x 2 picture repeats over 23 x 32 texels. Since 23 is no multiple of 3, the last tile
    // is cut: column 22 shows picture column 1.
    for (int x = 0; x < 23; ++x) ASSERT_EQ(base->texels[static_cast<size_t>(y * 23 + x)], picture[y % 2][x % 3]);
  }
  EXPECT_EQ(base->palette[1], 0xFFFF);
  EXPECT_EQ(base->palette[0], 0);
  EXPECT_EQ(ColourOf(GraphicsState.mask_base, 1), (RGB8{255, 255, 255}));
  EXPECT_EQ(ColourOf(GraphicsState.mask_base, 2), (RGB8{0, 0, 0}));

  std::vector<uint8_t> cut = Masks();
  // One byte short is enough for an error, and its text has to name the file.
  cut.resize(cut.size() - 1);
  files_.Put("textures\\dummy.dat", cut);
  try {
    load_terrain_textures();
    ADD_FAILURE() << "a cut mask file loaded";
  } catch (const foundation::ELoadError& e) {
    EXPECT_NE(std::string(e.what()).find("textures\\dummy.dat"), std::string::npos) << e.what();
  }
  files_.Remove("textures\\dummy.dat");
  EXPECT_THROW(load_terrain_textures(), foundation::ELoadError);
}

TEST_F(TerrainTextures, ProgramsScaleAndCopyTheirTextures) {
  // The programs ask for "ROCK", "rock" and "SAND", so the lookup ignores case. Opcode 4 adds the
  // digits 0 to 5 to its name and fills all six textures of a level.
  GraphicsState.named_texture_pictures = {Named("Rock", 4, 3),  Named("sand0", 2, 2), Named("sand1", 2, 2),
                                          Named("sand2", 2, 2), Named("sand3", 2, 2), Named("sand4", 2, 2),
                                          Named("sand5", 2, 2)};
  // Type 1: at level 0 with no mode set, a scaling reaches only the base texture.
  Ground(1, Program().Op(1).Op(3).Text("ROCK").Op(20).Num(50).Op(2).Num(1).Op(4).Text("SAND").Op(24).Num(7).End());
  // Type 2: level 1 copies the base, level 2 copies level 1; mode 2 with part 3
  // scales only texture 3 of level 2; mode -1 everything.
  Ground(2, Program()
                .Op(1).Op(3).Text("rock")
                .Op(2).Num(1).Op(5)
                .Op(2).Num(2).Op(6).Num(1)
                .Op(11).Num(3).Op(21).Num(0).Num(100).Num(100)
                .Op(13).Op(20).Num(200)
                .End());
  load_terrain_textures();
  const TTerrainTextures& one = GraphicsState.terrain_textures[1];
  // Entry 10 starts as (10, 20, 30) and is halved. The sand textures are loaded after that scaling
  // and keep their colours.
  EXPECT_EQ(ColourOf(one.base, 10), (RGB8{5, 10, 15}));
  EXPECT_EQ(get_texture(one.base)->palette[10], RGBTo16(5, 10, 15));  // rebuilt from the colours
  EXPECT_EQ(ColourOf(one.levels[1][2], 10), (RGB8{10, 20, 30}));
  EXPECT_EQ(get_texture(one.levels[1][2])->width, 2);

  const TTerrainTextures& two = GraphicsState.terrain_textures[2];
  EXPECT_EQ(ColourOf(two.base, 10), (RGB8{20, 40, 60}));
  EXPECT_EQ(ColourOf(two.base, 100), (RGB8{200, 255, 88}));  // (100, 200, 44) doubled, held to 255
  for (int j = 0; j < 6; ++j) {
    // Copies get slots of their own. If they shared the base's slot, scaling one texture would
    // recolour the others.
    EXPECT_NE(two.levels[1][static_cast<size_t>(j)], two.base);
    EXPECT_EQ(ColourOf(two.levels[1][static_cast<size_t>(j)], 10), (RGB8{20, 40, 60}));
    // Texture 3 of level 2 first loses its red, (0, 20, 30), and is then doubled with the rest to
    // (0, 40, 60).
    EXPECT_EQ(ColourOf(two.levels[2][static_cast<size_t>(j)], 10), (j == 3 ? RGB8{0, 40, 60} : RGB8{20, 40, 60}));
  }
  // A level that the program never fills keeps slot 0, meaning no texture.
  EXPECT_EQ(two.levels[3][0], 0);
  // The tinted masks follow the terrain's colour.
  EXPECT_EQ(ColourOf(two.tinted_base, 0), (RGB8{0x80, 0x60, 0x40}));
  EXPECT_NE(two.tinted[6][5], 0);
}

TEST_F(TerrainTextures, ProgramErrorsAndFailedLookups) {
  GraphicsState.named_texture_pictures = {Named("rock", 4, 3)};
  struct Case {
    std::string program;
    bool range_error;
  };
  const Case cases[] = {
      {Program().Op(3).Text("rock").Op(20).Num(50).End(), false},  // 3 before a level: skipped
      {Program().Op(4).Text("rock").End(), true},                   // 4 at level -10000
      {Program().Op(2).Num(4).Op(5).End(), true},                   // level 4
      {Program().Op(2).Num(1).Op(6).Num(0).End(), true},            // copy of level 0
      {Program().Op(1).Op(3).Text("nothing").Op(20).Num(50).End(), false},  // failed lookup: slot 0
      {Program().Op(2).Num(3).Op(4).Text("nothing").Op(5).Op(12).Op(20).Num(50).End(), false},
  };
  for (const Case& c : cases) {
    Ground(1, c.program);
    if (c.range_error) {
      EXPECT_THROW(load_terrain_textures(), foundation::ERangeError) << c.program;
    } else {
      EXPECT_NO_THROW(load_terrain_textures()) << c.program;
      // In all three cases without an error the base stays at slot 0, and scaling slot 0 does
      // nothing.
      EXPECT_EQ(GraphicsState.terrain_textures[1].base, 0);
    }
  }
  // Three ways to break a program: opcode 2 with one byte of its two-byte number, a program that
  // stops after its text without the closing zero, and an opcode that does not exist.
  for (const std::string& broken : {Program().Op(2).End().substr(0, 2), Program().Op(3).Text("ro").bytes,
                                    Program().Op(99).End()}) {
    Ground(1, broken);
    EXPECT_THROW(load_terrain_textures(), foundation::ELoadError);
  }
  // Set directly and not through Ground, which would also write to the definition of type 21.
  simulation::Definitions.def_max_grounds = 21;
  EXPECT_THROW(load_terrain_textures(), foundation::ERangeError);
}

TEST_F(TerrainTextures, FullTableGivesSlotZero) {
  GraphicsState.named_texture_pictures = {Named("rock", 1, 1)};
  int32_t last = 0;
  // Slot 0 is never given out, so the table takes kTextureSlots - 1 textures. After that each
  // request returns 0 and raises no error.
  for (int k = 1; k < kTextureSlots; ++k) last = add_texture_by_name("rock");
  EXPECT_EQ(last, kTextureSlots - 1);
  EXPECT_EQ(add_texture_by_name("rock"), 0);
  EXPECT_EQ(duplicate_texture(5), 0);
  free_texture(5);
  EXPECT_EQ(duplicate_texture(6), 5);  // the lowest free slot
  EXPECT_EQ(duplicate_texture(0), 0);
  EXPECT_EQ(get_texture(kTextureSlots), nullptr);
  EXPECT_EQ(add_tinted_texture(0, 1, 1, 0xFFFFFF), 0);
}

TEST_F(TerrainTextures, TintsClampEachChannel) {
  load_terrain_textures();
  const uint32_t colour = MakeRGB(200, 250, 100);
  const int32_t flat = add_tinted_texture(GraphicsState.mask_base, 0, 0, colour);
  // At level 0 both mask entries get the plain colour, so the mask pattern does not show.
  EXPECT_EQ(ColourOf(flat, 0), (RGB8{200, 250, 100}));
  EXPECT_EQ(ColourOf(flat, 1), (RGB8{200, 250, 100}));
  EXPECT_EQ(get_texture(flat)->palette[0], ColorRefTo16(colour));
  EXPECT_EQ(get_texture(flat)->texels, get_texture(GraphicsState.mask_base)->texels);
  // Level 6, direction 1: e 0.1, f 1.36, h 1 + sqrt(6) x 0.05; entry 0 scaled by h f.
  const int32_t lit = add_tinted_texture(GraphicsState.mask_levels[6][1], 6, 1, colour);
  // h is about 1.122 and l about 1.527. Red 200 and green 250 pass 255 and are held there, while
  // blue becomes 153. Entry 1 is scaled by 0.1 h instead, giving (22, 28, 11).
  const double h = std::sqrt(6.0) * 0.1 / 2 + 1, l = h * 1.36;
  EXPECT_EQ(ColourOf(lit, 0), (RGB8{255, 255, static_cast<uint8_t>(std::nearbyint(100 * l))}));
  EXPECT_EQ(get_texture(lit)->palette[0], ColorRefTo16(MakeRGB(255, 255, static_cast<uint8_t>(std::nearbyint(100 * l)))));
  EXPECT_EQ(ColourOf(lit, 1), (RGB8{static_cast<uint8_t>(std::nearbyint(200 * 0.1 * h)),
                                    static_cast<uint8_t>(std::nearbyint(250 * 0.1 * h)),
                                    static_cast<uint8_t>(std::nearbyint(100 * 0.1 * h))}));
}

TEST_F(TerrainTextures, TexturePaletteUtilities) {
  GraphicsState.named_texture_pictures = {Named("rock", 1, 1)};
  TTexture& t = *get_texture(add_texture_by_name("rock"));
  ScaleTexturePalette(t, 0.5, 2.0, 1.0);
  // Halves round to the even neighbour: 101 * 0.5 = 50.5 gives 50. Green, 404, is held at 255, and
  // blue 47 is 303 - 256.
  EXPECT_EQ(ColourOf(t.slot, 101), (RGB8{50, 255, 47}));  // (101, 202, 303 mod 256)
  EXPECT_EQ(ColourOf(t.slot, 3), (RGB8{2, 12, 9}));       // 1.5 rounds to even
  RebuildTexturePalette16(t);
  EXPECT_EQ(t.palette[101], RGBTo16(50, 255, 47));
  // The 16-bit palette is packed in the format that use565 names at the moment of the rebuild, so
  // a change of format calls for another one. TearDown restores the flag.
  GraphicsState.use565 = false;
  RebuildTexturePalette16(t);
  EXPECT_EQ(t.palette[101], Pack555(50, 255, 47));
}

TEST_F(TerrainTextures, FlatHexesAndSpans) {
  Layer(100, 60);
  GraphicsState.named_texture_pictures = {Named("rock", 5, 3)};
  const TTexture* t = get_texture(add_texture_by_name("rock"));
  set_hex_fill_texture(t);
  // A view offset that is no multiple of the 5 x 3 texture, so a fill that ignored the map
  // position would show wrong texels.
  foundation::GameTables.MapView.x = 3;
  foundation::GameTables.MapView.y = 5;
  fill_hex(10, 10, 0, 0, true);
  fill_hex(50, 10, 0, 0, false);
  // Flat hexes: 29 pixels wide clipped, 28 unclipped; 24 rows.
  EXPECT_EQ(Drawn(22).front(), 10);
  EXPECT_EQ(Drawn(22).back(), 77);
  std::vector<int> left, right;
  // The hexes start at x 10 and 50, so 45 separates their pixels. The clipped form includes its
  // right end (10 to 38), the unclipped form stops before it (50 to 77).
  for (int x : Drawn(22)) (x < 45 ? left : right).push_back(x);
  EXPECT_EQ(left.size(), 29u);
  EXPECT_EQ(right.size(), 28u);
  EXPECT_TRUE(Drawn(9).empty());
  EXPECT_TRUE(Drawn(34).empty());
  // The top corner's row has equal ends: nothing in either form; the next row widens.
  EXPECT_TRUE(Drawn(10).empty());
  EXPECT_EQ(Drawn(11), (std::vector<int>{22, 23, 24, 25, 26, 62, 63, 64, 65}));
  // Every drawn pixel is the texel of its own map position, whatever span it lies in.
  for (int y = 10; y < 34; ++y) {
    for (int x : Drawn(y)) {
      // For pixel (10, 22): (10 + 3) % 5 = 3 and (22 + 5) % 3 = 0, so texel 3 and the value 1003.
      const int texel = (x + 3) % 5 + 5 * ((y + 5) % 3);
      ASSERT_EQ(layer_->Row(y)[x], 1000 + texel) << x << "," << y;
    }
  }
  // Spans: ends that clamp to the same pixel draw nothing, rows outside the clip nothing.
  clear_layer_zbuffer(layer_, 0);
  // Both ends lie left of the layer and clamp to column 0. Although the clipped form includes its
  // right end, equal ends draw nothing. Row 60 is the first below the layer.
  fill_span_clipped(-9, -1, 0);
  fill_span_clipped(5, 9, 60);
  fill_span(7, 7, 1);
  fill_span(200, 210, 2);  // outside the layer: refused
  for (int y = 0; y < 3; ++y) EXPECT_TRUE(Drawn(y).empty());
  // Reversed ends are put in order first; the two results differ only by the right end, 12.
  fill_span_clipped(12, 8, 3);
  fill_span(12, 8, 4);
  EXPECT_EQ(Drawn(3), (std::vector<int>{8, 9, 10, 11, 12}));
  EXPECT_EQ(Drawn(4), (std::vector<int>{8, 9, 10, 11}));
  EXPECT_THROW(set_hex_fill_layer(nullptr), ELayerException);
}

TEST_F(TerrainTextures, FillFollowsTheMapAndItsHeights) {
  Layer(120, 80);
  GraphicsState.named_texture_pictures = {Named("rock", 4, 4)};
  const int32_t slot = add_texture_by_name("rock");
  // The map has rows 0 to 5, and its first column moves right by one every second row: row 3
  // starts at column 2.
  GraphicsHooks.hex_fill.hex_on_map = [](int32_t a, int32_t r) {
    return r >= 0 && r <= 5 && a >= (r + 1) / 2 && a <= 6;
  };
  GraphicsHooks.hex_fill.hex_texture = [](int32_t a, int32_t r) {
    return (a == 2 && r == 1) || (a == 0 && r == 0) ? 1 : 0;
  };
  GraphicsHooks.hex_fill.node_height = [](int32_t, int32_t) -> uint8_t { return 4; };
  // The hook above returns a fixed 1, which is right only while the picture sits in slot 1. Reset
  // empties the table, so the first texture added lands there.
  ASSERT_EQ(slot, 1);
  fill_hex_textures(TRect{0, 0, 120, 80});
  // Hex (2, 1): top left at (28, 6), every corner raised by 4, inside the clip:
  // the unclipped form, 28 pixels wide.
  std::vector<int> full(28);
  for (int i = 0; i < 28; ++i) full[static_cast<size_t>(i)] = 28 + i;
  EXPECT_EQ(Drawn(8), full);
  EXPECT_FALSE(Drawn(25).empty());
  EXPECT_TRUE(Drawn(26).empty());
  // Hex (0, 0) lies partly outside: clipped at the layer's edge.
  EXPECT_EQ(Drawn(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // Two hexes meet in this row: the first four pixels are the bottom of hex (0, 0), the next run
  // belongs to hex (2, 1).
  std::vector<int> row7 = Drawn(7);
  EXPECT_EQ(std::vector<int>(row7.begin(), row7.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(row7[4], 31);  // hex (2, 1)'s top side, 14 x 5 div 6 from its corner
  // Textures off, ground off, or no texture: nothing.
  clear_layer_zbuffer(layer_, 0);
  GraphicsState.hex_fill_map.textures_off = true;
  fill_hex_textures(TRect{0, 0, 120, 80});
  GraphicsState.hex_fill_map.textures_off = false;
  GraphicsState.hex_fill_map.ground_off = true;
  fill_hex_textures(TRect{0, 0, 120, 80});
  // One check covers both fills, since nothing clears the layer between them.
  for (int y = 0; y < 80; ++y) ASSERT_TRUE(Drawn(y).empty()) << y;
  // Flat drawing ignores the heights: the hex starts 4 rows lower.
  GraphicsState.hex_fill_map.ground_off = false;
  GraphicsState.hex_fill_map.flat = true;
  fill_hex_textures(TRect{0, 0, 120, 80});
  // This is the bottom row of hex (2, 1): 6 + 23 = 29 when flat, against 25 with its corners
  // raised by 4.
  EXPECT_EQ(Drawn(29), (std::vector<int>{39, 40, 41, 42, 43, 44}));  // four rows lower
}
