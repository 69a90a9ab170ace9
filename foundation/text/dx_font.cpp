/*
 * Loads a font's glyphs and uses their widths to measure, fit and wrap text, with or without
 * colour markup. The constructors and Reload pass the file's bytes through ReadQMFont to Take,
 * which fills the glyph table that all measuring reads. Wrap asks Fit how many characters a line
 * can hold, moves the break back to a space, then measures the chosen line. Character positions in
 * Fit and Wrap count from 1, and the extra spacing is added after every counted character, the
 * last one included.
 */
#include "foundation/text/dx_font.h"

#include <algorithm>
#include <optional>

#include "foundation/archive/data_chain.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/qm_font_file.h"

namespace foundation {


namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kReturn = u'\r';

// Walks the colour markup of the game's texts: "#C" or "#c" and decimal digits
// select a colour number; those characters take no width. The markup ends at the
// first character that is neither a digit nor a further 'C'/'c', which then
// counts normally.
class MarkupWalker {
 public:
  // Keeps a reference to the caller's colour and changes it only when a markup ends. The indexes
  // must be given in order, each once, because the answer depends on the characters before.
  MarkupWalker(std::u16string_view text, int32_t& colour) : text_(text), colour_(colour) {}

  // True when the character at the 0-based index belongs to markup (no width).
  bool IsMarkup(size_t i) {
    // In "#C12A" the '#' leads to kLetter, 'C' to kDigits, and both digits are collected; 'A' ends
    // the markup, sets colour 12 and counts as a normal character.
    const char16_t c = text_[i];
    if (state_ == kDigits) {
      if (c >= u'0' && c <= u'9') {
        // Ten digits are enough for the largest int32_t; with more, leading zeros included, the
        // colour stays as it was.
        if (digits_.size() < 10) digits_.push_back(static_cast<char>(c));
        else overflow_ = true;
        return true;
      }
      // A further letter does not restart the number: "#C1C2" selects colour 12.
      if (c == u'C' || c == u'c') return true;
      // Goes on to the '#' test below, so one markup can follow another directly.
      Finish();
    } else if (state_ == kLetter) {
      state_ = kDigits;
      return true;
    }
    if (c == u'#' && i + 1 < text_.size() && (text_[i + 1] == u'C' || text_[i + 1] == u'c')) {
      state_ = kLetter;
      digits_.clear();
      overflow_ = false;
      return true;
    }
    return false;
  }

  // Ends a markup still open at the end of the walk.
  void Finish() {
    // A markup without digits leaves the colour unchanged. Clearing the state afterwards makes a
    // second call harmless.
    if (state_ == kDigits && !digits_.empty() && !overflow_) {
      int64_t value = 0;
      for (char d : digits_) value = value * 10 + (d - '0');
      if (value <= INT32_MAX) colour_ = static_cast<int32_t>(value);
    }
    state_ = kNormal;
  }

 private:
  enum State { kNormal, kLetter, kDigits };
  std::u16string_view text_;
  int32_t& colour_;
  State state_ = kNormal;
  std::string digits_;
  bool overflow_ = false;
};

}  // namespace

TDXFont::TDXFont(std::string_view fileName) : fileName_(fileName) {
  if (fileName.empty()) return;
  int64_t size = 0;
  PakBuffer data = DataReadFile(fileName, size);
  if (data) Load(*data);
}

TDXFont::TDXFont(std::string_view fileName, std::span<const uint8_t> bytes) : fileName_(fileName) {
  Load(bytes);
}

void TDXFont::Load(std::span<const uint8_t> bytes) { Take(ReadQMFont(bytes, fileName_, true)); }

void TDXFont::Reload(std::string_view fileName) {
  std::optional<QMFontData> font;
  // The new file is read before the old glyphs are dropped. If it cannot be read the font ends up
  // empty but still carries the new name.
  if (!fileName.empty()) {
    int64_t size = 0;
    PakBuffer data = DataReadFile(fileName, size);
    if (data) font = ReadQMFont(*data, fileName, true);
  }
  fileName_ = std::string(fileName);
  value1_ = 0;
  value2_ = 0;
  glyphs_.Clear();
  if (font) Take(*font);
}

void TDXFont::Take(const QMFontData& font) {
  value1_ = font.value1;
  value2_ = font.value2;
  for (const QMFontGlyph& g : font.glyphs) {
    // Take overwrites entries but never clears the others, which is why Reload empties the table
    // first.
    Glyph& e = glyphs_.Writable(g.code);
    e.bitmap.reset();
    if (g.failed) {  // a glyph that failed is left out
      e.width = e.height = 0;
      e.code = 0;
      continue;
    }
    e.width = static_cast<int16_t>(g.width);
    e.height = static_cast<int16_t>(g.height);
    e.code = g.check;
    if (!g.bitmap.empty()) {
      e.bitmap = std::make_unique<uint8_t[]>(g.bitmap.size());
      std::copy(g.bitmap.begin(), g.bitmap.end(), e.bitmap.get());
    }
  }
}

