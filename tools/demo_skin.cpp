/*
 * Draws and assembles the demo skin in memory, then turns it into a list of named files that can
 * be written to a folder. Each nation gets window templates, looks made of small pictures, and the
 * sizes of those pictures; the colours and window places are shared by the nations. Looks both
 * describes the looks and draws their pictures into a NationArt, so it must run before the
 * pictures are read. DemoSkin takes the picture sizes from it, while DemoSkinPictures runs it
 * again to encode the same pictures. DemoSkinFiles joins these with the lists from the other demo
 * art sources, and WriteDataFiles stores the result.
 */
#include "tools/demo_skin.h"

#include <algorithm>
#include <exception>
#include <map>

#include "tools/demo_campaign_art.h"
#include "tools/demo_team_art.h"
#include "tools/demo_review_art.h"
#include "tools/demo_files.h"
#include "tools/demo_game_screen_art.h"
#include "tools/demo_info_panel_art.h"
#include "tools/demo_menu_art.h"
#include "tools/demo_multi_art.h"
#include "tools/demo_shell_art.h"
#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::OElement;
using toolkit::TComp;
using toolkit::TCompLook;
using toolkit::TDataFile;
using toolkit::TUITemplate;

// --- Colours and fonts ---

struct NationColours {
  // One value for each nation that has its own art; Named spreads the two over the four colour
  // columns.
  uint32_t amer, rus;
};

// Builds one colour entry. For example {0xF0F0FF, 0xFFF0D8} becomes the columns F0F0FF, F0F0FF,
// FFF0D8, F0F0FF. The values used here stay within 24 bits, so the casts to a signed type keep
// them unchanged.
toolkit::TNamedColour Named(const char* name, NationColours c, const char* font) {
  toolkit::TNamedColour n;
  n.name = name;
  // Column 0 (the alien look) and 3 (Arabian) take the American values.
  n.colour.Colors = {static_cast<int32_t>(c.amer), static_cast<int32_t>(c.amer), static_cast<int32_t>(c.rus),
                     static_cast<int32_t>(c.amer)};
  // The font does not depend on the nation, so one name fills the four columns.
  n.colour.Fonts = {font, font, font, font};
  return n;
}

// The basic colour table. Templates refers to these entries by name as text styles, so renaming
// one here means changing the elements that use it too.
std::vector<toolkit::TNamedColour> NamedColours() {
  const char* regular = "tahoma_bold_10";
  return {
      Named("Button text", {0xF0F0FF, 0xFFF0D8}, regular),
      Named("Button text hi-light", {0xFFD040, 0xFFD040}, regular),
      Named("Button text disable", {0x8890A0, 0xA09080}, regular),
      Named("Button text hi-light disable", {0xA0A0A0, 0xA0A0A0}, regular),
      Named("Label text", {0xE0E8FF, 0xFFE8D0}, regular),
      Named("Label text hi-light", {0xFFD040, 0xFFD040}, regular),
      Named("Label text outline", {0x000000, 0x000000}, regular),
      Named("CheckBox text", {0xE0E8FF, 0xFFE8D0}, regular),
      Named("Listbox text", {0xD0E0FF, 0xFFE0C0}, regular),
      Named("Listbox back", {0x3060B0, 0xB04828}, regular),
      Named("Edit text", {0xFFFFFF, 0xFFFFE0}, regular),
      Named("Dialog title", {0xFFE070, 0xFFC080}, "tahoma_bold_12"),
      // The diplomacy window's attitudes: friend, neutral and enemy.
      Named("Friend", {0x60E060, 0x60E060}, regular),
      Named("Neutral", {0xE0E0E0, 0xE0E0E0}, regular),
      Named("Enemy", {0xFF6050, 0xFF6050}, regular),
      // The mission objectives' lines: new, old, the caption and struck out.
      Named("Mis. obj. new text", {0xFFFFFF, 0xFFFFFF}, regular),
      Named("Mis. obj. old text", {0xB0B8C8, 0xC8B8B0}, regular),
      Named("Mis. obj. caption text", {0xFFE070, 0xFFC080}, "tahoma_bold_12"),
      Named("Mis. obj. outstriked text", {0x808890, 0x908880}, regular),
      Named("ToolTip text", {0x000000, 0x000000}, regular),
      // The game screen's text layers and its command hint.
      Named("GameScreen Vypisy text", {0xE8E8E8, 0xE8E8E8}, regular),
      Named("GameScreen Hint Label text", {0xDFDFDF, 0xDFDFDF}, regular),
      Named("GameScreen Hint Label text hi-light", {0xFF0000, 0xFF0000}, regular),
      Named("GameScreen Hint Label text outline", {0x000000, 0x000000}, regular),
      // The face bar's frames around selected and main units and its flash.
      Named("FacePanel Selection Frame1", {0x60C060, 0x60C060}, regular),
      Named("FacePanel Selection Frame2", {0xF0F060, 0xF0F060}, regular),
      Named("FacePanel Flash", {0xFFFFFF, 0xFFFFFF}, regular),
      // The face bar's highlights 1..3 (4 is always yellow): hit, alert, done.
      Named("FacePanel Flash1", {0xFF4030, 0xFF4030}, regular),
      Named("FacePanel Flash2", {0xFF9020, 0xFF9020}, regular),
      Named("FacePanel Flash3", {0x40E0FF, 0x40E0FF}, regular),
      // The loading screen's phase line.
      Named("Loading Label text", {0xE0E8FF, 0xFFE8D0}, "tahoma_bold_12"),
      Named("Loading Label text hi-light", {0xFFD040, 0xFFD040}, "tahoma_bold_12"),
      Named("Loading Label text outline", {0x000000, 0x000000}, "tahoma_bold_12"),
      Named("novej font 640 text", {0xE0E8FF, 0xFFE8D0}, regular),
      Named("novej font 800 text", {0xE0E8FF, 0xFFE8D0}, "tahoma_bold_12"),
      Named("novej font 1024 text", {0xE0E8FF, 0xFFE8D0}, "tahoma_bold_12"),
      // The info panel's texts at each width.
      Named("InfoPanel Text", {0xE8ECF4, 0xF4ECE0}, regular),
      Named("InfoPanel 800 Text", {0xE8ECF4, 0xF4ECE0}, regular),
      Named("InfoPanel 640 Text", {0xE8ECF4, 0xF4ECE0}, regular),
      // The corner marks of the view on the minimap.
      Named("Minimap Frame", {0xF0F0F0, 0xF0F0F0}, regular),
  };
}

