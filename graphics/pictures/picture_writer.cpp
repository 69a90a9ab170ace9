/*
 * Turns pixels into the byte streams of the picture encodings and packs finished streams into a
 * file image, all in memory. An Encode function checks its input against width x height and
 * returns one picture's data; the caller stores that in a PictureRecord, and WritePictureSet
 * copies it without looking inside. X, S and A runs pass over row ends, while Z and T begin anew
 * on every row and put a table of row offsets in front. Check throws EPicException when a limit is
 * broken, so no partial result is returned.
 */
#include "graphics/pictures/picture_writer.h"

#include <algorithm>

#include "foundation/byte_reader.h"
#include "foundation/pascal.h"
#include "graphics/layers/graphics_exceptions.h"

namespace graphics {

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw EPicException(what);
}

// Widened before multiplying: two uint16_t operands promote to int, and 65535 x 65535 would
// overflow it.
size_t PixelCount(uint16_t width, uint16_t height) { return static_cast<size_t>(width) * height; }

}  // namespace

std::vector<uint8_t> WritePictureSet(char type, const std::vector<PictureRecord>& pictures,
                                     const PictureSetOptions& options) {
  Check(pictures.size() <= 65535, "WritePictureSet: more than 65535 pictures");
  Check(options.block.size() <= 65535, "WritePictureSet: header block too long");
  std::vector<uint8_t> out;
  foundation::AppendU8(out, 'Q');
  foundation::AppendU8(out, options.g_flag ? 'g' : 'm');
  foundation::AppendU8(out, options.current_format ? '.' : ' ');
  foundation::AppendU8(out, 0);
  foundation::AppendU16(out, static_cast<uint16_t>(options.block.size()));
  out.insert(out.end(), options.block.begin(), options.block.end());
  const char letter = options.type_letter_case == 'L' ? foundation::LowerCase(std::string(1, type))[0]
                                                       : foundation::UpCase(type);
  foundation::AppendU8(out, static_cast<uint8_t>(letter));
  foundation::AppendU16(out, static_cast<uint16_t>(pictures.size()));
  for (const PictureRecord& p : pictures) {
    // A length of 0 stands for no marker block; a block without points still has length 4 for its
    // two offsets.
    if (p.without_markers) {
      foundation::AppendU16(out, 0);
    } else {
      // The length field counts bytes, 4 for the offsets and 2 per point. With 32765 points it is
      // 65534; one more would make 65536, which wraps to 0 and would read as a picture without
      // markers.
      Check(p.points.size() <= 32765, "WritePictureSet: too many marker points");
      foundation::AppendU16(out, static_cast<uint16_t>(4 + 2 * p.points.size()));
      foundation::AppendU16(out, static_cast<uint16_t>(p.x_offset));
      foundation::AppendU16(out, static_cast<uint16_t>(p.y_offset));
      for (int16_t w : p.points) foundation::AppendU16(out, static_cast<uint16_t>(w));
    }
    foundation::AppendU16(out, p.width);
    foundation::AppendU16(out, p.height);
    // A picture with a zero side ends after its height: neither a data length nor data is written,
    // even when the record holds some.
    if (p.width > 0 && p.height > 0) {
      Check(p.data.size() <= 0x7FFFFFFF, "WritePictureSet: picture data too large");
      foundation::AppendU32(out, static_cast<uint32_t>(p.data.size()));
      out.insert(out.end(), p.data.begin(), p.data.end());
    }
  }
  return out;
}

