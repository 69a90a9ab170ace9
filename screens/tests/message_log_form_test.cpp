// The message log window's lines: groups and filters, colours, the hanging
// indent after a speaker, cutting lines without blanks, hints' first lines, and
// the window following a log that grows.
#include "screens/message_log_form.h"

#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/pascal.h"
#include "graphics/opengl/surfaces.h"
#include "session/message_log.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/text_markup.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

// Every character is 6 pixels wide.
int32_t SixEach(std::u16string_view t) { return static_cast<int32_t>(t.size()) * 6; }

// Builds an expected list line: the log index in braces, #C with the colour in decimal after its
// red and blue are swapped, a blank, then the escaped text. Entry 0 in 0x101010 starts with
// {0}#C1052688.
std::u16string Line(int32_t index, int32_t colour, std::u16string_view text) {
  return u"{" + foundation::AnsiToWide(std::to_string(index)) + u"}#C" +
         foundation::AnsiToWide(std::to_string(graphics::SwapRedBlue(static_cast<uint32_t>(colour)))) + u" " +
         toolkit::EscapeMarkup(text);
}

// The six colours differ, so a line that takes another group's colour fails. Only 0x123456 has
// unequal red and blue, so only the message lines can reveal a missing swap.
const TLogColours kColours{0x101010, 0x123456, 0x303030, 0x404040, 0x505050, 0x606060};

TEST(MessageLogLines, StylesPickGroupColourAndTheFiltersHideGroups) {
  // Styles 2, 7 and 12 come out as messages, while style 13 and the empty text get no line. The
  // index is the place in the log, not the row in the list: entries 7 and 8 are skipped and the
  // next line carries 9.
  const std::vector<session::TDialogLog> log{
      {u"spoken", 0}, {u"\rhint title\rmore", 1}, {u"message", 2}, {u"asked", 8}, {u"answer", 9},
      {u"chosen", 10}, {u"late message", 12}, {u"never", 13}, {u"", 0}, {u"also a message", 7}};
  struct Case {
    TLogFilters filters;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {{}, {Line(0, 0x101010, u"spoken"), Line(1, 0x303030, u"hint title"), Line(2, 0x123456, u"message"),
            Line(3, 0x404040, u"asked"), Line(4, 0x505050, u"answer"), Line(5, 0x606060, u"chosen"),
            Line(6, 0x123456, u"late message"), Line(9, 0x123456, u"also a message")}},
      {{.hideDialogues = true}, {Line(1, 0x303030, u"hint title"), Line(2, 0x123456, u"message"),
                                 Line(6, 0x123456, u"late message"), Line(9, 0x123456, u"also a message")}},
      {{.hideMessages = true}, {Line(0, 0x101010, u"spoken"), Line(1, 0x303030, u"hint title"),
                                Line(3, 0x404040, u"asked"), Line(4, 0x505050, u"answer"),
                                Line(5, 0x606060, u"chosen")}},
      {{.hideHints = true}, {Line(0, 0x101010, u"spoken"), Line(2, 0x123456, u"message"), Line(3, 0x404040, u"asked"),
                             Line(4, 0x505050, u"answer"), Line(5, 0x606060, u"chosen"),
                             Line(6, 0x123456, u"late message"), Line(9, 0x123456, u"also a message")}},
      {{true, true, true}, {}},
  };
  // Hiding dialogues removes styles 0, 8, 9 and 10 together, though each has its own colour. At
  // width 600 every entry stays on one line.
  for (const Case& c : cases) EXPECT_EQ(LogListLines(log, c.filters, kColours, 600, SixEach), c.lines);
}

TEST(MessageLogLines, ASpeakerGivesTheContinuationLinesAHangingIndent) {
  // "Anna: " is 36 pixels; the list is 120 wide (20 characters).
  const std::vector<std::u16string> lines = WrapLogText(u"Anna: the bridge is down and the river rises", 120, SixEach);
  ASSERT_GE(lines.size(), 3u);
  // The blank at the end is kept but not counted: 20 characters are 120 pixels, which would be too
  // wide, while the 19 before the blank take 114.
  EXPECT_EQ(lines[0], u"Anna: the bridge is ");
  // Searching backwards from position 0 can match only at the start, so this tests that the line
  // begins with the indent mark.
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(u"#36 ", 0), 0u) << i;
  // Drawn, each continuation starts at the x of the text after the colon.
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(toolkit::LayoutMarkup(lines[i], 0, SixEach).runs.front().x, 36);
  std::u16string joined;
  // The mark "#36 " is four characters long. With it removed, the pieces must give back the whole
  // text, blanks included.
  for (size_t i = 0; i < lines.size(); ++i) joined += i == 0 ? lines[i] : lines[i].substr(4);
  EXPECT_EQ(joined, u"Anna: the bridge is down and the river rises");
}

TEST(MessageLogLines, ALateOrSecondColonMakesNoIndent) {
  // The colon comes after 39 characters, 234 pixels in and already past the 120 pixel list. The
  // text itself has no #, so finding one would mean an indent was made.
  const std::u16string late = std::u16string(39, u'x') + u": and some more words";
  for (const std::u16string& line : WrapLogText(late, 120, SixEach)) EXPECT_EQ(line.find(u'#'), std::u16string::npos);
  const std::vector<std::u16string> twice = WrapLogText(u"Bo: says: one two three four five six", 120, SixEach);
  // "Bo: " is 4 characters, so 24 pixels; an indent after the second colon would be 60.
  for (size_t i = 1; i < twice.size(); ++i) EXPECT_EQ(twice[i].rfind(u"#24 ", 0), 0u) << "only the first colon";
}