// --- Templates ---

OElement Element(const char* kind, const char* name, int32_t x, int32_t y) {
  // Sets just the fields that the element kinds share. The rest keep the defaults of OElement
  // until one of the helpers below fills in what its kind needs.
  OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  return e;
}
// The counts are tiles between the corners, not pixels. With the 16-pixel corners and 32-pixel
// tiles of "dialog frame", 12 x 9 gives 12 * 32 + 2 * 16 = 416 by 9 * 32 + 2 * 16 = 320 pixels.
OElement FrameFlow(const char* name, int32_t x, int32_t y, int32_t cx, int32_t cy, const char* style) {
  OElement e = Element("FrameFlow", name, x, y);
  e.CountX = cx;
  e.CountY = cy;
  e.Style = style;
  return e;
}
// Has no tile counts: the style is a look made of one picture, such as "edit", which is 140 x 22.
OElement Frame(const char* name, int32_t x, int32_t y, const char* style) {
  OElement e = Element("Frame", name, x, y);
  e.Style = style;
  return e;
}
// Unlike a FrameFlow, the size is given in pixels. The text style is the name of a colour entry,
// which brings its font with it.
OElement Text(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, const char* textStyle) {
  OElement e = Element("Text", name, x, y);
  e.Width = w;
  e.Height = h;
  e.TextStyle = textStyle;
  return e;
}
// The count is the number of 16-pixel middle tiles between two 8-pixel caps, so 4 gives a button 4
// * 16 + 2 * 8 = 80 pixels wide and 5 gives 96.
OElement ButtonFlow(const char* name, int32_t x, int32_t y, int32_t cx) {
  OElement e = Element("ButtonFlow", name, x, y);
  e.CountX = cx;
  e.Style = "button";
  e.TextStyle = "Button text";
  return e;
}
// The style is the stem of several look names: Looks adds " ub", " db", " slider" and "
// sliderback" to "scroll" and "hscroll". Place and length are defaults here, which the options
// screen's sliders replace.
OElement Scrollbar(const char* name, const char* style) {
  OElement e = Element("Scrollbar", name, 0, 0);
  e.CountX = 1;
  e.Style = style;
  return e;
}
// Looks makes "combo" for the field and "combo db" for its drop button, so a different style needs
// both.
OElement Combobox(const char* name, int32_t x, int32_t y) {
  OElement e = Element("Combobox", name, x, y);
  e.Style = "combo";
  return e;
}
// The style is the look of the empty box; Looks adds " on", " disable" and " disable on" for the
// other states.
OElement Checkbox(const char* name, int32_t x, int32_t y) {
  OElement e = Element("Checkbox", name, x, y);
  e.Style = "check";
  e.TextStyle = "CheckBox text";
  return e;
}

