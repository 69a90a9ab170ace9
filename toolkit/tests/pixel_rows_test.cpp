// Pixel row conversions and the single-colour packers.
#include "toolkit/pixel_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_state.h"

namespace toolkit {
namespace {

// Each channel moves up to eight bits and the freed low bits become ones, so black turns into
// 0x070707 and not 0. In the 565 format green has six bits and only two to fill, hence 0x070307.
TEST(PixelRows, WideningFillsTheLowBitsWithOnes) {
  const std::vector<uint16_t> row{0x7FFF, 0x0000, 0x7C00, 0x03E0};
  std::vector<uint32_t> out(row.size());
  Conv555To32(row.data(), out.data(), row.size());
  EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFFFF, 0x070707, 0xFF0707, 0x07FF07}));
  const std::vector<uint16_t> row565{0xFFFF, 0x0000, 0x07E0, 0x001F};
  Conv565To32(row565.data(), out.data(), row565.size());
  EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFFFF, 0x070307, 0x07FF07, 0x0703FF}));
}

TEST(PixelRows, NarrowingDropsTheLowBitsAndKeepsAlphaWhereAsked) {
  // For 0x80102030 the channels 0x10, 0x20 and 0x30 shrink to 2, 4 and 6, which pack to 0x0886 in
  // 555 and, with green as 8, to 0x1106 in 565. The top bit of a 555 pixel is the lowest bit of
  // alpha: alpha 1 gives 0xFFFF, but 0x80 leaves it clear.
  const std::vector<uint32_t> row{0x01FFFFFF, 0x00FFFFFF, 0x80102030, 0x00000007};
  std::vector<uint16_t> out(row.size());
  Conv32To555(row.data(), out.data(), row.size());
  EXPECT_EQ(out, (std::vector<uint16_t>{0xFFFF, 0x7FFF, 0x0886, 0x0000}));
  Conv32To565(row.data(), out.data(), row.size());
  EXPECT_EQ(out, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0x1106, 0x0000}));
  std::vector<uint8_t> alpha(row.size());
  ConvertRGBA32To565A(row.data(), out.data(), row.size(), alpha.data());
  EXPECT_EQ(alpha, (std::vector<uint8_t>{1, 0, 0x80, 0}));
  EXPECT_EQ(out[2], 0x1106);
  ConvertRGBA32To555A(row.data(), out.data(), row.size(), alpha.data());
  EXPECT_EQ(out[0], 0xFFFF);
  EXPECT_EQ(out[2], 0x0886);
}

TEST(PixelRows, TrueColourAndPaletteRows) {
  // Bytes come in the order blue, green, red, so the first pixel is pure blue.
  const std::vector<uint8_t> bgr{0xFF, 0x00, 0x00, 0x08, 0x10, 0xF8};
  std::vector<uint16_t> out(2);
  ConvertRGB24To555(bgr.data(), out.data(), 2);
  EXPECT_EQ(out, (std::vector<uint16_t>{0x001F, 0x7C41}));
  Conv24To565(bgr.data(), out.data(), 2);
  EXPECT_EQ(out, (std::vector<uint16_t>{0x001F, 0xF881}));
  std::vector<uint8_t> palette(256 * 3, 0);
  // Palette entries are three bytes in the same order, which puts red at offset 2.
  palette[3 * 200 + 2] = 0xFF;  // entry 200 red
  const std::vector<uint8_t> indices{200, 0};
  ConvertPal8To555(indices.data(), out.data(), palette.data(), 2);
  EXPECT_EQ(out, (std::vector<uint16_t>{0x7C00, 0}));
  ConvertPal8To565(indices.data(), out.data(), palette.data(), 2);
  EXPECT_EQ(out, (std::vector<uint16_t>{0xF800, 0}));
}

TEST(PixelRows, Convert555To565CountsBytes) {
  const std::vector<uint16_t> row{0xFFFF, 0x03E0, 0x1234};
  std::vector<uint16_t> out(3, 0xAAAA);
  // The odd byte count is rounded up to a whole pixel. Green gains a zero low bit, so 0xFFFF
  // becomes 0xFFDF, and the third pixel keeps its filler.
  Convert555To565(row.data(), out.data(), 3);  // three bytes: two pixels
  EXPECT_EQ(out, (std::vector<uint16_t>{0xFFDF, 0x07C0, 0xAAAA}));
  Convert555To565(row.data(), out.data(), 0);
  EXPECT_EQ(out[2], 0xAAAA);
}

TEST(PixelRows, SingleColoursFollowTheCurrentFormat) {
  // The format flag is shared by the whole program and is put back at the end.
  const bool saved = graphics::GraphicsState.use565;
  graphics::GraphicsState.use565 = true;
  EXPECT_EQ(PackColor16(0xFFFFFF), 0xFFFF);
  EXPECT_EQ(PackColor16(0xFF0000), 0xF800);
  graphics::GraphicsState.use565 = false;
  EXPECT_EQ(PackColor16(0xFFFFFF), 0x7FFF);
  EXPECT_EQ(PackColor16(0x00FF00), 0x03E0);
  graphics::GraphicsState.use565 = saved;
  // Each channel keeps only its low byte: 0x1FF and -1 both become 0xFF, where clamping would turn
  // -1 into 0.
  EXPECT_EQ(MakeRGB24(0x1FF, 0x34, -1), 0xFF34FFu);
}

}  // namespace
}  // namespace toolkit
