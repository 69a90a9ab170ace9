/*
 * Draws two complete face types in memory from ellipses and boxes and hands them out as a decoded
 * type, as archive files or as a gallery text. Build makes a Builder, whose type takes the
 * components and whose files map takes the encoded pictures, and runs the Add functions over it.
 * DemoFaceType and DemoFaceFiles each start from a fresh Build, so both rest on the same shapes.
 * Pic makes its file keys from the slot's folder and path, so each Add function sets the path
 * before it adds pictures.
 */
#include "tools/demo_faces.h"

#include <algorithm>
#include <cmath>

#include "graphics/layers/colour_utils.h"
#include "screens/faces/face_data_writer.h"

namespace demo {

namespace {

using namespace screens;

// The neck has no such constant and is written as a plain 2 below.
constexpr int kFaceSlot = 3;

// An 8-bit part picture: a pixel is (colour entry << 6) | shade 1..63, 0 clear.
struct Picture {
  uint16_t width = 0, height = 0;
  uint8_t bits = 8;
  std::vector<uint16_t> pixels;
  Picture(int w, int h, uint8_t b = 8)
      : width(static_cast<uint16_t>(w)), height(static_cast<uint16_t>(h)), bits(b),
        pixels(static_cast<size_t>(w * h), 0) {}
  void Set(int x, int y, uint16_t v) {
    // Shapes may hang over the edge: hair and shirt ellipses rely on this clipping.
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y * width + x)] = v;
  }
};

// The level is kept at 1 or more because entry 0 with level 0 would be the clear pixel. Example:
// entry 2, level 24 gives 2 * 64 + 24 = 152. Entries 0..3 fit in 8 bits.
uint16_t Shade(int entry, int level) { return static_cast<uint16_t>((entry << 6) | std::clamp(level, 1, 63)); }

// A filled ellipse in the box, lit from the upper left: shade base at the rim
// side, base + light towards the light.
void Ellipse(Picture& p, double cx, double cy, double rx, double ry, int entry, int base, int light) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Measured from the pixel's centre, hence the 0.5, so that the shape comes out symmetrical.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = dx * dx + dy * dy;
      if (d > 1) continue;
      // Brightest at (-0.4, -0.5) in units of the radii, fading to nothing 1.6 away. The far rim
      // is about 1.64 away, so the max keeps it from dropping below base. A head (base 26, light
      // 14) has about 0.6 at its centre, so shade 26 + 8 = 34.
      const double lit = std::max(0.0, 1 - std::hypot(dx + 0.4, dy + 0.5) / 1.6);
      p.Set(x, y, Shade(entry, base + static_cast<int>(light * lit)));
    }
}

// x1 and y1 are exclusive, so an empty range draws nothing; a value of 0 cuts a hole in what was
// drawn before.
void Box(Picture& p, int x0, int y0, int x1, int y1, uint16_t v) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) p.Set(x, y, v);
}

// The source type being built, and its picture files by member path.
struct Builder {
  std::unique_ptr<TXichtTyp> type;
  std::map<std::string, std::vector<uint8_t>> files;

  // The container owns the component on the heap, so the returned reference stays valid while
  // later Add and Frame calls grow the list.
  TXichtKomp& Add(int slot, const std::string& name, int frequency) {
    TXichtKompKontejner& c = *type->slots[slot];
    auto k = std::make_unique<TXichtKomp>();
    k->slot = slot;
    k->name = name;
    k->CETNOST = frequency;
    k->owner = &c;
    // Frame 0 is the component itself; Frame fills the numbers from 1 up.
    k->frames[0] = k.get();
    c.components.push_back(std::move(k));
    return *c.components.back();
  }
  // A frame is a component of the same slot with frequency 0, and of.frames only points to it. The
  // animationFrame mark keeps DemoGalleryText from picking it as a part of its own.
  TXichtKomp& Frame(TXichtKomp& of, int n, const std::string& name) {
    TXichtKomp& f = Add(of.slot, name, 0);
    f.animationFrame = true;
    of.frames[n] = &f;
    return f;
  }
  void Pic(TXichtKomp& k, int number, const std::string& file, const Picture& p, int x, int y) {
    k.pictures[number] = std::make_unique<TXichtSubKomp>();
    k.pictures[number]->fileName = file;
    k.pictures[number]->refX = x;
    k.pictures[number]->refY = y;
    const TXichtKompKontejner& c = *type->slots[k.slot];
    // DemoFaceType looks pictures up by this same key. The pixels are encoded now, so one Picture
    // can serve several calls; a file name repeated within a slot would replace the earlier entry.
    files[c.folder + c.path + "\\" + file] = WriteFacePicture(p.bits, p.width, p.height, p.pixels);
  }
};

