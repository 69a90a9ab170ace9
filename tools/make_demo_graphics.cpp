// Generates the demo graphics with the engine's own picture writer: an original
// palette, every fixed picture set that graphics loading reads at start (cursors,
// click marks, logos, selection marks, crates, flags, effects, projectiles, a
// person-like figure with its shadow) and the terrain texture masks.
//
//   make_demo_graphics <output folder>
//
// The shapes are drawn procedurally: figures, rings and glows, arrows, boxes and
// small icons. Files go under the output folder by their engine names
// ("people\figurky2.gmz" -> <output>/people/figurky2.gmz).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/pictures/picture_writer.h"
#include "tools/demo_building_pictures.h"
#include "tools/demo_effect_pictures.h"
#include "tools/demo_anim_pictures.h"
#include "tools/demo_files.h"
#include "tools/demo_math.h"
#include "tools/demo_people_pictures.h"
#include "tools/demo_vehicle_pictures.h"
#include "graphics/layers/graphics_state.h"

namespace {

using graphics::PictureRecord;

std::filesystem::path output;
int files_written = 0;

void Write(const std::string& engine_name, const std::vector<uint8_t>& bytes) {
  demo::WriteDemoFile(output, engine_name, bytes);
  ++files_written;
}

// --- The palette ------------------------------------------------------------------
// Entries 1..168: seven grey ramps of 24 that the side palettes recolour (side,
// own colours, face colours). 169..200 earth and skin, 201..232 greens and
// foliage, 233..255 metal greys and sky blues. Entry 0 stays transparent black.
std::vector<uint16_t> DemoPalette(double warmth) {
  std::vector<uint16_t> p(256);
  auto put = [&](int i, double r, double g, double b) {
    auto c = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
    p[static_cast<size_t>(i)] = graphics::Pack565(c(r), c(g), c(b));
  };
  for (int run = 0; run < 7; ++run) {
    for (int k = 0; k < 24; ++k) {
      const double v = 24 + 231.0 * k / 23;
      put(1 + 24 * run + k, v, v, v);
    }
  }
  for (int k = 0; k < 32; ++k) put(169 + k, 70 + 5.5 * k * warmth, 45 + 4.6 * k, 30 + 3.4 * k);
  for (int k = 0; k < 32; ++k) put(201 + k, 20 + 2.2 * k, 60 + 5.2 * k, 15 + 1.8 * k);
  for (int k = 0; k < 23; ++k) put(233 + k, 60 + 7 * k, 80 + 7.2 * k, 110 + 6.4 * k);
  return p;
}

void WritePalette(const std::string& name, double warmth = 1.0) {
  Write(name + ".p16", graphics::WritePalette16(DemoPalette(warmth)));
}

// --- Shapes ------------------------------------------------------------------------
// A painter gives a palette index (or -1, transparent) per pixel of frame f.
using Painter = std::function<int16_t(int x, int y, int frame)>;

// Index in run r (1..7) at brightness t (0..1).
int16_t RunIndex(int run, double t) {
  return static_cast<int16_t>(24 * (run - 1) + 1 + std::clamp(static_cast<int>(t * 23.0 + 0.5), 0, 23));
}

// A standing figure facing one of six directions: head (skin), a body in run 1
// (the side colour) with a belt in run 2, legs in run 3 that swing with the frame.
int16_t Figure(int x, int y, int frame) {
  const double cx = 8 + (frame % 6 - 2.5) * 0.4;
  const double dx = x - cx;
  if ((dx * dx) / 9.0 + (y - 4) * (y - 4) / 9.0 <= 1.0) return static_cast<int16_t>(185 + (x < cx ? 4 : 0));
  if (y >= 7 && y < 17 && std::abs(dx) <= 4 - (y - 7) / 6.0) return RunIndex(1, 0.35 + 0.05 * (y - 7) - dx * 0.04);
  if (y >= 17 && y < 19 && std::abs(dx) <= 4) return RunIndex(2, 0.6);
  const double swing = (frame % 2 == 0 ? 1 : -1) * (y - 19) * 0.2;
  if (y >= 19 && y < 27 && (std::abs(dx + 2 + swing) <= 1.2 || std::abs(dx - 2 - swing) <= 1.2)) return RunIndex(3, 0.3);
  return -1;
}

// The figure's shadow: the same outline slanted to the right and flattened.
uint8_t FigureShadow(int x, int y, int frame) {
  const int sx = x - (26 - y) / 2;
  return y >= 20 && Figure(sx, 8 + (y - 20) * 3, frame) >= 0 ? 1 : 0;
}

// A cursor arrow; a mark of the slot's colour sits in its tail.
int16_t Arrow(int x, int y, int slot) {
  if (x > y || y > 20) return -1;
  if (y > 14 && x < y - 14) return -1;
  if (x == 0 || x == y || y == 20 || (y > 14 && x == y - 14)) return RunIndex(7, 0.0);
  if (y >= 9 && y <= 12 && x >= 3 && x <= 5) return static_cast<int16_t>(201 + (slot * 7) % 32);
  return RunIndex(1, 0.75 + 0.01 * (20 - y));
}

// A crate: front face, top face and side in earth tones with a band in run 1.
int16_t Crate(int x, int y, int variant) {
  if (y < 4 && x >= 4 - y && x < 20 - y) return static_cast<int16_t>(180 + variant);
  if (y >= 4 && y < 18 && x < 16) return y == 10 ? RunIndex(1, 0.5) : static_cast<int16_t>(172 + variant + (x % 5 == 0));
  if (y >= 4 && y < 18 && x >= 16 && x < 20 - std::max(0, y - 14)) return static_cast<int16_t>(170 + variant);
  return -1;
}

// A soft round glow for the alpha encoding: opacity falls from the centre.
int32_t Glow(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, double ring) {
  const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
  const double d = std::sqrt(dx * dx + dy * dy);
  const double strength = ring > 0 ? 1.0 - std::abs(d - ring) * 4 : 1.0 - d;
  const int opacity = static_cast<int>(std::clamp(strength, 0.0, 1.0) * 8 + 0.5);
  if (opacity == 0) return -1;
  return graphics::AlphaPixel(opacity, graphics::Premultiply565(r, g, b, opacity));
}

std::vector<int16_t> Paint(int w, int h, int frame, const Painter& painter) {
  std::vector<int16_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = painter(x, y, frame);
  }
  return px;
}

