/*
 * Checks how a script line is cut into tokens for colouring, how brace comments carry over lines,
 * and how colour schemes are read and written. ScanLine looks at one line by itself, so
 * UpdateCommentFlags has to run after it to pass an open comment on to the lines below. Tokens and
 * ExpectTokens wrap the scan of a single line, so that a test can list the expected pieces as
 * text.
 */
#include "script_editor/core/syntax_scanner.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/host_files.h"

namespace script_editor {
namespace {

struct TExpectedToken {
  std::string text;
  uint8_t kind;
  bool comment = false;
};

// Blanks are tokens too, so the pieces of a line put together give the line again.
std::vector<TExpectedToken> Tokens(const std::string& text) {
  TEdLine line;
  line.text = text;
  ScanLine(line, DefaultScheme());
  std::vector<TExpectedToken> out;
  for (const TToken& t : line.tokens)
    out.push_back({text.substr(static_cast<size_t>(t.start - 1), static_cast<size_t>(t.length)), t.kind, t.comment});
  return out;
}

// The trace prints the scanned line with each failure, since many lines go through the same
// checks.
void ExpectTokens(const std::string& text, const std::vector<TExpectedToken>& expected) {
  SCOPED_TRACE(text);
  const auto got = Tokens(text);
  // A different number of tokens ends the check here, because the loop would read past the end of
  // the shorter list.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, expected[i].text) << "token " << i;
    EXPECT_EQ(got[i].kind, expected[i].kind) << "token " << i;
    EXPECT_EQ(got[i].comment, expected[i].comment) << "token " << i;
  }
}

TEST(SyntaxScanner, SplitsLinesIntoClassTokens) {
  ExpectTokens("x := y div 2; // half",
               {{"x", kTokenWord}, {" ", kTokenBlank}, {":=", kTokenSymbol}, {" ", kTokenBlank}, {"y", kTokenWord},
                {" ", kTokenBlank}, {"div", kTokenReserved}, {" ", kTokenBlank}, {"2", kTokenDigit},
                {";", kTokenSymbol}, {" ", kTokenBlank}, {"// half", kTokenSlash, true}});
  // A brace comment closed in its own line is a single token, blanks included. Its comment flag
  // stays false, unlike that of a comment begun with two slashes.
  ExpectTokens("a{ b } c", {{"a", kTokenWord}, {"{ b }", kTokenOpenBrace}, {" ", kTokenBlank}, {"c", kTokenWord}});
  ExpectTokens("VAR1", {{"VAR1", kTokenWord}});
  ExpectTokens("1ab", {{"1", kTokenDigit}, {"ab", kTokenWord}});
  // A word may go on with digits, but a number ends at the first letter. So VAR1 is one plain
  // word, while 1VAR is a digit token and a reserved word.
  ExpectTokens("1VAR", {{"1", kTokenDigit}, {"VAR", kTokenReserved}});
  ExpectTokens("1.5", {{"1", kTokenDigit}, {".", kTokenSymbol}, {"5", kTokenDigit}});
  // A division has the same token kind as a slash comment, and only the comment flag tells them
  // apart.
  ExpectTokens("a / b", {{"a", kTokenWord}, {" ", kTokenBlank}, {"/", kTokenSlash}, {" ", kTokenBlank},
                         {"b", kTokenWord}});
  ExpectTokens("every 35 do", {{"every", kTokenReserved}, {" ", kTokenBlank}, {"35", kTokenDigit},
                               {" ", kTokenBlank}, {"do", kTokenReserved}});
}

TEST(SyntaxScanner, DoubledQuoteGivesTwoAdjacentStringTokens) {
  // The scanner has no token for a doubled quote: the first string ends at one quote and the next
  // begins at the other.
  ExpectTokens("s := 'it''s';", {{"s", kTokenWord}, {" ", kTokenBlank}, {":=", kTokenSymbol}, {" ", kTokenBlank},
                                 {"'it'", kTokenString}, {"'s'", kTokenString}, {";", kTokenSymbol}});
  // An unclosed string runs to the end of the line.
  ExpectTokens("'open", {{"'open", kTokenString}});
}

TEST(SyntaxScanner, BraceCommentsRunOverLines) {
  std::vector<TEdLine> lines(5);
  lines[0].text = "a{ b";
  lines[1].text = "still comment";
  lines[2].text = "end } x";
  lines[3].text = "y";
  lines[4].text = "z";
  // Every line must have been scanned before the flags are passed on, because the update builds on
  // what each scan found.
  for (TEdLine& l : lines) ScanLine(l, DefaultScheme());
  UpdateCommentFlags(lines, 0, lines.size() - 1);
  // The line is four characters long, and the brace itself stands in column 2.
  EXPECT_EQ(lines[0].openCommentAtEnd, 4);
  EXPECT_FALSE(lines[0].insideComment);
  EXPECT_TRUE(lines[1].insideComment);
  // The line begins in the comment but also closes it, so it does not count as inside. commentEnd
  // tells how far the comment reaches.
  EXPECT_FALSE(lines[2].insideComment);
  EXPECT_EQ(lines[2].commentEnd, 5) << "the closing brace's column";
  EXPECT_FALSE(lines[3].insideComment);

  // Closing the comment on line 0 clears the following lines' flags.
  lines[0].text = "a{ b }";
  ScanLine(lines[0], DefaultScheme());
  UpdateCommentFlags(lines, 0, 0);
  EXPECT_FALSE(lines[1].insideComment);
}

TEST(SyntaxScanner, ReservedWordsIgnoreCase) {
  EXPECT_TRUE(IsReservedWord("Every"));
  EXPECT_TRUE(IsReservedWord("_xor"));
  EXPECT_FALSE(IsReservedWord("scout"));
}

TEST(SyntaxScanner, SchemeFileHoldsAnySubset) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quel_scheme_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "only_bg.SyntaxColours").string();
  ASSERT_TRUE(platform::WriteHostFileAtomic(file, "[BG]\r\nComment=255\r\n"));
  TSyntaxScheme scheme = DefaultScheme();
  ASSERT_TRUE(ReadSchemeFile(file, scheme));
  for (int i = 0; i < kSchemeClassCount; ++i) {
    TColourPair expected = DefaultScheme()[static_cast<size_t>(i)];
    // The file holds a single entry, 255 or 0x0000FF, for the comment background. Every other
    // colour must keep the value the scheme had before the read.
    if (i == kClassComment) expected.bg = 0x0000FF;
    EXPECT_EQ(scheme[static_cast<size_t>(i)], expected) << kSchemeClassNames[static_cast<size_t>(i)];
  }
  // A written scheme reads back whole, the system gutter colour included.
  const std::string all = (dir / "HEditor.ini").string();
  // A changed pair shows that the file's values are read back, since the defaults alone would
  // match without it.
  scheme[kClassNumber] = {0x123456, 0x654321};
  ASSERT_TRUE(WriteSchemeFile(all, scheme));
  TSyntaxScheme back = DefaultScheme();
  ASSERT_TRUE(ReadSchemeFile(all, back));
  EXPECT_EQ(back, scheme);
  std::string bytes;
  ASSERT_TRUE(platform::ReadHostFile(all, bytes));
  // The colour is written as a signed decimal number: the 32 bits 0x8000000F have the top bit set
  // and so come out negative.
  EXPECT_NE(bytes.find("Gutter=-2147483633"), std::string::npos);
  TSyntaxScheme untouched = DefaultScheme();
  // A missing file is reported and leaves the scheme as it was.
  EXPECT_FALSE(ReadSchemeFile((dir / "missing.ini").string(), untouched));
  EXPECT_EQ(untouched, DefaultScheme());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace script_editor
