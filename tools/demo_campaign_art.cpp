/*
 * Makes the demo skin's data for the campaign, victory and debriefing windows and the sequence
 * screens, all in memory. Four independent functions return templates, a parameter entry, named
 * colours, and pictures as file names paired with TGA bytes. A picture is painted on a Picture,
 * encoded by Bytes and stored under a path for its nation, apart from the two device backgrounds,
 * which have one path for all. No state is kept between calls, so their order is free. Several
 * template areas, parameter rectangles and picture sizes repeat the same numbers and have to be
 * changed together.
 */
#include "tools/demo_campaign_art.h"

#include <cstdio>
#include <string>

#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::OElement;

// Width and height default to 0 for elements that are sized otherwise, such as the frames and
// buttons, which set a count instead.
OElement CampElement(const char* kind, const char* name, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0) {
  OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  e.Width = w;
  e.Height = h;
  return e;
}
// The width is given as a count of 6 and not in pixels, so callers pass only a position.
OElement CampButton(const char* name, int32_t x, int32_t y) {
  OElement e = CampElement("ButtonFlow", name, x, y);
  e.CountX = 6;
  e.Style = "button";
  e.TextStyle = "Button text";
  return e;
}

// The string is only a byte container: it is built from a range and not from a C string, so zero
// bytes inside the TGA data survive.
std::string Bytes(const Picture& p) {
  const std::vector<uint8_t> b = p.Tga();
  return std::string(b.begin(), b.end());
}

// The boxes' ground, which the tree pictures share so that they sit on it.
constexpr Rgb kBoxGround{14, 20, 44};

// A save's box: its colour, a darker rim.
Picture NodeBox(Rgb fill, Rgb rim) {
  // One pixel of ground stays free around the rim and the rim is 2 pixels wide: it covers x 1 to
  // 32, the fill x 3 to 30.
  Picture p(34, 24, kBoxGround);
  p.Fill(1, 1, 32, 22, rim);
  p.Fill(3, 3, 28, 18, fill);
  return p;
}

// A 6 x 6 square with a 2 pixel wide bar through it, one pixel longer at the top and bottom, reads
// as a small disc.
Picture Medal(Rgb c) {
  Picture p(8, 8, kBoxGround);
  p.Fill(1, 1, 6, 6, c);
  p.Fill(3, 0, 2, 8, c);
  return p;
}

// Two overlapping triangles, one pointing up and one pointing down, give a six-pointed star.
Picture Star() {
  Picture p(12, 12, kBoxGround);
  p.Triangle(6, 0, 1, 10, 11, 10, {255, 230, 90});
  p.Triangle(6, 12, 1, 3, 11, 3, {255, 230, 90});
  return p;
}

// The body ends at x 16 and the lens opens to the right from its point at x 17. The ground is a
// colour of its own, not kBoxGround.
Picture Camera() {
  Picture p(24, 20, {20, 26, 40});
  p.Fill(2, 6, 15, 11, {190, 190, 200});
  p.Fill(4, 8, 11, 7, {60, 70, 90});
  p.Triangle(17, 11, 23, 6, 23, 16, {190, 190, 200});
  p.Fill(4, 2, 5, 4, {150, 150, 160});
  return p;
}

// The mark is put together from bars, top to bottom: the arch, its right side, the hook and the
// stem down to y 13. Rows 14 and 15 stay empty to set off the dot.
Picture Question() {
  Picture p(24, 20, {20, 26, 40});
  p.Fill(8, 2, 8, 3, {255, 210, 80});
  p.Fill(14, 4, 3, 5, {255, 210, 80});
  p.Fill(11, 8, 4, 3, {255, 210, 80});
  p.Fill(11, 11, 3, 3, {255, 210, 80});
  p.Fill(11, 16, 3, 3, {255, 210, 80});
  return p;
}