PictureRecord Record(int w, int h, int xo, int yo) {
  PictureRecord r;
  r.width = static_cast<uint16_t>(w);
  r.height = static_cast<uint16_t>(h);
  r.x_offset = static_cast<int16_t>(xo);
  r.y_offset = static_cast<int16_t>(yo);
  return r;
}

// A Z set (with depth steps) of frames painted by the painter, and its palette.
void ZSet(const std::string& name, int frames, int w, int h, const Painter& painter, bool with_palette = true) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < frames; ++f) {
    PictureRecord r = Record(w, h, -w / 2, -h + 2);
    const std::vector<int16_t> px = Paint(w, h, f, painter);
    std::vector<uint8_t> steps(px.size());
    for (size_t i = 0; i < px.size(); ++i) steps[i] = static_cast<uint8_t>(i / static_cast<size_t>(w) < static_cast<size_t>(h) / 2 ? 2 : 1);
    r.data = graphics::EncodeZ(r.width, r.height, px, steps);
    records.push_back(std::move(r));
  }
  Write(name + ".gmz", graphics::WritePictureSet('Z', records));
  if (with_palette) WritePalette(name);
}

// An X set (palette pictures without depth) and its palette, in a file of the
// given extension.
void XSet(const std::string& name, int frames, int w, int h, const Painter& painter, int xo = 0, int yo = 0,
          const char* extension = ".gmx") {
  std::vector<PictureRecord> records;
  for (int f = 0; f < frames; ++f) {
    PictureRecord r = Record(w, h, xo, yo);
    r.data = graphics::EncodeX(r.width, r.height, Paint(w, h, f, painter));
    records.push_back(std::move(r));
  }
  Write(name + extension, graphics::WritePictureSet('X', records));
  WritePalette(name);
}

