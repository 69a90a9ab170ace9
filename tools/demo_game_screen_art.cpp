#include "tools/demo_game_screen_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::TDataFile;
using toolkit::TUIRect;

// The colours of one nation's panels.
struct PanelColours {
  Rgb face, light, dark, glyph, hot;
};
constexpr PanelColours kAmerPanels{{46, 70, 118}, {132, 168, 224}, {14, 20, 42}, {236, 236, 244}, {240, 205, 80}};
constexpr PanelColours kRusPanels{{112, 54, 38}, {226, 160, 110}, {40, 16, 10}, {246, 232, 214}, {245, 212, 92}};

// The sizes of one width's layout.
struct Layout {
  const char* width;   // the resolution folder
  int32_t screen;      // screen width
  int32_t topBar;      // top bar height
  int32_t bottom;      // bottom panels' height
  int32_t info;        // info panel width
  int32_t command;     // one command panel column
  int32_t minimap;     // minimap width
  int32_t button;      // tool button width; its height is topBar - 8
  int32_t small;       // the side of the small square buttons
  int32_t splitter;    // splitter width
  int32_t nationBand;  // the decoration band's height
  int32_t cellWidth, cellHeight;  // one command button cell
  int32_t cellsLeft, cellsTop;    // the button grid's corner in the command panel
};
constexpr Layout kLayout1024{"1024", 1024, 32, 168, 224, 176, 232, 96, 24, 8, 24, 44, 32, 22, 36};
constexpr Layout kLayout800{"800", 800, 24, 132, 176, 136, 180, 76, 19, 6, 18, 36, 26, 14, 28};

// A raised panel: face, light top and left edge, dark bottom and right edge.
void Bevel(Picture& p, int x, int y, int w, int h, const PanelColours& c) {
  p.Fill(x, y, w, h, c.face);
  p.Fill(x, y, w, 2, c.light);
  p.Fill(x, y, 2, h, c.light);
  p.Fill(x, y + h - 2, w, 2, c.dark);
  p.Fill(x + w - 2, y, 2, h, c.dark);
}

// A panel at (x0, y0) with a darker, sunken inner field and rivets in its corners.
void PanelAt(Picture& p, int x0, int y0, int w, int h, const PanelColours& c) {
  Bevel(p, x0, y0, w, h, c);
  const int m = std::max(4, h / 16);
  p.Fill(x0 + m, y0 + m, w - 2 * m, h - 2 * m, {c.face.r / 2, c.face.g / 2, c.face.b / 2});
  p.Frame(x0 + m, y0 + m, w - 2 * m, h - 2 * m, c.dark);
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{w - 5, 2}, std::pair{2, h - 5}, std::pair{w - 5, h - 5}})
    p.Fill(x0 + x, y0 + y, 3, 3, c.light);
}
Picture Panel(int w, int h, const PanelColours& c) {
  Picture p(w, h);
  PanelAt(p, 0, 0, w, h, c);
  return p;
}

// Three looks stacked (normal, hot, pressed) or side by side, in a picture
// pictureWidth wide when that is given (the rest stays black).
Picture Button(int w, int h, int frames, bool sideBySide, const PanelColours& c,
               void (*glyph)(Picture&, int x, int y, int w, int h, Rgb colour), int pictureWidth = 0) {
  const int width = pictureWidth > 0 ? pictureWidth : sideBySide ? w * frames : w;
  Picture p(width, sideBySide ? h : h * frames);
  for (int f = 0; f < frames; ++f) {
    const int x = sideBySide ? f * w : 0, y = sideBySide ? 0 : f * h;
    PanelColours look = c;
    if (f == 1) look.face = {c.face.r + 30, c.face.g + 30, c.face.b + 30};
    if (f == 2) std::swap(look.light, look.dark);
    Bevel(p, x, y, w, h, look);
    glyph(p, x, y, w, h, f == 1 ? c.hot : c.glyph);
  }
  return p;
}

void PauseGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  p.Fill(x + w / 3 - 1, y + h / 4, 3, h / 2, colour);
  p.Fill(x + 2 * w / 3 - 2, y + h / 4, 3, h / 2, colour);
}
void LeftGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  p.Triangle(x + w / 4.0, y + h / 2.0, x + 3 * w / 4.0, y + h / 4.0, x + 3 * w / 4.0, y + 3 * h / 4.0, colour);
}
void RightGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  p.Triangle(x + 3 * w / 4.0, y + h / 2.0, x + w / 4.0, y + h / 4.0, x + w / 4.0, y + 3 * h / 4.0, colour);
}
void LinesGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  for (int i = 1; i <= 3; ++i) p.Fill(x + w / 4, y + i * h / 4 - 1, w / 2, 2, colour);
}
// The top bar's buttons: the file menu (a page of lines), the review of the
// people (a figure), the objectives (a flag), the options (two sliders) and
// the help (a question mark).
void FileGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  const int pw = h - 6, px = x + (w - pw) / 2;
  p.Frame(px, y + 3, pw, h - 6, colour);
  for (int i = 1; i <= 3; ++i) p.Fill(px + 3, y + 3 + i * (h - 6) / 4, pw - 6, 1, colour);
}
void PeopleGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  const int cx = x + w / 2, u = std::max(2, h / 8);
  p.Fill(cx - u, y + 2, 2 * u, 2 * u, colour);
  p.Fill(cx - 2 * u, y + 3 + 2 * u, 4 * u, h - 6 - 2 * u, colour);
}
void FlagGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  const int fx = x + w / 2 - h / 3;
  p.Fill(fx, y + 3, 2, h - 6, colour);
  p.Triangle(fx + 2, y + 3, fx + 2, y + h / 2, fx + 2 + h * 2 / 3, y + h / 4 + 1, colour);
}
void SlidersGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  for (int i = 0; i < 2; ++i) {
    const int ly = y + h / 3 + i * h / 3;
    p.Fill(x + w / 4, ly, w / 2, 1, colour);
    p.Fill(x + w / 4 + (i == 0 ? w / 8 : w / 3), ly - 2, 4, 5, colour);
  }
}
void QuestionGlyph(Picture& p, int x, int y, int w, int h, Rgb colour) {
  const int cx = x + w / 2, u = std::max(2, h / 8);
  p.Frame(cx - 2 * u, y + 3, 4 * u, 2 * u + 1, colour);
  p.Fill(cx - 2 * u, y + 3 + 2 * u, 4 * u, 2, kBlack);
  p.Fill(cx + 2 * u - 1, y + 3, 1, 3 * u, colour);
  p.Fill(cx - 1, y + 3 + 3 * u, 2, u + 1, colour);
  p.Fill(cx - 1, y + h - 5, 2, 2, colour);
}

// The resource bar: five bands (highlighted row, row, empty, highlighted further row, further row).
Picture ResourceBar(int w, int band, const PanelColours& c) {
  Picture p(w, band * 5);
  for (int i = 0; i < 5; ++i) {
    Bevel(p, 0, i * band, w, band, c);
    if (i == 0 || i == 3) p.Frame(2, i * band + 2, w - 4, band - 4, c.hot);
  }
  return p;
}

// The splitter's four looks side by side: a grooved bar.
Picture Sliders(int w, int h, const PanelColours& c) {
  Picture p(w * 4, h);
  for (int f = 0; f < 4; ++f) {
    Bevel(p, f * w, 0, w, h, c);
    for (int y = 6; y < h - 6; y += 6) p.Fill(f * w + 2, y, w - 4, 2, f == 1 ? c.hot : c.dark);
  }
  return p;
}

// The command icons the demo places: cell (1-based, three to a row), half code
// (0 whole, 1 left, 2 right), name. Icons of menus never shown together share cells.
struct PlacedIcon {
  int cell, half;
  const char* name;
};
constexpr PlacedIcon kPlacedIcons[] = {
    {1, 0, "Stop"},          {2, 0, "Attack"},           {3, 0, "AttackGround"},   {4, 1, "Walk"},
    {4, 2, "Crawl"},         {5, 0, "StandGround"},      {5, 1, "Free"},           {5, 2, "Hold"},
    {6, 0, "ExitBuilding"},  {6, 0, "ExitVehicle"},      {7, 0, "Build"},          {7, 0, "VehBuild"},
    {8, 0, "Transport"},     {8, 0, "VehTransport"},     {9, 0, "EverybodyExit"},  {9, 0, "IconGroupCancel"},
    {1, 0, "B_Depot"},       {2, 0, "B_WorkShop"},       {3, 0, "B_Armoury"},      {4, 0, "B_BasicLab"},
    {5, 0, "BuildResources"}, {6, 0, "BuildFortification"}, {2, 0, "CP_Engineer"}, {3, 0, "UpgradeBuilding"},
    {4, 0, "ActionCancel"},  {7, 0, "ConstructVehicle"}, {8, 0, "DepotTransport"},
};

