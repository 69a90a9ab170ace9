/*
 * Parses the three nation files line by line into lists of sizes, templates and looks, and writes
 * the same formats back. The loaders from file and from memory empty their list, then run the same
 * reader; each reader appends an entry only once its required lines are read and checked. The
 * nation part of a file name comes from graphics::DisplayState.UIType, so that must be set before
 * a load from file. The lookups return pointers into the lists, which the next load or clear makes
 * stale.
 */
#include "toolkit/interface_templates.h"

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/definition_text.h"
#include "toolkit/toolkit_hooks.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// A line shorter than the prefix simply compares unequal; substr cuts the length to what is there.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Sizes and counts from the files are checked where they are read: a frame's
// repeat count and a picture's or area's side beyond these is a load error.
constexpr int32_t kMaxRepeatCount = 4096;
constexpr int32_t kMaxSide = 16384;

// The value is 64 bits wide so that an offset too large for 32 bits is still reported exactly.
[[noreturn]] void FailValue(const TDefinitionText& text, std::string_view what, int64_t value, int32_t low,
                           int32_t high) {
  throw foundation::ELoadError(text.Name() + ", line " + std::to_string(text.LineNumber()) + ": " +
                               std::string(what) + " " + std::to_string(value) + " is not " + std::to_string(low) +
                               ".." + std::to_string(high));
}

// Both ends are allowed: 0 and high pass, -1 and high + 1 throw.
int32_t Checked(const TDefinitionText& text, std::string_view what, int32_t value, int32_t high) {
  if (value < 0 || value > high) FailValue(text, what, value, 0, high);
  return value;
}

// --- sizes.txt ---

std::string AfterEquals(std::string_view line) {
  // The key is not looked at, so only the order of lines decides what a value means. "Width=64"
  // gives "64", a line without "=" is taken whole, and a value may itself contain "=", since the
  // cut is at the first one.
  const size_t eq = line.find('=');
  return std::string(eq == std::string_view::npos ? line : line.substr(eq + 1));
}

int32_t SizeValue(TDefinitionText& text, std::string_view what) {
  const std::string value = AfterEquals(text.ReadLine(what));
  int32_t n = 0;
  if (!foundation::TryStrToInt(value, n))
    throw foundation::EConvertError(text.Name() + ", line " + std::to_string(text.LineNumber()) + ": '" + value +
                                    "' is not a valid integer value");
  return n;
}

void ReadSizes(TDefinitionText& text) {
  std::string line;
  while (text.TryReadLine(line)) {
    // Blank lines before a block are skipped here, but inside a block each line counts, so an
    // empty width line is a conversion error.
    if (line.empty()) continue;
    TUISizeEntry entry;
    entry.name = AfterEquals(line);
    const std::string what = "the size of \"" + entry.name + "\"";
    entry.size.Width = Checked(text, "width", SizeValue(text, what), kMaxSide);
    entry.size.Height = Checked(text, "height", SizeValue(text, what), kMaxSide);
    ToolkitState.UISizes.push_back(entry);
    // This line is consumed whatever it holds; a block that follows without a separator would lose
    // its name line.
    text.TryReadLine(line);  // the separating line (may be missing at the end)
  }
}

// --- UIDlg ---

enum class Layout { FrameFlow, Frame, ButtonFlow, Button, Scrollbar, Checkbox, Combobox, Area, Text };

struct KindInfo {
  const char* keyword;  // with its bracket, longest first where one is a prefix of another
  Layout layout;
};
// KindOfLine takes the first keyword that starts the line, so the Flow kinds must stay ahead of
// their shorter forms. With "[Button" first, a "[ButtonFlow" block would be read without its
// repeat count and the lines after it would shift.
constexpr KindInfo kKinds[] = {
    {"[FrameFlow", Layout::FrameFlow}, {"[Frame", Layout::Frame},       {"[ButtonFlow", Layout::ButtonFlow},
    {"[Button", Layout::Button},       {"[Scrollbar", Layout::Scrollbar}, {"[Checkbox", Layout::Checkbox},
    {"[Combobox", Layout::Combobox},   {"[Area", Layout::Area},          {"[Text", Layout::Text},
};

const KindInfo* KindOfLine(std::string_view line) {
  for (const KindInfo& k : kKinds)
    if (StartsWith(line, k.keyword)) return &k;
  return nullptr;
}

// The match is exact and leaves out the bracket by starting one character into the keyword, so the
// table order does not matter here.
const KindInfo* KindNamed(std::string_view kind) {
  for (const KindInfo& k : kKinds)
    if (kind == k.keyword + 1) return &k;
  return nullptr;
}

