/*
 * Converts font files to and from QMFontData, in compressed and plain form. ReadQMFont walks the
 * records in one pass; their length varies, so bitmaps are stepped over even when the caller wants
 * only the sizes. Data running past the end of the file stops the read, while a glyph that is too
 * large or does not inflate is only marked failed. WriteQMFont writes the same layout back but
 * insists on complete bitmaps.
 */
#include "foundation/text/qm_font_file.h"

#include <cstring>

#include "foundation/archive/compression.h"
#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"

namespace foundation {

namespace {

bool GlyphSizeAllowed(uint16_t width, uint16_t height) {
  // The sides are tested first, so the area is multiplied only for sides within the limit.
  return width <= kQMFontMaxGlyphSide && height <= kQMFontMaxGlyphSide &&
         static_cast<int>(width) * static_cast<int>(height) <= kQMFontMaxGlyphArea;
}

}  // namespace

QMFontData ReadQMFont(std::span<const uint8_t> bytes, std::string_view source, bool withBitmaps) {
  ByteReader r(bytes, std::string(source));
  QMFontData font;
  if (bytes.size() < kQMFontRecordsOffset) r.Fail("font header incomplete");
  // Any other magic is read as uncompressed rather than refused.
  font.compressed = std::memcmp(bytes.data(), kQMFontMagic.data(), kQMFontMagic.size()) == 0;
  r.Seek(64);
  const uint16_t count = r.U16();
  font.value1 = r.U16();
  font.value2 = r.U16();
  // Every record takes at least 8 bytes: a count beyond the file is refused at once.
  if (!RangeInside(r.position(), uint64_t(count) * 8, r.size()))
    r.Fail("glyph count " + std::to_string(count) + " beyond the end of the file");
  font.glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    QMFontGlyph g;
    g.code = r.U16();
    g.width = r.U16();
    g.height = r.U16();
    g.check = r.U16();
    if (g.HasBitmapData()) {
      // Widened to 64 bits because 65535 x 65535 does not fit an int, and the bounds check below
      // needs the true size.
      const uint64_t area = uint64_t(g.width) * g.height;
      const bool allowed = GlyphSizeAllowed(g.width, g.height);
      if (font.compressed) {
        const uint32_t packed = r.U32();
        if (!r.Has(packed)) r.Fail("glyph " + std::to_string(g.code) + ": compressed size " + std::to_string(packed) +
                                   " beyond the end of the file");
        const auto data = r.Bytes(packed);
        if (withBitmaps) {
          if (!allowed) {
            // The packed bytes are already consumed here, so the next record still starts in the
            // right place.
            g.failed = true;
          } else {
            try {
              g.bitmap = PakDecompress(data.data(), data.size(), static_cast<size_t>(area));
              // A 10 x 12 glyph has to inflate to exactly 120 bytes.
              if (g.bitmap.size() != area) g.failed = true;
            } catch (const EZLibError& e) {
              // The glyph is kept as failed; the font goes on with the others.
              WriteLog(4, "Font glyph " + std::to_string(static_cast<int>(g.code)) + " does not inflate: " + e.what());
              g.failed = true;
            }
          }
        }
      } else {
        if (!r.Has(area)) r.Fail("glyph " + std::to_string(g.code) + ": bitmap beyond the end of the file");
        const auto data = r.Bytes(area);
        if (withBitmaps) {
          if (allowed) g.bitmap.assign(data.begin(), data.end());
          else g.failed = true;
        }
      }
      // A bitmap of the wrong size is thrown away, so a failed glyph keeps its width and height
      // but carries no pixels.
      if (g.failed) g.bitmap.clear();
    }
    font.glyphs.push_back(std::move(g));
  }
  return font;
}

std::vector<uint8_t> WriteQMFont(const QMFontData& font) {
  std::vector<uint8_t> out(64, 0);
  if (font.compressed) std::memcpy(out.data(), kQMFontMagic.data(), kQMFontMagic.size());
  else std::memcpy(out.data(), "QMFONT0", 7);
  // The count field has 16 bits, so a file can hold at most 65535 glyphs.
  if (font.glyphs.size() > 0xFFFF) throw ERangeError();
  AppendU16(out, static_cast<uint16_t>(font.glyphs.size()));
  AppendU16(out, font.value1);
  AppendU16(out, font.value2);
  for (const QMFontGlyph& g : font.glyphs) {
    AppendU16(out, g.code);
    AppendU16(out, g.width);
    AppendU16(out, g.height);
    AppendU16(out, g.check);
    if (!g.HasBitmapData()) continue;
    // A glyph marked failed or read without bitmaps is empty here, and raises the error when its
    // area is above zero.
    if (g.bitmap.size() != size_t(g.width) * g.height)
      throw EQuelError("WriteQMFont: glyph " + std::to_string(g.code) + " bitmap size differs from its width x height");
    if (font.compressed) {
      const std::vector<uint8_t> packed = PakCompress(g.bitmap.data(), g.bitmap.size());
      AppendU32(out, static_cast<uint32_t>(packed.size()));
      out.insert(out.end(), packed.begin(), packed.end());
    } else {
      out.insert(out.end(), g.bitmap.begin(), g.bitmap.end());
    }
  }
  return out;
}

}  // namespace foundation
