// Wave paths and the two file forms that carry them.
//
// A wave path is a chain of one-pixel steps from a start pixel. A step byte holds
// its direction in bits 0-2 (0..7 clockwise from up) and the speed class of the
// pixel stepped onto in bits 4-7; a step with bit 3 set stops a wave. Paths travel
// in the water block (a count, then per path x, y, step count, look and the steps)
// of the terrain sections file and of the editor's water image file (.wi). Readers
// check every count against the bytes present and raise ELoadError naming the
// source and the offset.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace foundation {
class ByteReader;
}

namespace map {

constexpr int32_t kMaxWavePaths = 256;
// Step directions 0..7 as (x, y) steps, clockwise from up.
inline constexpr std::array<int32_t, 8> WaveStepX{0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr std::array<int32_t, 8> WaveStepY{-1, -1, 0, 1, 1, 1, 0, -1};

struct TWavePath {
  int32_t x = 0;     // start in map pixels
  int32_t y = 0;
  int32_t look = 0;  // 0..7: the wave picture set
  std::vector<uint8_t> steps;
  friend bool operator==(const TWavePath&, const TWavePath&) = default;
};

// --- The water block ----------------------------------------------------------------
// Reads a block (count, then per path x, y, step count, look and the steps); more
// than 256 paths fail with "prilis mnoho vlnek!!". Raises ELoadError for a block
// that does not fit the bytes present.
std::vector<TWavePath> ReadWaterBlock(foundation::ByteReader& in);
// Writes the block ReadWaterBlock reads.
void WriteWaterBlock(std::vector<uint8_t>& out, const std::vector<TWavePath>& paths);

// --- The water image file -------------------------------------------------------------
// The .wi file: width (layer pixels, half the map pixels), height, bytes a row, the
// rows of the water map, then the water block.
struct TWaterImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t row_bytes = 0;
  std::vector<uint8_t> rows;  // height x row_bytes
  std::vector<TWavePath> paths;
};
TWaterImage WaterImageFromBytes(std::span<const uint8_t> bytes, std::string_view source);
std::vector<uint8_t> WaterImageToBytes(const TWaterImage& image);

}  // namespace map
