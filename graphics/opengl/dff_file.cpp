/*
 * Converts a font between its packed file form and DffFontData. ReadDff takes the header, the
 * compressed pages, the glyph records and the trailing fields in that order, and WriteDff emits
 * the same sequence, so a change of layout must be made in both. Input without the signature or a
 * known version gives nullopt, while damage found after that is reported through the reader's
 * Fail.
 */
#include "graphics/opengl/dff_file.h"

#include <cstring>
#include <string>

#include "foundation/archive/compression.h"
#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace graphics {

namespace {

using foundation::AppendU16;
using foundation::AppendU32;

// A real glyph's box with its padding must lie inside its cell, and its cell
// inside the pages.
bool GlyphFits(const DffFontData& f, const DffRecord& r) {
  const uint64_t cellsPerPage = uint64_t(f.cellsPerRow) * f.rowsPerPage;
  // Cells are numbered through all pages: with 256 cells per page, cell 300 lies on the second
  // page and needs at least two.
  if (r.cell >= cellsPerPage * f.pages.size()) return false;
  return int64_t(r.advance) + 2 * int64_t(f.padding) <= f.cellWidth &&
         int64_t(r.height) + 2 * int64_t(f.padding) <= f.cellHeight;
}

}  // namespace

std::optional<DffFontData> ReadDff(std::span<const uint8_t> bytes, std::string_view source, int* skipped) {
  if (skipped) *skipped = 0;
  // The length test comes first, as the signature and the version byte together need four bytes.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "DFF", 3) != 0) return std::nullopt;
  const uint8_t version = bytes[3];
  if (version < 1 || version > 3) return std::nullopt;

  foundation::ByteReader r(bytes, std::string(source));
  r.Seek(4);
  DffFontData f;
  f.version = version;
  const uint16_t count = r.U16();
  f.cellWidth = r.U16();
  f.cellHeight = r.U16();
  f.padding = r.I32();
  f.cellsPerRow = r.U16();
  f.rowsPerPage = r.U16();
  const uint16_t pageCount = r.U16();
  if (f.cellWidth == 0 || f.cellHeight == 0 || f.cellsPerRow == 0 || f.rowsPerPage == 0)
    r.Fail("zero cell geometry " + std::to_string(f.cellWidth) + "x" + std::to_string(f.cellHeight) + ", " +
           std::to_string(f.cellsPerRow) + " per row, " + std::to_string(f.rowsPerPage) + " rows");
  // Checking the whole grid against the page here means that any cell number GlyphFits accepts
  // lies inside a page.
  if (uint32_t(f.cellsPerRow) * f.cellWidth > kDffPageSize || uint32_t(f.rowsPerPage) * f.cellHeight > kDffPageSize)
    r.Fail("cells larger than a page");
  // The padding counts on both sides and must leave room for a glyph: a cell 32 wide accepts 15
  // but not 16.
  if (f.padding < 0 || 2 * int64_t(f.padding) >= f.cellWidth || 2 * int64_t(f.padding) >= f.cellHeight)
    r.Fail("glyph padding " + std::to_string(f.padding) + " does not fit the cells");
  if (pageCount > kDffMaxPages) r.Fail("page count " + std::to_string(pageCount) + " above " + std::to_string(kDffMaxPages));

  f.pages.reserve(pageCount);
  for (int p = 0; p < pageCount; ++p) {
    const uint32_t packed = r.U32();
    if (!r.Has(packed))
      r.Fail("page " + std::to_string(p) + ": compressed size " + std::to_string(packed) + " beyond the end of the file");
    const auto data = r.Bytes(packed);
    std::vector<uint8_t> page;
    try {
      page = foundation::PakDecompress(data.data(), data.size(), kDffPageBytes);
    } catch (const foundation::EZLibError& e) {
      r.Fail("page " + std::to_string(p) + " does not inflate (" + e.what() + ")");
    }
    if (page.size() != kDffPageBytes) r.Fail("page " + std::to_string(p) + " does not inflate to 512 x 512 texels");
    f.pages.push_back(std::move(page));
  }

  // A record takes at least 4 bytes, so this bounds the count by the data left before memory is
  // reserved for it.
  if (!r.Has(uint64_t(count) * 4)) r.Fail("glyph count " + std::to_string(count) + " beyond the end of the file");
  f.records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    DffRecord rec;
    rec.code = r.U16();
    rec.glyphCode = r.U16();
    // Only a record with equal codes carries a cell and a size, 10 bytes in all; the others end
    // after 4 bytes.
    if (rec.glyphCode == rec.code) {
      rec.cell = r.U16();
      rec.advance = r.U16();
      rec.height = r.U16();
      // All fields have been read by now, so dropping the record leaves the reader at the start of
      // the next.
      if (!GlyphFits(f, rec)) {
        if (skipped) ++*skipped;
        continue;
      }
    }
    f.records.push_back(rec);
  }
  // Version 2 added one trailing field and version 3 another; for older files they keep their
  // defaults.
  if (version >= 2) f.distanceField = r.U8() != 0;
  if (version >= 3) f.spaceAdvance = r.U16();
  return f;
}

std::vector<uint8_t> WriteDff(const DffFontData& f) {
  std::vector<uint8_t> out = {'D', 'F', 'F', f.version};
  // Both counts are stored in 16 bits, so larger ones are refused before the casts below could cut
  // them.
  if (f.records.size() > 0xFFFF || f.pages.size() > 0xFFFF) throw foundation::ERangeError();
  AppendU16(out, static_cast<uint16_t>(f.records.size()));
  AppendU16(out, f.cellWidth);
  AppendU16(out, f.cellHeight);
  AppendU32(out, static_cast<uint32_t>(f.padding));
  AppendU16(out, f.cellsPerRow);
  AppendU16(out, f.rowsPerPage);
  AppendU16(out, static_cast<uint16_t>(f.pages.size()));
  for (const auto& page : f.pages) {
    const std::vector<uint8_t> packed = foundation::PakCompress(page.data(), page.size());
    AppendU32(out, static_cast<uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (const DffRecord& rec : f.records) {
    AppendU16(out, rec.code);
    AppendU16(out, rec.glyphCode);
    if (rec.glyphCode != rec.code) continue;
    AppendU16(out, rec.cell);
    AppendU16(out, rec.advance);
    AppendU16(out, rec.height);
  }
  if (f.version >= 2) out.push_back(f.distanceField ? 1 : 0);
  if (f.version >= 3) AppendU16(out, f.spaceAdvance);
  return out;
}

}  // namespace graphics
