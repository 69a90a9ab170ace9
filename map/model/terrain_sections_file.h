// The terrain sections file (.gbi, in groundbi\): the whole map picture cut into
// sections of 56 x 48 pixels over a 256-colour palette, the map's wave paths and,
// optionally, a PNG picture of the ground.
//
// Layout (little-endian; i32 4 bytes, i16 2 bytes):
//   i32 version (1 or 2; any other: the file is ignored)
//   i32 section width (56), i32 section height (48) (any other: ignored)
//   i32 columns n, i32 rows m
//   version 1: 256 x i16 palette (5-6-5), then n x m section records row by row,
//              then i32 end marker 5678
//   the water block (wave_paths.h)
//   i32 picture length L (version 1: 6666 means no picture), then L bytes of PNG
// Section record: kind byte, its data, i32 marker 1234. Kinds:
//   1    2688 bytes: 56 x 48 palette indices
//   2    1344 bytes: 28 x 48, each index 2 pixels wide
//   3     672 bytes: 28 x 24, each index 2 x 2 pixels
//   4    i16: no pixels, draw section v (index column + row x n) instead
//   129, 130, 131: kinds 1, 2, 3 followed by a 2688-byte height plane
//
// Reading checks every count against the bytes present, every marker and kind,
// and that a kind-4 section names an existing section that is not itself kind 4;
// a file that fails raises ELoadError naming the source and the offset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "map/model/wave_paths.h"

namespace map {

constexpr int32_t kSectionWidth = 56;
constexpr int32_t kSectionHeight = 48;
constexpr int32_t kSectionPlaneBytes = kSectionWidth * kSectionHeight;
constexpr int32_t kSectionMarker = 1234;
constexpr int32_t kSectionsEndMarker = 5678;
constexpr int32_t kNoPictureMarker = 6666;
// More sections than any map of the grid's capacity needs.
constexpr int64_t kMaxSections = int64_t{1} << 20;

struct TSectionRecord {
  uint8_t kind = 0;
  std::vector<uint8_t> data;  // kinds 1-3 and 129-131
  int16_t reference = 0;      // kind 4
  friend bool operator==(const TSectionRecord&, const TSectionRecord&) = default;
};

struct TTerrainSectionsFile {
  int32_t version = 1;
  int32_t columns = 0;
  int32_t rows = 0;
  std::array<uint16_t, 256> palette565{};
  std::vector<TSectionRecord> sections;  // version 1: columns x rows
  std::vector<TWavePath> waves;
  std::vector<uint8_t> picture;          // PNG bytes; empty: none
  friend bool operator==(const TTerrainSectionsFile&, const TTerrainSectionsFile&) = default;
};

// The data bytes of a section kind; 0 for kind 4 and unknown kinds.
int32_t SectionDataSize(uint8_t kind);

// Nothing for a file whose header says to ignore it.
std::optional<TTerrainSectionsFile> TerrainSectionsFromBytes(std::span<const uint8_t> bytes,
                                                             std::string_view source);
std::vector<uint8_t> TerrainSectionsToBytes(const TTerrainSectionsFile& file);

}  // namespace map