// A device with a screen where the sequence area goes (60, 75, 616 x 456 of 800 x 600).
Picture DeviceBackground(Rgb body, Rgb trim, bool mail) {
  // The order matters, as the later shapes are painted over the body colour that fills the whole
  // picture.
  Picture p(800, 600, body);
  p.Frame(4, 4, 792, 592, trim);
  p.Frame(50, 65, 636, 476, trim);
  // The screen is the sequence area with 4 more pixels on each side: 60 - 4 = 56 and 616 + 8 =
  // 624, 75 - 4 = 71 and 456 + 8 = 464. The trim frame before it starts another 6 pixels further
  // out. If the sequence area moves, both have to follow.
  p.Fill(56, 71, 624, 464, {6, 10, 8});
  for (int i = 0; i < 6; ++i) p.Fill(710, 100 + 70 * i, 60, 40, i % 2 ? trim : Rgb{40, 44, 52});
  if (mail) {
    p.Fill(60, 20, 400, 30, {220, 220, 230});
    p.Fill(66, 26, 120, 18, {80, 90, 140});
  } else {
    p.Line(700, 30, 760, 10, 3, trim);
    p.Fill(60, 20, 200, 30, {30, 60, 30});
  }
  return p;
}

// The victory screen's pad and the medals' frames: each medal grows from a
// point to its full ring in frames frames (slot 1 gold, 2 silver, 3 bronze, 4
// the clean run's star).
constexpr Rgb kPadGround{30, 40, 70};
// The slot must be 1 to 4, since it indexes the metals from 1, and frame must run from 0 to frames
// - 1, so that the last frame reaches full size.
Picture MedalFrame(int slot, int frame, int frames) {
  Picture p(80, 80, kPadGround);
  // With 9 frames the radius goes from 9 (6 + 30 / 9, cut to a whole number) in frame 0 to 36 in
  // frame 8. The largest disc spans 4 to 76 and so fits the 80 pixel picture.
  const double grown = static_cast<double>(frame + 1) / frames;
  static constexpr Rgb kMetals[] = {{235, 190, 60}, {200, 205, 215}, {200, 120, 60}, {120, 200, 255}};
  const Rgb metal = kMetals[slot - 1];
  const int r = static_cast<int>(6 + 30 * grown);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const int dx = x - 40, dy = y - 40, d2 = dx * dx + dy * dy;
      // Squared distances are compared, so no root is needed. The outer 4 pixels of the radius
      // become the dark rim, the rest is metal; pixels outside keep the pad's ground, which lets
      // the square frame blend into the pad.
      if (d2 <= r * r) p.Set(x, y, d2 >= (r - 4) * (r - 4) ? Rgb{60, 40, 20} : metal);
    }
  // The star and the ribbon appear only in the last frame, when the disc is large enough to carry
  // them. They are painted after the disc because they overlap it.
  if (slot == 4 && frame + 1 == frames) p.Triangle(40, 16, 24, 58, 56, 58, {255, 240, 140});
  if (frame + 1 == frames) p.Fill(36, 0, 8, 10, {160, 30, 40});
  return p;
}

std::vector<toolkit::TDataFile> VictoryPictures(const std::string& nation, int frames) {
  std::vector<toolkit::TDataFile> files;
  Picture pad(320, 260, kPadGround);
  pad.Frame(0, 0, 320, 260, {90, 110, 160});
  files.emplace_back("Interface\\" + nation + "\\Victory\\pad.tga", Bytes(pad));
  for (int slot = 1; slot <= 4; ++slot)
    for (int f = 0; f < frames; ++f) {
      char number[16];
      // The frame number has four digits and follows the slot directly: slot 2, frame 3 becomes
      // m20003.tga.
      std::snprintf(number, sizeof number, "%04d", f);
      files.emplace_back("Interface\\" + nation + "\\Victory\\m" + std::to_string(slot) + number + ".tga",
                         Bytes(MedalFrame(slot, f, frames)));
    }
  return files;
}

