#include "tools/demo_menu_art.h"

#include <string>

#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::OElement;

OElement MenuElement(const char* kind, const char* name, int32_t x, int32_t y) {
  OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  return e;
}
OElement MenuWindow(const char* name, int32_t x, int32_t y, int32_t cx, int32_t cy, const char* style) {
  OElement e = MenuElement("FrameFlow", name, x, y);
  e.CountX = cx;
  e.CountY = cy;
  e.Style = style;
  return e;
}
OElement MenuButton(const char* name, int32_t x, int32_t y, int32_t cx) {
  OElement e = MenuElement("ButtonFlow", name, x, y);
  e.CountX = cx;
  e.Style = "button";
  e.TextStyle = "Button text";
  return e;
}
OElement MenuText(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, const char* textStyle) {
  OElement e = MenuElement("Text", name, x, y);
  e.Width = w;
  e.Height = h;
  e.TextStyle = textStyle;
  return e;
}
OElement MenuArea(const char* name, int32_t x, int32_t y) { return MenuElement("Area", name, x, y); }
OElement MenuScrollbar(const char* name) {
  OElement e = MenuElement("Scrollbar", name, 0, 0);
  e.CountX = 1;
  e.Style = "scroll";
  return e;
}

std::string MenuBytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A calm valley at dusk behind the menu: sky bands, two ridges and a river.
Picture MenuBackground(int w, int h) {
  Picture p(w, h, {18, 26, 48});
  for (int y = 0; y < h / 2; y += 6) {
    const int t = y * 100 / (h / 2);
    p.Fill(0, y, w, 6, {18 + t * 60 / 100, 26 + t * 50 / 100, 48 + t * 40 / 100});
  }
  p.Triangle(-w / 4.0, h * 0.75, w * 0.35, h * 0.35, w * 0.9, h * 0.75, {34, 52, 40});
  p.Triangle(w * 0.3, h * 0.8, w * 0.8, h * 0.42, w * 1.3, h * 0.8, {26, 42, 32});
  p.Fill(0, h * 3 / 4, w, h / 4, {30, 48, 30});
  p.Line(0, h * 7 / 8, w, h * 13 / 16, 10, {52, 90, 150});
  return p;
}

// The loading picture: dark with a frame and a band where the phase text goes.
Picture LoadingPicture(int w, int h) {
  Picture p(w, h, {20, 22, 30});
  p.Frame(8, 8, w - 16, h - 16, {120, 130, 160});
  p.Fill(0, h - 60, w, 60, {12, 14, 20});
  p.Triangle(w * 0.5, h * 0.25, w * 0.4, h * 0.55, w * 0.6, h * 0.55, {60, 90, 140});
  return p;
}

}  // namespace

std::vector<toolkit::TUITemplate> MenuTemplates() {
  return {
      // 264 x 408: eight buttons, 224 wide, one above the other.
      {"MainMenu",
       {MenuWindow("window", 0, 0, 10, 16, "800 dialog frame"), MenuButton("current user", 20, 24, 13),
        MenuButton("campaign", 20, 68, 13), MenuButton("multiplayer", 20, 112, 13), MenuButton("mods", 20, 156, 13),
        MenuButton("skirmish", 20, 200, 13), MenuButton("options", 20, 244, 13), MenuButton("credits", 20, 288, 13),
        MenuButton("quit", 20, 348, 13), MenuText("ver", 0, 0, 0, 0, "Label text")}},
      // 312 x 264: the list on the left, the buttons on the right.
      {"Profile",
       {MenuWindow("window", 0, 0, 12, 10, "800 dialog frame"), MenuArea("listbox", 18, 24), MenuButton("new", 196, 24, 5),
        MenuButton("rename", 196, 64, 5), MenuButton("erase", 196, 104, 5), MenuButton("ok", 196, 216, 5)}},
      {"Profile listbox",
       {MenuWindow("window", 0, 0, 8, 12, "list frame"), MenuScrollbar("scroll"), MenuText("strings", 8, 8, 128, 192, "Listbox text")}},
      // 264 x 120: the title, the edit and OK.
      {"Add_or_Rename",
       {MenuWindow("window", 0, 0, 10, 4, "800 dialog frame"), MenuText("title", 16, 10, 232, 18, "Dialog title"),
        MenuArea("edit", 20, 40), MenuButton("ok", 84, 80, 5)}},
      {"Profile edit", {MenuElement("Frame", "window", 0, 0), MenuText("caption", 6, 3, 128, 16, "Edit text")}},
      // The skirmish list, 312 x 264 like the profile window: the list on the
      // left, OK at the top right and Cancel at the bottom right.
      {"Skirmish",
       {MenuWindow("window", 0, 0, 12, 10, "800 dialog frame"), MenuArea("listbox", 18, 24), MenuButton("load", 196, 24, 5),
        MenuButton("cancel", 196, 216, 5)}},
      {"Skirmish listbox",
       {MenuWindow("window", 0, 0, 8, 12, "list frame"), MenuScrollbar("scroll"), MenuText("strings", 8, 8, 128, 192, "Listbox text")}},
      // The file menu: one more tile row of the frame per entry, buttons a row apart.
      {"FileMenu", {MenuWindow("window", 0, 0, 8, 1, "800 dialog frame"), MenuButton("button", 12, 12, 11)}},
      // The loading screen's mission texts at 1024 and at 800.
      {"1024_Loading",
       {MenuText("name", 64, 48, 600, 24, "Dialog title"), MenuText("coordinate", 64, 80, 600, 20, "Label text"),
        MenuText("briefing", 64, 120, 600, 300, "Label text")}},
      {"800_Loading",
       {MenuText("name", 48, 36, 480, 24, "Dialog title"), MenuText("coordinate", 48, 64, 480, 20, "Label text"),
        MenuText("briefing", 48, 96, 480, 240, "Label text")}},
  };
}

std::vector<toolkit::TDataFile> MenuPictures() {
  return {{"Interface\\Menu\\Tesko\\menu-main.tga", MenuBytes(MenuBackground(800, 600).Tga())},
          {"Interface\\Loading.tga", MenuBytes(LoadingPicture(1024, 768).Tga())},
          {"Interface\\LoadImgs\\800\\Am01.tga", MenuBytes(LoadingPicture(800, 600).Tga())}};
}

}  // namespace demo
