// The help viewer: the file's index and tree, the pages it assembles, opening
// chapters by links, and the history of Back and Forward.
#include "screens/help_viewer.h"

#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/pascal.h"
#include "foundation/text/unicode_string_list.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

// Sample help file: the text before the first tag of a line is the chapter's number and the rest
// its body. It covers a title used twice (1.1. and 2.), chapters four levels deep, a missing 3.
// before 4., and a line without tags.
foundation::TUnicodeStringList HelpLines() {
  foundation::TUnicodeStringList lines;
  for (const char16_t* line : {
           u"1.<H>1. Basics</H>The basics.",
           u"1.1.<H>1.1. Moving</H>How to move.",
           u"1.2.<H>1.2. Fighting</H>How to fight.",
           u"1.2.1.<H>1.2.1. Weapons</H>Weapon page.",
           u"1.2.1.1.<H>1.2.1.1. Guns</H>Guns part.",
           u"1.2.1.2.<H>1.2.1.2. Rockets</H>Rockets part.",
           u"2.<H>2. Moving</H>A second chapter with the first one's title.",
           u"2.1.<H>2.1. More</H>More.",
           u"4.<H>4. Unreachable</H>After a gap.",
           u"no tags at all",
       })
    lines.Add(line);
  return lines;
}

TEST(HelpIndex, ReadsNumbersTitlesLeavesAndTheTree) {
  THelpIndex index;
  index.Read(HelpLines());
  ASSERT_EQ(index.Sections().size(), 10u);
  EXPECT_EQ(index.Sections()[0].number, u"1.");
  EXPECT_EQ(index.Sections()[0].body, u"<H>1. Basics</H>The basics.");
  // The title leaves out the number that opens the heading, so "1.2. Fighting" gives "Fighting".
  EXPECT_EQ(index.Chapter(u"1.2.")->title, u"Fighting");
  EXPECT_FALSE(index.Chapter(u"1.2.")->leaf);
  EXPECT_TRUE(index.Chapter(u"1.1.")->leaf);
  // With no tag to end the number, the whole line becomes the number and the body stays empty, yet
  // the line still counts among the ten sections.
  EXPECT_EQ(index.Sections()[9].number, u"no tags at all");
  EXPECT_EQ(index.Sections()[9].body, u"");
  // Only the first level shows until a chapter is expanded; 4. follows a gap.
  EXPECT_EQ(index.TreeLines(), (std::vector<std::u16string>{u"{1.} #0 Basics", u"{2.} #0 Moving"}));
  // Expansion goes by title, not by number, and the opened children are listed right after their
  // parent with #20 in place of #0.
  index.ToggleExpanded(u"Basics");
  EXPECT_EQ(index.TreeLines(), (std::vector<std::u16string>{u"{1.} #0 Basics", u"{1.1.} #20 Moving",
                                                            u"{1.2.} #20 Fighting", u"{2.} #0 Moving"}));
  // Two chapters of one title share the first one's flag: 1.1. is a leaf, so
  // "Moving" does not expand, and 2. stays closed.
  index.ToggleExpanded(u"Moving");
  // An expanded 2. would add 2.1. as a fifth line.
  EXPECT_EQ(index.TreeLines().size(), 4u);
}

TEST(HelpIndex, PagesLinkTheirChildrenAndDeepChaptersShowTheirLevelThreeAncestor) {
  THelpIndex index;
  index.Read(HelpLines());
  // A first-level page ends with one link for each direct child; 1.2.1. is a grandchild and gets
  // none. The blank after each target number is part of the link.
  EXPECT_EQ(index.PageText(u"1."),
            u"<H>1. Basics</H>The basics.<BR><GOTO 1.1. >1.1. Moving</GOTO><BR><GOTO 1.2. >1.2. Fighting</GOTO><BR>");
  const std::u16string weapons =
      u"<H>1.2.1. Weapons</H>Weapon page.<BR><BR><H>1.2.1.1. Guns</H>Guns part.<BR><BR><H>1.2.1.2. Rockets</H>Rockets part.";
  // From the third level on, the children's bodies are written into the page itself, set apart by
  // two breaks, instead of being linked.
  EXPECT_EQ(index.PageText(u"1.2.1."), weapons);
  // A fourth-level number has no page of its own: 1.2.1.2. gives the page of 1.2.1., which already
  // contains its text.
  EXPECT_EQ(index.PageText(u"1.2.1.2."), weapons);
  EXPECT_EQ(index.PageText(u"9."), u"");
}

