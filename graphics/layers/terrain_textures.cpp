/*
 * Builds the table of ground textures and paints them, hex by hex, into a 16-bit layer.
 * load_terrain_textures empties the table, reads the masks and runs each terrain type's program,
 * whose steps fill slots through Store and scale 24-bit palettes; a last pass derives the 16-bit
 * palettes that drawing uses. For drawing, fill_hex_textures chooses a texture per hex and
 * fill_hex cuts the hex into spans, which Span copies. The table, the target layer and the current
 * texture live in GraphicsState, so a layer must be set before a fill draws anything.
 */
#include "graphics/layers/terrain_textures.h"

#include "graphics/graphics_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_exceptions.h"
#include "graphics/layers/graphics_files.h"
#include "simulation/definitions/definitions.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

TGraphicsState GraphicsState;

namespace {

constexpr std::string_view kMaskFile = "textures\\dummy.dat";
constexpr int32_t kNoLevel = -10000;

// The textures and the fill's target, in the graphics' owner record.
std::array<std::unique_ptr<TTexture>, kTextureSlots>& textures = GraphicsState.textures;
// A reference to the member of GraphicsState, not a copy: assigning it changes the shared record.
layer16*& fill_layer = GraphicsState.hex_fill_layer;
const TTexture*& current_texture = GraphicsState.hex_fill_texture;

// Stores a new texture in the lowest free slot from 1; 0 when the table is full.
int32_t Store(std::unique_ptr<TTexture> texture) {
  for (int32_t slot = 1; slot < kTextureSlots; ++slot) {
    if (textures[static_cast<size_t>(slot)] == nullptr) {
      // The slot number is written here, so a duplicate does not keep the number of the texture it
      // was copied from.
      texture->slot = static_cast<int16_t>(slot);
      textures[static_cast<size_t>(slot)] = std::move(texture);
      return slot;
    }
  }
  return 0;
}

// A texture of the picture's size with its texels tiled into the stored block.
std::unique_ptr<TTexture> Tiled(uint16_t width, uint16_t height, std::span<const uint8_t> picture) {
  auto t = std::make_unique<TTexture>();
  t->width = width;
  t->height = height;
  t->stride = width + 20;
  t->stored_width = static_cast<uint16_t>(width + 20);
  t->stored_height = static_cast<uint16_t>(height + 30);
  t->texels.resize(static_cast<size_t>(t->stride) * t->stored_height);
  for (int32_t y = 0; y < t->stored_height; ++y) {
    const uint8_t* row = picture.data() + static_cast<size_t>(y % height) * width;
    uint8_t* out = t->texels.data() + static_cast<size_t>(y) * static_cast<size_t>(t->stride);
    // With a picture 64 wide the stride is 84, and stored column 70 repeats picture column 6. Span
    // relies on this overlap to copy a row without wrapping.
    for (int32_t x = 0; x < t->stride; ++x) out[x] = row[x % width];
  }
  return t;
}

void SetColour(TTexture& t, int entry, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* c = &t.colour_palette[static_cast<size_t>(entry) * 4];
  c[0] = r, c[1] = g, c[2] = b, c[3] = 0;
}

// Slot numbers are kept in 16-bit fields; the check raises an error instead of letting a number
// wrap.
int16_t SlotField(int32_t slot) { return static_cast<int16_t>(foundation::RangeChecked(slot, -32768, 32767)); }

int32_t CheckedLevel(int32_t level) { return foundation::RangeChecked(level, 1, 3); }

// Reads a terrain type's texture program; running past its end is a load error.
class ProgramReader {
 public:
  ProgramReader(const std::string& program, int32_t type)
      : reader_(reinterpret_cast<const uint8_t*>(program.data()), program.size(),
                "terrain texture program of ground " + foundation::IntToStr(type)) {}
  bool AtEnd() const { return reader_.AtEnd(); }
  uint8_t Byte() { return reader_.U8(); }
  // Numbers are signed, so a program can give negative levels and parts as well as negative
  // factors, which the palette scaling holds at 0.
  int32_t Number() { return reader_.I16(); }
  std::string Text() {
    std::string s;
    for (uint8_t c = reader_.U8(); c != 0; c = reader_.U8()) s.push_back(static_cast<char>(c));
    return s;
  }
  [[noreturn]] void Fail(std::string_view what) const { reader_.Fail(what); }

