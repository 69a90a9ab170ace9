/*
 * Reads declaration lines into items and matches them against a typed word, and also writes such a
 * text from the language's own tables. LoadInsightFile passes the bytes to ParseInsightText, which
 * drops the lines ParseInsightLine refuses and sorts the rest; BestInsightEntry then returns an
 * index into the list it is given. LanguageInsightText writes the same line form, so
 * ParseInsightText can read its output back.
 */
#include "script_editor/core/code_completion.h"

#include <algorithm>
#include <array>

#include "foundation/pascal.h"
#include "platform/host_files.h"
#include "script_editor/core/script_text.h"

namespace script_editor {

namespace {

struct TKeyword {
  std::string_view text;
  uint8_t kind;
};
// Tested in this order.
constexpr std::array<TKeyword, 6> kKeywords = {{
    {"FUNCTION", 0}, {"PROCEDURE", 1}, {"CONST", 3}, {"TYPE", 4}, {"VAR", 2}, {"EVENT", 5}}};

}  // namespace

// Cuts the line in turn into keyword, parameters, comment and name. "function GetX(a,b) // note"
// gives "function", "(a,b)", " note" and "GetX"; the comment keeps its leading space.
bool ParseInsightLine(std::string_view raw, TInsightItem& item) {
  const std::string line = foundation::Trim(raw);
  const std::string upper = foundation::UpperCase(line);
  for (const TKeyword& k : kKeywords) {
    if (upper.compare(0, k.text.size(), k.text) != 0) continue;
    // Clears what a reused item held, so parameters and comment stay empty when the line has none.
    item = TInsightItem{};
    item.kind = k.kind;
    item.line = line;
    item.keyword = line.substr(0, k.text.size());
    std::string rest = foundation::Trim(std::string_view(line).substr(k.text.size()));
    const size_t open = rest.find('(');
    if (open != std::string::npos) {
      const size_t close = rest.find(')', open);
      // Without a closing bracket, everything from "(" to the end of the line counts as
      // parameters.
      const size_t end = close == std::string::npos ? rest.size() : close + 1;
      item.parameters = rest.substr(open, end - open);
      rest = foundation::Trim(rest.substr(0, open) + rest.substr(end));
    }
    const size_t comment = rest.find("//");
    if (comment != std::string::npos) {
      item.comment = rest.substr(comment + 2);
      rest = foundation::Trim(rest.substr(0, comment));
    }
    item.name = rest;
    return true;
  }
  return false;
}

std::vector<TInsightItem> ParseInsightText(std::string_view bytes) {
  std::vector<TInsightItem> items;
  for (const std::string& line : SplitScriptLines(bytes)) {
    TInsightItem item;
    if (ParseInsightLine(line, item)) items.push_back(std::move(item));
  }
  std::stable_sort(items.begin(), items.end(), [](const TInsightItem& a, const TInsightItem& b) {
    return foundation::UpperCase(a.name) < foundation::UpperCase(b.name);
  });
  return items;
}

std::vector<TInsightItem> LoadInsightFile(const std::string& hostPath) {
  std::string bytes;
  if (!platform::HostFileExists(hostPath) || !platform::ReadHostFile(hostPath, bytes)) return {};
  return ParseInsightText(bytes);
}

int32_t BestInsightEntry(const std::vector<TInsightItem>& items, std::string_view word) {
  if (items.empty()) return -1;
  const std::string upper = foundation::UpperCase(word);
  int32_t best = 0;
  size_t best_shared = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string name = foundation::UpperCase(items[i].name);
    size_t shared = 0;
    while (shared < upper.size() && shared < name.size() && upper[shared] == name[shared]) ++shared;
    // Only a longer match replaces the best, so the first of equals wins. For "GETTR", GetTime
    // shares 4 letters and GetTrig 5, so GetTrig is taken.
    if (shared > best_shared) {
      best_shared = shared;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

}  // namespace script_editor

#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_constants.h"
#include "DUZA/script_events.h"
#include "DUZA/script_threads.h"

namespace script_editor {

std::string LanguageInsightText() {
  std::string out;
  for (int32_t n = 1; n <= duza::kDuzaBuiltinCount; ++n) {
    const duza::TDuzaBuiltinName& b = duza::DuzaBuiltinName(n);
    // Numbers without a name in the table give no line.
    if (!b.name || !*b.name) continue;
    // A parameter text equal to the function's own name is treated as no parameters, and the
    // brackets are left out.
    const std::string params = b.params && std::string(b.params) != b.name ? std::string("(") + b.params + ")" : "";
    out += std::string("FUNCTION ") + b.name + params + "\r\n";
  }
  for (int32_t e = 1; e <= duza::kDuzaEventCount; ++e)
    out += std::string("EVENT ") + duza::DuzaEventInfo(e).name + "(" + duza::DuzaEventInfo(e).params + ")\r\n";
  for (int32_t v = 1; v <= duza::kDuzaQmVarCount; ++v)
    out += std::string("VAR ") + duza::DuzaQmVarName(v) + (duza::DuzaQmVarReadOnly(v) ? " // read only" : "") + "\r\n";
  for (int32_t c = 0; c < duza::kDuzaConstantCount; ++c)
    out += std::string("CONST ") + duza::DuzaConstants()[c].name + " // = " +
           foundation::IntToStr(duza::DuzaConstants()[c].value) + "\r\n";
  return out;
}

}  // namespace script_editor
