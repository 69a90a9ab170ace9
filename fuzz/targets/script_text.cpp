// Script text as the script editor reads it: a module's bytes split into lines
// with their tabs expanded and scanned for the syntax colours (brace comments
// over lines), and the same bytes read as the completion list Insight.dat.
#include "fuzz/fuzz_target.h"
#include "script_editor/core/code_completion.h"
#include "script_editor/core/script_text.h"
#include "script_editor/core/syntax_scanner.h"

namespace {

void Run(std::span<const uint8_t> input) {
  const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
  std::vector<script_editor::TEdLine> lines;
  for (const std::string& text : script_editor::SplitScriptLines(bytes)) {
    script_editor::TEdLine line;
    line.text = script_editor::ExpandTabs(text);
    script_editor::ScanLine(line, script_editor::DefaultScheme());
    for (const script_editor::TToken& t : line.tokens)
      if (t.start < 1 || t.length < 0 || t.start - 1 + t.length > static_cast<int32_t>(line.text.size()) + 1) __builtin_trap();
    lines.push_back(std::move(line));
  }
  script_editor::UpdateCommentFlags(lines, 0, lines.size());
  const auto items = script_editor::ParseInsightText(bytes);
  script_editor::BestInsightEntry(items, bytes.substr(0, 8));
}

fuzz::Bytes Text(std::string_view text) { return fuzz::Bytes(text.begin(), text.end()); }

std::vector<fuzz::Seed> Seeds() {
  return {
      {"module.src", Text("export a;\r\n{ a comment\r\n over lines }\r\nstarting begin\r\n\ta := 'it''s' // x\r\nend;")},
      {"insight.dat", Text(script_editor::LanguageInsightText())},
      {"open.src", Text("a{ b\n'open\r\r\n/}")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(script_text, &Run, &Seeds);
