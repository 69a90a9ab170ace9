// The script editor's colour scheme and its line scanner.
//
// A scheme is 15 classes, each a foreground and a background colour in the
// platform's colour format (red in the low byte, then green, then blue; a value
// with the top bit set names a system colour). Classes 0 to 6 colour the
// tokens; the others colour the block, search matches, bookmarks, breakpoints,
// the execution line and the gutter.
//
// The scanner splits one line into tokens by character class (word, blank,
// digit, quote, brace, slash, symbol): a word is a letter, '_' or high character
// followed by letters, digits, '_' and high characters; runs of blanks, digits
// and symbols each form one token; a quote opens a string that the next quote
// closes (so a doubled quote closes and reopens it: two adjacent string tokens);
// "//" makes a comment to the end of the line; '{' opens a comment that '}'
// closes, possibly lines later. A line remembers where a comment opened on an
// earlier line ends in it (comment end) and whether it ends inside an open brace
// comment; the inside-comment flags of the following lines follow from those.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script_editor {

constexpr int kSchemeClassCount = 15;
// The classes of the scheme, in file and window order.
enum TSyntaxClass : int {
  kClassWhiteSpace = 0, kClassComment, kClassReservedWord, kClassIdentifier, kClassSymbol, kClassStrings,
  kClassNumber, kClassMarked, kClassPlainText, kClassSearchMatch, kClassErrorLine, kClassBookmark,
  kClassBreakPoint, kClassExecutionPoint, kClassGutter
};
// The class names as the scheme files and the colour window spell them.
extern const std::array<const char*, kSchemeClassCount> kSchemeClassNames;

// One class's two colours.
struct TColourPair {
  uint32_t fg = 0;
  uint32_t bg = 0;
  bool operator==(const TColourPair&) const = default;
};
using TSyntaxScheme = std::array<TColourPair, kSchemeClassCount>;

// The system button-face colour (the default gutter background).
constexpr uint32_t kSystemButtonFace = 0x8000000F;
// The scheme every editor starts from.
const TSyntaxScheme& DefaultScheme();
// The class of a name (ignoring case); -1 when no class has it.
int SchemeClassByName(std::string_view name);

// Reads a scheme file (ini form: sections "BG" and "FG", one key per class, the
// colour as a signed decimal) into the scheme; keys that are missing keep their
// value. False, with the scheme untouched, when the file cannot be read.
bool ReadSchemeFile(const std::string& hostPath, TSyntaxScheme& scheme);
// Writes the scheme file anew (class by class, "BG" then "FG"); false when it
// cannot be written.
bool WriteSchemeFile(const std::string& hostPath, const TSyntaxScheme& scheme);

// Token kinds: the character class that starts the token, 2 for a reserved word.
enum TTokenKind : uint8_t {
  kTokenBlank = 0, kTokenReserved = 2, kTokenWord = 3, kTokenSymbol = 4, kTokenString = 5, kTokenDigit = 6,
  kTokenSlash = 7, kTokenOpenBrace = 8, kTokenCloseBrace = 9
};
// One highlighting token of a line (columns from 1).
struct TToken {
  int32_t start = 0;
  int32_t length = 0;
  uint8_t kind = 0;
  uint32_t fg = 0;
  uint32_t bg = 0;
  bool comment = false;  // drawn in the comment colours (a "//" comment keeps kind 7)
};

// `TEdLine`: a line of the code control with what the scanner keeps for it.
struct TEdLine {
  std::string text;
  std::vector<TToken> tokens;
  int32_t commentEnd = 0;       // column before the first '}' when a comment was open at the start; 0 none
  int32_t openCommentAtEnd = 0; // non-zero when the line ends inside an open '{' comment
  bool insideComment = false;   // the whole line lies in a comment opened on an earlier line
  bool breakpoint = false;      // the line carries a breakpoint
};

// True when the word (any case) is one of the language's 92 reserved words.
bool IsReservedWord(std::string_view word);
// Rebuilds the line's tokens and comment fields from its text.
void ScanLine(TEdLine& line, const TSyntaxScheme& scheme);
// After lines first..last (0-based) were scanned: their inside-comment flags from
// the line before, then the following lines' flags until one comes out unchanged.
void UpdateCommentFlags(std::vector<TEdLine>& lines, size_t first, size_t last);
// Whether a comment opened on this or an earlier line is still open after it.
inline bool CommentContinues(const TEdLine& line) { return line.insideComment || line.openCommentAtEnd != 0; }

// The font style of a token kind: reserved words bold, comments and slashes italic.
inline bool TokenBold(uint8_t kind) { return kind == kTokenReserved; }
inline bool TokenItalic(uint8_t kind) { return kind == kTokenSlash || kind == kTokenOpenBrace; }

}  // namespace script_editor
