// Distance-field fonts (DFF, versions 1 to 3): the file read from any bytes,
// its pages and glyphs taken by the shared font and measured at two scales; and
// the round trip: the font written again reads back the same.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "graphics/opengl/dff_file.h"
#include "graphics/opengl/ogl_fonts.h"

namespace {

// Takes a font that reads successfully through two stages: Measure drives the font classes with
// it, then Run writes it, reads it back and compares the two with Same. The text mixes plain
// letters with accented ones, U+FFFF and U+0001, so lookups also meet codes that a font may well
// lack. Font builds one small font per version for the seeds.
constexpr std::u16string_view kText = u"Tanks roll over the hill, \u010Ce\u0161tina & \uFFFF\u0001";

bool Same(const graphics::DffFontData& a, const graphics::DffFontData& b) {
  if (a.version != b.version || a.cellWidth != b.cellWidth || a.cellHeight != b.cellHeight ||
      a.padding != b.padding || a.cellsPerRow != b.cellsPerRow || a.rowsPerPage != b.rowsPerPage ||
      a.pages != b.pages || a.records.size() != b.records.size() || a.distanceField != b.distanceField ||
      a.spaceAdvance != b.spaceAdvance)
    return false;
  // Indexing b by a's positions relies on the record counts having been found equal above. Order
  // matters too: the same records in another order count as different.
  for (size_t i = 0; i < a.records.size(); ++i) {
    const graphics::DffRecord &x = a.records[i], &y = b.records[i];
    if (x.code != y.code || x.glyphCode != y.glyphCode || x.cell != y.cell || x.advance != y.advance ||
        x.height != y.height)
      return false;
  }
  return true;
}

// Taken by value, so moving the data into the shared font leaves the caller's copy whole for the
// later comparison.
void Measure(graphics::DffFontData data) {
  auto* shared = new graphics::TDistanceFieldFont();
  shared->Assign(std::move(data));
  graphics::TOGL_Font_DFF font("fonts\\fuzz.dff", 1.5, shared);
  font.TextWidth(kText, 1);
  font.FitText(kText, 70, -1);
  for (char16_t c : kText) {
    font.CharHeight(c);
    font.DrawChar(c, 3, 4);  // no page textures without a renderer: nothing is drawn
  }
  graphics::TOGL_Font_Base* half = font.CloneAtSize(0.5);
  half->TextWidth(kText, 0);
  // The clone is given up through Release, not delete, while the font it was made from still
  // exists.
  half->Release();
}

void Run(std::span<const uint8_t> input) {
  int skipped = 0;
  const std::optional<graphics::DffFontData> font = graphics::ReadDff(input, "fonts\\fuzz.dff", &skipped);
  if (!font) return;
  Measure(*font);
  int again = 0;
  const std::optional<graphics::DffFontData> back = graphics::ReadDff(graphics::WriteDff(*font), "again", &again);
  // Records skipped in the first read are tolerated, but none may be skipped here: the writer's
  // own output has to be read in full.
  if (!back || again != 0 || !Same(*back, *font)) {
    std::fprintf(stderr, "dff font: the font written again reads back differently\n");
    std::abort();
  }
}

graphics::DffFontData Font(uint8_t version) {
  graphics::DffFontData f;
  f.version = version;
  f.cellWidth = 12;
  f.cellHeight = 14;
  f.padding = 2;
  f.cellsPerRow = 40;
  f.rowsPerPage = 30;
  f.distanceField = version != 2;
  f.spaceAdvance = version == 3 ? 5 : 0;
  f.pages.assign(1, std::vector<uint8_t>(graphics::kDffPageBytes));
  // A pattern that varies along and across runs of 512 bytes: byte 515 is 3 ^ 1 = 2.
  for (size_t i = 0; i < graphics::kDffPageBytes; ++i) f.pages[0][i] = static_cast<uint8_t>((i % 512) ^ (i / 512));
  uint16_t cell = 0;
  for (char16_t code : std::u16string_view(u"Tank\u010C")) f.records.push_back({code, code, cell++, 7, 10});
  f.records.push_back({u'k', u'K', 0, 0, 0});  // an alias
  return f;
}

std::vector<fuzz::Seed> Seeds() {
  return {{"v1.dff", graphics::WriteDff(Font(1))}, {"v2.dff", graphics::WriteDff(Font(2))}, {"v3.dff", graphics::WriteDff(Font(3))}};
}

}  // namespace

QUEL_FUZZ_TARGET(dff_font, &Run, &Seeds);
