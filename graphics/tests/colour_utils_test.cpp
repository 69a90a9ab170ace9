/*
 * Exercises the 16-bit colour helpers: packing in 5-6-5 and 5-5-5, hue conversions, software
 * gamma, layer shrinking and palette registration. The general packing functions follow the global
 * GraphicsState.use565, so tests whose result depends on the format set it first and the fixture
 * puts it back. Many expected values are what remains after packing, which drops the low three
 * bits of a channel, or two for green in 5-6-5.
 */
#include "graphics/layers/colour_utils.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/host_paths.h"
#include "test_support//program_folder.h"
#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

namespace {

class Colours : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GraphicsState.use565; }
  void TearDown() override {
    GraphicsState.use565 = saved_;
    // The gamma is global too; without this the next test would start with the table built last.
    ResetSoftwareGamma();
  }
  bool saved_ = false;
};

}  // namespace

TEST_F(Colours, PackingAndUnpacking) {
  GraphicsState.use565 = true;
  EXPECT_EQ(RGBTo16(255, 255, 255), 0xFFFF);
  // Unpacking does not fill the low bits: 31 becomes 248 and 63 becomes 252, so white does not
  // come back as 255.
  EXPECT_EQ(Unpack16(0xFFFF), (RGB8{248, 252, 248}));
  EXPECT_EQ(ColorRefTo16(MakeRGB(255, 0, 0)), 0xF800);
  EXPECT_EQ(ColorRefTo16(0x00FF00FF), 0xF81F);  // blue in bits 16..23
  GraphicsState.use565 = false;
  EXPECT_EQ(RGBTo16(255, 255, 255), 0x7FFF);
  EXPECT_EQ(Unpack16(1 << 10), (RGB8{8, 0, 0}));  // red 1, green 0
  // With bit 15 set, red reads as 63, or 504 after scaling. Unpack16 holds that at 255, while
  // Unpack555 keeps its low byte, 0xF8.
  EXPECT_EQ(Unpack16(0xFFFF).r, 255);              // bit 15 limited to 255
  EXPECT_EQ(Unpack555(0xFFFF).r, 0xF8);            // the byte drops bits above 7
  EXPECT_EQ(ColorRefTo16(MakeRGB(0, 255, 0)), 0x03E0);
  EXPECT_EQ(Color16ToRGB(0x7C00), MakeRGB(248, 0, 0));
  // The two functions differ in blue: 0x12345678 shifted right by 16 is 0x1234, which the first
  // holds at 255 and the second cuts to 0x34.
  EXPECT_EQ(UnpackColorRef(0x12345678), (RGB8{0x78, 0x56, 255}));
  EXPECT_EQ(UnpackRGB888(0x12345678), (RGB8{0x78, 0x56, 0x34}));
  // The first real ends up as the last argument of Pack555; 300 is held at 255 and -5 at 0.
  EXPECT_EQ(PackReals16(300.0, -5.0, 127.5), Pack555(128, 0, 255));  // 127.5 rounds to even
  EXPECT_EQ(rgb565_to_555(0xFFFF), 0x7FFF);
  EXPECT_EQ(rgb565_to_555(0x07E0), 0x03E0);
  EXPECT_EQ(Pack565(8, 4, 8), 0x0821);
}

