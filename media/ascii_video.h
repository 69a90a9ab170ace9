// Text-mode video (.frm): character screens drawn with 8 x 15 glyphs into a
// bottom-up 24-bit picture (blue, green, red), with a green glow.
//
// The file (little-endian): frame count N (4), N frames, the trailer 5678. A
// frame: 4 and 1 unused bytes, columns and rows (2 each, signed), data size D
// (4), D bytes of run-length coded glyph numbers (a byte other than 255 is one
// glyph; 255, n, v stands for n copies of v, n = 0 for 256), top row first, and 4
// unused bytes. Glyph 0 (the blank) draws nothing. The reader checks each frame:
// columns and rows above 0 and no larger than the first frame's (at most 256 x
// 256), exactly columns x rows glyph numbers within its data, every glyph number
// below 224; a bad file is not valid (a log line says why).
//
// The glyph sheet (interface\ZOZI\ascii.png, 16 glyphs a row of 8 x 15 cells,
// codes 32..255) is loaded by the first video. Each glyph gets a 7 x 14
// brightness signature; in double mode (set by the sequence player) the grid is
// doubled and the cells between coded ones take the glyph whose signature is
// nearest to the mean of their neighbours', from a 224 x 224 blend table
// (interface\ZOZI\ascii.bright when present, else computed once). Pictures up to
// 640 x 480 get the glow: three running-sum blurs of the green channel (radii 4,
// 4, 5) added back over a threshold of 60.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "media/media_stream.h"
#include "media/vesno_video.h"

namespace media {

constexpr int32_t kAsciiGlyphs = 224;
constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kGlyphHeight = 15;
constexpr int32_t kMaxAsciiCells = 256;

// The glyphs shared by every text-mode video.
struct TAsciiGlyphs {
  bool loaded = false;
  // 224 glyphs of 8 x 15 pixels, 3 bytes a pixel (blue, green, red), bottom row first.
  std::vector<uint8_t> bitmaps;
  std::vector<int32_t> signatures;  // 224 x 98 (7 x 14)
  std::vector<uint8_t> blend;       // 224 x 224 character codes
  bool doubleMode = false;          // set and cleared by the sequence player
};

// Loads the sheet and the blend table through ExpandVideoPathMacros (nothing
// when there is no sheet: no text-mode video is valid then).
void LoadAsciiGlyphs();
// Loads the glyphs from a decoded sheet (red, green, blue, top row first) and a
// blend table (empty: computed); false when the sheet is too small.
bool SetAsciiGlyphs(int32_t width, int32_t height, std::span<const uint8_t> rgb, std::span<const uint8_t> blend);
std::vector<uint8_t> BuildBlendTable();  // The glyph nearest each pair of glyphs blended, for every pair.
// The code 32..255 whose signature is nearest to the 7 x 14 pattern.
int32_t NearestGlyph(std::span<const int32_t> pattern);
// The glow over a width x height BGR picture.
void AsciiGlow(std::vector<uint8_t>& picture, int32_t width, int32_t height, int32_t strength);
// The glyphs of the media players back to none loaded.
void ResetAsciiGlyphs();

// A video of glyph codes per frame, drawn as text pictures.
class TASCII final : public TVesnoVideo {
 public:
  struct TFrameRecord {
    int16_t columns = 0, rows = 0;
    std::vector<uint8_t> codes;  // columns x rows glyph numbers, decoded
  };
  // Reads the whole file from the stream's position; the caller keeps the stream.
  explicit TASCII(TMediaStream& stream);
  void SeekFrame(int32_t n) override;
  const std::vector<uint8_t>& CurrentPicture() const override { return picture_; }
  bool Update(double elapsed) override;
  int32_t FrameCount() const override { return static_cast<int32_t>(frames_.size()); }

 private:
  void DrawGlyph(int32_t glyph, int32_t x, int32_t y);
  std::vector<TFrameRecord> frames_;
  std::vector<uint8_t> picture_;
  bool doubled_ = false;  // the mode the picture was sized for
};

// The writer (demo data, tests, fuzz seeds): frames of glyph numbers, run-length
// coded.
struct TAsciiFrame {
  int16_t columns = 0, rows = 0;
  std::vector<uint8_t> codes;
};
std::vector<uint8_t> WriteAsciiVideo(const std::vector<TAsciiFrame>& frames);

}  // namespace media
