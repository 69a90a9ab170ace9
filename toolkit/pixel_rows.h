// Pixel row conversions between the engine's pixel formats.
//
// 16-bit 555: bits 0-4 blue, 5-9 green, 10-14 red, 15 spare. 16-bit 565: bits 0-4
// blue, 5-10 green, 11-15 red. 32-bit pixels are 0xAARRGGBB integers (bytes blue,
// green, red, alpha in memory); 24-bit pixels and palette entries are three bytes
// blue, green, red. Widening fills the low bits of each channel with ones, so
// full intensity gives 255 and zero gives 7 (3 for the 6-bit green); narrowing
// drops the low bits without rounding. Every routine takes the source row, the
// destination row and the pixel count, converts left to right in one pass and
// allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolkit {

void Conv555To32(const uint16_t* source, uint32_t* destination, size_t count);  // count 5-5-5 pixels to 0x00RRGGBB.
void Conv565To32(const uint16_t* source, uint32_t* destination, size_t count);  // count 5-6-5 pixels to 0x00RRGGBB.
// Bit 15 takes bit 0 of the alpha byte.
void Conv32To555(const uint32_t* source, uint16_t* destination, size_t count);
void Conv32To565(const uint32_t* source, uint16_t* destination, size_t count);  // 0x00RRGGBB to 5-6-5.
// As Conv32To565 / Conv32To555; the alpha bytes go to the alpha row.
void ConvertRGBA32To565A(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha);
void ConvertRGBA32To555A(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha);
void ConvertRGB24To555(const uint8_t* source, uint16_t* destination, size_t count);  // 3-byte pixels to 5-5-5.
void Conv24To565(const uint8_t* source, uint16_t* destination, size_t count);        // 3-byte pixels to 5-6-5.
// palette: 256 entries of three bytes.
void ConvertPal8To555(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count);
void ConvertPal8To565(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count);
// countBytes is the row length in bytes: (countBytes + 1) / 2 pixels.
void Convert555To565(const uint16_t* source, uint16_t* destination, size_t countBytes);

// 0x00RRGGBB in the graphics core's current 16-bit format.
uint16_t PackColor16(uint32_t colour);
uint32_t MakeRGB24(int32_t red, int32_t green, int32_t blue);  // 0x00RRGGBB of the three channels.

}  // namespace toolkit