TEST_F(Colours, HueSaturationValue) {
  EXPECT_EQ(RGBToHSV(255, 0, 255), (HSV{300, 100, 100}));
  EXPECT_EQ(RGBToHSV(0, 0, 0), (HSV{0, 0, 0}));
  EXPECT_EQ(RGBToHSV(0, 255, 0), (HSV{120, 100, 100}));
  EXPECT_EQ(RGBToHSV(255, 128, 0).hue, 30);
  EXPECT_EQ(HSVToRGB(120, 100, 100), (RGB8{0, 255, 0}));
  EXPECT_EQ(HSVToRGB(0, 0, 50), (RGB8{128, 128, 128}));  // Round(127.5) = 128
  // Pure and secondary hues survive the round trip.
  for (const RGB8 c : {RGB8{255, 0, 0}, RGB8{0, 0, 255}, RGB8{255, 255, 0}, RGB8{0, 255, 255}}) {
    // Whole percentages lose nothing here because each channel is 0 or 255. A grey of 200 would be
    // 78 percent and come back as 199.
    const HSV h = RGBToHSV(c.r, c.g, c.b);
    EXPECT_EQ(HSVToRGB(h.hue, h.saturation, h.value), c);
  }
  EXPECT_EQ(HSLToRGB(0.0, 1.0, 0.5), (RGB8{255, 0, 0}));
  // 127.5 is cut to 127 here, where HSVToRGB above rounds it to 128.
  EXPECT_EQ(HSLToRGB(0.5, 0.0, 0.5), (RGB8{127, 127, 127}));
  EXPECT_EQ(CeilUp(2.0), 2);
  EXPECT_EQ(CeilUp(2.1), 3);
  EXPECT_DOUBLE_EQ(PowerReal(0, 3), 0);
  EXPECT_NEAR(PowerReal(2, 10), 1024, 1e-9);
}

TEST_F(Colours, SoftwareGammaClampsBothWays) {
  GraphicsState.use565 = true;
  // Type 0 takes the value as a power in hundredths; type 1 adds the value to each channel.
  BuildSoftwareGammaFrom(100, 0);  // the identity
  for (uint32_t c : {0x0000u, 0x1234u, 0xF800u, 0xFFFFu}) {
    uint16_t v = static_cast<uint16_t>(c);
    ApplySoftwareGamma(v);
    EXPECT_EQ(v, c);
  }
  BuildSoftwareGammaFrom(500, 1);  // adds 500: everything white
  uint16_t v = 0x0000;
  ApplySoftwareGamma(v);
  EXPECT_EQ(v, 0xFFFF);
  BuildSoftwareGammaFrom(-40, 1);  // subtracts 40, never below 0
  v = Pack565(32, 200, 16);
  ApplySoftwareGamma(v);
  EXPECT_EQ(v, Pack565(0, 160, 0));
  BuildSoftwareGammaFrom(-100, 0);  // a negative power would pass 255: held there
  v = Pack565(8, 0, 0);
  ApplySoftwareGamma(v);
  EXPECT_EQ(Unpack16(v).r, 248);
  EXPECT_EQ(Unpack16(v).g, 0);
  BuildSoftwareGammaFrom(0, 0);  // gamma 0 leaves colours alone
  v = 0x1234;
  ApplySoftwareGamma(v);
  EXPECT_EQ(v, 0x1234);
}

TEST_F(Colours, SoftwareGammaComesFromTheProfile) {
  test_support::TempProgramFolder folder("gamma");
  foundation::GameTables.ProfileRegTree.reset();
  ResetSoftwareGamma();
  uint16_t v = 0x4321;
  ApplySoftwareGamma(v);  // no profile yet: the defaults, the identity
  EXPECT_EQ(v, 0x4321);
  foundation::SetProfile(u"Gamma");
  foundation::GameTables.ProfileRegTree->WriteInteger("Software gamma", 8);
  foundation::GameTables.ProfileRegTree->WriteInteger("Software gamma type", 1);
  GraphicsState.use565 = true;
  // Reset after the values are written, so that the next ApplySoftwareGamma uses them and adds 8
  // to black.
  ResetSoftwareGamma();
  v = Pack565(0, 0, 0);
  ApplySoftwareGamma(v);
  EXPECT_EQ(v, Pack565(8, 8, 8));
  // Dropped before TearDown resets the gamma, so later tests get the defaults again.
  foundation::GameTables.ProfileRegTree.reset();
}

