/*
 * Builds the review dialog's layout and paints the boxes, tabs and group buttons it uses, in the
 * colours of two nations. ReviewTemplates returns the elements, AddReviewLooks adds the looks and
 * picture sizes to a nation's skin, and ReviewPictures returns the same pictures as TGA files. The
 * last two both call Looks, so sizes, image names and files agree. Elements find their looks by
 * style name, so the names put together in ReviewElements and in Looks have to match.
 */
#include "tools/demo_review_art.h"

#include <map>
#include <string>
#include <utility>

#include "tools/demo_picture.h"

namespace demo {

// Named, not anonymous: the demo skin's sources share one unity build.
namespace review_art {

using toolkit::OElement;
using toolkit::TComp;
using toolkit::TCompLook;

// Fills in what the review's elements have in common; CountX and CountY of the flow kinds are set
// by the caller afterwards.
OElement El(const char* kind, const std::string& name, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0,
            const std::string& style = "", const char* textStyle = "") {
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

// The colours of one nation: face is a tile's ground, light and dark its edges, sign the marks and
// digits, and store the ground of the buttons that store a group.
struct Palette {
  Rgb face, light, dark, sign, store;
};
const Palette kAmer{{56, 92, 160}, {150, 180, 235}, {12, 18, 40}, {255, 236, 150}, {200, 70, 50}};
const Palette kRus{{150, 68, 44}, {235, 165, 112}, {42, 16, 10}, {255, 236, 150}, {60, 150, 70}};
// The name is both compared with a skin's nation and used as the folder name of the pictures.
const std::pair<const char*, const Palette*> kNations[] = {{"Amer", &kAmer}, {"Rus", &kRus}};

// Takes 45 percent of each channel in whole numbers, so 255 becomes 114.
Rgb Dim(Rgb c) { return {c.r * 45 / 100, c.g * 45 / 100, c.b * 45 / 100}; }

// The signs, in a square of side s at (x, y): the people's classes by their
// category box (1 ape, 2 engineer, 3 mechanic, 4 scientist, 5 soldier, 6
// sniper, 7 mortarer, 8 bazooker), the buildings' kinds (9 main, 10 defence, 11
// resources, 12 special), the vehicles' controls (13 driver, 14 remote, 15
// computer, 16 ape); 21 to 25 the vehicle sort keys (speed, defence, attack 1
// to 3), 31 to 33 the tabs (people, vehicles, buildings).
void Sign(Picture& p, int x, int y, int s, int kind, Rgb c) {
  // m is the margin, t the stroke and h the half side. The boxes and tabs here pass s = 22, which
  // gives m = 4, t = 2 and h = 11.
  const int m = s / 5, t = std::max(2, s / 8), h = s / 2;
  switch (kind) {
    case 1: p.Fill(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Fill(x + m + t, y + m + t, s - 2 * m - 2 * t, t, Dim(c)); break;
    case 2: p.Fill(x + m, y + m, s - 2 * m, t + 1, c), p.Fill(x + h - t / 2, y + m, t, s - 2 * m, c); break;
    case 3: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Fill(x + h - 1, y, 2, s, c); break;
    case 4: p.Triangle(x + h, y + m, x + m, y + s - m, x + s - m, y + s - m, c); break;
    case 5: p.Line(x + m, y + m, x + s - m, y + s - m, t, c), p.Line(x + s - m, y + m, x + m, y + s - m, t, c); break;
    case 6: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Fill(x + h - 1, y + 1, 2, s - 2, c), p.Fill(x + 1, y + h - 1, s - 2, 2, c); break;
    case 7: p.Triangle(x + h, y + m, x + m, y + s - m, x + s - m, y + s - m, c), p.Fill(x + m, y + s - m, s - 2 * m, t, c); break;
    case 8: p.Line(x + m, y + s - m, x + s - m, y + m, t + 1, c), p.Fill(x + m, y + s - m - t, t * 2, t * 2, c); break;
    case 9: p.Triangle(x + h, y + m, x + m, y + h, x + s - m, y + h, c), p.Fill(x + m + t, y + h, s - 2 * m - 2 * t, h - m, c); break;
    case 10:
      p.Fill(x + m + t, y + m + t, s - 2 * m - 2 * t, s - 2 * m - t, c);
      // Three battlements, the outer two flush with the wall's margins: at s = 22 they start 0, 6
      // and 12 pixels from the left margin and are 2 wide.
      for (int i = 0; i < 3; ++i) p.Fill(x + m + i * (s - 2 * m - t) / 2, y + m, t, t + 1, c);
      break;
    case 11: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Line(x + m, y + m, x + s - m, y + s - m, 1, c), p.Line(x + s - m, y + m, x + m, y + s - m, 1, c); break;
    case 12: p.Triangle(x + h, y + m, x + m, y + s - m - t, x + s - m, y + s - m - t, c), p.Triangle(x + h, y + s - m, x + m, y + m + t, x + s - m, y + m + t, c); break;
    case 13: p.Fill(x + m, y + h, s - 2 * m, h - m, c), p.Fill(x + h - t, y + m, 2 * t, 2 * t, c); break;
    case 14: p.Fill(x + m, y + h, s - 2 * m, h - m, c), p.Line(x + h, y + h, x + s - m, y + m, 1, c), p.Fill(x + s - m - 1, y + m - 1, 3, 3, c); break;
    case 15: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Fill(x + m + t, y + m + t, s - 2 * m - 2 * t, s - 2 * m - 2 * t, c); break;
    case 16: p.Fill(x + m, y + h, s - 2 * m, h - m, c), p.Fill(x + m, y + m, t + 1, h - m, c), p.Fill(x + s - m - t - 1, y + m, t + 1, h - m, c); break;
    case 21: p.Triangle(x + m, y + m, x + m, y + s - m, x + s - m, y + h, c); break;
    case 22: p.Frame(x + m, y + m, s - 2 * m, s - 2 * m, c), p.Frame(x + m + 2, y + m + 2, s - 2 * m - 4, s - 2 * m - 4, c); break;
    case 23: case 24: case 25:
      // The bars count the attack keys: kind 23 draws one, 24 two and 25 three.
      for (int i = 0; i < kind - 22; ++i) p.Fill(x + m + i * (t + 2), y + m, t, s - 2 * m, c);
      break;
    case 31: p.Fill(x + h - t, y + m, 2 * t, 2 * t, c), p.Fill(x + h - t - 1, y + m + 2 * t + 1, 2 * t + 2, s - 3 * m, c); break;
    case 32: p.Fill(x + m, y + h - t, s - 2 * m, h, c), p.Fill(x + h - t, y + m + 1, 3 * t, h - t, c); break;
    // The buildings tab, 33, has no case of its own and takes the main building's sign. The call
    // goes only one level deep because 9 is handled above.
    default: Sign(p, x, y, s, 9, c); break;
  }
}

// A digit 0..9 of seven segments, w wide and h high at (x, y).
void Digit(Picture& p, int x, int y, int w, int h, int digit, Rgb c) {
  // The digit indexes the table unchecked, so it must be 0..9.
  static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const uint8_t on = kSegments[digit];
  // The lower strokes start at mid and are h - h / 2 + 1 long, so they end exactly at the bottom.
  // For h = 16 the middle bar covers rows 7 and 8 and the lower strokes rows 7 to 15.
  const int t = 2, mid = y + h / 2 - 1;
  if (on & 0x01) p.Fill(x, y, w, t, c);                    // top
  if (on & 0x02) p.Fill(x + w - t, y, t, h / 2, c);        // upper right
  if (on & 0x04) p.Fill(x + w - t, mid, t, h - h / 2 + 1, c);  // lower right
  if (on & 0x08) p.Fill(x, y + h - t, w, t, c);            // bottom
  if (on & 0x10) p.Fill(x, mid, t, h - h / 2 + 1, c);       // lower left
  if (on & 0x20) p.Fill(x, y, t, h / 2, c);                // upper left
  if (on & 0x40) p.Fill(x, mid, w, t, c);                  // middle
}

// A raised tile: the light lines run one pixel inside the dark frame, along the top and left, so
// neither covers the other.
Picture Tile(int w, int h, Rgb face, const Palette& p) {
  Picture pic(w, h, face);
  pic.Frame(0, 0, w, h, p.dark);
  pic.Fill(1, 1, w - 2, 1, p.light);
  pic.Fill(1, 1, 1, h - 2, p.light);
  return pic;
}

// The cap is needed for percentages above 100: the store red of 200 at 150 percent would be 300,
// and Picture packs channels without masking, so the excess would spill into other bits.
Rgb Scale(Rgb c, int percent) {
  const auto s = [&](int v) { return std::min(255, v * percent / 100); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Looks paints at these sizes and ReviewElements spaces the elements by them, so a change here
// moves both.
constexpr int kBoxW = 36, kBoxH = 28, kTabW = 96, kTabH = 28, kGroupW = 56, kGroupH = 28;

// Makes a nation's looks and their pictures, keyed by image name. 24 sign boxes in four states and
// 10 digits in three styles and four states give 96 + 120 = 216 of each.
std::pair<std::vector<TCompLook>, std::map<std::string, Picture>> Looks(const Palette& p) {
  std::vector<TCompLook> looks;
  std::map<std::string, Picture> pictures;
  // Registers a look made of one picture. emplace keeps the first picture under a name, so each
  // image name must be used once.
  const auto single = [&](const std::string& look, const std::string& image, const Picture& picture) {
    pictures.emplace(image, picture);
    looks.push_back({look, {TComp{0, 0, "", image}}, 0, 0});
  };
  // A box with a sign: ticked bright and framed, unticked dim; both greyed when disabled.
  const auto signBox = [&](const std::string& look, const std::string& tag, int w, int h, int sign) {
    const auto make = [&](bool on, bool enabled) {
      Picture pic = Tile(w, h, on ? Scale(p.face, 140) : Dim(p.face), p);
      const Rgb mark = enabled ? (on ? p.sign : Dim(p.sign)) : Rgb{110, 110, 110};
      if (on) pic.Frame(2, 2, w - 4, h - 4, p.sign);
      // The sign's square is 6 less than the height and centred across: 22 pixels at x = 7 in a
      // box 36 wide, at x = 37 in a tab 96 wide.
      Sign(pic, (w - (h - 6)) / 2, 3, h - 6, sign, mark);
      return pic;
    };
    // The suffix of the look name selects the state, and the plain name is the enabled, unticked
    // box.
    single(look, tag + "_off", make(false, true));
    single(look + " on", tag + "_on", make(true, true));
    single(look + " disable", tag + "_doff", make(false, false));
    single(look + " disable on", tag + "_don", make(true, false));
  };
  for (int n = 1; n <= 16; ++n) signBox("review show " + std::to_string(n), "rv_show" + std::to_string(n), kBoxW, kBoxH, n);
  // The offsets 20 and 30 lead to Sign's sort and tab kinds, while the look names count from 1 as
  // the elements do.
  for (int k = 1; k <= 5; ++k) signBox("review sort " + std::to_string(k), "rv_sort" + std::to_string(k), kBoxW, kBoxH, 20 + k);
  for (int t = 1; t <= 3; ++t) signBox("review tab " + std::to_string(t), "rv_tab" + std::to_string(t), kTabW, kTabH, 30 + t);
  // The group buttons: recall (the digit), store (the digit on the store colour)
  // and store into an empty group (the digit outlined).
  for (int n = 0; n <= 9; ++n) {
    const std::string digit = std::to_string(n);
    for (const auto& [style, face] : std::vector<std::pair<std::string, Rgb>>{
             {"def", p.face}, {"redef", p.store}, {"nredef", Dim(p.face)}}) {
      // A lambda could not capture a structured binding before C++20, so face is copied under its
      // own name. The three styles differ only in this ground; the digit is drawn alike.
      const auto make = [&, face = face](int percent) {
        Picture pic = Tile(kGroupW, kGroupH, Scale(face, percent), p);
        // Centres a digit 12 wide and 16 high: it starts at x = 22 of 56 and leaves 6 rows above
        // and below.
        Digit(pic, kGroupW / 2 - 6, 6, 12, kGroupH - 12, n, p.sign);
        return pic;
      };
      const std::string tag = "rv_g" + digit + style;
      single(digit + style, tag + "_n", make(100));
      single(digit + style + " click", tag + "_c", make(60));
      single(digit + style + " over", tag + "_o", make(150));
      single(digit + style + " disable", tag + "_d", make(40));
    }
  }
  return {looks, pictures};
}

// Copies by iterator range, so zero bytes in the picture do not end the string.
std::string Bytes(const Picture& p) {
  const std::vector<uint8_t> b = p.Tga();
  return std::string(b.begin(), b.end());
}

// The review, 792 x 576: the tabs and the category and sort boxes across the
// top, the faces on the left, the info panel, the groups and the hint on the
// right, OK at the bottom right.
std::vector<OElement> ReviewElements() {
  OElement window = El("FrameFlow", "window", 0, 0, 0, 0, "800 dialog frame");
  window.CountX = 32;
  window.CountY = 23;
  OElement ok = El("ButtonFlow", "ok", 572, 528, 0, 0, "button", "Button text");
  ok.CountX = 5;
  std::vector<OElement> e = {window, ok,
                             El("Text", "caption", 16, 12, 760, 24, "", "Dialog title"),
                             El("Text", "hint", 468, 456, 304, 60, "", "Label text"),
                             El("Area", "review", 16, 116, 436, 396),
                             El("Area", "current", 468, 116, 304, 256)};
  const char* tabs[] = {"zalozka lidi", "zalozka auta", "zalozka budovy"};
  // Tabs stand 104 pixels apart, at x = 16, 120 and 224.
  for (int t = 0; t < 3; ++t) e.push_back(El("Checkbox", tabs[t], 16 + t * (kTabW + 8), 44, 0, 0, "review tab " + std::to_string(t + 1)));
  const char* categories[] = {"show ape",      "show eng",     "show mech",      "show sci",     "show sold",   "show snip",
                              "show mort",     "show baz",     "show mainbldg",  "show defence", "show resources",
                              "show special",  "show people",  "show remote",    "show computer", "show apecar"};
  for (int n = 1; n <= 16; ++n) {
    // People (1 to 8), buildings (9 to 12) and vehicles (13 to 16) each start again at column 0,
    // so the three groups share the same places: 1, 9 and 13 all lie at x = 16. The order of the
    // names must follow Sign's numbers, since entry n - 1 gets style n.
    const int column = n <= 8 ? n - 1 : n <= 12 ? n - 9 : n - 13;
    e.push_back(El("Checkbox", categories[n - 1], 16 + column * (kBoxW + 4), 80, 0, 0, "review show " + std::to_string(n)));
  }
  const char* peopleSorts[] = {"sort sold", "sort eng", "sort mech", "sort sci"};
  // These boxes occupy the same strip as the vehicle sort boxes below, both starting at x = 468
  // with a step of 40.
  for (int k = 0; k < 4; ++k) e.push_back(El("Checkbox", peopleSorts[k], 468 + k * 40, 86, 0, 0, "team sort " + std::to_string(k + 1)));
  const char* vehicleSorts[] = {"sort speed", "sort defence", "sort sort", "sort veh", "sort bldg"};
  for (int k = 0; k < 5; ++k)
    e.push_back(El("Checkbox", vehicleSorts[k], 468 + k * (kBoxW + 4), 80, 0, 0, "review sort " + std::to_string(k + 1)));
  // Five buttons a row: g7 is column 2 of row 1, at x = 468 + 124 = 592 and y = 382 + 34 = 416.
  // The fifth column ends at 772, the right edge of the info panel.
  for (int n = 0; n <= 9; ++n)
    e.push_back(El("Button", "g" + std::to_string(n), 468 + (n % 5) * (kGroupW + 6), 382 + (n / 5) * (kGroupH + 6), 0, 0,
                   "groups"));
  return e;
}

}  // namespace review_art

// Both screen widths get the same elements at the same coordinates.
std::vector<toolkit::TUITemplate> ReviewTemplates() {
  return {{"800_Reviewteam", review_art::ReviewElements()}, {"1024_Reviewteam", review_art::ReviewElements()}};
}

// A skin whose nation is not in kNations is left unchanged. Looks and sizes are appended, so a
// second call would add them again.
void AddReviewLooks(toolkit::TNationSkin& nation) {
  for (const auto& [name, palette] : review_art::kNations) {
    if (nation.nation != name) continue;
    auto [looks, pictures] = review_art::Looks(*palette);
    nation.looks.insert(nation.looks.end(), looks.begin(), looks.end());
    for (const auto& [image, picture] : pictures) nation.sizes.push_back({image, {picture.width(), picture.height()}});
  }
}

// Paints both nations' pictures, 432 files, with paths such as Interface\Amer\edit\rv_tab1_on.tga.
std::vector<toolkit::TDataFile> ReviewPictures() {
  std::vector<toolkit::TDataFile> files;
  // The inner loop's range is a member of the pair that Looks returns; binding to it directly
  // keeps the whole temporary alive until that loop ends.
  for (const auto& [nation, palette] : review_art::kNations)
    for (const auto& [image, picture] : review_art::Looks(*palette).second)
      files.emplace_back("Interface\\" + std::string(nation) + "\\edit\\" + image + ".tga", review_art::Bytes(picture));
  return files;
}

}  // namespace demo
