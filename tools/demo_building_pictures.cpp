#include "tools/demo_building_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/picture_writer.h"
#include "map/drawers/building_drawer.h"
#include "tools/demo_files.h"

namespace demo {

namespace {

using graphics::PictureRecord;

int written = 0;
std::filesystem::path out;

void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteDemoFile(out, name, bytes);
  ++written;
}

// Entries 1..168 grey ramps (recoloured per side), 169..200 earth, 201..232 greens,
// 233..255 metal: the same layout as the other demo palettes.
std::vector<uint16_t> Palette() {
  std::vector<uint16_t> p(256);
  auto c = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
  for (int i = 1; i <= 168; ++i) {
    const double v = 24 + 231.0 * ((i - 1) % 24) / 23;
    p[static_cast<size_t>(i)] = graphics::Pack565(c(v), c(v), c(v));
  }
  for (int k = 0; k < 32; ++k) p[static_cast<size_t>(169 + k)] = graphics::Pack565(c(70 + 5.5 * k), c(45 + 4.6 * k), c(30 + 3.4 * k));
  for (int k = 0; k < 32; ++k) p[static_cast<size_t>(201 + k)] = graphics::Pack565(c(20 + 2.2 * k), c(60 + 5.2 * k), c(15 + 1.8 * k));
  for (int k = 0; k < 23; ++k) p[static_cast<size_t>(233 + k)] = graphics::Pack565(c(60 + 7 * k), c(80 + 7.2 * k), c(110 + 6.4 * k));
  return p;
}

template <class Painter>
PictureRecord Frame(int w, int h, int xo, int yo, int f, char type, Painter&& paint) {
  PictureRecord r;
  r.width = static_cast<uint16_t>(w);
  r.height = static_cast<uint16_t>(h);
  r.x_offset = static_cast<int16_t>(xo);
  r.y_offset = static_cast<int16_t>(yo);
  const size_t area = static_cast<size_t>(w) * h;
  if (type == 'S') {
    std::vector<uint8_t> mask(area);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) mask[static_cast<size_t>(y * w + x)] = paint(x, y, f) >= 0 ? 1 : 0;
    r.data = graphics::EncodeS(r.width, r.height, mask);
    return r;
  }
  std::vector<int16_t> px(area);
  std::vector<uint8_t> steps(area);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      px[static_cast<size_t>(y * w + x)] = static_cast<int16_t>(paint(x, y, f));
      steps[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(y < h / 2 ? 2 : 1);
    }
  r.data = graphics::EncodeZ(r.width, r.height, px, steps);
  return r;
}

template <class Painter>
void Set(const std::string& name, char type, int frames, int w, int h, int xo, int yo, Painter&& paint,
         bool palette) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < frames; ++f) records.push_back(Frame(w, h, xo, yo, f, type, paint));
  Put(name + (type == 'S' ? ".gms" : ".gmz"), graphics::WritePictureSet(type, records));
  if (palette) Put(name + ".p16", graphics::WritePalette16(Palette()));
}

// The length of a grey ramp: entries 1..24 are the first (recoloured per side),
// 25..48 the second.
constexpr int kRunLength = 24;
int Grey(double t) { return 1 + std::clamp(static_cast<int>(t * 23 + 0.5), 0, 23); }

// A crate stack: count 5..1 boxes in a pile, the pile turned with the variant.
void Crates() {
  for (int k = 1; k <= 3; ++k) {
    Set("misc\\box" + std::to_string(k), 'Z', 30, 24, 24, -12, -20, [k](int x, int y, int f) {
      const int variant = f / 5, count = 5 - f % 5;
      for (int b = 0; b < count; ++b) {
        const int bx = 2 + (b % 3) * 7 + (variant % 2), by = 16 - (b / 3) * 7 - variant % 3;
        if (x >= bx && x < bx + 6 && y >= by && y < by + 6) return x == bx || y == by ? 170 + k : 176 + k + b;
      }
      return -1;
    }, true);
  }
}

