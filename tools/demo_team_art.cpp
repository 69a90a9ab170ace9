/*
 * Builds the demo skin's team screens as plain data: form templates made of placed elements, named
 * colours, button looks and the pictures those looks show. Small builders make single elements,
 * Sign and SquareButton paint, and Looks ties the painted pictures to look names. AddLooks
 * registers the looks and picture sizes from one run of Looks, and Pictures runs it again to write
 * the same pictures as TGA bytes, so names and sizes agree. Elements refer to looks by style
 * string alone, so a style renamed on one side must be renamed on the other.
 */
#include "tools/demo_team_art.h"

#include <map>
#include <string>
#include <utility>

#include "tools/demo_picture.h"

namespace demo {

// Named, not anonymous: the demo skin's sources share one unity build.
namespace team_art {

using toolkit::OElement;
using toolkit::TComp;
using toolkit::TCompLook;

OElement El(const char* kind, const std::string& name, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0,
            const char* style = "", const char* textStyle = "") {
  OElement e;
  e.Kind = kind;
  e.Name = name;
  e.X = x;
  e.Y = y;
  e.Width = w;
  e.Height = h;
  e.Style = style;
  e.TextStyle = textStyle;
  return e;
}
OElement Text(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, const char* style = "Label text") {
  return El("Text", name, x, y, w, h, "", style);
}
OElement Area(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) { return El("Area", name, x, y, w, h); }
// A frame carries its size as counts, with width and height left at 0. The form sizes noted below
// match 24 pixels a count plus 24: 32 x 24 + 24 = 792 and 23 x 24 + 24 = 576. For the info panel's
// list frame they match 16 a count plus 16: 18 x 16 + 16 = 304.
OElement Frame(const char* style, int32_t countX, int32_t countY) {
  OElement e = El("FrameFlow", "window", 0, 0, 0, 0, style);
  e.CountX = countX;
  e.CountY = countY;
  return e;
}
OElement TextButton(const char* name, int32_t x, int32_t y, int32_t count) {
  OElement e = El("ButtonFlow", name, x, y, 0, 0, "button", "Button text");
  e.CountX = count;
  return e;
}
OElement ImageButton(const std::string& name, int32_t x, int32_t y, const std::string& style) {
  OElement e = El("Button", name, x, y);
  e.Style = style;  // no text style: the picture is all it shows
  return e;
}
// The key must be 1 to 5, the range for which Looks makes "team sort" looks; key 3 gives the style
// "team sort 3".
OElement SortBox(const std::string& name, int32_t x, int32_t y, int32_t key) {
  OElement e = El("Checkbox", name, x, y);
  e.Style = "team sort " + std::to_string(key);
  e.TextStyle = "CheckBox text";
  return e;
}

// The signs of the skills (1 combat, 2 engineering, 3 mechanics, 4 science) and
// of the other classes' buttons (5 sniper, 8 mortarer, 9 bazooker), drawn in a
// square of side s at (x, y).
void Sign(Picture& p, int x, int y, int s, int kind, Rgb c) {
  // Margin and stroke follow the side: s = 24 gives m = 4 and t = 3, s = 16 gives m = 3 and t = 2.
  // The floor of 2 keeps strokes from thinning out on small signs.
  const int m = s / 5, t = std::max(2, s / 8);
  switch (kind) {
    case 1: p.Line(x + m, y + m, x + s - m, y + s - m, t, c), p.Line(x + s - m, y + m, x + m, y + s - m, t, c); break;
    case 2: p.Fill(x + m, y + m, s - 2 * m, t + 1, c), p.Fill(x + s / 2 - t / 2, y + m, t, s - 2 * m, c); break;
    case 3: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Frame(x + m + 1, y + m + 1, s - 2 * m - 2, s - 2 * m - 2, c);
            p.Fill(x + s / 2 - 1, y, 2, m + 1, c), p.Fill(x + s / 2 - 1, y + s - m - 1, 2, m + 1, c); break;
    case 4: p.Triangle(x + s / 2, y + m, x + m, y + s - m, x + s - m, y + s - m, c);
            p.Fill(x + s / 2 - t / 2, y + 1, t, m + 1, c); break;
    case 5: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Fill(x + s / 2 - 1, y + 1, 2, s - 2, c);
            p.Fill(x + 1, y + s / 2 - 1, s - 2, 2, c); break;
    case 8: p.Triangle(x + s / 2, y + m, x + m, y + s - m, x + s - m, y + s - m, c);
            p.Fill(x + m, y + s - m, s - 2 * m, t, c); break;
    // Class 9 lands here, as would any number without a case: a rising stroke with a small block
    // at its lower left end.
    default: p.Line(x + m, y + s - m, x + s - m, y + m, t + 1, c), p.Fill(x + m, y + s - m - t, t * 2, t * 2, c); break;
  }
}

// The face fills a button, light draws its upper and left inner edges, dark its outline and the
// ground of the sort icons. The two constants below are filled by position, so the field order
// matters.
struct Palette {
  Rgb face, light, dark, sign;
};
const Palette kAmer{{56, 92, 160}, {150, 180, 235}, {12, 18, 40}, {255, 236, 150}};
const Palette kRus{{150, 68, 44}, {235, 165, 112}, {42, 16, 10}, {255, 236, 150}};

// Integer arithmetic rounds down, so 60 percent of 56 is 33. Only the upper end is clamped, as
// brightening can pass 255; a negative percent would give negative channels.
Rgb Scale(Rgb c, int percent) {
  const auto s = [&](int v) { return std::min(255, v * percent / 100); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Paints from back to front: face, dark outline, light edges just inside it, then the sign or
// arrow on top. Kind 0 and direction 0 each mean none.
Picture SquareButton(int w, int h, Rgb face, const Palette& p, int kind, int direction = 0) {
  Picture pic(w, h, face);
  pic.Frame(0, 0, w, h, p.dark);
  pic.Fill(1, 1, w - 2, 1, p.light);
  pic.Fill(1, 1, 1, h - 2, p.light);
  // The sign's square keeps 3 pixels free above and below and is centred across: a 30 x 30 button
  // gets side 24 at (3, 3), a 22 x 22 one side 16.
  if (kind > 0) Sign(pic, (w - h) / 2 + 3, 3, h - 6, kind, p.sign);
  // An arrow: 1 up (into the team), 2 down (out of it).
  if (direction == 1) pic.Triangle(w / 2.0, 4, 8, h - 5, w - 8, h - 5, p.sign);
  // On the 60 x 28 button the tip is at (30, 24) and the base runs from x = 8 to 52 at y = 5. The
  // base is inset by 8 at both ends, so a button must be wider than 16.
  if (direction == 2) pic.Triangle(w / 2.0, h - 4, 8, 5, w - 8, 5, p.sign);
  return pic;
}

// The looks and pictures of one nation's buttons and sort boxes.
std::pair<std::vector<TCompLook>, std::map<std::string, Picture>> Looks(const Palette& p) {
  std::vector<TCompLook> looks;
  std::map<std::string, Picture> pictures;
  // Stores the picture under its image name and adds a look made of that one picture at (0, 0).
  // The map keeps the first picture of a name, so tags must be unique or a later look would show
  // an earlier drawing.
  const auto single = [&](const std::string& look, const std::string& image, const Picture& picture) {
    pictures.emplace(image, picture);
    looks.push_back({look, {TComp{0, 0, "", image}}, 0, 0});
  };
  // The four looks of a button: normal, clicked, pointer over, disabled. The
  // skill buttons' disabled look marks the chosen skill, so it is the brightest.
  const auto button = [&](const std::string& look, const std::string& tag, int w, int h, int kind, int direction,
                          bool disabledMarks) {
    single(look, tag + "_n", SquareButton(w, h, p.face, p, kind, direction));
    single(look + " click", tag + "_c", SquareButton(w, h, Scale(p.face, 60), p, kind, direction));
    single(look + " over", tag + "_o", SquareButton(w, h, Scale(p.face, 150), p, kind, direction));
    single(look + " disable", tag + "_d",
           disabledMarks ? SquareButton(w, h, {200, 160, 40}, p, kind, direction) : SquareButton(w, h, {96, 96, 100}, p, kind, direction));
  };
  // These numbers are the ones TeamFormElements puts into its class button styles; a class added
  // there needs its looks here.
  for (const int c : {1, 2, 3, 4, 5, 8, 9}) button("team class " + std::to_string(c), "tm_cls" + std::to_string(c), 30, 30, c, 0, false);
  for (int k = 1; k <= 4; ++k) button("team skill " + std::to_string(k), "tm_skl" + std::to_string(k), 22, 22, k, 0, true);
  button("team hire", "tm_hire", 60, 28, 0, 1, false);
  button("team remove", "tm_remo", 60, 28, 0, 2, false);
  // A sort box: the demo skin's check box and the key's sign beside it.
  for (int key = 1; key <= 5; ++key) {
    const std::string sign = "tm_sort" + std::to_string(key);
    Picture icon(16, 16, p.dark);
    Sign(icon, 0, 0, 16, key == 5 ? 5 : key, p.sign);
    // Key 5 shares the sign of class 5, so a light line near the bottom tells the two apart.
    if (key == 5) icon.Fill(2, 12, 12, 2, p.light);
    pictures.emplace(sign, icon);
    const std::string look = "team sort " + std::to_string(key);
    // Four looks per key, one for each mix of on or off and enabled or disabled, all sharing one
    // sign. Only the sign is drawn here; the box pictures are referred to by name. The sign starts
    // at x = 18 to leave room for the box.
    for (const auto& [ending, box] : std::vector<std::pair<std::string, std::string>>{
             {"", "1024_chk_off"}, {" on", "1024_chk_on"}, {" disable", "1024_chk_dis"}, {" disable on", "1024_chk_dis_on"}})
      looks.push_back({look + ending, {TComp{0, 0, "", box}, TComp{18, 0, "", sign}}, 0, 0});
  }
  return {looks, pictures};
}

const std::pair<const char*, const Palette*> kNations[] = {{"Amer", &kAmer}, {"Rus", &kRus}};

// Copies by range, so zero bytes inside the TGA data are kept.
std::string Bytes(const Picture& p) {
  const std::vector<uint8_t> b = p.Tga();
  return std::string(b.begin(), b.end());
}

// A bar ten levels wide: each level a segment with a gap after it.
Picture LevelsBar(int w, int h, Rgb c) {
  Picture p(w, h, {8, 10, 20});
  // At w = 150 a step is 15: 14 pixels of colour and 1 of background. A width that is not a
  // multiple of 10 leaves background at the right end, and below 20 no coloured pixel remains in a
  // segment.
  const int step = w / 10;
  for (int i = 0; i < 10; ++i) p.Fill(i * step, 0, step - 1, h, c);
  return p;
}

// The team selection screen, 792 x 576: the chosen and the fixed people on the
// left above the available and the unavailable ones, the info panel, the class
// buttons, hire and remove, the limit lines and the buttons on the right.
std::vector<OElement> TeamFormElements() {
  // The "info" area has the 304 x 256 size of the panel that InfoElements lays out, so the two
  // must change together.
  std::vector<OElement> e = {
      Frame("800 dialog frame", 32, 23),
      Text("caption", 16, 12, 752, 24, "Dialog title"),
      Text("hint", 16, 40, 752, 18),
      Text("selected_people", 16, 66, 200, 18),
      Area("selected", 16, 88, 420, 140),
      Area("non-unselectable", 16, 232, 420, 60),
      Text("to_select", 16, 300, 200, 18),
      Area("selectable", 16, 322, 420, 140),
      Area("unselectable", 16, 466, 420, 60),
      Area("info", 452, 66, 304, 256),
      ImageButton("select", 452, 374, "team hire"),
      ImageButton("unselect", 520, 374, "team remove"),
      Text("why", 452, 412, 316, 110),
      TextButton("ok", 452, 530, 5),
      TextButton("cancel", 612, 530, 5),
  };
  const char* classes[] = {"vojak", "inzenyr", "mechanik", "vedec", "sniper", "mortarer", "bazuker"};
  // Paired with the names above by index, and not consecutive: i = 5 gives "mortarer" the style
  // "team class 8".
  const int classNumbers[] = {1, 2, 3, 4, 5, 8, 9};
  for (int i = 0; i < 7; ++i)
    e.push_back(ImageButton(classes[i], 452 + i * 42, 332, "team class " + std::to_string(classNumbers[i])));
  const char* keys[] = {"sold", "eng", "mech", "sci", "prof"};
  // One row of sort boxes beside each list heading, at y = 66 and y = 300. With a step of 40 the
  // last box starts at x = 390, and its sign ends at 390 + 18 + 16 = 424, inside the lists' right
  // edge at 436.
  for (int k = 0; k < 5; ++k) {
    e.push_back(SortBox(std::string("sortmyteam ") + keys[k], 230 + k * 40, 66, k + 1));
    e.push_back(SortBox(std::string("sortapeople ") + keys[k], 230 + k * 40, 300, k + 1));
  }
  return e;
}

// The skills-up screen, 648 x 456: caption and explanation, the people beside
// the info panel, the hint and OK.
std::vector<OElement> SkillsUpElements() {
  return {Frame("800 dialog frame", 26, 18),       Text("caption", 16, 12, 608, 24, "Dialog title"),
          Text("explanation", 16, 42, 608, 48),    Area("people", 16, 96, 300, 256),
          Area("current", 328, 96, 304, 256),      Text("hint", 16, 360, 608, 40),
          TextButton("ok", 264, 408, 5)};
}

// The info panel, 304 x 256: the picture and life bar at the top left, the
// texts beside them, the skill rows (or the driver) below, the five values at
// the bottom.
std::vector<OElement> InfoElements(int kind) {
  // The kind is the index into the endings in Templates: 0 human, 1 vehicle, 2 building, 3 human
  // with skill buttons.
  std::vector<OElement> e = {Frame("list frame", 18, 15)};
  const bool person = kind == 0 || kind == 3, vehicle = kind == 1;
  const int pictureW = vehicle ? 80 : kind == 2 ? 64 : 52, pictureH = vehicle || kind == 2 ? 64 : 65;
  e.push_back(Area("picture1", 10, 10, pictureW, pictureH));
  e.push_back(Area("lives1", 10, 12 + pictureH, pictureW, 5));
  // The hint width below works out as 230 - textX, so each hint ends where its number column
  // starts: a person's picture of 52 gives textX = 72 and a width of 158.
  const int textX = pictureW + 20;
  for (int n = 1; n <= 5; ++n) {
    e.push_back(Text("hint" + std::to_string(n), textX, 10 + (n - 1) * 17, 290 - textX - 60, 16));
    e.push_back(Text("hintnum" + std::to_string(n), 230, 10 + (n - 1) * 17, 64, 16));
    e.push_back(Text("number" + std::to_string(n), 10 + (n - 1) * 57, 226, 54, 20));
  }
  if (person) {
    // As wide as the 150 pixel skill bars that Pictures writes, and as high as the 26 pixel step
    // between the skill rows.
    e.push_back(Area("skill", 40, 104, 150, 26));
    for (int k = 1; k <= 4; ++k) {
      // Kind 3 gets clickable 22 x 22 buttons; kind 0 gets plain areas of 16 x 16, the size of the
      // class icons that Pictures draws.
      if (kind == 3) e.push_back(ImageButton("prof" + std::to_string(k), 10, 100 + (k - 1) * 26, "team skill " + std::to_string(k)));
      else e.push_back(Area("prof" + std::to_string(k), 16, 102 + (k - 1) * 26, 16, 16));
    }
  }
  if (kind == 3) {
    // The same 60 x 6 as the level bar pictures.
    e.push_back(Area("expbar", 198, 104, 60, 6));
    e.push_back(Text("exp+", 262, 100, 36, 14));
    e.push_back(Text("expvalue", 198, 112, 96, 14));
  }
  if (vehicle) {
    e.push_back(Area("picture2", 10, 104, 52, 65));
    e.push_back(Area("lives2", 10, 171, 52, 5));
  }
  return e;
}

std::vector<toolkit::TUITemplate> Templates() {
  std::vector<toolkit::TUITemplate> out;
  // Both resolutions get identical layouts under their own prefix, which makes twelve templates in
  // all.
  for (const std::string res : {"800", "1024"}) {
    out.push_back({res + "_Teamform", TeamFormElements()});
    out.push_back({res + "_TeamSkillsUp", SkillsUpElements()});
    const char* endings[] = {"_InfoHuman", "_InfoVehicle", "_InfoBuilding", "_InfoHumanSkill"};
    for (int kind = 0; kind < 4; ++kind) out.push_back({res + endings[kind], InfoElements(kind)});
  }
  return out;
}

std::vector<toolkit::TNamedColour> Colours() {
  // Gives all four entries of a named colour the same value and the same font.
  const auto colour = [](const char* name, int32_t value) {
    toolkit::TNamedColour c;
    c.name = name;
    c.colour.Colors = {value, value, value, value};
    c.colour.Fonts = {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"};
    return c;
  };
  // The five "SkillsUp" values repeat the colours of the "skillbardouble" pictures, so change both
  // together: 0xF0D040 is {240, 208, 64}, the "aktold" bar.
  return {colour("Teamform select face", 0xF0C040),  colour("Teamform inactive select face", 0x806830),
          colour("Teamform unselected face", 0x303848), colour("Teamform face text", 0xE8ECF8),
          colour("SkillsUp aktold", 0xF0D040),      colour("SkillsUp aktnew", 0x60E060),
          colour("SkillsUp old", 0x90A8D0),         colour("SkillsUp oldnew", 0x60C0C0),
          colour("SkillsUp oldrel", 0x685880)};
}

// Appends to what the nation already holds, so a second call would add everything twice. A nation
// not listed in kNations is left as it was.
void AddLooks(toolkit::TNationSkin& nation) {
  for (const auto& [name, palette] : kNations) {
    if (nation.nation != name) continue;
    auto [looks, pictures] = Looks(*palette);
    nation.looks.insert(nation.looks.end(), looks.begin(), looks.end());
    for (const auto& [image, picture] : pictures) nation.sizes.push_back({image, {picture.width(), picture.height()}});
  }
}

std::vector<toolkit::TDataFile> Pictures() {
  std::vector<toolkit::TDataFile> files;
  for (const auto& [nation, palette] : kNations) {
    const std::string edit = "Interface\\" + std::string(nation) + "\\edit\\";
    // The loop keeps the whole temporary pair alive because "second" is a direct member of it;
    // reaching the map through a function that returns a reference would leave it dangling.
    for (const auto& [image, picture] : Looks(*palette).second) files.emplace_back(edit + image + ".tga", Bytes(picture));
    const std::string special = edit + "special\\";
    files.emplace_back(special + "lifeg.tga", Bytes(Picture(80, 5, {60, 200, 70})));
    files.emplace_back(special + "lifey.tga", Bytes(Picture(80, 5, {230, 200, 50})));
    files.emplace_back(special + "lifer.tga", Bytes(Picture(80, 5, {220, 50, 40})));
    files.emplace_back(special + "human skillBar.tga", Bytes(LevelsBar(150, 12, {130, 150, 190})));
    files.emplace_back(special + "human skillbardoubleaktold.tga", Bytes(LevelsBar(150, 12, {240, 208, 64})));
    files.emplace_back(special + "human skillbardoubleaktnew.tga", Bytes(LevelsBar(150, 12, {96, 224, 96})));
    files.emplace_back(special + "human skillbardoubleold.tga", Bytes(LevelsBar(150, 12, {144, 168, 208})));
    files.emplace_back(special + "human skillbardoubleoldnew.tga", Bytes(LevelsBar(150, 12, {96, 192, 192})));
    files.emplace_back(special + "human skillbardoubleoldrel.tga", Bytes(LevelsBar(150, 12, {104, 88, 128})));
    for (const std::string res : {"800", "1024"}) {
      files.emplace_back(special + res + "levelbar.tga", Bytes(Picture(60, 6, {240, 150, 50})));
      files.emplace_back(special + res + "levelbarempty.tga", Bytes(Picture(60, 6, {40, 44, 60})));
      const char* icons[] = {"cmb", "eng", "mch", "sci"};
      for (int k = 0; k < 4; ++k) {
        Picture icon(16, 16, {20, 26, 44});
        // Sign kinds 1 to 4 follow the order of the icon names, so k = 0 draws the combat sign for
        // "cmb".
        Sign(icon, 0, 0, 16, k + 1, palette->sign);
        files.emplace_back(special + res + "infoicon" + icons[k] + ".tga", Bytes(icon));
      }
    }
  }
  return files;
}

}  // namespace team_art

// These four build their results afresh from constants, with no shared state to prepare, so they
// can be called in any order.
std::vector<toolkit::TUITemplate> TeamTemplates() { return team_art::Templates(); }
std::vector<toolkit::TNamedColour> TeamColours() { return team_art::Colours(); }
void AddTeamLooks(toolkit::TNationSkin& nation) { team_art::AddLooks(nation); }
std::vector<toolkit::TDataFile> TeamPictures() { return team_art::Pictures(); }

}  // namespace demo
