// The credits' lines: the line table and pixels of a credit set and how a frame
// of the scrolling credits draws them.
//
// A credit line is a picture with two looks, made before the game runs. The
// line table (Titles\tit1.bin) is a run of 44-byte records, little-endian, at
// most 250, ended by a record whose first byte is 0:
//   0  1   kind (the spacing class, below; "/" marks tail lines)
//   16 1   single look: only look 1 is used
//   20 4   width of look 1     24 4  width of look 2
//   28 4   height of look 1    32 4  height of look 2
//   36 4   offset of look 1's pixels in the pixel file   40 4  of look 2's
// The pixel file (Titles\tit2.bin) holds each look row by row, 2 bytes a pixel:
// the background factor f (0 black, 255 the background unchanged) and the text
// coverage a (0 none, 255 the text colour). A look must lie inside the pixel
// file and be at most kCreditLookWidth x kCreditLookHeight; a set that breaks
// either is refused with a load error naming the line.
//
// A frame at scroll position P starts at y = -P and walks the lines: before and
// after each line y grows by its kind's spacing ("*" 32 and 64, "+" 32 and 48,
// "-" 12 and 36, "a" and "/" 0 and 24, a blank 0 and 16 and nothing drawn, any
// other 0 and 0; with a mod 6 more before). A line's rows are drawn centred in
// the 800-pixel work picture between the top margin and the logo bar: faded in
// at the top, faded out towards the bar, in look 1 below the look change, in
// look 2 above it and blended between the two looks across it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace game {

inline constexpr size_t kCreditRecordSize = 44;
inline constexpr size_t kCreditRecordLimit = 250;
inline constexpr int32_t kCreditLookWidth = 4096;
inline constexpr int32_t kCreditLookHeight = 1024;
// The work picture every frame composes.
inline constexpr int32_t kCreditsWidth = 800;
inline constexpr int32_t kCreditsHeight = 600;

struct TCreditLook {
  int32_t width = 0, height = 0;
  uint64_t offset = 0;
};
struct TCreditLine {
  char kind = ' ';
  bool singleLook = false;
  TCreditLook look1, look2;
};
struct TCreditSet {
  std::vector<TCreditLine> lines;
  std::vector<uint8_t> pixels;
};

// Reads a set; ELoadError naming the table and the line for a look outside the
// pixels or too large. The names only label errors.
TCreditSet ReadCreditSet(std::span<const uint8_t> table, std::span<const uint8_t> pixels,
                         const std::string& tableName = "tit1.bin", const std::string& pixelsName = "tit2.bin");
// The line table and pixel file of lines (the demo's tools write them).
struct TCreditFiles {
  std::vector<uint8_t> table, pixels;
};
TCreditFiles WriteCreditSet(const TCreditSet& set);

// How a frame draws: the timing values, the logo bar, the mod and the set.
struct TCreditsFrame {
  int32_t fadeRows = 50;       // CreditsDark1
  int32_t topMargin = 0;       // CreditsDark2
  int32_t changeStart = 340;   // CreditsChange1
  int32_t changeEnd = 360;     // CreditsChange2
  int32_t barHeight = 0;       // 69 with the logo bar, else 0
  bool modActive = false;      // every line 6 rows further down
  bool mainSet = false;        // the main set without a mod: its 18th line glows red
};

// Draws the lines at the position into work (kCreditsWidth x kCreditsHeight
// 16-bit pixels of the current format, holding a copy of background). True when
// a row of a line that is not a tail line ("/") was drawn.
bool DrawCreditLines(const TCreditSet& set, int32_t position, const TCreditsFrame& frame,
                     std::span<const uint16_t> background, std::span<uint16_t> work);

// The water of the background: rows 100..599 of the phase (row mod 3), each mask
// pixel of at least 2304 multiplied by the row's wave and written into both
// backgrounds.
void CreditWater(int32_t phase, double time, std::span<const uint16_t> mask, std::span<uint16_t> background,
                 std::span<uint16_t> background2);

}  // namespace game
