// The ground layer: the generated ground picture, drawing from sections and from
// the picture with scrolling and grass, the fog copy and its colour tables, the
// animated ground items in the frame, ground bitmaps and the exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/engine_modules.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/picture_writer.h"
#include "test_support/memory_files.h"
#include "map/model/hex_geometry.h"
#include "map/model/terrain_sections_file.h"
#include "map/tests/map_test_support.h"
#include "map/view/colour_tables.h"
#include "map/view/effect_options.h"
#include "platform/host_paths.h"
#include "simulation/definitions/definitions.h"
#include "test_support/temp_folder.h"
#include "simulation/movement_data.h"
#include "foundation/game_tables.h"
#include "foundation/process_helpers.h"
#include "session/synchronised/session_values.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"
#include "foundation/random_streams.h"

namespace map {
namespace {

// Fixture for the ground layer. The modules it drives keep their state in globals such as
// MapViewData, Definitions and GraphicsState, so each case builds its own map, and a case that
// changes a definition or an option relies on the clean-up or puts the value back itself.
class Ground : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The reset has to come before the colours are written, as it works on the same definitions.
    // The step 0x010203 gives each of the 16 kinds its own colour without a carry between the
    // bytes: kind 1 is 0x214263 and kind 16 is 0x306090.
    engine::ResetEngineParts({"definitions"});
    for (int k = 1; k <= 16; ++k)
      simulation::Definitions.def_grounds.grounds[static_cast<size_t>(k)].dummy_color = 0x204060 + k * 0x010203;
  }
  void TearDown() override {
    // The grass palettes and the graphics are released before the base class tears the map down.
    // Resetting the definitions drops the ground colours and grass types set here, so that later
    // cases do not inherit them.
    graphics::uvolni_palety_travy();
    graphics::free_all_graphics();
    engine::ResetEngineParts({"definitions"});
    MapTest::TearDown();
  }
  // A flat map of one ground kind with all node shades 0.
  void FlatMap(int32_t width, int32_t height) {
    CreateMap(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    RecomputeTerrain();
    simulation::RebuildMovementData();
  }
  // Collects the distinct palette indices of the whole picture. Index 0 is among them when the
  // picture has pixels outside the hexes, so callers that want only ground must remove it.
  // GroundPicture must exist.
  std::set<int32_t> PictureIndices() const {
    std::set<int32_t> seen;
    for (int32_t y = 0; y < MapViewData.GroundPicture->height; ++y) {
      for (int32_t x = 0; x < MapViewData.GroundPicture->width; ++x) seen.insert(MapViewData.GroundPicture->Row(y)[x]);
    }
    return seen;
  }
  // The index under a hex centre.
  static int32_t IndexAtHex(int32_t c, int32_t r) {
    // hex2pixel_flat gives map pixels, while the picture's first pixel lies at the top left of the
    // map's pixel bounds, so the bounds are subtracted. For a 12 x 10 map they start at (-56,
    // -96), which puts map pixel (40, 30) at column 96 of row 126.
    const TPoint p = hex2pixel_flat(c, r);
    const TRect& b = MapModel.CurrentMap->pixel_bounds;
    return MapViewData.GroundPicture->Row(p.y - b.Top)[p.x - b.Left];
  }

  // Files put here are found by the engine's loaders under the given name, so the cases need no
  // data files on disk.
  test_support::MemoryFiles files_;
};

// An index is 16 * (kind - 1) + shade. The flat map has kind 1 everywhere, so its indices are the
// shades themselves, and a node shade of 0 spreads over 7, 8 and 9 around the middle.
TEST_F(Ground, AFlatMapGeneratesOnlyTheThreeMiddleShades) {
  FlatMap(12, 10);
  CreateGroundImage256();
  ASSERT_NE(MapViewData.GroundPicture, nullptr);
  EXPECT_TRUE(MapViewData.GroundPictureMode);
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  EXPECT_EQ(MapViewData.GroundPicture->width, b.Right - b.Left);
  std::set<int32_t> seen = PictureIndices();
  seen.erase(0);  // outside the hexes
  EXPECT_EQ(seen, (std::set<int32_t>{7, 8, 9}));
}

TEST_F(Ground, AShadeOf90Saturates) {
  FlatMap(12, 10);
  Hex(5, 4).ground_kind = 3;
  const TPoint centre = hex2node(5, 4);
  Node(centre.x, centre.y).shade = 90;
  // The six neighbouring nodes get the same shade as the centre, so that blending between nodes
  // cannot pull the value under the hex centre down again.
  for (int k = 0; k < 6; ++k) Node(centre.x + HexDirCol[k], centre.y + HexDirRow[k]).shade = 90;
  CreateGroundImage256();
  // Kind 3 starts at index 32 and the shade stops at 15, the last of its block, giving 47. Without
  // the limit the index would run into the colours of the next kind. Hex (3, 4) stays in the first
  // block, so neither kind nor shade leaks that far.
  EXPECT_EQ(IndexAtHex(5, 4), 16 * 2 + 15);
  EXPECT_EQ(IndexAtHex(3, 4) / 16, 0);
}

TEST_F(Ground, PaletteShadesTheKindColours) {
  // The definition holds blue in the high byte and red in the low one. Shade 10 is the plain
  // colour and the others scale it by shade / 10: at shade 15 red 200 becomes 300 and is held at
  // 255, green becomes 150 and blue 15.
  simulation::Definitions.def_grounds.grounds[2].dummy_color = 0x0A64C8;  // red 200, green 100, blue 10
  std::array<uint16_t, 512> palette{};
  BuildGroundPalette(palette.data());
  EXPECT_EQ(palette[16 + 10], graphics::RGBTo16(200, 100, 10));
  EXPECT_EQ(palette[16 + 0], 0);
  EXPECT_EQ(palette[16 + 15], graphics::RGBTo16(255, 150, 15));
}

TEST_F(Ground, SwitchingTheGeneratedGroundOnAgainRegeneratesOnlyItsOwnPicture) {
  FlatMap(8, 8);
  SetGeneratedGround(true);
  ASSERT_NE(MapViewData.GroundPicture, nullptr);
  // Random stream 2 serves as the witness: generating a picture draws from it, so a changed state
  // means a new picture and an unchanged state means the old one was kept.
  const int32_t before = foundation::RandomState.RandomStreams[2];
  SetGeneratedGround(true);
  EXPECT_NE(foundation::RandomState.RandomStreams[2], before);  // drawn again
  // After the reset the picture is made by a direct call, not by the switch. Switching on then
  // leaves it alone, so a picture from another source is not overwritten.
  GroundMapReset();
  CreateGroundImage256();
  const int32_t made = foundation::RandomState.RandomStreams[2];
  SetGeneratedGround(true);
  EXPECT_EQ(foundation::RandomState.RandomStreams[2], made);
  // Switching off only clears the mode; the picture itself stays in memory.
  SetGeneratedGround(false);
  EXPECT_FALSE(MapViewData.GroundPictureMode);
  EXPECT_NE(MapViewData.GroundPicture, nullptr);
}

TEST_F(Ground, AGroundBitmapMustFitThePixelBounds) {
  FlatMap(8, 8);
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  graphics::TBitmapImage image;
  image.bits = 8;
  // One pixel too narrow. A bitmap of the wrong size is refused without an exception and leaves
  // GroundPicture null, so callers have to look at the picture to learn whether the load worked.
  image.width = b.Right - b.Left - 1;
  image.height = b.Bottom - b.Top;
  image.indices.assign(static_cast<size_t>(image.width) * image.height, 4);
  image.palette[4] = {10, 200, 30};
  files_.Put("narrow.bmp", graphics::WriteBitmap8(image));
  LoadGroundImage("narrow.bmp");
  EXPECT_EQ(MapViewData.GroundPicture, nullptr);
  image.width += 1;
  // The indices are filled again because their number must match the new width times height before
  // the bitmap is written.
  image.indices.assign(static_cast<size_t>(image.width) * image.height, 4);
  files_.Put("fits.bmp", graphics::WriteBitmap8(image));
  LoadGroundImage("fits.bmp");
  ASSERT_NE(MapViewData.GroundPicture, nullptr);
  EXPECT_TRUE(MapViewData.GroundPictureMode);
  EXPECT_EQ(MapViewData.GroundPicture->Row(5)[7], 4);
  EXPECT_EQ(MapViewData.GroundPicture->palette[4], graphics::RGBTo16(10, 200, 30));
}

TEST_F(Ground, AnExportedGroundPictureLoadsBackWithEveryColour) {
  FlatMap(8, 8);
  CreateGroundImage256();
  const test_support::TempFolder temp("map");
  const std::filesystem::path host = temp.Host("ground_export.bmp");
  // The export goes to a real file in a temporary folder, while loading reads from the memory
  // files, so the written bytes are carried over by hand.
  ExportGroundImage256(platform::HostToEngine(host.string()));
  std::ifstream in(host, std::ios::binary);
  files_.Put("export.bmp", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  // Colours are compared, not indices, so the file may order its palette differently. They must be
  // gathered before the load, which replaces the picture they come from.
  std::vector<uint16_t> colours;
  for (int32_t y = 0; y < MapViewData.GroundPicture->height; ++y) {
    for (int32_t x = 0; x < MapViewData.GroundPicture->width; ++x)
      colours.push_back(MapViewData.GroundPicture->palette[MapViewData.GroundPicture->Row(y)[x]]);
  }
  LoadGroundImage("export.bmp");
  size_t i = 0;
  for (int32_t y = 0; y < MapViewData.GroundPicture->height; ++y) {
    for (int32_t x = 0; x < MapViewData.GroundPicture->width; ++x)
      ASSERT_EQ(MapViewData.GroundPicture->palette[MapViewData.GroundPicture->Row(y)[x]], colours[i++])
          << x << "," << y;
  }
}

TEST_F(Ground, ColourTablesAreFilledWhenTheViewStarts) {
  // Cleared first, so that values left by an earlier case cannot pass for the work of InitGround.
  std::fill(std::begin(graphics::GraphicsState.colour_map1), std::end(graphics::GraphicsState.colour_map1), 0);
  InitGround();
  const uint16_t white = graphics::Pack565(255, 255, 255);  // unpacks to 248, 252, 248
  // For white this is (992 + 1260 + 248) / 10 = 250. The first table then holds 250 / 3 + 62 = 145
  // for red and blue and 146 for green, a flattened grey, and the second holds half the
  // brightness, 125.
  const int32_t lum = (4 * 248 + 5 * 252 + 248) / 10;
  EXPECT_EQ(graphics::GraphicsState.colour_map1[white], graphics::Pack565(static_cast<uint8_t>(lum / 3 + 62),
                                                            static_cast<uint8_t>(lum / 3 + 63),
                                                            static_cast<uint8_t>(lum / 3 + 62)));
  EXPECT_EQ(graphics::GraphicsState.colour_map2[white], graphics::Pack565(lum / 2, lum / 2, lum / 2));
  // The step of 97 samples the 16-bit colours instead of walking through all of them. Colours
  // whose brightest part is below 32 are left out, as they may still round down to black.
  for (uint32_t c = 1; c < 65536; c += 97) {  // explored ground is never black
    const graphics::RGB8 v = graphics::Unpack16(static_cast<uint16_t>(c));
    if (std::max({v.r, v.g, v.b}) >= 32) {
      ASSERT_NE(graphics::GraphicsState.colour_map1[c], 0) << c;
    }
  }
  EXPECT_EQ(MapViewData.ZBufferColours[200], MapViewData.ZBufferColours[111]);
  EXPECT_EQ(MapViewData.ZBufferColours[40], graphics::Pack565(0, 0, 128));
  EXPECT_EQ(MapViewData.ZBufferColours[0x1250], MapViewData.ZBufferColours[0x50]);
}

// A sections file covering a 12 x 10 map, every section kind 1 with its own pattern.
TTerrainSectionsFile MapSections() {
  TTerrainSectionsFile f;
  f.columns = 10;
  f.rows = 6;
  // Multiplying by 257 repeats the index in both bytes, so the 256 palette entries are all
  // different and a wrong index always shows as a wrong colour.
  for (size_t c = 0; c < 256; ++c) f.palette565[c] = static_cast<uint16_t>(c * 257);
  for (int32_t k = 0; k < f.columns * f.rows; ++k) {
    TSectionRecord s;
    s.kind = 1;
    // A section is 56 x 48 = 2688 pixels. The value is x + 3 * y + 11 * section, so a shift by one
    // column, one row or one section changes the picture: pixel (1, 1) of section 1 is 1 + 3 + 11
    // = 15.
    for (int32_t i = 0; i < 2688; ++i) s.data.push_back(static_cast<uint8_t>((i % 56 + i / 56 * 3 + k * 11) & 255));
    f.sections.push_back(std::move(s));
  }
  return f;
}

TEST_F(Ground, ScrollingDrawsTheSameGroundAsAFullRedraw) {
  FlatMap(12, 10);
  files_.Put("groundbi\\m.gbi", TerrainSectionsToBytes(MapSections()));
  SetView(40, -20, 200, 120);
  InitGround();
  SetTerrainSections("groundbi\\m.gbi");
  ASSERT_TRUE(TerrainSectionsLoaded());
  EXPECT_FALSE(HasNoSections());
  // With sections loaded and no ground picture made, the sections account for all of the reported
  // memory.
  EXPECT_EQ(GroundMemory(), TerrainSectionBytes());
  RedrawGroundNow();
  TRect redrawn;
  ASSERT_TRUE(graphics::rectman_get_or_rect(redrawn));
  // The redrawn rectangle is in map pixels, not layer pixels: the view's corner (40, -20) plus its
  // size of 200 x 120.
  EXPECT_EQ(redrawn, (TRect{40, -20, 240, 100}));

  // The view moves 20 right and 12 down: the layer scrolls, the bands are drawn.
  graphics::rectman_new_frame();
  SetView(60, -8, 200, 120);
  // The scroll is the opposite of the view's movement, because the picture slides left and up when
  // the view goes right and down. It must match the change of view exactly, or the kept part would
  // not join the newly drawn bands.
  graphics::rectman_set_scroll(-20, -12);
  DrawGround();
  std::vector<uint16_t> scrolled;
  for (int32_t y = 0; y < 120; ++y)
    scrolled.insert(scrolled.end(), MapViewData.GroundLayer->Row(y), MapViewData.GroundLayer->Row(y) + 200);
  // The second drawing starts a frame of its own and paints the whole view, which gives the
  // reference for the scrolled pixels saved above.
  graphics::rectman_new_frame();
  RedrawGroundNow();
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 200; ++x)
      ASSERT_EQ(MapViewData.GroundLayer->Row(y)[x], scrolled[static_cast<size_t>(y * 200 + x)]) << x << "," << y;
  }
}

