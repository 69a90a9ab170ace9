// Picture encodings: the type letters and the one check of a picture's data.
//
// Every picture is stored in one of six encodings named by a capital letter:
//   A  alpha stream: transparent runs and single pixels blended in eighths with a
//      premultiplied 16-bit colour (3 bytes a pixel);
//   E  one byte a pixel: palette index blended in eighths, 0 transparent;
//   S  shadow stream: transparent runs and runs that halve the destination;
//   T  row table: pixels copied from a snapshot of the destination;
//   X  palette stream: transparent runs, fill runs and copy runs;
//   Z  row table: palette pixels with a depth step each.
// Stream encodings cover width x height pixels row-major with runs that may cross
// rows; row-table encodings start with one 32-bit offset per row.
//
// The blitters trust the data, so a picture set is checked once, when it loads:
// ValidatePictureData walks every code a blitter can reach and checks it against
// the bytes present and against width x height.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace graphics {

// True for the six letters above (upper case).
bool IsPictureType(char type);

// Checks data (the picture's pixel data, exactly its data size) for a picture of
// the type and size. Returns an empty text when the blitters can draw it, else a
// text saying what is wrong. A opacities above 8 are clamped to 8 in place.
std::string ValidatePictureData(char type, uint16_t width, uint16_t height, std::span<uint8_t> data);

// Walks an A stream of width x height pixels and turns every colour word from
// 5-6-5 into 5-5-5 (the data must have passed ValidatePictureData).
void ConvertAStreamTo555(uint16_t width, uint16_t height, std::span<uint8_t> data);

}  // namespace graphics
