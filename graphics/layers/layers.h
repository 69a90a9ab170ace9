// Software layers: the frame buffers the engine draws into.
//
// layer16 holds one 16-bit colour per pixel in the pixel format that was current
// when it was made (use565: 5-6-5, else 5-5-5), optionally followed by a 16-bit
// z-buffer laid out like the pixels, a clip rectangle in logical coordinates and,
// for float layers, a wrap-around origin: logical pixel (x, y) lies at physical
// column (x + origin x) mod width and row (y + origin y) mod height. layer256
// holds palette indices, layer32 is a 0x00RRGGBB copy for uploads and portraits,
// and win is a table of row pointers (the editor's previews).
//
// Everything is a plain procedure over these records. Operations that take a layer
// raise ELayerException naming the routine when it is nil or unsuitable; every
// rectangle a copy reads or writes is checked against the layers involved, so a
// caller's mistake is an exception, never a write outside a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/layers/rect.h"
#include "graphics/layers/zeroed_allocator.h"

namespace graphics {


// A 16-bit layer: colours, an optional z-buffer, a clip and, when floating, its origin.
struct layer16 {
  int32_t width = 0;
  int32_t height = 0;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  bool is_float = false;
  int32_t pitch = 0;            // bytes per row: the width rounded up to even, times 2
  ptrdiff_t zbuffer_offset = 0; // bytes from the pixels to the z-buffer; 0 = none
  uint16_t* pixels = nullptr;
  TRect clip;                   // logical coordinates, right and bottom exclusive
  bool format565 = false;       // use565 when the layer was made
  int64_t byte_size = 0;        // record plus pixel block, for the memory total

  // Zero when made, from pages no one wrote before (no clearing pass).
  std::vector<uint16_t, ZeroedAllocator<uint16_t>> block;

  bool HasZBuffer() const { return zbuffer_offset != 0; }
  int32_t PitchPixels() const { return pitch / 2; }
  uint16_t* Row(int32_t y) const {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                       static_cast<ptrdiff_t>(y) * pitch);
  }
  uint16_t* ZRow(int32_t y) const {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(Row(y)) + zbuffer_offset);
  }
  TRect Bounds() const { return TRect{0, 0, width, height}; }
};

// An 8-bit layer of palette indices with its own palette.
struct layer256 {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;            // bytes per row: the width rounded up to a multiple of 4
  uint8_t* pixels = nullptr;
  uint16_t* palette = nullptr;  // owned; given back to the palette registry on release
  int64_t byte_size = 0;

  std::unique_ptr<uint8_t[]> block;

  uint8_t* Row(int32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
};

// A 32-bit copy of a 16-bit layer (0x00RRGGBB), for uploads and portraits.
struct layer32 {
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  int32_t pitch = 0;            // in pixels: the source layer's pitch / 2
  int32_t height = 0;
  uint32_t* pixels = nullptr;   // pitch x height values 0x00RRGGBB
  int32_t width = 0;
  TRect clip;
  bool z = false;

  std::unique_ptr<uint32_t[]> block;
  size_t PixelCount() const { return static_cast<size_t>(pitch) * static_cast<size_t>(height); }
};

// A window record: rows of 16-bit pixels reached through a table of row pointers.
struct win {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t width16 = 0;         // the limits every operation uses
  uint16_t height16 = 0;
  int32_t pitch = 0;
  std::vector<uint16_t*> rows;

