// The inline markup of template text lines as a function: runs, pen and colours.
#include "toolkit/text_markup.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

// Every character is 10 pixels wide.
int32_t Tens(std::u16string_view run) { return static_cast<int32_t>(run.size()) * 10; }

TEST(TextMarkup, DirectivesMoveThePenAndRecolourAndBracesHide) {
  // Runs hold x, colour and text; pen and colour are the values the layout ends with. It starts at
  // pen 0 with colour 7. In the first case #40 sets the pen to 40, "Name" takes it to 80, and
  // #C255 colours " red", which ends at 120. The decimal colour has its bytes turned round: 255 is
  // 0x0000FF and gives 0xFF0000.
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<TMarkupRun> runs;
    int32_t pen, colour;
  } cases[] = {
      {"pen and colour", u"#40Name#C255 red", {{40, 7, u"Name"}, {80, 0xFF0000, u" red"}}, 120, 0xFF0000},
      {"hidden id", u"{id7}Name", {{0, 7, u"Name"}}, 40, 7},
      {"a letter after #", u"a#b", {{0, 7, u"a"}, {10, 7, u"#b"}}, 30, 7},
      {"lower-case colour", u"#c65280x", {{0, 0x00FF00, u"x"}}, 10, 0x00FF00},
      {"C without a digit", u"#Cx", {{0, 7, u"#Cx"}}, 30, 7},
      {"digits end at a letter", u"#12ab", {{12, 7, u"ab"}}, 32, 7},
      {"long numbers take ten digits", u"#123456789012x", {{1234567890, 7, u"x"}}, 1234567900, 7},
      {"pen clamped", u"#9999999999x", {{2147483647, 7, u"x"}}, 2147483647, 7},
      {"colour clamped", u"#C99999999999x", {{0, 0xFFFFFF, u"x"}}, 10, 0xFFFFFF},
      {"an unclosed brace hides the rest", u"ab{cd", {{0, 7, u"ab"}}, 20, 7},
      {"# at the end", u"ab#", {{0, 7, u"ab"}, {20, 7, u"#"}}, 30, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMarkupLayout layout = LayoutMarkup(c.text, 7, Tens);
    EXPECT_EQ(layout.runs, c.runs);
    EXPECT_EQ(layout.pen, c.pen);
    EXPECT_EQ(layout.colour, c.colour);
  }
}

TEST(TextMarkup, PlainTextDropsTheMarkupButKeepsBracedText) {
  // LayoutMarkup hides braced text, but here just the braces go.
  EXPECT_EQ(MarkupPlainText(u"{id7}Name"), u"id7Name");
  EXPECT_EQ(MarkupPlainText(u"#40Name#C255 red"), u"Name red");
  // #C is a directive only with a digit after it, so #Cx stays and #c1 goes.
  EXPECT_EQ(MarkupPlainText(u"#Cx and #c1y"), u"Cx and y");
}

TEST(TextMarkup, EscapedOutsideTextCannotMoveRecolourOrHide) {
  const std::u16string hostile = u"#999{x}#C255^FF0000|a";
  const std::u16string escaped = EscapeMarkup(hostile);
  // The "#10" in front is real markup and sets the start at 10. Behind it the '#' signs must come
  // out as text, and braces, '^' and '|' as look-alike characters.
  const TMarkupLayout layout = LayoutMarkup(u"#10" + escaped, 7, Tens);
  for (const TMarkupRun& run : layout.runs) {
    EXPECT_EQ(run.colour, 7);
    EXPECT_EQ(run.text.find(u'^'), std::u16string::npos);
    EXPECT_EQ(run.text.find(u'|'), std::u16string::npos);
  }
  std::u16string shown;
  for (const TMarkupRun& run : layout.runs) shown += run.text;
  EXPECT_EQ(shown, u"#999(x)#C255\u02C6FF0000\u00A6a") << "every character still shows";
  EXPECT_EQ(layout.runs.front().x, 10);
  // 21 shown characters at 10 pixels put the pen at 220, so whatever the escape adds takes no
  // width.
  EXPECT_EQ(layout.pen, 10 + Tens(shown)) << "the runs follow each other";
}

TEST(TextMarkup, EscapedTextDoesNotCarryOnTheDirectiveItsLineEndsIn) {
  struct Case {
    const char16_t* line;
    const char16_t* outside;
    const char16_t* shown;
    int32_t firstX;
    int32_t colour;
  };
  // Joined without the escape, "#10" and "25 men" would read as #1025. The directive must end with
  // the line, and a bare '#' at its end stays text instead of starting a directive with what
  // follows.
  const Case cases[] = {
      {u"#10", u"25 men", u"25 men", 10, 7},
      {u"#C255", u"99 red", u"99 red", 0, 0xFF0000},
      {u"ab#", u"12x", u"ab#12x", 0, 7},
      {u"ab#", u"C255x", u"ab#C255x", 0, 7},
      {u"#5", u"c1y", u"c1y", 5, 7},
  };
  for (const Case& c : cases) {
    const TMarkupLayout layout = LayoutMarkup(std::u16string(c.line) + EscapeMarkup(c.outside), 7, Tens);
    std::u16string shown;
    for (const TMarkupRun& run : layout.runs) {
      shown += run.text;
      EXPECT_EQ(run.colour, c.colour) << static_cast<int>(&c - cases);
    }
    EXPECT_EQ(shown, c.shown) << static_cast<int>(&c - cases);
    // front() needs at least one run, so an empty layout ends the test here.
    ASSERT_FALSE(layout.runs.empty());
    EXPECT_EQ(layout.runs.front().x, c.firstX) << static_cast<int>(&c - cases);
  }
}

}  // namespace
}  // namespace toolkit