bool IsFrame(Layout l) { return l == Layout::FrameFlow || l == Layout::Frame; }

void ReadPosition(TDefinitionText& text, OElement& e, std::string_view what) {
  const std::vector<int32_t> xy = text.ReadNumbers(2, what);
  e.X = xy[0];
  e.Y = xy[1];
}

// One line is read in every case. For a block ending in "NotVisible" and "[end]" the second read
// takes "[end]"; for a block without a flag the first read has already taken it. Case and blanks
// count in the comparison, and a frame accepts only its own word.
void ReadFlagLine(TDefinitionText& text, OElement& e, Layout layout, std::string_view what) {
  const std::string flag = text.ReadLine(what);
  bool set = false;
  if (IsFrame(layout)) {
    if (flag == "NoCenter") e.NoCenter = 1, set = true;
  } else if (flag == "NotVisible") {
    e.NotVisible = 1, set = true;
  } else if (flag == "NotEnabled") {
    e.NotEnabled = 1, set = true;
  }
  if (set) text.ReadLine(what);  // the closing line
}

OElement ReadElement(TDefinitionText& text, const KindInfo& kind, std::string_view header) {
  OElement e;
  // The skip covers the keyword and the blank after it, and Slice counts from 1. For "[Button ok]"
  // the keyword has 7 characters, skip is 8, and the slice starts at 9 with length 11 - 8 - 1 = 2,
  // giving "ok" without the closing bracket.
  const int64_t skip = static_cast<int64_t>(std::string_view(kind.keyword).size()) + 1;
  e.Name = Slice(header, skip + 1, static_cast<int64_t>(header.size()) - skip - 1);
  e.Kind = kind.keyword + 1;
  const std::string what = "the element \"" + e.Name + "\"";
  ReadPosition(text, e, what);
  // Each case must read exactly the lines its kind has in the file, in file order. One line too
  // many or too few would make ReadFlagLine take the wrong line as the end of the block.
  switch (kind.layout) {
    case Layout::FrameFlow: {
      const std::vector<int32_t> c = text.ReadNumbers(2, what);
      e.CountX = Checked(text, "repeat count", c[0], kMaxRepeatCount);
      e.CountY = Checked(text, "repeat count", c[1], kMaxRepeatCount);
      e.Style = Unquote(text.ReadLine(what));
      break;
    }
    case Layout::Frame:
    case Layout::Combobox: e.Style = Unquote(text.ReadLine(what)); break;
    case Layout::ButtonFlow:
      e.CountX = Checked(text, "repeat count", text.ReadNumber(what), kMaxRepeatCount);
      e.Style = Unquote(text.ReadLine(what));
      e.TextStyle = Unquote(text.ReadLine(what));
      break;
    case Layout::Button:
    case Layout::Checkbox:
      e.Style = Unquote(text.ReadLine(what));
      e.TextStyle = Unquote(text.ReadLine(what));
      break;
    case Layout::Scrollbar:
      e.CountX = Checked(text, "repeat count", text.ReadNumber(what), kMaxRepeatCount);
      e.Style = Unquote(text.ReadLine(what));
      break;
    case Layout::Area:
    case Layout::Text: {
      const std::vector<int32_t> wh = text.ReadNumbers(2, what);
      e.Width = Checked(text, "width", wh[0], kMaxSide);
      e.Height = Checked(text, "height", wh[1], kMaxSide);
      // An area has no text style line in the file, so reading one here would swallow its flag or
      // closing line.
      e.TextStyle = kind.layout == Layout::Area ? std::string("Button text") : Unquote(text.ReadLine(what));
      break;
    }
  }
  ReadFlagLine(text, e, kind.layout, what);
  return e;
}

void ReadTemplates(std::vector<TUITemplate>& list, TDefinitionText& text) {
  std::string line;
  while (text.TryReadLine(line)) {
    // Text between templates is passed over until the next opening line.
    if (!StartsWith(line, "[TEMPLATE")) continue;
    TUITemplate t;
    // The name starts at character 11, after "[TEMPLATE ", and the length drops the closing
    // bracket: "[TEMPLATE abc]" has 14 characters, so 3 are kept.
    t.name = Slice(line, 11, static_cast<int64_t>(line.size()) - 11);
    const std::string what = "the template \"" + t.name + "\"";
    while (true) {
      const std::string current = text.ReadLine(what);
      // Lines that are neither an element header nor the end of the template are ignored.
      // ReadElement consumes the rest of its block, so this loop next sees the line after it.
      if (const KindInfo* kind = KindOfLine(current)) {
        t.elements.push_back(ReadElement(text, *kind, current));
      } else if (current == "[end TEMPLATE]") {
        break;
      }
    }
    // The template joins the list only after its end line, so a file that breaks off inside it
    // adds nothing for it.
    list.push_back(std::move(t));
  }
}

