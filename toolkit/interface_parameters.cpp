/*
 * Reads named rectangle records from text into ToolkitState.UIParameters and hands out pointers to
 * them. The file loader and the memory loader share ReadParameters, which builds a whole record
 * before storing it, so an error inside a block leaves the earlier record of that name as it was.
 * Loading adds to or replaces what the list holds; ClearUIParameters has to run first if names of
 * an earlier load must go.
 */
#include "toolkit/interface_parameters.h"

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/definition_text.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

constexpr const char* kUIFile = "Interface\\ui.txt";

// Characters below 33 removed at both ends.
std::string TrimControl(std::string_view s) {
  // The casts to unsigned char keep bytes from 128 up: as signed values they would be negative and
  // count as below 33.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) < 33) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) < 33) --e;
  return std::string(s.substr(b, e - b));
}

// The types an entry line of a type also fills.
std::span<const int> InheritingTypes(int type) {
  // Order matters: a line for type 1 followed by one for type 4 leaves 1..3 and 7..9 with the
  // first rectangle and 4..6 with the second. In the reverse order type 1 overwrites them all. No
  // type fills 0, which stays zero without a line of its own.
  static constexpr int k1[] = {2, 3, 4, 5, 6, 7, 8, 9};
  static constexpr int k2[] = {5, 8};
  static constexpr int k3[] = {6, 9};
  static constexpr int k4[] = {5, 6};
  switch (type) {
    case 1: return k1;
    case 2: return k2;
    case 3: return k3;
    case 4: return k4;
    default: return {};
  }
}

TUIParameterEntry* Find(std::string_view name) {
  for (TUIParameterEntry& e : ToolkitState.UIParameters)
    if (foundation::SameText(e.name, name)) return &e;
  return nullptr;
}

void ReadParameters(TDefinitionText& text) {
  std::string line;
  while (text.TryReadLine(line)) {
    const std::string name = TrimControl(line);
    if (name.empty()) continue;
    TUILayout record;
    const std::string what = "the parameter \"" + name + "\"";
    record.Count = text.ReadNumber(what);
    if (record.Count < 0) text.FailNumber();
    for (int32_t i = 0; i < record.Count; ++i) {
      const int32_t type = text.ReadNumber(what);
      // The type indexes the ten entries below, so the range is checked before any write.
      if (type < 0 || type > 9)
        throw foundation::ELoadError(text.Name() + ", line " + std::to_string(text.LineNumber()) +
                                     ": interface type " + std::to_string(type) + " is not 0..9");
      const std::vector<int32_t> r = text.ReadNumbers(4, what);
      const TUIRect rect{r[0], r[1], r[2], r[3]};
      record.Entries[static_cast<size_t>(type)] = rect;
      for (int t : InheritingTypes(type)) record.Entries[static_cast<size_t>(t)] = rect;
    }
    if (TUIParameterEntry* existing = Find(name)) {
      *existing->layout = record;
    } else {
      // The layout lives on the heap, so growth of the vector moves the entry but not the record
      // callers point to.
      ToolkitState.UIParameters.push_back({name, std::make_unique<TUILayout>(record)});
    }
  }
}

}  // namespace

void LoadUIParameters() {
  TDefinitionText text = TDefinitionText::Open(kUIFile);
  ReadParameters(text);
}

void LoadUIParametersFromText(std::string_view text, std::string_view name) {
  TDefinitionText reader(text, std::string(name));
  ReadParameters(reader);
}

TUILayout* GetUIParameter(std::string_view name) {
  if (TUIParameterEntry* e = Find(name)) return e->layout.get();
  throw foundation::EQuelError("Unknown UI parameter \"" + std::string(name) + "\"");
}

TUILayout* FindUIParameter(std::string_view name) {
  TUIParameterEntry* e = Find(name);
  return e ? e->layout.get() : nullptr;
}

// A type outside 0..9 gets entry 0 instead of reading past the array.
const TUIRect& CurrentUIEntry(const TUILayout& layout) {
  const int32_t type = graphics::DisplayState.UIType;
  return layout.Entries[type >= 0 && type <= 9 ? static_cast<size_t>(type) : 0];
}

// The count comes from the lines given, and the blank line after each block is skipped by
// ReadParameters as an empty name.
std::string WriteUIParameters(std::span<const TUIParameterLines> parameters) {
  std::string out;
  for (const TUIParameterLines& p : parameters) {
    out += p.name + "\r\n" + std::to_string(p.lines.size()) + "\r\n";
    for (const auto& [type, r] : p.lines)
      out += std::to_string(type) + "\r\n" + std::to_string(r.Left) + " " + std::to_string(r.Top) + " " +
             std::to_string(r.Width) + " " + std::to_string(r.Height) + "\r\n";
    out += "\r\n";
  }
  return out;
}

// This destroys the records, so pointers from GetUIParameter and FindUIParameter end here.
void ClearUIParameters() { ToolkitState.UIParameters.clear(); }

}  // namespace toolkit
