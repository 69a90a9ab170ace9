/*
 * Checks fonts from file bytes to lit pixels. The first tests write DFF data to bytes and read it
 * back, whole or damaged. The metric tests put such data directly into a font without page
 * textures, so widths and heights can be measured without OpenGL. The drawing tests serve font
 * files from memory, load them through the font manager and compare the box of lit pixels with the
 * expected one. An unknown format or missing file yields no font, while damaged contents of a
 * known format raise a load error.
 */
#include "graphics/opengl/ogl_fonts.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "graphics/opengl/dff_file.h"
#include "graphics/tests/font_test_support.h"
#include "graphics/tests/gl_test_support.h"
#include "platform/host_paths.h"

namespace graphics {
namespace {

using testing::BlockDff;
using testing::BlockQMFont;
using testing::Box;
using testing::LitBox;
using testing::MemoryFontFiles;

// A font over a shared font without page textures (measuring needs no OpenGL).
struct MeasureFont {
  // The shared font is handed to the new font and not deleted here. Fonts of different scales can
  // stand on one shared font, which counts its users.
  explicit MeasureFont(DffFontData data, double scale = 1.0) {
    auto* shared = new TDistanceFieldFont();
    shared->Assign(std::move(data));
    font = std::make_unique<TOGL_Font_DFF>("fonts\\m.dff", scale, shared);
  }
  std::unique_ptr<TOGL_Font_DFF> font;
};

// --- The DFF file ---

TEST(DffFile, VersionsAndMagic) {
  const DffFontData base = BlockDff({{u'a', 5}}, 8, 2);
  // The same flag and space width are written for each version, so what comes back shows what the
  // version stores: version 1 neither, version 2 the flag, version 3 both.
  for (uint8_t version : {1, 2, 3}) {
    DffFontData f = base;
    f.version = version;
    f.distanceField = false;
    f.spaceAdvance = 7;
    const auto back = ReadDff(WriteDff(f), "fonts\\v.dff");
    ASSERT_TRUE(back.has_value()) << int(version);
    EXPECT_EQ(back->distanceField, version == 1) << "version 1 fonts are distance fields without a flag byte";
    EXPECT_EQ(back->spaceAdvance, version == 3 ? 7 : 0);
    ASSERT_EQ(back->records.size(), 1u);
    EXPECT_EQ(back->records[0].advance, 5);
    EXPECT_EQ(back->pages, base.pages);
  }
  DffFontData v4 = base;
  v4.version = 4;
  EXPECT_FALSE(ReadDff(WriteDff(v4), "fonts\\v4.dff").has_value());
  auto bytes = WriteDff(base);
  bytes[0] = 'X';
  EXPECT_FALSE(ReadDff(bytes, "fonts\\magic.dff").has_value());
}

TEST(DffFile, BrokenFilesAreLoadErrorsNamingTheFile) {
  const DffFontData base = BlockDff({{u'a', 5}, {u'b', 6}}, 8, 2);
  const std::vector<uint8_t> good = WriteDff(base);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Builds a case by changing the font data before it is written. The compressed size and glyph
  // count follow from the data, so false ones are patched into the finished bytes further down.
  auto with = [&](const char* what, auto change) {
    DffFontData f = base;
    change(f);
    cases.push_back({what, WriteDff(f)});
  };
  with("zero cell geometry", [](DffFontData& f) { f.cellWidth = 0; });
  with("zero cell geometry", [](DffFontData& f) { f.rowsPerPage = 0; });
  with("cells larger than a page", [](DffFontData& f) { f.cellsPerRow = 100; });
  with("padding", [](DffFontData& f) { f.padding = 5; });
  with("page count", [](DffFontData& f) { f.pages.assign(kDffMaxPages + 1, std::vector<uint8_t>(kDffPageBytes)); });
  with("does not inflate to 512 x 512", [](DffFontData& f) { f.pages[0].resize(1000); });
  {
    auto b = good;
    b[22] = 0xFF;  // the first page's compressed size
    b[23] = 0x7F;
    cases.push_back({"compressed size", b});
  }
  {
    auto b = good;
    b[4] = 200;  // 200 glyph records
    cases.push_back({"glyph count", b});
  }
  cases.push_back({"at offset", std::vector<uint8_t>(good.begin(), good.end() - 2)});  // no flag byte and space
  for (const Case& c : cases) {
    try {
      ReadDff(c.bytes, "fonts\\broken.dff");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const foundation::ELoadError& e) {
      // The message has to name both the file and the reason, or a load error could pass for the
      // wrong case.
      EXPECT_NE(std::string(e.what()).find("fonts\\broken.dff"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST(DffFile, GlyphsOutsideTheirCellsOrPagesAreSkipped) {
  DffFontData f = BlockDff({{u'a', 5}, {u'b', 6}}, 8, 2);
  // A faulty record costs only itself: it is counted and dropped, and the rest of the font stays
  // usable, unlike with the faulty headers and pages above.
  f.records.push_back({u'c', u'c', 64 * 8, 5, 8});  // a cell on a page that is not there
  f.records.push_back({u'd', u'd', 2, 20, 8});      // wider than its cell
  int skipped = 0;
  const auto back = ReadDff(WriteDff(f), "fonts\\s.dff", &skipped);
  ASSERT_TRUE(back);
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(back->records.size(), 2u);
}

// --- Metrics without OpenGL ---

TEST(FontMetrics, AdvanceFitAndSpacing) {
  MeasureFont m(BlockDff({{u'a', 9}, {u'b', 9}, {u'c', 9}}, 8, 2, 2));
  TOGL_Font_DFF& f = *m.font;
  // An advance is the box width times the scale, rounded up, plus 1: 9 + 1 = 10. Extra spacing is
  // added for each character, the last one included: 3 x (10 + 2) = 36.
  EXPECT_EQ(f.CharAdvance(u'a'), 10);
  EXPECT_EQ(f.TextWidth(u"abc", 0), 30);
  EXPECT_EQ(f.TextWidth(u"abc", 2), 36);
  EXPECT_EQ(f.FitText(u"abc", 24, 0), 2) << "the third overshoots by 6, more than half of 10";
  // The third character ends at 30, 4 past the limit. That is no more than half its advance, so it
  // still counts.
  EXPECT_EQ(f.FitText(u"abc", 26, 0), 3);
  EXPECT_EQ(f.FitText(u"abc", 100, 0), 3);
  // Fitting uses its own spacing argument in place of this field, so the field must come back both
  // when the fit stops early and when all the text fits.
  f.extraSpacing = 3;
  f.FitText(u"abc", 24, 0);
  EXPECT_EQ(f.extraSpacing, 3) << "the spacing is back after a fit that stopped early";
  f.FitText(u"abc", 100, 0);
  EXPECT_EQ(f.extraSpacing, 3);
  f.extraSpacing = 0;
  // The line is as high as a cell: a box of 8 plus a padding of 2 above and below.
  EXPECT_EQ(f.LineHeight(), 12);
  EXPECT_EQ(f.CharAdvance(u' '), 11) << "no space in a version 2 file: 10 wide";
  EXPECT_EQ(f.CharAdvance(u'z'), 1) << "a code without glyph";
}

TEST(FontMetrics, AliasesUseTheirGlyph) {
  DffFontData data = BlockDff({{u'e', 7}, {u'x', 4}}, 8, 2);
  // An alias has its own code, names another glyph and has no size. Its metrics must come from the
  // named glyph, or its advance would be just 1.
  data.records.push_back({u'\u00E9', u'e', 0, 0, 0});
  MeasureFont m(std::move(data), 1.5);
  EXPECT_EQ(m.font->CharAdvance(u'\u00E9'), m.font->CharAdvance(u'e'));
  EXPECT_EQ(m.font->CharHeight(u'\u00E9'), 12);
  EXPECT_EQ(m.font->CharAdvance(u'e'), 12) << "ceil(7 x 1.5) + 1";
}

TEST(FontMetrics, DistanceParametersFollowTheScale) {
  struct Case {
    double scale, smoothing, threshold;
  };
  // Below scale 1 the values follow straight lines: smoothing is 0.3 - 0.4 x (1 - scale) and
  // threshold 0.58 + 0.2 x (1 - scale). For 0.25 that gives 0 and 0.73. At scale 2 the threshold
  // stays at 0.58 and only the smoothing grows.
  for (const Case& c : {Case{1.0, 0.3, 0.58}, Case{0.5, 0.1, 0.68}, Case{0.25, 0.0, 0.73}, Case{2.0, 0.41, 0.58}}) {
    MeasureFont m(BlockDff({{u'a', 5}}, 8, 2), c.scale);
    m.font->UpdateDistanceParams();
    EXPECT_NEAR(m.font->smoothing, c.smoothing, 1e-6) << c.scale;
    EXPECT_NEAR(m.font->threshold, c.threshold, 1e-6) << c.scale;
  }
}

TEST(FontFileOpener, DefaultNames) {
  platform::SetProgramFolder("/opt/quel/");
  EXPECT_EQ(DefaultFontFileName("C:\\fonts\\x.dff"), "C:\\fonts\\x.dff");
  // A relative name goes under the program folder, with the slashes turned into backslashes; a
  // name with a drive stays as it is.
  EXPECT_EQ(DefaultFontFileName("fonts\\x.dff"), "\\opt\\quel\\fonts\\x.dff");
  EXPECT_FALSE(DefaultFontFileOpener("..\\..\\etc\\passwd").has_value());
  // The folder is global, so it is cleared for the tests that follow.
  platform::SetProgramFolder("");
}

// --- Drawing ---

class GlFonts : public testing::GlFixture {
 protected:
  void TearDown() override {
    // Released before the base class tears down. Left to the destructor, it would go only
    // afterwards.
    files_.reset();
    GlFixture::TearDown();
  }
  std::unique_ptr<MemoryFontFiles> files_ = std::make_unique<MemoryFontFiles>();
};

TEST_F(GlFonts, TextBoxInEachFontKind) {
  // Glyph boxes: H 6 wide, i 3 wide, 10 high; distance-field cells pad them by 2.
  files_->files["fonts\\df.dff"] = WriteDff(BlockDff({{u'H', 6}, {u'i', 3}}, 10, 2, 3, true));
  files_->files["fonts\\cov.qmf"] = WriteDff(BlockDff({{u'H', 6}, {u'i', 3}}, 10, 2, 2, false));
  files_->files["fonts\\bitmap"] = foundation::WriteQMFont(BlockQMFont({{u'H', 6}, {u'i', 3}}, 10));
  struct Case {
    const char* file;
    double scale;
    bool distanceField;
    int lineHeight;
    // Edges are inclusive. At scale 1 the pen goes 10, 17, 21, so the last H covers columns 20 to
    // 25. The padded cell starts at row 19 and its box at 21, ending at 30. At scale 2 the pen
    // goes 10, 23, 30, and the last H ends at column 40.
    Box box;  // "HiH" at (10, 20)
  };
  // A glyph box starts one pixel left of the pen; the pen moves by the box width
  // + 1. Cells of the padded fonts are 14 high with the box 2 below their top
  // edge, which lies one pixel above the line; the bitmap font's cells are its
  // height + 2, with the box 1 below.
  const Case cases[] = {
      {"fonts\\df.dff", 1.0, true, 14, {9, 21, 25, 30}},
      {"fonts\\cov.qmf", 1.0, false, 14, {9, 21, 25, 30}},
      {"fonts\\bitmap", 1.0, false, 12, {9, 20, 25, 29}},
      {"fonts\\df.dff", 2.0, true, 28, {9, 23, 40, 42}},  // boxes 12 and 6 wide, 20 high, 4 down in 28
  };
  for (const Case& c : cases) {
    TOGL_Font_Base* font = LoadFontFile(c.file, c.scale);
    ASSERT_NE(font, nullptr) << c.file;
    EXPECT_EQ(font->distanceField, c.distanceField) << c.file;
    EXPECT_EQ(font->LineHeight(), c.lineHeight) << c.file;
    // A new frame for each font, so that the lit box holds only this one's pixels.
    StartFrame();
    font->BeginDraw(1, 0, 0, 1);
    const int width = font->DrawText(u"HiH", 10, 20);
    EXPECT_EQ(width, font->TextWidth(u"HiH", 0));
    EXPECT_EQ(LitBox(), c.box) << c.file << " at " << c.scale;
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
  }
}

TEST_F(GlFonts, SpacesAndMissingGlyphsDrawNothing) {
  files_->files["fonts\\df.dff"] = WriteDff(BlockDff({{u'H', 6}}, 10, 2));
  TOGL_Font_Base* font = LoadFontFile("fonts\\df.dff", 1.0);
  ASSERT_NE(font, nullptr);
  StartFrame();
  font->BeginDraw(1, 0, 0, 1);
  // Each space takes 10 + 1, and the missing Q still moves the pen by 1.
  EXPECT_EQ(font->DrawText(u" Q ", 10, 20), 11 + 1 + 11);
  EXPECT_EQ(LitBox(), Box{});
  // DrawChar gives the bare width; the extra 1 seen in the text widths is not in it.
  EXPECT_EQ(font->DrawChar(u' ', 0, 50), 10) << "a space returns its unscaled advance";
}

TEST_F(GlFonts, AliasDrawsItsGlyph) {
  DffFontData data = BlockDff({{u'e', 7}}, 10, 2);
  data.records.push_back({u'\u00E9', u'e', 0, 0, 0});
  files_->files["fonts\\alias.dff"] = WriteDff(data);
  TOGL_Font_Base* font = LoadFontFile("fonts\\alias.dff", 1.0);
  ASSERT_NE(font, nullptr);
  StartFrame();
  font->BeginDraw(1, 0, 0, 1);
  font->DrawText(u"e", 10, 20);
  const Box plain = LitBox();
  StartFrame();
  font->BeginDraw(1, 0, 0, 1);
  font->DrawText(u"\u00E9", 10, 20);
  EXPECT_EQ(LitBox(), plain);
  EXPECT_EQ(plain.right - plain.left + 1, 7);
}

TEST_F(GlFonts, ManagerLoadsOnceAndClonesOverTheSamePages) {
  files_->files["fonts\\tahoma_bold_10.qmf"] = WriteDff(BlockDff({{u'a', 5}}, 10, 2));
  files_->files["fonts\\bitmap"] = foundation::WriteQMFont(BlockQMFont({{u'a', 5}}, 10));
  TOGL_Font_Base* a = LoadFontFile("fonts\\tahoma_bold_10.qmf", 1.0);
  TOGL_Font_Base* b = LoadFontFile("fonts\\tahoma_bold_10.qmf", 1.00005);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b) << "a scale within 0.0001 is the same font";
  TOGL_Font_Base* big = LoadFontFile("fonts\\tahoma_bold_10.qmf", 1.5);
  ASSERT_NE(big, nullptr);
  EXPECT_NE(big, a);
  EXPECT_EQ(files_->opened["fonts\\tahoma_bold_10.qmf"], 1) << "read once";
  auto* dfa = dynamic_cast<TOGL_Font_DFF*>(a);
  auto* dfb = dynamic_cast<TOGL_Font_DFF*>(big);
  ASSERT_TRUE(dfa && dfb);
  EXPECT_EQ(dfa->shared(), dfb->shared());
  // Three loads made two fonts, and the count follows the fonts, not the calls.
  EXPECT_EQ(dfa->shared()->RefCount(), 2);
  EXPECT_DOUBLE_EQ(big->scale, 1.5);
  // Cells are 10 + 2 x 2 = 14 high, times 1.5.
  EXPECT_EQ(big->LineHeight(), 21);

  TOGL_Font_Base* bmp = LoadFontFile("fonts\\bitmap", 1.0);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(LoadFontFile("fonts\\bitmap", 2.0), bmp) << "a bitmap font has one size";

  // Releasing the fonts deletes the pages they made.
  const GLuint page = dfa->shared()->pageTextures.at(0);
  EXPECT_TRUE(glIsTexture(page));
  DoneFontManager();
  EXPECT_FALSE(glIsTexture(page));
}

TEST_F(GlFonts, NoFontWithoutLoaderFileOrKnownFormat) {
  DffFontData v4 = BlockDff({{u'a', 5}}, 10, 2);
  v4.version = 4;
  files_->files["fonts\\v4.dff"] = WriteDff(v4);
  files_->files["fonts\\x.ttf"] = {1, 2, 3};
  EXPECT_EQ(LoadFontFile("fonts\\v4.dff", 1.0), nullptr);
  EXPECT_EQ(LoadFontFile("fonts\\missing.dff", 1.0), nullptr);
  EXPECT_EQ(LoadFontFile("fonts\\x.ttf", 1.0), nullptr);
  EXPECT_EQ(files_->opened.count("fonts\\x.ttf"), 0u) << "no loader: not even opened";
  // The magic and version 3 are accepted and then the data ends, so this is a damaged file and
  // throws, where the unknown version 4 gave only a null font.
  files_->files["fonts\\bad.dff"] = std::vector<uint8_t>{'D', 'F', 'F', 3, 1};
  EXPECT_THROW(LoadFontFile("fonts\\bad.dff", 1.0), foundation::ELoadError);
}

}  // namespace
}  // namespace graphics