// Takes no nation, so the nations share the same layouts and differ in their looks alone. Names
// with a size prefix exist once per screen size; the others have one layout for both.
std::vector<TUITemplate> Templates() {
  std::vector<TUITemplate> out;
  for (const bool big : {true, false}) {
    // These prefixes must stay the same as the ones DemoTemplatePrefix returns.
    const std::string p = big ? "1024_" : "800_";
    const char* frame = big ? "dialog frame" : "800 dialog frame";
    if (big) {
      // The frame comes to 416 x 320, the size given for DemoDialog in DemoSkin, so the two must
      // change together. The 80-pixel buttons at 88 and 248 leave 88 pixels free on both sides.
      // The names frame is 6 * 16 + 2 * 8 = 112 by 96, and its strings fill the 96 x 80 inside the
      // 8-pixel border.
      out.push_back({p + "Demo dialog",
                     {FrameFlow("frame", 0, 0, 12, 9, frame), Text("title", 16, 10, 384, 20, "Dialog title"),
                      FrameFlow("names", 24, 44, 6, 5, "list frame"), Scrollbar("scroll", "scroll"),
                      Text("strings", 8, 8, 96, 80, "Listbox text"), Combobox("speed", 200, 44),
                      Text("caption", 6, 3, 128, 16, "Edit text"), Frame("edit", 200, 104, "edit"),
                      Checkbox("sound", 200, 160), ButtonFlow("ok", 88, 272, 4), ButtonFlow("cancel", 248, 272, 4)}});
      out.push_back({p + "Demo listbox",
                     {FrameFlow("window", 0, 0, 6, 4, "list frame"), Scrollbar("scroll", "scroll"),
                      Text("strings", 8, 8, 96, 64, "Listbox text")}});
      // 8 x 3 tiles give 8 * 32 + 32 = 288 by 128, the size of DemoMessage in DemoSkin. The
      // 80-pixel button at 104 is centred in it.
      out.push_back({p + "Demo message",
                     {FrameFlow("frame", 0, 0, 8, 3, frame), Text("text", 16, 16, 256, 60, "Label text"),
                      ButtonFlow("ok", 104, 92, 4)}});
    } else {
      // The smaller frame has 12-pixel corners and 24-pixel tiles, so the same 12 x 9 counts give
      // 312 x 240. Buttons, list frames and combo boxes keep their pixel sizes at both
      // resolutions, which is why the names frame has fewer tiles while the buttons still have 4.
      out.push_back({p + "Demo dialog",
                     {FrameFlow("frame", 0, 0, 12, 9, frame), Text("title", 12, 7, 288, 18, "Dialog title"),
                      FrameFlow("names", 18, 32, 4, 4, "list frame"), Scrollbar("scroll", "scroll"),
                      Text("strings", 8, 8, 64, 64, "Listbox text"), Combobox("speed", 150, 32),
                      Text("caption", 6, 3, 128, 16, "Edit text"), Frame("edit", 150, 76, "edit"),
                      Checkbox("sound", 150, 120), ButtonFlow("ok", 56, 200, 4), ButtonFlow("cancel", 176, 200, 4)}});
      out.push_back({p + "Demo listbox",
                     {FrameFlow("window", 0, 0, 4, 4, "list frame"), Scrollbar("scroll", "scroll"),
                      Text("strings", 8, 8, 64, 64, "Listbox text")}});
      // Gives 8 * 24 + 24 = 216 by 96, again the DemoMessage size for this resolution, with the
      // button centred at 68.
      out.push_back({p + "Demo message",
                     {FrameFlow("frame", 0, 0, 8, 3, frame), Text("text", 12, 12, 192, 44, "Label text"),
                      ButtonFlow("ok", 68, 66, 4)}});
    }
  }
  // The command panel's factory combo boxes and their drop-down lists.
  for (const char* p : {"1024_", "800_"}) {
    // The numbers are the same for both prefixes, as the combo box picture has one size.
    out.push_back({std::string(p) + "Factory combobox",
                   {Combobox("combobox", 0, 0), Text("caption", 6, 3, 96, 14, "Edit text")}});
    out.push_back({std::string(p) + "Factory listbox",
                   {FrameFlow("window", 0, 0, 6, 4, "list frame"), Scrollbar("scroll", "scroll"),
                    Text("strings", 8, 8, 96, 64, "Listbox text")}});
  }
  out.push_back({"Tree", {Scrollbar("Vscroll", "scroll"), Scrollbar("Hscroll", "hscroll")}});
  // The game screen's speed bar.
  out.push_back({"Speed", {Scrollbar("scroll", "hscroll")}});
  // The menus.
  const std::vector<TUITemplate> menus = MenuTemplates();
  // The list is held in a variable because begin and end must come from the same vector; calling
  // the function once for each would give iterators into two different ones. The same holds for
  // the lists below and in DemoSkin.
  out.insert(out.end(), menus.begin(), menus.end());
  const std::vector<TUITemplate> multiplayer = MultiplayerTemplates();
  out.insert(out.end(), multiplayer.begin(), multiplayer.end());
  const std::vector<TUITemplate> shell = ShellTemplates();
  out.insert(out.end(), shell.begin(), shell.end());
  const std::vector<TUITemplate> campaign = CampaignTemplates();
  out.insert(out.end(), campaign.begin(), campaign.end());
  const std::vector<TUITemplate> team = TeamTemplates();
  out.insert(out.end(), team.begin(), team.end());
  const std::vector<TUITemplate> review = ReviewTemplates();
  out.insert(out.end(), review.begin(), review.end());
  // The saved-game list, 504 x 360: the list and the preview side by side, the
  // sort boxes under the preview, the name edit under the list, the buttons at
  // the bottom.
  OElement picture = Element("Area", "picture", 262, 40);
  // Element sets no size, so it is set by hand. From 262 the area runs to 262 + 224 = 486, which
  // leaves 18 pixels of the 504-pixel window, the same margin as left of the list.
  picture.Width = 224;
  picture.Height = 168;
  out.push_back({"Load",
                 {FrameFlow("window", 0, 0, 20, 14, "800 dialog frame"), Text("caption", 16, 10, 472, 20, "Dialog title"),
                  Element("Area", "listbox", 18, 40), picture, Checkbox("sort by description", 262, 218),
                  Checkbox("sort by campaign&mission", 262, 244), Checkbox("sort by date", 262, 270),
                  Element("Area", "edit", 18, 262), ButtonFlow("load", 18, 312, 5), ButtonFlow("delete", 190, 312, 5),
                  ButtonFlow("back", 372, 312, 5)}});
  out.push_back({"Load listbox",
                 {FrameFlow("window", 0, 0, 12, 10, "list frame"), Scrollbar("scroll", "scroll"),
                  Text("strings", 8, 8, 192, 176, "Listbox text")}});
  out.push_back({"Load edit", {Frame("window", 0, 0, "edit"), Text("caption", 6, 3, 200, 16, "Edit text")}});
  // The in-game dialogs: the query grows down from its text box, the
  // objectives from their frame; the forms place the buttons at the bottom.
  out.push_back({"Query",
                 {FrameFlow("window", 0, 0, 12, 3, "800 dialog frame"), Text("textbox", 16, 16, 280, 40, "Label text"),
                  ButtonFlow("button", 16, 0, 4)}});
  out.push_back({"Mission objectives",
                 {FrameFlow("window", 0, 0, 18, 4, "800 dialog frame"), ButtonFlow("continue", 60, 0, 5),
                  ButtonFlow("endmission", 260, 0, 5)}});
  // The options screen, 504 x 456: sound on the left, picture and game on the
  // right, the unit switches below, OK and Cancel at the bottom.
  // A slider 200 pixels long: its two 16-pixel arrows and 42 tiles of the
  // 4-pixel track between them (a scroll bar's element gives its length as the
  // track's tile count).
  const auto slider = [](const char* name, int32_t x, int32_t y) {
    OElement e = Scrollbar(name, "hscroll");
    e.X = x;
    e.Y = y;
    // The 16 and the 4 are the sizes of the arrow and track pictures drawn in Looks and must
    // follow them. The division leaves no remainder; a length that did not fit whole tiles would
    // come out shorter than asked.
    e.CountX = (200 - 2 * 16) / 4;
    return e;
  };
  // The sliders end at 24 + 200 = 224 and 272 + 200 = 472, so the columns do not meet. The
  // 96-pixel buttons at 100 and 308 leave 100 pixels free on both sides.
  out.push_back({"Options",
                 {FrameFlow("window", 0, 0, 20, 18, "800 dialog frame"), Text("Soundopts", 16, 12, 200, 20, "Dialog title"),
                  slider("music", 24, 60), slider("effects", 24, 108), slider("speech", 24, 156),
                  Text("Graficopts", 264, 12, 200, 20, "Dialog title"), slider("gamma", 272, 60), slider("bri", 272, 108),
                  // The first unit switch's caption runs on under the right
                  // column: the unit switches start below the subtitles switch.
                  Text("Gameopts", 264, 134, 200, 20, "Dialog title"), slider("speed", 272, 180),
                  Checkbox("subtitles", 272, 204), Text("Unitopts", 16, 210, 200, 20, "Dialog title"),
                  Checkbox("automission objectives", 24, 238), Checkbox("runawaywounded", 24, 262),
                  Checkbox("runawaynoncombat", 24, 286), Checkbox("runawayvehicles", 24, 310),
                  Text("unitlabel", 24, 340, 456, 40, "Label text"), Text("scrolltext", 0, 0, 0, 0, "Label text"),
                  ButtonFlow("ok", 100, 404, 5), ButtonFlow("cancel", 308, 404, 5)}});
  // The side choice: a 264 x 264 frame in the middle of its 800 x 600 window.
  out.push_back({"Choose side",
                 {FrameFlow("window", 268, 168, 10, 10, "800 dialog frame"), ButtonFlow("amer", 288, 192, 13),
                  ButtonFlow("rus", 288, 236, 13), ButtonFlow("arab", 288, 280, 13), ButtonFlow("load", 288, 324, 13),
                  ButtonFlow("cancel", 288, 380, 13), Text("why", 268, 440, 264, 40, "Label text")}});
  return out;
}

