/*
 * Drives the search and replace functions against a text held in memory instead of an editor.
 * TLinesTarget supplies the lines, the caret and the block, records matches and messages, and
 * answers the prompts from a list. ShowMatch and ReplaceMatch move its caret behind the text they
 * handled, which is where a repeated search goes on. The search tests fill the options, call
 * PrepareSearch and, when it accepts them, SearchLoop, while MatchInLine is checked directly with
 * a table.
 */
#include "script_editor/core/find_replace.h"

#include <gtest/gtest.h>

namespace script_editor {
namespace {

// A text of lines with a caret, a block and scripted answers to the prompts.
class TLinesTarget : public TSearchTarget {
 public:
  explicit TLinesTarget(std::vector<std::string> lines) : lines(std::move(lines)) {}
  int32_t LineCount() const override { return static_cast<int32_t>(lines.size()); }
  std::string LineText(int32_t line) const override { return lines.at(static_cast<size_t>(line - 1)); }
  void Caret(int32_t& c, int32_t& l) const override {
    c = column;
    l = line;
  }
  // The corners are begin column, begin line, end column and end line. Without a block the four
  // outputs stay as they were.
  bool Block(int32_t& bc, int32_t& bl, int32_t& ec, int32_t& el) const override {
    if (!has_block) return false;
    bc = block[0], bl = block[1], ec = block[2], el = block[3];
    return true;
  }
  // The caret goes behind the match, so that a repeated forward search does not find the same one
  // again: column 3 and length 5 give column 8.
  void ShowMatch(int32_t c, int32_t l, int32_t length) override {
    matches.push_back({c, l});
    column = c + length;
    line = l;
  }
  // The caret goes behind the new text, whose length may differ from the old one: "abab" put in
  // place of "ab" at column 1 moves it to column 5, not 3.
  void ReplaceMatch(int32_t c, int32_t l, int32_t length, const std::string& text) override {
    lines[static_cast<size_t>(l - 1)].replace(static_cast<size_t>(c - 1), static_cast<size_t>(length), text);
    column = c + static_cast<int32_t>(text.size());
    line = l;
  }
  void Inform(const std::string& text) override { messages.push_back(text); }
  // The prefix lets a test tell an error from a plain message, as both go into the same list.
  void Error(const std::string& text) override { messages.push_back("error: " + text); }
  // Answers are used up from the front, and once none is left each prompt is answered with yes.
  // The count lets a test check how often it was asked.
  TReplaceAnswer AskReplace(const std::string&) override {
    ++asked;
    if (answers.empty()) return TReplaceAnswer::kYes;
    const TReplaceAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  std::vector<std::string> lines;
  int32_t column = 1, line = 1;
  bool has_block = false;
  int32_t block[4] = {};
  std::vector<std::pair<int32_t, int32_t>> matches;
  std::vector<std::string> messages;
  std::vector<TReplaceAnswer> answers;
  int asked = 0;
};

TEST(FindReplace, MatchInLineTable) {
  struct TCase {
    std::string line, sought;
    bool whole, match_case;
    int32_t from, expected;
  } cases[] = {
      {"unit_human", "unit", true, false, 1, 1},   // '_' separates whole words
      {"units", "unit", true, false, 1, 0},        // a longer word does not match
      {"units unit", "unit", true, false, 1, 7},   // the whole word later in the line
      {"Move x", "move", false, false, 1, 1},      // case ignored
      {"Move x", "move", false, true, 1, 0},       // case sensitive
      {"ab ab", "ab", false, false, 2, 4},         // from the search column on
      {"a", "", false, false, 1, 0},               // nothing to seek
  };
  for (const TCase& c : cases) {
    TFindReplaceOptions o;
    o.searchText = c.sought;
    o.wholeWords = c.whole;
    o.caseSensitive = c.match_case;
    o.column = c.from;
    // The result is a column counted from the start of the line, whatever column the search began
    // at, and 0 means no match: "ab ab" searched from column 2 gives 4.
    EXPECT_EQ(MatchInLine(c.line, o), c.expected) << c.line << " / " << c.sought;
  }
}

TEST(FindReplace, FindThenFindNextWalkForward) {
  TLinesTarget t({"alpha beta", "x alpha", "alpha"});
  TFindReplaceOptions o;
  o.searchText = "alpha";
  t.column = 2;  // inside the first alpha: the search starts at the caret
  ASSERT_TRUE(PrepareSearch(t, o));
  EXPECT_TRUE(SearchLoop(t, o));
  EXPECT_EQ(t.matches.back(), std::make_pair(3, 2));
  EXPECT_EQ(t.column, 8) << "the caret goes behind the match";
  EXPECT_TRUE(SearchLoop(t, o));
  EXPECT_EQ(t.matches.back(), std::make_pair(1, 3));
  EXPECT_FALSE(SearchLoop(t, o));
  EXPECT_EQ(t.messages.back(), "Search string 'alpha' not found.");
}

TEST(FindReplace, BackwardGoesUpLineByLine) {
  TLinesTarget t({"ab", "ab xx", "ab ab"});
  TFindReplaceOptions o;
  o.searchText = "ab";
  o.forward = false;
  t.column = 2;
  t.line = 3;
  ASSERT_TRUE(PrepareSearch(t, o));
  SearchLoop(t, o);
  // The match in column 1 of the caret line is passed over, because it begins before the caret
  // column 2.
  EXPECT_EQ(t.matches.back(), std::make_pair(4, 3)) << "at or after the caret column in the caret line";
  t.column = 1;
  t.line = 2;
  o.continueFrom = false;
  SearchLoop(t, o);
  EXPECT_EQ(t.matches.back(), std::make_pair(1, 2));
}

TEST(FindReplace, ReplaceAllDoesNotFindItsOwnOutput) {
  TLinesTarget t({"ab ab", "xab"});
  TFindReplaceOptions o;
  o.replace = true;
  o.searchText = "ab";
  o.replaceText = "abab";
  o.replaceAll = true;
  o.promptOnReplace = false;
  o.fromCursor = false;
  ASSERT_TRUE(PrepareSearch(t, o));
  EXPECT_TRUE(SearchLoop(t, o));
  // Each "ab" is replaced exactly once. If the search looked into the text it had just inserted,
  // it would find "ab" there again and never finish.
  EXPECT_EQ(t.lines, (std::vector<std::string>{"abab abab", "xabab"}));
  EXPECT_TRUE(t.messages.empty()) << "no final message after replacing all";
}

TEST(FindReplace, PromptAnswersYesNoAllCancel) {
  TLinesTarget t({"a a a a"});
  TFindReplaceOptions o;
  o.replace = true;
  o.searchText = "a";
  o.replaceText = "b";
  o.replaceAll = true;
  o.fromCursor = false;
  t.answers = {TReplaceAnswer::kYes, TReplaceAnswer::kNo, TReplaceAnswer::kAll};
  ASSERT_TRUE(PrepareSearch(t, o));
  SearchLoop(t, o);
  // Yes replaces the first a, No leaves the second, and All replaces the third and the fourth.
  EXPECT_EQ(t.lines[0], "b a b b");
  EXPECT_EQ(t.asked, 3) << "All replaces the rest without asking";

  TLinesTarget c({"a a"});
  c.answers = {TReplaceAnswer::kYes, TReplaceAnswer::kCancel};
  // The options of the finished search are used again, so PrepareSearch has to make them ready for
  // a new text.
  ASSERT_TRUE(PrepareSearch(c, o));
  EXPECT_FALSE(SearchLoop(c, o));
  EXPECT_EQ(c.lines[0], "b a") << "Cancel keeps the replacements already made";
}

TEST(FindReplace, SelectedScopeFromOutsideTheBlockIsRefused) {
  TLinesTarget t({"one", "two", "three"});
  t.has_block = true;
  t.block[0] = 1, t.block[1] = 2, t.block[2] = 4, t.block[3] = 2;
  t.column = 1;
  t.line = 1;
  TFindReplaceOptions o;
  o.searchText = "o";
  o.global = false;
  EXPECT_FALSE(PrepareSearch(t, o));
  EXPECT_EQ(t.messages.back(), "error: Tried to search selected text from cursor but cursor is outside selected text");
  // From the entire scope the search stays inside the block.
  o.fromCursor = false;
  ASSERT_TRUE(PrepareSearch(t, o));
  EXPECT_TRUE(SearchLoop(t, o));
  EXPECT_EQ(t.matches.back(), std::make_pair(3, 2));
  EXPECT_FALSE(SearchLoop(t, o)) << "one in line 1 and three in line 3 lie outside the block";
}

}  // namespace
}  // namespace script_editor
