// Bitmap fonts (QMFONT2, compressed or raw): the glyph table read from any
// bytes, with and without bitmaps; the interface font measuring and wrapping
// texts with it; its glyphs packed into the pages the OpenGL text draws from; and
// the round trip: the font written again, compressed and raw, reads back the same.
#include <cstdio>
#include <cstdlib>

#include "foundation/text/dx_font.h"
#include "foundation/text/qm_font_file.h"
#include "fuzz/fuzz_target.h"
#include "graphics/opengl/ogl_fonts.h"

namespace {

constexpr std::u16string_view kText = u"Tanks #C12roll over\r\nthe #c3hill, \u010Ce\u0161tina & \uFFFF\u0001 every 20 ticks";

bool SameGlyphs(const foundation::QMFontData& a, const foundation::QMFontData& b) {
  if (a.value1 != b.value1 || a.value2 != b.value2 || a.glyphs.size() != b.glyphs.size()) return false;
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    const foundation::QMFontGlyph &x = a.glyphs[i], &y = b.glyphs[i];
    if (x.code != y.code || x.width != y.width || x.height != y.height || x.check != y.check ||
        x.bitmap != y.bitmap || x.failed != y.failed)
      return false;
  }
  return true;
}

void Measure(const foundation::TDXFont& font) {
  std::vector<foundation::TWrapLine> lines;
  std::vector<int32_t> colours;
  int32_t count = 0, widest = 0, colour = 0;
  font.WrapTextMarkup(kText, 40, &lines, &colours, count, widest);
  font.WrapText(kText, 1, &lines, count, widest);
  font.CharsInWidthMarkup(kText, 60, 30, 4, colour);
  font.CharsInWidth(kText, 25);
  font.TextWidth(kText);
}

void Packed(std::span<const uint8_t> input) {
  const graphics::TQMFont font(input, "fonts\\fuzz");
  auto* shared = new graphics::TDistanceFieldFont();
  shared->AssignBitmapFont(font);
  graphics::TOGL_Font_DFF packed("fonts\\fuzz", 1.0, shared);
  packed.TextWidth(kText, 2);
  packed.FitText(kText, 50, 0);
  for (char16_t c : kText) packed.CharHeight(c);
}

void RoundTrip(const foundation::QMFontData& font) {
  for (const foundation::QMFontGlyph& g : font.glyphs)
    if (g.failed) return;  // a glyph left out cannot be written as it was
  for (bool compressed : {font.compressed, !font.compressed}) {
    foundation::QMFontData copy = font;
    copy.compressed = compressed;
    const foundation::QMFontData back = foundation::ReadQMFont(foundation::WriteQMFont(copy), "again", true);
    if (back.compressed != compressed || !SameGlyphs(back, font)) {
      std::fprintf(stderr, "qm font: the font written again (%s) reads back differently\n", compressed ? "compressed" : "raw");
      std::abort();
    }
  }
}

void Run(std::span<const uint8_t> input) {
  const foundation::QMFontData headers = foundation::ReadQMFont(input, "fonts\\fuzz", false);
  const foundation::QMFontData font = foundation::ReadQMFont(input, "fonts\\fuzz", true);
  if (headers.glyphs.size() != font.glyphs.size()) std::abort();
  Measure(foundation::TDXFont("fonts\\fuzz", input));
  Packed(input);
  RoundTrip(font);
}

foundation::QMFontData Font(bool compressed) {
  foundation::QMFontData f;
  f.compressed = compressed;
  f.value1 = 9;
  f.value2 = 12;
  for (char16_t code : std::u16string_view(u"Tank\u010C ")) {
    foundation::QMFontGlyph g;
    g.code = g.check = code;
    g.width = static_cast<uint16_t>(code % 5 + (code == u' ' ? 0 : 2));
    g.height = 9;
    for (size_t i = 0; i < size_t(g.width) * g.height; ++i) g.bitmap.push_back(static_cast<uint8_t>(i * 29 + code));
    f.glyphs.push_back(g);
  }
  foundation::QMFontGlyph alias;  // a record whose repeated code differs: no bitmap
  alias.code = u'k';
  alias.check = u'K';
  alias.width = 4;
  f.glyphs.push_back(alias);
  return f;
}

std::vector<fuzz::Seed> Seeds() {
  return {{"compressed", foundation::WriteQMFont(Font(true))}, {"raw", foundation::WriteQMFont(Font(false))}};
}

}  // namespace

QUEL_FUZZ_TARGET(qm_font, &Run, &Seeds);