// --- Looks and their pictures ---

struct Palette {
  // The roles in the drawing: light for top and left edges, base for bottom and right bands, dark
  // for outlines and sunken areas, fill for the inside of dialogs, accent for marks and sliders,
  // face for buttons.
  Rgb base, light, dark, fill, accent, face;
};
const Palette kAmer{{40, 64, 120}, {150, 180, 235}, {12, 18, 40}, {22, 34, 72}, {240, 205, 80}, {56, 92, 160}};
const Palette kRus{{118, 52, 36}, {235, 165, 112}, {42, 16, 10}, {66, 28, 20}, {245, 212, 92}, {150, 68, 44}};

// The pictures and sizes of one nation, collected while its looks are made.
class NationArt {
 public:
  explicit NationArt(const Palette& p) : p_(p) {}
  // A name that is already there keeps its first picture and the new one is dropped without
  // notice, so picture names must be unique within a nation.
  void Add(const std::string& name, const Picture& picture) { pictures_.emplace(name, picture); }
  const Palette& palette() const { return p_; }
  // The map is sorted by name, so sizes and files come out in the same order on each run, whatever
  // the order of drawing.
  const std::map<std::string, Picture>& pictures() const { return pictures_; }

 private:
  Palette p_;
  std::map<std::string, Picture> pictures_;
};