 private:
  foundation::ByteReader reader_;
};

void ScaleSlot(int32_t slot, double f0, double f1, double f2) {
  if (TTexture* t = get_texture(slot)) ScaleTexturePalette(*t, f0, f1, f2);
}

int64_t NonNegativeMod(int64_t a, int64_t m) {
  // The % operator takes the sign of the dividend: -5 % 64 is -5, which becomes 59, a valid texel
  // index.
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// Copies a span of the current texture into row y from x0 over count pixels.
void Span(int32_t x0, int32_t count, int32_t y) {
  const TTexture* t = current_texture;
  if (t == nullptr || count <= 0 || t->width == 0 || t->height == 0) return;
  // A span that leaves the layer on either side is dropped whole, not cut; cutting to the clip is
  // the work of fill_span_clipped.
  if (x0 < 0 || x0 + count > fill_layer->width) return;  // never outside the layer
  uint16_t* row = get_layer_line(fill_layer, y);
  uint16_t* z = get_layer_zline(fill_layer, y);
  if (row == nullptr || z == nullptr) return;
  // Texels are chosen by map position, not by layer position, so the pattern scrolls with the
  // ground and runs on across neighbouring hexes. With MapView.x 100 and a width of 64, a span at
  // x0 = 10 starts at texel column 110 mod 64 = 46.
  const auto ty =
      static_cast<int32_t>(NonNegativeMod(static_cast<int64_t>(y) + foundation::GameTables.MapView.y, t->height));
  const auto tx =
      static_cast<int32_t>(NonNegativeMod(static_cast<int64_t>(x0) + foundation::GameTables.MapView.x, t->width));
  // The stored block repeats 20 columns past the picture; a span never needs more.
  count = std::min(count, t->stride - tx);
  const uint8_t* texels = t->texels.data() + static_cast<size_t>(ty) * static_cast<size_t>(t->stride) + tx;
  for (int32_t i = 0; i < count; ++i) {
    // Only the 16-bit palette is read, so a change to colour_palette shows only after
    // RebuildTexturePalette16. The depth is written without a test, so whatever is painted later
    // covers what was there.
    row[x0 + i] = t->palette[texels[i]];
    z[x0 + i] = 32;
  }
}

// The edge of a hex side at row y, from the higher corner (ax, ay) to the lower
// (bx, by), truncating.
int32_t Edge(int32_t y, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  // The two rows must differ, or this divides by zero; the loops in fill_hex run only when they
  // do. From (14, 0) to (0, 6), row 1 gives 14 + (-14 / 6) = 12, as the division drops the
  // fraction towards zero.
  return ax + (y - ay) * (bx - ax) / (by - ay);
}

struct Corner {
  int32_t x, y;
};

}  // namespace

// --- Texture palettes ---------------------------------------------------------------

void ScaleTexturePalette(TTexture& texture, double f0, double f1, double f2) {
  // Changes the 24-bit palette alone, and each call works on the rounded result of the one before.
  // A channel of 200 scaled by 1.5 would be 300 and is held to 255.
  const double f[3] = {f0, f1, f2};
  for (size_t i = 0; i < 256; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      uint8_t& c = texture.colour_palette[4 * i + j];
      c = static_cast<uint8_t>(std::clamp<int64_t>(foundation::Round(c * f[j]), 0, 255));
    }
  }
}

void RebuildTexturePalette16(TTexture& texture) {
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t* c = &texture.colour_palette[4 * i];
    texture.palette[i] = RGBTo16(c[0], c[1], c[2]);
  }
}

// --- Texture table -----------------------------------------------------------------

TTexture* get_texture(int32_t slot) {
  // The pointer is borrowed from the table and is dangling once the slot is freed. Slot 0 gives
  // null because Store never fills it, so callers can pass a failed slot straight in.
  if (slot < 0 || slot >= kTextureSlots) return nullptr;
  return textures[static_cast<size_t>(slot)].get();
}

void free_texture(int32_t slot) {
  // The freed slot becomes available to Store again, so a slot number kept elsewhere may later
  // name a different texture.
  if (slot >= 0 && slot < kTextureSlots) textures[static_cast<size_t>(slot)].reset();
}

void free_all_textures() {
  for (auto& t : textures) t.reset();
}