TFaceColour Colour(uint8_t r, uint8_t g, uint8_t b, int highlight, int frequency) {
  TFaceColour c;
  // Red goes in the low byte: (230, 190, 160) becomes 0xA0BEE6.
  c.colour = r | (g << 8) | (b << 16);
  c.KONT = highlight;
  c.CETN = frequency;
  return c;
}

// A 16-bit background: a vertical gradient of the colour, framed when important.
Picture Background(uint8_t r, uint8_t g, uint8_t b, bool framed) {
  Picture p(kFaceCanvasWidth, kFaceCanvasHeight, 16);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // The factor falls from 1 in the top row towards 0.55 at the bottom, so a channel of 150
      // ends near 82.
      const double f = 0.55 + 0.45 * (1 - static_cast<double>(y) / p.height);
      const bool edge = framed && (x < 6 || y < 6 || x >= p.width - 6 || y >= p.height - 6);
      const auto c = [&](uint8_t v) { return static_cast<uint8_t>(edge ? 230 : v * f); };
      p.Set(x, y, graphics::RGBTo16(c(r), edge ? 190 : c(g), edge ? 60 : c(b)));
    }
  return p;
}

void AddBackgrounds(Builder& d) {
  TXichtKompKontejner& c = *d.type->slots[kBackgroundSlot];
  c.path = "poz";
  // Must agree with the 16 bits of the pictures Background makes.
  c.bits = 16;
  // Where the neck, the face and the clothes sit on the canvas.
  c.snappingSlots = {2, kFaceSlot, kClothesSlot};
  const struct {
    const char* name;
    uint8_t r, g, b;
  } nations[] = {{"us-pozadi", 70, 100, 150}, {"ru-pozadi", 140, 60, 50}, {"ar-pozadi", 170, 140, 90}};
  for (const auto& n : nations)
    for (bool important : {false, true}) {
      const std::string name = std::string(n.name) + (important ? "br" : "");
      TXichtKomp& k = d.Add(kBackgroundSlot, name, important ? 0 : 10);
      d.Pic(k, 1, name + ".pic", Background(n.r, n.g, n.b, important), 0, 0);
      // One point per entry of snappingSlots, in the same order. With the first two numbers as x
      // and y, the 40 wide neck, the 84 wide face box and the 128 wide shirt all centre on x = 80.
      k.snappingPoints = {{60, 128, 0, 0, 0, 0, 0, 0, 0, 0}, {38, 24, 0, 0, 0, 0, 0, 0, 0, 0},
                          {16, 150, 0, 0, 0, 0, 0, 0, 0, 0}};
    }
}

void AddHeads(Builder& d, bool female) {
  TXichtKompKontejner& neck = *d.type->slots[2];
  neck.path = "krk";
  // The index is the colour entry given to Shade, the value a kind number from AddColours; here
  // entry 0 takes the skin.
  neck.colourKinds = {1, 0, 0, 0};
  Picture n(40, 32);
  Box(n, 4, 0, 36, 32, Shade(0, 24));
  d.Pic(d.Add(2, "neck1", 10), 1, "neck1.pic", n, 0, 0);

  TXichtKompKontejner& face = *d.type->slots[kFaceSlot];
  face.path = "obl";
  face.colourKinds = {1, 0, 0, 0};
  face.snappingSlots = {kEyesSlot, kMouthSlot, kEyebrowsSlot, kHairSlot, kBeardSlot};
  const int widths[] = {female ? 72 : 78, female ? 76 : 84, female ? 70 : 88};
  for (int i = 0; i < 3; ++i) {
    const int w = widths[i];
    Picture p(w, 112);
    Ellipse(p, w / 2.0, 56, w / 2.0, 56, 0, 26, 14);
    // The nose: a darker stroke down the middle.
    Box(p, w / 2 - 1, 50, w / 2 + 2, 72, Shade(0, 22));
    const std::string name = "head" + std::to_string(i + 1);
    TXichtKomp& k = d.Add(kFaceSlot, name, 10);
    // The offset centres each width on x = 42: 78 starts at 3, 84 at 0, 88 at -2. That lets all
    // heads share the snapping points below, which follow the order of snappingSlots.
    d.Pic(k, 1, name + ".pic", p, (84 - w) / 2, 0);
    k.snappingPoints = {{18, 44, 0, 0, 0, 0, 0, 0, 0, 0}, {27, 82, 0, 0, 0, 0, 0, 0, 0, 0},
                        {16, 34, 0, 0, 0, 0, 0, 0, 0, 0}, {-8, -14, 0, 0, 0, 0, 0, 0, 0, 0},
                        {6, 62, 0, 0, 0, 0, 0, 0, 0, 0}};
  }
}

