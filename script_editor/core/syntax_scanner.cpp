/*
 * Keeps the colour scheme, reads and writes it as an ini file, and cuts script lines into coloured
 * tokens. ScanLine looks at one line by itself and records where brace comments close or stay
 * open. UpdateCommentFlags then carries that from line to line, so it has to run after ScanLine,
 * which clears insideComment. Tokens hold copies of their colours, so a changed scheme shows only
 * after the lines are scanned again.
 */
#include "script_editor/core/syntax_scanner.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "platform/host_files.h"
#include "platform/ini_file.h"

namespace script_editor {

// The position is the TSyntaxClass value, so the order must match the enum. The names are also the
// keys in scheme files: a renamed entry would no longer find its stored colours.
const std::array<const char*, kSchemeClassCount> kSchemeClassNames = {
    "WhiteSpace", "Comment",   "ReservedWord", "Identifier", "Symbol",     "Strings",        "Number", "Marked",
    "PlainText",  "SearchMatch", "ErrorLine",  "Bookmark",   "BreakPoint", "ExecutionPoint", "Gutter"};

namespace {

constexpr uint32_t kPaper = 0xF7F7F7;

// Pairs of foreground and background in TSyntaxClass order; inserting one in the middle would
// shift the colours of the classes behind it.
constexpr TSyntaxScheme kDefaultScheme = {{
    {0x000000, kPaper},  {0xDEA887, kPaper},   {0x000000, kPaper},   {0x1D1D1D, kPaper},
    {0x464600, kPaper},  {0xFB4F4A, kPaper},   {0xFB4F4A, kPaper},   {0x000000, 0xC0C0C0},
    {0x000000, kPaper},  {0x000000, 0xC0C0C0}, {0xFFFFFF, 0x000080}, {0x808000, 0xD8D8D8},
    {0xFFFFFF, 0x0000FF}, {0x000000, 0xFFFF00}, {0x000000, kSystemButtonFace},
}};

// The reserved words, upper case (the language's keywords and the Pascal words
// the scripts may not use as names).
constexpr std::array<std::string_view, 91> kReservedWords = {
    "AND", "ARRAY", "AS", "ASM", "AUTOMATED", "BEGIN", "CASE", "CLASS", "CONST", "CONSTRUCTOR", "DESTRUCTOR",
    "DISPINTERFACE", "DIV", "DO", "DOWNTO", "ELSE", "END", "EXCEPT", "EXPORT", "EXPORTS", "FILE", "FINALIZATION",
    "FINALLY", "FOR", "FUNCTION", "GOTO", "IF", "IMPLEMENTATION", "IN", "INHERITED", "INITIALIZATION", "INLINE",
    "INTERFACE", "IS", "LABEL", "LIBRARY", "MOD", "NIL", "NOT", "OBJECT", "OF", "ON", "OR", "OUT", "PACKED",
    "PRIVATE", "PROCEDURE", "PROGRAM", "PROTECTED", "PUBLIC", "PUBLISHED", "PROPERTY", "RAISE", "RECORD",
    "REPEAT", "RESOURCESTRING", "SET", "SHL", "SHR", "STRING", "THEN", "THREADVAR", "TO", "TRY", "TYPE", "UNIT",
    "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR", "BREAK", "CAMPAIGN", "CONTINUE", "EVERY", "EXIT", "FINAL",
    "GLOBAL", "NEXT", "ONTIME", "STARTING", "TRIGGER", "_AND", "_OR", "_XOR", "_NOT", "MARKED", "UNION", "DIFF",
    "ISECT"};

// Character classes of the scan (kinds of the tokens they start), and the two
// states that are no class.
enum : uint8_t { kBlank = 0, kWord = 3, kSymbol = 4, kQuote = 5, kDigit = 6, kSlash = 7, kOpenBrace = 8,
                 // kNone equals no character's class, so the next character opens a new token.
                 // kEnd is the class of the position behind the last character and makes a running
                 // token close.
                 kCloseBrace = 9, kNone = 10, kEnd = 11 };

// Lower-case letters would fall through to kSymbol, so the text must be upper-cased first, as
// ScanLine does.
uint8_t CharClass(unsigned char c) {
  if (c >= 128 || (c >= 'A' && c <= 'Z') || c == '_') return kWord;
  if (c == ' ') return kBlank;
  if (c >= '0' && c <= '9') return kDigit;
  if (c == '\'') return kQuote;
  if (c == '{') return kOpenBrace;
  if (c == '}') return kCloseBrace;
  if (c == '/') return kSlash;
  return kSymbol;
}

// The scheme class whose colours a token kind takes.
int KindClass(uint8_t kind) {
  switch (kind) {
    case kBlank: return kClassWhiteSpace;
    case 1: case kOpenBrace: case kCloseBrace: return kClassComment;
    case kTokenReserved: return kClassReservedWord;
    case kWord: return kClassIdentifier;
    case kSymbol: case kSlash: return kClassSymbol;
    case kQuote: return kClassStrings;
    case kDigit: return kClassNumber;
    default: return kClassWhiteSpace;
  }
}

void Colour(TToken& token, const TSyntaxScheme& scheme, int cls) {
  token.fg = scheme[static_cast<size_t>(cls)].fg;
  token.bg = scheme[static_cast<size_t>(cls)].bg;
}

}  // namespace

// The table is a compile-time constant, so globals such as ScriptEditorState can copy it during
// start-up, whatever the order of initialization.
const TSyntaxScheme& DefaultScheme() { return kDefaultScheme; }

int SchemeClassByName(std::string_view name) {
  for (int i = 0; i < kSchemeClassCount; ++i)
    if (foundation::SameText(name, kSchemeClassNames[static_cast<size_t>(i)])) return i;
  return -1;
}

bool ReadSchemeFile(const std::string& hostPath, TSyntaxScheme& scheme) {
  if (!platform::HostFileExists(hostPath)) return false;
  platform::IniFile ini;
  if (!ini.Load(hostPath)) return false;
  // Filled as a copy, which starts from the caller's colours so that missing or unparsable keys
  // keep them.
  TSyntaxScheme read = scheme;
  for (int i = 0; i < kSchemeClassCount; ++i) {
    for (const bool background : {true, false}) {
      std::u16string value;
      if (!ini.Find(background ? "BG" : "FG", kSchemeClassNames[static_cast<size_t>(i)], value)) continue;
      int64_t number = 0;
      if (!foundation::TryStrToInt64(foundation::WideToAnsi(value), number)) continue;
      // The narrowing turns a negative decimal back into a system colour: -2147483633 becomes
      // 0x8000000F. WriteSchemeFile makes the opposite cast.
      const uint32_t colour = static_cast<uint32_t>(number);
      (background ? read[static_cast<size_t>(i)].bg : read[static_cast<size_t>(i)].fg) = colour;
    }
  }
  scheme = read;
  return true;
}

bool WriteSchemeFile(const std::string& hostPath, const TSyntaxScheme& scheme) {
  // One pass over the classes fills both sections, which are joined at the end. The file is
  // replaced whole, so other keys in it are lost.
  std::string bg = "[BG]\r\n", fg = "[FG]\r\n";
  for (int i = 0; i < kSchemeClassCount; ++i) {
    const TColourPair& pair = scheme[static_cast<size_t>(i)];
    bg += std::string(kSchemeClassNames[static_cast<size_t>(i)]) + "=" +
          foundation::IntToStr(static_cast<int32_t>(pair.bg)) + "\r\n";
    fg += std::string(kSchemeClassNames[static_cast<size_t>(i)]) + "=" +
          foundation::IntToStr(static_cast<int32_t>(pair.fg)) + "\r\n";
  }
  return platform::WriteHostFileAtomic(hostPath, bg + fg);
}

bool IsReservedWord(std::string_view word) {
  const std::string upper = foundation::UpperCase(word);
  return std::find(kReservedWords.begin(), kReservedWords.end(), upper) != kReservedWords.end();
}

// A state machine over columns, where state is the class of the running token. "x1 := 'a';" gives
// tokens at columns 1, 3, 4, 6, 7 and 10, with lengths 2, 1, 2, 1, 3 and 1. An earlier line's open
// comment is not considered here.
void ScanLine(TEdLine& line, const TSyntaxScheme& scheme) {
  line.tokens.clear();
  line.commentEnd = 0;
  line.openCommentAtEnd = 0;
  line.insideComment = false;
  // Trailing blanks get no token. Upper-casing lets CharClass and the reserved-word table work in
  // one case, while line.text keeps its spelling.
  const std::string text = foundation::UpperCase(foundation::TrimRight(line.text));
  const int32_t length = static_cast<int32_t>(text.size());
  if (length == 0) return;
  uint8_t state = kNone;
  TToken* current = nullptr;
  // pos is the first column behind the token, so callers pass pos + 1 to include a closing quote
  // or brace.
  const auto close_at = [&](int32_t pos) {
    if (current) current->length = pos - current->start;
    current = nullptr;
  };
  // The old token is closed before push_back, which may move the vector's storage and leave
  // current dangling.
  const auto open_at = [&](int32_t pos, uint8_t kind) {
    close_at(pos);
    state = kind;
    if (kind == kEnd) return;
    TToken token;
    token.start = pos;
    token.kind = kind;
    Colour(token, scheme, KindClass(kind));
    line.tokens.push_back(token);
    current = &line.tokens.back();
  };
  // Needs the token's length already set, since that length picks the word out of the text.
  const auto close_word = [&] {
    if (!current || current->kind != kWord) return;
    if (IsReservedWord(std::string_view(text).substr(static_cast<size_t>(current->start - 1),
                                                      static_cast<size_t>(current->length)))) {
      current->kind = kTokenReserved;
      Colour(*current, scheme, kClassReservedWord);
    }
  };
  // The extra step at length + 1 ends the last run, so a word at the end of the line still gets
  // its reserved-word check.
  for (int32_t pos = 1; pos <= length + 1; ++pos) {
    const unsigned char c = pos <= length ? static_cast<unsigned char>(text[static_cast<size_t>(pos - 1)]) : 0;
    const uint8_t cls = pos <= length ? CharClass(c) : static_cast<uint8_t>(kEnd);
    switch (state) {
      case kQuote:
        if (cls == kQuote) {
          close_at(pos + 1);
          state = kNone;
        } else if (c == '}' && line.commentEnd == 0) {
          line.commentEnd = pos - 1;
        }
        continue;
      case kSlash:
        // The token takes the rest of the line and scanning stops, so a '{' after "//" opens no
        // comment.
        if (cls == kSlash) {
          current->length = length - current->start + 1;
          current->comment = true;
          Colour(*current, scheme, kClassComment);
          return;
        }
        open_at(pos, cls);
        continue;
      case kOpenBrace:
        if (cls == kCloseBrace) {
          close_at(pos + 1);
          state = kNone;
        }
        continue;
      // Reached one column after a '}' that closed nothing opened on this line. commentEnd keeps
      // the first such brace, and the token changes from comment to symbol colours.
      case kCloseBrace:
        if (line.commentEnd == 0) line.commentEnd = pos - 1;
        if (current) Colour(*current, scheme, kClassSymbol);
        if (cls == kSymbol) {
          // The brace's token stays current and absorbs the symbols that follow: "};" is one token
          // of length 2 and kind kCloseBrace.
          state = kSymbol;
        } else {
          open_at(pos, cls);
        }
        continue;
      default:
        if (cls == state) continue;
        if (state == kWord && cls == kDigit) continue;
        // This must precede open_at, which clears current and would leave close_word nothing to
        // check.
        if (state == kWord) {
          if (current) current->length = pos - current->start;
          close_word();
        }
        open_at(pos, cls);
        continue;
    }
  }
  // Only an unclosed string or brace comment gets here with a token, because the kEnd step closes
  // the other kinds. The string ends with the line; the comment is marked as continuing.
  if (state != kNone && state != kEnd && current) {
    current->length = length - current->start + 1;
    if (state == kOpenBrace) line.openCommentAtEnd = length;
  }
}

void UpdateCommentFlags(std::vector<TEdLine>& lines, size_t first, size_t last) {
  if (lines.empty()) return;
  last = std::min(last, lines.size() - 1);
  const auto flag = [&](size_t i) {
    const bool after_open = i > 0 && CommentContinues(lines[i - 1]);
    return after_open && lines[i].commentEnd == 0;
  };
  // Runs upwards because each flag reads the one before it, and without an early stop because
  // scanning has cleared these flags.
  for (size_t i = first; i <= last; ++i) lines[i].insideComment = flag(i);
  for (size_t i = last + 1; i < lines.size(); ++i) {
    const bool now = flag(i);
    // The lines below depend on earlier ones only through this flag and this line's own scan
    // result, so an unchanged flag means theirs still hold.
    if (now == lines[i].insideComment) break;
    lines[i].insideComment = now;
  }
}

}  // namespace script_editor
