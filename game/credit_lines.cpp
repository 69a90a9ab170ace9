/*
 * Reads a credit set from its table and pixel bytes, writes one back, and draws one frame of it.
 * ReadCreditSet checks the size and place of both looks of each line, and the painter relies on
 * that, since it indexes the pixels without further tests. DrawCreditLines walks the lines from
 * the scroll position and hands the non-blank ones to one CreditPainter, which picks a look and a
 * fade for each row and mixes it over the background into work. CreditWater is separate: it
 * changes the backgrounds themselves, from a mask.
 */
#include "game/credit_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_utils.h"

namespace game {

namespace {

struct Spacing {
  int32_t before, after;
};

// The distances ignore a picture's height: two "-" lines in a row start 36 + 12 = 48 rows apart
// however tall they are.
Spacing SpacingOf(char kind) {
  switch (kind) {
    case '*': return {32, 64};
    case '+': return {32, 48};
    case '-': return {12, 36};
    case 'a': return {0, 24};
    case '/': return {0, 24};
    case ' ': return {0, 16};
    default: return {0, 0};
  }
}

// The 18th line of the main set glows red about the middle of the screen.
constexpr size_t kGlowingLine = 17;

// The clamp matters because text and background shares are added: 200 of text plus 100 of
// background gives 255, not a wrapped 44.
uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp<int64_t>(foundation::Round(v), 0, 255)); }

// One pixel: text colour t over background p by coverage a and background factor f.
graphics::RGB8 Lay(const graphics::RGB8& t, const graphics::RGB8& p, double a, double f) {
  if (a >= 255) return t;
  const auto mix = [&](uint8_t tc, uint8_t pc) -> uint8_t {
    // With text 255, a 128, background 100 and f 128 this is 128 + 50.2, rounded to 178.
    if (a > 0) return Channel(tc * a / 255.0 + (f > 0 ? pc * f / 255.0 : 0.0));
    if (f <= 0) return 0;
    if (f >= 255) return pc;
    return Channel(pc * f / 255.0);
  };
  return {mix(t.r, p.r), mix(t.g, p.g), mix(t.b, p.b)};
}

class CreditPainter {
 public:
  CreditPainter(const TCreditSet& set, const TCreditsFrame& frame, std::span<const uint16_t> background,
                std::span<uint16_t> work)
      : set_(set), frame_(frame), background_(background), work_(work) {}

  // Line only ever sets this, so a painter serves a single frame.
  bool visible = false;

  void Line(size_t index, const TCreditLine& line, int64_t y) {
    graphics::RGB8 text{255, 255, 255};
    if (frame_.mainSet && index == kGlowingLine && y > 380 && y < 420) {
      // At y 400 the cosine is 1 and e is 127, the deepest red; at 381 or 419 e is about 208, and
      // beyond that the text is plain white.
      const uint8_t e = Channel((1 - std::cos((static_cast<double>(y) - 400) / 25 * std::numbers::pi / 2)) * 128 + 127);
      text = {255, e, e};
    }
    // Blend reads the same row of both looks, so a line with two looks is drawn only as far as the
    // shorter one reaches.
    const int32_t rows = line.singleLook ? line.look1.height : std::min(line.look1.height, line.look2.height);
    const int64_t top = frame_.topMargin, bottom = kCreditsHeight - frame_.barHeight;
    for (int32_t i = 0; i < rows; ++i) {
      const int64_t r = y + i;
      // Put tests x but not r, so rows outside the picture have to be dropped here.
      if (r < top || r >= bottom || r >= kCreditsHeight) continue;
      if (line.kind != '/') visible = true;
      if (frame_.fadeRows > 0 && r - top < frame_.fadeRows) {
        // With fadeRows 50, the row 10 below the top margin gets k 0.2. This case comes first, so
        // it wins over the look change.
        const double k = std::max(0.0, static_cast<double>(r - top) / frame_.fadeRows);
        Row(line.singleLook ? line.look1 : line.look2, i, r, k, text);
      } else if (r > 550 - frame_.barHeight) {
        // k would reach 0 at row 600 whatever the bar's height. Without a bar row 575 gets 0.5;
        // with a bar of 69 the last drawn row, 530, still has about 0.59.
        const double k = 1.0 - static_cast<double>(r + frame_.barHeight - 550) / (frame_.barHeight + 50);
        Row(line.look1, i, r, k, text);
      } else if (line.singleLook || r >= frame_.changeEnd) {
        Row(line.look1, i, r, 1.0, text);
      } else if (r > frame_.changeStart && r < frame_.changeEnd) {
        // The test above holds only when changeEnd is greater than changeStart, so the divisor is
        // positive. With 340 and 360, row 350 mixes the looks half and half.
        Blend(line, i, r, static_cast<double>(r - frame_.changeStart) / (frame_.changeEnd - frame_.changeStart), text);
      } else {
        Row(line.look2, i, r, 1.0, text);
      }
    }
  }