// --- UIComp ---

void ReadLooks(TDefinitionText& text) {
  std::string line;
  while (text.TryReadLine(line)) {
    if (Slice(line, 1, 7) != "[dialog") continue;
    TCompLook look;
    // "[dialog " has 8 characters, so the name starts at 9; "[dialog abc]" has 12, which leaves 3
    // for the name.
    look.name = Slice(line, 9, static_cast<int64_t>(line.size()) - 9);
    const std::string what = "the look \"" + look.name + "\"";
    const std::vector<int32_t> origin = text.ReadNumbers(2, what);
    look.originX = origin[0];
    look.originY = origin[1];
    // The skipped line is the one WriteUIComponents fills with "parts".
    text.ReadLine(what);
    while (true) {
      const std::string current = text.ReadLine(what);
      // Both markers are compared by their first five characters, so anything after them on the
      // line is ignored. Other lines between parts are skipped.
      if (Slice(current, 1, 5) == "[end]") break;
      if (Slice(current, 1, 5) != "[item") continue;
      TComp part;
      part.Image = Unquote(text.ReadLine(what));
      const std::vector<int32_t> xy = text.ReadNumbers(2, what);
      // Offsets from the origin in 64 bits: a part no screen can hold is an error.
      const int64_t x = int64_t{xy[0]} - origin[0], y = int64_t{xy[1]} - origin[1];
      // The check comes before the narrowing below. A coordinate of 2000000000 with an origin of
      // -2000000000 gives 4000000000, which 32 bits could not hold, and is refused here.
      if (x < -kMaxSide || x > kMaxSide) FailValue(text, "offset", x, -kMaxSide, kMaxSide);
      if (y < -kMaxSide || y > kMaxSide) FailValue(text, "offset", y, -kMaxSide, kMaxSide);
      part.X = static_cast<int32_t>(x);
      part.Y = static_cast<int32_t>(y);
      // The position line is read even when empty; it belongs to the part and is not a separator.
      part.Position = text.ReadLine(what);
      look.parts.push_back(std::move(part));
    }
    ToolkitState.UIComponents.push_back(std::move(look));
  }
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + " " + std::to_string(b); }

// Serves the three lists alike, since each entry type has a name member. It is a linear search, so
// the earlier of two entries with the same name hides the later.
template <class Entry>
const Entry* FindNamed(const std::vector<Entry>& list, std::string_view name) {
  for (const Entry& e : list)
    if (foundation::SameText(e.name, name)) return &e;
  return nullptr;
}

}  // namespace

std::string NationNameOf(int32_t uiType) {
  switch (uiType) {
    case 0: return "Alien";
    case 1: case 4: case 7: return "Amer";
    case 2: case 5: case 8: return "Rus";
    case 3: case 6: case 9: return "Arab";
    default: return {};
  }
}

std::string GetUINationName() { return NationNameOf(graphics::DisplayState.UIType); }

void LoadUISizes() {
  // The list is emptied before the file is opened, so a load that throws does not leave the
  // previous nation's sizes behind.
  ToolkitState.UISizes.clear();
  TDefinitionText text = TDefinitionText::Open("Interface\\" + GetUINationName() + "\\edit\\sizes.txt");
  ReadSizes(text);
}

void LoadUIDlgTemplates(std::vector<TUITemplate>& list) {
  list.clear();
  // The hook is optional and runs for type 0 only, after the list is emptied and before the file
  // is read.
  if (graphics::DisplayState.UIType == 0 && ToolkitHooks.templates_loaded_for_type_zero)
    ToolkitHooks.templates_loaded_for_type_zero();
  TDefinitionText text = TDefinitionText::Open("Interface\\UIDlg" + GetUINationName() + ".txt");
  ReadTemplates(list, text);
}

void LoadUIComponents() {
  ToolkitState.UIComponents.clear();
  TDefinitionText text = TDefinitionText::Open("Interface\\UIComp" + GetUINationName() + ".txt");
  ReadLooks(text);
}

// An exception in one step stops the later ones, whose lists then still hold the entries of the
// previous load.
void LoadNationFiles() {
  LoadUISizes();
  LoadUIDlgTemplates(ToolkitState.UITemplates);
  LoadUIComponents();
}

