// The lexer of the mission script language: turns the text of one module into
// tokens for the parser.
//
// Besides words, numbers, strings and comments it knows the language's own name
// classes and turns each into a token of its own before the parser sees it, in
// this order: named constants, predefined game variables, built-in functions,
// events, named map objects and map areas (both integer constants), keywords,
// identifiers; so a map object named like a keyword turns that word into a number.
// All names ignore letter case. It also keeps the source text of the current
// statement for the listing and reports compile errors with module and line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/errors.h"

namespace duza {

// Token kinds: the literal classes 0..7, then the 74 keywords 8..81.
enum TDuzaToken : int32_t {
  T_EOF = 0, T_EVENT, T_QMVAR, T_FUNCTION, T_IDENT, T_INT, T_REAL, T_STRING,
  K_STARTING, K_FINAL, K_CAMPAIGN, K_TRIGGER, K_EVERY, K_ONTIME, K_MARKED, K_ON, K_FUNCTION,
  K_BEGIN, K_END, K_VAR, K_EXPORT, K_GLOBAL, K_IF, K_THEN, K_ELSE, K_WHILE, K_DO, K_REPEAT,
  K_UNTIL, K_FOR, K_TO, K_DOWNTO, K_IN, K_UNION, K_ISECT, K_DIFF, K_CASE, K_OF, K_NEXT,
  K_CONTINUE, K_BREAK, K_EXIT, K_TRUE, K_FALSE, K_ASSIGN, K_EQ, K_LT, K_LE, K_GT, K_GE, K_NE,
  K_EQEQ, K_SLASHEQ, K_COMMA, K_SEMI, K_COLON, K_PLUS, K_MINUS, K_STAR, K_DIV, K_MOD, K_SLASH,
  K_AND, K_OR, K_NOT, K_XOR, K__AND, K__OR, K__XOR, K__NOT, K_DOTDOT, K_CARET, K_AMP, K_LPAREN,
  K_RPAREN, K_LBRACK, K_RBRACK, K_SYNC, K_ASYNC, K_ENABLE, K_DISABLE, K_MARK
};
constexpr int kDuzaTokenCount = 82;

// The token-name table ("end_of_file", ..., "mark").
const char* DuzaTokenName(int32_t kind);

// A compile or link error; the text is the whole report ("Compiling error at ...").
// It knows the module number (-1 unknown) and line where the error lies.
class EDuzaCompileError : public foundation::EQuelError {
 public:
  using EQuelError::EQuelError;
  EDuzaCompileError(const std::string& text, int32_t module, int32_t line)
      : EQuelError(text), module_(module), line_(line) {}
  int32_t Module() const { return module_; }
  int32_t Line() const { return line_; }

 private:
  int32_t module_ = -1;
  int32_t line_ = 0;
};

struct TDuzaCurrentToken {
  int32_t kind = T_EOF;
  std::string text;
  int32_t intValue = 0;
  double realValue = 0;
  std::string stringValue;
  std::string previousText;
};

// The lexer's state while it reads one module: the text, the position and the
// character under it, its line, and the statement text gathered for the
// listing. It lives in the compiler's owner record (DuzaCompiler).
struct TDuzaLexerState {
  std::string text;
  size_t pos = 0;
  char ch = 0;
  bool pendingDot = false;
  std::string statement;
  int32_t statementLine = 0;
  int32_t charLine = 1;  // the line of the current character
  int32_t nextProgressLine = 10;  // the line at which the progress is told next
};

// The map's named objects by lower-case name, built once a map is loaded.
struct TDuzaNamedObjects {
  bool built = false;
  std::map<std::string, int32_t> byName;  // lower-case name -> object number
};

// Opens a module from its text; reads the first token.
void DuzaOpenModuleText(std::string_view moduleName, std::string text);
// Opens the module file through the data chain (a missing file reads as empty).
void DuzaOpenModule(std::string_view fileName, std::string_view moduleName);
int32_t DuzaNextToken();  // Reads the next token; its kind.
void DuzaCloseModule();   // Closes the open module.
// Throws EDuzaCompileError "Compiling error at <module> line <line>: <message>!".
[[noreturn]] void DuzaCompileError(std::string_view message);

bool DuzaIsKeywordPrefix(std::string_view text);  // Whether some keyword begins with the text (any case).
int32_t DuzaKeywordIndex(std::string_view text);  // 1..74 or 0
bool DuzaIsIdentifier(std::string_view text);     // A letter, then letters and digits.

// The statement text collected since the last call and the line of its first token.
void DuzaTakeStatementText(std::string& text, int32_t& line);

// --- Named map objects and areas ---
void DuzaBuildNamedObjects();
bool DuzaNamedObjectsBuilt();
int32_t DuzaFindNamedObject(std::string_view name);  // -1 when not found
void DuzaFreeNamedObjects();
// The first of the map's areas with the name: 1..200, -1 when none (the
// built-ins' find_area hook, DUZA/duza_hooks.h, knows the map; -1 without it).
int32_t DuzaFindArea(std::string_view name);

// Lower-case copy (ASCII), the key of every case-insensitive name table.
std::string DuzaLowerName(std::string_view s);

}  // namespace duza