// Opens a form on the sample lines for each test, already shown once, so the tests start with no
// chapter opened.
class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Button text", "Button text hi-light", "Button text disable", "Listbox text"})
      named.push_back({name, {}});
    // The named colours are loaded before the form is created, by writing them out as text and
    // reading that text back.
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    form_ = toolkit::NewControl<THelpForm>(nullptr, 0, 0, 0, 0, u"HelpForm");
    form_->ReadHelp(HelpLines());
    form_->FormShow();
  }
  void TearDown() override {
    // The form is created without a parent, so the fixture frees it, and does so before the engine
    // parts are reset.
    form_->Free();
    engine::ResetEngineParts({"desktop", "interface colours"});
  }
  std::u16string Selected() const { return form_->SelectedNumber(); }
  THelpForm* form_ = nullptr;
};

TEST_F(HelpViewer, ALinkOpensItsChapterWithOrWithoutATrailingBlank) {
  EXPECT_EQ(form_->LastChapter, u"");
  form_->ShowChapter(u"1.2. ");
  EXPECT_EQ(Selected(), u"1.2.");
  EXPECT_EQ(form_->LastChapter, u"1.2.");
  // The page of 1.2. links its child; the areas were recorded.
  ASSERT_EQ(form_->Layout.Links.size(), 1u);
  // Link targets keep their trailing blank, so ShowChapter has to accept "1.2.1. " as well as
  // "1.2.1.".
  EXPECT_EQ(form_->Layout.Links[0].target, u"1.2.1. ");
  form_->ShowChapter(u"1.2.1.2.");
  EXPECT_EQ(Selected(), u"1.2.1.2.");
  EXPECT_EQ(form_->LastChapter, u"1.2.1.2.");
}

TEST_F(HelpViewer, MissingLevelsOpenTheDeepestAncestorAndAMissingFirstLevelNothing) {
  // 1.2. has no child 1.2.9., so the walk down the levels ends at 1.2.
  form_->ShowChapter(u"1.2.9.7.");
  EXPECT_EQ(Selected(), u"1.2.");
  // There is no 7. to start from, so the selection stays where the previous call left it.
  form_->ShowChapter(u"7.1.");
  EXPECT_EQ(Selected(), u"1.2.");
  form_->ShowChapter(u" 1.1.");  // a lower-case link's target
  EXPECT_EQ(Selected(), u"1.2.");
  form_->ShowChapter(u"0.");
  EXPECT_EQ(Selected(), u"1.2.");
}

// History lists the opened chapters in order and HistoryPos is the zero-based place of the current
// one; the buttons show only when there is an entry on their side.
TEST_F(HelpViewer, BackForwardAndANewChapterAfterGoingBack) {
  form_->ShowChapter(u"1.");
  form_->ShowChapter(u"1.1.");
  form_->ShowChapter(u"1.2.");
  EXPECT_EQ(form_->History, (std::vector<std::u16string>{u"1.", u"1.1.", u"1.2."}));
  EXPECT_TRUE(form_->BackButton->Visible);
  EXPECT_FALSE(form_->ForwardButton->Visible);
  form_->Command(kHelpBack);
  form_->Command(kHelpBack);
  EXPECT_EQ(form_->HistoryPos, 0);
  EXPECT_EQ(Selected(), u"1.");
  EXPECT_FALSE(form_->BackButton->Visible);
  EXPECT_TRUE(form_->ForwardButton->Visible);
  form_->Command(kHelpForward);
  EXPECT_EQ(Selected(), u"1.1.");
  EXPECT_EQ(form_->History.size(), 3u) << "walking the history adds nothing";
  // Opened from place 1, the new chapter goes to the end of the list: 1.2. is kept, the position
  // jumps to 3, and nothing is left to go forward to.
  form_->ShowChapter(u"2.1.");
  EXPECT_EQ(form_->History, (std::vector<std::u16string>{u"1.", u"1.1.", u"1.2.", u"2.1."}));
  EXPECT_EQ(form_->HistoryPos, 3);
  EXPECT_FALSE(form_->ForwardButton->Visible);
  form_->Command(kHelpDone);
  EXPECT_EQ(form_->ModalResult, kHelpDone);
}

TEST_F(HelpViewer, AShowingStartsTheHistoryAnewAndKeepsTheExpandedChapters) {
  form_->ShowChapter(u"1.1.");
  form_->ShowChapter(u"1.2.1.");
  ASSERT_EQ(form_->History.size(), 2u);
  // Counted after both chapters were opened, so a tree that closed up again in FormShow would give
  // a different number.
  const size_t lines = static_cast<size_t>(form_->ChapterTree->Items.Count());
  form_->FormShow();
  EXPECT_EQ(form_->History, std::vector<std::u16string>{u"1.2.1."}) << "only the page shown again";
  EXPECT_EQ(static_cast<size_t>(form_->ChapterTree->Items.Count()), lines);
}

}  // namespace
}  // namespace screens