TEST_F(Ground, AGroundPictureMadeFromTheDrawnSections) {
  FlatMap(12, 10);
  files_.Put("m.gbi", TerrainSectionsToBytes(MapSections()));
  SetView(0, 0, 200, 120);
  InitGround();
  SetTerrainSections("m.gbi");
  MakeGroundImageFromView();
  ASSERT_NE(MapViewData.GroundPicture, nullptr);
  EXPECT_TRUE(MapViewData.GroundPictureMode);
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  EXPECT_EQ(MapViewData.GroundPicture->width, b.Right - b.Left);
  EXPECT_EQ(foundation::GameTables.MapView.x, 0);  // the view is back
  // The sections use at most 256 colours, so every one is kept.
  graphics::layer16* whole = graphics::create_layer_zbuffer(b.Right - b.Left, b.Bottom - b.Top, "whole");
  // The view is set to the full pixel bounds so that one call draws the entire map into the layer
  // and layer pixels line up with picture pixels. It is set back afterwards, since the view is
  // shared state.
  SetView(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
  DrawTerrainSections(whole, TRect{0, 0, whole->width, whole->height});
  SetView(0, 0, 200, 120);
  for (int32_t y = 0; y < whole->height; y += 7) {
    for (int32_t x = 0; x < whole->width; x += 5)
      ASSERT_EQ(MapViewData.GroundPicture->palette[MapViewData.GroundPicture->Row(y)[x]], whole->Row(y)[x])
          << x << "," << y;
  }
  graphics::free_layer(whole);
}

TEST_F(Ground, ABrokenSectionsFileLeavesTheGeneratedGround) {
  FlatMap(12, 10);
  std::vector<uint8_t> bytes = TerrainSectionsToBytes(MapSections());
  // The palette's 256 two-byte colours take 512 bytes after the 20 bytes of header, so the first
  // section starts at byte 532 with its kind.
  bytes[20 + 512] = 9;  // the first section's kind
  files_.Put("groundbi\\broken.gbi", bytes);
  SetView(0, 0, 200, 120);
  InitGround();
  SetTerrainSections("groundbi\\broken.gbi");
  EXPECT_FALSE(TerrainSectionsLoaded());
  EXPECT_NE(TerrainSectionsError().find("groundbi\\broken.gbi"), std::string::npos);
  ASSERT_NE(MapViewData.GroundPicture, nullptr);
  EXPECT_TRUE(MapViewData.GroundPictureMode);
  RedrawGroundNow();
  // The view starts at map pixel (0, 0) and the picture at (-56, -96), hence the added 56 and 96.
  // The match shows that drawing falls back to the generated picture.
  EXPECT_EQ(MapViewData.GroundLayer->Row(30)[40],
            MapViewData.GroundPicture->palette[MapViewData.GroundPicture->Row(30 + 96)[40 + 56]]);
}

TEST_F(Ground, ThePictureVariantDrawsThePictureAndTheWaterMarks) {
  FlatMap(12, 10);
  SetView(0, 0, 200, 120);
  InitGround();
  CreateGroundImage256();
  TWaterBitmap water;
  water.width = MapModel.CurrentMap->pixel_bounds.Right - MapModel.CurrentMap->pixel_bounds.Left;
  water.height = MapModel.CurrentMap->pixel_bounds.Bottom - MapModel.CurrentMap->pixel_bounds.Top;
  water.pixels.assign(static_cast<size_t>(water.width) * water.height, 0);
  // Water pixels are stored row by row from the corner of the pixel bounds, so the offsets 96 and
  // 56 lead to map pixel (20, 10), which is also the layer pixel in this view.
  water.pixels[static_cast<size_t>(96 + 10) * water.width + 56 + 20] = 1;   // map pixel (20, 10)
  water.pixels[static_cast<size_t>(96 + 10) * water.width + 56 + 21] = 15;  // (21, 10)
  BuildWaterMap(water);
  RedrawGroundNow();
  EXPECT_EQ(MapViewData.GroundLayer->Row(30)[40],
            MapViewData.GroundPicture->palette[MapViewData.GroundPicture->Row(30 + 96)[40 + 56]]);
  // Water is marked in the high bits of the depth, over the plain ground depth of 32: value 1 sets
  // 0x8000, value 15 sets 0x4000 and value 0 leaves the depth alone.
  EXPECT_EQ(MapViewData.GroundLayer->ZRow(10)[20], 0x8000 + 32);
  EXPECT_EQ(MapViewData.GroundLayer->ZRow(10)[21], 0x4000 + 32);
  EXPECT_EQ(MapViewData.GroundLayer->ZRow(10)[22], 32);
  MapModel.EditorMapSettings.HideTerrain = true;
  RedrawGroundNow();
  EXPECT_EQ(MapViewData.GroundLayer->Row(30)[40], 0);
}

TEST_F(Ground, TheEditorPaintsHexesWithTheirTextures) {
  // The program flag is shared by the process. The checks below are EXPECTs, which do not leave
  // the function, so the flag is put back even when one of them fails.
  const bool saved = foundation::ProcessState.isEditorProgram;
  foundation::ProcessState.isEditorProgram = true;
  FlatMap(12, 10);
  SetView(0, 0, 200, 120);
  InitGround();
  std::vector<uint8_t> record{4, 0, 4, 0};  // a white 4 x 4 texture
  record.resize(4 + 16, 1);
  size_t position = 0;
  const int32_t slot = graphics::add_texture_from_buffer(record, position);
  const TPoint centre = hex2node(3, 2);
  Node(centre.x, centre.y).ground_picture = static_cast<int16_t>(slot);
  RedrawGroundNow();
  EXPECT_EQ(MapViewData.GroundLayer->Row(36)[56], 0xFFFF);  // the centre of hex (3, 2)
  EXPECT_EQ(MapViewData.GroundLayer->ZRow(36)[56], 32);
  EXPECT_EQ(MapViewData.GroundLayer->Row(36)[84], 0);       // hex (4, 2) has no texture
  graphics::free_all_textures();
  foundation::ProcessState.isEditorProgram = saved;
}

// Grass type 1 with two standing kinds and a trampled one, each a set of three
// 4 x 6 frames.
void GrassSets(test_support::MemoryFiles& files) {
  simulation::Definitions.def_grass.types[1].untrampled_count = 2;
  simulation::Definitions.def_grass.types[1].untrampled[1] = "g1";
  simulation::Definitions.def_grass.types[1].untrampled[2] = "g2";
  simulation::Definitions.def_grass.types[1].trampled_count = 1;
  simulation::Definitions.def_grass.types[1].trampled[1] = "g3";
  simulation::Definitions.def_max_grass = 1;
  std::vector<uint16_t> colours(256);
  for (size_t i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(0x0400 + i * 3);
  for (const char* name : {"g1", "g2", "g3"}) {
    std::vector<graphics::PictureRecord> frames;
    for (int f = 0; f < 3; ++f) {
      graphics::PictureRecord p;
      p.width = 4;
      p.height = 6;
      p.x_offset = -2;
      p.y_offset = -5;
      // Each set and frame has its own index: g1 uses 30 to 32, g2 50 to 52 and g3 70 to 72. A
      // drawn pixel therefore tells which picture was chosen.
      std::vector<int16_t> px(24, static_cast<int16_t>(10 + f + 20 * (name[1] - '0')));
      p.data = graphics::EncodeZ(4, 6, px, std::vector<uint8_t>(24, 1));
      frames.push_back(std::move(p));
    }
    files.Put(std::string("grass\\") + name + ".gmz", graphics::WritePictureSet('Z', frames));
    files.Put(std::string("grass\\") + name + ".p16", graphics::WritePalette16(colours));
  }
  // The files have to be in place before the sets are loaded, and the palettes are prepared from
  // the loaded sets. TearDown frees both.
  graphics::load_grass_sets();
  graphics::priprav_palety_travy();
}

TEST_F(Ground, GrassChoosesItsSetByAmountAndUprightness) {
  GrassSets(files_);
  // Uprightness 0 selects the trampled set 2, and 2 or 3 the standing set 1. Within a set the
  // amount picks the kind: amount 1 takes the first standing kind and 15 the second. Set 0 means
  // there is nothing to draw, also for a type out of range.
  EXPECT_EQ(GrassPictureChoice(1, 1, 3).set, 1);
  EXPECT_EQ(GrassPictureChoice(1, 1, 3).kind, 1);
  EXPECT_EQ(GrassPictureChoice(1, 15, 2).kind, 2);
  EXPECT_EQ(GrassPictureChoice(1, 15, 0).set, 2);
  EXPECT_EQ(GrassPictureChoice(1, 15, 0).kind, 1);
  EXPECT_EQ(GrassPictureChoice(2, 5, 3).set, 0);  // a type without pictures
  EXPECT_EQ(GrassPictureChoice(11, 5, 3).set, 0);
}

TEST_F(Ground, GrassIsDrawnFromTheNodesLastDrawnBytes) {
  GrassSets(files_);
  FlatMap(12, 10);
  files_.Put("m.gbi", TerrainSectionsToBytes(MapSections()));
  SetView(0, 0, 200, 120);
  InitGround();
  SetTerrainSections("m.gbi");
  const TPoint node = hex2node(4, 3);
  const TPoint p = node2pixel(node.x, node.y);
  TNodeCell& n = Node(node.x, node.y);
  // The low four bits are the amount and the high bits count the frame from 0, so 0x19 means
  // amount 9 and the second picture of the set.
  n.grass_amount = 0x19;  // amount 9, frame 2
  n.grass_variant = 0xC0;
  n.grass_kind = 2;
  // Drawn before SaveNodeDrawState, so the new grass bytes are not yet the ones drawing reads and
  // the pixel shows the ground alone.
  RedrawGroundNow();
  const uint16_t bare = MapViewData.GroundLayer->Row(p.y - 1)[p.x];
  SaveNodeDrawState();
  RedrawGroundNow();
  const uint16_t grassy = MapViewData.GroundLayer->Row(p.y - 1)[p.x];
  EXPECT_NE(grassy, bare);
  EXPECT_EQ(MapViewData.GroundLayer->ZRow(p.y - 1)[p.x], 32 + 1);  // ground depth and the picture's step
  // Amount 9 of 15 takes the second standing kind, frame 2, the palette of row
  // 4 + roughness and column 3 + slope + 1.
  const uint16_t* palette = graphics::GraphicsState.grass_palettes[1][0][2][static_cast<size_t>(n.roughness + 4)][4];
  // The pixel lies inside the 4 x 6 picture, which reaches 5 rows above the node. Set g2 and the
  // second frame give index 10 + 1 + 40 = 51.
  EXPECT_EQ(grassy, palette[10 + 1 + 20 * 2]);
  MapModel.EditorMapSettings.HideGrass = true;
  RedrawGroundNow();
  EXPECT_EQ(MapViewData.GroundLayer->Row(p.y - 1)[p.x], bare);
}

TEST_F(Ground, NodeRedrawsAndTheNewMapReset) {
  FlatMap(12, 10);
  SetView(0, 0, 200, 120);
  InitGround();
  // Neither sections nor a picture exist yet, which is reported as -1 and not as 0 bytes.
  EXPECT_EQ(GroundMemory(), -1);
  EXPECT_THROW(RequestNodeRedraw(1443, 0), foundation::EAssertionFailed);
  const TPoint node = hex2node(4, 3);
  RequestNodeRedraw(node.x, node.y);
  TRect r;
  ASSERT_TRUE(graphics::rectman_get_gr_rect(r));
  const TPoint p = node2pixel(node.x, node.y);
  // The rectangle reaches 30 pixels above the node but only 10 below it, leaving room for grass
  // that stands up from the node.
  EXPECT_EQ(r, (TRect{p.x - 15, p.y - 30, p.x + 15, p.y + 10}));
  GroundNewMap();
  EXPECT_EQ(MapViewData.GroundLayer->Row(50)[50], graphics::RGBTo16(255, 0, 0));
  EXPECT_EQ(MapViewData.GroundLayer->ZRow(50)[50], 32);
  // InitGround has already run for this view, and a second call without a teardown between them is
  // an error.
  EXPECT_THROW(InitGround(), foundation::EAssertionFailed);
}

TEST_F(Ground, TheFogCopyOfVisibleGroundTakesPixelsAndDepths) {
  FlatMap(12, 10);
  files_.Put("m.gbi", TerrainSectionsToBytes(MapSections()));
  SetView(0, 0, 200, 120);
  InitGround();
  SetTerrainSections("m.gbi");
  RedrawGroundNow();
  // One odd depth is planted so that a copy which merely filled in the plain ground depth would be
  // noticed.
  MapViewData.GroundLayer->ZRow(7)[9] = 0x8025;
  graphics::layer16* objects = graphics::create_layer_zbuffer(200, 120, "objects");
  DrawGroundWithFog(TRect{-50, 0, 300, 160}, objects);  // clipped to the view
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      ASSERT_EQ(objects->Row(y)[x], MapViewData.GroundLayer->Row(y)[x]);
      ASSERT_EQ(objects->ZRow(y)[x], MapViewData.GroundLayer->ZRow(y)[x]);
    }
  }
  graphics::free_layer(objects);
}

