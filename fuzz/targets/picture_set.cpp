// Picture sets (.gmx, .gmz, .gms, .gma, .gme, .gmt): the set loaded from any
// bytes and every picture drawn with every entry point of its type, at places
// inside, across the edges of and far outside a small layer with a depth buffer
// (and a float layer for the wrap blitters); and the round trip: the pictures
// read are written again with the picture writer, read back and compared.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "fuzz/fuzz_target.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/pictures/picture_writer.h"
#include "graphics/tests/picture_test_support.h"
#include "graphics/layers/graphics_state.h"

namespace {

using graphics::layer16;
using graphics::TPic;
using graphics::TPicSet;

// Places of a picture's origin: inside, across the top-left and bottom-right
// edges, and far outside either way.
constexpr std::array<std::array<int32_t, 2>, 5> kPlaces{{{20, 16}, {-7, -5}, {58, 40}, {-70000, 3}, {3, 70000}}};

struct Layers {
  layer16* flat = graphics::create_layer_zbuffer(64, 48, "fuzz");
  layer16* floating = graphics::create_layer_zbuffer(64, 48, "fuzz float");
  std::array<uint16_t, 512> palette{};
  Layers() {
    floating->is_float = true;
    floating->origin_x = 13;
    floating->origin_y = 7;
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint16_t>(i * 0x9E37u);
  }
  void Clear() {
    for (layer16* l : {flat, floating}) {
      graphics::clear_layer(l, 0x1234);
      graphics::clear_layer_zbuffer(l, 30);
    }
  }
};

Layers& TheLayers() {
  static Layers layers;
  return layers;
}

void Start() { graphics::GraphicsState.use565 = true; }

void DrawAll(const TPicSet& set) {
  Layers& l = TheLayers();
  l.Clear();
  const uint16_t* pal = l.palette.data();
  for (int32_t k = 1; k <= set.Count(); ++k) {
    const TPic* pic = set.GetPic(k);
    if (pic == nullptr) continue;
    for (const auto& [x, y] : kPlaces) {
      switch (set.type) {
        case 'A':
          pic->draw_pic(l.flat, x, y, nullptr);
          pic->draw_picz(l.flat, x, y, 40, nullptr);
          pic->draw_picz(l.flat, x, y, -40, nullptr);
          break;
        case 'E': pic->draw_pic(l.flat, x, y, pal); break;
        case 'S':
          pic->draw_pic(l.flat, x, y, nullptr);
          pic->draw_picz(l.flat, x, y, 40, nullptr);
          pic->draw_picz(l.floating, x, y, 40, nullptr);
          break;
        case 'X':
          pic->draw_pic(l.flat, x, y, pal);
          pic->draw_picz(l.flat, x, y, 40, pal);
          pic->draw_pichalf(l.flat, x, y, pal);
          break;
        case 'Z': {
          pic->draw_picz(l.flat, x, y, 40, pal);
          pic->draw_picz(l.flat, x, y, -20, pal);
          graphics::pic_set_show_hidden(true);
          pic->draw_picz(l.flat, x, y, 25, pal);
          graphics::pic_set_show_hidden(false);
          pic->draw_picz(l.floating, x, y, 40, pal);
          pic->draw_picz_float(l.floating, x, y, 40, pal);
          for (int32_t mode = 1; mode <= 4; ++mode) pic->draw_piczup(l.flat, x, y, mode, 35, 3, pal);
          int32_t visible = 0, hidden = 0;
          pic->draw_picz_v(l.flat, x, y, visible, hidden, 35, pal);
          if (visible < 0 || hidden < 0) std::abort();
          break;
        }
        default: pic->draw_tr(l.flat, x, y); break;
      }
    }
  }
}

// The writer's record of a loaded picture. Marker blocks of 0 bytes or of an even
// number of at least 4 are written as they are; others as the offsets they gave.
graphics::PictureRecord Record(const TPic& p) {
  graphics::PictureRecord r;
  r.width = p.width;
  r.height = p.height;
  r.x_offset = p.x_offset;
  r.y_offset = p.y_offset;
  r.without_markers = p.markers.empty();
  for (size_t i = 4; i + 1 < p.markers.size(); i += 2)
    r.points.push_back(static_cast<int16_t>(p.markers[i] | p.markers[i + 1] << 8));
  r.data = p.data;
  return r;
}

bool MarkersWritable(const TPic& p) { return p.markers.empty() || (p.markers.size() >= 4 && p.markers.size() % 2 == 0); }

[[noreturn]] void Differs(const char* what, int32_t k) {
  std::fprintf(stderr, "picture set: the set written again reads back with another %s (picture %d)\n", what, k);
  std::abort();
}

void RoundTrip(const TPicSet& set) {
  std::vector<graphics::PictureRecord> records;
  for (int32_t k = 1; k <= set.Count(); ++k) records.push_back(Record(*set.pictures[static_cast<size_t>(k)]));
  graphics::PictureSetOptions options;
  options.g_flag = set.g_flag;
  options.current_format = set.current_format;
  TPicSet again("again", true, "");
  if (!again.load_picfile_image("again", graphics::WritePictureSet(set.type, records, options))) Differs("load", 0);
  if (again.type != set.type || again.g_flag != set.g_flag || again.current_format != set.current_format ||
      again.Count() != set.Count() || again.SnapshotBytes() != set.SnapshotBytes())
    Differs("header", 0);
  for (int32_t k = 1; k <= set.Count(); ++k) {
    const TPic& a = *set.pictures[static_cast<size_t>(k)];
    const TPic& b = *again.pictures[static_cast<size_t>(k)];
    if (a.width != b.width || a.height != b.height || a.x_offset != b.x_offset || a.y_offset != b.y_offset)
      Differs("geometry", k);
    if (a.data != b.data || a.data_size != b.data_size) Differs("data", k);
    if (MarkersWritable(a) && a.markers != b.markers) Differs("marker block", k);
  }
}

void Run(std::span<const uint8_t> input) {
  graphics::GraphicsState.use565 = true;
  TPicSet set("fuzz.gmx", true, "");
  if (!set.load_picfile_image("fuzz.gmx", input)) return;
  DrawAll(set);
  RoundTrip(set);
  if (set.type == 'A') {
    // Alpha sets are converted when the layers hold 5-5-5 pixels.
    graphics::GraphicsState.use565 = false;
    TPicSet set555("fuzz.gma", true, "");
    const bool loaded = set555.load_picfile_image("fuzz.gma", input);
    if (loaded) DrawAll(set555);
    graphics::GraphicsState.use565 = true;
    if (!loaded) std::abort();  // the same bytes loaded a moment ago
  }
}

std::vector<fuzz::Seed> Seeds() {
  std::mt19937 rng(11);
  std::vector<fuzz::Seed> seeds;
  for (const char type : {'X', 'Z', 'S', 'A', 'E', 'T'}) {
    std::vector<graphics::PictureRecord> records;
    for (int k = 0; k < 4; ++k)
      records.push_back(graphics::testing::MakeRandomPicture(rng, type, true, 24, 20).record);
    records[1].points = {7, -8, 9, 10};
    records[2].without_markers = true;
    records.push_back({});  // an empty picture
    seeds.push_back({std::string("set.gm") + static_cast<char>(type | 0x20), graphics::WritePictureSet(type, records)});
  }
  graphics::PictureSetOptions old;
  old.current_format = false;
  old.g_flag = false;
  old.block = "made by make_fuzz_seeds";
  old.type_letter_case = 'L';
  seeds.push_back({"old.gmz", graphics::WritePictureSet('Z', {graphics::testing::MakeRandomPicture(rng, 'Z', true).record}, old)});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(picture_set, &Run, &Seeds, &Start);