std::vector<uint8_t> EncodeX(uint16_t width, uint16_t height, std::span<const int16_t> px) {
  const size_t n = PixelCount(width, height);
  Check(px.size() == n, "EncodeX: pixel count differs from width x height");
  Check(std::all_of(px.begin(), px.end(), [](int16_t v) { return v <= 255; }),
        "EncodeX: palette index above 255");
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < n) {
    if (px[i] < 0) {
      size_t run = 1;
      while (i + run < n && px[i + run] < 0 && run < 127) ++run;
      foundation::AppendU8(out, static_cast<uint8_t>(run));
      i += run;
      continue;
    }
    // Fill and copy lengths have six bits. A length of 64 would set bit 0x40 and turn the fill
    // code into a copy code, so longer repeats are split.
    size_t same = 1;
    while (i + same < n && px[i + same] == px[i] && same < 63) ++same;
    if (same >= 3) {
      foundation::AppendU8(out, 0x80 | static_cast<uint8_t>(same));
      foundation::AppendU8(out, static_cast<uint8_t>(px[i]));
      i += same;
      continue;
    }
    // A copy run up to the next transparent pixel or the next repeat of three.
    size_t run = 0;
    // Stops before three equal pixels so that the fill branch takes them on the next pass: 4 7 7 7
    // becomes 0xC1 4 0x83 7. A mere pair stays in the copy run.
    while (i + run < n && px[i + run] >= 0 && run < 63) {
      const size_t j = i + run;
      if (j + 2 < n && px[j] == px[j + 1] && px[j] == px[j + 2]) break;
      ++run;
    }
    if (run == 0) run = 1;
    foundation::AppendU8(out, 0xC0 | static_cast<uint8_t>(run));
    for (size_t k = 0; k < run; ++k) foundation::AppendU8(out, static_cast<uint8_t>(px[i + k]));
    i += run;
  }
  return out;
}

// Index 0 cannot be drawn in this encoding, since a zero byte announces a transparent run; 0 and
// negative pixels share one run and their steps are dropped. A row 5 0 -1 whose first step is 9
// becomes 5 9 0 2.
std::vector<uint8_t> EncodeZ(uint16_t width, uint16_t height, std::span<const int16_t> px,
                             std::span<const uint8_t> steps) {
  const size_t n = PixelCount(width, height);
  Check(px.size() == n && steps.size() == n, "EncodeZ: pixel count differs from width x height");
  Check(std::all_of(px.begin(), px.end(), [](int16_t v) { return v <= 255; }),
        "EncodeZ: palette index above 255");
  std::vector<uint8_t> table, codes;
  for (uint16_t r = 0; r < height; ++r) {
    // Offsets count from the end of the table, so row 0 has 0. Runs stop at the row end, which
    // lets a reader start at any row.
    foundation::AppendU32(table, static_cast<uint32_t>(codes.size()));
    uint32_t col = 0;
    while (col < width) {
      const size_t i = static_cast<size_t>(r) * width + col;
      if (px[i] <= 0) {
        uint32_t run = 1;
        while (col + run < width && px[i + run] <= 0 && run < 255) ++run;
        foundation::AppendU8(codes, 0);
        foundation::AppendU8(codes, run);
        col += run;
      } else {
        foundation::AppendU8(codes, static_cast<uint8_t>(px[i]));
        foundation::AppendU8(codes, steps[i]);
        ++col;
      }
    }
  }
  table.insert(table.end(), codes.begin(), codes.end());
  return table;
}

std::vector<uint8_t> EncodeS(uint16_t width, uint16_t height, std::span<const uint8_t> shadow) {
  const size_t n = PixelCount(width, height);
  Check(shadow.size() == n, "EncodeS: pixel count differs from width x height");
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < n) {
    const bool s = shadow[i] != 0;
    size_t run = 1;
    while (i + run < n && (shadow[i + run] != 0) == s && run < 127) ++run;
    // Bit 7 is the kind and the low seven bits the length: five shadow pixels give 0x85.
    foundation::AppendU8(out, (s ? 0x80u : 0u) | static_cast<uint8_t>(run));
    i += run;
  }
  return out;
}

uint16_t Premultiply565(uint8_t r, uint8_t g, uint8_t b, int opacity) {
  // Cuts to 5-6-5 first and scales after, rounding each channel down: white at opacity 4 gives 15,
  // 31, 15, the word 0x7BEF.
  const uint32_t r5 = r >> 3, g6 = g >> 2, b5 = b >> 3;
  const auto k = static_cast<uint32_t>(std::clamp(opacity, 0, 8));
  return static_cast<uint16_t>((r5 * k / 8) << 11 | (g6 * k / 8) << 5 | (b5 * k / 8));
}