int32_t duplicate_texture(int32_t slot) {
  const TTexture* t = get_texture(slot);
  if (t == nullptr) return 0;
  return Store(std::make_unique<TTexture>(*t));
}

int32_t add_texture_from_buffer(std::span<const uint8_t> buffer, size_t& position) {
  foundation::ByteReader reader(buffer, std::string(kMaskFile));
  reader.Seek(position);
  const uint16_t width = reader.U16();
  const uint16_t height = reader.U16();
  // Widening before the multiplication matters: 65535 x 65535 does not fit a 32-bit signed int.
  const auto picture = reader.Bytes(static_cast<uint64_t>(width) * height);
  // The position moves on before the test for an empty picture, so the caller can still read the
  // next record after a 0.
  position = static_cast<size_t>(reader.position());
  if (width == 0 || height == 0) return 0;
  std::unique_ptr<TTexture> t = Tiled(width, height, picture);
  // The other entries stay zero, which is black. Both palettes are set by hand here, so no rebuild
  // is needed.
  SetColour(*t, 1, 255, 255, 255);
  t->palette[1] = 0xFFFF;
  return Store(std::move(t));
}

int32_t add_texture_by_name(std::string_view name) {
  for (const TNamedTexturePicture& p : GraphicsState.named_texture_pictures) {
    if (p.name.size() != name.size() || !foundation::SameText(p.name, name)) continue;
    // The first picture with a matching name decides: if it is empty or has too few texels, the
    // result is 0 and later entries are not tried.
    if (p.width == 0 || p.height == 0 || p.texels.size() < static_cast<size_t>(p.width) * p.height) return 0;
    std::unique_ptr<TTexture> t = Tiled(p.width, p.height, p.texels);
    t->colour_palette = p.colour_palette;
    t->palette = p.palette;
    return Store(std::move(t));
  }
  return 0;
}

// Works on a duplicate, so the mask in the given slot stays unchanged and can be tinted again for
// the next terrain type.
int32_t add_tinted_texture(int32_t slot, int32_t level, int32_t direction, uint32_t colour) {
  const int32_t copy = duplicate_texture(slot);
  TTexture* t = get_texture(copy);
  if (t == nullptr) return 0;
  // Directions three apart have opposite signs, so one side of a slope is brightened as much as
  // the opposite side is darkened.
  static constexpr double kDirection[6] = {0.2, 0.1, -0.1, -0.2, -0.1, 0.1};
  const double c = kDirection[static_cast<size_t>(std::clamp(direction, 0, 5))];
  // Entry 1 gets darker with the level and entry 0 brighter. At level 4 and direction 1, e = 0.4,
  // f = 0.6 * 2 / 5 + 1 = 1.24 and h = 2 * 0.1 / 2 + 1 = 1.1, so a base channel of 100 becomes 136
  // in entry 0 and 44 in entry 1. At level 0 all factors are 1 and both entries take the plain
  // colour.
  const double e = (100.0 - 15.0 * level) / 100.0;
  const double f = level > 0 ? (1 - e) * 2 / 5 + 1 : 1.0;
  const double h = std::sqrt(static_cast<double>(level)) * c / 2 + 1;
  const double l = h * f;
  const RGB8 base = UnpackRGB888(colour);
  auto tint = [&](int entry, double factor) {
    auto ch = [factor](uint8_t v) {
      return static_cast<uint8_t>(std::clamp<int64_t>(foundation::Round(v * factor), 0, 255));
    };
    const uint8_t r = ch(base.r), g = ch(base.g), b = ch(base.b);
    SetColour(*t, entry, r, g, b);
    t->palette[static_cast<size_t>(entry)] = ColorRefTo16(MakeRGB(r, g, b));
  };
  tint(0, l);
  tint(1, e * h);
  return copy;
}

// --- Terrain textures -----------------------------------------------------------------