void ShadowSet(const std::string& name, int frames, int w, int h) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < frames; ++f) {
    PictureRecord r = Record(w, h, -w / 2 + 4, -h + 2);
    std::vector<uint8_t> shadow(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) shadow[static_cast<size_t>(y * w + x)] = FigureShadow(x, y, f);
    }
    r.data = graphics::EncodeS(r.width, r.height, shadow);
    records.push_back(std::move(r));
  }
  Write(name + ".gms", graphics::WritePictureSet('S', records));
}

// An alpha set of glowing rings or discs; each frame grows a little.
void GlowSet(const std::string& file, int frames, int size, uint8_t r, uint8_t g, uint8_t b, double ring) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < frames; ++f) {
    const int w = size + 2 * f, h = (size + 2 * f) * 2 / 3;
    PictureRecord rec = Record(w, h, -w / 2, -h / 2);
    std::vector<int32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = Glow(x, y, w, h, r, g, b, ring);
    }
    rec.data = graphics::EncodeA(rec.width, rec.height, px);
    records.push_back(std::move(rec));
  }
  Write(file, graphics::WritePictureSet('A', records));
}

// Water ripples for the E encoding: rings of rising opacity, six pictures whose
// rings move outward (the waves cross-fade between them).
void RippleSet(const std::string& file, int size) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < 6; ++f) {
    PictureRecord rec = Record(size, size / 2, -size / 2, -size / 4);
    std::vector<uint8_t> px(static_cast<size_t>(rec.width) * rec.height);
    for (int y = 0; y < rec.height; ++y) {
      for (int x = 0; x < rec.width; ++x) {
        const double dx = (x - size / 2.0) / (size / 2.0), dy = (y - size / 4.0) / (size / 4.0);
        const double d = std::sqrt(dx * dx + dy * dy);
        const int level = d < 1 ? static_cast<int>((1 - std::abs(demo::DemoSin(d * 9 - f * 0.5))) * 7) : -1;
        px[static_cast<size_t>(y * rec.width + x)] = level < 0 ? 0 : static_cast<uint8_t>(level << 5 | 3);
      }
    }
    rec.data = graphics::EncodeE(rec.width, rec.height, px);
    records.push_back(std::move(rec));
  }
  Write(file, graphics::WritePictureSet('E', records));
}

// A warp shimmer for the T encoding: pixels copied from a shifted snapshot.
void WarpSet(const std::string& file) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < 4; ++f) {
    const int w = 24, h = 16;
    PictureRecord rec = Record(w, h, -w / 2, -h / 2);
    std::vector<int32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double dx = x - w / 2.0, dy = (y - h / 2.0) * 1.5;
        const bool inside = dx * dx + dy * dy < 100;
        const int sx = std::clamp(x + static_cast<int>(2 * std::sin(y * 0.8 + f)), 0, w - 1);
        px[static_cast<size_t>(y * w + x)] = inside ? y * w + sx : -1;
      }
    }
    rec.data = graphics::EncodeT(rec.width, rec.height, px);
    records.push_back(std::move(rec));
  }
  Write(file, graphics::WritePictureSet('T', records));
}

// A small icon: a disc in run 1 with a symbol bar of the given palette index.
Painter Icon(int16_t symbol) {
  return [symbol](int x, int y, int) -> int16_t {
    const int dx = x - 6, dy = y - 6;
    if (dx * dx + dy * dy > 36) return -1;
    if (std::abs(dx) <= 1 || (std::abs(dy) <= 1 && symbol > 220)) return symbol;
    return RunIndex(1, 0.4 + 0.05 * (6 - dy));
  };
}