// A command's glyph in the box (x, y, w, h), by the icon's name: simple shapes a
// player tells apart (a square for Stop, crossed blades for Attack, a sight for
// Attack ground, a house for a building, a crate for a transport, ...).
void CommandGlyph(Picture& p, const std::string& name, int x, int y, int w, int h, Rgb c) {
  const int cx = x + w / 2, cy = y + h / 2, r = std::max(3, std::min(w, h) / 2 - 3);
  const int t = std::max(2, r / 4);  // stroke
  const auto house = [&](int dy) {
    p.Triangle(cx - r, cy - r / 3 + dy, cx + r, cy - r / 3 + dy, cx, cy - r + dy, c);
    p.Fill(cx - r + 2, cy - r / 3 + dy, 2 * r - 3, r, c);
  };
  const auto crate = [&](int ox, int oy, int side) {
    p.Frame(ox, oy, side, side, c);
    p.Frame(ox + 1, oy + 1, side - 2, side - 2, c);
    p.Line(ox, oy, ox + side - 1, oy + side - 1, 1, c);
    p.Line(ox + side - 1, oy, ox, oy + side - 1, 1, c);
  };
  const auto arrow = [&](int x0, int y0, int x1, int y1) {
    p.Line(x0, y0, x1, y1, t, c);
    const double dx = x1 - x0, dy = y1 - y0, len = std::max(1.0, std::sqrt(dx * dx + dy * dy));
    const double ux = dx / len, uy = dy / len, s = r * 0.6;
    p.Triangle(x1 + ux * 2, y1 + uy * 2, x1 - ux * s - uy * s * 0.6, y1 - uy * s + ux * s * 0.6,
               x1 - ux * s + uy * s * 0.6, y1 - uy * s - ux * s * 0.6, c);
  };
  const auto cross = [&] {
    p.Line(cx - r, cy - r, cx + r, cy + r, t, c);
    p.Line(cx + r, cy - r, cx - r, cy + r, t, c);
  };
  if (name == "Stop") {
    p.Fill(cx - r + 1, cy - r + 1, 2 * r - 1, 2 * r - 1, c);
  } else if (name == "Attack") {
    p.Line(cx - r, cy + r, cx + r, cy - r, t, c);
    p.Line(cx - r, cy - r, cx + r, cy + r, t, c);
    p.Fill(cx - r - 1, cy + r - 2, 4, 4, c);
    p.Fill(cx + r - 2, cy + r - 2, 4, 4, c);
  } else if (name == "AttackGround") {
    p.Frame(cx - r, cy - r, 2 * r + 1, 2 * r + 1, c);
    p.Fill(cx - r - 2, cy - 1, 2 * r + 5, 2, c);
    p.Fill(cx - 1, cy - r - 2, 2, 2 * r + 5, c);
  } else if (name == "Walk") {
    arrow(x + 2, cy, x + w - 4, cy);
  } else if (name == "Crawl") {
    p.Fill(x + 2, cy + r / 2, w - 4, t, c);
    p.Triangle(x + w - 3, cy + r / 2 - r / 2, x + w - 3, cy + r / 2 + r / 2 + t, x + w - 3 - r / 2, cy + r / 2, c);
  } else if (name == "StandGround") {
    p.Fill(cx - t / 2, cy - r, t, 2 * r - 2, c);
    p.Fill(cx - r, cy + r - 3, 2 * r + 1, t, c);
  } else if (name == "Free") {
    arrow(cx, cy, x + 2, y + 2);
    arrow(cx, cy, x + w - 3, y + h - 3);
  } else if (name == "Hold") {
    p.Fill(cx - r / 2 - 1, cy - r, r + 2, r, c);
    p.Triangle(cx - r / 2 - 1, cy, cx + r / 2 + 1, cy, cx, cy + r, c);
  } else if (name == "ExitBuilding" || name == "ExitVehicle") {
    p.Frame(x + 3, cy - r, r, 2 * r, c);
    arrow(x + 3 + r / 2, cy, x + w - 4, cy);
  } else if (name == "EverybodyExit") {
    arrow(cx, cy, x + 3, cy);
    arrow(cx, cy, x + w - 4, cy);
    arrow(cx, cy, cx, y + 3);
  } else if (name == "Build" || name == "VehBuild") {
    p.Fill(cx - r, cy - r, 2 * r, t + 1, c);
    p.Fill(cx - t / 2, cy - r, t, 2 * r, c);
  } else if (name == "Transport" || name == "VehTransport") {
    crate(cx - r, cy - r, 2 * r);
  } else if (name == "DepotTransport") {
    crate(x + 3, cy - r / 2, r + 2);
    arrow(x + r + 7, cy, x + w - 4, cy);
  } else if (name == "IconGroupCancel" || name == "ActionCancel") {
    cross();
  } else if (name == "B_Depot") {
    house(0);
  } else if (name == "B_WorkShop") {
    house(0);
    p.Fill(cx - 2, cy, 4, r / 2, kBlack);
  } else if (name == "B_Armoury") {
    house(0);
    p.Fill(cx - r / 2, cy + 1, r, 2, kBlack);
    p.Fill(cx - 1, cy - 1, 2, r / 2 + 2, kBlack);
  } else if (name == "B_BasicLab") {
    p.Fill(cx - t / 2 - 1, cy - r, t + 2, r / 2, c);
    p.Triangle(cx - r, cy + r, cx + r, cy + r, cx, cy - r / 2, c);
  } else if (name == "BuildResources") {
    for (int k = 0; k < 3; ++k) p.Fill(cx - r + k * (r - 1), cy + r / 3 - (k % 2) * (r / 2), r - 1, r - 1, c);
  } else if (name == "BuildFortification") {
    p.Fill(cx - r, cy - r / 3, 2 * r, r, c);
    for (int k = 0; k < 3; ++k) p.Fill(cx - r + k * (2 * r / 3) + 1, cy - r, r / 2, r / 2, c);
  } else if (name == "CP_Engineer") {
    p.Fill(cx - r / 3, cy - r, 2 * r / 3, 2 * r / 3, c);
    p.Fill(cx - r / 2, cy - r / 3 + 1, r, r, c);
    p.Fill(cx + r / 2, cy - r / 2, t, r, c);
  } else if (name == "UpgradeBuilding") {
    arrow(cx, y + h - 4, cx, y + 3);
  } else if (name == "ConstructVehicle") {
    p.Fill(cx - r, cy - r / 2, 2 * r, r / 2 + 2, c);
    p.Fill(cx - r + 1, cy + 2, r / 2 + 1, r / 2 + 1, c);
    p.Fill(cx + r / 2 - 1, cy + 2, r / 2 + 1, r / 2 + 1, c);
  } else {
    p.Frame(cx - r, cy - r, 2 * r, 2 * r, c);
  }
}