void load_terrain_textures() {
  free_all_textures();
  // The stored slot numbers are cleared together with the textures, since the slots are about to
  // be reused. If the mask file is missing, the error leaves an empty table with no stale numbers.
  GraphicsState.terrain_textures = {};
  GraphicsState.mask_base = 0;
  GraphicsState.mask_levels = {};
  const auto bytes = ReadPictureFile(kMaskFile);
  if (!bytes) throw foundation::ELoadError("Missing the terrain texture masks " + std::string(kMaskFile));
  // The mask records start after the first two bytes: the base mask, then six directions for each
  // of the levels 1 to 6. The shared position carries each read to the next record, so this order
  // must match the file.
  size_t position = 2;
  GraphicsState.mask_base = SlotField(add_texture_from_buffer(*bytes, position));
  for (size_t level = 1; level <= 6; ++level) {
    for (size_t j = 0; j < 6; ++j) GraphicsState.mask_levels[level][j] = SlotField(add_texture_from_buffer(*bytes, position));
  }
  foundation::RangeChecked(simulation::Definitions.def_max_grounds, 0, 20);
  for (int32_t type = 1; type <= simulation::Definitions.def_max_grounds; ++type) build_terrain_textures(type);
}

void build_terrain_textures(int32_t type) {
  const simulation::tdefground& ground =
      simulation::Definitions.def_grounds.grounds[static_cast<size_t>(foundation::RangeChecked(type, 1, 20))];
  TTerrainTextures& tt = GraphicsState.terrain_textures[static_cast<size_t>(type)];
  tt = {};
  // The start value counts as a mode below 1, so a scaling that comes before any mode operation
  // changes the base texture only.
  int32_t level = kNoLevel, mode = kNoLevel, part = 0;

  auto scale = [&](double f0, double f1, double f2) {
    // Mode 0 scales just the base and mode -1 the base and all 18 level textures; mode 2 with part
    // 3 scales the single texture levels[2][3].
    if (mode < 1) ScaleSlot(tt.base, f0, f1, f2);
    for (int32_t l = 1; l <= 3; ++l) {
      for (int32_t j = 0; j < 6; ++j) {
        if (mode == -1 || (mode == l && (part == -1 || part == j))) {
          ScaleSlot(tt.levels[static_cast<size_t>(l)][static_cast<size_t>(j)], f0, f1, f2);
        }
      }
    }
  };

  if (!ground.texture_program.empty()) {
    ProgramReader program(ground.texture_program, type);
    for (uint8_t op = program.Byte(); op != 0; op = program.Byte()) {
      switch (op) {
        case 1: level = 0; break;
        case 2: level = program.Number(); break;
        case 3: {
          // The name is read before the level is looked at, so that an ignored operation still
          // leaves the reader at the next operation byte. Operations 4 and 6 do the same.
          const std::string name = program.Text();
          if (level == 0) tt.base = SlotField(add_texture_by_name(name));
          break;
        }
        case 4: {
          const std::string name = program.Text();
          if (level == 0) break;
          auto& six = tt.levels[static_cast<size_t>(CheckedLevel(level))];
          for (int32_t j = 0; j < 6; ++j) six[static_cast<size_t>(j)] = SlotField(add_texture_by_name(name + foundation::IntToStr(j)));
          break;
        }
        case 5:
          if (level == 0) break;
          // The copies take the base as it is now, with the scalings done so far; scaling the base
          // later does not reach them.
          for (int16_t& slot : tt.levels[static_cast<size_t>(CheckedLevel(level))]) slot = SlotField(duplicate_texture(tt.base));
          break;
        case 6: {
          const int32_t k = program.Number();
          if (level == 0) break;
          auto& six = tt.levels[static_cast<size_t>(CheckedLevel(level))];
          const auto& from = tt.levels[static_cast<size_t>(CheckedLevel(k))];
          for (size_t j = 0; j < 6; ++j) six[j] = SlotField(duplicate_texture(from[j]));
          break;
        }
        case 10: mode = 0; break;
        case 11:
          // The level is captured now, so changing it later does not move the target of the
          // scalings.
          mode = level;
          part = program.Number();
          break;
        case 12:
          mode = level;
          part = -1;
          break;
        case 13: mode = -1; break;
        case 20: {
          const double v = program.Number() / 100.0;
          scale(v, v, v);
          break;
        }
        case 21: {
          // Separate declarators are evaluated from left to right, which keeps the numbers in
          // program order. As arguments of one call their order would be unspecified.
          const double v = program.Number() / 100.0, a = program.Number() / 100.0, b = program.Number() / 100.0;
          scale(v, a, b);
          break;
        }
        case 22:
        case 23:
        case 24: program.Number(); break;
        default: program.Fail("unknown operation " + foundation::IntToStr(op));
      }
    }
  }

  auto rebuild = [](int32_t slot) {
    if (TTexture* t = get_texture(slot)) RebuildTexturePalette16(*t);
  };
  // The scalings touched only the 24-bit palettes, so the 16-bit ones are brought up to date once,
  // after the whole program. Slot 0 is passed over.
  rebuild(tt.base);
  for (size_t l = 1; l <= 3; ++l) {
    for (int16_t slot : tt.levels[l]) rebuild(slot);
  }
  const auto colour = static_cast<uint32_t>(ground.dummy_color);
  // These 37 textures are built for a type even when its program is empty. They share the table
  // with the rest, and once it is full the remaining entries become 0.
  tt.tinted_base = SlotField(add_tinted_texture(GraphicsState.mask_base, 0, 0, colour));
  const auto& masks = GraphicsState.mask_levels;
  for (int32_t l = 1; l <= 6; ++l) {
    for (int32_t j = 0; j < 6; ++j) {
      tt.tinted[static_cast<size_t>(l)][static_cast<size_t>(j)] =
          SlotField(add_tinted_texture(masks[static_cast<size_t>(l)][static_cast<size_t>(j)], l, j, colour));
    }
  }
}

