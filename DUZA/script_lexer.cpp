/*
 * Reads a module's text one character ahead and hands out one token per call. Opening a module
 * resets the state, loads the first character and reads the first token. After that each call
 * files the token being left into the statement text, skips blanks and comments, and branches on
 * the current character to a number, string, word or symbol. Words and symbols are looked up in
 * fixed tables built on first use and in the map's objects and areas. The changing state sits in
 * the shared compiler record, so one module is read at a time.
 */
#include "DUZA/script_lexer.h"

#include <map>
#include <unordered_map>

#include "DUZA/builtin_table.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_constants.h"
#include "DUZA/script_events.h"
#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/text_file.h"
#include "DUZA/script_compiler.h"

namespace duza {

namespace {

// The position is the token kind, so the order must match TDuzaToken. Entries from K_STARTING on
// double as the spellings the lexer recognises; the eight before them only name classes.
constexpr const char* kTokenNames[kDuzaTokenCount] = {
    "end_of_file", "qm_event", "qm_variable", "qm_function", "identifier", "integer_constant",
    "real_constant", "string_constant", "starting", "final", "campaign", "trigger", "every", "ontime",
    "marked", "on", "function", "begin", "end", "var", "export", "global", "if", "then", "else",
    "while", "do", "repeat", "until", "for", "to", "downto", "in", "union", "isect", "diff", "case",
    "of", "next", "continue", "break", "exit", "true", "false", ":=", "=", "<", "<=", ">", ">=", "<>",
    "==", "/=", ",", ";", ":", "+", "-", "*", "div", "mod", "/", "and", "or", "not", "xor", "_and",
    "_or", "_xor", "_not", "..", "^", "&", "(", ")", "[", "]", "sync", "async", "enable", "disable",
    "mark"};

// The state of the module being read, in the compiler's owner record.
TDuzaLexerState& Lexer() { return DuzaCompiler.lexer; }

// Keywords by lower-case text, and every prefix of a keyword.
struct KeywordTables {
  std::unordered_map<std::string, int32_t> index;
  std::unordered_map<std::string, bool> prefixes;
  KeywordTables() {
    for (int k = K_STARTING; k < kDuzaTokenCount; ++k) {
      const std::string w = DuzaLowerName(kTokenNames[k]);
      // Stored from 1 so that 0 can mean no keyword: "starting" (kind 8) gets 1 and "mark" (kind
      // 81) gets 74.
      index[w] = k - K_STARTING + 1;
      for (size_t n = 1; n <= w.size(); ++n) prefixes[w.substr(0, n)] = true;
    }
  }
};
// A constant cache: the keywords never change, so the tables are built once.
const KeywordTables& Keywords() {
  static const KeywordTables tables;
  return tables;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ReadChar() {
  TDuzaLexerState& lx = Lexer();
  // The end is told by pos, not by ch: after the last character of "ab" pos is 2 and AtEnd is
  // still false; the next read sets it to 3, where it stays.
  if (lx.pos >= lx.text.size()) {
    lx.ch = 0;
    lx.pos = lx.text.size() + 1;
    return;
  }
  lx.ch = lx.text[lx.pos++];
  if (lx.ch == '\n') ++lx.charLine;
  if (lx.ch == 0) lx.ch = ' ';  // a zero byte inside the text is not the end
}
bool AtEnd() { return Lexer().pos > Lexer().text.size(); }


}  // namespace

TDuzaCompiler DuzaCompiler;

std::string DuzaLowerName(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

const char* DuzaTokenName(int32_t kind) { return kind >= 0 && kind < kDuzaTokenCount ? kTokenNames[kind] : ""; }

bool DuzaIsKeywordPrefix(std::string_view text) { return Keywords().prefixes.count(DuzaLowerName(text)) != 0; }

int32_t DuzaKeywordIndex(std::string_view text) {
  auto it = Keywords().index.find(DuzaLowerName(text));
  return it == Keywords().index.end() ? 0 : it->second;
}

bool DuzaIsIdentifier(std::string_view text) {
  if (text.empty() || !IsLetter(text[0])) return false;
  for (char c : text)
    if (!IsLetter(c) && !IsDigit(c)) return false;
  return true;
}

void DuzaCompileError(std::string_view message) {
  // DuzaLine is where the current token starts, so an unterminated string is reported at the line
  // of its opening quote.
  throw EDuzaCompileError("Compiling error at " + DuzaCompiler.DuzaCompileModuleName + " line " +
                              foundation::IntToStr(DuzaCompiler.DuzaLine) + ": " + std::string(message) + "!",
                          DuzaCompiler.DuzaParseModuleNumber, DuzaCompiler.DuzaLine);
}

void DuzaOpenModuleText(std::string_view moduleName, std::string text) {
  TDuzaLexerState& lx = Lexer();
  lx = TDuzaLexerState();
  lx.text = std::move(text);
  DuzaCompiler.DuzaCompileModuleName = std::string(moduleName);
  DuzaCompiler.DuzaLine = lx.charLine = 1;
  // Empty text with kind T_EOF means that no token has been read, so the first DuzaNextToken adds
  // nothing to the statement. ReadChar must run before it, since it expects ch to be loaded.
  DuzaCompiler.DuzaToken = TDuzaCurrentToken();
  ReadChar();
  DuzaNextToken();
}

void DuzaOpenModule(std::string_view fileName, std::string_view moduleName) {
  foundation::TextFile f;
  foundation::DataAssignText(f, fileName);
  std::string text;
  if (f.IsAssigned()) {
    f.Reset();
    text = f.ReadToEnd();
    f.Close();
  }
  DuzaOpenModuleText(moduleName, std::move(text));
}

void DuzaCloseModule() { Lexer().text.clear(); }

void DuzaTakeStatementText(std::string& text, int32_t& line) {
  TDuzaLexerState& lx = Lexer();
  // The current token is not in this text yet, because DuzaNextToken files a token only when
  // moving past it. A parser that has read one token ahead therefore gets the statement without
  // that token.
  text = std::move(lx.statement);
  line = lx.statementLine;
  lx.statement.clear();
}

namespace {

void SkipBlanksAndComments() {
  TDuzaLexerState& lx = Lexer();
  for (;;) {
    while (lx.ch == ' ' || lx.ch == '\t' || lx.ch == '\r' || lx.ch == '\n') ReadChar();
    if (lx.ch == '/' && lx.pos < lx.text.size() && lx.text[lx.pos] == '/') {
      while (!AtEnd() && lx.ch != '\n') ReadChar();
      continue;
    }
    if (lx.ch == '{') {
      // Braces nest: "{a {b} c}" is one comment. One left open runs to the end of the text.
      int depth = 0;
      do {
        if (lx.ch == '{') ++depth;
        else if (lx.ch == '}') --depth;
        ReadChar();
      } while (depth > 0 && !AtEnd());
      continue;
    }
    return;
  }
}

void ReadNumber() {
  TDuzaLexerState& lx = Lexer();
  std::string t;
  bool dot = false;
  // At most one dot is taken. In "1..5" no digit follows it, so pendingDot stays set, the dot is
  // cut off again and the token is the integer 1; DuzaNextToken then makes ".." from the flag and
  // the second dot. In "1.5" the digit clears the flag and the number is real.
  while (IsDigit(lx.ch) || (lx.ch == '.' && !dot)) {
    if (lx.ch == '.') {
      dot = true;
      lx.pendingDot = true;
    } else {
      lx.pendingDot = false;
    }
    t += lx.ch;
    ReadChar();
  }
  if (lx.pendingDot) t.pop_back();
  DuzaCompiler.DuzaToken.text = t;
  if (dot && !lx.pendingDot) {
    DuzaCompiler.DuzaToken.kind = T_REAL;
    DuzaCompiler.DuzaToken.realValue = foundation::StrToFloatDot(t);
    return;
  }
  int64_t v = 0;
  if (!foundation::TryStrToInt64(t, v) || v > INT32_MAX) DuzaCompileError("'" + t + "' is not a valid integer value");
  DuzaCompiler.DuzaToken.kind = T_INT;
  DuzaCompiler.DuzaToken.intValue = static_cast<int32_t>(v);
  // Minutes$seconds becomes one integer at 35 units a second: 2$30 gives 30 * 35 + 2 * 2100 =
  // 5250. The seconds come from a nested DuzaNextToken, so blanks may precede them and a named
  // integer constant serves as well.
  if (lx.ch == '$') {
    ReadChar();
    const int32_t minutes = DuzaCompiler.DuzaToken.intValue;
    const std::string previous = DuzaCompiler.DuzaToken.previousText;
    const std::string statement = lx.statement;
    const int32_t statementLine = lx.statementLine;
    // With the text empty and the kind T_EOF, the nested call does not file the minutes as a token
    // of the statement.
    DuzaCompiler.DuzaToken.text.clear();
    DuzaCompiler.DuzaToken.kind = T_EOF;
    DuzaNextToken();
    // The nested call swapped the emptied text in here, so the token before the minutes is put
    // back.
    DuzaCompiler.DuzaToken.previousText = previous;
    lx.statement = statement;
    lx.statementLine = statementLine;
    // A '$' in the seconds' text means they were a time constant themselves, so 1$2$3 is refused.
    const bool plain = DuzaCompiler.DuzaToken.text.find('$') == std::string::npos;
    if (plain && DuzaCompiler.DuzaToken.kind == T_INT) {
      const int32_t seconds = DuzaCompiler.DuzaToken.intValue;
      // Unsigned arithmetic makes a too large time wrap instead of being undefined signed
      // overflow.
      DuzaCompiler.DuzaToken.intValue =
          static_cast<int32_t>(static_cast<uint32_t>(seconds) * 35u + static_cast<uint32_t>(minutes) * 2100u);
      DuzaCompiler.DuzaToken.text = foundation::IntToStr(minutes) + "$" + foundation::IntToStr(seconds);
    } else if (plain && DuzaCompiler.DuzaToken.kind == T_REAL) {
      const double seconds = DuzaCompiler.DuzaToken.realValue;
      DuzaCompiler.DuzaToken.intValue = static_cast<int32_t>(foundation::Round((minutes * 60.0 + seconds) * 35.0));
      DuzaCompiler.DuzaToken.text = foundation::IntToStr(minutes) + "$" + DuzaCompiler.DuzaToken.text;
      DuzaCompiler.DuzaToken.kind = T_INT;
    } else {
      DuzaCompileError("Time constant error");
    }
  }
}

// The fixed name classes in one table, lower-case names, the first class that
// names a word winning: constants, game variables, built-ins, events.
struct FixedName {
  int32_t kind;
  int32_t value;
};
// A constant cache: the names never change, so the table is built once.
const std::unordered_map<std::string, FixedName>& FixedNames() {
  static const auto table = [] {
    std::unordered_map<std::string, FixedName> m;
    // emplace keeps an entry that exists, so the order of these loops is the precedence between
    // the classes.
    for (int i = 0; i < kDuzaConstantCount; ++i)
      m.emplace(DuzaLowerName(DuzaConstants()[i].name), FixedName{T_INT, DuzaConstants()[i].value});
    for (int32_t n = 1; n <= kDuzaQmVarCount; ++n) m.emplace(DuzaLowerName(DuzaQmVarName(n)), FixedName{T_QMVAR, n});
    for (int32_t n = 1; n <= kDuzaBuiltinCount; ++n)
      if (DuzaBuiltinName(n).name[0]) m.emplace(DuzaLowerName(DuzaBuiltinName(n).name), FixedName{T_FUNCTION, n});
    for (int32_t n = 1; n <= kDuzaEventCount; ++n) m.emplace(DuzaLowerName(DuzaEventInfo(n).name), FixedName{T_EVENT, n});
    return m;
  }();
  return table;
}

void ClassifyWord(const std::string& word) {
  DuzaCompiler.DuzaToken.text = word;
  int32_t n = 0;
  const std::string lower = DuzaLowerName(word);
  const auto& fixed = FixedNames();
  if (auto it = fixed.find(lower); it != fixed.end()) {
    DuzaCompiler.DuzaToken.kind = it->second.kind;
    DuzaCompiler.DuzaToken.intValue = it->second.value;
  } else if ((n = DuzaFindNamedObject(word)) > 0) {
    DuzaCompiler.DuzaToken.kind = T_INT;
    DuzaCompiler.DuzaToken.intValue = n;
  } else if ((n = DuzaFindArea(word)) > 0) {
    DuzaCompiler.DuzaToken.kind = T_INT;
    DuzaCompiler.DuzaToken.intValue = n;
  } else if (auto k = Keywords().index.find(lower); k != Keywords().index.end() && (n = k->second) > 0) {
    // Turns the 1-based keyword index back into a kind. The text takes the table's spelling, so
    // "BEGIN" is listed as "begin", while identifiers keep theirs.
    DuzaCompiler.DuzaToken.kind = K_STARTING + n - 1;
    DuzaCompiler.DuzaToken.text = kTokenNames[DuzaCompiler.DuzaToken.kind];
  } else if (DuzaIsIdentifier(word)) {
    DuzaCompiler.DuzaToken.kind = T_IDENT;
  } else {
    DuzaCompileError("Character ignored '" + word + "'");
  }
}

}  // namespace

int32_t DuzaNextToken() {
  TDuzaLexerState& lx = Lexer();
  // Must run before DuzaLine moves on, so that statementLine is the line of the statement's first
  // token.
  if (!DuzaCompiler.DuzaToken.text.empty() || DuzaCompiler.DuzaToken.kind != T_EOF) {
    if (lx.statement.empty()) lx.statementLine = DuzaCompiler.DuzaLine;
    else lx.statement += ' ';
    lx.statement += DuzaCompiler.DuzaToken.text;
  }
  DuzaCompiler.DuzaToken.previousText.swap(DuzaCompiler.DuzaToken.text);
  if (lx.pendingDot) {
    lx.pendingDot = false;
    if (lx.ch == '.') {
      ReadChar();
      DuzaCompiler.DuzaToken.kind = K_DOTDOT;
      DuzaCompiler.DuzaToken.text = "..";
      return DuzaCompiler.DuzaToken.kind;
    }
  }
  SkipBlanksAndComments();
  DuzaCompiler.DuzaLine = lx.charLine;
  if (lx.charLine >= lx.nextProgressLine && DuzaHooks.compile_progress) {
    lx.nextProgressLine = (lx.charLine / 10 + 1) * 10;
    if (!DuzaHooks.compile_progress(TDuzaCompileStep::kProgress, std::string(), lx.charLine))
      DuzaCompiler.DuzaCompileCancelled = true;
  }
  // realValue and stringValue are not reset, so they count only with kinds T_REAL and T_STRING.
  DuzaCompiler.DuzaToken.intValue = 0;
  if (IsDigit(lx.ch)) {
    ReadNumber();
  } else if (AtEnd()) {
    DuzaCompiler.DuzaToken.kind = T_EOF;
    DuzaCompiler.DuzaToken.text = "end_of_file";
  } else if (lx.ch == '\'') {
    std::string s;
    ReadChar();
    // There is no escape: the next quote ends the literal, and line breaks inside it are kept. The
    // end needs its own test, as ReadChar gives 0 there without stopping the loop.
    while (lx.ch != '\'') {
      if (AtEnd()) DuzaCompileError("unterminated string");
      // A literal is a script value: it keeps the text limit (script_values.h).
      if (static_cast<int64_t>(s.size()) == kDuzaMaxTextBytes)
        DuzaCompileError("string longer than " + foundation::IntToStr(kDuzaMaxTextBytes) + " bytes");
      s += lx.ch;
      ReadChar();
    }
    ReadChar();
    DuzaCompiler.DuzaToken.kind = T_STRING;
    DuzaCompiler.DuzaToken.stringValue = s;
    DuzaCompiler.DuzaToken.text = "'" + s + "'";
  } else {
    std::string word(1, lx.ch);
    ReadChar();
    bool ident = IsLetter(word[0]);
    while (!AtEnd()) {
      const char c = lx.ch;
      if (ident && (IsLetter(c) || IsDigit(c))) {
        word += c;
        ReadChar();
        continue;
      }
      // Takes the longest match: a symbol grows while some keyword starts with it. "x:=1" splits
      // into x, := and 1, since no keyword starts with "x:" or ":=1".
      std::string longer = word + c;
      if (DuzaIsKeywordPrefix(longer) || DuzaIsIdentifier(longer)) {
        word = std::move(longer);
        ident = DuzaIsIdentifier(word);
        ReadChar();
        continue;
      }
      break;
    }
    ClassifyWord(word);
  }
  return DuzaCompiler.DuzaToken.kind;
}

void DuzaBuildNamedObjects() {
  DuzaCompiler.namedObjects = TDuzaNamedObjects();
  // Set even when there is no source, so the query tells that a build has run, not that names were
  // found.
  DuzaCompiler.namedObjects.built = true;
  if (!DuzaHooks.named_object_source) return;
  for (const auto& [number, ident] : DuzaHooks.named_object_source()) {
    if (ident.empty()) continue;
    DuzaCompiler.namedObjects.byName.emplace(DuzaLowerName(ident), number);  // the first (lowest number) wins
  }
}

bool DuzaNamedObjectsBuilt() { return DuzaCompiler.namedObjects.built; }

int32_t DuzaFindNamedObject(std::string_view name) {
  if (DuzaCompiler.namedObjects.byName.empty()) return -1;
  auto it = DuzaCompiler.namedObjects.byName.find(DuzaLowerName(name));
  return it == DuzaCompiler.namedObjects.byName.end() ? -1 : it->second;
}

// The built mark goes too, and lookups answer -1 until the next build.
void DuzaFreeNamedObjects() { DuzaCompiler.namedObjects = TDuzaNamedObjects(); }

int32_t DuzaFindArea(std::string_view name) { return DuzaHooks.find_area ? DuzaHooks.find_area(name) : -1; }

}  // namespace duza
