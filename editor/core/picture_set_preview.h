// `TGM_File`: the editor's own reader of picture sets and .p16 palettes, for
// previews in its windows, apart from the engine's sprite machinery.
//
// A set is read whole from its bytes (little-endian):
//   4 bytes not interpreted, u16 n, n bytes skipped,
//   the kind letter (upper-cased), u16 picture count, then per picture:
//   u16 m and m bytes of extra data (its first four: x and y offset, i16 each),
//   u16 width w, u16 height h and, when both are above 0, i32 data length L and
//   L bytes of data. A picture whose w, h or L is 0 is empty.
// Each picture is decoded by the set's kind into plain planes, all zero
// (transparent) at first:
//   'A', 'E'  colour plane (blue, green, red per pixel) and alpha plane
//   'Z'       index plane and a second plane
//   others    index plane ('X', 'S', 'Q'; unknown kinds decode nothing)
// Decoding never writes past a picture's planes; data that would is dropped.
//
// The canvas is the smallest even-sized area on which every picture fits when
// placed at (canvas width div 2 + x offset, canvas height div 2 + y offset).
//
// Failure contract: the bytes are read through the bounded byte reader, so a
// set that ends early, or whose sizes point past its end, is refused with a
// load error naming the source and offset; so is a set without pictures and a
// picture or canvas larger than kMaxPreviewPixels. A refused set keeps nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace editor {

// The largest picture and canvas a preview takes (pixels).
constexpr int64_t kMaxPreviewPixels = 16 * 1024 * 1024;

// A 256-entry palette of blue, green, red.
using TPaletteTable = std::array<std::array<uint8_t, 3>, 256>;

// One decoded picture.
struct TGMPicture {
  std::vector<uint8_t> extra;  // the extra data as read
  int16_t x_offset = 0, y_offset = 0;
  uint16_t width = 0, height = 0;
  int32_t data_length = 0;
  std::vector<uint8_t> colour;  // 'A', 'E': blue, green, red per pixel
  std::vector<uint8_t> alpha;   // 'A', 'E'
  std::vector<uint8_t> index;   // other kinds
  std::vector<uint8_t> second;  // 'Z'
};

// A picture set read whole into plain planes, one per picture.
class TGM_File {
 public:
  // `LoadFromStream`: reads the whole set from its bytes; source names it in errors.
  void LoadFromStream(std::span<const uint8_t> bytes, const std::string& source);
  // `PictureCount`.
  int32_t PictureCount() const { return static_cast<int32_t>(pictures_.size()); }
  int32_t CanvasWidth() const { return canvas_width_; }
  int32_t CanvasHeight() const { return canvas_height_; }
  // The set's kind letter, upper-cased; it says how the pictures were decoded.
  char Kind() const { return kind_; }
  // Picture n, 0-based; throws outside the set.
  const TGMPicture& Picture(int32_t n) const { return pictures_.at(static_cast<size_t>(n)); }

  // `PictureRGB` (n, palette): canvas width x height x 3 bytes (blue, green, red),
  // rows from the top; palette entry 0 around picture n (0-based). Empty for an
  // n outside the set.
  std::vector<uint8_t> PictureRGB(int32_t n, const TPaletteTable& palette) const;
  // `PictureMask` (n): canvas width x height bytes, zero outside the picture.
  std::vector<uint8_t> PictureMask(int32_t n) const;

 private:
  static void Decode(char kind, TGMPicture& p, std::span<const uint8_t> data);
  void ComputeCanvas();

  char kind_ = 0;
  std::vector<TGMPicture> pictures_;
  int32_t canvas_width_ = 0, canvas_height_ = 0;
};

// `ReadP16Palette`: 256 little-endian RGB565 colours (512 bytes) into the table.
void ReadP16Palette(std::span<const uint8_t> bytes, const std::string& source, TPaletteTable& palette);
// `Rgb565ToBgr`: blue, green, red of a 5-6-5 colour.
std::array<uint8_t, 3> Rgb565ToBgr(uint16_t colour);
// `UnpremultiplyAlpha`: each channel x 255 / alpha, held to 0..255, rounded half
// to even; returns red, green, blue. Alpha 0 gives black.
std::array<uint8_t, 3> UnpremultiplyAlpha(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

}  // namespace editor
