// Pixel row conversions between the engine's pixel formats.
//
// 32-bit pixels are 0xAARRGGBB integers (bytes blue, green, red, alpha in memory).
// Widening fills the low bits of each channel with ones, so full intensity gives
// 255 and zero gives 7 (3 for the 6-bit green).
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolkit {

// count 5-6-5 pixels to 32-bit; byte 3 is 0.
void Conv565To32(const uint16_t* source, uint32_t* destination, size_t count);
// count 24-bit pixels (blue, green, red in memory) to 5-6-5: the top 5 bits of red
// at bits 11-15, the top 6 of green at 5-10, the top 5 of blue at 0-4.
void Conv24To565(const uint8_t* source, uint16_t* destination, size_t count);

}  // namespace toolkit
