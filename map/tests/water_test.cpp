// Water: wave segments drawn from stream 8, wave steps and speeds, the wanted
// number of animations, the wave sprite over water and dry ground, tracing paths
// from a water bitmap, and the water image file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/picture_writer.h"
#include "test_support/memory_files.h"
#include "map/tests/map_test_support.h"
#include "platform/host_paths.h"
#include "test_support/temp_folder.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "foundation/random_streams.h"

namespace map {
namespace {

// A path of n steps in direction 2 (right), all of speed class speed.
TWavePath Straight(int32_t x, int32_t y, int32_t n, int32_t speed, int32_t look = 0) {
  // A step byte holds the direction in its low bits and the speed class from bit 4 up, so class 3
  // to the right is 2 + 48 = 50. Bit 3 marks a stop, and a class above 15 would not fit in the
  // byte.
  return TWavePath{x, y, look, std::vector<uint8_t>(static_cast<size_t>(n), static_cast<uint8_t>(2 | speed << 4))};
}

class Water : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    CreateMap(40, 30);
  }
  void TearDown() override {
    // The wave sets are global, so a set loaded by one test would otherwise be seen by the next.
    for (auto& set : graphics::GraphicsSets.waves) set.reset();
    MapTest::TearDown();
  }
  // Wave set 0 with six 9 x 5 E pictures, every byte 'value'.
  static void WavePictures(uint8_t value) {
    std::vector<graphics::PictureRecord> pictures;
    // Six pictures, because a wave draws its target picture from 1 to 6.
    for (int k = 0; k < 6; ++k) {
      graphics::PictureRecord p;
      p.width = 9;
      p.height = 5;
      p.data = graphics::EncodeE(9, 5, std::vector<uint8_t>(45, value));
      pictures.push_back(std::move(p));
    }
    auto set = std::make_unique<graphics::TPicSet>("misc\\vlnky\\vlnka_2.gmq", true, "");
    ASSERT_TRUE(set->load_picfile_image("misc\\vlnky\\vlnka_2.gmq", graphics::WritePictureSet('E', pictures)));
    graphics::GraphicsSets.waves[0] = std::move(set);
  }
};

TEST_F(Water, ASegmentIsDrawnFromStreamEight) {
  SetWavePaths({Straight(10, 20, 30, 0), Straight(100, 50, 120, 3)});
  foundation::RandomState.RandomStreams[8] = 4242;
  ASSERT_TRUE(StartWaveAnim(1));
  // Taken as a copy before the stream is set back, so the replay below is compared with what
  // StartWaveAnim stored.
  const TWaveAnim a = MapViewData.WaveAnims[1];

  // The same draws, in the same order, until a segment longer than 40 steps.
  foundation::RandomState.RandomStreams[8] = 4242;
  for (;;) {
    const int32_t path = foundation::RandStream8(2) + 1;
    const int32_t n = path == 1 ? 30 : 120;
    // Both points lie in 0..n - 1 and are sorted afterwards, so the longest possible segment is n
    // - 1 steps. They are separate statements of one declaration, which fixes the order of the two
    // draws.
    const int32_t s1 = foundation::RandStream8(n), s2 = foundation::RandStream8(n);
    const int32_t first = std::min(s1, s2), last = std::max(s1, s2), segment = last - first;
    // The fade is at least 20 steps and leaves 20 for the other end: a segment of 41 gives 20 or
    // 21, and from 60 on the range is 20 to 40.
    const int32_t fade = segment > 60 ? foundation::RandStream8(21) + 20 : foundation::RandStream8(segment - 39) + 20;
    const int32_t to = foundation::RandStream8(6) + 1;
    // The length is tested only after the fade and the picture have been drawn. Skipping those two
    // draws for a rejected segment would shift the stream, and every later value would differ.
    if (segment <= 40) continue;
    EXPECT_EQ(a.path, path);
    EXPECT_EQ(a.first_step, first);
    EXPECT_EQ(a.last_step, last);
    EXPECT_EQ(a.current_step, first);
    EXPECT_EQ(a.x, (path == 1 ? 10 : 100) + first);  // the steps before the first walked
    EXPECT_EQ(a.y, path == 1 ? 20 : 50);
    EXPECT_EQ(a.fade_length, fade);
    EXPECT_EQ(a.picture_to, to);
    EXPECT_EQ(a.picture_from, 0);
    break;
  }
  // Thirty steps allow a segment of at most 29, so path 1 is rejected whenever it is drawn.
  EXPECT_EQ(a.path, 2);  // the short path never gives a long enough segment
}