// The debriefing's icon sheet (a column per side in its colour, rows tamed,
// person, vehicle, building, technology; black is transparent at the corner)
// and its picture.
std::vector<toolkit::TDataFile> DebriefingPictures(const std::string& nation) {
  static constexpr Rgb kSides[] = {{160, 160, 160}, {60, 120, 255}, {230, 60, 50}, {240, 210, 60}, {70, 200, 80},
                                   {200, 90, 220}, {90, 220, 220}, {250, 150, 60}, {255, 255, 255}};
  // The sheet is 126 x 65 pixels: nine columns of 14 and five rows of 13. The column count must
  // match the entries of kSides.
  Picture icons(14 * 9, 13 * 5, kBlack);
  for (int side = 0; side < 9; ++side)
    for (int row = 0; row < 5; ++row) {
      // Side 2, row 3 starts at (28, 39). Each shape stays inside its own 14 x 13 cell, and the
      // first cell leaves the sheet's corner pixel black, which the transparency depends on.
      const int x = 14 * side, y = 13 * row;
      const Rgb c = kSides[side];
      switch (row) {
        case 0: icons.Fill(x + 3, y + 4, 8, 5, c), icons.Fill(x + 9, y + 2, 3, 3, c); break;          // an animal
        case 1: icons.Fill(x + 5, y + 1, 4, 4, c), icons.Fill(x + 4, y + 5, 6, 7, c); break;          // a person
        case 2: icons.Fill(x + 1, y + 4, 12, 6, c), icons.Fill(x + 4, y + 2, 6, 3, c); break;         // a vehicle
        case 3: icons.Fill(x + 2, y + 3, 10, 9, c), icons.Triangle(x + 1, y + 4, x + 7, y, x + 13, y + 4, c); break;
        default: icons.Fill(x + 5, y + 1, 4, 8, c), icons.Fill(x + 3, y + 9, 8, 3, c); break;         // a flask
      }
    }
  Picture picture(240, 160, {40, 60, 50});
  // Painted from back to front: the second hill covers part of the first, and the strip from y 140
  // down hides the feet of both, which stand at y 150.
  picture.Triangle(0, 150, 90, 50, 180, 150, {50, 90, 60});
  picture.Triangle(90, 150, 170, 70, 260, 150, {40, 80, 50});
  picture.Fill(0, 140, 240, 20, {60, 110, 170});
  picture.Fill(150, 30, 20, 20, {240, 220, 140});
  return {{"Interface\\" + nation + "\\debriefing\\icons.tga", Bytes(icons)},
          {"Interface\\" + nation + "\\debriefing\\deb1.tga", Bytes(picture)}};
}

std::vector<toolkit::TDataFile> TreePictures(const std::string& nation) {
  // The shadow colour is the same as that of Shadow.tga in the list below, so the shadows of lines
  // and boxes match.
  const Rgb line{220, 224, 235}, shadow{4, 6, 14};
  std::vector<std::pair<std::string, Picture>> pictures = {
      {"M1.tga", Medal({230, 180, 60})},
      {"M2.tga", Medal({200, 200, 210})},
      {"M3.tga", Medal({190, 110, 60})},
      {"Star.tga", Star()},
      {"Red.tga", NodeBox({200, 50, 40}, {90, 20, 16})},
      {"Yellow.tga", NodeBox({220, 190, 50}, {100, 80, 16})},
      {"Green.tga", NodeBox({60, 180, 70}, {20, 80, 26})},
      {"Empty.tga", NodeBox({40, 48, 70}, {150, 160, 190})},
      {"First.tga", NodeBox({235, 235, 240}, {120, 124, 140})},
      {"Act.tga", [] {
         Picture p(10, 10, kBoxGround);
         p.Triangle(0, 0, 10, 0, 0, 10, {255, 240, 120});
         return p;
       }()},
      {"Shadow.tga", Picture(34, 24, {4, 6, 14})},
      {"camera.tga", Camera()},
      {"question.tga", Question()},
  };
  // The line pieces: 1, 2 and 4 pixels long, 2 wide, light and as shadow.
  for (const int n : {1, 2, 4}) {
    // V pieces run downwards and H pieces sideways, and an s at the end of the name marks the
    // shadow. Lengths 1, 2 and 4 can be joined to any length, for example 7 as 4 + 2 + 1.
    pictures.emplace_back("V" + std::to_string(n) + ".tga", Picture(2, n, line));
    pictures.emplace_back("H" + std::to_string(n) + ".tga", Picture(n, 2, line));
    pictures.emplace_back("V" + std::to_string(n) + "s.tga", Picture(2, n, shadow));
    pictures.emplace_back("H" + std::to_string(n) + "s.tga", Picture(n, 2, shadow));
  }
  for (const char* corner : {"LT", "RT", "T"}) {
    pictures.emplace_back(std::string(corner) + ".tga", Picture(4, 4, line));
    pictures.emplace_back(std::string(corner) + "s.tga", Picture(4, 4, shadow));
  }
  // The difficulty radio's boxes behind the ticked difficulty.
  pictures.emplace_back("RectGreen.tga", Picture(150, 24, {30, 90, 40}));
  // The three boxes are 150 x 24, the size of the "podklad" area in the "CampaignRadio" template.
  pictures.emplace_back("RectYellow.tga", Picture(150, 24, {110, 96, 24}));
  pictures.emplace_back("RectRed.tga", Picture(150, 24, {110, 30, 24}));
  std::vector<toolkit::TDataFile> files;
  for (const auto& [name, picture] : pictures)
    files.emplace_back("Interface\\" + nation + "\\Tree\\" + name, Bytes(picture));
  return files;
}

}  // namespace

