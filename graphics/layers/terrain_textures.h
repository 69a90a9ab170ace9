// Terrain textures and the hex texture fill (the editor's).
//
// The editor can paint the ground of the map view with tiled 8-bit textures, one
// per hex, instead of the ground pictures. A table of up to 1023 textures (slot 0
// is never used and means "no texture"); the terrain-texture loader that builds
// the textures of every terrain type from its texture program; and the hex fill
// that draws the visible hexes of a rectangle into the map layer, each hex as two
// halves of spans whose corners follow the terrain heights, writing the ground
// depth 32 into the z-buffer.
//
// Texels are stored pre-tiled: a width x height picture is kept as (height + 30)
// rows of (width + 20) palette indices, stored texel (x, y) = picture texel
// (x mod width, y mod height), so a span may run past the picture's right edge
// without wrapping inside a row.
//
// A texture that cannot be made (a failed lookup by name, a duplicate of no
// texture, a full table) is slot 0, and the loading goes on.
//
// Texture program of a terrain type (one operation byte each, until byte 0;
// numbers are 16-bit little-endian, names zero-terminated):
//   1          level := 0            2 n        level := n
//   3 name     at level 0: the base texture := the named texture
//   4 name     at level 1..3: the level's six textures := name + "0" .. name + "5"
//   5          at level 1..3: the level's six textures := copies of the base
//   6 k        at level 1..3: texture j := a copy of texture j of level k (1..3)
//   10         mode := 0              11 k  mode := level, part := k
//   12         mode := level, part := -1     13  mode := -1
//   20 v       scale red, green and blue by v / 100
//   21 v a b   scale red by v / 100, green by a / 100, blue by b / 100
//   22..24 v   read and ignored
// A scaling applies to the base texture when mode < 1, and to texture j of level
// L when mode is -1, or mode = L and part is -1 or j. Operations 4, 5 and 6 at a
// level outside 1..3 (the start level is -10000) raise the range-check error.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/layers/rect.h"

namespace graphics {

struct layer16;

struct TTexture {
  int16_t slot = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  int32_t stride = 0;             // width + 20
  std::vector<uint8_t> texels;    // stored_height rows of stride indices
  std::array<uint16_t, 256> palette{};         // 16-bit colours
  std::array<uint8_t, 1024> colour_palette{};  // red, green, blue, 0 per entry
  uint16_t stored_width = 0;      // width + 20
  uint16_t stored_height = 0;     // height + 30
};

constexpr int kTextureSlots = 1024;

// --- Texture table -----------------------------------------------------------------
TTexture* get_texture(int32_t slot);
// Frees the texture of a slot (a slot outside the table is ignored).
void free_texture(int32_t slot);
// Frees every texture slot.
void free_all_textures();
// A new slot holding a deep copy; 0 when the slot holds no texture or the table is full.
int32_t duplicate_texture(int32_t slot);
// A texture read at the position (width, height, texels), with the black-and-white
// palette (entry 1 white); the position advances past the record. A record that
// does not fit the buffer raises ELoadError; an empty picture gives slot 0.
int32_t add_texture_from_buffer(std::span<const uint8_t> buffer, size_t& position);
// The named picture whose name equals the name without regard to case, copied into
// a new slot; 0 when there is no such picture.
int32_t add_texture_by_name(std::string_view name);
// A copy of the slot with palette entries 0 and 1 tinted after the colour (a colour
// integer), by level 0..6 and direction 0..5; each channel held to 255.
int32_t add_tinted_texture(int32_t slot, int32_t level, int32_t direction, uint32_t colour);

// The named picture table through which textures are found by name.
struct TNamedTexturePicture {
  std::string name;
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<uint8_t, 1024> colour_palette{};
  std::array<uint16_t, 256> palette{};
  std::vector<uint8_t> texels;  // width x height
};

// --- Terrain textures -----------------------------------------------------------------
struct TTerrainTextures {
  int16_t base = 0;
  std::array<std::array<int16_t, 6>, 4> levels{};  // levels 1..3
  int16_t tinted_base = 0;
  std::array<std::array<int16_t, 6>, 7> tinted{};  // levels 1..6
};

// Frees every texture, reads the masks, then runs the texture program of every
// terrain type of the definitions. A missing mask file raises ELoadError.
void load_terrain_textures();
// Runs one terrain type's program and builds its textures (the masks loaded).
void build_terrain_textures(int32_t type);

// --- Hex fill -------------------------------------------------------------------------
// The map view's switches of the fill; what the fill reads of the map comes
// through GraphicsHooks.hex_fill.
struct THexFillMap {
  bool textures_off = false;  // the map view's switch that turns the textures off
  bool ground_off = false;    // its switch that turns ground drawing off
  bool flat = false;          // draw every hex flat, ignoring heights
};

// The layer the fill draws into: a 16-bit layer with a z-buffer.
void set_hex_fill_layer(layer16* layer);
// Fills every hex whose slanted column lies in the rectangle (map-view coordinates).
void fill_hex_textures(const TRect& rect);
// One hex with its top-left at (x, y) in layer pixels.
void fill_hex(int32_t x, int32_t y, int32_t column, int32_t row, bool clipped);
// The current texture (nil: spans draw nothing).
void set_hex_fill_texture(const TTexture* texture);
// Spans of the current texture: the unclipped form fills from the smaller end up to
// the larger one, excluded; the clipped form keeps to the clip rectangle and fills
// both ends.
void fill_span(int32_t x1, int32_t x2, int32_t y);
void fill_span_clipped(int32_t x1, int32_t x2, int32_t y);

}  // namespace graphics
