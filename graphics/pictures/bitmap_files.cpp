/*
 * Converts between Windows bitmap bytes and pictures held top row first. ReadBitmap checks the
 * headers and the size limits before it sizes any pixel storage, then unpacks either palette
 * indices or channel values found through masks. The three writers share PutHeader, which must run
 * first because it declares the offset at which the pixels follow; palette or masks come next,
 * then the rows from the bottom up, padded to four bytes.
 */
#include "graphics/pictures/bitmap_files.h"

#include <string>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace graphics {

namespace {

constexpr uint32_t kFileHeaderSize = 14;

// The low and high bit of a channel mask, for bit-field pixels.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

// For the mask 0x07E0 this finds shift 5 and 6 bits. The bits of a mask are expected to be
// adjacent, as the count stops at the first gap.
Channel MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  // A zero mask has no set bit for the search below to stop at; with bits left at 0, Extract gives
  // 0 for the channel.
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1) == 0) ++c.shift;
  while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1) != 0) ++c.bits;
  return c;
}

// Stretches a channel to 0..255 with rounding: the 5-bit value 16 becomes (16 * 255 + 15) / 31 =
// 132, and the full value 31 becomes 255.
uint8_t Extract(uint32_t value, const Channel& c) {
  if (c.bits == 0) return 0;
  const uint32_t v = (value & c.mask) >> c.shift;
  // Shifting a 32-bit one by 32 is undefined, so a mask of all 32 bits is handled apart.
  const uint32_t max = c.bits >= 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1;
  return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
}

// mask_bytes: the bit-field masks that follow the header (compression 3).
void PutHeader(std::vector<uint8_t>& out, int32_t width, int32_t height, uint16_t bits, uint32_t colours,
               uint32_t image_bytes, uint32_t mask_bytes = 0) {
  // Pixels start after both headers, the palette and the masks: 14 + 40 + 1024 = 1078 for an 8-bit
  // file, 14 + 40 + 12 = 66 for 5-6-5. The caller must append exactly that many palette or mask
  // bytes before the rows.
  const uint32_t offset = kFileHeaderSize + 40 + colours * 4 + mask_bytes;
  out.push_back('B');
  out.push_back('M');
  foundation::AppendU32(out, offset + image_bytes);
  foundation::AppendU32(out, 0);
  foundation::AppendU32(out, offset);
  foundation::AppendU32(out, 40);
  foundation::AppendU32(out, static_cast<uint32_t>(width));
  foundation::AppendU32(out, static_cast<uint32_t>(height));
  foundation::AppendU16(out, 1);
  foundation::AppendU16(out, bits);
  foundation::AppendU32(out, mask_bytes != 0 ? 3 : 0);
  foundation::AppendU32(out, image_bytes);
  foundation::AppendU32(out, 2835);
  foundation::AppendU32(out, 2835);
  foundation::AppendU32(out, colours);
  foundation::AppendU32(out, 0);
}

}  // namespace