std::vector<toolkit::TUITemplate> CampaignTemplates() {
  OElement frame = CampElement("FrameFlow", "window", 0, 0);
  // The frame is sized by counts. Measured against the window sizes named below, a side is (count
  // + 1) * 24 pixels: 28 gives 696 and 20 gives 504, 18 gives 456, 32 gives 792.
  frame.CountX = 28;
  frame.CountY = 20;
  frame.Style = "800 dialog frame";
  OElement legend = CampElement("Text", "kecy", 196, 352, 340, 140);
  legend.TextStyle = "Label text";
  OElement check = CampElement("Checkbox", "check", 6, 4);
  check.Style = "check";
  check.TextStyle = "CheckBox text";
  OElement victoryFrame = CampElement("FrameFlow", "window", 0, 0);
  victoryFrame.CountX = 18;
  victoryFrame.CountY = 18;
  victoryFrame.Style = "800 dialog frame";
  OElement title = CampElement("Text", "victory", 16, 12, 424, 24);
  title.TextStyle = "Dialog title";
  OElement closing = CampElement("Text", "label", 16, 40, 424, 60);
  closing.TextStyle = "Label text";
  OElement hint = CampElement("Text", "hint", 16, 372, 424, 40);
  hint.TextStyle = "Label text";
  OElement ok = CampButton("ok", 172, 420);
  // The debriefing, 792 x 600: the mission, the sub-campaign and the time at the
  // top, the picture and the event graphs (three of 120 pixels, their lanes 16
  // apart) beside it, the strength graph below, the buttons at the bottom.
  OElement debriefFrame = CampElement("FrameFlow", "window", 0, 0);
  debriefFrame.CountX = 32;
  debriefFrame.CountY = 24;
  debriefFrame.Style = "800 dialog frame";
  const auto text = [](const char* name, int32_t x, int32_t y, int32_t w, int32_t h, const char* style) {
    OElement e = CampElement("Text", name, x, y, w, h);
    e.TextStyle = style;
    return e;
  };
  // The four lanes, "lide" to "technologie", lie inside "graf1" at its left edge and width: y 96,
  // 112, 128 and 144, each 14 high, which leaves 2 pixels between them. "graf1" ends at y 436, 10
  // pixels above "graf2".
  const std::vector<OElement> debriefing = {
      debriefFrame, text("campaign", 20, 14, 752, 24, "Dialog title"), text("subcampaign", 20, 44, 480, 20, "Label text"),
      text("total time", 520, 44, 250, 20, "Label text"), CampElement("Area", "img", 20, 76, 240, 160),
      CampElement("Area", "graf1", 276, 76, 496, 360), CampElement("Area", "lide", 276, 96, 496, 14),
      CampElement("Area", "auta", 276, 112, 496, 14), CampElement("Area", "budovy", 276, 128, 496, 14),
      CampElement("Area", "technologie", 276, 144, 496, 14), CampElement("Area", "graf2", 20, 446, 752, 100),
      text("text", 286, 0, 200, 16, "Label text"), text("cas", 0, 0, 40, 14, "Label text"),
      CampButton("leave", 420, 556), CampButton("cont", 580, 556)};
  return {
      {"Debriefing", debriefing},
      // The victory screen, 456 x 456: the title, the closing text, the pad
      // with the medals, their explanation and OK.
      {"Mission acomp", {victoryFrame, title, closing, CampElement("Area", "pad", 68, 104, 320, 260), hint, ok}},
      // 696 x 504: the tree on the left, the missions' names beside it, the
      // difficulty, the legend and the buttons below.
      {"Campaign",
       {frame, CampElement("Area", "tree", 16, 20, 400, 320), CampElement("Area", "texttree", 424, 20, 256, 320),
        CampElement("Area", "radio", 24, 352, 150, 72), legend, CampButton("open", 552, 400),
        CampButton("delete", 552, 432), CampButton("cancel", 552, 464)}},
      {"CampaignRadio", {CampElement("Area", "podklad", 0, 0, 150, 24), check}},
  };
}