TEST_F(Water, StepsFollowTheSpeedClassOfTheirPixels) {
  for (const auto& [speed, moves] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
           {0, {0, 0, 1, 1, 2, 2}},     // 32 a tick: a step when the sum passes 64
           {15, {1, 3, 5, 7, 9, 11}}})  // 122 a tick
  {
    SetWavePaths({Straight(100, 60, 400, speed)});
    // Filled in by hand to keep random draws out of the test. The values follow the order of the
    // fields in TWaveAnim, so reordering that type changes their meaning here. The segment of 390
    // steps is far longer than the six ticks can walk.
    MapViewData.WaveAnims[1] = TWaveAnim{1, 0, 390, 0, 0, 100, 60, 0, 0, 0, 1000, 0, 1};
    for (size_t tick = 0; tick < moves.size(); ++tick) {
      StepWaveAnim(1);
      EXPECT_EQ(MapViewData.WaveAnims[1].x, 100 + moves[tick]) << "speed " << speed << " tick " << tick;
      EXPECT_EQ(MapViewData.WaveAnims[1].current_step, moves[tick]);
    }
  }
}

TEST_F(Water, AStopStepOrAWalkOffTheMapEndsTheWave) {
  TWavePath stop = Straight(100, 60, 200, 15);
  // Sets the stop bit on step 3 and leaves its direction and speed as they were.
  stop.steps[3] |= 8;
  // Right to left along the top of the map's pixel bounds, then out of them.
  TWavePath out{-40, -90, 0, std::vector<uint8_t>(100, static_cast<uint8_t>(6 | 15 << 4))};
  SetWavePaths({stop, out});
  MapViewData.WaveAnims[1] = TWaveAnim{1, 0, 150, 0, 0, 100, 60, 0, 0, 0, 1000, 0, 1};
  StepWaveAnim(1);
  StepWaveAnim(1);
  // At class 15 the two ticks take one and then two steps, which puts the wave right before the
  // stop step.
  EXPECT_EQ(MapViewData.WaveAnims[1].x, 103);
  EXPECT_EQ(MapViewData.WaveAnims[1].current_step, 3);
  StepWaveAnim(1);  // the stop step: a new segment, which never lies past the stop
  const TWaveAnim& a = MapViewData.WaveAnims[1];
  EXPECT_EQ(a.speed, 0);
  EXPECT_EQ(a.current_step, a.first_step);
  // The new segment is drawn from both paths, so the limit set by the stop applies only if path 1
  // came up again.
  if (a.path == 1) {
    EXPECT_LE(a.first_step, 3);
  }

  MapViewData.WaveAnims[2] = TWaveAnim{2, 0, 90, 0, 0, -40, -90, 0, 0, 0, 1000, 0, 1};
  // Twelve ticks at 122 would take 22 steps to the left and reach x = -62. The bound is checked
  // after every tick, so a position outside the map may not show even once before the wave starts
  // anew.
  for (int tick = 0; tick < 12; ++tick) {
    StepWaveAnim(2);
    ASSERT_GE(MapViewData.WaveAnims[2].x, MapModel.CurrentMap->pixel_bounds.Left) << "tick " << tick;
  }
}

TEST_F(Water, TheWantedNumberOfAnimations) {
  SetWavePaths({Straight(100, 60, 300, 5)});
  StepWaves();
  EXPECT_EQ(MapViewData.WaveAnimCount, 0);
  // The count is a target that each StepWaves call works towards at once, both upwards and
  // downwards.
  MapViewData.WaveSettings.count = 5;
  StepWaves();
  EXPECT_EQ(MapViewData.WaveAnimCount, 5);
  MapViewData.WaveSettings.count = 2;
  StepWaves();
  EXPECT_EQ(MapViewData.WaveAnimCount, 2);
  MapViewData.WaveSettings.count = 500;
  StepWaves();
  // A wish beyond the number of slots is cut to that number.
  EXPECT_EQ(MapViewData.WaveAnimCount, kWaveSlots);
}

