/*
 * Converts TGA files to 16-bit pixels and writes pixel rows back out as TGA. Reading runs from a
 * picture name through the data path and file bytes to ReadTgaHeader, whose checks DecodeTga
 * relies on when it seeks to palette and rows. load_tga_layer ends that path by copying the
 * decoded rows into a layer, in the 565 or 555 format the shared graphics state asks for. Unusable
 * input raises an error that carries the picture's name, while WriteTga stands apart and works
 * from memory alone.
 */
#include "graphics/opengl/tga_pictures.h"

#include <algorithm>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

[[noreturn]] void Bad(std::string_view name, const std::string& what) {
  throw foundation::ELoadError(std::string(name) + ": " + what);
}

uint16_t Pack(uint8_t r, uint8_t g, uint8_t b, bool format565) {
  return format565 ? Pack565(r, g, b) : Pack555(r, g, b);
}

}  // namespace

// Fields are read in file order, so the reads can't be rearranged. Besides checking them, it works
// out where palette and pixels start.
TgaHeader ReadTgaHeader(std::span<const uint8_t> file, std::string_view name) {
  if (file.size() < kTgaHeaderSize) Bad(name, "TGA header incomplete (" + std::to_string(file.size()) + " bytes)");
  foundation::ByteReader r(file, std::string(name));
  TgaHeader h;
  h.idLength = r.U8();
  h.colourMapType = r.U8();
  h.imageType = r.U8();
  h.mapFirst = r.U16();
  h.mapLength = r.U16();
  h.mapEntryBits = r.U8();
  r.Skip(4);  // origin
  h.width = r.U16();
  h.height = r.U16();
  h.bitsPerPixel = r.U8();
  h.descriptor = r.U8();

  if (h.imageType != 1 && h.imageType != 2)
    Bad(name, "TGA image type " + std::to_string(h.imageType) + " (only uncompressed colour-mapped or true-colour)");
  if (h.colourMapType > 1) Bad(name, "TGA colour map type " + std::to_string(h.colourMapType));
  // The offset grows past each block before the pixels. With an 18-byte header and a 10-byte id, a
  // palette starts at 28 and its pixels at 28 + 768 = 796.
  uint64_t offset = kTgaHeaderSize + uint64_t(h.idLength);
  if (h.imageType == 1) {
    if (h.bitsPerPixel != 8 || h.colourMapType != 1 || h.mapEntryBits != 24 || h.mapFirst != 0 || h.mapLength != 256)
      Bad(name, "colour-mapped TGA needs 8-bit indices into 256 BGR entries");
    h.paletteOffset = static_cast<size_t>(offset);
    offset += 256 * 3;
  } else {
    if (h.bitsPerPixel != 16 && h.bitsPerPixel != 24 && h.bitsPerPixel != 32)
      Bad(name, "TGA with " + std::to_string(h.bitsPerPixel) + " bits per pixel");
    // A true-colour file may still carry a map, which is only stepped over. Entry bits round up to
    // whole bytes: 256 entries of 15 bits take 512 bytes.
    if (h.colourMapType == 1) {
      if (h.mapEntryBits == 0 || h.mapEntryBits > 32) Bad(name, "TGA colour map entry size");
      offset += uint64_t(h.mapLength) * ((h.mapEntryBits + 7) / 8);
    }
  }
  // Zero sides pass here; DecodeTga handles them. The limit also bounds the buffers it allocates.
  if (h.width > kTgaMaxSide || h.height > kTgaMaxSide)
    Bad(name, "TGA of " + std::to_string(h.width) + "x" + std::to_string(h.height) + " pixels (at most " +
                  std::to_string(kTgaMaxSide) + " a side)");
  // Depth is a multiple of 8 by now, so the division is exact: 10x4 at 24 bits needs 120 bytes.
  const uint64_t pixelBytes = uint64_t(h.width) * h.height * (h.bitsPerPixel / 8);
  if (!foundation::RangeInside(offset, pixelBytes, file.size()))
    Bad(name, "TGA pixels end past the end of the file (" + std::to_string(offset + pixelBytes) + " of " +
                  std::to_string(file.size()) + " bytes)");
  h.pixelOffset = static_cast<size_t>(offset);
  return h;
}

// Rows come out top first whatever the file's order. The alpha plane stays empty unless it is
// wanted and the picture has 32 bits.
TgaPicture DecodeTga(std::span<const uint8_t> file, std::string_view name, bool format565, bool wantAlpha) {
  const TgaHeader h = ReadTgaHeader(file, name);
  TgaPicture pic;
  pic.width = h.width;
  pic.height = h.height;
  pic.bitsPerPixel = h.bitsPerPixel;
  const size_t w = h.width;
  if (w == 0 || h.height == 0) return pic;  // no pixels: nothing to read
  pic.pixels.assign(w * h.height, 0);
  const bool keepAlpha = wantAlpha && h.bitsPerPixel == 32;
  if (keepAlpha) pic.alpha.assign(w * h.height, 0);
  const size_t bpp = h.bitsPerPixel / 8;
  foundation::ByteReader r(file, std::string(name));
  // Palette colours are packed once, so the pixel loop only looks them up; an 8-bit index can't
  // leave the 256 entries.
  uint16_t palette[256] = {};
  if (h.imageType == 1) {
    r.Seek(h.paletteOffset);
    for (uint16_t& entry : palette) {
      // Separate declarations keep the three reads in blue, green, red order; as arguments of one
      // call their order would be unspecified.
      const uint8_t b = r.U8(), g = r.U8(), red = r.U8();
      entry = Pack(red, g, b, format565);
    }
  }
  for (size_t row = 0; row < h.height; ++row) {
    // Bottom-up files are flipped here: with height 4, output row 0 reads source row 3.
    const size_t sourceRow = h.TopDown() ? row : h.height - 1 - row;
    r.Seek(h.pixelOffset + sourceRow * w * bpp);
    uint16_t* dst = pic.pixels.data() + row * w;
    for (size_t x = 0; x < w; ++x) {
      uint16_t v = 0;
      switch (h.bitsPerPixel) {
        case 8: v = palette[r.U8()]; break;
        case 16: {
          // The mask drops the top attribute bit, leaving five bits a channel.
          const uint16_t raw = r.U16() & 0x7FFF;
          v = format565 ? Rgb555To565(raw) : raw;
          break;
        }
        case 24: {
          const uint8_t b = r.U8(), g = r.U8(), red = r.U8();
          v = Pack(red, g, b, format565);
          break;
        }
        // Only 32 bits gets here, as the header check refuses other depths.
        default: {
          const uint8_t b = r.U8(), g = r.U8(), red = r.U8(), a = r.U8();
          v = Pack(red, g, b, format565);
          if (keepAlpha) pic.alpha[row * w + x] = a;
          break;
        }
      }
      // Palette entries are stored without gamma, so indexed pixels pass through it once, like the
      // others.
      ApplySoftwareGamma(v);
      dst[x] = v;
    }
  }
  return pic;
}

