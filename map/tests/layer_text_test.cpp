// Text on layers: extent, wrapping, colour codes and darkening, with a font made
// by the font writer.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/errors.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/qm_font_file.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "map/view/layer_text.h"
#include "graphics/layers/graphics_state.h"

namespace map {
namespace {

// Glyphs: 'a' 3 x 5 solid, 'W' 8 x 7 solid, ' ' 2 x 1 empty.
class LayerText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 565 flag is global and decides how colours are packed, so it is saved, set before any
    // drawing and put back in TearDown.
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    foundation::QMFontData data;
    data.compressed = true;
    data.value2 = 8;
    auto glyph = [&](char16_t c, uint16_t w, uint16_t h, uint8_t ink) {
      foundation::QMFontGlyph g;
      g.code = g.check = c;
      g.width = w;
      g.height = h;
      // Every pixel of a glyph gets the same ink, one byte per pixel.
      g.bitmap.assign(static_cast<size_t>(w) * h, ink);
      data.glyphs.push_back(g);
    };
    glyph(u'a', 3, 5, 255);
    glyph(u'W', 8, 7, 255);
    glyph(u' ', 2, 1, 0);
    const std::vector<uint8_t> bytes = foundation::WriteQMFont(data);
    font = std::make_unique<foundation::TDXFont>("test", bytes);
    SetTextFont(font.get());
    layer = graphics::create_layer(60, 20, "text");
  }
  void TearDown() override {
    // The text code was handed a plain pointer, so it is detached before the fixture's font is
    // destroyed.
    SetTextFont(nullptr);
    graphics::free_layer(layer);
    graphics::GraphicsState.use565 = saved565_;
  }
  std::unique_ptr<foundation::TDXFont> font;
  graphics::layer16* layer = nullptr;
  bool saved565_ = false;
};

TEST_F(LayerText, ExtentAddsAdvancesAndTheTallestGlyph) {
  TRect r;
  TextExtent(5, 3, u"aWa", r);
  // A glyph advances by its width plus 1: 4 + 9 + 4 = 17 across, and the tallest glyph gives 3 + 7
  // = 10 as the bottom.
  EXPECT_EQ(r, (TRect{5, 3, 5 + 4 + 9 + 4, 10}));
  TextExtent(5, 3, u"", r);
  EXPECT_EQ(r, (TRect{5, 3, 5, 3}));
}

TEST_F(LayerText, WrappingCutsAtTheLastSpaceOrInsideTheWord) {
  const struct {
    std::u16string text;
    int32_t width;
    int32_t position;
    std::u16string kept, rest;
  } cases[] = {
      {u"aa aa", 100, -1, u"aa aa", u""},
      {u"aa aa", 12, 2, u"aa", u"aa"},     // the last space before the width is passed
      {u"aaaaa", 10, 2, u"aa", u"aaa"},    // no space: cut inside the word
      {u"Waa", 5, 0, u"W", u"aa"},         // nothing fits: cut after one character
      {u"W", 5, 0, u"W", u""},
  };
  for (const auto& c : cases) {
    // -1 means the whole text fits. In "aa aa" at width 12 the advances 4 + 4 + 3 + 4 = 15 are too
    // wide, so the cut falls on the space at index 2, which neither part keeps.
    EXPECT_EQ(WrapPosition(c.text, c.width), c.position) << c.width;
    // WrapText shortens its first argument, so it works on a copy of the case's text.
    std::u16string text = c.text, rest;
    WrapText(text, rest, c.width);
    EXPECT_EQ(text, c.kept);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST_F(LayerText, GlyphsDrawInTheCurrentColourAndCodesChangeIt) {
  const uint16_t red = graphics::RGBTo16(255, 0, 0);
  DrawText(layer, 1, 2, false, red, u"a");
  EXPECT_EQ(layer->Row(2)[1], red);
  EXPECT_EQ(layer->Row(6)[3], red);
  EXPECT_EQ(layer->Row(7)[1], 0);
  // "^" with blue, green, red digits; the code takes no room.
  DrawText(layer, 10, 2, false, 0, u"a^FF0000a");
  EXPECT_EQ(layer->Row(2)[10], red);
  // The second glyph starts at 10 + 4 = 14, as if the code were not there.
  EXPECT_EQ(layer->Row(2)[14], graphics::RGBTo16(0, 0, 255));
  // A code at the very end changes the colour and draws nothing.
  DrawText(layer, 30, 2, false, 0, u"^00FF00");
  EXPECT_EQ(CurrentTextColour(), graphics::RGBTo16(0, 255, 0));
  EXPECT_EQ(layer->Row(2)[30], 0);
}

TEST_F(LayerText, ClippedGlyphsDrawOnlyInsideTheClip) {
  graphics::set_new_cliper_r(layer, TRect{0, 0, 12, 20});
  DrawText(layer, 9, 0, true, 0xFFFF, u"aaa");
  // The first glyph covers columns 9 to 11, inside the clip; the second starts at 13, outside it.
  EXPECT_EQ(layer->Row(0)[11], 0xFFFF);
  EXPECT_EQ(layer->Row(0)[13], 0);
  graphics::kill_old_cliper(layer);
}

TEST_F(LayerText, DarkeningTwiceQuartersEachChannel) {
  const uint16_t white = graphics::RGBTo16(255, 255, 255);
  graphics::clear_layer(layer, white);
  DarkenRect(layer, TRect{0, 0, 10, 10});
  DarkenRect(layer, TRect{0, 0, 10, 10});
  // In 565 steps red and blue go 31, 15, 7 and green 63, 31, 15; 7 x 8 = 56 and 15 x 4 = 60.
  EXPECT_EQ(layer->Row(0)[0], graphics::Pack565(56, 60, 56));
  EXPECT_EQ(layer->Row(10)[0], white);
  graphics::layer16* target = graphics::create_layer(10, 10, "t");
  DarkenCopy(layer, target, TRect{0, 0, 4, 4}, TRect{2, 2, 6, 6});
  // The copy halves once more: 7 becomes 3, which is 24, and 15 becomes 7, which is 28.
  EXPECT_EQ(target->Row(2)[2], graphics::Pack565(24, 28, 24));
  // Source and target rectangles must have the same size; here 4 x 4 meets 5 x 4.
  EXPECT_THROW(DarkenCopy(layer, target, TRect{0, 0, 4, 4}, TRect{0, 0, 5, 4}), foundation::EAssertionFailed);
  graphics::free_layer(target);
}

}  // namespace
}  // namespace map
