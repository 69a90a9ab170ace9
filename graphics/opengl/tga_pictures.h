// TGA pictures of the interface, and the picture names they go by.
//
// The interface reads uncompressed TGA files: true colour (image type 2) of 16
// (1-5-5-5), 24 (BGR) or 32 (BGRA) bits, or colour-mapped (type 1) 8-bit indices
// into a map of 256 BGR entries. Every header is checked before a pixel is read:
// the image type, the id field and the colour map against the file, the bits per
// pixel, the dimensions (at most kTgaMaxSide a side) and the pixel bytes against
// the file's size. A file that fails is an ELoadError naming it. Rows are stored
// bottom-up unless the descriptor's top-origin bit says otherwise.
//
// Pictures decode to rows of 16-bit pixels in the layers' format (5-6-5 once the
// main window exists), each passed through the software gamma.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {

struct layer16;

inline constexpr int kTgaHeaderSize = 18;
inline constexpr int kTgaMaxSide = 8192;

struct TgaHeader {
  uint8_t idLength = 0;
  uint8_t colourMapType = 0;
  uint8_t imageType = 0;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapEntryBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 0;
  uint8_t descriptor = 0;
  size_t paletteOffset = 0;  // colour-mapped pictures: the 256 BGR entries
  size_t pixelOffset = 0;
  bool TopDown() const { return (descriptor & 0x20) != 0; }
};

// Reads and checks the header and its sizes against the file. A picture of zero
// width or height passes (its user reports it).
TgaHeader ReadTgaHeader(std::span<const uint8_t> file, std::string_view name);

struct TgaPicture {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t bitsPerPixel = 0;
  std::vector<uint16_t> pixels;  // width x height, top row first
  std::vector<uint8_t> alpha;    // width x height for 32-bit pictures when asked for
};

// Decodes a checked TGA file into 16-bit rows of the given format; a picture of
// zero width or height has no pixels (and no alpha).
TgaPicture DecodeTga(std::span<const uint8_t> file, std::string_view name, bool format565, bool wantAlpha);

// Writes an uncompressed TGA of 16, 24 or 32 bits (pixels top row first, bytes as
// the file stores them) or of 8 bits with a 256-entry BGR palette; rows bottom-up.
std::vector<uint8_t> WriteTga(int width, int height, int bitsPerPixel, std::span<const uint8_t> pixels,
                              std::span<const uint8_t> paletteBGR = {});

// The data-chain name of an interface picture: "|name" is name as it is, any
// other name lies in "interface\". Names that are absolute or leave the data
// folders raise EBadName.
std::string interface_path(std::string_view picture);

// Reads an interface picture through the data chain: ELoadError naming it when
// it is missing or broken.
std::vector<uint8_t> ReadInterfacePicture(std::string_view picture);

// The picture as a new 16-bit layer of its size in the current pixel format (an
// empty layer for a picture of zero width or height).
layer16* load_tga_layer(std::string_view picture);

}  // namespace graphics
