// PNG pictures: the ground picture overrides of the terrain sections, the
// picture embedded in a terrain sections file and the editor's exports.
//
// Decoding takes any PNG and gives 8-bit red, green, blue pixels; a picture wider
// or higher than kMaxPngSide or holding more than kMaxPngPixels pixels is refused
// before anything is allocated. A broken file raises ELoadError naming the source.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace graphics {

struct TRgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, top row first
};

// Red, green, blue and alpha per pixel, top row first.
struct TRgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

constexpr int32_t kMaxPngSide = 32768;
constexpr int64_t kMaxPngPixels = int64_t{64} << 20;

TRgbImage DecodePng(std::span<const uint8_t> bytes, std::string_view source);
std::vector<uint8_t> EncodePng(const TRgbImage& image);
// A PNG picture with an alpha channel (the editor's previews and exports).
std::vector<uint8_t> EncodePngRgba(const TRgbaImage& image);

}  // namespace graphics