TEST_F(Ground, AnimatedItemsFollowTheTick) {
  FlatMap(12, 10);
  files_.Put("m.gbi", TerrainSectionsToBytes(MapSections()));
  for (int f = 0; f < 3; ++f) {
    std::vector<uint8_t> rgb(6 * 4 * 3, static_cast<uint8_t>(40 * (f + 1)));
    files_.Put("groundanim\\a000" + std::to_string(f) + ".bmp", graphics::WriteBitmap24(6, 4, rgb));
  }
  SetView(0, 0, 200, 120);
  InitGround();
  SetTerrainSections("m.gbi");
  // Only the first file is named; the frames a0001 and a0002 are found by counting on from it. The
  // three frames are plain greys of 40, 80 and 120, so the colour tells which one is drawn.
  CreateAnimGround(2, "groundanim\\a0000.bmp", 30, 40);
  RedrawGroundNow();
  EXPECT_EQ(MapViewData.GroundLayer->Row(41)[31], graphics::RGBTo16(40, 40, 40));
  session::SessionValues.current_tick = 7 * 4;  // frame 1
  // Empties the rectangles collected by the full redraw, so that the one read below comes from the
  // animated item alone: its corner (30, 40) plus its size of 6 x 4.
  engine::ResetEngineParts({"rectangle pools"});
  DrawGround();
  EXPECT_EQ(MapViewData.GroundLayer->Row(41)[31], graphics::RGBTo16(80, 80, 80));
  TRect r;
  ASSERT_TRUE(graphics::rectman_get_or_rect(r));
  EXPECT_EQ(r, (TRect{30, 40, 36, 44}));
  MapViewData.EffectOptions[kEO_GroundAnimations] = 0;
  // The tick moves on while the option is off, and the item keeps the frame it last showed. The
  // option is switched on again at the end because it is shared state.
  session::SessionValues.current_tick = 7 * 5;
  DrawGround();
  EXPECT_EQ(MapViewData.GroundLayer->Row(41)[31], graphics::RGBTo16(80, 80, 80));
  MapViewData.EffectOptions[kEO_GroundAnimations] = 1;
}

