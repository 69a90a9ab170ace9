/*
 * Converts a terrain sections file between its bytes and a TTerrainSectionsFile, touching no
 * shared state. Reader and writer go through the parts in the same order, and both leave the wave
 * paths in the middle to the water block functions. The reader proves the properties that drawing
 * relies on, such as data of the right length and valid references. The writer checks almost
 * nothing, so its caller must supply consistent records.
 */
#include "map/model/terrain_sections_file.h"

#include <string>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "simulation/definitions/game_ids.h"

namespace map {

int32_t SectionDataSize(uint8_t kind) {
  switch (kind) {
    case 1: return 2688;
    case 2: return 1344;
    case 3: return 672;
    case 129: return 2688 + kSectionPlaneBytes;
    case 130: return 1344 + kSectionPlaneBytes;
    case 131: return 672 + kSectionPlaneBytes;
    default: return 0;
  }
}

std::optional<TTerrainSectionsFile> TerrainSectionsFromBytes(std::span<const uint8_t> bytes,
                                                             std::string_view source) {
  foundation::ByteReader in(bytes, std::string(source));
  // Version, width and height take 12 bytes; a shorter file is ignored instead of reported.
  if (!in.Has(12)) return std::nullopt;
  TTerrainSectionsFile f;
  f.version = in.I32();
  const int32_t width = in.I32(), height = in.I32();
  if ((f.version != 1 && f.version != 2) || width != kSectionWidth || height != kSectionHeight) return std::nullopt;
  f.columns = in.I32();
  f.rows = in.I32();
  // The product is taken in 64 bits, because 65536 x 65536 would wrap to 0 in 32 and pass the
  // limit.
  if (f.columns < 0 || f.rows < 0 || static_cast<int64_t>(f.columns) * f.rows > kMaxSections) {
    in.Fail("section grid of " + std::to_string(f.columns) + " x " + std::to_string(f.rows));
  }
  const int64_t count = static_cast<int64_t>(f.columns) * f.rows;
  if (f.version == 1) {
    for (uint16_t& colour : f.palette565) colour = in.U16();
    // Every record takes at least its kind and its marker.
    if (!in.Has(static_cast<uint64_t>(count) * 5)) in.Fail("sections past the end of the file");
    // Allocated only after the length check, so a short file cannot claim a huge table.
    f.sections.resize(static_cast<size_t>(count));
    for (int64_t k = 0; k < count; ++k) {
      TSectionRecord& s = f.sections[static_cast<size_t>(k)];
      // Remembered so that an unknown kind is reported at its own offset, not at the byte after
      // it.
      const uint64_t at = in.position();
      s.kind = in.U8();
      // Must come before the size lookup, which gives 0 for kind 4 just as it does for an unknown
      // kind.
      if (s.kind == 4) {
        s.reference = in.I16();
      } else if (const int32_t size = SectionDataSize(s.kind); size > 0) {
        const auto data = in.Bytes(static_cast<uint64_t>(size));
        s.data.assign(data.begin(), data.end());
      } else {
        in.Seek(at);
        in.Fail("unknown section kind " + std::to_string(s.kind));
      }
      if (in.I32() != kSectionMarker) in.Fail("section without its 1234 marker");
    }
    if (in.I32() != kSectionsEndMarker) in.Fail("sections without their 5678 end marker");
    // A separate pass, since a reference may point forward: section 0 may name section 7, whose
    // kind is not known while section 0 is read.
    for (int64_t k = 0; k < count; ++k) {
      const TSectionRecord& s = f.sections[static_cast<size_t>(k)];
      if (s.kind != 4) continue;
      if (s.reference < 0 || s.reference >= count || f.sections[static_cast<size_t>(s.reference)].kind == 4) {
        in.Fail("section " + std::to_string(k) + " refers to section " + std::to_string(s.reference));
      }
    }
  }
  f.waves = ReadWaterBlock(in);
  const int32_t length = in.I32();
  // Only version 1 uses 6666 as a marker; in version 2 it is an ordinary length, and 0 means no
  // picture.
  if (f.version == 2 || length != kNoPictureMarker) {
    if (length < 0) in.Fail("negative picture length");
    const auto picture = in.Bytes(static_cast<uint64_t>(length));
    f.picture.assign(picture.begin(), picture.end());
  }
  return f;
}

std::vector<uint8_t> TerrainSectionsToBytes(const TTerrainSectionsFile& f) {
  // Such a length would be read back as the marker for no picture, and the PNG bytes would be left
  // unread.
  if (f.version == 1 && f.picture.size() == static_cast<size_t>(kNoPictureMarker))
    throw foundation::EQuelError("TerrainSectionsToBytes: a version-1 picture may not be 6666 bytes long");
  std::vector<uint8_t> out;
  foundation::AppendU32(out, static_cast<uint32_t>(f.version));
  foundation::AppendU32(out, kSectionWidth);
  foundation::AppendU32(out, kSectionHeight);
  foundation::AppendU32(out, static_cast<uint32_t>(f.columns));
  foundation::AppendU32(out, static_cast<uint32_t>(f.rows));
  if (f.version == 1) {
    for (uint16_t colour : f.palette565) foundation::AppendU16(out, colour);
    for (const TSectionRecord& s : f.sections) {
      out.push_back(s.kind);
      if (s.kind == 4) {
        foundation::AppendU16(out, static_cast<uint16_t>(s.reference));
      } else {
        // No length is written, so data must have exactly SectionDataSize(kind) bytes or the
        // reader loses its place.
        out.insert(out.end(), s.data.begin(), s.data.end());
      }
      foundation::AppendU32(out, kSectionMarker);
    }
    foundation::AppendU32(out, kSectionsEndMarker);
  }
  WriteWaterBlock(out, f.waves);
  if (f.version == 1 && f.picture.empty()) {
    foundation::AppendU32(out, kNoPictureMarker);
  } else {
    foundation::AppendU32(out, static_cast<uint32_t>(f.picture.size()));
    out.insert(out.end(), f.picture.begin(), f.picture.end());
  }
  return out;
}

}  // namespace map
