/*
 * Steps through encoded picture data code by code, adding up the pixels each code covers until the
 * picture, or one row of it, is full. ValidatePictureData picks the walk by type letter, and every
 * walk reports success as an empty text. The A walk may also alter the data, which is why the span
 * is writable. ConvertAStreamTo555 repeats that walk to rewrite the colours and must run only once
 * on the same data, since a second pass would convert converted words.
 */
#include "graphics/pictures/picture_encodings.h"

#include "foundation/byte_reader.h"
#include "graphics/layers/colour_utils.h"

namespace graphics {

bool IsPictureType(char type) {
  switch (type) {
    case 'A':
    case 'E':
    case 'S':
    case 'T':
    case 'X':
    case 'Z':
      return true;
    default:
      return false;
  }
}

namespace {

std::string Short(uint64_t covered, uint64_t total, const char* what) {
  return std::string(what) + " ends after " + std::to_string(covered) + " of its " +
         std::to_string(total) + " pixels";
}

std::string CheckX(std::span<const uint8_t> d, uint64_t total) {
  uint64_t covered = 0;
  size_t pos = 0;
  // The last run may carry covered past total, and bytes left over after that are not examined.
  while (covered < total) {
    if (pos >= d.size()) return Short(covered, total, "X stream");
    const uint8_t c = d[pos++];
    if (c < 0x80) {
      covered += c;
      continue;
    }
    const uint32_t n = c & 0x3F;
    if (n == 0) return "X stream has a run of length 0 at byte " + std::to_string(pos - 1);
    // A fill run stores one byte for all its pixels, a copy run one byte for each: 0x85 covers 5
    // pixels with 1 byte, 0xC5 covers 5 pixels with 5 bytes.
    const size_t bytes = c < 0xC0 ? 1 : n;
    if (d.size() - pos < bytes) return "X run past the end of the data at byte " + std::to_string(pos - 1);
    pos += bytes;
    covered += n;
  }
  return {};
}

std::string CheckA(std::span<uint8_t> d, uint64_t total) {
  uint64_t covered = 0;
  size_t pos = 0;
  while (covered < total) {
    if (pos >= d.size()) return Short(covered, total, "A stream");
    uint8_t& c = d[pos++];
    if (c < 0x80) {
      // A zero code is a full run of 128 pixels, not an empty one.
      covered += c == 0 ? 128 : c;
      continue;
    }
    if (d.size() - pos < 2) return "A pixel past the end of the data at byte " + std::to_string(pos - 1);
    // The low four bits are the opacity. c refers into the data, so the clamp is stored: 0x8F
    // becomes 0x88.
    if ((c & 0x0F) > 8) c = static_cast<uint8_t>((c & 0xF0) | 8);
    pos += 2;
    covered += 1;
  }
  return {};
}

std::string CheckS(std::span<const uint8_t> d, uint64_t total) {
  uint64_t covered = 0;
  size_t pos = 0;
  while (covered < total) {
    if (pos >= d.size()) return Short(covered, total, "S stream");
    const uint8_t c = d[pos++];
    if (c == 0x80) return "S stream has a shadow run of length 0 at byte " + std::to_string(pos - 1);
    // Both kinds of run keep their length in the low seven bits and have no further bytes: 0x03
    // and 0x83 each cover 3 pixels.
    covered += c & 0x7F;
  }
  return {};
}

// Row tables: height 32-bit offsets; each row's words must describe at least the
// width. Z rows start at offset + 4 x height and have transparent runs with a low
// byte of 0; T rows start at the offset and have transparent runs with a high
// byte of 0xFF.
std::string CheckRowTable(std::span<const uint8_t> d, uint16_t width, uint16_t height, bool z) {
  const uint64_t table = 4ull * height;
  if (d.size() < table) return "row table needs " + std::to_string(table) + " bytes, data has " +
                               std::to_string(d.size());
  foundation::ByteReader reader(d, "row table");
  for (uint32_t r = 0; r < height; ++r) {
    reader.Seek(4ull * r);
    // With height 10 the table takes 40 bytes, so a stored offset of 0 means byte 40 for Z and
    // byte 0 for T. The sum is 64-bit and cannot wrap.
    uint64_t pos = uint64_t{reader.U32()} + (z ? table : 0);
    uint64_t col = 0;
    while (col < width) {
      if (pos + 2 > d.size())
        return "row " + std::to_string(r) + " ends after " + std::to_string(col) + " of its " +
               std::to_string(width) + " pixels";
      reader.Seek(pos);
      const uint16_t word = reader.U16();
      const uint8_t lo = static_cast<uint8_t>(word), hi = static_cast<uint8_t>(word >> 8);
      pos += 2;
      // Five transparent pixels are 0x0500 in a Z row and 0xFF05 in a T row.
      if (z)
        col += lo == 0 ? hi : 1;
      else
        col += hi == 0xFF ? lo : 1;
    }
  }
  return {};
}

}  // namespace

std::string ValidatePictureData(char type, uint16_t width, uint16_t height, std::span<uint8_t> data) {
  if (!IsPictureType(type)) return std::string("unknown picture type '") + type + "'";
  const uint64_t total = static_cast<uint64_t>(width) * height;
  // A picture without area passes whatever its data holds.
  if (total == 0) return {};
  switch (type) {
    case 'X': return CheckX(data, total);
    case 'A': return CheckA(data, total);
    case 'S': return CheckS(data, total);
    case 'E':
      if (data.size() < total)
        return "E data has " + std::to_string(data.size()) + " bytes for " + std::to_string(total) +
               " pixels";
      return {};
    case 'Z': return CheckRowTable(data, width, height, true);
    default: return CheckRowTable(data, width, height, false);
  }
}

void ConvertAStreamTo555(uint16_t width, uint16_t height, std::span<uint8_t> d) {
  const uint64_t total = static_cast<uint64_t>(width) * height;
  uint64_t covered = 0;
  size_t pos = 0;
  foundation::ByteReader reader(d, "A stream");
  while (covered < total && pos < d.size()) {
    const uint8_t c = d[pos++];
    if (c < 0x80) {
      // Has to count runs as CheckA does, or the walk would take run codes for colours.
      covered += c == 0 ? 128 : c;
      continue;
    }
    reader.Seek(pos);
    foundation::StoreU16(&d[pos], rgb565_to_555(reader.U16()));
    pos += 2;
    covered += 1;
  }
}

}  // namespace graphics