int32_t TDXFont::TextWidth(std::u16string_view text) const {
  int32_t sum = 0;
  for (char16_t c : text) sum += glyphs_[c].width + LanguageTexts.ExtraCharSpacing;
  return sum;
}

int32_t TDXFont::TextWidthMarkup(std::u16string_view text, int32_t& colour) const {
  MarkupWalker markup(text, colour);
  int32_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (!markup.IsMarkup(i)) sum += glyphs_[text[i]].width + LanguageTexts.ExtraCharSpacing;
  markup.Finish();
  return sum;
}

// Returns how many characters from first on fit into width. With glyphs 10 wide, no extra spacing
// and a width of 25, the sums are 10, 20 and 30, so the answer is 2. Markup characters are
// included in the count but add no width, and a sum equal to width still fits.
template <bool kMarkup>
int32_t TDXFont::Fit(std::u16string_view text, int32_t width, int32_t last, int32_t first, int32_t& colour) const {
  const int32_t length = static_cast<int32_t>(text.size());
  if (last < 0 || last > length) last = length;
  if (first == -1) first = 1;
  // An empty range gives 0, and a start further past the end gives a negative number: last 3 and
  // first 6 give -2.
  if (last < first) return last - first + 1;
  if (first < 1) first = 1;
  MarkupWalker markup(text, colour);
  // The markup state depends on what precedes the range.
  if constexpr (kMarkup)
    for (int32_t i = 1; i < first; ++i) markup.IsMarkup(static_cast<size_t>(i - 1));
  int32_t sum = 0;
  for (int32_t i = first; i <= last; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (kMarkup && markup.IsMarkup(at)) continue;
    sum += glyphs_[text[at]].width + LanguageTexts.ExtraCharSpacing;
    if (sum > width) {
      if constexpr (kMarkup) markup.Finish();
      return i - first;
    }
  }
  if constexpr (kMarkup) markup.Finish();
  return last - first + 1;
}

int32_t TDXFont::CharsInWidth(std::u16string_view text, int32_t width, int32_t last, int32_t first) const {
  int32_t unused = 0;
  return Fit<false>(text, width, last, first, unused);
}

int32_t TDXFont::CharsInWidthMarkup(std::u16string_view text, int32_t width, int32_t last, int32_t first,
                                    int32_t& colour) const {
  return Fit<true>(text, width, last, first, colour);
}

// Breaks text into lines and reports their number and greatest width; lines and colours may be
// null when only those are wanted. The colour starts at -1, meaning none selected yet, and the one
// stored for a line is that in force at its end.
template <bool kMarkup>
void TDXFont::Wrap(std::u16string_view text, int32_t width, std::vector<TWrapLine>* lines,
                   std::vector<int32_t>* colours, int32_t& lineCount, int32_t& maxWidth) const {
  lineCount = 0;
  maxWidth = 0;
  if (lines) lines->clear();
  if (colours) colours->clear();
  const int32_t length = static_cast<int32_t>(text.size());
  auto at = [&](int32_t pos) { return text[static_cast<size_t>(pos - 1)]; };
  int32_t colour = -1;
  int32_t p = 1;
  while (true) {
    while (p <= length && at(p) == kSpace) ++p;
    if (p > length) break;
    // Fit may look past the place where the line finally breaks, so it works on a copy; the real
    // colour advances only when the chosen line is measured.
    int32_t scratch = colour;
    int32_t n = Fit<kMarkup>(text, width, length, p, scratch);
    for (int32_t i = p; i < p + n; ++i)
      if (at(i) == kReturn) {
        n = i - p;
        break;
      }
    int32_t lineLength = n;
    if (p + n <= length) {
      const int32_t end = p + n;
      if (at(end) == kReturn) {
        // The return belongs to the line it ends, so the next line starts after it, and a return
        // on its own still makes a line.
        lineLength = n + 1;
      } else {
        // The last run of spaces between p and end: the line stops before it.
        int32_t q = end;
        while (q >= p && at(q) != kSpace) --q;
        if (q >= p) {
          while (q - 1 >= p && at(q - 1) == kSpace) --q;
          lineLength = q - p;
        }
      }
    }
    // Not even one character fits, so the wrapping stops here with text left over; otherwise p
    // would never move on.
    if (lineLength <= 0) break;
    const std::u16string_view line = text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(lineLength));
    const int32_t w = kMarkup ? TextWidthMarkup(line, colour) : TextWidth(line);
    maxWidth = std::max(maxWidth, w);
    if (lines) lines->push_back({p, lineLength});
    if (colours) colours->push_back(colour);
    ++lineCount;
    p += lineLength;
  }
}

void TDXFont::WrapText(std::u16string_view text, int32_t width, std::vector<TWrapLine>* lines, int32_t& lineCount,
                       int32_t& maxWidth) const {
  Wrap<false>(text, width, lines, nullptr, lineCount, maxWidth);
}

void TDXFont::WrapTextMarkup(std::u16string_view text, int32_t width, std::vector<TWrapLine>* lines,
                             std::vector<int32_t>* colours, int32_t& lineCount, int32_t& maxWidth) const {
  Wrap<true>(text, width, lines, colours, lineCount, maxWidth);
}

}  // namespace foundation
