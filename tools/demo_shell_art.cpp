#include "tools/demo_shell_art.h"

#include <string>

#include "foundation/text/texts_bin_writer.h"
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
  // The message log stands on the face panel and reaches up over the map: the
  // list across the top, the three filter boxes and OK under it (384 x 312 at
  // 1024, 312 x 264 at 800).
  out.push_back({"1024_Log",
                 {ShellFrame("window", 0, 0, 15, 12, "800 dialog frame"), ShellArea("box", 8, 8),
                  ShellCheckbox("hide1", 8, 276), ShellCheckbox("hide2", 128, 276), ShellCheckbox("hide3", 248, 276),
                  ShellButton("ok", 304, 274, 3)}});
  out.push_back(ShellList("1024_Loglistbox", 21, 15));
  out.push_back({"800_Log",
                 {ShellFrame("window", 0, 0, 12, 10, "800 dialog frame"), ShellArea("box", 6, 6),
                  ShellCheckbox("hide1", 8, 208), ShellCheckbox("hide2", 104, 208), ShellCheckbox("hide3", 200, 208),
                  ShellButton("ok", 236, 232, 3)}});
  out.push_back(ShellList("800_Loglistbox", 16, 11));
  // The help viewer, 696 x 504 in the menu mode: the chapter tree on the left,
  // the page on the right, Back, Forward and Done under the page.
  out.push_back({"Help",
                 {ShellFrame("window", 0, 0, 28, 20, "800 dialog frame"), ShellArea("listbox", 16, 20),
                  ShellArea("current help", 256, 20, 424, 420), ShellArea("listbox image", 264, 24, 408, 412),
                  ShellButton("back", 256, 456, 5), ShellButton("forward", 368, 456, 5),
                  ShellButton("done", 584, 456, 5)}});
  out.push_back(ShellList("Help listbox", 12, 26));
  // The mods window, 312 x 264 like the skirmish list: the list on the left, OK
  // at the top right and Cancel at the bottom right.
  out.push_back({"Mods",
                 {ShellFrame("window", 0, 0, 12, 10, "800 dialog frame"), ShellArea("listbox", 18, 24),
                  ShellButton("load", 196, 24, 5), ShellButton("cancel", 196, 216, 5)}});
  out.push_back(ShellList("Mods listbox", 8, 12));
  // The main menu's achievements panel, 264 x 408 like the menu: the list
  // (which the panel puts 86 pixels below its place here) under the panel's head.
  out.push_back({"ach", {ShellFrame("window", 0, 0, 10, 16, "800 dialog frame"), ShellArea("listbox", 18, 16)}});
  out.push_back(ShellList("ach listbox", 12, 16));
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
      // The help pages' fonts: normal, heading, link, bold, slanted, caption.
      ShellNamed("Help normal text", 0xE8ECF4, 0xF4ECE0, regular),
      ShellNamed("Help nadpis text", 0xFFE070, 0xFFC080, "tahoma_bold_13"),
      ShellNamed("Help target text", 0x70C8FF, 0x70C8FF, regular),
      ShellNamed("Help bold text", 0xFFFFFF, 0xFFFFFF, "tahoma_bold_11"),
      ShellNamed("Help italic text", 0xB8E0B0, 0xB8E0B0, regular),
      ShellNamed("Help caption text", 0xF0C860, 0xF0C860, "tahoma_bold_12"),
  };
}

std::vector<toolkit::TUIParameterLines> ShellParameters() {
  // The message log's corner in the face panel: its bottom on the panel's.
  return {ShellBoth("LogForm", {0, 168 - 312, 0, 0}, {0, 132 - 264, 0, 0})};
}

