// Windows bitmap files (.bmp): the editor's ground pictures, water bitmaps,
// animated ground frames and ground exports.
//
// Reading takes the uncompressed forms: 1, 4 and 8 bits a pixel with a palette
// (kept as indices), 16 bits (5-5-5, or bit fields), 24 and 32 bits (kept as
// red, green, blue); rows bottom-up or top-down. Every size and offset is checked
// against the bytes present; a file that fails raises ELoadError naming the source
// and the offset. Writing makes 8-bit (with palette), 16-bit (5-5-5, or 5-6-5
// through bit fields) and 24-bit files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace graphics {

struct TBitmapImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;  // bits a pixel of the file
  // Files of 8 bits or fewer: indices, width x height, top row first, and the
  // palette (red, green, blue per entry).
  std::vector<uint8_t> indices;
  std::array<std::array<uint8_t, 3>, 256> palette{};
  // Other files: red, green, blue per pixel, top row first.
  std::vector<uint8_t> rgb;

  bool Paletted() const { return bits <= 8; }
};

// The largest picture either way and in pixels that a file may declare.
constexpr int32_t kMaxBitmapSide = 32768;
constexpr int64_t kMaxBitmapPixels = int64_t{64} << 20;

TBitmapImage ReadBitmap(std::span<const uint8_t> bytes, std::string_view source);
// An 8-bit file of the image's indices and palette.
std::vector<uint8_t> WriteBitmap8(const TBitmapImage& image);
// A 24-bit file of width x height red, green, blue pixels, top row first.
std::vector<uint8_t> WriteBitmap24(int32_t width, int32_t height, std::span<const uint8_t> rgb);
// A 16-bit file of width x height pixels, top row first, in 5-6-5 (format565) or
// 5-5-5 as the display keeps them.
std::vector<uint8_t> WriteBitmap16(int32_t width, int32_t height, std::span<const uint16_t> pixels,
                                   bool format565);

}  // namespace graphics