// Texture masks: a hex-shaped base mask and six levels of six edge masks, one per
// hex direction, whose band widens with the level.
std::vector<uint8_t> TextureMasks() {
  std::vector<graphics::TextureMaskRecord> records;
  graphics::TextureMaskRecord base{28, 24, {}};
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 28; ++x) {
      const int edge = y < 6 ? 14 - (y * 14) / 6 : y >= 18 ? ((y - 18) * 14) / 6 : 0;
      base.texels.push_back(x >= edge && x < 28 - edge ? 1 : 0);
    }
  }
  records.push_back(base);
  for (int level = 1; level <= 6; ++level) {
    for (int dir = 0; dir < 6; ++dir) {
      graphics::TextureMaskRecord m{16, 16, {}};
      const double angle = dir * 3.14159265358979 / 3;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const double along = (x - 7.5) * std::cos(angle) + (y - 7.5) * std::sin(angle);
          m.texels.push_back(along > 8 - 1.3 * level ? 1 : 0);
        }
      }
      records.push_back(m);
    }
  }
  return graphics::WriteTextureMasks(records);
}

void MakeAll() {
  // People: the person-like figure (the dummy palette's set) with its shadow, the
  // flag-carrying figure set with its palette, and the carried boxes.
  // The placeholder figure has frames 1..9, the letters 1..26.
  ZSet("people\\figurky2", 9, 16, 28, Figure);
  ShadowSet("people\\figurky2", 9, 24, 28);
  // The digits and marks of people\sada are drawn with the animation layer's
  // pictures; their palette is written here.
  WritePalette("people\\sada");
  for (const char* box : {"opicak-box", "u-m-eng-box", "u-f-eng-box", "a-m-eng-box", "a-f-eng-box", "r-m-eng-box",
                          "r-f-eng-box"}) {
    // 18 frames a direction, as a walk with a box shows them.
    for (int n = 1; n <= 4; ++n) {
      ZSet(std::string("people\\") + box + std::to_string(n), 108, 8, 8,
           [n](int x, int y, int f) { return Crate(x * 2 + f % 2, y * 2, n); });
    }
  }

  files_written += demo::WritePeoplePictures(
      [](const std::string& name, const std::vector<uint8_t>& bytes) { demo::WriteDemoFile(output, name, bytes); },
      DemoPalette(1.0));

  // Miscellaneous sets.
  for (int k = 2; k <= 9; ++k) RippleSet("misc\\vlnky\\vlnka_" + std::to_string(k) + ".gmq", 10 + 2 * k);
  GlowSet("misc\\vlnky_clovicka.gma", 4, 14, 160, 200, 255, 0.8);
  for (int k = 0; k < 8; ++k) GlowSet("efects\\lapser\\time_lapser_" + std::to_string(k) + ".gma", 3, 20 + 2 * k, 120, 255, 200, 0.6);
  for (int k = 0; k < 8; ++k) GlowSet("efects\\sibcont\\sibcont_" + std::to_string(k) + ".gma", 3, 16 + 2 * k, 80, 255, 120, 0.0);
  for (int k = 1; k <= 3; ++k) ZSet("misc\\box" + std::to_string(k), 1, 20, 18, [k](int x, int y, int) { return Crate(x, y, k); });
  for (int k = 1; k <= 10; ++k) ZSet("misc\\art" + std::to_string(k), 1, 13, 13, Icon(static_cast<int16_t>(200 + 5 * k)));
  ZSet("misc\\b-dummy", 6, 28, 24, [](int x, int y, int) -> int16_t { return (x + y) % 4 == 0 ? RunIndex(1, 0.5) : -1; });
  ZSet("misc\\b-enter", 6, 28, 24, [](int x, int y, int f) -> int16_t {
    return std::abs(x - 14) + std::abs(y - 12) * 2 < 12 - f ? RunIndex(2, 0.8) : -1;
  });
  const Painter cloth = [](int x, int y, int f) -> int16_t {
    const int wave = static_cast<int>(std::sin((x + f) * 0.6) * 1.5);
    return y >= 2 + wave && y < 10 + wave && x < 14 ? RunIndex(1, 0.3 + 0.04 * x) : -1;
  };
  ZSet("misc\\vlajka-vlajka", 4, 14, 12, cloth);
  ZSet("misc\\vlajka-zerd", 1, 3, 30, [](int x, int, int) -> int16_t { return x == 1 ? 240 : -1; });
  ZSet("misc\\vlajka-kirsa", 36, 10, 8, cloth);  // a frame per vehicle direction
  ZSet("misc\\vlajka", 4, 14, 12, cloth);
  // The smoke puffs and the flame are drawn over the map as overlays, which take
  // palette pictures without depth: X sets under the names the loader reads.
  for (int k = 0; k <= 2; ++k)
    XSet("efects\\ohen\\obl" + std::to_string(k), 4, 12, 12, Icon(static_cast<int16_t>(233 + k)), -6, -10, ".gmz");
  XSet("efects\\ohen\\plamen", 4, 10, 16, [](int x, int y, int f) -> int16_t {
    return std::abs(x - 5) * 3 < 16 - y - f % 2 ? static_cast<int16_t>(190 + y / 2) : -1;
  }, -5, -14, ".gmz");
  for (int k = 1; k <= 4; ++k) ZSet("misc\\crew" + std::to_string(k), 1, 13, 13, Icon(static_cast<int16_t>(170 + k)));
  ZSet("misc\\textiky", 4, 13, 13, Icon(240));
  for (const char* crater : {"craters_rocket", "craters_car", "craters_building_small", "craters_building_big"}) {
    ZSet(std::string("efects\\craters\\") + crater, 2, 20, 10, [](int x, int y, int f) -> int16_t {
      const int dx = x - 10, dy = (y - 5) * 2;
      return dx * dx + dy * dy < 90 - 20 * f ? static_cast<int16_t>(170 + (dx * dx + dy * dy) / 12) : -1;
    });
  }
  // The double laser's beam: an alpha set under the name the loader reads.
  GlowSet("efects\\lasers\\dlaser.gmz", 1, 8, 255, 60, 60, 0.0);
  WarpSet("efects\\warp\\warp2.gmt");
  files_written += demo::MakeEffectPictures(output);

  // Explosions of siberite: glows that grow.
  for (int k = 0; k < 30; ++k) {
    GlowSet("efects\\sib\\sib_new_" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".gma", 2, 12 + k, 90, 255, 140,
            k % 2 == 0 ? 0.0 : 0.7);
  }

  // Projectiles: small darts in their colour run, alpha trails and clouds.
  for (const char* dart : {"projektil_bazooka_us", "projektil_us", "projektil_ar", "projektil_ru", "projektil_mortar",
                           "projektil_balista", "projektil_w-r-srock", "projektil_w-u-srock", "projektil_w-u-rocket",
                           "projektil_w-r-rocket", "projektil_w-a-rocket"}) {
    ZSet(std::string("efects\\missiles\\") + dart, 36, 6, 6, [](int x, int y, int f) -> int16_t {
      const double a = f * 3.14159265358979 / 18;
      const double along = (x - 2.5) * std::cos(a) + (y - 2.5) * std::sin(a);
      const double across = -(x - 2.5) * std::sin(a) + (y - 2.5) * std::cos(a);
      return std::abs(across) < 1.0 && std::abs(along) < 3 ? RunIndex(1, 0.5 + along / 6) : -1;
    });
  }
  for (const char* trail : {"projektil_end.gma", "projektil_srock_start.gma", "projektil_srock_end.gma", "oblacky.gma",
                            "plamenomet.gma"}) {
    GlowSet(std::string("efects\\missiles\\") + trail, 4, 8, 230, 200, 150, 0.0);
  }

  // Cursors, click marks, logos and selection marks.
  {
    static const char* const kNames[] = {
        "default", "attack", "move", "heal", "RepairVehicle", "StandBy", "build", "LayMine", "RepairBuilding", "tame",
        "refuel", "Enter", "infect", "TameAnimal", "Patrol", "PushVehicle", "Collect", "Move-UnpassableTerrain",
        "SelectTarget", "PlaceTeleportExit", "EnterTeleport", "FollowUnit", "ZkazSiberit", "PlaceHCamera", "Select",
        "SelectBuilding", "SelectVehicle", "SelectHuman", "SelectMaterial", "attack-default", "Move-default",
        "heal-default", "RepairVehicle-default", "build-default", "RepairBuilding-default", "Tame-default",
        "refuel-default", "Enter-default", "TameAnimal-default", "Patrol-default", "PushVehicle-default",
        "Collect-default", "EnterTeleport-default", "FollowUnit-default", "Default-CenterOnUnit", "Load-Default",
        "Unload-Default", "Transport-Default", "UnpassableTerrain-Default", "Clock"};
    // The arrow's tip (its top-left pixel) is the hot spot: its offsets move it
    // from the layer's anchor onto the point that the window puts under the pointer.
    constexpr int kTipOffset = graphics::kCursorHotSpot - graphics::kCursorLayerAnchor;
    for (int n = 0; n < static_cast<int>(std::size(kNames)); ++n) {
      XSet(std::string("cursors\\") + kNames[n], 1, 16, 21, [n](int x, int y, int) { return Arrow(x, y, n); },
           kTipOffset, kTipOffset);
    }
  }
  GlowSet("misc\\kliknahex_g.gma", 6, 28, 90, 255, 90, 0.75);
  GlowSet("misc\\kliknahex_r.gma", 6, 28, 255, 80, 80, 0.75);
  GlowSet("misc\\kliknahex_y.gma", 6, 28, 255, 240, 80, 0.75);
  int logo = 0;
  for (const char* name : {"sib", "ropa", "lab", "mech", "mina", "mina_remote", "exten", "teleportexit", "teleport",
                           "power_0", "power_1", "power_2", "power_3", "benzin", "area_0", "area_1", "area_2", "area_3",
                           "area_4", "auto", "remote", "weapon", "ape", "biodetect", "sibdetect"}) {
    ++logo;
    GlowSet(std::string("misc\\loga\\logo_") + name + ".gma", 2, 10, static_cast<uint8_t>(80 + logo * 7),
            static_cast<uint8_t>(255 - logo * 5), 120, logo % 2 == 0 ? 0.0 : 0.7);
  }
  XSet("misc\\selekce\\ramecky", 4, 32, 24, [](int x, int y, int f) -> int16_t {
    const int m = 2 * f;
    const bool corner = (x < 6 || x > 25) && (y < 5 || y > 18);
    return corner && (x == m || x == 31 - m || y == m || y == 23 - m) ? RunIndex(7, 1.0) : -1;
  });
  for (const char* bar : {"hp_lidi", "hp_auta", "hp_budovy", "naklad"}) {
    XSet(std::string("misc\\selekce\\") + bar, 11, 22, 3, [](int x, int y, int f) -> int16_t {
      if (y == 0 || y == 2 || x == 0 || x == 21) return 255;
      return x <= 2 * f ? static_cast<int16_t>(201 + f * 2) : 170;
    });
  }
  XSet("misc\\selekce\\partner", 1, 7, 7, [](int x, int y, int) -> int16_t {
    return std::abs(x - 3) + std::abs(y - 3) <= 3 ? RunIndex(2, 0.9) : -1;
  });
  GlowSet("misc\\talk.gma", 4, 10, 255, 255, 255, 0.0);
  files_written += demo::MakeAnimPictures(output);

  demo::MakeDemoVehiclePictures(Write);

  // Terrain texture masks (the editor's).
  Write("textures\\dummy.dat", TextureMasks());

  // Crates, buildings, environment objects and blood (the crate sets replace the
  // single-frame ones above).
  files_written += demo::WriteDemoBuildingPictures(output);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_graphics <output folder>\n");
    return 2;
  }
  output = argv[1];
  graphics::GraphicsState.use565 = true;
  try {
    std::filesystem::remove_all(output);
    MakeAll();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_graphics: %s\n", e.what());
    return 1;
  }
  std::printf("make_demo_graphics: %d files in %s\n", files_written, output.string().c_str());
  return 0;
}