// A block building: grey walls (the second grey ramp, which no side recolours)
// under a band in the side colour (the first ramp) and a door of it, a metal
// roof; the building grows with the construction stage; one frame per snapshot.
void Building(const std::string& folder, const std::string& ident, int snapshots, int width) {
  const std::string base = folder + "b-" + ident + "\\";
  for (int dir = 0; dir < 6; ++dir) {
    const std::string name = base + "b-" + ident + "_" + std::to_string(dir);
    auto body = [width, snapshots, dir](int x, int y, int f) {
      const int h = 44;
      const int stage_top = snapshots > 1 && f == 0 ? h / 2 : 0;
      if (y < stage_top) return -1;
      const int slope = std::abs(x - width / 2) / 3;
      if (y < 10 + slope - 6) return -1;
      if (y < 10 + slope) return 233 + (x + dir) % 8;
      if (y < 10 + slope + 5) return Grey(0.45 + 0.35 * x / width);
      if (y >= 30 && std::abs(x - width / 2) <= 3) return Grey(0.25);
      return kRunLength + Grey(0.35 + 0.4 * x / width - 0.1 * (f % 2));
    };
    Set(name, 'Z', std::max(1, snapshots), width, 44, -width / 2, -38, body, true);
    Set(name, 'S', std::max(1, snapshots), width + 10, 44, -width / 2 + 6, -36, body, false);
  }
}

void Effects() {
  // Smoke puffs rising (8 frames), a blinking lamp (4), a waving pennant (6).
  Set("buildings\\efects\\smoke_small", 'Z', 8, 10, 16, -5, -16, [](int x, int y, int f) {
    const int cy = 13 - f, dx = x - 5, dy = y - cy;
    return dx * dx + dy * dy <= 6 + f / 2 ? 240 + f : -1;
  }, true);
  Set("buildings\\efects\\lamp_blink", 'Z', 4, 4, 4, -2, -4, [](int, int, int f) { return f < 2 ? 200 : 190; }, true);
  Set("buildings\\efects\\flag_wave", 'Z', 6, 12, 8, 0, -8, [](int x, int y, int f) {
    const int wave = static_cast<int>(std::sin((x + f) * 0.8) * 1.5);
    return y >= 1 + wave && y < 7 + wave ? Grey(0.3 + 0.05 * x) : -1;
  }, true);
}

void Environment() {
  // Pine (tree): 2 pictures x 4 animation frames with a shadow; boulder: 1 picture.
  auto pine = [](int x, int y, int f) {
    const int sway = (f % 4 == 1 ? 1 : f % 4 == 3 ? -1 : 0) * (30 - y) / 15;
    const int dx = x - 10 - sway;
    if (y >= 30 && std::abs(x - 10) <= 1) return 175;
    return y < 30 && std::abs(dx) * 3 <= y ? 205 + y / 3 : -1;
  };
  Set("enviroment\\Woodland-E(Pine)", 'Z', 8, 21, 36, -10, -33, pine, true);
  Set("enviroment\\Woodland-E(Pine)", 'S', 8, 30, 36, -6, -30, pine, false);
  Set("enviroment\\Stones-E(Boulder)", 'Z', 1, 18, 12, -9, -9, [](int x, int y, int) {
    const int dx = x - 9, dy = (y - 7) * 2;
    return dx * dx + dy * dy <= 70 ? 233 + (x + y) % 10 : -1;
  }, true);
}

void Blood() {
  // The blood pools: frame 1 empty, then a pool growing over 8 frames.
  for (int k = 1; k <= 4; ++k) {
    Set("misc\\crew" + std::to_string(k), 'Z', 9, 16, 8, -8, -4, [k](int x, int y, int f) {
      const int dx = x - 8, dy = (y - 4) * 2;
      return f > 0 && dx * dx + dy * dy <= f * 7 ? 169 + k : -1;
    }, true);
  }
}

