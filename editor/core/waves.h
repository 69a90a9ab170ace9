// The waves of a map's water, drawn in the waves editor as straight strokes on
// a picture of the whole map (pixels from the top-left corner of the map's
// pixel bounds) and kept per mission in waves.dat.
//
// A stroke's end snaps to one of eight directions from its start; each wave is
// marked in its direction's colour. "Save" burns the waves into the map's
// water image: the water picture with each wave as a red line and its start
// in the direction colour, turned into the 8-bit water bitmap through the
// colour table water.colortable, from which the engine traces its wave paths.
//
// waves.dat: an unsigned 16-bit count, then count records of five signed
// 32-bit integers (x1, y1, x2, y2, number), little-endian; records missing
// from a short file read as zeros.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/core/picture24.h"

namespace editor {

struct TWave {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t number = 0;  // 1, 2, ... in the order of drawing
  friend bool operator==(const TWave&, const TWave&) = default;
};

// The wave picture's water colour and the waves' line colour.
constexpr TRgb kWavePictureWater{144, 0, 255};
constexpr TRgb kWaveLine{255, 0, 0};

// The direction of a vector, each of x and y rounded from the unit vector to
// -1, 0 or 1 (halves to even).
std::array<int32_t, 2> WaveDirection(int32_t dx, int32_t dy);
// The colour of a direction (0, 0 for a wave of length 0).
TRgb WaveDirectionColour(int32_t rx, int32_t ry);
TRgb WaveColour(const TWave& wave);
// The snapped end of a stroke from (x1, y1) dragged to (x, y).
std::array<int32_t, 2> SnapWaveEnd(int32_t x1, int32_t y1, int32_t x, int32_t y);

// The wave list of the editor: the waves in list order and the highest number
// given so far.
class TWaveList {
 public:
  const std::vector<TWave>& Waves() const { return waves_; }
  int32_t Highest() const { return highest_; }
  // A new wave numbered highest + 1; its index.
  int32_t Append(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Delete(int32_t index);
  void Clear();
  // Moves a wave by (dx, dy).
  void Move(int32_t index, int32_t dx, int32_t dy);
  // waves.dat's bytes and the list read from them (a broken file: as many
  // records as its bytes hold, the rest zeros).
  std::vector<uint8_t> ToBytes() const;
  void FromBytes(std::span<const uint8_t> bytes);

 private:
  std::vector<TWave> waves_;
  int32_t highest_ = 0;
};

// The waves' marks over a picture: each wave's line in red from start to end,
// its 5 x 5 start square in its colour.
void DrawWaveMarks(graphics::TRgbImage& picture, const std::vector<TWave>& waves);
// The water picture "Save" burns: every wave a red line and its start pixel in
// its colour.
graphics::TRgbImage BurnWaves(const graphics::TRgbImage& water_picture, const std::vector<TWave>& waves);
// The 8-bit water bitmap of a picture through a colour table (256 entries of
// blue, green, red, reserved; 1024 bytes, shorter tables padded with black):
// each pixel takes the nearest entry, the lowest index on a tie.
std::vector<uint8_t> NearestColourIndices(const graphics::TRgbImage& picture, std::span<const uint8_t> colour_table);
// The colour table the demo program folder carries as water.colortable: the
// picture's white dry, its water colour water, the wave line a path pixel,
// each direction colour a wave start of its own look.
std::vector<uint8_t> DefaultWaterColourTable();

}  // namespace editor