TEST(MessageLogLines, AWordWiderThanTheListIsCutBeforeItsLastFittingCharacter) {
  // 60 pixels take 9 characters (a line must stay narrower than the width).
  const std::vector<std::u16string> lines = WrapLogText(u"abcdefghijklmnopqrstuvw", 60, SixEach);
  ASSERT_EQ(lines.size(), 3u);
  // Nine letters take 54 pixels and fit, but the cut falls before the ninth, leaving eight. The 23
  // letters so split into 8, 8 and 7.
  EXPECT_EQ(lines[0], u"abcdefgh");
  EXPECT_EQ(lines[1], u"ijklmnop");
  EXPECT_EQ(lines[2], u"qrstuvw");
}

TEST(MessageLogLines, OutsideTextCannotRecolourOrHideTheIndex) {
  // The entry imitates both the colour code and the index braces. They must arrive as plain text,
  // so the index stays 0 and not 99.
  const std::vector<session::TDialogLog> log{{u"#C255 {99}red", 2}};
  const std::vector<std::u16string> lines = LogListLines(log, {}, kColours, 600, SixEach);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(LogIndexOfLine(lines[0]), 0);
  const toolkit::TMarkupLayout drawn = toolkit::LayoutMarkup(lines[0], 0, SixEach);
  // The line carries the swapped colour, but a laid out run must hold the original value again.
  for (const toolkit::TMarkupRun& run : drawn.runs) EXPECT_EQ(run.colour, 0x123456);
}

TEST(MessageLogLines, HintLinesAndLineIndexes) {
  // Breaks at the start are skipped, and the line ends at the next break.
  EXPECT_EQ(LogHintLine(u"\r\nFirst line\r\nsecond"), u"First line");
  EXPECT_EQ(LogHintLine(u"no break at all"), u"no break at all");
  EXPECT_EQ(LogIndexOfLine(u"{12}#C0 text"), 12);
  EXPECT_EQ(LogIndexOfLine(u"plain"), -1);
  EXPECT_EQ(LogIndexOfLine(u"{}x"), -1);
  // The number does not fit in 32 bits; it must give -1 like a line without an index, not a
  // wrapped value.
  EXPECT_EQ(LogIndexOfLine(u"{99999999999}x"), -1);
}

class MessageLogForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and its positions are the indexes under test, so an entry left by another
    // test would shift them all.
    session::ClearMessageLog();
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text",
                             "Button text hi-light", "Button text disable", "CheckBox text", "Listbox text"})
      named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    form_ = toolkit::NewControl<TLogForm>(nullptr, 0, 0, 0, 0, u"LogFrom");
  }
  void TearDown() override {
    form_->Free();
    session::ClearMessageLog();
    engine::ResetEngineParts({"desktop", "interface colours"});
  }
  TLogForm* form_ = nullptr;
};

TEST_F(MessageLogForm, AGrowingLogShowsItsNewestLineAtTheNextTick) {
  session::MessageLog.entries.push_back({u"first", 2});
  form_->FormShow();
  EXPECT_EQ(form_->LogList->Items.Count(), 1);
  session::MessageLog.entries.push_back({u"second", 2});
  session::MessageLog.entries.push_back({u"third", 0});
  // The entries were added straight to the log without telling the form, so the tick has to notice
  // the growth, add the lines and select the newest.
  form_->Tick();
  ASSERT_EQ(form_->LogList->Items.Count(), 3);
  EXPECT_EQ(form_->LogList->ItemIndex, 2);
  EXPECT_EQ(form_->LastShownIndex, 2);
  EXPECT_EQ(LogIndexOfLine(form_->LogList->Items.Get(2)), 2);
}

TEST_F(MessageLogForm, WithEveryGroupHiddenTheListIsEmptyAndADoubleClickDoesNothing) {
  session::MessageLog.entries.push_back({u"spoken", 0});
  session::MessageLog.entries.push_back({u"\rhint", 1});
  session::MessageLog.entries.push_back({u"message", 3});
  form_->FormShow();
  form_->HideDialoguesBox->SetChecked(true);
  form_->HideMessagesBox->SetChecked(true);
  form_->HideHintsBox->SetChecked(true);
  EXPECT_EQ(form_->LogList->Items.Count(), 0);
  form_->ActivateSelected();
  // -1 stands for nothing activated, and the empty list must leave it so.
  EXPECT_EQ(form_->ActivatedIndex, -1);
  form_->HideMessagesBox->SetChecked(false);
  ASSERT_EQ(form_->LogList->Items.Count(), 1);
  form_->ActivateSelected();
  // The only row is row 0, but the activated index is the entry's place in the log, 2. No row was
  // selected by hand, so refilling the list must have selected one.
  EXPECT_EQ(form_->ActivatedIndex, 2);
}

}  // namespace
}  // namespace screens