TEST_F(Colours, ShrinkingAveragesForEveryPowerOfTwo) {
  std::mt19937 rng(3);
  for (const bool f565 : {false, true}) {
    GraphicsState.use565 = f565;
    for (const int factor : {1, 2, 4, 8, 16}) {
      layer16* src = create_layer(32, 32, "src");
      layer16* dst = create_layer(32 / factor, 32 / factor, "dst");
      // In 5-5-5 bit 15 is kept clear; a set bit would push red past five bits, where Unpack16
      // holds it at 255 and spoils the mean.
      for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) src->Row(y)[x] = static_cast<uint16_t>(rng() & (f565 ? 0xFFFF : 0x7FFF));
      ShrinkLayerByShift(factor, src, dst);
      for (int32_t by = 0; by < 32 / factor; ++by)
        for (int32_t bx = 0; bx < 32 / factor; ++bx) {
          uint64_t r = 0, g = 0, b = 0;
          for (int j = 0; j < factor; ++j)
            for (int i = 0; i < factor; ++i) {
              const RGB8 c = Unpack16(src->Row(by * factor + j)[bx * factor + i]);
              r += c.r, g += c.g, b += c.b;
            }
          const uint64_t n = static_cast<uint64_t>(factor) * factor;
          const RGB8 got = Unpack16(dst->Row(by)[bx]);
          // The mean of each channel, truncated to the channel's bits.
          EXPECT_EQ(got, Unpack16(RGBTo16(static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                                          static_cast<uint8_t>(b / n))))
              << "factor " << factor << (f565 ? " 565" : " 555");
        }
      free_layer(src);
      free_layer(dst);
    }
  }
}

TEST_F(Colours, ShrinkLayerAndRect) {
  GraphicsState.use565 = true;
  layer16* src = create_layer(8, 8, "src");
  layer16* dst = create_layer(4, 4, "dst");
  clear_layer(src, 0xFFFF);
  ShrinkLayer(2, src, dst);
  EXPECT_EQ(dst->Row(3)[3], 0xFFFF);  // white stays white
  layer16* narrow = create_layer(3, 4, "narrow");
  ShrinkLayer(2, src, narrow);  // narrower than the result: nothing happens
  EXPECT_EQ(narrow->Row(0)[0], 0);
  src->Row(4)[4] = 0;  // one black pixel in the block at (1, 1) of factor 4
  clear_layer(dst, 0);
  // The corner of the rectangle maps to the origin of the target, so block (1, 1) lands at (0, 0).
  // 15/16 of 248 is 232.5 and of 252 is 236.25.
  ShrinkLayerRect(4, {4, 4, 8, 8}, src, dst);
  EXPECT_EQ(dst->Row(0)[0], Pack565(232, 236, 232));  // 15/16 of each channel, truncated
  EXPECT_EQ(dst->Row(0)[1], 0);                       // one block only
  ShrinkLayerRect(4, {4, 4, 400, 400}, src, dst);     // held to the source
  for (layer16* l : {src, dst, narrow}) free_layer(l);
}

TEST_F(Colours, PaletteRegistryAndFogTwins) {
  GraphicsState.use565 = true;
  uint16_t* p = new_palette16();
  p[0] = 0xFFFF;
  p[1] = 0xF800;
  // Registering keeps a copy of the colours, which restore_registered_palette brings back below.
  register_palette(p, 6, 2, "human", 1);
  ASSERT_EQ(registered_palette_count(), 1u);
  EXPECT_EQ(registered_palette(0)->kind, 6);
  EXPECT_EQ(registered_palette(0)->name, "human");
  // The fog twin of red: d = 4 x 248 div 30 = 33; (33 + 62, 33, 33).
  EXPECT_EQ(p[257], RGBTo16(95, 33, 33));
  p[1] = 0;
  restore_registered_palette(p);
  EXPECT_EQ(p[1], 0xF800);
  uint16_t* q = new_palette16();
  q[5] = Pack565(240, 120, 60);
  make_red_green_palette(q);
  // Blue 60 is stored as 56, hence the sum of 416. The mean goes to red in the lower half and to
  // green 256 entries up.
  EXPECT_EQ(q[5], RGBTo16(138, 0, 0));  // (240 + 120 + 56) div 3
  EXPECT_EQ(q[256 + 5], RGBTo16(0, 138, 0));
  unregister_palette(p, true);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(registered_palette_count(), 0u);
  unregister_palette(q, true);
}
