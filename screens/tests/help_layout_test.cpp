// The help page layout: its passes drawn into a character picture and compared
// with the golden pictures of screens/tests/golden/ (QUEL_UPDATE_GOLDEN=1
// writes them anew when a change of the layout is meant), and the rules behind
// them checked one by one: runs an "M" apart, a wrapped link's areas, table
// columns, a lower-case link's target, floating icons, headings, the page's
// last line and the bounds of what a page may ask.
#include "screens/help_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/pascal.h"

namespace screens {
namespace {

// Fonts of fixed widths: 6 pixels a character, the heading 8; heights 10 to 14.
constexpr std::array<int32_t, 7> kWidths{6, 6, 8, 6, 6, 6, 6};
// Indexed by font number, as kWidths is. The tallest entry, the 14 of heading font 2, is also the
// line height.
constexpr std::array<int32_t, 7> kHeights{0, 10, 14, 10, 10, 10, 12};
// The distance from one line to the next, 2 pixels more than the line height. The layout is never
// given this number, only kLineHeight, so a change of its line spacing has to be followed here.
constexpr int32_t kLineHeight = 14, kStep = 16;

// One DrawRun call as it arrived. The text is held as a string of its own because the call passes
// only a view.
struct DrawnRun {
  THelpScreenBox box;
  int32_t font;
  std::u16string text;
  uint32_t flags;
};
struct DrawnPicture {
  std::string file;
  int32_t key, x, y;
};

// Stands in for the viewer's fonts, files and canvas: questions are answered from fixed tables and
// drawing calls are kept in the order they come, so the layout runs without a window.
class FakeMedia : public THelpLayoutMedia {
 public:
  // Keyed by the path without the Interface folder, the form in which sizes are asked for and
  // pictures are drawn.
  std::map<std::string, THelpSize> pictures{{"help\\Images\\Map.tga", {60, 40}}, {"help\\Images\\Tall.tga", {24, 44}},
                                            {"help\\Images\\NoImg.tga", {12, 12}}};
  std::vector<DrawnRun> runs;
  std::vector<DrawnPicture> drawn;
  int32_t TextWidth(int32_t font, std::u16string_view text) override {
    // The width grows only with the number of characters, so expected positions can be worked out
    // by hand: "three" in font 4 is 5 x 6 = 30. The font must lie in 0 to 6.
    return kWidths[static_cast<size_t>(font)] * static_cast<int32_t>(text.size());
  }
  bool PictureExists(const std::string& file) override {
    // Existence is asked with "Interface\" in front; its ten characters are cut off before the
    // lookup. A path without that folder counts as absent, even if the table holds the rest.
    return file.rfind("Interface\\", 0) == 0 && pictures.count(file.substr(10)) > 0;
  }
  THelpSize PictureSize(const std::string& file, int32_t) override {
    const auto it = pictures.find(file);
    return it == pictures.end() ? THelpSize{} : it->second;
  }
  void DrawRun(const THelpScreenBox& box, int32_t font, std::u16string_view text, uint32_t flags) override {
    runs.push_back({box, font, std::u16string(text), flags});
  }
  void DrawPicture(const std::string& file, int32_t key, int32_t x, int32_t y) override {
    drawn.push_back({file, key, x, y});
  }
};

// The page before it is measured: pageWidth and pageHeight are left for LayOut to fill in. A line
// of 246 pixels holds 41 characters of the 6-pixel fonts.
THelpPageFrame Frame(const std::u16string& chapter = u"") {
  THelpPageFrame f;
  f.inset = 6;
  f.top = 4;
  f.width = 246;
  f.lineHeight = kLineHeight;
  f.formMWidth = 6;
  f.fontHeights = kHeights;
  f.chapter = chapter;
  f.screenWidth = 1024;
  f.screenHeight = 768;
  return f;
}

// The measuring, recording and drawing passes as the viewer runs them.
struct LaidOut {
  THelpLayoutResult measured, recorded;
  THelpLayoutState state;
  FakeMedia media;
};
// The three passes share one state and must run in this order, since the measured size goes into
// the frame that recording and drawing use. The drawing pass's own result is not kept.
void LayOut(const std::u16string& page, LaidOut& out, const std::u16string& chapter = u"") {
  THelpPageFrame f = Frame(chapter);
  out.measured = LayOutHelpPage(page, THelpPass::Measuring, f, out.state, out.media);
  f.pageWidth = out.measured.width;
  f.pageHeight = out.measured.height;
  out.recorded = LayOutHelpPage(page, THelpPass::Recording, f, out.state, out.media);
  // Links and runs start empty for the drawing pass, so what the tests read comes from that pass
  // alone. The pictures are not cleared, so a picture drawn by an earlier pass would show up as an
  // extra one.
  out.state.Links.clear();
  out.media.runs.clear();
  LayOutHelpPage(page, THelpPass::Drawing, f, out.state, out.media);
}

// The drawn page as characters between two bars: a cell is 6 pixels by one
// line step; a run's text starts at its cell (links in upper case), pictures are
// '#' blocks; then the page size and the link areas.
std::string Picture(const LaidOut& l) {
  // The 12 extra columns and 4 extra rows make room for things that stick out of the measured
  // page; what lies further out is cut off. A width of 246 gives 41 + 12 = 53 columns.
  const int32_t columns = l.measured.width / 6 + 12, rows = l.measured.height / kStep + 4;
  std::vector<std::string> grid(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), ' '));
  for (const DrawnPicture& p : l.media.drawn) {
    const THelpSize s = l.media.pictures.at(p.file);
    // The end is rounded up, so a partly covered cell is filled too: a picture 44 high at y 4 ends
    // before row (4 + 44 + 15) / 16 = 3 and fills rows 0 to 2.
    for (int32_t r = p.y / kStep; r < (p.y + s.height + kStep - 1) / kStep && r < rows; ++r)
      for (int32_t c = p.x / 6; c < (p.x + s.width + 5) / 6 && c < columns; ++c) grid[r][c] = '#';
  }
  for (const DrawnRun& run : l.media.runs) {
    // The row comes from the bottom because runs of different heights share it. A bottom of 50
    // gives (50 - 14) / 16 = row 2.
    const int32_t row = (run.box.bottom - kLineHeight) / kStep;
    int32_t column = run.box.left / 6;
    for (char16_t ch : run.text) {
      if (row < 0 || row >= rows || column >= columns) break;
      char c = static_cast<char>(ch);
      if ((run.flags & 512) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      grid[row][column++] = c;
    }
  }
  std::ostringstream out;
  for (const std::string& line : grid) out << "|" << line << "|\n";
  out << "page " << l.measured.width << " x " << l.measured.height << "\n";
  for (const TOdkaz& link : l.state.Links)
    out << "link '" << foundation::WideToAnsi(link.target) << "' " << link.x << "," << link.y << " " << link.width << "x"
        << link.height << "\n";
  return out.str();
}

// The ASSERT lines leave only this function, not the test that calls it. The source folder must be
// set for writing the pictures as well as for comparing them.
void ExpectGoldenPicture(const std::string& name, const std::string& picture) {
  const char* source = std::getenv("QUEL_TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "QUEL_TEST_SOURCE_DIR names the checkout";
  const std::filesystem::path golden = std::filesystem::path(source) / "screens/tests/golden" / (name + ".txt");
  const char* update = std::getenv("QUEL_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the file, and such a run returns without comparing anything.
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden) << picture;
    return;
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << golden << " is missing; run with QUEL_UPDATE_GOLDEN=1";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(picture, expected.str()) << name;
}

// The name serves both as the golden file's name and as the test's name, so it must be unique and
// keep to letters, digits and underscores.
struct GoldenPage {
  const char* name;
  const char16_t* page;
};
// GoogleTest finds this by the argument's type and prints the page's name instead of the struct's
// raw bytes.
void PrintTo(const GoldenPage& g, std::ostream* out) { *out << g.name; }

class HelpLayoutGolden : public ::testing::TestWithParam<GoldenPage> {};

TEST_P(HelpLayoutGolden, DrawsAsItsGoldenPicture) {
  LaidOut l;
  LayOut(GetParam().page, l, u"1.2.");
  ExpectGoldenPicture(GetParam().name, Picture(l));
}

// Every page ends in a break, because a last line without one is not drawn and would be absent
// from the picture.
INSTANTIATE_TEST_SUITE_P(
    Pages, HelpLayoutGolden,
    ::testing::Values(
        GoldenPage{"help_heading_and_fonts",
                   u"<H>1.2. The valley</H>Plain, <B>bold</B> and <I>slanted</I> words.<BR><CAPTION>A caption</CAPTION><BR>"},
        GoldenPage{"help_wrapped_link",
                   u"Before <GOTO 1.3. >a link whose text runs on for more than one line of the page</GOTO> and after.<BR>"},
        GoldenPage{"help_table",
                   u"<TABWIDTH: 30 70><TABLE border=1><TR><TD>Depot</TD><TD>Stores the crates the people bring in from "
                   u"the valley</TD></TR><TR><TD>Lab</TD><TD>Researches</TD></TR></TABLE>Under the table.<BR>"},
        GoldenPage{"help_lower_case_goto", u"<p>Lower-case tags: <b>bold</b>, <goto 1.3.>no chapter</goto>.<br>"},
        GoldenPage{"help_pictures",
                   u"<ICON:  Tall>Text beside a tall icon that goes on and on past its second line.<BR>Below the "
                   u"icon.<BR><IMAGE:  Map><IMAGE:  Missing>The end.<BR>"}),
    [](const ::testing::TestParamInfo<GoldenPage>& info) { return std::string(info.param.name); });

// With the inset 6 and 18 pixels a word, "one" ends at 24 and "two" starts an M later at 30; that
// ends at 48, so "three" starts at 54.
TEST(HelpLayout, AWordABoldWordAndAWordDrawAsThreeRunsAnMApart) {
  LaidOut l;
  LayOut(u"one<B>two</B> three<BR>", l);
  ASSERT_EQ(l.media.runs.size(), 3u);
  EXPECT_EQ(l.media.runs[0].text, u"one");
  EXPECT_EQ(l.media.runs[1].text, u"two");
  EXPECT_EQ(l.media.runs[1].font, 4);
  EXPECT_EQ(l.media.runs[2].text, u"three") << "the blank after </B> is dropped";
  EXPECT_EQ(l.media.runs[0].box.left, 6);
  EXPECT_EQ(l.media.runs[1].box.left, 6 + 4 * 6);
  EXPECT_EQ(l.media.runs[2].box.left, 6 + 8 * 6);
  // Runs of different fonts share the line's bottom.
  EXPECT_EQ(l.media.runs[0].box.bottom, l.media.runs[1].box.bottom);
}

TEST(HelpLayout, AWrappedLinkHasOneAreaPerLineWithOneTarget) {
  LaidOut l;
  // The text is 62 characters, 372 pixels, and cannot fit one line of 246.
  LayOut(u"<GOTO 2.1.>one two three four five six seven eight nine ten eleven twelve</GOTO><BR>", l);
  ASSERT_GE(l.state.Links.size(), 2u);
  for (size_t i = 0; i < l.state.Links.size(); ++i) {
    EXPECT_EQ(l.state.Links[i].target, u"2.1.");
    EXPECT_EQ(l.state.Links[i].height, kLineHeight);
    EXPECT_GT(l.state.Links[i].width, 0);
    if (i > 0) {
      EXPECT_EQ(l.state.Links[i].y, l.state.Links[i - 1].y + kStep);
    }
  }
  for (const DrawnRun& run : l.media.runs) EXPECT_EQ(run.flags, kHelpLinkRunFlags);
}

TEST(HelpLayout, TableCellsTakeTheirPercentAndRowsStartBelowTheLowestCell) {
  LaidOut l;
  LayOut(u"<TABWIDTH: 30 70><TABLE><TR><TD>a</TD><TD>b b b b b b b b b b b b b b b b b b b b b b b b b b b b</TD></TR>"
         u"<TR><TD>c</TD><TD>d</TD></TR></TABLE>",
         l);
  // emplace keeps the first box for a repeated text, and the wrapped lines of b can be alike. The
  // lowest one is therefore searched for in the runs, not in this map.
  std::map<std::u16string, THelpScreenBox> at;
  for (const DrawnRun& r : l.media.runs) at.emplace(r.text, r.box);
  // The table is 246 wide at its start: 30 % is 74 (73.8), the second column starts there.
  EXPECT_EQ(at.at(u"a").left, 6);
  EXPECT_EQ(at.at(u"c").left, 6);
  ASSERT_TRUE(at.count(u"d"));
  EXPECT_EQ(at.at(u"d").left, 6 + 74);
  int32_t lowest = 0;
  for (const DrawnRun& r : l.media.runs) {
    if (r.text.find(u'b') != std::u16string::npos) lowest = std::max(lowest, r.box.bottom);
  }
  EXPECT_EQ(at.at(u"c").bottom, lowest + kStep) << "the second row starts a line below the tall cell";
}

// The upper-case tag drops the blank between its word and the target, the lower-case one keeps it,
// so the two targets differ as strings. The page has no closing break, yet both link areas are
// expected.
TEST(HelpLayout, ALowerCaseLinkTargetStartsWithItsBlank) {
  LaidOut l;
  LayOut(u"<goto 1.2.>x</goto> <GOTO 1.2.>y</GOTO>", l);
  ASSERT_EQ(l.state.Links.size(), 2u);
  EXPECT_EQ(l.state.Links[0].target, u" 1.2.");
  EXPECT_EQ(l.state.Links[1].target, u"1.2.");
}

TEST(HelpLayout, AnIconTallerThanTwoLinesKeepsTheTextBesideItToTheNextBreak) {
  LaidOut l;
  // The icon is 24 by 44, more than two steps of 16. The text beside it wraps, and each of its
  // lines must start at 36: the inset 6, the icon's 24 and 6 more.
  LayOut(u"<ICON:  Tall>one two three four five six seven eight nine ten<BR>below<BR>", l);
  ASSERT_FALSE(l.media.runs.empty());
  for (const DrawnRun& r : l.media.runs) {
    if (r.text == u"below") {
      // The float ends at a whole line step: the line that holds the icon's bottom.
      EXPECT_EQ(r.box.left, 6);
      EXPECT_EQ(r.box.bottom, 4 + 2 * kStep + kLineHeight);
    } else {
      EXPECT_EQ(r.box.left, 6 + 6 + 24) << foundation::WideToAnsi(r.text);
    }
  }
  ASSERT_EQ(l.media.drawn.size(), 1u);
  EXPECT_EQ(l.media.drawn[0].key, kHelpFloatKey);
}

TEST(HelpLayout, APageWithoutAFinalBreakLaysOutItsLastLineButDoesNotDrawIt) {
  LaidOut l;
  LayOut(u"first<BR>last", l);
  // Only the line closed by a break adds to the height: the top 4 plus one step of 16 gives 20.
  EXPECT_EQ(l.measured.height, 4 + kStep);
  ASSERT_EQ(l.media.runs.size(), 1u);
  EXPECT_EQ(l.media.runs[0].text, u"first");
}

TEST(HelpLayout, TheShownChaptersHeadingGivesItsY) {
  LaidOut l;
  LayOut(u"<H>1.1. First</H>text<BR><H>1.2. Second</H>more<BR>", l, u"1.2.");
  // The heading's y is read from the recording pass. It lies at 4 + 48 = 52, three steps down,
  // though only one heading and one line of text come before it.
  EXPECT_EQ(l.recorded.headingY, 4 + 3 * kStep);
  LaidOut none;
  LayOut(u"<H>1.1. First</H>", none, u"1.2.");
  // A page without the chapter's heading reports -1.
  EXPECT_EQ(none.recorded.headingY, -1);
}

TEST(HelpLayout, PicturesThatThePageCannotNameGetTheMissingPicture) {
  FakeMedia media;
  // The answer comes back without the Interface folder, ready for PictureSize and DrawPicture.
  EXPECT_EQ(HelpPictureFile(u"Map", media), "help\\Images\\Map.tga");
  EXPECT_EQ(HelpPictureFile(u"Nothing", media), "help\\Images\\NoImg.tga");
  EXPECT_EQ(HelpPictureFile(u"..\\..\\Data1", media), "help\\Images\\NoImg.tga");
  EXPECT_EQ(HelpPictureFile(u"", media), "help\\Images\\NoImg.tga");
}

TEST(HelpLayout, WhatAPageAsksIsBoundedAndAnOpenTagEndsThePage) {
  std::u16string page;
  for (int i = 0; i < 500; ++i) page += u"<B>";
  page += u"<TABWIDTH: ";
  // Each width has 14 digits, more than a 32-bit number holds, so reading them is tried along with
  // their count.
  for (int i = 0; i < 500; ++i) page += u"12345678901234 ";
  page += u">";
  for (int i = 0; i < 6000; ++i) page += u"<GOTO 1.>x</GOTO>";
  page += u"<B unterminated and more text";
  LaidOut l;
  LayOut(page, l);
  // The limits are checked as upper bounds only, so the test does not fix how many entries are
  // kept.
  EXPECT_LE(l.state.FontStack.size(), kHelpFontDepth);
  EXPECT_LE(l.state.ColumnWidths.size(), kHelpColumns);
  EXPECT_LE(l.state.Links.size(), kHelpLinkLimit);
  for (const DrawnRun& r : l.media.runs) EXPECT_EQ(r.text.find(u"unterminated"), std::u16string::npos);
}

}  // namespace
}  // namespace screens
