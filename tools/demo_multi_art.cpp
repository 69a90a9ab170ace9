#include "tools/demo_multi_art.h"

#include <string>

#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::OElement;

OElement MultiElement(const char* kind, const char* name, int32_t x, int32_t y) {
  OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  return e;
}
// Dialog frames tile by 24 pixels, list frames by 16.
OElement MultiWindow(const char* name, int32_t x, int32_t y, int32_t cx, int32_t cy, const char* style) {
  OElement e = MultiElement("FrameFlow", name, x, y);
  e.CountX = cx;
  e.CountY = cy;
  e.Style = style;
  return e;
}
OElement MultiButton(const char* name, int32_t x, int32_t y, int32_t cx) {
  OElement e = MultiElement("ButtonFlow", name, x, y);
  e.CountX = cx;
  e.Style = "button";
  e.TextStyle = "Button text";
  return e;
}
OElement MultiText(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, const char* style) {
  OElement e = MultiElement("Text", name, x, y);
  e.Width = w;
  e.Height = h;
  e.TextStyle = style;
  return e;
}
OElement MultiArea(const char* name, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0) {
  OElement e = MultiElement("Area", name, x, y);
  e.Width = w;
  e.Height = h;
  return e;
}
OElement MultiCheck(const char* name, int32_t x, int32_t y) {
  OElement e = MultiElement("Checkbox", name, x, y);
  e.Style = "check";
  e.TextStyle = "CheckBox text";
  return e;
}
OElement MultiScroll() {
  OElement e = MultiElement("Scrollbar", "scroll", 0, 0);
  e.CountX = 1;
  e.Style = "scroll";
  return e;
}
OElement MultiCombo() {
  OElement e = MultiElement("Combobox", "combobox", 0, 0);
  e.Style = "combo";
  return e;
}
// A list template: its frame (list tiles) and its lines.
toolkit::TUITemplate MultiList(const std::string& name, int32_t cx, int32_t cy) {
  return {name, {MultiWindow("window", 0, 0, cx, cy, "list frame"), MultiScroll(), MultiText("strings", 8, 8, cx * 16, cy * 16, "Listbox text")}};
}
// An edit: the skin's sunken field, which is where a click focuses it.
toolkit::TUITemplate MultiEdit(const std::string& name, int32_t width) {
  OElement frame = MultiElement("Frame", "window", 0, 0);
  frame.Style = "edit";
  return {name, {frame, MultiText("caption", 6, 3, width, 16, "Edit text")}};
}

}  // namespace

