// The small fixed font of the editor's drawn pictures: the overlay's per-hex
// numbers (decimal, negative or two hexadecimal digits) and its "NO BASE"
// labels. Glyphs are 5 x 7 pixels and advance by 6; characters without a glyph
// advance without drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace editor {

constexpr int32_t kOverlayGlyphWidth = 5;
constexpr int32_t kOverlayGlyphHeight = 7;
constexpr int32_t kOverlayGlyphAdvance = 6;

// The width of the text in pixels (0 for an empty text).
int32_t OverlayTextWidth(std::string_view text);
// Calls plot for every set pixel of the text with its top-left corner at (x, y).
void ForEachOverlayTextPixel(std::string_view text, int32_t x, int32_t y,
                             const std::function<void(int32_t x, int32_t y)>& plot);

}  // namespace editor