TEST_F(Water, PathsWithoutALongSegmentAnimateNothing) {
  // Forty-one steps allow a segment of 40 at most, and a wave needs more than 40, so this is the
  // longest path that can never carry one.
  SetWavePaths({Straight(100, 60, 41, 5), Straight(100, 80, 12, 5)});
  EXPECT_FALSE(StartWaveAnim(1));
  MapViewData.WaveSettings.count = 10;
  StepWaves();
  EXPECT_EQ(MapViewData.WaveAnimCount, 0);
  StepWaves();  // and does not try again until the paths change
  EXPECT_EQ(MapViewData.WaveAnimCount, 0);
  SetWavePaths({Straight(100, 60, 300, 5)});
  StepWaves();
  // Setting new paths lifts the block that the failed attempt left behind, while the wanted count
  // of 10 is still in force.
  EXPECT_EQ(MapViewData.WaveAnimCount, 10);
}

TEST_F(Water, TheSpriteBlendsOnlyOverWater) {
  WavePictures(100);
  SetWavePaths({Straight(30, 20, 300, 5)});
  MapViewData.WaveAnims[1] = TWaveAnim{1, 0, 200, 0, 0, 30, 20, 0, 0, 10, 20, 2, 3};
  SetView(0, 0, 64, 48);
  graphics::layer16* layer = graphics::create_layer_zbuffer(64, 48, "water");
  const uint16_t ground = graphics::RGBTo16(40, 80, 120);
  graphics::clear_layer(layer, ground);
  graphics::clear_layer_zbuffer(layer, 32);
  // The high bits of a depth value mark the ground: 0x8000 is water and 0x4000 shore, with the
  // depth itself below them. Only pixels with one of these marks take the wave's colour.
  for (int32_t x = 30; x < 40; ++x) layer->ZRow(20)[x] = 0x8000 | 32;  // water right of the centre
  layer->ZRow(21)[30] = 0x4000 | 32;                                   // shore
  const TRect r = DrawWaveAnim(1, layer, 1);
  // The 9 x 5 picture is centred on the wave at (30, 20): 30 - 4 = 26 and 20 - 2 = 18. The right
  // and bottom edges are exclusive.
  EXPECT_EQ(r, (TRect{26, 18, 35, 23}));
  // b = 10 x 255 / 20 = 127; F = 155 x 127 + 155 x 128; alpha = F div 3 div 255.
  const int32_t alpha = (155 * 127 + 155 * 128) / 3 / 255, keep = 255 * (256 - alpha) / 256;
  const graphics::RGB8 c = graphics::Unpack16(ground);
  const graphics::RGB8 w = graphics::UnpackColorRef(static_cast<uint32_t>(MapViewData.WaveSettings.colour));
  const uint16_t blended = graphics::RGBTo16(static_cast<uint8_t>((c.r * keep + w.r * alpha) / 256),
                                             static_cast<uint8_t>((c.g * keep + w.g * alpha) / 256),
                                             static_cast<uint8_t>((c.b * keep + w.b * alpha) / 256));
  EXPECT_EQ(layer->Row(20)[30], blended);
  EXPECT_EQ(layer->Row(21)[30], blended);
  // This pixel lies inside the sprite's rectangle but has no water mark, so the mark and not the
  // rectangle decides.
  EXPECT_EQ(layer->Row(20)[29], ground);  // dry
  EXPECT_EQ(layer->Row(20)[35], ground);  // water beside the sprite
  // Without a layer nothing is painted, yet the same rectangle comes back, so the covered area can
  // be asked for on its own.
  EXPECT_EQ(DrawWaveAnim(1, nullptr, 0), r);

  // A divisor of 0 counts as 1.
  MapViewData.WaveSettings.divisor = 0;
  // Only the colours are cleared. The water marks in the depth buffer stay, and the second draw
  // depends on them.
  graphics::clear_layer(layer, ground);
  DrawWaveAnim(1, layer, 1);
  // With the divisor taken as 1, alpha is the full 155 and keep is 255 x 101 / 256 = 100.
  const int32_t strong = std::min((155 * 127 + 155 * 128) / 255, 255), k2 = 255 * (256 - strong) / 256;
  EXPECT_EQ(layer->Row(20)[31], graphics::RGBTo16(static_cast<uint8_t>((c.r * k2 + w.r * strong) / 256),
                                                  static_cast<uint8_t>((c.g * k2 + w.g * strong) / 256),
                                                  static_cast<uint8_t>((c.b * k2 + w.b * strong) / 256)));
  graphics::free_layer(layer);
}

