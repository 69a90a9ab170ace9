// The bitmap font file QMFONT2: one coverage bitmap per character code.
//
// Layout (little-endian): 7 bytes of magic ("QMFONT2" when the glyph bitmaps are
// zlib-compressed; any other 7 bytes mean raw bitmaps), 57 bytes not read, then at
// offset 64 the record count N, header value 1 and header value 2 (the line height
// the interface uses), all unsigned 16-bit, and from offset 70 N glyph records:
// code, width, height and a repeated code (unsigned 16-bit each). A bitmap of
// width x height bytes (row after row, top row first, one coverage byte a pixel)
// follows only when the repeated code equals the code and the width is not 0 (a
// width of 32768 or more counts as none); compressed files store a 32-bit byte
// count and that many bytes of a zlib stream instead.
//
// The reader checks every count and size against the bytes present: a record or
// bitmap that would run past the end makes the whole file a load error naming it.
// A glyph whose bitmap does not inflate to its size, or whose size is beyond any
// interface glyph, is skipped (marked failed); reading goes on with the next one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

inline constexpr std::string_view kQMFontMagic = "QMFONT2";
inline constexpr size_t kQMFontRecordsOffset = 70;
// The largest glyph taken: wider, higher or larger glyphs are skipped.
inline constexpr int kQMFontMaxGlyphSide = 1024;
inline constexpr int kQMFontMaxGlyphArea = 256 * 1024;

struct QMFontGlyph {
  uint16_t code = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t check = 0;            // the repeated code; the record is a glyph only when it equals code
  std::vector<uint8_t> bitmap;   // width x height bytes when read, else empty
  bool failed = false;           // the bitmap was bad or too large: the glyph is skipped
  bool HasBitmapData() const { return check == code && width != 0 && width < 0x8000; }
};

struct QMFontData {
  bool compressed = false;
  uint16_t value1 = 0;  // the base metric (kept, not used by the measures)
  uint16_t value2 = 0;  // the line height
  std::vector<QMFontGlyph> glyphs;  // in file order
};

// Reads a QMFONT2 file image; without bitmaps their bytes are skipped unread.
// Throws ELoadError "<source>: ..." for a file too short for its header or records.
QMFontData ReadQMFont(std::span<const uint8_t> bytes, std::string_view source, bool withBitmaps);

// Writes a QMFONT2 file image (compressed or raw); each glyph's bitmap must hold
// width x height bytes when it has bitmap data.
std::vector<uint8_t> WriteQMFont(const QMFontData& font);

}  // namespace foundation
