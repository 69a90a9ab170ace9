#include "tools/demo_shell_art.h"

#include <string>

#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::OElement;
using toolkit::TUIRect;

OElement ShellElement(const char* kind, const char* name, int32_t x, int32_t y) {
  OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  return e;
}
OElement ShellFrame(const char* name, int32_t x, int32_t y, int32_t cx, int32_t cy, const char* style) {
  OElement e = ShellElement("FrameFlow", name, x, y);
  e.CountX = cx;
  e.CountY = cy;
  e.Style = style;
  return e;
}
OElement ShellButton(const char* name, int32_t x, int32_t y, int32_t cx) {
  OElement e = ShellElement("ButtonFlow", name, x, y);
  e.CountX = cx;
  e.Style = "button";
  e.TextStyle = "Button text";
  return e;
}
OElement ShellText(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, const char* textStyle) {
  OElement e = ShellElement("Text", name, x, y);
  e.Width = w;
  e.Height = h;
  e.TextStyle = textStyle;
  return e;
}
OElement ShellArea(const char* name, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0) {
  OElement e = ShellElement("Area", name, x, y);
  e.Width = w;
  e.Height = h;
  return e;
}
OElement ShellCheckbox(const char* name, int32_t x, int32_t y) {
  OElement e = ShellElement("Checkbox", name, x, y);
  e.Style = "check";
  e.TextStyle = "CheckBox text";
  return e;
}
OElement ShellScrollbar(const char* name) {
  OElement e = ShellElement("Scrollbar", name, 0, 0);
  e.CountX = 1;
  e.Style = "scroll";
  return e;
}
// A list's look: its frame of list tiles, the bar and the lines' rectangle.
toolkit::TUITemplate ShellList(const std::string& name, int32_t cx, int32_t cy) {
  return {name,
          {ShellFrame("window", 0, 0, cx, cy, "list frame"), ShellScrollbar("scroll"),
           ShellText("strings", 8, 8, cx * 16, cy * 16, "Listbox text")}};
}

toolkit::TNamedColour ShellNamed(const char* name, uint32_t amer, uint32_t rus, const char* font) {
  toolkit::TNamedColour n;
  n.name = name;
  n.colour.Colors = {static_cast<int32_t>(amer), static_cast<int32_t>(amer), static_cast<int32_t>(rus),
                     static_cast<int32_t>(amer)};
  n.colour.Fonts = {font, font, font, font};
  return n;
}

toolkit::TUIParameterLines ShellBoth(const char* name, TUIRect at1024, TUIRect at800) {
  return {name, {{1, at1024}, {4, at800}}};
}

}  // namespace

std::vector<toolkit::TUITemplate> ShellTemplates() {
  std::vector<toolkit::TUITemplate> out;
  // The message log fills the face panel: the list on the left, the three
  // filter boxes and OK on the right (384 x 168 at 1024, 288 x 120 at 800).
  out.push_back({"1024_Log",
                 {ShellFrame("window", 0, 0, 15, 6, "800 dialog frame"), ShellArea("box", 8, 8),
                  ShellCheckbox("hide1", 272, 14), ShellCheckbox("hide2", 272, 40), ShellCheckbox("hide3", 272, 66),
                  ShellButton("ok", 296, 132, 3)}});
  out.push_back(ShellList("1024_Loglistbox", 14, 8));
  out.push_back({"800_Log",
                 {ShellFrame("window", 0, 0, 11, 4, "800 dialog frame"), ShellArea("box", 6, 4),
                  ShellCheckbox("hide1", 190, 8), ShellCheckbox("hide2", 190, 28), ShellCheckbox("hide3", 190, 48),
                  ShellButton("ok", 206, 88, 3)}});
  out.push_back(ShellList("800_Loglistbox", 9, 6));
  return out;
}

std::vector<toolkit::TNamedColour> ShellNamedColours() {
  const char* regular = "tahoma_bold_10";
  return {
      // The message log's kinds of lines.
      ShellNamed("Log dialogs", 0xF0F0F0, 0xF8F0E8, regular),
      ShellNamed("Log messages", 0xF0E090, 0xF0D890, regular),
      ShellNamed("Log hints", 0x90E8A0, 0x98E0A0, regular),
      ShellNamed("Log query", 0xFFB060, 0xFFB060, regular),
      ShellNamed("Log queryanswer", 0xA0C8FF, 0xA0C8FF, regular),
      ShellNamed("Log querychoosenanswer", 0xFFE040, 0xFFE040, regular),
  };
}

std::vector<toolkit::TUIParameterLines> ShellParameters() {
  // The message log's corner in the face panel.
  return {ShellBoth("LogForm", {0, 0, 0, 0}, {0, 0, 0, 0})};
}

std::vector<toolkit::TDataFile> ShellFiles() { return {}; }

}  // namespace demo