  std::unique_ptr<uint16_t[]> block;  // owned pixels of create_win
};

// --- Creation and release ---------------------------------------------------
// Every block is zero-filled. The name is for the caller's bookkeeping only. A
// negative size raises ELayerException; sizes are computed in 64 bits.
// A 16-bit layer of the size, in the current pixel format.
layer16* create_layer(int32_t width, int32_t height, std::string_view name);
// The same with a z-buffer behind the pixels.
layer16* create_layer_zbuffer(int32_t width, int32_t height, std::string_view name);
// An 8-bit layer of the size (its palette is set by the caller).
layer256* create_layer256(int32_t width, int32_t height, std::string_view name);
// Each releases its kind of layer and sets the pointer to nil (nil is allowed).
void free_layer(layer16*& layer);
void free_layer256(layer256*& layer);
void free_layer32(layer32*& layer);

// --- Addressing and clipping ------------------------------------------------
// Row y, nil outside the layer; a float layer raises "set ground_fast_scroll:=false!!".
uint16_t* get_layer_line(const layer16* layer, int32_t y);
// Z-buffer row y; nil for nil, outside, or without z-buffer.
uint16_t* get_layer_zline(const layer16* layer, int32_t y);
// Writes one pixel at (x, y) when it lies inside the layer.
void put_pixel(layer16* layer, int32_t x, int32_t y, uint16_t colour);
// Sets the clip to the part of rect inside the layer (an empty clip when none is).
void set_new_cliper_r(layer16* layer, const TRect& rect);
// Sets the clip back to the whole layer.
void kill_old_cliper(layer16* layer);
// The layer's clip.
void layer_get_clip_as_rect(const layer16* layer, TRect& rect);
// Cuts the clip to the layer; true when something of it is left.
bool layer_cliper_is_valid(layer16* layer);
// Whether the clip is the whole layer.
bool layer_clip_is_full(const layer16* layer);

// --- Filling ----------------------------------------------------------------
// Fills the clip with the colour.
void clear_layer(layer16* layer, uint16_t colour);
// Fills the part of rect inside the layer with the colour.
void clear_layer_rect(const TRect& rect, layer16* layer, uint16_t colour);
// Fills the z-buffer under the clip with the depth.
void clear_layer_zbuffer(layer16* layer, uint16_t depth);

// --- Copies between 16-bit layers --------------------------------------------
// Copies the source over the destination.
void paste_layer2layer(const layer16* source, layer16* destination);
// Fills the destination's clip from the source shifted by (x, y), both wrapping around.
void paste_layer2layer_clipxy(int32_t x, int32_t y, const layer16* source, layer16* destination);
// Copies a byte map of depths and marks at (x, y) into the destination's z-buffer.
void paste_layer2layer_clipxy_zbuffer(int32_t x, int32_t y, const layer16* source,
                                      layer16* destination);
// Copies a rectangle of the source to an equal rectangle of the destination (neither floating).
void paste_layer2layer_rect(const TRect& source_rect, const layer16* source,
                            const TRect& destination_rect, layer16* destination);
// mask: one byte per pixel of the rectangle, row after row (modes with bit 4).
void paste_layer2layer_rect_ex(const TRect& source_rect, const layer16* source,
                               const TRect& destination_rect, std::span<const uint8_t> mask,
                               uint16_t colour, int32_t mode, layer16* destination);
// Copies rect row after row into buffer, which must hold its area.
void paste_layer2linear_clip(const layer16* layer, const TRect& rect, std::span<uint16_t> buffer);
// Draws an 8-bit layer through a 256-entry palette; silent on any failure.
void paste_layer2562layer_clipxy(int32_t x, int32_t y, const layer256* source,
                                 const uint16_t* palette, layer16* destination);
// Moves the contents by (dx, dy); a floating layer moves its origin instead.
void layer_scroll(layer16* layer, int32_t dx, int32_t dy);
// Replaces every pixel through the current colour map.
void remap_layer(layer16* layer);
// Turns count 5-6-5 pixels into 5-5-5 in place.
void convert_565_to_555(uint16_t* pixels, size_t count);

// --- 32-bit copies ----------------------------------------------------------
// One 16-bit value to 0x00RRGGBB with the low bits of each channel set.
uint32_t Pixel16To32(uint16_t value, bool format565);
// A 32-bit copy of the layer's pixels.
layer32* layer_to_layer32(const layer16* layer);
// A 32-bit copy of the layer's z-buffer (an empty copy without one).
layer32* layer_to_layer32_z(const layer16* layer);
// A copy of a 32-bit layer.
layer32* copy_layer32(const layer32* source);
// Saves the pixels of rect (inclusive corners) into the copy's store.
void backup_layer_rect32(const layer16* layer, layer32* copy, const TRect& rect);
// Copies the source into the destination at (x, y); it must fit.
void paste_layer32(layer32* destination, const layer32* source, int32_t x, int32_t y);

// --- Window records ---------------------------------------------------------
// A window record with its own zeroed pixels.
win* create_win(int32_t width, int32_t height);
// Bytes from one row to the next when the rows are evenly spaced, else 0.
int32_t win_row_step(const win* w);
// A window over a rectangle of the parent's pixels (they stay the parent's).
win* CreateSubWindow(const win* parent, int32_t x, int32_t y, int32_t width, int32_t height);
// Copies the rows and columns both windows have.
void copy_win(win* destination, const win* source);
// Releases a window record and sets the pointer to nil.
void free_win(win*& w);
// free_win, for callers that do not check the record first.
void free_win_unchecked(win*& w);
// Copies the layer's pixels into the window.
void paste_layer2win(const layer16* layer, win* w);
// Copies the layer's z-buffer into the window, less the bias.
void paste_layer2win_z(const layer16* layer, win* w, uint16_t bias);
// Copies the layer's z-buffer into the window through a table of 65536 entries.
void paste_layer2win_zmap(const layer16* layer, win* w, std::span<const uint16_t> table);
// Turns a window of depths back into the layer's byte map of depths and marks.
void paste_win2layer(const win* w, layer16* layer);
// Shrinks the layer by 2 into the window.
void layer_zoomout2x(const layer16* layer, win* w);
// Shrinks the layer by 4 into the window.
void layer_zoomout4x(const layer16* layer, win* w);
// Shrinks the layer by 8 into the window.
void layer_zoomout8x(const layer16* layer, win* w);

// --- Memory total and the live-layer registers -------------------------------
// Bytes of all live 16-bit and 8-bit layers.
int64_t layers_total_bytes();
int64_t layer16_total_bytes();   // TLlog.TotalBytes
int64_t layer256_total_bytes();  // TL256log.TotalBytes
// Live 16-bit layers.
size_t live_layer16_count();
// Live 8-bit layers.
size_t live_layer256_count();
// Writes both registers to log channel 9: one line per layer still alive.
void dump_layer_logs();

// Fills count 16-bit words with value (the fill behind every clear).
void fill_words16(uint16_t* destination, size_t count, uint16_t value);

}  // namespace graphics
