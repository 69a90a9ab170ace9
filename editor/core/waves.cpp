/*
 * Holds wave strokes as a list, turns that list into bytes and back, and renders it into pictures.
 * WaveDirection reduces a stroke to one of eight directions or none, and both the snapping of
 * stroke ends and the start colours rest on it. BurnWaves puts those colours into a water picture,
 * and NearestColourIndices then maps the picture to palette indices. DefaultWaterColourTable
 * builds its palette from the same direction colours, so burned starts, lines and water match
 * entries exactly.
 */
#include "editor/core/waves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {

namespace {

// Five 32-bit integers a record. ToBytes writes them without using this constant, so a field added
// there must change it too.
constexpr int32_t kRecordBytes = 20;
constexpr int32_t kColourTableEntries = 256;
// The water bitmap's values (map/view/water.h): dry, water, a wave start of
// look 0 and a wave path pixel of speed class 0.
constexpr uint8_t kDryIndex = 0, kWaterIndex = 1, kFirstWaveStart = 2, kWavePathIndex = 16;

// Assembles the value low byte first. Bytes past the end count as zero, so a record cut in the
// middle keeps the low bytes it has.
int32_t ReadInt32(std::span<const uint8_t> b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at + i < b.size() ? b[at + i] : 0) << (8 * i);
  return static_cast<int32_t>(v);
}

void WriteInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The direction colours in the table's order: (rx, ry) = (-1, -1), (-1, 0),
// (-1, 1), (0, -1), (0, 0), (0, 1), (1, -1), (1, 0), (1, 1).
constexpr std::array<TRgb, 9> kDirectionColours{{{128, 128, 128},
                                                 {128, 128, 0},
                                                 {255, 0, 255},
                                                 {164, 154, 255},
                                                 {0, 0, 255},
                                                 {0, 255, 255},
                                                 {255, 255, 0},
                                                 {0, 119, 28},
                                                 {0, 255, 0}}};

}  // namespace

// A component rounds to 1 once it exceeds half the length, so a stroke turns diagonal beyond 30
// degrees from an axis: (10, 4) gives 0.93 and 0.37, thus (1, 0), while (10, 6) gives 0.86 and
// 0.51, thus (1, 1).
std::array<int32_t, 2> WaveDirection(int32_t dx, int32_t dy) {
  const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  if (length == 0) return {0, 0};
  return {static_cast<int32_t>(std::nearbyint(dx / length)), static_cast<int32_t>(std::nearbyint(dy / length))};
}

// The index is (rx + 1) * 3 + (ry + 1): (1, -1) gives 6, yellow. Clamping keeps it within 0 to 8.
TRgb WaveDirectionColour(int32_t rx, int32_t ry) {
  return kDirectionColours[static_cast<size_t>((std::clamp(rx, -1, 1) + 1) * 3 + std::clamp(ry, -1, 1) + 1)];
}

TRgb WaveColour(const TWave& wave) {
  const auto d = WaveDirection(wave.x2 - wave.x1, wave.y2 - wave.y1);
  return WaveDirectionColour(d[0], d[1]);
}

// The truncated length goes in full to each axis that moves: from (0, 0) to (10, 6) the length is
// 11 and the end (11, 11).
std::array<int32_t, 2> SnapWaveEnd(int32_t x1, int32_t y1, int32_t x, int32_t y) {
  const auto length = static_cast<int32_t>(std::hypot(static_cast<double>(x - x1), static_cast<double>(y - y1)));
  const auto d = WaveDirection(x - x1, y - y1);
  return {x1 + length * d[0], y1 + length * d[1]};
}

int32_t TWaveList::Append(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  waves_.push_back(TWave{x1, y1, x2, y2, ++highest_});
  return static_cast<int32_t>(waves_.size()) - 1;
}

// highest_ stays as it is, so deleting wave 3 of 3 still makes the next one number 4. Later waves
// move down one index.
void TWaveList::Delete(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(waves_.size())) return;
  waves_.erase(waves_.begin() + index);
}

void TWaveList::Clear() {
  waves_.clear();
  highest_ = 0;
}

void TWaveList::Move(int32_t index, int32_t dx, int32_t dy) {
  if (index < 0 || index >= static_cast<int32_t>(waves_.size())) return;
  TWave& w = waves_[static_cast<size_t>(index)];
  w.x1 += dx;
  w.x2 += dx;
  w.y1 += dy;
  w.y2 += dy;
}

// The count has 16 bits, so waves after the first 65535 are left out. Two waves give 2 + 2 * 20 =
// 42 bytes.
std::vector<uint8_t> TWaveList::ToBytes() const {
  std::vector<uint8_t> out;
  const auto count = static_cast<uint16_t>(std::min<size_t>(waves_.size(), std::numeric_limits<uint16_t>::max()));
  out.push_back(static_cast<uint8_t>(count & 0xFF));
  out.push_back(static_cast<uint8_t>(count >> 8));
  for (size_t i = 0; i < count; ++i) {
    const TWave& w = waves_[i];
    for (const int32_t v : {w.x1, w.y1, w.x2, w.y2, w.number}) WriteInt32(out, v);
  }
  return out;
}

