// The interface parameters of Interface\ui.txt: named screen rectangles with one
// entry per interface type.
//
// The interface type (graphics::DisplayState.UIType, 0..9) picks the nation skin and the
// resolution class: 0 the alien look; 1..3 the American, Russian and Arabian
// looks at 1024 pixels width, 4..6 at 800, 7..9 at 640. The nation column of a
// per-nation setting is (type - 1) mod 3 + 1.
//
// ui.txt is read block by block:
//   <name>                 blanks and control characters trimmed at both ends
//   <n>                    the number of entries that follow
//   n times: <type>        0..9
//            <left> <top> <width> <height>
// Each entry line also fills the types that inherit from it: type 1 fills 2..9,
// type 2 fills 5 and 8, type 3 fills 6 and 9, type 4 fills 5 and 6; lines apply
// in file order, so a later line overrides an earlier copy. A name already in
// the list has its record replaced in place, so a record handed out stays valid
// across reloads; new names are appended. Lookups ignore case.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

struct TUIRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // place and size in screen pixels
  friend bool operator==(const TUIRect&, const TUIRect&) = default;
};

// The rectangles of a named interface parameter, one per interface type.
struct TUILayout {
  int32_t Count = 0;  // the number of entry lines read for the parameter
  std::array<TUIRect, 10> Entries{};  // the rectangle of each interface type
  friend bool operator==(const TUILayout&, const TUILayout&) = default;
};

// The parameter list in file order.
struct TUIParameterEntry {
  std::string name;
  std::unique_ptr<TUILayout> layout;
};

// Reads Interface\ui.txt through the data chain into the list.
void LoadUIParameters();
// The same from text in memory; name labels errors ("<name>, line <n>: ...").
void LoadUIParametersFromText(std::string_view text, std::string_view name);
// The record of a parameter; "Unknown UI parameter "<name>"" for a name the list lacks.
TUILayout* GetUIParameter(std::string_view name);
// The same, nil for a name the list lacks.
TUILayout* FindUIParameter(std::string_view name);
// The same under the name the map view's summary gives it.
inline TUILayout* GetUIParam(std::string_view name) { return GetUIParameter(name); }
// The entry of the current interface type.
const TUIRect& CurrentUIEntry(const TUILayout& layout);

// Writes parameters as ui.txt: each with its entries (type, rectangle) as given.
struct TUIParameterLines {
  std::string name;
  std::vector<std::pair<int32_t, TUIRect>> lines;
};
std::string WriteUIParameters(std::span<const TUIParameterLines> parameters);

// Empties the list (the mods window before a reload; tests).
void ClearUIParameters();

}  // namespace toolkit
