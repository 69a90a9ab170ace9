// The editor's 24-bit pictures of its exports (red, green, blue per pixel, top
// row first): plotting, canvas lines without their end pixel, polygon-free
// flood fills, and the files they are saved as (PNG through libpng, with an
// optional transparent colour or alpha; 24-bit bitmaps).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/pictures/png_files.h"

namespace editor {

using TRgb = std::array<uint8_t, 3>;

// A picture of the size filled with the colour.
graphics::TRgbImage NewPicture(int32_t width, int32_t height, TRgb fill);
TRgb PixelOf(const graphics::TRgbImage& picture, int32_t x, int32_t y);
// Sets a pixel; outside the picture nothing happens.
void SetPixel(graphics::TRgbImage& picture, int32_t x, int32_t y, TRgb colour);
// A line from (x0, y0) towards (x1, y1), its end pixel left out.
void DrawLine(graphics::TRgbImage& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TRgb colour);
// Fills, with the colour, the area of pixels of the seed's colour that is
// joined to the seed through its four neighbours.
void FloodFill(graphics::TRgbImage& picture, int32_t x, int32_t y, TRgb colour);

// Writes the picture as a PNG file (engine path); with transparent, that
// colour becomes fully transparent. EInOutError when it cannot be written.
void SavePicturePng(const graphics::TRgbImage& picture, std::string_view file, const TRgb* transparent = nullptr);
// Writes the picture as a 24-bit bitmap file (engine path).
void SavePictureBmp(const graphics::TRgbImage& picture, std::string_view file);

}  // namespace editor
