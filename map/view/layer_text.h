// Text drawn straight into 16-bit layers with a bitmap font: the texts effects
// place on the map, the messages over the game picture and the captions of the
// sequence and video screens.
//
// Every glyph advances by its width + 1. Inside a text "^" and six hexadecimal
// digits set the colour: the digits are one number read as a Windows colour
// (0x00BBGGRR, so blue, green, red in that order) and take no room; characters of
// the code that are no hexadecimal digits are ignored. The colour stays in force
// for later texts until a colour argument or another code changes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/rect.h"

namespace foundation {
class TDXFont;
}
namespace graphics {
struct layer16;
}

namespace map {

using foundation::TRect;

// The font of "GameScreen Vypisy text" and pure red as the current colour; the
// element's own colour is not used.
void InitGameScreenTextStyle();
foundation::TDXFont* GetTextFont();  // The font the layer's texts use.
// Tests and tools give a font of their own (nil: none).
void SetTextFont(foundation::TDXFont* font);
uint16_t CurrentTextColour();

// (x, y, x + the advances, max(y, y + glyph heights)).
void TextExtent(int32_t x, int32_t y, std::u16string_view text, TRect& rect);
// The index (from 0) of the last space before the running width exceeds width,
// else of the character at which it is exceeded; -1 when the text fits.
int32_t WrapPosition(std::u16string_view text, int32_t width);
// Cuts the text where it wraps; rest gets the remainder without its leading
// characters up to code 32. A text whose first character is already too wide is
// cut after that character, so the text is never lost.
void WrapText(std::u16string& text, std::u16string& rest, int32_t width);
// Draws the text with its top-left corner at (x, y). A colour whose low 16 bits are
// not 0 becomes the current colour. With clip, glyphs are limited to the layer's
// clip rectangle.
void DrawText(graphics::layer16* layer, int32_t x, int32_t y, bool clip, uint32_t colour, std::u16string_view text);
// Halves every pixel of the rectangle inside the layer's clip.
void DarkenRect(graphics::layer16* layer, const TRect& rect);
// Each target pixel becomes the halved source pixel; the rectangles must match.
void DarkenCopy(const graphics::layer16* source, graphics::layer16* target, const TRect& source_rect,
                const TRect& target_rect);

// The font and the current colour, part of the map view's owner record.
struct TLayerTextState {
  foundation::TDXFont* font = nullptr;
  uint16_t colour = 0;
};

}  // namespace map