// One eye: white with the iris, closed by lids from above (closed 0..2).
Picture Eye(int irisShift, int closed) {
  Picture p(18, 10);
  Ellipse(p, 9, 5, 9, 5, 1, 62, 1);
  Ellipse(p, 9 + irisShift, 5, 3.5, 4, 0, 14, 6);
  // Drawn last to cover the eye: 0 leaves it open, 1 hides the upper five of ten rows, 2 hides all
  // ten.
  Box(p, 0, 0, 18, closed * 5, Shade(2, 24));
  return p;
}

void AddEyes(Builder& d) {
  TXichtKompKontejner& c = *d.type->slots[kEyesSlot];
  c.path = "oci";
  // Entry 0 the eye colour, entry 1 the whites (a light grey), entry 2 the skin of the lids.
  c.colourKinds = {2, 0, 1, 0};
  // The four kinds combine two traits: odd i moves the iris and the right eye one pixel to the
  // right, and i of 2 or 3 sets both eyes one row lower.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "eyes" + std::to_string(i + 1);
    const int shift = i % 2 == 0 ? 0 : 1;
    TXichtKomp& k = d.Add(kEyesSlot, name, 10);
    d.Pic(k, 1, name + "l.pic", Eye(shift, 0), 0, i / 2);
    d.Pic(k, 2, name + "r.pic", Eye(shift, 0), 30 + i % 2, i / 2);
    // The lid frames keep the open eye's offsets, so the eye does not jump when it blinks.
    for (int f = 1; f <= 2; ++f) {
      TXichtKomp& frame = d.Frame(k, f, name + "-z" + std::to_string(f));
      d.Pic(frame, 1, name + "z" + std::to_string(f) + "l.pic", Eye(shift, f), 0, i / 2);
      d.Pic(frame, 2, name + "z" + std::to_string(f) + "r.pic", Eye(shift, f), 30 + i % 2, i / 2);
    }
  }
}

// A mouth open by gap rows (0 shut).
Picture Mouth(int width, int gap) {
  Picture p(32, 14);
  // Centred in the 32 columns, so frames of another width stay in place: width 24 starts at 4,
  // width 12 at 10. The upper lip stays put and the lower one sinks with the gap.
  const int x0 = (32 - width) / 2;
  Box(p, x0, 4, x0 + width, 6, Shade(0, 16));
  Box(p, x0 + 2, 6, x0 + width - 2, 6 + gap, Shade(0, 4));
  Box(p, x0 + 1, 6 + gap, x0 + width - 1, 8 + gap, Shade(0, 18));
  return p;
}

void AddMouthsAndBrows(Builder& d) {
  TXichtKompKontejner& m = *d.type->slots[kMouthSlot];
  m.path = "pus";
  m.colourKinds = {1, 0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    const int width = i == 0 ? 24 : 18;
    const std::string name = "mouth" + std::to_string(i + 1);
    TXichtKomp& k = d.Add(kMouthSlot, name, 10);
    d.Pic(k, 1, name + ".pic", Mouth(width, 0), 0, 0);
    // Frames 1 to 3 open the mouth by 1 to 3 rows; frame 4 is half as wide with a gap of 3.
    for (int f = 1; f <= 4; ++f) {
      TXichtKomp& frame = d.Frame(k, f, name + "-m" + std::to_string(f));
      d.Pic(frame, 1, name + "m" + std::to_string(f) + ".pic", Mouth(f == 4 ? width / 2 : width, f == 4 ? 3 : f),
            0, 0);
    }
  }
  TXichtKompKontejner& b = *d.type->slots[kEyebrowsSlot];
  b.path = "obo";
  b.colourKinds = {3, 0, 0, 0};
  Picture brow(20, 4);
  Box(brow, 0, 1, 20, 4, Shade(0, 20));
  TXichtKomp& k = d.Add(kEyebrowsSlot, "brows1", 10);
  d.Pic(k, 1, "brows1l.pic", brow, 0, 0);
  d.Pic(k, 2, "brows1r.pic", brow, 32, 0);
  // The raised frames reuse the same drawing and only move it up, by 2 and 4 rows.
  for (int f = 1; f <= 2; ++f) {
    TXichtKomp& frame = d.Frame(k, f, "brows1-r" + std::to_string(f));
    d.Pic(frame, 1, "brows1r" + std::to_string(f) + "l.pic", brow, 0, -2 * f);
    d.Pic(frame, 2, "brows1r" + std::to_string(f) + "r.pic", brow, 32, -2 * f);
  }
}