TEST_F(Ground, ExportsCarryTheRedCross) {
  FlatMap(12, 10);
  files_.Put("m.gbi", TerrainSectionsToBytes(MapSections()));
  SetView(0, 0, 64, 48);
  InitGround();
  SetTerrainSections("m.gbi");
  const test_support::TempFolder temp("map");
  const std::filesystem::path host = temp.Host("ground.bmp");
  ExportGround(platform::HostToEngine(host.string()));
  std::ifstream in(host, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const graphics::TBitmapImage image = graphics::ReadBitmap(bytes, "export");
  ASSERT_EQ(image.width, 64);
  auto at = [&](int32_t x, int32_t y) {
    // The image holds three bytes per pixel, red first, in rows of 64 pixels, so pixel (20, 5)
    // starts at byte (5 * 64 + 20) * 3 = 1020.
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 3];
    return graphics::RGB8{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(20, 5), (graphics::RGB8{255, 0, 0}));
  EXPECT_EQ(at(35, 20), (graphics::RGB8{255, 0, 0}));
  // A point off the cross must carry the layer's own colour, so the cross is laid over the ground
  // and does not replace it.
  EXPECT_EQ(at(50, 40), graphics::Unpack16(MapViewData.GroundLayer->Row(40)[50]));
  EXPECT_THROW(ExportGround("\\no_such_folder_quel\\x.bmp"), foundation::EInOutError);
}

}  // namespace
}  // namespace map