// The position says which part of the look the picture fills, such as "Left top". Looks made of a
// single picture pass an empty position, except for the scroll bar tracks.
TComp Part(int32_t x, int32_t y, const std::string& position, const std::string& image) { return {x, y, position, image}; }

// A nine-slice frame: corners c x c, tiles t wide (or high). The outer edge has a
// dark line and a light band; the inside is the fill.
TCompLook NineSlice(NationArt& art, const std::string& look, const std::string& prefix, int c, int t, Rgb inner) {
  const Palette& p = art.palette();
  // Draws one slice; the flags tell which of its sides lie on the outside of the frame. Left and
  // right are drawn after top and bottom, so their bands cover the others where they meet in a
  // corner.
  const auto piece = [&](int w, int h, bool top, bool bottom, bool left, bool right) {
    Picture pic(w, h, inner);
    // A quarter of the corner, but at least 2 pixels, so that the light band still shows beside
    // the 1-pixel dark line: corners of 16, 12 and 8 give 4, 3 and 2.
    const int band = std::max(2, c / 4);
    // The comma keeps both fills under the one condition. The dark line comes second because it
    // lies on top of the band.
    if (top) pic.Fill(0, 0, w, band, p.light), pic.Fill(0, 0, w, 1, p.dark);
    if (bottom) pic.Fill(0, h - band, w, band, p.base), pic.Fill(0, h - 1, w, 1, p.dark);
    if (left) pic.Fill(0, 0, band, h, p.light), pic.Fill(0, 0, 1, h, p.dark);
    if (right) pic.Fill(w - band, 0, band, h, p.base), pic.Fill(w - 1, 0, 1, h, p.dark);
    return pic;
  };
  struct Slice {
    const char* suffix;
    const char* position;
    int x, y, w, h;
    bool top, bottom, left, right;
  };
  // The slices form a sample frame with one tile per side. For c = 16 and t = 32 the columns and
  // rows start at 0, 16 and 48 and the whole is 64 x 64.
  const Slice slices[] = {
      {"lt", "Left top", 0, 0, c, c, true, false, true, false},
      {"t", "Middle top", c, 0, t, c, true, false, false, false},
      {"rt", "Right top", c + t, 0, c, c, true, false, false, true},
      {"l", "Left middle", 0, c, c, t, false, false, true, false},
      {"c", "Middle middle", c, c, t, t, false, false, false, false},
      {"r", "Right middle", c + t, c, c, t, false, false, false, true},
      {"lb", "Left bottom", 0, c + t, c, c, false, true, true, false},
      {"b", "Middle bottom", c, c + t, t, c, false, true, false, false},
      {"rb", "Right bottom", c + t, c + t, c, c, false, true, false, true},
  };
  TCompLook l{look, {}, 100, 50};
  for (const Slice& s : slices) {
    // The prefix "dlg_" and the suffix "lt" give "dlg_lt". Frames need different prefixes, or the
    // second one would keep the pictures of the first.
    const std::string image = prefix + s.suffix;
    art.Add(image, piece(s.w, s.h, s.top, s.bottom, s.left, s.right));
    l.parts.push_back(Part(s.x, s.y, s.position, image));
  }
  return l;
}

// A light top and left with a dark bottom and right make the button look raised. A middle piece
// passes false for both sides, so it repeats without seams.
Picture ButtonPiece(int w, int h, Rgb face, const Palette& p, bool left, bool right) {
  Picture pic(w, h, face);
  pic.Fill(0, 0, w, 2, p.light);
  pic.Fill(0, h - 2, w, 2, p.dark);
  // The corner pixels take the dialog's fill colour, which makes the button look rounded on a
  // dialog. They are set last because the edge fills would cover them.
  if (left) pic.Fill(0, 0, 2, h, p.light), pic.Set(0, 0, p.fill), pic.Set(0, h - 1, p.fill);
  if (right) pic.Fill(w - 2, 0, 2, h, p.dark), pic.Set(w - 1, 0, p.fill), pic.Set(w - 1, h - 1, p.fill);
  return pic;
}

