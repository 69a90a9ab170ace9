/*
 * Checks the bitmap font by building glyphs in memory, turning them into a file image with
 * WriteQMFont and reading that back through TDXFont, so writer and reader are tested as a pair.
 * The error tests change bytes of the image between the two steps. Expected widths are glyph width
 * plus LanguageTexts.ExtraCharSpacing per character, a global that the fixture sets to 1 around
 * each test. Text positions count from 1.
 */
#include "foundation/text/dx_font.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/archive/compression.h"
#include "foundation/errors.h"
#include "foundation/text/qm_font_file.h"

namespace foundation {
namespace {

// A font whose glyph of each code has the given width, height 3 and a bitmap.
QMFontData Font(const std::map<char16_t, uint16_t>& widths, bool compressed = true) {
  QMFontData f;
  f.compressed = compressed;
  f.value1 = 9;
  f.value2 = 14;
  for (const auto& [code, width] : widths) {
    QMFontGlyph g;
    g.code = g.check = code;
    g.width = width;
    g.height = 3;
    g.bitmap.assign(size_t(width) * 3, static_cast<uint8_t>(code));
    f.glyphs.push_back(g);
  }
  return f;
}

// The image is gone when this returns, yet tests read bitmaps afterwards, so the font has to hold
// its own copy.
TDXFont Load(const QMFontData& f) {
  const auto bytes = WriteQMFont(f);
  return TDXFont("fonts\\test", bytes);
}

class DXFont : public ::testing::Test {
 protected:
  void SetUp() override { LanguageTexts.ExtraCharSpacing = 1; }
  void TearDown() override { LanguageTexts.ExtraCharSpacing = 1; }
};

TEST_F(DXFont, LoadsGlyphsAndHeaderOfBothForms) {
  for (bool compressed : {true, false}) {
    const TDXFont font = Load(Font({{u'a', 5}, {u'b', 6}}, compressed));
    EXPECT_EQ(font.HeaderValue1(), 9);
    EXPECT_EQ(font.HeaderValue2(), 14);
    const auto& b = font.GlyphOf(u'b');
    EXPECT_EQ(b.width, 6);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.code, u'b');
    ASSERT_NE(b.bitmap, nullptr);
    EXPECT_EQ(b.bitmap[17], u'b');
    EXPECT_EQ(font.GlyphOf(u'z').width, 0);
  }
}

// Glyphs at both ends of the code range and on pages of their own: each reads
// back with its own metrics and bitmap, and the codes around them, on their
// pages and on pages without glyphs, are empty.
TEST_F(DXFont, GlyphsAcrossTheWholeCodeRangeReadBackAndTheRestIsEmpty) {
  const std::map<char16_t, uint16_t> widths = {
      {u'\x01', 2}, {u'a', 5}, {u'\u00FF', 3}, {u'\u0100', 4}, {u'\u4E00', 9}, {u'\uFFFF', 7}};
  const TDXFont font = Load(Font(widths));
  for (const auto& [code, width] : widths) {
    const auto& g = font.GlyphOf(code);
    EXPECT_EQ(g.width, width) << int(code);
    EXPECT_EQ(g.height, 3) << int(code);
    EXPECT_EQ(g.code, code) << int(code);
    ASSERT_NE(g.bitmap, nullptr) << int(code);
    EXPECT_EQ(g.bitmap[size_t(width) * 3 - 1], static_cast<uint8_t>(code)) << int(code);
  }
  for (char16_t empty : {u'\0', u'b', u'\u00FE', u'\u0101', u'\u4DFF', u'\u4E01', u'\u8000', u'\uFFFE'}) {
    const auto& g = font.GlyphOf(empty);
    EXPECT_EQ(g.width, 0) << int(empty);
    EXPECT_EQ(g.code, 0) << int(empty);
    EXPECT_EQ(g.bitmap, nullptr) << int(empty);
  }
  // Widths 9, 5, 0 and 7 plus 4 x 1 spacing make 25: the code without a glyph still takes its
  // spacing.
  EXPECT_EQ(font.TextWidth(u"\u4E00a\u8000\uFFFF"), 9 + 5 + 0 + 7 + 4);
}

TEST_F(DXFont, MeasuresAndFits) {
  const TDXFont font = Load(Font({{u'a', 5}, {u'b', 6}, {u'c', 7}}));
  EXPECT_EQ(font.TextWidth(u"abc"), 21);
  EXPECT_EQ(font.CharsInWidth(u"bc", 11), 1);
  EXPECT_EQ(font.CharsInWidth(u"abc", 100), 3);
  // The optional arguments are the last position, then the first, both included. The result is a
  // count, so 'b' alone gives 1 and not its position 2.
  EXPECT_EQ(font.CharsInWidth(u"abc", 100, 2, 2), 1) << "from b up to b";
  EXPECT_EQ(font.CharsInWidth(u"abc", 100, 1, 3), -1) << "last before first";
  LanguageTexts.ExtraCharSpacing = 3;
  EXPECT_EQ(font.TextWidth(u"abc"), 27);
  EXPECT_EQ(font.TextWidth(u"xyz"), 9) << "characters without glyphs are spacing only";
}

TEST_F(DXFont, WrapsAtBlanksReturnsAndWidth) {
  // Every character 4 wide plus spacing: 5 pixels a character.
  const TDXFont font = Load(Font({{u'a', 4}, {u'b', 4}, {u' ', 4}, {u'\r', 0}, {u'W', 40}}));
  struct Case {
    std::u16string text;
    int32_t width;
    std::vector<TWrapLine> lines;
    int32_t maxWidth;
  };
  // Each expected line is a start and a length. In the first case all seven characters need 35 of
  // 30 pixels, so the line ends before the blank at 4 and the next starts at 5. The return is 0
  // wide but costs its spacing: 5 + 5 + 1 = 11. Four 'a' fill exactly 20, which still fits.
  const Case cases[] = {
      {u"aaa bbb", 30, {{1, 3}, {5, 3}}, 15},
      {u"  aaa    bbb  ", 30, {{3, 3}, {10, 5}}, 25},        // leading blanks skipped; the last line keeps its tail
      {u"aa\rbb", 100, {{1, 3}, {4, 2}}, 11},                // a return ends the line, being its last character
      {u"aaaaaaaa", 20, {{1, 4}, {5, 4}}, 20},               // no blank: the word is cut
      {u"W", 20, {}, 0},                                     // wider than the width: no line
      {u"aa bb", 100, {{1, 5}}, 25},
  };
  for (const Case& c : cases) {
    std::vector<TWrapLine> lines;
    int32_t count = -1, widest = -1;
    font.WrapText(c.text, c.width, &lines, count, widest);
    EXPECT_EQ(lines, c.lines) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(count, static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(widest, c.maxWidth);
  }
}

TEST_F(DXFont, WrapsTextsOfAnyLength) {
  const TDXFont font = Load(Font({{u'a', 4}, {u' ', 4}}));
  std::u16string text;
  for (int i = 0; i < 70000 / 4; ++i) text += u"aaa ";
  int32_t count = 0, widest = 0;
  std::vector<TWrapLine> lines;
  // A word needs exactly 15 pixels and its blank would make 20, so each of the 17500 words gets
  // its own line.
  font.WrapText(text, 15, &lines, count, widest);
  ASSERT_EQ(count, 70000 / 4);
  EXPECT_EQ(lines.back().start, 70000 - 3) << "starts past 65535 and more than 500 lines";
  font.WrapText(text, 15, nullptr, count, widest);
  EXPECT_EQ(count, 70000 / 4);
}

TEST_F(DXFont, ColourMarkupTakesNoWidth) {
  const TDXFont font = Load(Font({{u'a', 4}, {u'b', 4}, {u' ', 4}, {u'#', 4}, {u'C', 4}, {u'1', 4}, {u'2', 4}}));
  int32_t colour = -5;
  // #C12 sets colour 12 and takes no width, leaving 'a' and 'b' at 5 each. The -5 put in
  // beforehand shows whether a call changed the colour.
  EXPECT_EQ(font.TextWidthMarkup(u"#C12ab", colour), 10);
  EXPECT_EQ(colour, 12);
  colour = -5;
  EXPECT_EQ(font.TextWidthMarkup(u"#cC7a", colour), 5) << "a further C inside the markup is dropped";
  EXPECT_EQ(colour, 7);
  colour = -5;
  EXPECT_EQ(font.TextWidthMarkup(u"#Ca#", colour), 10) << "no digits: colour unchanged, '#' at the end counts";
  EXPECT_EQ(colour, -5);
  EXPECT_EQ(font.TextWidth(u"#C12ab"), 30) << "the plain measure counts everything";

  colour = -5;
  // The count includes the markup: 3 characters of #C2 plus the two 'a' that fill 10 pixels.
  EXPECT_EQ(font.CharsInWidthMarkup(u"#C2aaaa", 10, -1, -1, colour), 5);
  EXPECT_EQ(colour, 2);

  std::vector<TWrapLine> lines;
  std::vector<int32_t> colours;
  int32_t count = 0, widest = 0;
  // Two words need 25 of 20 pixels, so each stands alone. A line's length counts its markup: {4,
  // 5} covers #C1bb. Its colour is the one in force: -1 before any markup, 1 carried into the
  // third line, 2 in the last.
  font.WrapTextMarkup(u"aa #C1bb aa #C2aa", 20, &lines, &colours, count, widest);
  EXPECT_EQ(lines, (std::vector<TWrapLine>{{1, 2}, {4, 5}, {10, 2}, {13, 5}}));
  EXPECT_EQ(colours, (std::vector<int32_t>{-1, 1, 1, 2}));
  EXPECT_EQ(widest, 10);
}

TEST_F(DXFont, BrokenFilesAreLoadErrorsNamingTheFile) {
  const std::vector<uint8_t> good = WriteQMFont(Font({{u'a', 5}, {u'b', 6}}));
  const std::vector<uint8_t> raw = WriteQMFont(Font({{u'a', 5}}, false));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"header incomplete", std::vector<uint8_t>(good.begin(), good.begin() + 69)});
  {
    auto b = good;
    b[64] = 200;  // 200 records in a file that holds 2
    cases.push_back({"glyph count", b});
  }
  {
    auto b = good;
    // The size follows the 8-byte record. Its two low bytes become 0xFFFF, claiming at least 65535
    // bytes of stream.
    b[70 + 8] = 0xFF;  // the first glyph's compressed size
    b[70 + 9] = 0xFF;
    cases.push_back({"compressed size", b});
  }
  cases.push_back({"beyond the end", std::vector<uint8_t>(raw.begin(), raw.end() - 1)});
  for (const Case& c : cases) {
    try {
      TDXFont font("fonts\\broken", c.bytes);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find("fonts\\broken"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST_F(DXFont, GlyphsThatFailAreSkipped) {
  QMFontData f = Font({{u'a', 5}, {u'b', 6}, {u'c', 7}});
  f.glyphs[2].width = 2000;  // beyond any interface glyph
  // The bitmap keeps to width x height, as the writer requires, so the size limit alone rejects
  // 'c'.
  f.glyphs[2].bitmap.assign(2000 * 3, 1);
  // The two bytes flipped below, at offsets 84 and 85, lie past the 2-byte zlib header, so the
  // compressed data itself is damaged. The stored size stays right, which lets the reader find the
  // record of 'b'.
  std::vector<uint8_t> bytes = WriteQMFont(f);
  // Spoil the zlib stream of 'a' (its data starts after the record and the size).
  bytes[70 + 8 + 4 + 2] ^= 0xFF;
  bytes[70 + 8 + 4 + 3] ^= 0xFF;
  const TDXFont font("fonts\\spoilt", bytes);
  EXPECT_EQ(font.GlyphOf(u'a').width, 0);
  EXPECT_EQ(font.GlyphOf(u'a').bitmap, nullptr);
  EXPECT_EQ(font.GlyphOf(u'c').width, 0);
  EXPECT_EQ(font.GlyphOf(u'b').width, 6) << "the glyphs around them load";
  ASSERT_NE(font.GlyphOf(u'b').bitmap, nullptr);
}

TEST_F(DXFont, RecordsWhoseCheckDiffersCarryNoBitmap) {
  QMFontData f = Font({{u'a', 5}, {u'b', 6}});
  f.glyphs[0].check = u'x';  // no bitmap follows this record
  const TDXFont font = Load(f);
  // The glyph is filed under the record's code, but its code field reports the check value.
  EXPECT_EQ(font.GlyphOf(u'a').code, u'x');
  EXPECT_EQ(font.GlyphOf(u'a').bitmap, nullptr);
  ASSERT_NE(font.GlyphOf(u'b').bitmap, nullptr) << "the next record is read where the first one ended";
  EXPECT_EQ(font.GlyphOf(u'b').bitmap[0], u'b');
}

TEST_F(DXFont, MissingFileGivesAnEmptyFont) {
  const TDXFont font("fonts\\nowhere");
  EXPECT_EQ(font.HeaderValue2(), 0);
  EXPECT_EQ(font.TextWidth(u"abc"), 3);
}

}  // namespace
}  // namespace foundation