void AddHair(Builder& d, bool female) {
  TXichtKompKontejner& c = *d.type->slots[kHairSlot];
  c.path = "vla";
  c.colourKinds = {3, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    const int length = female ? 60 + 12 * i : 6 + 4 * i;
    Picture p(100, 40 + length);
    // Reaches down to row 70, while the shortest picture has 46 rows; Set drops the rest.
    Ellipse(p, 50, 36, 48 - i, 34, 0, 22, 16);
    Box(p, 14 + i, 30, 86 - i, 40 + length, 0);  // the forehead and the face stay free
    // Sides down to the length.
    Box(p, 2 + i, 36, 14 + i, 36 + length, Shade(0, 20));
    Box(p, 86 - i, 36, 98 - i, 36 + length, Shade(0, 20));
    const std::string name = (female ? "long" : "short") + std::to_string(i + 1);
    TXichtKomp& k = d.Add(kHairSlot, name, 10);
    d.Pic(k, 1, name + ".pic", p, 0, 0);
    k.DRUH = i + 1;
    k.SIG = std::string(female ? "f" : "m") + std::to_string(i + 1);
  }
  TXichtKompKontejner& beards = *d.type->slots[kBeardSlot];
  beards.path = "vou";
  beards.colourKinds = {3, 0, 0, 0};
  // Has no picture, so choosing it adds no beard. For the female type it is the slot's only
  // component.
  d.Add(kBeardSlot, "clean", female ? 10 : 30);
  if (female) return;
  for (int i = 0; i < 2; ++i) {
    Picture p(72, 44);
    Ellipse(p, 36, 18, 34, 26 - 6 * i, 0, 18, 8);
    // Needed because drawOrder puts the beard after the mouth, which it would otherwise cover.
    Box(p, 20, 10, 52, 30, 0);  // the mouth stays free
    const std::string name = "beard" + std::to_string(i + 1);
    TXichtKomp& k = d.Add(kBeardSlot, name, 10);
    d.Pic(k, 1, name + ".pic", p, 0, 0);
    k.SIG = "b" + std::to_string(i + 1);
  }
}

void AddClothes(Builder& d) {
  TXichtKompKontejner& c = *d.type->slots[kClothesSlot];
  c.path = "sat";
  c.colourKinds = {4, 0, 0, kSideColourKind};
  // Entry 0 the cloth, entry 3 the side colour on the collar.
  const auto shirt = [](int collar) {
    Picture p(128, 50);
    // The centre lies below the 50 rows, so only the upper part shows, as shoulders.
    Ellipse(p, 64, 52, 64, 44, 0, 24, 10);
    Box(p, 44, 8, 84, 8 + collar, Shade(3, 30));
    return p;
  };
  const char* kinds[] = {"sol", "del", "mec", "doc", "sni", "mor", "baz", "nob", "zad", "bom"};
  int n = 0;
  for (const char* kind : kinds) {
    const std::string name = std::string("shirt-") + kind;
    // Collar heights run 4, 6, 8 and start again, so "sol" and "doc" both get 4.
    d.Pic(d.Add(kClothesSlot, name, 10), 1, name + ".pic", shirt(4 + 2 * (n++ % 3)), 0, 0);
  }
}

// The kind numbers here are the ones the slots' colourKinds refer to; renumbering one means
// changing both.
void AddColours(TXichtTyp& t, bool female) {
  const auto kind = [&](int n, const char* name, std::vector<TFaceColour> colours) {
    t.colourKinds[n]->name = name;
    t.colourKinds[n]->colours = std::move(colours);
  };
  kind(1, "skin", {Colour(230, 190, 160, 85, 10), Colour(200, 150, 110, 85, 10), Colour(120, 80, 55, 70, 6)});
  kind(2, "eyes", {Colour(60, 90, 170, 85, 10), Colour(110, 70, 40, 85, 10), Colour(70, 120, 70, 85, 5)});
  kind(3, "hair", {Colour(30, 25, 20, 60, 10), Colour(100, 60, 30, 70, 10), Colour(220, 190, 120, 85, female ? 8 : 4),
                   Colour(170, 70, 30, 75, 3)});
  kind(4, "clothes", {Colour(90, 100, 60, 70, 10), Colour(110, 110, 115, 70, 6)});
}

