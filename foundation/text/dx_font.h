// TDXFont: the interface's bitmap font for measuring and laying out text.
//
// Every glyph of a QMFONT2 file (qm_font_file.h) is loaded at once into a table
// indexed by the 16-bit character code (glyph_pages.h: only the pages of 256
// codes that hold glyphs are made), so measuring never searches or decodes. The toolkit measures and wraps its texts with it and takes header
// value 2 as the line height; the layer text draws its bitmaps. Each advance is
// the glyph's width plus the process-wide extra character spacing.
//
// Line lists are plain vectors of (start, length) pairs with 1-based starts, as
// many as the text has lines.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/glyph_pages.h"

namespace foundation {

struct QMFontData;

// One line of a wrapped text: 1-based start and length in characters.
struct TWrapLine {
  int32_t start = 0;
  int32_t length = 0;
  friend bool operator==(const TWrapLine&, const TWrapLine&) = default;
};

// A bitmap font of the interface: its glyphs and the measuring and wrapping of texts.
class TDXFont {
 public:
  struct Glyph {
    int16_t width = 0;
    int16_t height = 0;
    uint16_t code = 0;  // as the file gave it; the entry is a glyph only when it equals its index
    std::unique_ptr<uint8_t[]> bitmap;  // width x height coverage bytes, row after row; nil when empty
  };

  // Loads the font file through the data access chain; an empty name or a missing
  // file gives a font without glyphs. A broken file raises ELoadError naming it.
  explicit TDXFont(std::string_view fileName);
  // The same from a file image already in memory (source names it in errors).
  TDXFont(std::string_view fileName, std::span<const uint8_t> bytes);
  TDXFont(const TDXFont&) = delete;
  TDXFont& operator=(const TDXFont&) = delete;
  // Reads the font again from a file of the data chain as it is now (a mod
  // switch), keeping the object that the interface's controls point to. A
  // broken file raises ELoadError and leaves the font as it was.
  void Reload(std::string_view fileName);

  const std::string& FileName() const { return fileName_; }  // The file it came from.
  uint16_t HeaderValue1() const { return value1_; }
  // The line height the interface uses.
  int32_t HeaderValue2() const { return value2_; }
  const Glyph& GlyphOf(char16_t code) const { return glyphs_[code]; }

  // Sum of (glyph width + extra spacing) over the text.
  int32_t TextWidth(std::u16string_view text) const;
  // Characters from 1-based position first (-1: 1) up to last (-1 or past the end:
  // the end) that fit into width pixels.
  int32_t CharsInWidth(std::u16string_view text, int32_t width, int32_t last = -1, int32_t first = -1) const;
  // Breaks the text into lines that fit width; lines may be nil.
  void WrapText(std::u16string_view text, int32_t width, std::vector<TWrapLine>* lines, int32_t& lineCount,
                int32_t& maxWidth) const;

  // The same with the colour markup of the game's texts: "#C" or "#c" and decimal
  // digits select a colour number and take no width. colour receives the last
  // number selected (unchanged when none).
  int32_t TextWidthMarkup(std::u16string_view text, int32_t& colour) const;
  // CharsInWidth over marked-up text.
  int32_t CharsInWidthMarkup(std::u16string_view text, int32_t width, int32_t last, int32_t first,
                             int32_t& colour) const;
  // colours (may be nil) receives per line the colour in force at its end.
  void WrapTextMarkup(std::u16string_view text, int32_t width, std::vector<TWrapLine>* lines,
                      std::vector<int32_t>* colours, int32_t& lineCount, int32_t& maxWidth) const;

 private:
  void Load(std::span<const uint8_t> bytes);  // Reads the glyphs of a file image.
  void Take(const QMFontData& font);   // Takes the glyphs of a read file.
  template <bool kMarkup>
  int32_t Fit(std::u16string_view text, int32_t width, int32_t last, int32_t first, int32_t& colour) const;
  // WrapText and WrapTextMarkup in one.
  template <bool kMarkup>
  void Wrap(std::u16string_view text, int32_t width, std::vector<TWrapLine>* lines, std::vector<int32_t>* colours,
            int32_t& lineCount, int32_t& maxWidth) const;

  std::string fileName_;
  uint16_t value1_ = 0;
  int32_t value2_ = 0;
  GlyphPages<Glyph> glyphs_;  // every 16-bit code
};

}  // namespace foundation