// The icons drawn at half a cell: the button shows the left half of its picture.
bool HalfIcon(const PlacedIcon& icon) { return icon.half != 0; }

// The looks of a command button, left to right: disabled, normal, hover, done,
// pressed or marked; each row one icon's glyph (in the left half of a row whose
// icon is half a cell wide).
Picture CommandButtons(const Layout& l, const PanelColours& c) {
  const int rows = static_cast<int>(std::size(kPlacedIcons));
  Picture p(5 * l.cellWidth, rows * l.cellHeight);
  for (int row = 0; row < rows; ++row) {
    const PlacedIcon& icon = kPlacedIcons[static_cast<size_t>(row)];
    const int w = HalfIcon(icon) ? l.cellWidth / 2 : l.cellWidth;
    for (int look = 0; look < 5; ++look) {
      PanelColours face = c;
      if (look == 0) face.face = face.light = face.dark = {96, 96, 96};
      if (look == 2) face.face = {c.face.r + 30, c.face.g + 30, c.face.b + 30};
      if (look == 3) face.face = {c.face.r / 2, c.face.g + 40, c.face.b / 2};
      if (look == 4) std::swap(face.light, face.dark);
      const int x = look * l.cellWidth, y = row * l.cellHeight;
      Bevel(p, x, y, w, l.cellHeight, face);
      const Rgb glyph = look == 0 ? Rgb{150, 150, 150} : look == 2 ? c.hot : c.glyph;
      CommandGlyph(p, icon.name, x + 2, y + 2, w - 4, l.cellHeight - 4, glyph);
    }
  }
  return p;
}

// A hint icon's animation: frames side by side, a light that swells and fades.
Picture HintIcon(int side, int frames, Rgb colour, const PanelColours& c) {
  Picture p(side * frames, side);
  for (int f = 0; f < frames; ++f) {
    Bevel(p, f * side, 0, side, side, c);
    const int r = 2 + f * (side / 2 - 3) / std::max(1, frames - 1);
    p.Fill(f * side + side / 2 - r, side / 2 - r, 2 * r, 2 * r, colour);
  }
  return p;
}
// The widest screen the 1024 art covers.
constexpr int32_t kWidestScreen = 2560;