TEST_F(Water, PathsAreTracedFromTheWaterBitmap) {
  TWaterBitmap bitmap{12, 6, std::vector<uint8_t>(72, 1)};
  auto at = [&](int x, int y) -> uint8_t& { return bitmap.pixels[static_cast<size_t>(y * 12 + x)]; };
  at(0, 0) = at(11, 0) = 15;
  // A path starts at a pixel of value 2 + look. Each further pixel is 16 + speed class, and
  // tracing moves on to the neighbour that carries such a value.
  at(1, 2) = 2 + 3;  // a path of look 3 starting here
  at(2, 2) = 16 + 4;
  at(3, 3) = 16 + 9;
  at(4, 3) = 16 + 1;
  at(5, 2) = 16 + 15;
  at(6, 2) = 16;
  BuildWaterMap(bitmap);
  ASSERT_EQ(MapViewData.WavePaths.size(), 1u);
  const TWavePath& p = MapViewData.WavePaths[0];
  // Path positions are map pixels, shifted from bitmap pixels by 56 to the left and 96 up.
  EXPECT_EQ(p.x, 1 - 56);
  EXPECT_EQ(p.y, 2 - 96);
  EXPECT_EQ(p.look, 3);
  // The direction of a step comes from the offset between two path pixels: 2 is right, 3 is right
  // and down, 1 is right and up. The start pixel carries no speed, so six path pixels give five
  // steps.
  EXPECT_EQ(p.steps, (std::vector<uint8_t>{2 | 4 << 4, 3 | 9 << 4, 2 | 1 << 4, 1 | 15 << 4, 2 | 0 << 4}));
  ASSERT_NE(MapViewData.WaterMap, nullptr);
  // The map is a layer of 16-bit words with one byte per water pixel, so 12 pixels take 6 words.
  EXPECT_EQ(MapViewData.WaterMap->width, 6);
  const auto* row0 = reinterpret_cast<const uint8_t*>(MapViewData.WaterMap->Row(0));
  const auto* row2 = reinterpret_cast<const uint8_t*>(MapViewData.WaterMap->Row(2));
  EXPECT_EQ(row0[0], 0x40);
  EXPECT_EQ(row0[1], 0x80);
  EXPECT_EQ(row2[5], 0x80);  // path pixels are water

  bitmap.pixels[7] = 12;  // no such value
  EXPECT_THROW(BuildWaterMap(bitmap), foundation::EAssertionFailed);
}

TEST_F(Water, WaterImagesRoundTripAndDamagedOnesAreRefused) {
  // The width counts 16-bit words: 3 words need 6 bytes, and the row length of 8 includes two
  // bytes of padding.
  TWaterImage image{3, 2, 8, std::vector<uint8_t>(16), {Straight(1, 2, 5, 3, 4)}};
  for (size_t i = 0; i < image.rows.size(); ++i) image.rows[i] = static_cast<uint8_t>(i * 9);
  const std::vector<uint8_t> bytes = WaterImageToBytes(image);
  const TWaterImage back = WaterImageFromBytes(bytes, "w.wi");
  EXPECT_EQ(back.rows, image.rows);
  EXPECT_EQ(back.paths, image.paths);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* what;
  };
  auto put = [](std::vector<uint8_t>& v, size_t at, int32_t value) {
    // Writes a 32-bit value with its low byte first, the order the image file uses for its
    // numbers.
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  };
  const std::vector<Case> cases = {
      {"negative width", [&](auto& v) { put(v, 0, -1); }, "water image of -1 x 2"},
      {"short rows", [&](auto& v) { put(v, 8, 5); }, "with 5 bytes a row"},
      {"rows past the end", [&](auto& v) { put(v, 4, 30000); }, "bytes needed"},
      {"257 paths", [&](auto& v) { put(v, 12 + 16, 257); }, "prilis mnoho vlnek!!"},
      {"cut block", [&](auto& v) { v.resize(v.size() - 2); }, "bytes needed"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> v = bytes;
    c.damage(v);
    try {
      WaterImageFromBytes(v, "w.wi");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << c.name << ": " << e.what();
      // A result of 0 means that the message begins with the file name.
      EXPECT_EQ(std::string(e.what()).rfind("w.wi: ", 0), 0u) << e.what();
    }
  }

  test_support::MemoryFiles files;
  files.Put("maps\\w.wi", bytes);
  LoadWaterImage("maps\\w.wi");
  ASSERT_NE(MapViewData.WaterMap, nullptr);
  EXPECT_EQ(MapViewData.WaterMap->width, 3);
  // Byte 5 of row 1 is byte 8 + 5 = 13 of the data, which was filled with 9 times its index.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(MapViewData.WaterMap->Row(1))[5], 13 * 9);
  EXPECT_EQ(MapViewData.WavePaths, image.paths);

  // Saved and read back through a file.
  const test_support::TempFolder temp("map");
  const std::filesystem::path host = temp.Host("water.wi");
  // Saves the map and paths currently loaded, so this relies on the LoadWaterImage call above.
  SaveWaterImage(platform::HostToEngine(host.string()));
  std::ifstream in(host, std::ios::binary);
  const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
  const TWaterImage again = WaterImageFromBytes(saved, "saved.wi");
  EXPECT_EQ(again.width, 3);
  EXPECT_EQ(again.rows[static_cast<size_t>(again.row_bytes) + 5], 13 * 9);
  EXPECT_EQ(again.paths, image.paths);
}

