/*
 * Measures, wraps and draws bitmap-font text on 16-bit layers, and halves the brightness of layer
 * rectangles. The font and the current colour live in the map view's record and are shared by all
 * the text functions, so a colour set by one DrawText call, or by a code inside its text, carries
 * on into the next. Setting a font puts the colour back to red. Without a font, measuring gives an
 * empty extent, wrapping finds no break and drawing does nothing.
 */
#include "map/view/layer_text.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/text/dx_font.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/surfaces.h"
#include "map/view/view_frame.h"

namespace map {

namespace {

constexpr const char* kLayerTextUnit = "U_textout";

// The font and colour, in the map view's owner record.
foundation::TDXFont*& text_font = MapViewData.LayerText.font;
uint16_t& current_colour = MapViewData.LayerText.colour;

// The glyph a character draws with: the entry its code redirects to.
const foundation::TDXFont::Glyph& GlyphFor(char16_t c) {
  // The redirect is followed once only. The font is used unchecked, so callers test text_font
  // first.
  const foundation::TDXFont::Glyph& entry = text_font->GlyphOf(c);
  return text_font->GlyphOf(static_cast<char16_t>(entry.code));
}

int32_t HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The bitmap holds one byte per pixel, row by row, and zero bytes leave the layer untouched. The
// layer's bounds are tested even without a clip, so a glyph partly off the layer writes nothing
// outside it.
void DrawGlyph(graphics::layer16* layer, int32_t x, int32_t y, const foundation::TDXFont::Glyph& g,
               const TRect* clip) {
  if (g.bitmap == nullptr || g.width <= 0 || g.height <= 0) return;
  for (int32_t row = 0; row < g.height; ++row) {
    const int32_t py = y + row;
    if (clip != nullptr && (py < clip->Top || py >= clip->Bottom)) continue;
    if (py < 0 || py >= layer->height) continue;
    uint16_t* line = layer->Row(py);
    const uint8_t* bits = g.bitmap.get() + static_cast<size_t>(row) * static_cast<size_t>(g.width);
    for (int32_t col = 0; col < g.width; ++col) {
      const int32_t px = x + col;
      if (bits[col] == 0) continue;
      if (clip != nullptr && (px < clip->Left || px >= clip->Right)) continue;
      if (px < 0 || px >= layer->width) continue;
      line[px] = current_colour;
    }
  }
}

// The shift pushes each channel's lowest bit into the top of the channel below, and the mask
// removes it. In 565, 0xF81F shifts to 0x7C0F, where red has leaked into green, and masking gives
// 0x780F.
uint16_t Halve(uint16_t pixel, bool format565) {
  return static_cast<uint16_t>((pixel >> 1) & (format565 ? 0x7BEF : 0x3DEF));
}

}  // namespace

void InitGameScreenTextStyle() {
  int32_t unused = 0;
  // Only the font is taken from the named style; the value returned beside it is dropped.
  text_font = graphics::GetUIColor("GameScreen Vypisy text", unused);
  current_colour = graphics::RGBTo16(255, 0, 0);
}

foundation::TDXFont* GetTextFont() { return text_font; }

// Resets the colour as well, so a caller wanting another colour sets it after the font.
void SetTextFont(foundation::TDXFont* font) {
  text_font = font;
  current_colour = graphics::RGBTo16(255, 0, 0);
}

uint16_t CurrentTextColour() { return current_colour; }

void TextExtent(int32_t x, int32_t y, std::u16string_view text, TRect& rect) {
  rect = TRect{x, y, x, y};
  if (text_font == nullptr) return;
  for (char16_t c : text) {
    const foundation::TDXFont::Glyph& g = GlyphFor(c);
    // Each glyph takes one extra column of spacing, the last one included: widths 5 and 7 from x
    // 10 end at 24.
    rect.Right += g.width + 1;
    rect.Bottom = std::max(rect.Bottom, y + g.height);
  }
}

int32_t WrapPosition(std::u16string_view text, int32_t width) {
  if (text_font == nullptr) return -1;
  int32_t sum = 0;
  int32_t last_space = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    sum += GlyphFor(text[i]).width + 1;
    // Cuts at the last space that fitted, else at the character that overflows. With every glyph 5
    // wide and a width of 30, "ab cdef" reaches 36 at index 5 and breaks at the space, index 2.
    if (sum > width) return last_space >= 0 ? last_space : static_cast<int32_t>(i);
    if (text[i] == u' ') last_space = static_cast<int32_t>(i);
  }
  return -1;
}