 private:
  const uint8_t* RowOf(const TCreditLook& look, int32_t row) const {
    return set_.pixels.data() + look.offset + static_cast<uint64_t>(row) * static_cast<uint64_t>(look.width) * 2;
  }
  // The pixel beneath is taken from the background, not from work, so where two lines overlap the
  // later one replaces the earlier instead of mixing with it.
  void Put(int64_t r, int64_t x, double a, double f, const graphics::RGB8& text) {
    if (x < 0 || x >= kCreditsWidth) return;
    const size_t at = static_cast<size_t>(r * kCreditsWidth + x);
    const graphics::RGB8 p = graphics::Unpack16(background_[at]);
    const graphics::RGB8 c = Lay(text, p, a, f);
    work_[at] = graphics::RGBTo16(c.r, c.g, c.b);
  }
  // A look's row, faded by k: the coverage scaled by it and so is the darkening.
  void Row(const TCreditLook& look, int32_t row, int64_t r, double k, const graphics::RGB8& text) {
    if (row >= look.height) return;
    const uint8_t* src = RowOf(look, row);
    // A look wider than the picture gives a negative left edge; Put then cuts both sides.
    const int64_t left = static_cast<int64_t>(std::floor((kCreditsWidth - look.width) / 2.0));
    for (int32_t j = 0; j < look.width; ++j) {
      const double f = src[2 * j], a = src[2 * j + 1];
      // Fading moves f towards 255, the unchanged background: f 55 at k 0.5 becomes 155, while the
      // coverage is halved.
      Put(r, left + j, k >= 1.0 ? a : a * k, k >= 1.0 ? f : 255.0 - (255.0 - f) * k, text);
    }
  }
  // Both looks resampled to the width between theirs and mixed, x on look 1.
  void Blend(const TCreditLine& line, int32_t row, int64_t r, double x, const graphics::RGB8& text) {
    const TCreditLook& l1 = line.look1;
    const TCreditLook& l2 = line.look2;
    // Widths 400 and 200 at x 0.25 give 250 columns; column 125 then reads column 200 of look 1
    // and 100 of look 2.
    const int64_t width = foundation::Round(l1.width * x + l2.width * (1 - x));
    if (width <= 0) return;
    const uint8_t* s1 = RowOf(l1, row);
    const uint8_t* s2 = RowOf(l2, row);
    const int64_t left = static_cast<int64_t>(std::floor((kCreditsWidth - width) / 2.0));
    for (int64_t j = 0; j < width; ++j) {
      const int64_t i1 = j * l1.width / width, i2 = j * l2.width / width;
      const double a = s1[2 * i1 + 1] * x + s2[2 * i2 + 1] * (1 - x);
      const double f = s1[2 * i1] * x + s2[2 * i2] * (1 - x);
      Put(r, left + j, a, f, text);
    }
  }

  const TCreditSet& set_;
  const TCreditsFrame& frame_;
  std::span<const uint16_t> background_;
  std::span<uint16_t> work_;
};