Builder Build(const std::string& name) {
  Builder d;
  d.type = std::make_unique<TXichtTyp>(name);
  // Any other name gets the male shapes.
  const bool female = name == "female";
  AddBackgrounds(d);
  AddHeads(d, female);
  AddEyes(d);
  AddMouthsAndBrows(d);
  AddHair(d, female);
  AddClothes(d);
  AddColours(*d.type, female);
  // Slot and picture number, from the background to the hair. Eyes and brows appear twice because
  // left and right are separate pictures.
  d.type->drawOrder = {{kBackgroundSlot, 1, 'C'}, {2, 1, 'C'},          {kClothesSlot, 1, 'C'},
                       {kFaceSlot, 1, 'C'},       {kEyesSlot, 1, 'C'},  {kEyesSlot, 2, 'C'},
                       {kMouthSlot, 1, 'C'},      {kBeardSlot, 1, 'C'}, {kEyebrowsSlot, 1, 'C'},
                       {kEyebrowsSlot, 2, 'C'},   {kHairSlot, 1, 'C'}};
  return d;
}

}  // namespace

std::unique_ptr<TXichtTyp> DemoFaceType(const std::string& name) {
  Builder d = Build(name);
  // Read back through the loader, as the game reads the archive.
  auto type = std::make_unique<TXichtTyp>(name);
  // Only the texts pass through here; the pictures are decoded below from the Builder's files,
  // which live until the return.
  type->LoadTexts(WriteFaceTypeFiles(*d.type));
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
    TXichtKompKontejner& c = *type->slots[slot];
    for (auto& k : c.components) {
      for (int i = 1; i <= 4; ++i) {
        if (!k->pictures[i]) continue;
        const std::string path = c.folder + c.path + "\\" + k->pictures[i]->fileName;
        const auto file = d.files.find(path);
        // A picture without a file is passed over without an error.
        if (file != d.files.end()) DecodeFacePicture(file->second, path, *k->pictures[i]);
      }
      k->pictureUses = 1;
    }
  }
  return type;
}

std::map<std::string, std::vector<uint8_t>> DemoFaceFiles() {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const char* name : {"male", "female"}) {
    Builder d = Build(name);
    for (const auto& [suffix, text] : WriteFaceTypeFiles(*d.type))
      files[std::string(name) + "\\" + suffix] = std::vector<uint8_t>(text.begin(), text.end());
    // These keys already begin with the slot's folder, so no type name is put in front as for the
    // texts.
    files.merge(d.files);
  }
  return files;
}

// Changes the type passed in: its colour kinds keep the choices of the third portrait afterwards.
std::string DemoGalleryText(TXichtTyp& male) {
  std::vector<std::unique_ptr<TXichtPortret>> portraits;
  for (int n = 0; n < 3; ++n) {
    auto p = std::make_unique<TXichtPortret>(&male);
    for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
      // The n-th pickable component of each slot (wrapping round).
      std::vector<TXichtKomp*> pickable;
      for (auto& k : male.slots[slot]->components)
        if (!k->animationFrame) pickable.push_back(k.get());
      // With two mouths, portraits 0, 1 and 2 get the first, the second and the first again; an
      // empty slot is left unset.
      if (!pickable.empty()) p->components[slot] = pickable[static_cast<size_t>(n) % pickable.size()];
    }
    for (int kind = 1; kind <= kFaceColourKindCount; ++kind) {
      TDruhBarvy& k = *male.colourKinds[kind];
      // Counted from 1, with 0 for a kind without colours: two colours give 1, 2, 1. The choice
      // sits in the shared type, so ApplyColours must run before the next portrait overwrites it.
      k.chosen = k.colours.empty() ? 0 : n % static_cast<int>(k.colours.size()) + 1;
    }
    p->ApplyColours();
    p->name = "Demo " + std::to_string(n + 1);
    p->voice = static_cast<uint8_t>(n + 1);
    portraits.push_back(std::move(p));
  }
  // Plain pointers for the writer; portraits keeps ownership until the text is made.
  std::vector<const TXichtPortret*> list;
  for (const auto& p : portraits) list.push_back(p.get());
  return WriteGalleryFile(list);
}

}  // namespace demo