std::vector<TDataFile> NationPictures(const char* nation, const Layout& l, const PanelColours& c, int commandColumns) {
  std::vector<std::pair<std::string, Picture>> pictures;
  const int toolHeight = l.topBar - 8;
  // The 1024 layout serves the wider modes too: its top bar reaches across the widest.
  const int barWidth = l.screen == kLayout1024.screen ? kWidestScreen : l.screen;
  Picture toolbar(barWidth, l.topBar);
  Bevel(toolbar, 0, 0, barWidth, l.topBar, c);
  pictures.emplace_back("toolbar.tga", toolbar);
  // The pause button shows the first quarter of its picture's width.
  pictures.emplace_back("ToolBar_button_pause.tga", Button(toolHeight, toolHeight, 3, false, c, PauseGlyph, 4 * toolHeight));
  constexpr void (*kToolGlyphs[])(Picture&, int, int, int, int, Rgb) = {FileGlyph, PeopleGlyph, FlagGlyph, SlidersGlyph,
                                                                       QuestionGlyph};
  for (int i = 1; i <= 5; ++i)
    pictures.emplace_back("ToolBtn" + std::to_string(i) + ".tga", Button(l.button, toolHeight, 3, false, c, kToolGlyphs[i - 1]));
  pictures.emplace_back("ResourceBar.tga", ResourceBar(l.minimap - 32, l.topBar * 5 / 8, c));
  pictures.emplace_back("InfoPanel.tga", Panel(l.info, l.bottom, c));
  Picture command(l.command * commandColumns, l.bottom);
  for (int i = 0; i < commandColumns; ++i) PanelAt(command, i * l.command, 0, l.command, l.bottom, c);
  pictures.emplace_back("CommPanel.tga", command);
  pictures.emplace_back("MiniMap.tga", Panel(l.minimap, l.bottom, c));
  pictures.emplace_back("sliders.tga", Sliders(l.splitter, l.bottom - l.bottom / 5, c));
  pictures.emplace_back("FacePanel.tga", Panel(l.screen - l.info - l.command - l.minimap, l.bottom, c));
  pictures.emplace_back("SelectionUndo.tga", Button(l.small, l.small, 3, true, c, LeftGlyph));
  pictures.emplace_back("SelectionRedo.tga", Button(l.small, l.small, 3, true, c, RightGlyph));
  pictures.emplace_back("LogButton.tga", Button(l.small, l.small, 3, false, c, LinesGlyph));
  pictures.emplace_back("Buttons.tga", CommandButtons(l, c));
  pictures.emplace_back("HintCommon.tga", HintIcon(20, 4, c.hot, c));
  pictures.emplace_back("HintPlace.tga", HintIcon(20, 4, {80, 220, 90}, c));
  pictures.emplace_back("HintUnit.tga", HintIcon(20, 4, {230, 70, 60}, c));
  Picture band(l.command, l.nationBand);
  Bevel(band, 0, 0, l.command, l.nationBand, c);
  band.Fill(l.command / 2 - l.nationBand / 2, 3, l.nationBand, l.nationBand - 6, c.hot);
  pictures.emplace_back("Panel1.tga", band);
  std::vector<TDataFile> files;
  const std::string folder = "Interface\\" + std::string(nation) + "\\" + l.width + "\\GameScreen\\";
  for (const auto& [name, picture] : pictures) {
    const std::vector<uint8_t> tga = picture.Tga();
    files.emplace_back(folder + name, std::string(tga.begin(), tga.end()));
  }
  return files;
}

// The same rectangle for types 1 (every 1024 layout) and 4 (every 800 layout).
toolkit::TUIParameterLines Both(const char* name, TUIRect at1024, TUIRect at800) {
  return {name, {{1, at1024}, {4, at800}}};
}

}  // namespace