simulation::building_phase Phase(bool stage, int kind, bool idle, bool working, bool occupied) {
  simulation::building_phase p;
  p.flag_b = stage;
  p.phase_kind = kind;
  p.flag_m = idle;
  p.flag_w = working;
  p.flag_o = occupied;
  return p;
}

simulation::TBuildingAnimEntry Effect(int16_t source, uint8_t style, int16_t x, int16_t y, int32_t period,
                                      int32_t pause, bool working_only) {
  map::TBuildingEffect e;
  e.source = source;
  e.style = style;
  e.x = x;
  e.y = y;
  e.z = 10;
  e.depth_mode = 2;
  e.period = period;
  e.pause1 = pause;
  e.pause2 = pause;
  e.working_only = working_only ? 1 : 0;
  return map::WriteBuildingEffect(e);
}

}  // namespace

std::vector<simulation::TBuildingPhases> DemoBuildingPhases() {
  std::vector<simulation::TBuildingPhases> types(12);
  // Depot: a construction stage, then the sound look with smoke on every heading.
  auto& depot = types[0];
  depot.anim_enabled = 1;
  depot.phases = {Phase(true, 1, false, false, false), Phase(false, 3, false, false, false),
                  Phase(false, 2, false, false, false)};
  for (auto& list : depot.phases[1].anim_lists) list = {Effect(0, 0, 6, -34, 350, 4, false)};
  // Workshop: idle and working looks; the lamps blink while it works.
  auto& workshop = types[1];
  workshop.anim_enabled = 1;
  workshop.phases = {Phase(true, 1, false, false, false), Phase(false, 3, true, false, true),
                     Phase(false, 3, false, true, true)};
  for (auto& list : workshop.phases[2].anim_lists)
    list = {Effect(1, 1, -8, -24, 700, 2, true), Effect(1, 1, 8, -24, 700, 2, true)};
  // Laboratory: one look.
  types[2].anim_enabled = 1;
  types[2].phases = {Phase(false, 3, false, false, false)};
  // Stockade: the pennant waves.
  auto& stockade = types[3];
  stockade.anim_enabled = 1;
  stockade.phases = {Phase(false, 3, false, false, false)};
  for (auto& list : stockade.phases[0].anim_lists) list = {Effect(2, 0, 10, -44, 350, 0, false)};
  // The power plants, the Korrians' laboratory, the laboratory benches and the
  // oil mines: one look each, the plants smoking; the forge looks and works as
  // the workshop does.
  for (const size_t plain : {4, 6, 7, 8, 9, 10, 11}) {
    types[plain].anim_enabled = 1;
    types[plain].phases = {Phase(false, 3, false, false, false)};
  }
  for (const size_t plant : {4, 7})
    for (auto& list : types[plant].phases[0].anim_lists) list = {Effect(0, 0, 0, -30, 350, 4, false)};
  types[5] = workshop;
  return types;
}

int WriteDemoBuildingPictures(const std::filesystem::path& output) {
  out = output;
  written = 0;
  Crates();
  Building("buildings\\Us\\", "vm_depot", 3, 52);
  Building("buildings\\Us\\", "vm_workshop", 3, 52);
  Building("buildings\\Us\\", "vm_lab", 1, 40);
  Building("buildings\\Ar\\", "kr_depot", 1, 52);
  Building("buildings\\Us\\", "vm_power", 1, 40);
  Building("buildings\\Ar\\", "kr_workshop", 3, 52);
  Building("buildings\\Ar\\", "kr_lab", 1, 40);
  Building("buildings\\Ar\\", "kr_power", 1, 40);
  Building("buildings\\Us\\", "vm_lab_module", 1, 28);
  Building("buildings\\Ar\\", "kr_lab_module", 1, 28);
  Building("buildings\\Us\\", "vm_oil_mine", 1, 28);
  Building("buildings\\Ar\\", "kr_oil_mine", 1, 28);
  Effects();
  Environment();
  Blood();
  return written;
}

}  // namespace demo