// Rounds down and limits the upper end alone, so the percentage must not be negative. For example
// 72 at 120 percent gives 86, and 200 at 140 percent would give 280 and is held at 255.
Rgb Scale(Rgb c, int percent) {
  const auto s = [&](int v) { return std::min(255, v * percent / 100); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Has two results: the returned looks, and the pictures added to art under the names that the
// looks use. A part's image name must match an added picture, since the sizes and files are made
// from art.
std::vector<TCompLook> Looks(NationArt& art) {
  const Palette& p = art.palette();
  std::vector<TCompLook> looks;
  // The corner and tile sizes given here fix what the tile counts in Templates mean in pixels.
  // Changing them resizes the windows built from these frames, while the texts and buttons inside
  // stay where they are.
  looks.push_back(NineSlice(art, "dialog frame", "dlg_", 16, 32, p.fill));
  looks.push_back(NineSlice(art, "800 dialog frame", "dlg8_", 12, 24, p.fill));
  looks.push_back(NineSlice(art, "list frame", "lst_", 8, 16, p.dark));

  // Buttons: a left cap, a repeated middle and a right cap per state.
  const struct {
    // The first look is the style that ButtonFlow sets and the others add a state to it. The tag
    // keeps the picture names of the states apart.
    const char* look;
    const char* tag;
    Rgb face;
  } states[] = {{"button", "n", p.face},
                {"button click", "c", Scale(p.face, 60)},
                {"button over", "o", Scale(p.face, 140)},
                {"button disable", "d", {96, 96, 100}}};
  for (const auto& s : states) {
    // The tag "n" gives the pictures "btn_n_l", "btn_n_m" and "btn_n_r".
    const std::string base = std::string("btn_") + s.tag;
    art.Add(base + "_l", ButtonPiece(8, 24, s.face, p, true, false));
    art.Add(base + "_m", ButtonPiece(16, 24, s.face, p, false, false));
    art.Add(base + "_r", ButtonPiece(8, 24, s.face, p, false, true));
    // The offsets follow the widths above: the middle starts after the 8-pixel cap and the right
    // cap at 8 + 16 = 24.
    looks.push_back({s.look, {Part(0, 0, "Left top", base + "_l"), Part(8, 0, "Middle top", base + "_m"),
                              Part(24, 0, "Right top", base + "_r")}, 10, 10});
  }

  // Check boxes, 16 x 16 at 1024 and 12 x 12 at 800.
  for (const int size : {16, 12}) {
    const std::string res = size == 16 ? "1024" : "800";
    const auto box = [&](bool on, bool enabled) {
      // A disabled box uses fixed greys, so it looks the same for both nations.
      Picture pic(size, size, enabled ? p.dark : Rgb{60, 60, 64});
      pic.Frame(0, 0, size, size, enabled ? p.light : Rgb{120, 120, 120});
      if (on) {
        const Rgb mark = enabled ? p.accent : Rgb{150, 150, 150};
        // The tick is two strokes that share a point. At size 16 they run from (3, 8) to (7, 12)
        // and on to (12, 3); at size 12 from (3, 6) to (5, 8) and on to (8, 3).
        pic.Line(3, size / 2, size / 2 - 1, size - 4, 2, mark);
        pic.Line(size / 2 - 1, size - 4, size - 4, 3, 2, mark);
      }
      return pic;
    };
    art.Add(res + "_chk_off", box(false, true));
    art.Add(res + "_chk_on", box(true, true));
    art.Add(res + "_chk_dis", box(false, false));
    art.Add(res + "_chk_dis_on", box(true, false));
  }
  for (const auto& [look, image] : std::vector<std::pair<std::string, std::string>>{
           {"check", "1024_chk_off"}, {"check on", "1024_chk_on"},
           {"check disable", "1024_chk_dis"}, {"check disable on", "1024_chk_dis_on"}})
    looks.push_back({look, {Part(0, 0, "", image)}, 0, 0});

  // Scroll bars: arrow buttons, a slider and a small back tile repeated along the bar.
  const auto arrow = [&](bool vertical, bool first, bool pressed) {
    // A pressed arrow is darkened to 60 percent, like the "button click" look.
    Picture pic(16, 16, pressed ? Scale(p.face, 60) : p.face);
    pic.Frame(0, 0, 16, 16, p.dark);
    const Rgb glyph = p.light;
    // Exactly one of the four cases applies. They mirror one another about the middle at 8: the
    // tip at 4 with its base at 11 becomes a tip at 12 with its base at 5.
    if (vertical && first) pic.Triangle(8, 4, 3.5, 11, 12.5, 11, glyph);
    if (vertical && !first) pic.Triangle(8, 12, 3.5, 5, 12.5, 5, glyph);
    if (!vertical && first) pic.Triangle(4, 8, 11, 3.5, 11, 12.5, glyph);
    if (!vertical && !first) pic.Triangle(12, 8, 5, 3.5, 5, 12.5, glyph);
    return pic;
  };
  // The slider is square and has no direction, so one picture serves both kinds of bar.
  Picture slider(16, 16, p.accent);
  slider.Frame(0, 0, 16, 16, p.dark);
  for (const bool vertical : {true, false}) {
    const std::string name = vertical ? "scroll" : "hscroll";
    const std::string tag = vertical ? "scr_" : "hscr_";
    art.Add(tag + "first", arrow(vertical, true, false));
    art.Add(tag + "first_c", arrow(vertical, true, true));
    art.Add(tag + "second", arrow(vertical, false, false));
    art.Add(tag + "second_c", arrow(vertical, false, true));
    art.Add(tag + "slider", slider);
    // The track tile is 4 pixels long along the bar, the length by which the options sliders count
    // their tiles. Its groove covers pixels 7 and 8, the middle of the 16-pixel width.
    Picture back(vertical ? 16 : 4, vertical ? 4 : 16, p.dark);
    if (vertical) back.Fill(7, 0, 2, 4, p.base);
    else back.Fill(0, 7, 4, 2, p.base);
    art.Add(tag + "back", back);
    // The "ub" looks hold the first arrow, which points up or left, and the "db" looks the second,
    // which points down or right.
    looks.push_back({name + " ub", {Part(0, 0, "", tag + "first")}, 0, 0});
    looks.push_back({name + " ub click", {Part(0, 0, "", tag + "first_c")}, 0, 0});
    looks.push_back({name + " db", {Part(0, 0, "", tag + "second")}, 0, 0});
    looks.push_back({name + " db click", {Part(0, 0, "", tag + "second_c")}, 0, 0});
    looks.push_back({name + " slider", {Part(0, 0, "", tag + "slider")}, 0, 0});
    // The position follows the bar's direction, with the same names that the repeated left and top
    // edges of a frame have.
    looks.push_back({name + " sliderback", {Part(0, 0, vertical ? "Left middle" : "Middle top", tag + "back")}, 0, 0});
  }

  // The combo box: a text field and a drop button; the edit: a sunken field.
  Picture field(100, 20, p.dark);
  field.Frame(0, 0, 100, 20, p.light);
  art.Add("cmb_frame", field);
  // The drop button's two states differ in the face colour alone; the arrow keeps the accent
  // colour.
  for (const bool pressed : {false, true}) {
    Picture button(20, 20, pressed ? Scale(p.face, 60) : p.face);
    button.Frame(0, 0, 20, 20, p.light);
    button.Triangle(10, 14, 5, 7, 15, 7, p.accent);
    art.Add(pressed ? "cmb_btn_c" : "cmb_btn", button);
  }
  looks.push_back({"combo", {Part(0, 0, "", "cmb_frame")}, 0, 0});
  looks.push_back({"combo db", {Part(0, 0, "", "cmb_btn")}, 0, 0});
  looks.push_back({"combo db click", {Part(0, 0, "", "cmb_btn_c")}, 0, 0});
  // The field is a little darker than the dark colour, so that the dark lines on its top and left
  // still show. With light on the bottom and right, this is the reverse of a button and looks
  // sunken.
  Picture edit(140, 22, Scale(p.dark, 80));
  edit.Fill(0, 0, 140, 1, p.dark), edit.Fill(0, 0, 1, 22, p.dark);
  edit.Fill(0, 21, 140, 1, p.light), edit.Fill(139, 0, 1, 22, p.light);
  art.Add("edt_frame", edit);
  looks.push_back({"edit", {Part(0, 0, "", "edt_frame")}, 0, 0});
  return looks;
}

// The four dialog frame pictures of a nation.
std::vector<std::pair<std::string, Picture>> DialogFramePictures(const Palette& p) {
  // These pictures belong to no look and are not added to a NationArt, so DemoSkin lists no sizes
  // for them.
  Picture corners(32, 32, p.fill);
  corners.Frame(0, 0, 32, 32, p.dark);
  corners.Frame(1, 1, 30, 30, p.light);
  Picture horizontal(32, 16, p.fill);
  horizontal.Fill(0, 0, 32, 2, p.light);
  Picture vertical(16, 32, p.fill);
  vertical.Fill(0, 0, 2, 32, p.light);
  Picture texture(64, 64, p.fill);
  // Draws a chequerboard of 8-pixel squares: odd rows start at x = 8 instead of 0. The pattern
  // repeats every 16 pixels, which divides 64, so the texture joins up when it is tiled.
  for (int y = 0; y < 64; y += 8)
    for (int x = (y / 8) % 2 * 8; x < 64; x += 16) texture.Fill(x, y, 8, 8, Scale(p.fill, 120));
  return {{"Corners.tga", corners}, {"Horizontal.tga", horizontal}, {"Vertical.tga", vertical}, {"Texture.tga", texture}};
}

struct NationDef {
  const char* nation;
  // A reference to one of the constants above, which live as long as the program.
  const Palette& palette;
};
// Drives the loops in DemoSkin and DemoSkinPictures, and the name is also the folder in the
// picture paths. A nation added here gets looks and pictures, but NationColours still holds just
// two values.
const NationDef kNations[] = {{"Amer", kAmer}, {"Rus", kRus}};

// Copies by range, so zero bytes inside a picture are kept and do not end the string.
std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace

// Types 4 to 6 use the small screen; other values, including ones outside the known types, get the
// large one. DemoScreenHeight tests the same range, and the two must stay alike to give 800 x 600
// or 1024 x 768.
int32_t DemoScreenWidth(int32_t uiType) { return uiType >= 4 && uiType <= 6 ? 800 : 1024; }
int32_t DemoScreenHeight(int32_t uiType) { return uiType >= 4 && uiType <= 6 ? 600 : 768; }
// Widths below 800 also take the "800_" templates, so 640 does too.
std::string DemoTemplatePrefix(int32_t screenWidth) { return screenWidth <= 800 ? "800_" : "1024_"; }

toolkit::TInterfaceSkin DemoSkin() {
  toolkit::TInterfaceSkin skin;
  // Type 1 lays out every type at 1024; type 2 is the Russian 1024 layout (which
  // 5 and 8 inherit); type 4 the 800 layout of every nation.
  skin.parameters = {
      {"DemoDialog", {{1, {304, 224, 416, 320}}, {2, {304, 224, 416, 320}}, {4, {244, 180, 312, 240}}}},
      {"DemoMessage", {{1, {368, 320, 288, 128}}, {2, {368, 320, 288, 128}}, {4, {292, 252, 216, 96}}}},
  };
  const std::vector<toolkit::TUIParameterLines> gameScreen = GameScreenParameters();
  skin.parameters.insert(skin.parameters.end(), gameScreen.begin(), gameScreen.end());
  const std::vector<toolkit::TUIParameterLines> infoPanel = InfoPanelParameters();
  skin.parameters.insert(skin.parameters.end(), infoPanel.begin(), infoPanel.end());
  const std::vector<toolkit::TUIParameterLines> campaign = CampaignParameters();
  skin.parameters.insert(skin.parameters.end(), campaign.begin(), campaign.end());
  // This assignment replaces the whole list, so it has to come before the shell, campaign and team
  // colours are appended.
  skin.named = NamedColours();
  const std::vector<toolkit::TNamedColour> shellColours = ShellNamedColours();
  skin.named.insert(skin.named.end(), shellColours.begin(), shellColours.end());
  const std::vector<toolkit::TUIParameterLines> shellPlaces = ShellParameters();
  skin.parameters.insert(skin.parameters.end(), shellPlaces.begin(), shellPlaces.end());
  const std::vector<toolkit::TNamedColour> campaignColours = CampaignColours();
  skin.named.insert(skin.named.end(), campaignColours.begin(), campaignColours.end());
  const std::vector<toolkit::TNamedColour> teamColours = TeamColours();
  skin.named.insert(skin.named.end(), teamColours.begin(), teamColours.end());
  for (size_t i = 0; i < skin.numbered.size(); ++i) {
    // Puts the index into the three low bytes, which gives a grey ramp: 128 becomes 0x808080. This
    // holds for indexes up to 255.
    const auto grey = static_cast<int32_t>(i * 0x010101);
    skin.numbered[i].Colors = {grey, grey, grey, grey};
  }
  for (const NationDef& n : kNations) {
    // A new collection for each nation, because both use the same picture names; a shared one
    // would keep the first nation's pictures for the second.
    NationArt art(n.palette);
    toolkit::TNationSkin nation;
    nation.nation = n.nation;
    nation.templates = Templates();
    nation.looks = Looks(art);
    // Must follow Looks, which fills art; before it the list would be empty. The sizes are read
    // from the drawn pictures, so they cannot differ from what was drawn.
    for (const auto& [name, picture] : art.pictures())
      nation.sizes.push_back({name, {picture.width(), picture.height()}});
    // These calls receive the nation with its templates, looks and sizes already filled in.
    AddTeamLooks(nation);
    AddReviewLooks(nation);
    skin.nations.push_back(std::move(nation));
  }
  return skin;
}

std::vector<TDataFile> DemoSkinPictures() {
  std::vector<TDataFile> files;
  for (const NationDef& n : kNations) {
    NationArt art(n.palette);
    // Called for the pictures it adds to art; the returned looks are not needed here.
    Looks(art);
    // The names in art have no folder or extension, so "dlg_lt" becomes
    // Interface\Amer\edit\dlg_lt.tga. The dialog frame pictures below already carry their
    // extension.
    for (const auto& [name, picture] : art.pictures())
      files.emplace_back("Interface\\" + std::string(n.nation) + "\\edit\\" + name + ".tga", Bytes(picture.Tga()));
    for (const auto& [name, picture] : DialogFramePictures(n.palette))
      files.emplace_back("Interface\\" + std::string(n.nation) + "\\Dialogs\\" + name, Bytes(picture.Tga()));
  }
  return files;
}

std::vector<TDataFile> DemoSkinFiles() {
  // The files made from the skin come first, then the picture and text lists are appended in turn.
  // Names are not compared, so a name that occurs in two lists stays in the result twice.
  std::vector<TDataFile> files = toolkit::InterfaceSkinFiles(DemoSkin());
  std::vector<TDataFile> pictures = DemoSkinPictures();
  files.insert(files.end(), pictures.begin(), pictures.end());
  std::vector<TDataFile> gameScreen = GameScreenPictures();
  files.insert(files.end(), gameScreen.begin(), gameScreen.end());
  std::vector<TDataFile> infoPanel = InfoPanelPictures();
  files.insert(files.end(), infoPanel.begin(), infoPanel.end());
  std::vector<TDataFile> multiplayer = MultiplayerPictures();
  files.insert(files.end(), multiplayer.begin(), multiplayer.end());
  std::vector<TDataFile> menus = MenuPictures();
  files.insert(files.end(), menus.begin(), menus.end());
  std::vector<TDataFile> campaign = CampaignPictures();
  files.insert(files.end(), campaign.begin(), campaign.end());
  std::vector<TDataFile> team = TeamPictures();
  files.insert(files.end(), team.begin(), team.end());
  std::vector<TDataFile> review = ReviewPictures();
  files.insert(files.end(), review.begin(), review.end());
  std::vector<TDataFile> gameScreenTexts = GameScreenTexts();
  files.insert(files.end(), gameScreenTexts.begin(), gameScreenTexts.end());
  std::vector<TDataFile> shell = ShellFiles();
  files.insert(files.end(), shell.begin(), shell.end());
  return files;
}

// Stops at the first file that throws and returns false; files written before it stay in the
// folder and the rest are not tried. An empty list gives true. Exceptions not derived from
// std::exception pass through to the caller.
bool WriteDataFiles(const std::filesystem::path& folder, const std::vector<TDataFile>& files) {
  try {
    // Turns the string contents back into bytes, the reverse of Bytes, since WriteDemoFile is
    // given a byte vector.
    for (const auto& [name, contents] : files)
      WriteDemoFile(folder, name, std::vector<uint8_t>(contents.begin(), contents.end()));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace demo
