// Code completion: the declarations of Insight.dat and the choice of the entry
// that best fits the word being typed.
//
// Insight.dat holds one declaration per line; a line counts when, upper-cased,
// it begins with FUNCTION, PROCEDURE, CONST, TYPE, VAR or EVENT (tested in that
// order, as prefixes: VARIABLE counts as VAR). The rest of the line, trimmed,
// loses its parameter list (first "(" to first ")") and its "//" comment; what
// remains is the name, the text that completion inserts. Nothing comes from the
// script being edited.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script_editor {

// `TInsightItem`: one declaration of Insight.dat.
struct TInsightItem {
  uint8_t kind = 0;        // 0 function, 1 procedure, 2 variable, 3 constant, 4 type, 5 event
  std::string keyword;     // the leading keyword as written
  std::string name;        // the text inserted
  std::string parameters;  // "(...)" or empty
  std::string comment;     // the text after "//" or empty
  std::string line;        // the whole trimmed line (the list's hint)
};

// The entry of one line; false when the line is no declaration.
bool ParseInsightLine(std::string_view line, TInsightItem& item);
// The entries of a file's bytes, sorted by name ignoring case (equal names keep
// the file's order).
std::vector<TInsightItem> ParseInsightText(std::string_view bytes);
// Reads <hostPath>; a missing or unreadable file gives no entries.
std::vector<TInsightItem> LoadInsightFile(const std::string& hostPath);
// The index of the first entry whose name shares the longest beginning with the
// word (ignoring case, compared up to the word's length); 0 when none shares a
// character; -1 for an empty list.
int32_t BestInsightEntry(const std::vector<TInsightItem>& items, std::string_view word);

}  // namespace script_editor

namespace script_editor {

// An Insight.dat of the script language's own tables: a FUNCTION line per
// built-in function with its parameters, an EVENT line per event, a VAR line
// per game variable and a CONST line per named constant (CR LF lines).
std::string LanguageInsightText();

}  // namespace script_editor