std::vector<uint8_t> EncodeA(uint16_t width, uint16_t height, std::span<const int32_t> px) {
  const size_t n = PixelCount(width, height);
  Check(px.size() == n, "EncodeA: pixel count differs from width x height");
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < n) {
    if (px[i] < 0) {
      size_t run = 1;
      while (i + run < n && px[i + run] < 0 && run < 128) ++run;
      // A run of 128 is written as 0, as 0x80 already means a drawn pixel of opacity 0.
      foundation::AppendU8(out, run == 128 ? 0 : static_cast<uint8_t>(run));
      i += run;
      continue;
    }
    // Splits what AlphaPixel packed: 0x81234 gives the byte 0x88 and the colour word 0x1234.
    const auto opacity = static_cast<uint32_t>(px[i] >> 16);
    Check(opacity <= 15, "EncodeA: opacity above 15");
    foundation::AppendU8(out, 0x80 | opacity);
    foundation::AppendU16(out, static_cast<uint16_t>(px[i] & 0xFFFF));
    ++i;
  }
  return out;
}

std::vector<uint8_t> EncodeE(uint16_t width, uint16_t height, std::span<const uint8_t> bytes) {
  Check(bytes.size() == PixelCount(width, height), "EncodeE: pixel count differs from width x height");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> EncodeT(uint16_t width, uint16_t height, std::span<const int32_t> values) {
  const size_t n = PixelCount(width, height);
  Check(values.size() == n, "EncodeT: pixel count differs from width x height");
  std::vector<uint8_t> codes;
  std::vector<uint32_t> offsets;
  const uint32_t table = 4u * height;
  for (uint16_t r = 0; r < height; ++r) {
    // Unlike in EncodeZ, offsets count from the start of the data, table included: with 3 rows the
    // first is 12.
    offsets.push_back(table + static_cast<uint32_t>(codes.size()));
    uint32_t col = 0;
    while (col < width) {
      const size_t i = static_cast<size_t>(r) * width + col;
      if (values[i] < 0) {
        uint32_t run = 1;
        while (col + run < width && values[i + run] < 0 && run < 255) ++run;
        foundation::AppendU16(codes, static_cast<uint16_t>(0xFF00 | run));
        col += run;
      } else {
        // Words with a high byte of 0xFF are kept for transparent runs, so no element may reach
        // them.
        Check(values[i] <= 0xFEFF, "EncodeT: snapshot element above 0xFEFF");
        foundation::AppendU16(codes, static_cast<uint16_t>(values[i]));
        ++col;
      }
    }
  }
  std::vector<uint8_t> out;
  for (uint32_t o : offsets) foundation::AppendU32(out, o);
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

std::vector<uint8_t> WritePalette16(std::span<const uint16_t> colours565) {
  std::vector<uint8_t> out;
  for (uint16_t c : colours565) foundation::AppendU16(out, c);
  return out;
}

std::vector<uint8_t> WriteFrameSubstitution(std::span<const int16_t> entries) {
  Check(entries.size() <= 32767, "WriteFrameSubstitution: more than 32767 entries");
  std::vector<uint8_t> out;
  foundation::AppendU16(out, static_cast<uint16_t>(entries.size()));
  for (int16_t e : entries) foundation::AppendU16(out, static_cast<uint16_t>(e));
  return out;
}

// No record count is stored, so a reader must know how many to take or read to the end.
std::vector<uint8_t> WriteTextureMasks(const std::vector<TextureMaskRecord>& records) {
  std::vector<uint8_t> out = {'T', 'M'};
  for (const TextureMaskRecord& r : records) {
    Check(r.texels.size() == static_cast<size_t>(r.width) * r.height, "WriteTextureMasks: texels != width x height");
    foundation::AppendU16(out, r.width);
    foundation::AppendU16(out, r.height);
    out.insert(out.end(), r.texels.begin(), r.texels.end());
  }
  return out;
}

}  // namespace graphics