// Leaves the first line in text and moves the remainder to rest, which stays empty when everything
// fits. Each split takes at least one character, so feeding rest back in comes to an end.
void WrapText(std::u16string& text, std::u16string& rest, int32_t width) {
  rest.clear();
  if (text.empty()) return;
  int32_t p = WrapPosition(text, width);
  if (p < 0) return;
  // Not even the first character fits: cut after it rather than lose the text.
  if (p == 0) p = 1;
  // A single character wider than the line stays whole.
  if (p >= static_cast<int32_t>(text.size())) return;
  size_t start = static_cast<size_t>(p);
  while (start < text.size() && text[start] <= u' ') ++start;
  rest = text.substr(start);
  text.resize(static_cast<size_t>(p));
}

void DrawText(graphics::layer16* layer, int32_t x, int32_t y, bool clip, uint32_t colour, std::u16string_view text) {
  // Zero in the low 16 bits keeps the current colour. This takes effect even when nothing can be
  // drawn.
  if ((colour & 0xFFFF) != 0) current_colour = static_cast<uint16_t>(colour);
  if (layer == nullptr || text_font == nullptr) return;
  const TRect layer_clip = graphics::RectIntersection(layer->clip, layer->Bounds());
  int32_t advance = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'^') {
      // The colour code: six characters, the hexadecimal digits among them read
      // as one Windows colour.
      uint32_t value = 0;
      size_t taken = 0;
      // Characters that are not digits use up a place but add nothing to the value. A code cut
      // short by the end of the text is swallowed without changing the colour. ^0000FF reads as
      // 255, which is red in a Windows colour.
      while (taken < 6 && i + 1 < text.size()) {
        ++i;
        ++taken;
        const int32_t d = HexDigit(text[i]);
        if (d >= 0) value = value * 16 + static_cast<uint32_t>(d);
      }
      if (taken == 6) current_colour = graphics::ColorRefTo16(value);
      continue;
    }
    const foundation::TDXFont::Glyph& g = GlyphFor(text[i]);
    const int32_t gx = x + advance;
    // Advances before the clip test, so glyphs outside the clip still push the following ones
    // along.
    advance += g.width + 1;
    if (!clip) {
      DrawGlyph(layer, gx, y, g, nullptr);
      continue;
    }
    const TRect box{gx, y, gx + g.width, y + g.height};
    if (!graphics::RectsIntersect(box, layer_clip)) continue;
    DrawGlyph(layer, gx, y, g, &layer_clip);
  }
}

// Works in place within the layer's clip, so darkening the same area twice leaves about a quarter
// of the brightness.
void DarkenRect(graphics::layer16* layer, const TRect& rect) {
  if (layer == nullptr) return;
  const TRect r = graphics::RectIntersection(graphics::RectIntersection(rect, layer->clip), layer->Bounds());
  if (graphics::RectIsEmpty(r)) return;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    uint16_t* row = layer->Row(y);
    for (int32_t x = r.Left; x < r.Right; ++x) row[x] = Halve(row[x], layer->format565);
  }
}

// Rectangles are asserted rather than clipped, and the layers' own clips are not consulted. The
// source's format picks the mask and pixels are written unconverted, so both layers need the same
// format.
void DarkenCopy(const graphics::layer16* source, graphics::layer16* target, const TRect& source_rect,
                const TRect& target_rect) {
  QUEL_ASSERT(graphics::RectWidth(source_rect) == graphics::RectWidth(target_rect),
              "DarkenCopy: widths differ", kLayerTextUnit);
  QUEL_ASSERT(graphics::RectHeight(source_rect) == graphics::RectHeight(target_rect),
              "DarkenCopy: heights differ", kLayerTextUnit);
  QUEL_ASSERT(source != nullptr && target != nullptr, "DarkenCopy: layer=nil", kLayerTextUnit);
  QUEL_ASSERT(graphics::RectInside(source_rect, source->Bounds()) && graphics::RectInside(target_rect, target->Bounds()),
              "DarkenCopy: rectangle outside the layer", kLayerTextUnit);
  for (int32_t y = 0; y < graphics::RectHeight(source_rect); ++y) {
    const uint16_t* from = source->Row(source_rect.Top + y) + source_rect.Left;
    uint16_t* to = target->Row(target_rect.Top + y) + target_rect.Left;
    for (int32_t x = 0; x < graphics::RectWidth(source_rect); ++x) to[x] = Halve(from[x], source->format565);
  }
}

}  // namespace map