std::vector<toolkit::TUITemplate> MultiplayerTemplates() {
  std::vector<toolkit::TUITemplate> out = {
      // The start window, 792 x 600: the servers and their players above, the
      // IRC lobby (channel tabs, chat, users, edit and send) below, the
      // buttons and the last failure on the right.
      {"Start MultiServer",
       {MultiWindow("window", 0, 0, 32, 24, "800 dialog frame"), MultiArea("servers", 18, 24), MultiArea("players", 18, 204),
        MultiCheck("irctab", 18, 282), MultiArea("ircchat", 18, 306), MultiArea("ircplayers", 416, 306),
        MultiArea("ircchatedit", 18, 538), MultiButton("ircsend", 416, 534, 4), MultiButton("create", 576, 24, 5),
        MultiButton("join", 576, 68, 5), MultiButton("enterip", 576, 112, 5), MultiText("status", 576, 160, 200, 160, "Label text"),
        MultiText("mscap", 560, 2, 212, 16, "Label text"), MultiButton("return", 576, 548, 5)}},
      MultiList("MSServers listbox", 32, 10), MultiList("msplayers listbox", 32, 4),
      MultiList("irclobbychat listbox", 24, 13), MultiList("irclobbyplayers listbox", 8, 13), MultiEdit("ircchat edit", 380),
      // The create window, 360 x 216, at the places the create window keeps.
      {"MultiCreate",
       {MultiWindow("window", 0, 0, 14, 8, "800 dialog frame"), MultiText("servername", 101, 14, 200, 18, "Label text"),
        MultiArea("servernameedit", 101, 36), MultiCheck("usepassword", 101, 69), MultiText("password", 101, 91, 200, 14, "Label text"),
        MultiText("passwordtext", 106, 109, 200, 16, "Label text"), MultiArea("passwordedit", 101, 106), MultiButton("ok", 67, 148, 4),
        MultiButton("cancel", 234, 148, 4)}},
      MultiEdit("pass edit", 128),
      {"MultiPassword",
       {MultiWindow("window", 0, 0, 12, 5, "800 dialog frame"), MultiText("password", 24, 16, 264, 18, "Label text"),
        MultiArea("edit", 24, 44), MultiButton("ok", 104, 92, 4)}},
      {"enterip",
       {MultiWindow("window", 0, 0, 12, 5, "800 dialog frame"), MultiArea("edit", 24, 28), MultiButton("ok", 40, 92, 4),
        MultiButton("cancel", 176, 92, 4)}},
      MultiEdit("enterip edit", 160),
      // The lobby, 792 x 600: tabs and the panel above, the chat on the left
      // below, the name, switches, start message and buttons on the right.
      {"Multi",
       {MultiWindow("window", 0, 0, 32, 24, "800 dialog frame"), MultiText("caption", 16, 10, 600, 20, "Dialog title"),
        MultiCheck("zal1", 16, 36), MultiCheck("zal2", 140, 36), MultiCheck("zal3", 264, 36), MultiCheck("zal4", 388, 36),
        MultiCheck("zal5", 512, 36), MultiCheck("zal6", 636, 36), MultiArea("panel", 16, 64, 760, 300),
        MultiArea("chat", 16, 372), MultiArea("chatedit", 16, 540), MultiText("joinresult", 16, 566, 456, 20, "Label text"),
        MultiArea("nameedit", 488, 372), MultiCheck("lock", 488, 404), MultiText("playernum", 640, 404, 120, 20, "Label text"),
        MultiCheck("rndpositions", 488, 428), MultiCheck("rndsidecol", 488, 452), MultiCheck("multiside", 488, 476),
        MultiText("status", 488, 500, 288, 40, "Label text"), MultiButton("start", 488, 548, 5), MultiButton("leave", 640, 548, 5)}},
      // The lobby's servers, kick and clan-league panels.
      {"Servers",
       {MultiText("hint1", 16, 4, 700, 18, "Label text"), MultiArea("serverslst", 19, 27), MultiArea("playerslst", 19, 207),
        MultiText("hint2", 560, 30, 190, 120, "Label text"), MultiButton("join", 576, 200, 5)}},
      {"Kick",
       {MultiText("hint1", 16, 4, 700, 18, "Label text"), MultiArea("playerslst", 16, 28), MultiButton("kick", 420, 28, 5)}},
      MultiList("Players listbox", 24, 14),
      {"Clanbase",
       {MultiArea("gametype", 16, 12), MultiText("hint1", 220, 12, 520, 40, "Label text"),
        MultiText("hint2", 16, 60, 720, 20, "Label text"), MultiArea("username", 16, 100), MultiArea("password", 16, 140),
        MultiButton("login", 16, 184, 5)}},
      MultiEdit("clanbase username", 200), MultiEdit("clanbase password", 200),
      MultiList("Chat listbox", 28, 9), MultiEdit("Chat edit", 440), MultiEdit("Name edit", 128),
      // A side row and a team header of the players panel.
      {"Player",
       {MultiWindow("window", 0, 0, 45, 2, "list frame"), MultiText("Nameteam", 30, 6, 130, 18, "Label text"),
        MultiArea("status", 10, 8), MultiArea("avatar", 160, 2, 24, 28), MultiArea("Color combo", 190, 12), MultiArea("Position combo", 320, 12),
        MultiArea("Nation combo", 450, 12), MultiButton("Join/Leave", 580, 10, 3), MultiCheck("Lock", 680, 14)}},
      {"MultiTeam",
       {MultiWindow("window", 0, 0, 46, 1, "list frame"), MultiText("TeamName", 10, 4, 200, 18, "Dialog title"),
        MultiText("TeamNum", 220, 4, 80, 18, "Label text"), MultiButton("J/L", 320, 0, 3), MultiButton("AddComputer", 440, 0, 4)}},
      {"MapGame",
       {MultiArea("mapname", 16, 16), MultiArea("gametyp", 16, 56), MultiArea("map", 16, 100),
        MultiText("content", 200, 16, 540, 260, "Label text")}},
      // The wait window, 360 x 168.
      {"Multi wait",
       {MultiWindow("window", 0, 0, 14, 6, "800 dialog frame"), MultiText("reason", 16, 12, 328, 20, "Dialog title"),
        MultiText("players", 16, 40, 328, 60, "Label text"), MultiButton("drop", 40, 116, 4), MultiButton("leave", 200, 116, 4)}},
  };
  // The in-game chat window, 360 x 144: caption, edit, send, change, cancel.
  out.push_back({"MultiChat",
                 {MultiWindow("window", 0, 0, 14, 5, "800 dialog frame"), MultiText("caption", 16, 12, 328, 20, "Dialog title"),
                  MultiArea("edit", 24, 44), MultiButton("send", 16, 92, 4), MultiButton("change", 128, 92, 4),
                  MultiButton("cancel", 240, 92, 4)}});
  out.push_back(MultiEdit("MultiChat edit", 300));
  // The diplomacy window, 600 x 576: a row per side from "players" (team
  // headers at "team"), the marking buttons, the shared-vision box and Ok.
  out.push_back({"Diplomacie",
                 {MultiWindow("window", 0, 0, 24, 23, "800 dialog frame"), MultiText("caption", 16, 10, 560, 20, "Dialog title"),
                  MultiText("hint", 16, 34, 560, 36, "Label text"), MultiText("your attitude", 296, 74, 120, 18, "Label text"),
                  MultiText("their attitude", 426, 74, 100, 18, "Label text"), MultiText("send", 530, 74, 60, 18, "Label text"),
                  MultiText("team", 24, 96, 300, 18, "Dialog title"), MultiArea("players", 16, 96),
                  MultiButton("b1", 16, 500, 4), MultiButton("b2", 128, 500, 4), MultiButton("b3", 240, 500, 4),
                  MultiButton("b4", 352, 500, 4), MultiButton("b5", 464, 500, 4), MultiCheck("check", 16, 544),
                  MultiButton("ok", 464, 540, 4)}});
  out.push_back({"Diplomacie player",
                 {MultiWindow("window", 0, 0, 34, 2, "list frame"), MultiArea("icon", 10, 10),
                  MultiText("name", 30, 8, 240, 18, "Label text"),
                  MultiArea("dip1", 280, 6), MultiArea("dip2", 410, 6), MultiCheck("msgto", 530, 8)}});
  out.push_back({"Diplomacie combobox", {MultiCombo(), MultiText("caption", 6, 3, 96, 14, "Edit text")}});
  out.push_back(MultiList("Diplomacie listbox", 7, 4));
  // The avatar window, 600 x 432: the portrait and name on the left, the part
  // lists in two columns, Apply, Random and Cancel below.
  {
    toolkit::TUITemplate avatar{"MultiAvatar",
                                {MultiWindow("window", 0, 0, 24, 17, "800 dialog frame"), MultiArea("AvatarPreview", 24, 40, 80, 100),
                                 MultiText("username", 24, 150, 110, 18, "Label text"), MultiButton("apply", 24, 380, 4),
                                 MultiButton("random", 240, 380, 4), MultiButton("cancel", 456, 380, 4)}};
    static constexpr const char* kParts[][2] = {
        {"face combo", "facetext"}, {"neck combo", "necktext"}, {"cheek combo", "cheektext"}, {"eye combo", "eyetext"},
        {"nose combo", "nosetext"}, {"mouth combo", "mouthtext"}, {"ear combo", "eartext"}, {"eyebrow combo", "eyebrowtext"},
        {"hair combo", "hairtext"}, {"beard combo", "beardtext"}, {"glasses combo", "glassestext"}, {"sex combo", "sextext"}};
    for (int i = 0; i < 12; ++i) {
      const int32_t column = i < 6 ? 0 : 1, row = i % 6;
      avatar.elements.push_back(MultiText(kParts[i][1], 140 + column * 230, 44 + row * 52, 100, 18, "Label text"));
      avatar.elements.push_back(MultiArea(kParts[i][0], 140 + column * 230, 64 + row * 52));
    }
    out.push_back(avatar);
  }
  out.push_back({"MultiAvatar combobox", {MultiCombo(), MultiText("caption", 6, 3, 96, 14, "Edit text")}});
  out.push_back(MultiList("MultiAvatar listbox", 7, 6));

  // The multiplayer debriefing, 800 x 600: the result, the map and the time at
  // the top, the four tabs, the upper and lower graphs with the side boxes
  // beside them (the summary's and the score's frames in the same place), the
  // score table's columns and OK.
  {
    toolkit::TUITemplate debriefing{
        "MultiDebriefing",
        {MultiWindow("window", 0, 0, 33, 25, "800 dialog frame"), MultiText("game", 20, 8, 760, 24, "Dialog title"),
         MultiText("map", 20, 32, 370, 20, "Label text"), MultiText("total time", 410, 32, 370, 20, "Label text"),
         MultiCheck("zalozka1", 24, 52), MultiCheck("zalozka2", 64, 52), MultiCheck("zalozka3", 104, 52),
         MultiCheck("zalozka4", 144, 52), MultiWindow("window1", 16, 72, 48, 28, "list frame"),
         MultiWindow("window2", 16, 92, 48, 28, "list frame"), MultiWindow("window3", 16, 72, 48, 28, "list frame"),
         MultiArea("graf1", 64, 76, 700, 232), MultiArea("graf2", 64, 314, 700, 232), MultiArea("graf3", 64, 76, 700, 470),
         MultiText("poradi", 80, 96, 90, 20, "Label text"), MultiText("jmeno", 180, 96, 420, 20, "Label text"),
         MultiText("score", 620, 96, 120, 20, "Label text"), MultiButton("ok", 340, 552, 5),
         MultiText("text", 74, 0, 200, 16, "Label text"), MultiText("cas", 0, 0, 40, 14, "Label text")}};
    for (int s = 1; s <= 8; ++s) debriefing.elements.push_back(MultiCheck(("s" + std::to_string(s)).c_str(), 28, 80 + (s - 1) * 24));
    out.push_back(debriefing);
  }
  // The lobby's choice lists and their drop-down lists.
  for (const char* name : {"Color", "Position", "Nation", "Options", "MapName", "GameTyp"}) {
    out.push_back({std::string(name) + " combobox", {MultiCombo(), MultiText("caption", 6, 3, 96, 14, "Edit text")}});
    out.push_back(MultiList(std::string(name) + " listbox", 7, 6));
  }
  // The clan-league panel's match choice, wide enough for its two items.
  out.push_back({"GameType combobox", {MultiCombo(), MultiText("caption", 6, 3, 160, 14, "Edit text")}});
  out.push_back(MultiList("GameType listbox", 12, 2));
  return out;
}