void LoadUISizesFromText(std::string_view text, std::string_view name) {
  ToolkitState.UISizes.clear();
  TDefinitionText reader(text, std::string(name));
  ReadSizes(reader);
}

void LoadUIDlgTemplatesFromText(std::vector<TUITemplate>& list, std::string_view text, std::string_view name) {
  list.clear();
  TDefinitionText reader(text, std::string(name));
  ReadTemplates(list, reader);
}

void LoadUIComponentsFromText(std::string_view text, std::string_view name) {
  ToolkitState.UIComponents.clear();
  TDefinitionText reader(text, std::string(name));
  ReadLooks(reader);
}

// The blank line at the end of each entry is the separator ReadSizes consumes, so it must stay.
std::string WriteUISizes(std::span<const TUISizeEntry> sizes) {
  std::string out;
  for (const TUISizeEntry& s : sizes)
    out += "Name=" + s.name + "\r\nWidth=" + std::to_string(s.size.Width) + "\r\nHeight=" +
           std::to_string(s.size.Height) + "\r\n\r\n";
  return out;
}

std::string WriteUIDlgTemplates(std::span<const TUITemplate> templates) {
  std::string out;
  const auto line = [&out](std::string_view s) { out += std::string(s) + "\r\n"; };
  for (const TUITemplate& t : templates) {
    line("[TEMPLATE " + t.name + "]");
    for (const OElement& e : t.elements) {
      // An element whose kind is not in the table is left out whole, because its line layout is
      // unknown.
      const KindInfo* kind = KindNamed(e.Kind);
      if (!kind) continue;
      line(std::string(kind->keyword) + " " + e.Name + "]");
      line(Pair(e.X, e.Y));
      // The order and number of lines here mirror the switch in ReadElement; a change to one needs
      // the same change in the other.
      switch (kind->layout) {
        case Layout::FrameFlow: line(Pair(e.CountX, e.CountY)); line(Quote(e.Style)); break;
        case Layout::Frame:
        case Layout::Combobox: line(Quote(e.Style)); break;
        case Layout::ButtonFlow:
          line(std::to_string(e.CountX));
          line(Quote(e.Style));
          line(Quote(e.TextStyle));
          break;
        case Layout::Button:
        case Layout::Checkbox: line(Quote(e.Style)); line(Quote(e.TextStyle)); break;
        case Layout::Scrollbar: line(std::to_string(e.CountX)); line(Quote(e.Style)); break;
        // The text style is not written, because ReadElement supplies it for an area.
        case Layout::Area: line(Pair(e.Width, e.Height)); break;
        case Layout::Text: line(Pair(e.Width, e.Height)); line(Quote(e.TextStyle)); break;
      }
      // A block has room for one flag line, so NotVisible goes ahead of NotEnabled when both are
      // set.
      if (IsFrame(kind->layout) && e.NoCenter) line("NoCenter");
      else if (!IsFrame(kind->layout) && e.NotVisible) line("NotVisible");
      else if (!IsFrame(kind->layout) && e.NotEnabled) line("NotEnabled");
      line("[end]");
    }
    line("[end TEMPLATE]");
    line("");
  }
  return out;
}

std::string WriteUIComponents(std::span<const TCompLook> looks) {
  std::string out;
  const auto line = [&out](std::string_view s) { out += std::string(s) + "\r\n"; };
  for (const TCompLook& look : looks) {
    line("[dialog " + look.name + "]");
    line(Pair(look.originX, look.originY));
    line("parts");
    for (const TComp& p : look.parts) {
      line("[item]");
      line(Quote(p.Image));
      // Parts hold offsets while the file holds absolute places. A part read at 130 with an origin
      // of 100 is kept as 30 and written as 130 again.
      line(Pair(p.X + look.originX, p.Y + look.originY));
      line(p.Position);
    }
    line("[end]");
    line("");
  }
  return out;
}

const TUITemplate* FindTemplate(std::string_view name) { return FindNamed(ToolkitState.UITemplates, name); }

// Gives only the parts; nullptr means no such look, while a look without parts gives an empty
// vector.
const std::vector<TComp>* FindLook(std::string_view name) {
  const TCompLook* look = FindNamed(ToolkitState.UIComponents, name);
  return look ? &look->parts : nullptr;
}

const TUISize* FindUISize(std::string_view name) {
  const TUISizeEntry* e = FindNamed(ToolkitState.UISizes, name);
  return e ? &e->size : nullptr;
}

void ClearInterfaceTemplates() {
  ToolkitState.UITemplates.clear();
  ToolkitState.UIComponents.clear();
  ToolkitState.UISizes.clear();
}

}  // namespace toolkit