TEST_F(Water, WaterBitmapsAndPicturesFromTheDataChain) {
  test_support::MemoryFiles files;
  graphics::TBitmapImage eight;
  eight.bits = 8;
  eight.width = 4;
  eight.height = 2;
  eight.indices = {0, 1, 15, 1, 1, 1, 1, 0};
  files.Put("water.bmp", graphics::WriteBitmap8(eight));
  LoadWaterBitmap("water.bmp");
  ASSERT_NE(MapViewData.WaterMap, nullptr);
  const auto* row = reinterpret_cast<const uint8_t*>(MapViewData.WaterMap->Row(0));
  EXPECT_EQ((std::vector<uint8_t>{row[0], row[1], row[2], row[3]}), (std::vector<uint8_t>{0, 0x80, 0x40, 0x80}));
  files.Put("water24.bmp", graphics::WriteBitmap24(2, 1, std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
  LoadWaterBitmap("water24.bmp");  // not 8-bit: ignored
  // Still the width from water.bmp, 4 pixels in 2 words; the 24-bit file would have given 1.
  EXPECT_EQ(MapViewData.WaterMap->width, 2);
  // A picture: each pixel one byte, dark pixels (top bit clear) water.
  LoadWaterPicture("water24.bmp");
  ASSERT_NE(MapViewData.WaterMap, nullptr);
  EXPECT_EQ(MapViewData.WaterMap->width, 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(MapViewData.WaterMap->Row(0));
  EXPECT_EQ(bytes[0], 31);                       // white
  // Black gives (93 + 1) with the top bit set, which is 222. The stored byte thus has the top bit
  // set for water, the reverse of the picture's own value.
  EXPECT_EQ(bytes[1], ((31 * 2 + 31) + 1) | 128);  // black
  EXPECT_THROW(LoadWaterBitmap("..\\water.bmp"), foundation::EBadName);

  // Damaged bitmaps are refused naming the file and the pixel; the water map and
  // the paths stay as they were.
  LoadWaterBitmap("water.bmp");
  SetWavePaths({Straight(1, 2, 50, 1)});
  const std::vector<TWavePath> paths = MapViewData.WavePaths;
  // Kept as a pointer to show that a refused bitmap does not even replace the layer by an equal
  // one.
  const graphics::layer16* map = MapViewData.WaterMap;
  struct Case {
    const char* name;
    std::function<void(graphics::TBitmapImage&)> damage;
    const char* what;
  };
  const std::vector<Case> cases = {
      {"value 12", [](auto& b) { b.indices[6] = 12; }, "bad.bmp: water bitmap value 12 at (2, 1)"},
      {"257 wave starts",
       [](auto& b) {
         b.width = 300;
         b.indices.assign(600, 1);
         // Each pixel of value 2 is a start of its own with look 0. The 257 of them fill columns 0
         // to 256 of row 1, so the first one too many is at (256, 1).
         for (size_t x = 0; x < 257; ++x) b.indices[300 + x] = 2;
       },
       "bad.bmp: prilis mnoho vlnek!! (a wave start at (256, 1) beyond the 256th)"},
  };
  for (const Case& c : cases) {
    graphics::TBitmapImage bad = eight;
    c.damage(bad);
    files.Put("bad.bmp", graphics::WriteBitmap8(bad));
    try {
      LoadWaterBitmap("bad.bmp");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const foundation::ELoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.what) << c.name;
    }
    EXPECT_EQ(MapViewData.WaterMap, map) << c.name;
    EXPECT_EQ(MapViewData.WavePaths, paths) << c.name;
  }
}

}  // namespace
}  // namespace map