std::vector<toolkit::TUIParameterLines> GameScreenParameters() {
  const Layout& a = kLayout1024;
  const Layout& b = kLayout800;
  std::vector<toolkit::TUIParameterLines> out = {
      Both("gamescreen", {0, a.topBar, a.screen, a.bottom}, {0, b.topBar, b.screen, b.bottom}),
      Both("PauseBtn", {540, 4, 0, 0}, {420, 4, 0, 0}),
      Both("Speed", {12, a.bottom - 28, 0, 0}, {9, b.bottom - 22, 0, 0}),
      Both("SelectionUndo", {8, 8, 0, 0}, {6, 6, 0, 0}),
      Both("SelectionRedo", {8 + a.small + 4, 8, 0, 0}, {6 + b.small + 3, 6, 0, 0}),
      // The log button at the right end of the face panel, the hint panel over the info panel.
      Both("LogButton", {a.screen - a.minimap - a.small - 12, 768 - a.bottom + 6, 0, 0},
           {b.screen - b.minimap - b.small - 9, 600 - b.bottom + 5, 0, 0}),
      Both("HintPanel", {4, 768 - a.bottom - 160, a.info - 8, 150}, {3, 600 - b.bottom - 124, b.info - 6, 118}),
      // Face box 1's corner, the boxes' height and the right margin.
      Both("FacePanel", {8, 24, 8, a.bottom - 32}, {6, 20, 6, b.bottom - 28}),
      // The command hint's corner; its width is the screen width less this one.
      Both("CommPanelHint", {a.info + 12, 768 - a.bottom - 44, 2 * a.info + 24, 0},
           {b.info + 9, 600 - b.bottom - 36, 2 * b.info + 18, 0}),
      // The command buttons' grid in the command panel and one button's size.
      Both("CommButtons", {a.cellsLeft, a.cellsTop, a.cellWidth, a.cellHeight},
           {b.cellsLeft, b.cellsTop, b.cellWidth, b.cellHeight}),
      Both("CommButtonsSize", {0, 0, a.cellWidth, a.cellHeight}, {0, 0, b.cellWidth, b.cellHeight}),
      // The factory combo boxes' column (one row per combo) and the turret's
      // combo, at the bottom of the command panel.
      Both("CommPanelCombos", {a.cellsLeft, a.bottom - 8 - 4 * 18, 3 * a.cellWidth, 18},
           {b.cellsLeft, b.bottom - 6 - 4 * 15, 3 * b.cellWidth, 15}),
      Both("CommPanelTurretComboBox", {a.cellsLeft, a.bottom - 8 - 4 * 18, 3 * a.cellWidth, 18},
           {b.cellsLeft, b.bottom - 6 - 4 * 15, 3 * b.cellWidth, 15}),
      // The minimap image's area in the minimap panel.
      Both("Minimap", {8, 8, a.minimap - 16, a.bottom - 16}, {6, 6, b.minimap - 12, b.bottom - 12}),
  };
  for (int i = 1; i <= 5; ++i)
    out.push_back(Both(("ToolBarButton" + std::to_string(i)).c_str(), {8 + (i - 1) * (a.button + 8), 4, 0, 0},
                       {6 + (i - 1) * (b.button + 6), 4, 0, 0}));
  return out;
}

std::vector<TDataFile> GameScreenTexts() {
  std::string buttons;
  int row = 0;
  for (const PlacedIcon& icon : kPlacedIcons)
    buttons += std::to_string(icon.cell) + " " + std::to_string(icon.half) + " " + std::to_string(row++) + " " +
               icon.name + "\r\n";
  std::vector<TDataFile> files{{"Interface\\Buttons.txt", buttons}};
  // Hint icons: 0 the common hints, 1 a place on the map, 2 a unit.
  const std::string hints =
      "fileformat 2\r\n"
      "id 0 filename HintCommon.tga animcount 4 speed 6 loop 1\r\n"
      "id 1 filename HintPlace.tga animcount 4 speed 8 loop 0\r\n"
      "id 2 filename HintUnit.tga animcount 4 speed 8 loop 1\r\n";
  for (const char* nation : {"Amer", "Rus"}) files.push_back({"Interface\\HintDef" + std::string(nation) + ".txt", hints});
  return files;
}

std::vector<TDataFile> GameScreenPictures() {
  std::vector<TDataFile> files;
  for (const Layout* l : {&kLayout1024, &kLayout800}) {
    for (const auto& [nation, colours, columns] :
         {std::tuple{"Amer", kAmerPanels, 2}, std::tuple{"Rus", kRusPanels, 3}}) {
      std::vector<TDataFile> some = NationPictures(nation, *l, colours, columns);
      files.insert(files.end(), some.begin(), some.end());
    }
  }
  return files;
}

}  // namespace demo