namespace {

std::string ShellBytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The help file: one section a line, in the help tag language. Upper-case
// picture tags skip the character after their word, hence the two blanks.
const char16_t* const kHelpSections[] = {
    u"1.<H>1. Getting started</H>Welcome to the valley. Each chapter of this help is one line of the tree on the "
    u"left: click one to read it, double-click it to open its sections. Blue words are links; "
    u"<GOTO 2.1. >select and move</GOTO> is a good place to begin.<BR><IMAGE:  Valley>"
    u"<I>The valley seen from the southern hills.</I><BR>",
    u"1.1.<H>1.1. The main menu</H>The main menu starts a <B>skirmish</B>, a campaign or a multiplayer game, sets the "
    u"options, switches the mods and shows the credits. Its first button chooses the player's profile.<BR>",
    u"1.2.<H>1.2. A skirmish</H>Pick a mission in the skirmish list and press OK. The loading screen shows while the "
    u"valley is prepared; then your side's people stand near their base. The <GOTO 3. >keys</GOTO> chapter lists "
    u"what the keyboard does.<BR>",
    u"2.<H>2. Your side</H>Your people and vehicles do what you tell them; the computer players command "
    u"the other sides.<BR>",
    u"2.1.<H>2.1. Select and move</H><ICON:  Pointer>Left-click a person of your side to select it. Shift and "
    u"a click adds to the selection, a drag selects everything in its box. Right-click a free hex and the selection "
    u"walks there.<BR>Tab selects your next person.<BR>",
    u"2.2.<H>2.2. Buildings</H>Every base has these buildings:<BR><TABWIDTH: 30 70><TABLE><TR><TD><B>Building</B>"
    u"</TD><TD><B>What it does</B></TD></TR><TR><TD>Depot</TD><TD>Stores the crates your people bring in.</TD></TR>"
    u"<TR><TD>Power plant</TD><TD>Gives the base its power.</TD></TR><TR><TD>Factory</TD><TD>Makes vehicles.</TD>"
    u"</TR><TR><TD>Laboratory</TD><TD>Researches new technologies.</TD></TR></TABLE>Back to "
    u"<GOTO 1. >getting started</GOTO>.<BR>",
    u"3.<H>3. Keys</H><TABWIDTH: 25 75><TABLE><TR><TD><CAPTION>Key</CAPTION></TD><TD><CAPTION>What it does</CAPTION>"
    u"</TD></TR><TR><TD>F1</TD><TD>This help.</TD></TR><TR><TD>F2, F3</TD><TD>Save and load a game.</TD></TR>"
    u"<TR><TD>Space</TD><TD>Pause the game.</TD></TR><TR><TD>L</TD><TD>The message log.</TD></TR><TR><TD>Esc</TD>"
    u"<TD>The file menu.</TD></TR></TABLE>",
};

std::string HelpFile() {
  std::u16string text;
  for (const char16_t* line : kHelpSections) text += std::u16string(line) + u"\r\n";
  return ShellBytes(foundation::BuildUtf16File(text));
}

// The valley from the hills: sky, two ridges, the lake and the base.
Picture HelpValley() {
  Picture p(360, 150, {120, 160, 210});
  p.Fill(0, 60, 360, 90, {70, 110, 60});
  p.Triangle(-40, 90, 110, 20, 260, 90, {90, 100, 110});
  p.Triangle(150, 95, 280, 35, 420, 95, {80, 92, 104});
  p.Fill(0, 88, 360, 62, {64, 118, 56});
  p.Triangle(40, 140, 150, 104, 240, 140, {60, 110, 170});
  p.Fill(250, 110, 24, 16, {150, 120, 90});
  p.Fill(282, 114, 18, 12, {170, 140, 100});
  p.Frame(0, 0, 360, 150, {20, 24, 32});
  return p;
}

// The pointer beside the text about selecting: an arrow on black.
Picture HelpPointer() {
  Picture p(32, 40, kBlack);
  p.Triangle(4, 2, 4, 30, 24, 22, {240, 240, 240});
  p.Fill(11, 24, 5, 12, {240, 240, 240});
  return p;
}

// What a missing picture shows.
Picture HelpNoPicture() {
  Picture p(32, 32, {40, 40, 48});
  p.Frame(0, 0, 32, 32, {200, 60, 60});
  p.Line(4, 4, 27, 27, 2, {200, 60, 60});
  p.Line(27, 4, 4, 27, 2, {200, 60, 60});
  return p;
}

// The credits' background: a night sky over the valley, its lake in the middle
// of the lower half.
Picture CreditsBackground() {
  Picture p(800, 600, {6, 8, 20});
  for (int y = 0; y < 360; y += 8) p.Fill(0, y, 800, 8, {6 + y / 24, 8 + y / 20, 20 + y / 10});
  uint32_t seed = 12345;
  for (int i = 0; i < 120; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % 800);
    seed = seed * 1103515245u + 12345u;
    p.Set(x, static_cast<int>((seed >> 8) % 330), {200, 210, 240});
  }
  p.Triangle(-100, 420, 220, 250, 520, 420, {22, 30, 34});
  p.Triangle(300, 430, 600, 270, 900, 430, {18, 26, 30});
  p.Fill(0, 420, 800, 180, {16, 24, 20});
  p.Triangle(120, 560, 400, 455, 680, 560, {26, 44, 80});
  return p;
}

// The water of the background: the lake's pixels, everything else black.
Picture CreditsWaterMask() {
  Picture p(800, 600, kBlack);
  p.Triangle(120, 560, 400, 455, 680, 560, {40, 70, 120});
  return p;
}

// The two logos of the credits' bar, 100 x 60, plain and selected.
Picture CreditsLogo(bool second, bool selected) {
  const Rgb ring = selected ? Rgb{255, 220, 90} : Rgb{150, 150, 160};
  Picture p(100, 60, kBlack);
  p.Frame(4, 4, 92, 52, ring);
  if (second) {
    p.Fill(24, 18, 52, 8, ring);
    p.Fill(24, 34, 52, 8, ring);
  } else {
    p.Triangle(50, 12, 22, 48, 78, 48, ring);
  }
  return p;
}

}  // namespace

std::vector<toolkit::TDataFile> ShellFiles() {
  return {{"Interface\\CreditsBk.tga", ShellBytes(CreditsBackground().Tga())},
          {"Interface\\CreditsBkMask.tga", ShellBytes(CreditsWaterMask().Tga())},
          {"Interface\\black_vesnologo.tga", ShellBytes(CreditsLogo(false, false).Tga())},
          {"Interface\\black_vesnologo_sel.tga", ShellBytes(CreditsLogo(false, true).Tga())},
          {"Interface\\black_qmslogo.tga", ShellBytes(CreditsLogo(true, false).Tga())},
          {"Interface\\black_qmslogo_selected.tga", ShellBytes(CreditsLogo(true, true).Tga())},
          {"Interface\\Help\\Help.wri", HelpFile()},
          {"Interface\\help\\Images\\Valley.tga", ShellBytes(HelpValley().Tga())},
          {"Interface\\help\\Images\\Pointer.tga", ShellBytes(HelpPointer().Tga())},
          {"Interface\\help\\Images\\NoImg.tga", ShellBytes(HelpNoPicture().Tga())}};
}

}  // namespace demo
