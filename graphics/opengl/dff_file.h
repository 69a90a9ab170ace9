// The distance-field font file DFF.
//
// Layout (little-endian): "DFF", a version byte (1, 2 or 3), the glyph record
// count G, cell width and cell height (unsigned 16-bit), the glyph padding
// (32-bit: texels around each glyph inside its cell), cells per row and rows per
// page (unsigned 16-bit), the page count P (unsigned 16-bit); then P pages, each a
// 32-bit byte count and a zlib stream of 512 x 512 one-byte texels; then G glyph
// records: code, glyph code (unsigned 16-bit) and, when the glyph code equals the
// code, cell index, advance width and height (unsigned 16-bit); a record whose
// glyph code differs makes the code an alias of that glyph. Versions 2 and 3 end
// with the distance-field flag byte, version 3 also with the advance of the space.
//
// Texels: the first byte of a page is its bottom-left texel (pages are uploaded
// unflipped), so inside a cell a glyph's rows run bottom-up. Cell c of a page
// lies at x = (c mod cells per row) x cell width, y = (c div cells per row) x cell
// height; the glyph's box of advance x height texels starts at (padding,
// padding) inside it. In a distance field a texel holds 0.58 x 255 on the glyph's
// outline, more inside and less outside (the renderer's threshold at scale 1).
//
// The reader checks every count, size and the cell geometry: a file whose
// pages, records or geometry do not hold together is a load error naming it; a
// glyph whose cell or box lies outside the pages is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace graphics {

inline constexpr int kDffPageSize = 512;
inline constexpr size_t kDffPageBytes = size_t(kDffPageSize) * kDffPageSize;
// More pages than this are refused (a full 16-bit code range fits in far fewer).
inline constexpr int kDffMaxPages = 64;

// One glyph record; a glyph code other than the code makes the code an alias.
struct DffRecord {
  uint16_t code = 0;
  uint16_t glyphCode = 0;
  uint16_t cell = 0;
  uint16_t advance = 0;
  uint16_t height = 0;
};

struct DffFontData {
  uint8_t version = 3;
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  int32_t padding = 8;
  uint16_t cellsPerRow = 0;
  uint16_t rowsPerPage = 0;
  std::vector<std::vector<uint8_t>> pages;  // kDffPageBytes each
  std::vector<DffRecord> records;
  bool distanceField = true;
  uint16_t spaceAdvance = 0;  // version 3
};

// Reads a DFF file image. Wrong magic or an unknown version give nothing (an
// empty font); broken contents raise ELoadError "<source>: ...". Glyph records
// that point outside the pages come back with skipped counted.
std::optional<DffFontData> ReadDff(std::span<const uint8_t> bytes, std::string_view source, int* skipped = nullptr);

// Writes a DFF file image of the given version.
std::vector<uint8_t> WriteDff(const DffFontData& font);

}  // namespace graphics
