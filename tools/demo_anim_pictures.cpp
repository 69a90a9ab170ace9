/*
 * Generates the demo picture sets for selection marks, bars, letters, digits and building places
 * from small painting functions instead of artwork. MakeAnimPictures hands each painter to
 * Writer::Set, which calls it for every pixel of every frame, encodes the frames and writes the
 * set with its own copy of one shared palette. A painter returns a palette index, or -1 for a
 * pixel left out, and its frame numbers start at 1. The sizes built into a painter must match the
 * width and height passed to Set.
 */
#include "tools/demo_anim_pictures.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/picture_writer.h"
#include "tools/demo_files.h"

namespace demo {

namespace {

using Painter = std::function<int16_t(int x, int y, int frame)>;

// Palette: 1..32 a grey ramp, 33 red, 34 green, 35 yellow, 36 blue, 37 white.
std::vector<uint16_t> MarksPalette() {
  // Entries not assigned below stay 0. The ramp runs from 40 to 40 + 31 * 6 = 226, so it fits a
  // byte.
  std::vector<uint16_t> p(256);
  for (int k = 0; k < 32; ++k) {
    const auto v = static_cast<uint8_t>(40 + k * 6);
    p[static_cast<size_t>(1 + k)] = graphics::Pack565(v, v, v);
  }
  p[33] = graphics::Pack565(230, 40, 40);
  p[34] = graphics::Pack565(40, 220, 60);
  p[35] = graphics::Pack565(240, 220, 40);
  p[36] = graphics::Pack565(60, 110, 240);
  p[37] = graphics::Pack565(255, 255, 255);
  return p;
}

struct Writer {
  // A reference, so the path has to outlive the Writer.
  const std::filesystem::path& output;
  int files = 0;

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteDemoFile(output, name, bytes);
    ++files;
  }
  // Writes two files, the pictures and the palette, so the count grows by two a set. Any type
  // other than 'Z' is encoded as 'X'.
  void Set(const std::string& name, char type, int frames, int w, int h, int xo, int yo, const Painter& paint) {
    std::vector<graphics::PictureRecord> records;
    for (int f = 1; f <= frames; ++f) {
      graphics::PictureRecord r;
      r.width = static_cast<uint16_t>(w);
      r.height = static_cast<uint16_t>(h);
      r.x_offset = static_cast<int16_t>(xo);
      r.y_offset = static_cast<int16_t>(yo);
      std::vector<int16_t> px(static_cast<size_t>(w) * h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = paint(x, y, f);
      if (type == 'Z') {
        // One step value for each pixel, so this list has to stay as long as px.
        std::vector<uint8_t> steps(px.size(), 1);
        r.data = graphics::EncodeZ(r.width, r.height, px, steps);
      } else {
        r.data = graphics::EncodeX(r.width, r.height, px);
      }
      records.push_back(std::move(r));
    }
    Put(name + (type == 'Z' ? ".gmz" : ".gmx"), graphics::WritePictureSet(type, records));
    Put(name + ".p16", graphics::WritePalette16(MarksPalette()));
  }
};

// A bar of `steps` filled pixels out of the frame's share; frames past one set
// of steps repeat it in another colour (sleep, progress, energy).
Painter Bar(int steps, int width) {
  return [steps, width](int x, int y, int f) -> int16_t {
    // The border takes rows 0 and 3, which ties the bar to a height of 4 pixels.
    if (y == 0 || y == 3 || x == 0 || x == width - 1) return 2;
    // Each group has steps + 1 frames, since both empty and full need one. With Bar(20, 22), frame
    // 32 gives group 31 / 21 = 1 and step 31 % 21 = 10, so 20 * 10 / 20 = 10 pixels are filled in
    // colour 36.
    const int group = (f - 1) / (steps + 1), step = (f - 1) % (steps + 1);
    // The division rounds down: Bar(40, 22) has 20 inner pixels for 40 steps, so it gains one at
    // every second step.
    const int filled = (width - 2) * step / steps;
    if (x - 1 >= filled) return 8;
    static constexpr int16_t kColours[] = {34, 36, 35, 33};
    return kColours[group % 4];
  };
}

// Corner brackets; main selection white, others grey, enemies red.
int16_t Bracket(int x, int y, int f, int w, int h) {
  const bool corner = (x < 5 || x >= w - 5) && (y < 4 || y >= h - 4);
  const bool edge = x == 0 || x == w - 1 || y == 0 || y == h - 1;
  if (!corner || !edge) return -1;
  // Of the 44 frames asked for, 23 to 44 are the red ones; below that, odd frames are white and
  // even ones grey.
  if (f > 22) return 33;
  return f % 2 == 1 ? 37 : 20;
}

// Seven-segment digits 0..9 in palette index 3 (the tinted entry).
// Pictures 1..10 are the digits 0..9, 11 a slash and 12..26 small class marks.
int16_t Digit(int x, int y, int f) {
  // The slash runs from x = 5 in the top row to x = 0 at y = 10, moving one pixel left every two
  // rows.
  if (f == 11) return x == 5 - y / 2 ? 3 : -1;
  // A box whose middle bar grows with the frame: frame 12 reaches x = 1 and frame 16 the full
  // width. Frame 17 starts over with no bar beyond the border.
  if (f > 11) return (x == 0 || x == 5 || y == 0 || y == 10 || (y == 5 && x <= (f - 11) % 6)) ? 3 : -1;
  static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const int seg = kSegments[(f - 1) % 10];
  // Horizontal segments leave out x = 0 and 5 and vertical ones leave out rows 0, 5 and 10, so no
  // two segments share a pixel.
  const bool top = y == 0 && x >= 1 && x <= 4, mid = y == 5 && x >= 1 && x <= 4, bottom = y == 10 && x >= 1 && x <= 4;
  const bool upper = y >= 1 && y <= 4, lower = y >= 6 && y <= 9;
  const bool on = (top && (seg & 1)) || (upper && x == 5 && (seg & 2)) || (lower && x == 5 && (seg & 4)) ||
                  (bottom && (seg & 8)) || (lower && x == 0 && (seg & 16)) || (upper && x == 0 && (seg & 32)) ||
                  (mid && (seg & 64));
  return on ? 3 : -1;
}

// Letters L D R s c a as small blocks with a notch per frame.
int16_t Letter(int x, int y, int f) {
  // The top row is f pixels long, which tells the six frames apart. Frames 1 to 5 use colours 33
  // to 37, and frame 6 wraps to 32, the lightest grey of the ramp.
  if (x == 0 || y == 8 || (y == 0 && x < f)) return static_cast<int16_t>(32 + f % 6);
  return -1;
}

}  // namespace

int MakeAnimPictures(const std::filesystem::path& output) {
  Writer w{output};
  w.Set("misc\\selekce\\ramecky", 'X', 44, 32, 24, -16, -12,
        [](int x, int y, int f) { return Bracket(x, y, f, 32, 24); });
  w.Set("misc\\selekce\\hp_lidi", 'X', 42, 22, 4, -11, 0, Bar(20, 22));
  w.Set("misc\\selekce\\hp_auta", 'X', 123, 22, 4, -11, 0, Bar(40, 22));
  w.Set("misc\\selekce\\hp_budovy", 'X', 162, 42, 4, -21, 0, Bar(80, 42));
  w.Set("misc\\selekce\\naklad", 'X', 4, 2, 3, 0, 0, [](int, int, int f) { return static_cast<int16_t>(32 + f); });
  w.Set("misc\\textiky", 'Z', 6, 7, 9, -3, -9, Letter);
  w.Set("people\\sada", 'Z', 26, 6, 11, -3, -11, Digit);
  // Place pictures of the demo buildings: a diamond per direction.
  for (const char* name : {"Us-vm_depot", "Us-vm_workshop", "Us-vm_lab", "Ar-kr_depot", "Us-vm_power", "Ar-kr_workshop",
                           "Ar-kr_lab", "Ar-kr_power"}) {
    w.Set(std::string("buildings\\place\\") + name, 'X', 6, 56, 36, -28, -30, [](int x, int y, int f) -> int16_t {
      const int dx = std::abs(x - 28), dy = std::abs(y - 18);
      // This is |dx| / 28 + |dy| / 18 > 1 multiplied out to stay in whole numbers; pixels beyond
      // the diamond's edge are left out.
      if (dx * 18 + dy * 28 > 28 * 18) return -1;
      // The white tip is 3 + f rows high, from 4 in frame 1 to 9 in frame 6, so each direction
      // looks different. The rest is striped with greys 10 to 21.
      return y < 3 + f ? 37 : static_cast<int16_t>(10 + (x + y) % 12);
    });
  }
  // Seven sets above and eight building sets, at two files each, make 30.
  return w.files;
}

}  // namespace demo