// --- Hex fill -------------------------------------------------------------------------

void set_hex_fill_layer(layer16* layer) {
  // Both checks come before the assignment, so a refused layer leaves the former one in use. The
  // z-buffer is required because Span writes depth along with colour.
  if (layer == nullptr) throw ELayerException("set_hex_fill_layer: layer=nil");
  if (!layer->HasZBuffer()) throw ELayerException("set_hex_fill_layer: layer without z-buffer");
  fill_layer = layer;
}

// Only the pointer is kept, so set another texture before drawing if this one has been freed.
void set_hex_fill_texture(const TTexture* texture) { current_texture = texture; }

void fill_span(int32_t x1, int32_t x2, int32_t y) {
  if (fill_layer == nullptr || x1 == x2) return;
  // The ends may come in either order: 10 and 14, or 14 and 10, both fill columns 10 to 13.
  Span(std::min(x1, x2), std::abs(x2 - x1), y);
}

void fill_span_clipped(int32_t x1, int32_t x2, int32_t y) {
  if (fill_layer == nullptr) return;
  const TRect& clip = fill_layer->clip;
  if (y < clip.Top || y >= clip.Bottom) return;
  // Ends beyond the same side of the clip fall on one column and nothing is drawn: with a clip of
  // 0 to 100, -20 and -6 both become 0, while -10 and 5 fill columns 0 to 5. The clip must be at
  // least one column wide, as std::clamp needs its bounds in order.
  x1 = std::clamp(x1, clip.Left, clip.Right - 1);
  x2 = std::clamp(x2, clip.Left, clip.Right - 1);
  if (x1 == x2) return;
  Span(std::min(x1, x2), std::abs(x2 - x1) + 1, y);
}