TBitmapImage ReadBitmap(std::span<const uint8_t> bytes, std::string_view source) {
  foundation::ByteReader in(bytes, std::string(source));
  if (in.U8() != 'B' || in.U8() != 'M') in.Fail("not a bitmap file");
  in.Skip(8);
  const uint32_t pixel_offset = in.U32();
  // Remembered because the palette and the masks are located from the start of the info header,
  // not from the file's start.
  const uint64_t info_at = in.position();
  const uint32_t info_size = in.U32();
  if (info_size < 40) in.Fail("bitmap header of an unknown kind");
  const int32_t width = in.I32();
  const int32_t raw_height = in.I32();
  if (in.U16() != 1) in.Fail("bitmap with more than one plane");
  const uint16_t bits = in.U16();
  const uint32_t compression = in.U32();
  in.Skip(12);
  uint32_t colours_used = in.U32();
  if (width < 1 || width > kMaxBitmapSide || raw_height == 0 || raw_height < -kMaxBitmapSide ||
      raw_height > kMaxBitmapSide) {
    in.Fail("bitmap size " + std::to_string(width) + " x " + std::to_string(raw_height) + " out of range");
  }
  // A negative height marks rows stored top first. The range check above has already run, so
  // turning the sign cannot overflow.
  const bool top_down = raw_height < 0;
  const int32_t height = top_down ? -raw_height : raw_height;
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) in.Fail("bitmap too large");

  TBitmapImage image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  Channel red, green, blue;
  const bool paletted = bits == 1 || bits == 4 || bits == 8;
  if (paletted) {
    if (compression != 0) in.Fail("compressed bitmap");
    const uint32_t max_colours = 1u << bits;
    // Zero stands for a full palette. Cutting larger counts to 2, 16 or 256 keeps the loop inside
    // the palette array.
    if (colours_used == 0 || colours_used > max_colours) colours_used = max_colours;
    // Seeks by the declared header size, since headers longer than 40 bytes are accepted too.
    in.Seek(info_at + info_size);
    for (uint32_t i = 0; i < colours_used; ++i) {
      const uint8_t b = in.U8(), g = in.U8(), r = in.U8();
      in.Skip(1);
      image.palette[i] = {r, g, b};
    }
  } else if (bits == 16 || bits == 24 || bits == 32) {
    if (compression == 3 && bits != 24) {
      // The masks sit 40 bytes into the info header's area, whether they follow a 40-byte header
      // or belong to a longer one.
      in.Seek(info_at + 40);
      red = MakeChannel(in.U32());
      green = MakeChannel(in.U32());
      blue = MakeChannel(in.U32());
    } else if (compression == 0) {
      if (bits == 16) {
        red = MakeChannel(0x7C00);
        green = MakeChannel(0x03E0);
        blue = MakeChannel(0x001F);
      } else {
        red = MakeChannel(0xFF0000);
        green = MakeChannel(0x00FF00);
        blue = MakeChannel(0x0000FF);
      }
    } else {
      in.Fail("compressed bitmap");
    }
  } else {
    in.Fail("bitmap of " + std::to_string(bits) + " bits a pixel");
  }

  // Rows are rounded up to 32-bit units: 10 pixels of 24 bits are 240 bits, so (240 + 31) / 32 * 4
  // = 32 bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const std::span<const uint8_t> pixels = in.View(pixel_offset, stride * static_cast<uint64_t>(height));
  if (paletted) {
    image.indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  } else {
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels.data() + stride * static_cast<uint64_t>(top_down ? y : height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      if (paletted) {
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 gives bit 8 and
        // a shift of 4 in byte 1, and x = 3 gives bit 12 and a shift of 0 in the same byte.
        const uint32_t bit = static_cast<uint32_t>(x) * bits;
        const uint32_t mask = (1u << bits) - 1;
        image.indices[at] = static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & mask);
        continue;
      }
      uint32_t v = 0;
      // Assembles the pixel lowest byte first, which is the order the channel masks refer to.
      for (int b = 0; b < bits / 8; ++b) v |= static_cast<uint32_t>(row[x * (bits / 8) + b]) << (8 * b);
      image.rgb[at * 3] = Extract(v, red);
      image.rgb[at * 3 + 1] = Extract(v, green);
      image.rgb[at * 3 + 2] = Extract(v, blue);
    }
  }
  return image;
}

std::vector<uint8_t> WriteBitmap8(const TBitmapImage& image) {
  // A width of 5 gives a stride of 8, so three zero bytes follow each row.
  const uint32_t stride = (static_cast<uint32_t>(image.width) + 3) / 4 * 4;
  std::vector<uint8_t> out;
  PutHeader(out, image.width, image.height, 8, 256, stride * static_cast<uint32_t>(image.height));
  for (const auto& c : image.palette) {
    out.push_back(c[2]);
    out.push_back(c[1]);
    out.push_back(c[0]);
    out.push_back(0);
  }
  // The positive height in the header declares bottom-up rows, hence the last row goes out first.
  for (int32_t y = image.height - 1; y >= 0; --y) {
    const uint8_t* row = image.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
    out.insert(out.end(), row, row + image.width);
    out.resize(out.size() + (stride - static_cast<uint32_t>(image.width)), 0);
  }
  return out;
}

std::vector<uint8_t> WriteBitmap24(int32_t width, int32_t height, std::span<const uint8_t> rgb) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out;
  PutHeader(out, width, height, 24, 0, stride * static_cast<uint32_t>(height));
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int32_t x = 0; x < width; ++x) {
      out.push_back(row[x * 3 + 2]);
      out.push_back(row[x * 3 + 1]);
      out.push_back(row[x * 3]);
    }
    out.resize(out.size() + (stride - static_cast<uint32_t>(width) * 3), 0);
  }
  return out;
}

std::vector<uint8_t> WriteBitmap16(int32_t width, int32_t height, std::span<const uint16_t> pixels,
                                   bool format565) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 2 + 3) / 4 * 4;
  std::vector<uint8_t> out;
  // Without masks a 16-bit file is read as 5-5-5, so 5-6-5 needs the 12 mask bytes, counted here
  // and appended just below.
  PutHeader(out, width, height, 16, 0, stride * static_cast<uint32_t>(height), format565 ? 12 : 0);
  if (format565) {
    foundation::AppendU32(out, 0xF800);
    foundation::AppendU32(out, 0x07E0);
    foundation::AppendU32(out, 0x001F);
  }
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint16_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) foundation::AppendU16(out, row[x]);
    out.resize(out.size() + (stride - static_cast<uint32_t>(width) * 2), 0);
  }
  return out;
}

}  // namespace graphics
