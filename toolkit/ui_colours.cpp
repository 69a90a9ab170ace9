/*
 * Reads the interface colour text into two shared stores, the numbered rows and the named entries,
 * writes both out in the same layout and looks up a named colour for the current interface type.
 * Loading from the file and from memory go through one reader, and the writer uses the same column
 * mapping as that reader. Loading does not empty the stores first, so named entries that the new
 * text lacks stay until ClearUIColors.
 */
#include "toolkit/ui_colours.h"

#include <cstdio>

#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/text/tokenizer.h"
#include "toolkit/definition_text.h"
#include "foundation/process_helpers.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// File column order: the three nation columns, then the column of type 0.
constexpr size_t kFileOrder[4] = {1, 2, 3, 0};

void ReadColours(TDefinitionText& text) {
  for (TColorParam& row : ToolkitState.UIColorNumbers) {
    const std::vector<int32_t> n = text.ReadNumbers(4, "the numbered colour table");
    // The file puts type 0 last, so the line "10 20 30 40" is stored as Colors = {40, 10, 20, 30}.
    for (size_t i = 0; i < 4; ++i) row.Colors[kFileOrder[i]] = n[i];
  }
  std::string line;
  while (text.TryReadLine(line)) {
    if (line.empty()) continue;
    const std::string name = line;
    const std::string what = "the colour \"" + name + "\"";
    TColorParam entry;
    const std::vector<int32_t> n = text.ReadNumbers(4, what);
    for (size_t i = 0; i < 4; ++i) entry.Colors[kFileOrder[i]] = n[i];
    for (size_t i = 0; i < 4; ++i) entry.Fonts[kFileOrder[i]] = Unquote(text.ReadLine(what));
    // The entry is stored only after its numbers and all four fonts are read, so an exception part
    // way leaves it out and keeps the entries before it.
    graphics::DisplayState.UIColorTable.Put(name, entry);
  }
}

// The reverse of the reader's mapping: Colors = {40, 10, 20, 30} gives "10 20 30 40". The caller
// adds the line end.
std::string Row(const TColorParam& p) {
  std::string s;
  for (size_t i = 0; i < 4; ++i) {
    if (i) s += ' ';
    s += std::to_string(p.Colors[kFileOrder[i]]);
  }
  return s;
}

}  // namespace

void LoadUIColors() {
  TDefinitionText text = TDefinitionText::Open(foundation::ProcessState.isJapanese ? "Interface\\UIColorsJAP.txt"
                                                                                   : "Interface\\UIColors.txt");
  ReadColours(text);
}

void LoadUIColorsFromText(std::string_view text, std::string_view name) {
  TDefinitionText reader(text, std::string(name));
  ReadColours(reader);
}

std::string WriteUIColors(const std::array<TColorParam, 256>& numbered, std::span<const TNamedColour> named) {
  std::string out;
  // Only the colours of a numbered row are written, as the reader expects no fonts there.
  for (const TColorParam& row : numbered) out += Row(row) + "\r\n";
  for (const TNamedColour& n : named) {
    out += n.name + "\r\n" + Row(n.colour) + "\r\n";
    for (size_t c = 0; c < 4; ++c) out += "\"" + n.colour.Fonts[kFileOrder[c]] + "\"\r\n";
    out += "\r\n";
  }
  return out;
}

std::string UIColorsText() {
  std::vector<TNamedColour> named;
  for (int i = 0; i < graphics::DisplayState.UIColorTable.Count(); ++i)
    named.push_back({graphics::DisplayState.UIColorTable.Name(i), graphics::DisplayState.UIColorTable.Get(i)});
  return WriteUIColors(ToolkitState.UIColorNumbers, named);
}

void SaveUIColors() {
  // The text is complete before the file is created, so a failure while gathering it cannot leave
  // a half-written file.
  const std::string text = UIColorsText();
  foundation::tsoubor f;
  foundation::soubor_create(f, "Interface\\UIColors.txt");
  if (std::fwrite(text.data(), 1, text.size(), f.out) != text.size())
    throw foundation::EInOutError("Cannot write Interface\\UIColors.txt");
}

int32_t GetNamedColor(std::string_view name) {
  const int index = graphics::DisplayState.UIColorTable.IndexOf(name);
  if (index < 0) throw foundation::EQuelError("Unknown color: \"" + std::string(name) + "\"");
  const int32_t type = graphics::DisplayState.UIType;
  // Types above 3 wrap round the nation columns: type 4 gives (4 - 1) % 3 + 1 = 1. Type 0 and
  // negative types take column 0.
  const size_t column = type >= 1 ? static_cast<size_t>((type - 1) % 3 + 1) : 0;
  return graphics::DisplayState.UIColorTable.Get(index).Colors[column];
}

void ClearUIColors() {
  ToolkitState.UIColorNumbers = {};
  graphics::DisplayState.UIColorTable.Clear();
}

}  // namespace toolkit