// The list gets as many waves as the count says, however few bytes follow; under two bytes it
// stays empty.
void TWaveList::FromBytes(std::span<const uint8_t> bytes) {
  Clear();
  if (bytes.size() < 2) return;
  const int32_t count = bytes[0] | bytes[1] << 8;
  waves_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = 2 + static_cast<size_t>(i) * kRecordBytes;
    TWave& w = waves_[static_cast<size_t>(i)];
    w.x1 = ReadInt32(bytes, at);
    w.y1 = ReadInt32(bytes, at + 4);
    w.x2 = ReadInt32(bytes, at + 8);
    w.y2 = ReadInt32(bytes, at + 12);
    w.number = ReadInt32(bytes, at + 16);
    // Records may have gaps in their numbers, so the highest is searched for, not taken from the
    // count; Append then continues above it.
    highest_ = std::max(highest_, w.number);
  }
}

void DrawWaveMarks(graphics::TRgbImage& picture, const std::vector<TWave>& waves) {
  for (const TWave& w : waves) {
    const TRgb colour = WaveColour(w);
    for (int32_t y = w.y1 - 2; y <= w.y1 + 2; ++y)
      for (int32_t x = w.x1 - 2; x <= w.x1 + 2; ++x) SetPixel(picture, x, y, colour);
    DrawLine(picture, w.x1, w.y1, w.x2, w.y2, kWaveLine);
  }
}

graphics::TRgbImage BurnWaves(const graphics::TRgbImage& water_picture, const std::vector<TWave>& waves) {
  graphics::TRgbImage picture = water_picture;
  for (const TWave& w : waves) {
    DrawLine(picture, w.x1, w.y1, w.x2, w.y2, kWaveLine);
    // Set after the line so that this wave's own line cannot cover its direction colour.
    SetPixel(picture, w.x1, w.y1, WaveColour(w));
  }
  return picture;
}

// Compares by the sum of squared channel differences and returns one index per pixel in the
// picture's order, with no padding between rows.
std::vector<uint8_t> NearestColourIndices(const graphics::TRgbImage& picture, std::span<const uint8_t> colour_table) {
  std::array<TRgb, kColourTableEntries> palette{};
  for (size_t i = 0; i < palette.size(); ++i)
    for (size_t k = 0; k < 3; ++k) {
      const size_t at = i * 4 + (2 - k);  // blue, green, red, reserved
      palette[i][k] = at < colour_table.size() ? colour_table[at] : 0;
    }
  std::vector<uint8_t> out(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  // Pictures hold few colours: each is matched once.
  std::vector<std::pair<uint32_t, uint8_t>> known;
  for (size_t p = 0; p < out.size(); ++p) {
    const TRgb c{picture.rgb[p * 3], picture.rgb[p * 3 + 1], picture.rgb[p * 3 + 2]};
    const uint32_t key = static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
    auto found = std::find_if(known.begin(), known.end(), [key](const auto& k) { return k.first == key; });
    if (found == known.end()) {
      int32_t best = 0;
      int64_t best_distance = std::numeric_limits<int64_t>::max();
      for (int32_t i = 0; i < kColourTableEntries; ++i) {
        int64_t d = 0;
        for (size_t k = 0; k < 3; ++k) {
          const int64_t e = int64_t{c[k]} - palette[static_cast<size_t>(i)][k];
          d += e * e;
        }
        // The strict comparison keeps the lowest index on a tie.
        if (d < best_distance) {
          best_distance = d;
          best = i;
        }
      }
      known.push_back({key, static_cast<uint8_t>(best)});
      // push_back may move the vector's storage, so the iterator is taken anew.
      found = known.end() - 1;
    }
    out[p] = found->second;
  }
  return out;
}

std::vector<uint8_t> DefaultWaterColourTable() {
  std::vector<uint8_t> table(kColourTableEntries * 4, 0);
  const auto set = [&](uint8_t index, TRgb c) {
    table[index * 4u] = c[2];
    table[index * 4u + 1] = c[1];
    table[index * 4u + 2] = c[0];
  };
  // Unused entries repeat the dry white; ties go to the lowest index.
  for (int32_t i = 0; i < kColourTableEntries; ++i) set(static_cast<uint8_t>(i), {255, 255, 255});
  set(kDryIndex, {255, 255, 255});
  set(kWaterIndex, kWavePictureWater);
  set(kWavePathIndex, kWaveLine);
  // The eight directions with a length take indices 2 to 9 in table order. Blue (0, 0, 255) has no
  // entry and falls to water (144, 0, 255) at distance 144 * 144 = 20736, nearer than grey at
  // 48897.
  uint8_t look = kFirstWaveStart;
  for (size_t i = 0; i < kDirectionColours.size(); ++i) {
    // A wave of length 0 (blue) starts nothing: it stays water.
    if (i == 4) continue;
    set(look++, kDirectionColours[i]);
  }
  return table;
}

}  // namespace editor