void fill_hex(int32_t x, int32_t y, int32_t column, int32_t row, bool clipped) {
  if (GraphicsState.hex_fill_map.ground_off) return;
  auto height = [&](int32_t k, int32_t m) -> int32_t {
    if (GraphicsState.hex_fill_map.flat || GraphicsHooks.hex_fill.node_height == nullptr) return 0;
    return GraphicsHooks.hex_fill.node_height(k, m);
  };
  // Hexes that touch share height nodes, so their edges meet without gaps. Column 3, row 2 gives k
  // = 5, m = 108 and an upper right node (6, 162), which is also the upper left node of column 4,
  // row 2.
  const int32_t k = column + row, m = 54 * column - 27 * row;
  // Heights are subtracted because y grows downwards, so higher ground moves up the layer.
  const Corner top{x + 14, y - height(k, m + 27)};
  const Corner upper_left{x, y + 6 - height(k, m)};
  const Corner lower_left{x, y + 18 - height(k + 1, m)};
  const Corner bottom{x + 14, y + 24 - height(k + 2, m + 27)};
  const Corner upper_right{x + 28, y + 6 - height(k + 1, m + 54)};
  const Corner lower_right{x + 28, y + 18 - height(k + 2, m + 54)};
  auto span = [clipped](int32_t a, int32_t b, int32_t yy) {
    if (clipped) {
      fill_span_clipped(a, b, yy);
    } else {
      fill_span(a, b, yy);
    }
  };
  // One half: the side from the top to the upper corner, full rows down to the lower
  // corner, the side from the lower corner to the bottom. inner is x + 14, outer the
  // half's other edge.
  auto half = [&](const Corner& upper, const Corner& lower) {
    const int32_t inner = x + 14;
    // On flat ground the top lies 6 rows above the upper corner and the side slopes outwards row
    // by row. When the upper corner is raised above the top, the strip lies between the outer edge
    // and the side instead. Equal rows run neither loop, so Edge never divides by zero.
    if (top.y < upper.y) {
      for (int32_t yy = top.y; yy < upper.y; ++yy) span(Edge(yy, top.x, top.y, upper.x, upper.y), inner, yy);
    } else {
      for (int32_t yy = upper.y; yy < top.y; ++yy) span(upper.x, Edge(yy, upper.x, upper.y, top.x, top.y), yy);
    }
    // Starts at the lower of the two corners, the row where either branch above has stopped.
    for (int32_t yy = std::max(top.y, upper.y); yy < lower.y; ++yy) span(upper.x, inner, yy);
    if (lower.y < bottom.y) {
      for (int32_t yy = lower.y; yy < bottom.y; ++yy) span(Edge(yy, lower.x, lower.y, bottom.x, bottom.y), inner, yy);
    } else {
      for (int32_t yy = bottom.y; yy < lower.y; ++yy) span(lower.x, Edge(yy, bottom.x, bottom.y, lower.x, lower.y), yy);
    }
  };
  half(upper_left, lower_left);
  // Unclipped, the halves cover x to x + 13 and x + 14 to x + 27. Clipped spans include both ends,
  // so the halves share column x + 14 and the hex reaches x + 28.
  half(upper_right, lower_right);
}

void fill_hex_textures(const TRect& rect) {
  if (fill_layer == nullptr || GraphicsHooks.hex_fill.hex_on_map == nullptr) return;
  const int32_t r0 = rect.Top / 18;
  // The additional rows reach below the rectangle, so hexes there whose heights lift them into it
  // are drawn too.
  const int32_t rows = (rect.Bottom - rect.Top) / 18 + 6;
  const int32_t columns = (rect.Right - rect.Left) / 28 + 2;
  const TRect& clip = fill_layer->clip;
  for (int32_t r = r0; r < r0 + rows; ++r) {
    // Each row shifts the hexes 14 pixels left, so the first column moves up by one every two
    // rows. With Left = 280 and r = 6 it is 10 + 3 = 13, whose hex begins at 364 - 84 - 14 = 266
    // on the map.
    const int32_t first = rect.Left / 28 + (r + 1) / 2;
    for (int32_t a = first; a < first + columns; ++a) {
      if (!GraphicsHooks.hex_fill.hex_on_map(a, r)) continue;
      if (GraphicsState.hex_fill_map.textures_off || GraphicsHooks.hex_fill.hex_texture == nullptr) continue;
      const int32_t slot = GraphicsHooks.hex_fill.hex_texture(a, r);
      if (slot == 0) continue;
      const TTexture* texture = get_texture(slot);
      if (texture == nullptr) continue;
      set_hex_fill_texture(texture);
      const int32_t x = 28 * a - 14 * r - foundation::GameTables.MapView.x - 14;
      const int32_t y = 18 * r - foundation::GameTables.MapView.y - 12;
      // The unclipped spans are taken only when the whole hex, with its corners
      // raised by the heights, lies inside the clip.
      int32_t highest = 0;
      if (!GraphicsState.hex_fill_map.flat && GraphicsHooks.hex_fill.node_height != nullptr) {
        const int32_t k = a + r, m = 54 * a - 27 * r;
        // These are the offsets of the six corners in fill_hex, and the two places must be changed
        // together. Starting from 0, highest ignores negative heights.
        for (const auto& [dk, dm] : {std::pair{0, 27}, {0, 0}, {1, 0}, {2, 27}, {1, 54}, {2, 54}}) {
          highest = std::max<int32_t>(highest, GraphicsHooks.hex_fill.node_height(k + dk, m + dm));
        }
      }
      const bool inside = x >= clip.Left && x + 28 < clip.Right && y - highest >= clip.Top && y + 24 < clip.Bottom;
      fill_hex(x, y, a, r, !inside);
    }
  }
}

}  // namespace graphics