// Takes rows top first and stores them bottom first, which DecodeTga turns back. The palette
// matters only at 8 bits.
std::vector<uint8_t> WriteTga(int width, int height, int bitsPerPixel, std::span<const uint8_t> pixels,
                              std::span<const uint8_t> paletteBGR) {
  const bool mapped = bitsPerPixel == 8;
  const size_t bpp = static_cast<size_t>(bitsPerPixel / 8);
  const size_t rowBytes = static_cast<size_t>(width) * bpp;
  // The sign tests come first, so a row size wrapped by a negative width is never used. Sides must
  // fit the header's 16-bit fields.
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF || (bpp != 1 && bpp != 2 && bpp != 3 && bpp != 4) ||
      pixels.size() < rowBytes * static_cast<size_t>(height) || (mapped && paletteBGR.size() < 768))
    throw foundation::EQuelError("WriteTga: pixels or palette do not match the picture");
  const size_t paletteBytes = mapped ? 768 : 0;
  const size_t total = kTgaHeaderSize + paletteBytes + rowBytes * static_cast<size_t>(height);
  std::vector<uint8_t> out;
  out.reserve(total);
  foundation::AppendU8(out, 0);              // no image id
  foundation::AppendU8(out, mapped ? 1 : 0);  // colour map type
  foundation::AppendU8(out, mapped ? 1 : 2);  // colour-mapped or true-colour, uncompressed
  foundation::AppendU16(out, 0);             // first map entry
  foundation::AppendU16(out, mapped ? 256 : 0);
  foundation::AppendU8(out, mapped ? 24 : 0);  // bits per map entry
  foundation::AppendU16(out, 0);               // origin
  foundation::AppendU16(out, 0);
  foundation::AppendU16(out, static_cast<uint16_t>(width));
  foundation::AppendU16(out, static_cast<uint16_t>(height));
  foundation::AppendU8(out, static_cast<uint8_t>(bitsPerPixel));
  foundation::AppendU8(out, bitsPerPixel == 32 ? 8 : (bitsPerPixel == 16 ? 1 : 0));  // alpha bits
  if (mapped) out.insert(out.end(), paletteBGR.begin(), paletteBGR.begin() + 768);
  // Must precede taking the row pointer, since growing the vector could move its data.
  out.resize(total, 0);
  uint8_t* rows = out.data() + kTgaHeaderSize + paletteBytes;
  // Rows of no bytes (width 0) have nothing to copy.
  for (int row = 0; rowBytes > 0 && row < height; ++row)
    std::memcpy(rows + static_cast<size_t>(height - 1 - row) * rowBytes,
                pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
  return out;
}

// A leading "|" is cut off and the rest is taken from the data root; other names go under
// "interface\".
std::string interface_path(std::string_view picture) {
  if (!picture.empty() && picture[0] == '|') return foundation::NormaliseDataName(picture.substr(1), "interface picture");
  return "interface\\" + foundation::NormaliseDataName(picture, "interface picture");
}

std::vector<uint8_t> ReadInterfacePicture(std::string_view picture) {
  const std::string name = interface_path(picture);
  int64_t size = 0;
  foundation::PakBuffer data = foundation::DataReadFile(name, size);
  if (!data || size < 0) throw foundation::ELoadError(name + ": picture not found in the data");
  return std::move(*data);
}

// Decoding comes before create_layer, so a bad picture throws before a layer exists. Alpha is not
// kept.
layer16* load_tga_layer(std::string_view picture) {
  const std::string name = interface_path(picture);
  const std::vector<uint8_t> file = ReadInterfacePicture(picture);
  const TgaPicture pic = DecodeTga(file, name, GraphicsState.use565, false);
  layer16* layer = create_layer(pic.width, pic.height, name);
  // A picture without pixels is an empty layer of its size; otherwise each row of
  // the picture fills one row of the layer.
  const size_t w = static_cast<size_t>(pic.width);
  // Copying goes row by row because the layer's pitch may exceed the picture's width.
  if (pic.pixels.size() == w * static_cast<size_t>(pic.height) && w <= static_cast<size_t>(layer->PitchPixels())) {
    for (int32_t y = 0; y < pic.height; ++y) std::copy_n(pic.pixels.data() + static_cast<size_t>(y) * w, w, layer->Row(y));
  }
  return layer;
}

}  // namespace graphics