std::vector<toolkit::TUIParameterLines> CampaignParameters() {
  // Both entries hold the rectangle of the "radio" area in the "Campaign" template; its height of
  // 72 is three rows of 24. Move the area and these together.
  return {{"CampFormDiffPanel", {{1, {24, 352, 150, 72}}, {4, {24, 352, 150, 72}}}}};
}

std::vector<toolkit::TNamedColour> CampaignColours() {
  // Gives all four states the same colour and font; a caller that needs a state to differ changes
  // it afterwards.
  const auto colour = [](const char* name, int32_t value) {
    toolkit::TNamedColour c;
    c.name = name;
    c.colour.Colors = {value, value, value, value};
    c.colour.Fonts = {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"};
    return c;
  };
  toolkit::TNamedColour names = colour("Campaign Map List Text", 0xE8ECF8);
  // Only the entry at index 2 differs for the mission names; the other three keep the common
  // colour.
  names.colour.Colors[2] = 0xFFE8D0;
  // The debriefing's strength parts, time lines and background.
  return {names,
          colour("Debriefing SilaLidi", 0x4080E0),
          colour("Debriefing SilaBudov", 0xE0B040),
          colour("Debriefing SilaAut", 0x60C060),
          colour("Debriefing Hlavni minuty", 0xF0F0F0),
          colour("Debriefing Minuty", 0x8090B0),
          colour("Debriefing Pozadi", 0x101830)};
}

// Returns 160 files: per nation 34 for the tree, 2 for the debriefing and 1 + 4 * frames for the
// victory screen (37 or 49), plus the two backgrounds.
std::vector<toolkit::TDataFile> CampaignPictures() {
  std::vector<toolkit::TDataFile> files;
  for (const char* nation : {"Amer", "Rus"}) {
    const std::vector<toolkit::TDataFile> tree = TreePictures(nation);
    files.insert(files.end(), tree.begin(), tree.end());
    // The nation is turned into a std::string because == on two char pointers would compare
    // addresses, not letters. The nations differ in their number of medal frames, so a reader of
    // these files cannot assume one fixed count.
    const std::vector<toolkit::TDataFile> victory = VictoryPictures(nation, std::string(nation) == "Amer" ? 9 : 12);
    files.insert(files.end(), victory.begin(), victory.end());
    const std::vector<toolkit::TDataFile> debriefing = DebriefingPictures(nation);
    files.insert(files.end(), debriefing.begin(), debriefing.end());
  }
  files.emplace_back("Interface\\receiver.tga", Bytes(DeviceBackground({52, 58, 50}, {120, 150, 110}, false)));
  files.emplace_back("Interface\\emailback.tga", Bytes(DeviceBackground({60, 64, 80}, {150, 160, 200}, true)));
  return files;
}

}  // namespace demo