namespace {

std::string PictureBytes(const Picture& picture) {
  const std::vector<uint8_t> tga = picture.Tga();
  return std::string(tga.begin(), tga.end());
}

}  // namespace

std::vector<toolkit::TDataFile> MultiplayerPictures() {
  constexpr Rgb kIconBack{40, 44, 52};
  // The server list's password lock: a shackle over a body with a keyhole.
  Picture lock(11, 11, kIconBack);
  lock.Frame(3, 1, 5, 5, {200, 200, 210});
  lock.Fill(2, 5, 7, 5, {226, 190, 60});
  lock.Fill(5, 6, 1, 2, kBlack);
  // The dedicated server: a tower with two lit slots.
  Picture dedicated(11, 11, kIconBack);
  dedicated.Fill(3, 1, 5, 9, {150, 156, 170});
  dedicated.Fill(4, 3, 3, 1, {80, 220, 90});
  dedicated.Fill(4, 6, 3, 1, {80, 220, 90});
  // A side row's status: the host's star, a ready tick, a not-ready cross.
  Picture server(14, 14, kIconBack);
  server.Triangle(7, 1, 2, 11, 12, 11, {240, 200, 60});
  server.Triangle(7, 13, 2, 4, 12, 4, {240, 200, 60});
  Picture ready(14, 14, kIconBack);
  ready.Line(2, 7, 5, 11, 2, {90, 220, 90});
  ready.Line(5, 11, 11, 2, 2, {90, 220, 90});
  Picture not_ready(14, 14, kIconBack);
  not_ready.Line(3, 3, 10, 10, 2, {220, 70, 60});
  not_ready.Line(10, 3, 3, 10, 2, {220, 70, 60});
  return {{"Interface\\Alien\\edit\\lock.tga", PictureBytes(lock)},
          {"Interface\\Alien\\edit\\dedi.tga", PictureBytes(dedicated)},
          {"Interface\\Alien\\edit\\special\\server.tga", PictureBytes(server)},
          {"Interface\\Alien\\edit\\special\\ready.tga", PictureBytes(ready)},
          {"Interface\\Alien\\edit\\special\\notready.tga", PictureBytes(not_ready)}};
}

}  // namespace demo