void CheckLook(const TCreditLook& look, size_t line, const char* which, uint64_t pixels, const std::string& table,
               const std::string& pixelsName) {
  const std::string where = table + ": line " + std::to_string(line + 1) + "'s " + which;
  if (look.width < 0 || look.height < 0 || look.width > kCreditLookWidth || look.height > kCreditLookHeight)
    throw foundation::ELoadError(where + " is " + std::to_string(look.width) + " x " + std::to_string(look.height) +
                                 ", more than a credit line may be");
  // The limits above rule out negative sizes before the casts. Comparing with what remains after
  // the offset avoids a sum that could wrap around.
  const uint64_t size = static_cast<uint64_t>(look.width) * static_cast<uint64_t>(look.height) * 2;
  if (look.offset > pixels || size > pixels - look.offset)
    throw foundation::ELoadError(where + " lies outside " + pixelsName);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TCreditSet ReadCreditSet(std::span<const uint8_t> table, std::span<const uint8_t> pixels, const std::string& tableName,
                         const std::string& pixelsName) {
  TCreditSet set;
  foundation::ByteReader r(table, tableName);
  // The run also ends quietly at the record limit or when fewer than 44 bytes remain, without an
  // error.
  while (set.lines.size() < kCreditRecordLimit && r.Has(kCreditRecordSize)) {
    const uint64_t start = r.position();
    TCreditLine line;
    const uint8_t kind = r.U8();
    if (kind == 0) break;
    line.kind = static_cast<char>(kind);
    r.Seek(start + 16);
    line.singleLook = r.U8() != 0;
    r.Seek(start + 20);
    // Six four-byte fields from byte 20 end at byte 44, so the reader already stands on the next
    // record.
    line.look1.width = r.I32();
    line.look2.width = r.I32();
    line.look1.height = r.I32();
    line.look2.height = r.I32();
    line.look1.offset = r.U32();
    line.look2.offset = r.U32();
    // Clearing look 2 lets a single-look record pass the check whatever its unused fields hold.
    if (line.singleLook) line.look2 = TCreditLook{};
    CheckLook(line.look1, set.lines.size(), "look 1", pixels.size(), tableName, pixelsName);
    CheckLook(line.look2, set.lines.size(), "look 2", pixels.size(), tableName, pixelsName);
    set.lines.push_back(line);
  }
  // The whole pixel file is copied, so the looks' offsets stay valid as they are.
  set.pixels.assign(pixels.begin(), pixels.end());
  return set;
}

TCreditFiles WriteCreditSet(const TCreditSet& set) {
  TCreditFiles files;
  // The extra zeroed record is the end mark that ReadCreditSet stops at.
  files.table.assign((set.lines.size() + 1) * kCreditRecordSize, 0);
  for (size_t i = 0; i < set.lines.size(); ++i) {
    const TCreditLine& l = set.lines[i];
    const size_t at = i * kCreditRecordSize;
    files.table[at] = static_cast<uint8_t>(l.kind);
    files.table[at + 16] = l.singleLook ? 1 : 0;
    PutU32(files.table, at + 20, static_cast<uint32_t>(l.look1.width));
    PutU32(files.table, at + 24, static_cast<uint32_t>(l.look2.width));
    PutU32(files.table, at + 28, static_cast<uint32_t>(l.look1.height));
    PutU32(files.table, at + 32, static_cast<uint32_t>(l.look2.height));
    PutU32(files.table, at + 36, static_cast<uint32_t>(l.look1.offset));
    PutU32(files.table, at + 40, static_cast<uint32_t>(l.look2.offset));
  }
  files.pixels = set.pixels;
  return files;
}

bool DrawCreditLines(const TCreditSet& set, int32_t position, const TCreditsFrame& frame,
                     std::span<const uint16_t> background, std::span<uint16_t> work) {
  const size_t area = static_cast<size_t>(kCreditsWidth) * kCreditsHeight;
  if (background.size() < area || work.size() < area) return false;
  CreditPainter painter(set, frame, background, work);
  int64_t y = -static_cast<int64_t>(position);
  for (size_t i = 0; i < set.lines.size(); ++i) {
    const TCreditLine& line = set.lines[i];
    const Spacing s = SpacingOf(line.kind);
    // At position 0 a "*" line is drawn at y 32 and a "-" line after it at 32 + 64 + 12 = 108.
    y += s.before + (frame.modActive ? 6 : 0);
    if (line.kind != ' ') painter.Line(i, line, y);
    y += s.after;
  }
  return painter.visible;
}

void CreditWater(int32_t phase, double time, std::span<const uint16_t> mask, std::span<uint16_t> background,
                 std::span<uint16_t> background2) {
  const size_t area = static_cast<size_t>(kCreditsWidth) * kCreditsHeight;
  if (mask.size() < area) return;
  for (int32_t i = 100; i < kCreditsHeight; ++i) {
    // A call renews every third row, so phases 0, 1 and 2 are needed for the whole water.
    if (i % 3 != phase) continue;
    const double s = std::sin((i + time) / 13) * 0.15;
    // s stays within 0.15 either way, so h lies between 0.7 and 1.3. The product is taken from the
    // mask, so repeated calls do not build up.
    const double h = std::sin((i + time) / 5) * s + s + 1;
    for (int32_t x = 0; x < kCreditsWidth; ++x) {
      const size_t at = static_cast<size_t>(i) * kCreditsWidth + x;
      if (mask[at] < 2304) continue;
      const graphics::RGB8 c = graphics::Unpack16(mask[at]);
      const uint16_t out = graphics::RGBTo16(Channel(c.r * h), Channel(c.g * h), Channel(c.b * h));
      // A background that is too small, or empty, is skipped on its own.
      if (background.size() >= area) background[at] = out;
      if (background2.size() >= area) background2[at] = out;
    }
  }
}

}  // namespace game
