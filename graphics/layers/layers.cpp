/*
 * Creates, fills, scrolls, copies and converts the pixel layers and the window records they are
 * shown through. A 16-bit layer is one block holding the colour plane and, on request, a depth
 * plane of the same shape behind it. The origin shifts logical coordinates against stored rows and
 * columns, so a floating layer scrolls by moving its origin, and the wrapping helpers split rows
 * where they pass the stored edge. Creation enters 16-bit and palette layers in a register that
 * the matching free call clears and the memory totals walk. Misuse mostly ends in an
 * ELayerException, raised before pixels are touched.
 */
#include "graphics/layers/layers.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/obj_log.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/graphics_exceptions.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

constexpr const char* kLayersUnit = "U_layers";

[[noreturn]] void Raise(const std::string& text) { throw ELayerException(text); }

// Non-negative remainder of a (possibly negative) offset.
inline int32_t PosMod(int64_t value, int32_t modulus) {
  // The C++ remainder keeps the sign of the dividend, so a negative one is lifted by the modulus:
  // -3 with modulus 10 gives -3, then 7. The modulus must be above zero, which is why callers
  // leave early on layers without width or height.
  int64_t r = value % modulus;
  return static_cast<int32_t>(r < 0 ? r + modulus : r);
}

// The registers of live layers, dumped as leak lines at the module's end.
class TLlog : public foundation::TObjLog {
 public:
  TLlog() : TObjLog("layer", sizeof(layer16)) {}
  void DumpObject(const void*) override;
  int64_t TotalBytes() const {
    int64_t total = 0;
    // The register keeps untyped pointers, so this cast holds as long as nothing but layer16
    // records is added to it. byte_size is fixed at creation and covers the record and its planes.
    for (const void* o : Objects()) total += static_cast<const layer16*>(o)->byte_size;
    return total;
  }
};

// A separate register for palette layers, because the cast in TotalBytes needs one record type per
// register.
class TL256log : public foundation::TObjLog {
 public:
  TL256log() : TObjLog("layer256", sizeof(layer256)) {}
  void DumpObject(const void*) override;
  int64_t TotalBytes() const {
    int64_t total = 0;
    for (const void* o : Objects()) total += static_cast<const layer256*>(o)->byte_size;
    return total;
  }
};

// The object itself is not looked at; a leaked layer shows up in the log just by the register's
// name.
void TLlog::DumpObject(const void*) { foundation::WriteLog(9, Name() + ": unknow"); }
void TL256log::DumpObject(const void*) { foundation::WriteLog(9, Name() + ": unknow"); }

TLlog& LayerLog() {
  // A function-local static is built at the first call, so a layer created during static
  // initialisation of another unit still finds its register ready.
  static TLlog log;
  return log;
}
TL256log& Layer256Log() {
  static TL256log log;
  return log;
}

// Calls f(row of r, physical row, physical column, count, offset in r's row) for
// the pieces of every row of r (logical, inside the layer) under the wrap rule.
template <class F>
void ForWrappedRows(const layer16& l, const TRect& r, F&& f) {
  const int32_t w = r.Right - r.Left;
  const int32_t h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0) return;
  // Example: width 100, origin_x 90 and a rectangle from 5 to 25 start at stored column 95. The
  // first piece takes columns 95 to 99, the second takes columns 0 to 14 with offset 5.
  const int32_t c = PosMod(static_cast<int64_t>(r.Left) + l.origin_x, l.width);
  int32_t row = PosMod(static_cast<int64_t>(r.Top) + l.origin_y, l.height);
  // Two pieces per row suffice because the rectangle lies inside the layer and so is no wider than
  // it.
  const int32_t first = std::min(w, l.width - c);
  for (int32_t i = 0; i < h; ++i) {
    f(i, row, c, first, 0);
    if (first < w) f(i, row, 0, w - first, first);
    if (++row == l.height) row = 0;
  }
}

// The layer's clip, cut to the layer.
TRect EffectiveClip(const layer16& l) { return RectIntersection(l.clip, l.Bounds()); }

// Bytes per row with the width rounded up to an even pixel count: widths 5 and 6 both give 12
// bytes. Rows therefore span whole 32-bit words, which the row shift in layer_scroll relies on.
int32_t RoundedPitch16(int32_t width) { return 4 * ((width + 1) / 2); }

// Widths whose row pitch still fits the record's 32-bit field.
constexpr int32_t kMaxLayerWidth = 0x3FFFFFFE;

// Common maker of both 16-bit layer kinds; routine is the public name put in front of the error
// text. The width limit keeps the pitch within 32 bits, and plane sizes are worked out in 64 bits
// because pitch times height can exceed that.
layer16* NewLayer16(int32_t width, int32_t height, bool zbuffer, const char* routine) {
  if (width < 0 || height < 0 || width > kMaxLayerWidth)
    Raise(std::string(routine) + ": bad size " + std::to_string(width) + "x" +
          std::to_string(height));
  auto* l = new layer16;
  l->width = width;
  l->height = height;
  l->pitch = RoundedPitch16(width);
  const int64_t plane = static_cast<int64_t>(l->pitch) * height;  // bytes
  const int64_t total = zbuffer ? 2 * plane : plane;
  // The total is in bytes and the block counts 16-bit pixels, hence the halving. The extra pixel
  // keeps the block non-empty for a layer of size zero.
  l->block = decltype(l->block)(static_cast<size_t>(total / 2) + 1);
  l->pixels = l->block.data();
  // The offset is in bytes from the first colour pixel, so the depth plane starts right behind the
  // last colour row.
  l->zbuffer_offset = zbuffer ? static_cast<ptrdiff_t>(plane) : 0;
  l->clip = l->Bounds();
  // The format is noted per layer at creation, since the global switch can change later; the
  // 32-bit conversion goes by this copy.
  l->format565 = GraphicsState.use565;
  l->byte_size = static_cast<int64_t>(sizeof(layer16)) + total;
  // From here on the layer has to be released through free_layer. A plain delete would leave the
  // register with a dead pointer that TotalBytes still reads.
  LayerLog().Add(l);
  return l;
}

}  // namespace

// Writes n copies of value from d on; n may be 0. Single stores, the string store and vector
// stores follow one another, each taking what the one before left over.
void fill_words16(uint16_t* d, size_t n, uint16_t value) {
  // The colour fills both halves of every 32-bit word. Long runs go through the
  // processor's string store (as the C library's large memset does), row-sized
  // ones through aligned vector stores.
  while (n > 0 && (reinterpret_cast<uintptr_t>(d) & 15) != 0) {
    *d++ = value;
    // At most seven single pixels bring d to a 16-byte boundary. The aligned vector stores below
    // fault on any other address.
    --n;
  }
#if defined(__x86_64__)
  if (n >= 8192) {
    uint64_t quad = value;
    // The colour is doubled twice to fill 64 bits: 0x1234 becomes 0x12341234 and then
    // 0x1234123412341234.
    quad |= quad << 16;
    quad |= quad << 32;
    size_t count = n / 4;
    void* dst = d;
    // The instruction advances its own copies of pointer and count, so d and n are moved by hand
    // afterwards. With n = 8195 it stores 2048 quads, d moves on 8192 pixels and 3 remain for the
    // last loop.
    asm volatile("rep stosq" : "+D"(dst), "+c"(count) : "a"(quad) : "memory");
    d += n & ~size_t{3};
    n &= 3;
  }
#endif
  const __m128i v = _mm_set1_epi16(static_cast<short>(value));
  auto* q = reinterpret_cast<__m128i*>(d);
  size_t blocks = n / 8;
  // A block is eight pixels, and four blocks go per turn. The loop after it takes the up to three
  // blocks left, and the last one up to seven single pixels.
  for (; blocks >= 4; blocks -= 4, q += 4) {
    _mm_store_si128(q, v);
    _mm_store_si128(q + 1, v);
    _mm_store_si128(q + 2, v);
    _mm_store_si128(q + 3, v);
  }
  for (; blocks > 0; --blocks) _mm_store_si128(q++, v);
  d = reinterpret_cast<uint16_t*>(q);
  for (n &= 7; n > 0; --n) *d++ = value;
}

// --- Creation and release ---------------------------------------------------

layer16* create_layer(int32_t width, int32_t height, std::string_view) {
  return NewLayer16(width, height, false, "create_layer");
}

layer16* create_layer_zbuffer(int32_t width, int32_t height, std::string_view) {
  return NewLayer16(width, height, true, "create_layer_zbuffer");
}

layer256* create_layer256(int32_t width, int32_t height, std::string_view) {
  if (width < 0 || height < 0 || width > kMaxLayerWidth)
    Raise("create_layer256: bad size " + std::to_string(width) + "x" + std::to_string(height));
  auto* l = new layer256;
  l->width = width;
  l->height = height;
  // Rows are rounded up to a multiple of four bytes: a width of 5 takes 8. Code that walks rows
  // has to step by pitch, not by width.
  l->pitch = (width + 3) / 4 * 4;
  const int64_t bytes = static_cast<int64_t>(l->pitch) * height;
  // The trailing parentheses zero the block, so a new palette layer holds index 0 throughout. One
  // spare byte keeps the allocation non-empty at size zero.
  l->block.reset(new uint8_t[static_cast<size_t>(bytes) + 1]());
  l->pixels = l->block.get();
  l->byte_size = static_cast<int64_t>(sizeof(layer256)) + bytes;
  Layer256Log().Add(l);
  return l;
}

void free_layer(layer16*& layer) {
  if (layer == nullptr) return;
  // The register entry goes first, while the pointer is still valid. Clearing the caller's
  // variable at the end turns a second call into a no-op; other copies of the pointer are left
  // dangling.
  LayerLog().Remove(layer);
  delete layer;
  layer = nullptr;
}

void free_layer256(layer256*& layer) {
  if (layer == nullptr) return;
  // The palette pointer lives in the layer record, so it has to be handed back before the record
  // is deleted.
  if (layer->palette != nullptr) unregister_palette(layer->palette, true);
  Layer256Log().Remove(layer);
  delete layer;
  layer = nullptr;
}

void free_layer32(layer32*& layer) {
  // 32-bit copies are not entered in a register, so plain deletion is enough, and deleting nil
  // does nothing.
  delete layer;
  layer = nullptr;
}

// --- Addressing and clipping ------------------------------------------------

uint16_t* get_layer_line(const layer16* layer, int32_t y) {
  if (layer == nullptr) return nullptr;
  // The caller gets a plain pointer to a run of pixels, which cannot express a row that wraps. A
  // floating layer is therefore refused, and this test comes before the range check, so it also
  // throws for a y outside the layer.
  if (layer->is_float) Raise("set ground_fast_scroll:=false!!");
  if (y < 0 || y >= layer->height) return nullptr;
  return layer->Row(y);
}

uint16_t* get_layer_zline(const layer16* layer, int32_t y) {
  // Each unusable argument gives nil here, including a layer without a depth plane. A floating
  // layer is accepted, and y then counts stored rows rather than logical ones.
  if (layer == nullptr || !layer->HasZBuffer() || y < 0 || y >= layer->height) return nullptr;
  return layer->ZRow(y);
}

void put_pixel(layer16* layer, int32_t x, int32_t y, uint16_t colour) {
  if (layer == nullptr) Raise("put_pixel: layer=nil");
  // Pixels outside the layer are dropped silently. The clip is not consulted and the origin is not
  // added, so x and y address stored pixels.
  if (x >= 0 && x < layer->width && y >= 0 && y < layer->height) layer->Row(y)[x] = colour;
}

void set_new_cliper_r(layer16* layer, const TRect& rect) {
  if (layer == nullptr) Raise("set_new_cliper_r: layer=nil");
  TRect r = RectIntersection(rect, layer->Bounds());
  // A crossed result, with Right below Left or Bottom below Top, is collapsed to zero extent, so
  // the stored clip has no negative width or height.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  layer->clip = r;
}

void kill_old_cliper(layer16* layer) {
  if (layer == nullptr) Raise("kill_old_cliper: layer=nil");
  layer->clip = layer->Bounds();
}

void layer_get_clip_as_rect(const layer16* layer, TRect& rect) {
  if (layer == nullptr) Raise("layer_get_clip_as_rect: layer=nil");
  rect = layer->clip;
}

// Besides testing, this repairs: the stored clip is cut to the layer in place. On a layer 100
// wide, a clip from -5 to 120 becomes 0 to 100. False means that nothing is left to draw in.
bool layer_cliper_is_valid(layer16* layer) {
  if (layer == nullptr) Raise("layer_cliper_is_valid: layer=nil");
  TRect& c = layer->clip;
  if (c.Bottom > layer->height) c.Bottom = layer->height;
  if (c.Right > layer->width) c.Right = layer->width;
  if (c.Left < 0) c.Left = 0;
  if (c.Top < 0) c.Top = 0;
  return c.Top < c.Bottom && c.Left < c.Right;
}

bool layer_clip_is_full(const layer16* layer) {
  if (layer == nullptr) Raise("layer_clip_is_full: layer=nil");
  return layer->clip == layer->Bounds();
}

// --- Filling ----------------------------------------------------------------

namespace {

void FillRect(layer16& l, const TRect& r, uint16_t colour) {
  if (l.width == 0 || l.height == 0) return;
  const TRect c = RectIntersection(r, l.Bounds());
  if (RectIsEmpty(c)) return;
  // One run over the block is possible when the rectangle is the whole layer, no wrap is involved
  // and the rows have no rounding column. A width of 5 has a pitch of 12 bytes, not 10, and so
  // goes row by row.
  if (!l.is_float && c == l.Bounds() && l.pitch == 2 * l.width) {
    fill_words16(l.pixels, static_cast<size_t>(l.width) * l.height, colour);
    return;
  }
  ForWrappedRows(l, c, [&](int32_t, int32_t row, int32_t col, int32_t n, int32_t) {
    fill_words16(l.Row(row) + col, static_cast<size_t>(n), colour);
  });
}

}  // namespace

void clear_layer(layer16* layer, uint16_t colour) {
  if (layer == nullptr) Raise("clear_layer: layer=nil");
  // The clip bounds this fill, so part of the layer stays as it was while a smaller clip is set.
  // clear_layer_rect ignores the clip and cuts its rectangle to the layer.
  FillRect(*layer, layer->clip, colour);
}

void clear_layer_rect(const TRect& rect, layer16* layer, uint16_t colour) {
  if (layer == nullptr) Raise("clear_layer_rect: layer=nil");
  FillRect(*layer, rect, colour);
}

void clear_layer_zbuffer(layer16* layer, uint16_t depth) {
  if (layer == nullptr) Raise("clear_layer_zbuffer: layer=nil");
  if (!layer->HasZBuffer()) Raise("clear_layer_zbuffer: no zbuffer");
  if (layer->width == 0 || layer->height == 0) return;
  if (layer_clip_is_full(layer)) {
    // With a full clip the origin makes no difference, since each depth value gets the same
    // content wherever it is stored. The run counts pitch pixels, so it passes over the rounding
    // column of odd widths as well.
    fill_words16(layer->ZRow(0), static_cast<size_t>(layer->PitchPixels()) * layer->height, depth);
    return;
  }
  // The clip is cut again here because it is a plain field that may reach past the layer, and
  // ForWrappedRows needs a rectangle inside it.
  const TRect c = EffectiveClip(*layer);
  ForWrappedRows(*layer, c, [&](int32_t, int32_t row, int32_t col, int32_t n, int32_t) {
    fill_words16(layer->ZRow(row) + col, static_cast<size_t>(n), depth);
  });
}

// --- Copies between 16-bit layers --------------------------------------------

namespace {

// Copies count pixels of a row, splitting wherever the source or the destination
// column wraps at its width (a narrower source repeats as a tile).
inline void CopyWrappedRow(const uint16_t* src, int32_t src_width, int32_t sc, uint16_t* dst,
                           int32_t dst_width, int32_t dc, int32_t count) {
  while (count > 0) {
    // Each turn copies up to the nearest of three ends: the count, the source edge or the
    // destination edge. A source 4 wide, started at column 3, fills 10 pixels in pieces of 1, 4, 4
    // and 1. Start columns must lie below their widths, or a piece would be empty and the loop
    // would not end.
    const int32_t n = std::min({count, src_width - sc, dst_width - dc});
    std::memcpy(dst + dc, src + sc, static_cast<size_t>(n) * 2);
    sc += n;
    if (sc == src_width) sc = 0;
    dc += n;
    if (dc == dst_width) dc = 0;
    count -= n;
  }
}

// Copies a rows x count block: source start (sc, sr), destination start (dc, dr),
// both wrapping; z rows too when both layers have a z-buffer.
void CopyWrappedBlock(const layer16& s, int32_t sc, int32_t sr, layer16& d, int32_t dc, int32_t dr,
                      int32_t count, int32_t rows) {
  // Depth travels along when both layers have it. If one side lacks a depth plane, the colours are
  // copied alone and no error is raised.
  const bool z = s.HasZBuffer() && d.HasZBuffer();
  for (int32_t i = 0; i < rows; ++i) {
    CopyWrappedRow(s.Row(sr), s.width, sc, d.Row(dr), d.width, dc, count);
    if (z) CopyWrappedRow(s.ZRow(sr), s.width, sc, d.ZRow(dr), d.width, dc, count);
    // Source and destination rows wrap independently, so a source lower than the destination
    // repeats downwards just as a narrower one repeats sideways.
    if (++sr == s.height) sr = 0;
    if (++dr == d.height) dr = 0;
  }
}

}  // namespace

void paste_layer2layer(const layer16* source, layer16* destination) {
  if (source == nullptr) Raise("paste_layer2layer: layer1=nil");
  if (destination == nullptr) Raise("paste_layer2layer: layer2=nil");
  const layer16& s = *source;
  layer16& d = *destination;
  if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) return;
  if (!s.is_float && !d.is_float && s.width == d.width && s.height == d.height &&
      s.pitch == d.pitch) {
    // Same geometry without wrap: one block move per plane.
    const size_t bytes = static_cast<size_t>(s.pitch) * s.height;
    // The move covers whole pitch rows, rounding column included. memcpy demands that the two
    // layers do not share memory.
    std::memcpy(d.pixels, s.pixels, bytes);
    if (s.HasZBuffer() && d.HasZBuffer()) std::memcpy(d.ZRow(0), s.ZRow(0), bytes);
    return;
  }
  // The destination is filled completely, whatever its clip says. Both starts are the stored
  // places of logical pixel (0, 0), so floating layers line up by what they show and not by how
  // they are stored.
  CopyWrappedBlock(s, PosMod(s.origin_x, s.width), PosMod(s.origin_y, s.height), d,
                   PosMod(d.origin_x, d.width), PosMod(d.origin_y, d.height), d.width, d.height);
}

void paste_layer2layer_clipxy(int32_t x, int32_t y, const layer16* source, layer16* destination) {
  if (source == nullptr) Raise("paste_layer2layer_clipxy: layer1=nil");
  if (destination == nullptr) Raise("paste_layer2layer_clipxy: layer2=nil");
  const layer16& s = *source;
  layer16& d = *destination;
  if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) return;
  const TRect c = EffectiveClip(d);
  if (RectIsEmpty(c)) return;
  // Destination pixel (X, Y) takes source pixel (X + x, Y + y), wrapped. With x = -3, clip left 0,
  // origin 0 and a source 10 wide, copying starts at source column 7. Adding the clip edge keeps
  // the picture in place when the clip moves.
  const int32_t sc = PosMod(static_cast<int64_t>(x) + s.origin_x + c.Left, s.width);
  const int32_t sr = PosMod(static_cast<int64_t>(y) + s.origin_y + c.Top, s.height);
  const int32_t dc = PosMod(static_cast<int64_t>(c.Left) + d.origin_x, d.width);
  const int32_t dr = PosMod(static_cast<int64_t>(c.Top) + d.origin_y, d.height);
  CopyWrappedBlock(s, sc, sr, d, dc, dr, RectWidth(c), RectHeight(c));
}

void paste_layer2layer_clipxy_zbuffer(int32_t x, int32_t y, const layer16* source,
                                      layer16* destination) {
  if (source == nullptr) Raise("paste_layer2layer_clipxy_zbuffer: layer1=nil");
  if (destination == nullptr) Raise("paste_layer2layer_clipxy_zbuffer: layer2=nil");
  if (!destination->HasZBuffer()) Raise("paste_layer2layer_clipxy_zbuffer: layer2 no zbuffer");
  const layer16& s = *source;
  layer16& d = *destination;
  if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) return;
  const TRect c = EffectiveClip(d);
  if (RectIsEmpty(c)) return;
  // The source is a byte map: 2 x width bytes per row; a byte b holds bits 6..7 as
  // the marks 14..15 and bits 0..5 as the depth above 32.
  const int32_t sbw = 2 * s.width;
  // Source columns are counted in bytes here and wrap at twice the pixel width, while the
  // destination columns below count 16-bit depth values. x and the source's origin_x therefore act
  // as byte steps in this routine.
  int32_t sc0 = PosMod(static_cast<int64_t>(x) + s.origin_x + c.Left, sbw);
  int32_t sr = PosMod(static_cast<int64_t>(y) + s.origin_y + c.Top, s.height);
  int32_t dr = PosMod(static_cast<int64_t>(c.Top) + d.origin_y, d.height);
  const int32_t dc0 = PosMod(static_cast<int64_t>(c.Left) + d.origin_x, d.width);
  for (int32_t i = 0; i < RectHeight(c); ++i) {
    const auto* src = reinterpret_cast<const uint8_t*>(s.Row(sr));
    uint16_t* dz = d.ZRow(dr);
    int32_t sc = sc0, dc = dc0;
    for (int32_t n = RectWidth(c); n > 0;) {
      const int32_t piece = std::min({n, sbw - sc, d.width - dc});
      for (int32_t k = 0; k < piece; ++k) {
        const uint32_t b = src[sc + k];
        // Multiplying by 257 puts the byte in both halves of the word; the mask then keeps the
        // marks from the upper half and the depth from the lower. Byte 0x85 gives 0x8585, masked
        // 0x8005, plus 32 is 0x8025. The largest depth, 63 + 32 = 95, cannot carry into the marks.
        dz[dc + k] = static_cast<uint16_t>(((b * 257) & 0xC03F) + 32);
      }
      sc += piece;
      if (sc == sbw) sc = 0;
      dc += piece;
      if (dc == d.width) dc = 0;
      n -= piece;
    }
    if (++sr == s.height) sr = 0;
    if (++dr == d.height) dr = 0;
  }
}

void paste_layer2layer_rect(const TRect& source_rect, const layer16* source,
                            const TRect& destination_rect, layer16* destination) {
  if (source == nullptr) Raise("paste_layer2layer_rect: srclayer=nil");
  if (destination == nullptr) Raise("paste_layer2layer_rect: destlayer=nil");
  if (destination->is_float) Raise("paste_layer2layer_rect: destlayer is floatign!");
  QUEL_ASSERT(!source->is_float, "paste_layer2layer_rect: srclayer is float", kLayersUnit);
  // There is no scaling, so both rectangles must have the same size. The comparison comes before
  // the bounds tests, so mismatched sizes are reported first.
  if (RectWidth(source_rect) != RectWidth(destination_rect) ||
      RectHeight(source_rect) != RectHeight(destination_rect))
    Raise("!!!!!!!! a ze prej to nemuze nastat");
  if (!RectInside(source_rect, source->Bounds()))
    Raise("paste_layer2layer_rect: source rectangle outside the layer");
  if (!RectInside(destination_rect, destination->Bounds()))
    Raise("paste_layer2layer_rect: destination rectangle outside the layer");
  const int32_t w = RectWidth(source_rect);
  // An empty rectangle is no error and copies nothing.
  if (w <= 0) return;
  // Colours alone are copied, and the clip of the destination plays no part. memmove permits the
  // two pieces of a row to overlap when source and destination are the same layer.
  for (int32_t i = 0; i < RectHeight(source_rect); ++i)
    std::memmove(destination->Row(destination_rect.Top + i) + destination_rect.Left,
                 source->Row(source_rect.Top + i) + source_rect.Left, static_cast<size_t>(w) * 2);
}

void paste_layer2layer_rect_ex(const TRect& source_rect, const layer16* source,
                               const TRect& destination_rect, std::span<const uint8_t> mask,
                               uint16_t colour, int32_t mode, layer16* destination) {
  if (source == nullptr) Raise("paste_layer2layer_rect: srclayer=nil");
  if (destination == nullptr) Raise("paste_layer2layer_rect: destlayer=nil");
  // Bits 1, 2 and 4 choose how colours are taken, and the lowest set bit wins. Bit 8 adds the
  // depth plane, or copies depth alone when it is the whole mode. Mode 16 by itself fills with
  // colour.
  const bool copy = (mode & 1) != 0, map = (mode & 2) != 0, masked = (mode & 4) != 0;
  const bool pixel_mode = copy || map || masked;
  // Mode 5 has bits 1 and 4 set and copies plainly, so the mask is not read and may be empty; mode
  // 4 or 12 needs it.
  const bool uses_mask = masked && !copy && !map;
  QUEL_ASSERT(!(uses_mask && mask.empty()), "paste_layer2layer_rect: mode 4 without mask", kLayersUnit);
  if (destination->is_float) Raise("paste_layer2layer_rect: destlayer is floatign!");
  // The source rectangle just has to touch the layer, since its rows and columns wrap. The
  // destination does not wrap here and must hold the rectangle completely.
  QUEL_ASSERT(RectsIntersect(source_rect, source->Bounds()),
              "paste_layer2layer_rect: source rectangle outside the source layer", kLayersUnit);
  const int32_t w = RectWidth(source_rect), h = RectHeight(source_rect);
  if (w != RectWidth(destination_rect) || h != RectHeight(destination_rect))
    Raise("!!!!!!!! a ze prej to nemuze nastat");
  if (!RectInside(destination_rect, destination->Bounds()))
    Raise("paste_layer2layer_rect: destination rectangle outside the layer");
  // The source wraps, in at most two pieces per row.
  if (w > source->width) Raise("paste_layer2layer_rect: source rectangle wider than the layer");
  QUEL_ASSERT(pixel_mode || mode == 8 || mode == 16, "paste_layer2layer_rect: unknown mode", kLayersUnit);
  // Mode 9 copies colour and depth, mode 8 depth alone. Both layers then need a depth plane, which
  // is checked before the first row is written.
  const bool with_z = (pixel_mode && (mode & 8) != 0) || mode == 8;
  if (with_z && (!source->HasZBuffer() || !destination->HasZBuffer()))
    Raise("paste_layer2layer_rect: no zbuffer");
  // The mask has one byte per rectangle pixel, in rows of w without gaps; the product is taken in
  // size_t so that large rectangles do not overflow.
  if (uses_mask && mask.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
    Raise("paste_layer2layer_rect: mask smaller than the rectangle");

  const layer16& s = *source;
  const int32_t c0 = PosMod(static_cast<int64_t>(source_rect.Left) + s.origin_x, s.width);
  int32_t r = PosMod(static_cast<int64_t>(source_rect.Top) + s.origin_y, s.height);
  const int32_t first = std::min(w, s.width - c0);
  for (int32_t i = 0; i < h; ++i) {
    uint16_t* d = destination->Row(destination_rect.Top + i) + destination_rect.Left;
    // The fill ignores the source pixels and skips the rest of the turn, so the source row is not
    // advanced either.
    if (mode == 16) {
      fill_words16(d, static_cast<size_t>(w), colour);
      continue;
    }
    // The second piece resumes at column 0 of the same stored row. Its count is zero when the row
    // does not wrap, and its loop then does nothing.
    const uint16_t* pieces[2] = {s.Row(r) + c0, s.Row(r)};
    const int32_t counts[2] = {first, w - first};
    if (pixel_mode) {
      // k counts destination and mask columns across both pieces, while j restarts in each.
      // Resetting k per piece would write the wrapped part over the first one.
      int32_t k = 0;
      for (int p = 0; p < 2; ++p) {
        const uint16_t* src = pieces[p];
        for (int32_t j = 0; j < counts[p]; ++j, ++k) {
          const uint16_t v = src[j];
          if (copy) {
            d[k] = v;
          } else if (map) {
            d[k] = GraphicsState.colour_map1[v];
          } else {
            const uint8_t m = mask[static_cast<size_t>(i) * w + k];
            // Mask bit 2 outranks bit 1: a byte of 3 gives the fixed colour, 1 the mapped source
            // pixel and 0 the source pixel unchanged.
            d[k] = (m & 2) ? colour : (m & 1) ? GraphicsState.colour_map1[v] : v;
          }
        }
      }
    }
    if (with_z) {
      uint16_t* dz = destination->ZRow(destination_rect.Top + i) + destination_rect.Left;
      // Depth is copied without regard to the mask, so pixels that took the fixed colour also
      // receive the source depth. memcpy requires that the two rows do not overlap.
      std::memcpy(dz, s.ZRow(r) + c0, static_cast<size_t>(first) * 2);
      if (first < w) std::memcpy(dz + first, s.ZRow(r), static_cast<size_t>(w - first) * 2);
    }
    if (++r == s.height) r = 0;
  }
}

void paste_layer2linear_clip(const layer16* layer, const TRect& rect, std::span<uint16_t> buffer) {
  if (layer == nullptr) Raise("paste_layer2linear_clip: layer=nil");
  // A span without storage is refused even for an empty rectangle.
  if (buffer.data() == nullptr) Raise("paste_layer2linear_clip: backup=nil");
  if (layer->is_float) Raise("paste_layer2linear_manclip: float begin not implemented!");
  if (!RectInside(rect, layer->Bounds()))
    Raise("paste_layer2linear_clip: rectangle outside the layer");
  const int32_t w = RectWidth(rect);
  // Rows are packed without gaps, so pixel (x, y) lands at (y - Top) * w + x - Left. A larger
  // buffer is accepted and its tail is left untouched.
  if (static_cast<uint64_t>(RectArea(rect)) > buffer.size())
    Raise("paste_layer2linear_clip: buffer smaller than the rectangle");
  uint16_t* out = buffer.data();
  for (int32_t y = rect.Top; y < rect.Bottom; ++y, out += w)
    std::memcpy(out, layer->Row(y) + rect.Left, static_cast<size_t>(w) * 2);
}

void paste_layer2562layer_clipxy(int32_t x, int32_t y, const layer256* source,
                                 const uint16_t* palette, layer16* destination) {
  // Nil arguments are passed over quietly here, unlike in the 16-bit copies above, so a picture
  // without a palette simply is not drawn.
  if (source == nullptr || destination == nullptr || palette == nullptr) return;
  layer16& d = *destination;
  if (d.width <= 0 || d.height <= 0) return;
  // Destination logical pixel (X, Y) takes source pixel (X + x, Y + y); the source
  // does not wrap, so only the part that maps inside it is drawn.
  TRect r = EffectiveClip(d);
  // With x = -10 and a source 30 wide, the drawn columns are cut to 10 up to, but not including,
  // 40, which read source columns 0 to 29. The row limits work the same way with y.
  r.Left = static_cast<int32_t>(std::max<int64_t>(r.Left, -static_cast<int64_t>(x)));
  r.Top = static_cast<int32_t>(std::max<int64_t>(r.Top, -static_cast<int64_t>(y)));
  r.Right = static_cast<int32_t>(
      std::min<int64_t>(r.Right, static_cast<int64_t>(source->width) - x));
  r.Bottom = static_cast<int32_t>(
      std::min<int64_t>(r.Bottom, static_cast<int64_t>(source->height) - y));
  if (RectIsEmpty(r)) return;
  ForWrappedRows(d, r, [&](int32_t i, int32_t row, int32_t col, int32_t n, int32_t offset) {
    // r is in logical destination coordinates, so the source position comes from i and offset. The
    // stored row and column the lambda receives are already wrapped and serve for output alone.
    const uint8_t* src = source->Row(r.Top + i + y) + (r.Left + offset + x);
    uint16_t* out = d.Row(row) + col;
    // Each index is drawn, 0 included; there is no transparent value. The palette must have an
    // entry for the highest index in the source.
    for (int32_t k = 0; k < n; ++k) out[k] = palette[src[k]];
  });
}

void layer_scroll(layer16* layer, int32_t dx, int32_t dy) {
  if (layer == nullptr) Raise("layer_scroll: layer=nil");
  layer16& l = *layer;
  if (l.width <= 0 || l.height <= 0) return;
  // Steps of a whole layer or more count by their remainder, keeping the sign.
  if (dx >= l.width || dx <= -l.width) dx %= l.width;
  // On a layer 100 high, a step of -250 becomes -50. Without this the row loops would move nothing
  // and the row shift would work out negative lengths.
  if (dy >= l.height || dy <= -l.height) dy %= l.height;
  if (l.is_float) {
    // No pixel moves: the origin steps against the scroll. With width 100, origin 0 and dx = 10
    // the origin becomes 90, so logical column 10 shows what column 0 showed. The columns
    // uncovered on the left show the wrapped right edge until they are redrawn.
    l.origin_x = PosMod(static_cast<int64_t>(l.origin_x) + l.width - dx, l.width);
    l.origin_y = PosMod(static_cast<int64_t>(l.origin_y) + l.height - dy, l.height);
    QUEL_ASSERT(l.origin_x >= 0 && l.origin_x < l.width, "layer_scroll: origin x outside", kLayersUnit);
    QUEL_ASSERT(l.origin_y >= 0 && l.origin_y < l.height, "layer_scroll: origin y outside", kLayersUnit);
    return;
  }
  // Rows move by dy (the uncovered rows keep their contents); each moved row shifts
  // by dx in whole 32-bit words, clearing the words it uncovers.
  auto shift_row = [&](uint8_t* dst, const uint8_t* src) {
    if (dx < 0) {
      // For a pitch of 200 bytes and dx = -10, 45 words or 90 pixels move left, and 5 words or 10
      // pixels are cleared from column 90 on. memmove is needed because the two ranges overlap
      // within the row.
      const size_t words = static_cast<size_t>((l.pitch + 2 * dx) / 4);
      std::memmove(dst, src + static_cast<ptrdiff_t>(-dx) * 2, words * 4);
      std::memset(dst + static_cast<ptrdiff_t>(l.width + dx) * 2, 0,
                  static_cast<size_t>(-dx / 2) * 4);
    } else {
      // The mirrored case: the row moves right and the cleared words lie at its start. With dx = 0
      // the full pitch is moved and nothing is cleared.
      const size_t words = static_cast<size_t>((l.pitch - 2 * dx) / 4);
      std::memmove(dst + static_cast<ptrdiff_t>(dx) * 2, src, words * 4);
      std::memset(dst, 0, static_cast<size_t>(dx / 2) * 4);
    }
  };
  auto move_plane = [&](ptrdiff_t plane_offset) {
    // The offset is in bytes, 0 for colours and zbuffer_offset for depth, so one routine shifts
    // both planes and keeps them in step.
    auto row = [&](int32_t y) { return reinterpret_cast<uint8_t*>(l.Row(y)) + plane_offset; };
    if (dy < 0) {
      // Going up, rows are handled from the top so that each source row is read before it is
      // overwritten. With height 10 and dy = -2, rows 0 to 7 take rows 2 to 9.
      for (int32_t y = 0; y <= l.height - 1 + dy; ++y) shift_row(row(y), row(y - dy));
    } else {
      // Going down needs the opposite order, starting at the last row. A dy of 0 also comes here
      // and shifts each row onto itself.
      for (int32_t y = l.height - 1; y >= dy; --y) shift_row(row(y), row(y - dy));
    }
  };
  move_plane(0);
  if (l.HasZBuffer()) move_plane(l.zbuffer_offset);
}

void remap_layer(layer16* layer) {
  if (layer == nullptr) Raise("remap_layer: layer=nil");
  for (int32_t y = 0; y < layer->height; ++y) {
    uint16_t* row = layer->Row(y);
    // The whole width and height are mapped, regardless of the clip. A 16-bit pixel cannot exceed
    // the map's 65536 entries, so the index needs no check.
    for (int32_t x = 0; x < layer->width; ++x) row[x] = GraphicsState.colour_map2[row[x]];
  }
}

void convert_565_to_555(uint16_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint16_t v = pixels[i];
    // Shifting by 6 drops blue and the lowest green bit, and shifting back by 5 closes the gap:
    // 0x07E0 becomes 0x03E0. Run it once per buffer, since a second pass would shift the channels
    // again. The format565 field of a layer is not changed here.
    pixels[i] = static_cast<uint16_t>((v & 31) | ((v >> 6) << 5));
  }
}

// --- 32-bit copies ----------------------------------------------------------

uint32_t Pixel16To32(uint16_t v, bool format565) {
  uint32_t r, g, b;
  // The low bits are filled with ones, so a full channel reaches 255 and an empty one stays at 7,
  // or 3 for six-bit green. In 5-6-5, 0xF800 becomes 0xFF0307.
  if (format565) {
    r = ((v >> 11) & 31u) << 3 | 7u;
    g = ((v >> 5) & 63u) << 2 | 3u;
  } else {
    r = ((v >> 10) & 31u) << 3 | 7u;
    g = ((v >> 5) & 31u) << 3 | 7u;
  }
  b = (v & 31u) << 3 | 7u;
  // Red ends up in bits 16 to 23 and blue in the low byte, the reverse of the colour integers in
  // colour_utils.h.
  return r << 16 | g << 8 | b;
}

namespace {

layer32* ConvertTo32(const layer16& l, bool z) {
  auto* c = new layer32;
  c->origin_x = l.origin_x;
  c->origin_y = l.origin_y;
  // The pitch of a 32-bit copy counts pixels, not bytes as in a layer16. It must be set together
  // with the height before PixelCount is asked.
  c->pitch = l.PitchPixels();
  c->height = l.height;
  c->width = l.width;
  c->clip = l.clip;
  c->z = z;
  const size_t n = c->PixelCount();
  // Left unfilled: every value is written below, the spare one after the block too.
  c->block.reset(new uint32_t[n + 1]);
  c->pixels = c->block.get();
  // Every 16-bit value of the block, the column that rounds an odd width up included.
  for (size_t i = 0; i < n; ++i) c->pixels[i] = Pixel16To32(l.pixels[i], l.format565);
  c->pixels[n] = 0;
  return c;
}

}  // namespace

layer32* layer_to_layer32(const layer16* layer) {
  if (layer == nullptr) Raise("layer_to_layer32: layer=nil");
  return ConvertTo32(*layer, false);
}

layer32* layer_to_layer32_z(const layer16* layer) {
  if (layer == nullptr) Raise("layer_to_layer32_z: layer=nil");
  // A layer without depth gives a fresh, unfilled record rather than an exception. The caller owns
  // the result either way and releases it with free_layer32.
  if (!layer->HasZBuffer()) return new layer32;
  return ConvertTo32(*layer, true);
}

layer32* copy_layer32(const layer32* source) {
  if (source == nullptr) Raise("copy_layer32: layer=nil");
  auto* c = new layer32;
  c->origin_x = source->origin_x;
  c->origin_y = source->origin_y;
  c->pitch = source->pitch;
  c->height = source->height;
  c->width = source->width;
  c->clip = source->clip;
  c->z = source->z;
  // A source without pixels yields a copy that carries just its geometry. Otherwise the pixels are
  // duplicated, so both records can be changed and freed independently.
  if (source->pixels != nullptr) {
    // Exactly what the source allocated: pitch x height values.
    const size_t n = source->PixelCount();
    c->block.reset(new uint32_t[n + 1]);
    c->pixels = c->block.get();
    std::memcpy(c->pixels, source->pixels, n * 4);
    c->pixels[n] = 0;
  }
  return c;
}

void backup_layer_rect32(const layer16* layer, layer32* copy, const TRect& rect) {
  if (layer == nullptr) Raise("backup_layer_rect32: layer=nil");
  if (copy == nullptr) Raise("backup_layer_rect32: layer32=nil");
  // A copy of another size, or one without pixels, is skipped silently; a bad rectangle further
  // down raises.
  if (copy->width != layer->width || copy->height != layer->height || copy->pixels == nullptr)
    return;
  // Right and bottom are inclusive here.
  if (rect.Left < 0 || rect.Top < 0 || rect.Right >= layer->width || rect.Bottom >= layer->height ||
      rect.Left > rect.Right || rect.Top > rect.Bottom)
    Raise("backup_layer_rect32: rectangle outside the layer");
  // A 32-bit value has room for two 16-bit pixels, hence the doubling: a layer of 100 x 50 needs
  // 5000 slots, and a copy of 5000 values offers 10000.
  if (2 * copy->PixelCount() < static_cast<size_t>(layer->width) * layer->height)
    Raise("backup_layer_rect32: copy smaller than the layer");
  // The block is used as raw storage here: pixels go in as 16-bit values, layer->width to a row,
  // without conversion. Whoever reads them back has to use the same layout, not the 32-bit one.
  auto* store = reinterpret_cast<uint16_t*>(copy->pixels);
  // Both edges belong to the rectangle, so columns 10 to 19 make 10 pixels.
  const int32_t n = rect.Right - rect.Left + 1;
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y)
    std::memcpy(store + static_cast<size_t>(y) * layer->width + rect.Left,
                layer->Row(y) + rect.Left, static_cast<size_t>(n) * 2);
}

void paste_layer32(layer32* destination, const layer32* source, int32_t x, int32_t y) {
  if (destination == nullptr) Raise("paste_layer32: destination=nil");
  if (source == nullptr) Raise("paste_layer32: source=nil");
  // An empty source ends the call before the destination is checked, so pasting nothing raises no
  // error at any position.
  if (source->pixels == nullptr || source->width <= 0 || source->height <= 0) return;
  // The right edge is held against the pitch, so the column that rounds up an odd width counts as
  // room. The sums are made in 64 bits to keep a large x or y from wrapping past the test.
  if (destination->pixels == nullptr || x < 0 || y < 0 ||
      static_cast<int64_t>(x) + source->width > destination->pitch ||
      static_cast<int64_t>(y) + source->height > destination->height)
    Raise("paste_layer32: source outside the destination");
  for (int32_t i = 0; i < source->height; ++i)
    std::memcpy(destination->pixels + static_cast<size_t>(y + i) * destination->pitch + x,
                source->pixels + static_cast<size_t>(i) * source->pitch,
                static_cast<size_t>(source->width) * 4);
}

// --- Window records ---------------------------------------------------------

win* create_win(int32_t width, int32_t height) {
  // The size is also kept in 16-bit fields, which the paste routines use as their limits, so
  // larger windows are refused instead of being cut short.
  if (width < 0 || height < 0 || width > 65535 || height > 65535)
    Raise("create_win: bad size " + std::to_string(width) + "x" + std::to_string(height));
  auto* w = new win;
  w->width = width;
  w->height = height;
  w->width16 = static_cast<uint16_t>(width);
  w->height16 = static_cast<uint16_t>(height);
  w->block.reset(new uint16_t[static_cast<size_t>(width) * height + 1]());
  w->rows.resize(static_cast<size_t>(height));
  for (int32_t i = 0; i < height; ++i) w->rows[i] = w->block.get() + static_cast<size_t>(i) * width;
  // This must follow the loop above, since the step is measured from the row pointers.
  w->pitch = win_row_step(w);
  return w;
}

int32_t win_row_step(const win* w) {
  if (w == nullptr || w->rows.size() < 2) return 0;
  // The distance between neighbouring rows in bytes, 200 for a new window 100 wide. 0 means that
  // no single step describes the window: it has fewer than two rows, or their spacing varies.
  const auto step = reinterpret_cast<const uint8_t*>(w->rows[1]) -
                    reinterpret_cast<const uint8_t*>(w->rows[0]);
  for (size_t i = 2; i < w->rows.size(); ++i)
    if (reinterpret_cast<const uint8_t*>(w->rows[i]) -
            reinterpret_cast<const uint8_t*>(w->rows[i - 1]) !=
        step)
      return 0;
  return static_cast<int32_t>(step);
}

win* CreateSubWindow(const win* parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (parent == nullptr) Raise("CreateSubWindow: win=nil");
  // The parent's 16-bit sizes are the limit, and the sums are made in 64 bits so that large
  // arguments cannot wrap into range. Zero width or height is allowed.
  if (x < 0 || y < 0 || width < 0 || height < 0 ||
      static_cast<int64_t>(x) + width > parent->width16 ||
      static_cast<int64_t>(y) + height > parent->height16)
    Raise("CreateSubWindow: window outside its parent");
  auto* w = new win;
  w->width = width;
  w->height = height;
  w->width16 = static_cast<uint16_t>(width);
  w->height16 = static_cast<uint16_t>(height);
  w->rows.resize(static_cast<size_t>(height));
  // The rows point into the parent's pixels, so drawing in the sub-window changes the parent. It
  // must not be used after the parent is freed.
  for (int32_t i = 0; i < height; ++i) w->rows[i] = parent->rows[y + i] + x;
  return w;
}

void copy_win(win* destination, const win* source) {
  if (destination == nullptr) Raise("copy_win: win=nil");
  if (source == nullptr) Raise("copy_win: source=nil");
  // Rows the source does not have, and columns past its width, are not copied.
  const int32_t rows = std::min(destination->height16, source->height16);
  const int32_t width = std::min(destination->width16, source->width16);
  // memmove lets the rows overlap, as they may when both windows are cut from the same parent.
  for (int32_t i = 0; i < rows; ++i)
    std::memmove(destination->rows[i], source->rows[i], static_cast<size_t>(width) * 2);
}

void free_win(win*& w) {
  // A window from create_win takes its pixels with it. A sub-window has no block of its own, so
  // deleting it leaves the parent's pixels alone.
  delete w;
  w = nullptr;
}

void free_win_unchecked(win*& w) { free_win(w); }

namespace {

void CheckWinPaste(const layer16* layer, const win* w) {
  if (layer == nullptr) Raise("paste_layer2win: layer=nil");
  if (w == nullptr) Raise("paste_layer2win: win=nil");
}

template <class F>
void PasteToWin(const layer16& layer, win& w, bool z, F&& value) {
  const int32_t rows = std::min<int32_t>(layer.height, w.height16);
  // Pixels are copied in pairs, so an odd last column is dropped: a common width of 101 copies 100
  // pixels. A common width below 2 raises.
  const int32_t pairs = std::min<int32_t>(layer.width, w.width16) / 2;
  if (pairs == 0) Raise("paste_layer2win: len=0");
  for (int32_t i = 0; i < rows; ++i) {
    // Rows are read as stored, from column 0; neither clip nor origin is applied, so a floating
    // layer would appear unwound from its storage.
    const uint16_t* src = z ? layer.ZRow(i) : layer.Row(i);
    uint16_t* out = w.rows[i];
    for (int32_t k = 0; k < 2 * pairs; ++k) out[k] = value(src[k]);
  }
}

void ZoomOut(const layer16* layer, win* w, int32_t n, const char* name) {
  if (layer == nullptr) Raise(std::string(name) + ": layer=nil");
  if (w == nullptr) Raise(std::string(name) + ": win=nil");
  // The divisions round down, which keeps the last sample inside the layer: 100 columns at n = 8
  // give 12, the last read from column 88. A layer smaller than n draws nothing and raises
  // nothing.
  const int32_t width = std::min<int32_t>(layer->width / n, w->width16);
  const int32_t height = std::min<int32_t>(layer->height / n, w->height16);
  for (int32_t i = 0; i < height; ++i) {
    const uint16_t* src = layer->Row(i * n);
    uint16_t* out = w->rows[i];
    // The top left pixel of each n x n block stands for the block; nothing is averaged, unlike in
    // ShrinkLayer.
    for (int32_t j = 0; j < width; ++j) out[j] = src[j * n];
  }
}

}  // namespace

void paste_layer2win(const layer16* layer, win* w) {
  CheckWinPaste(layer, w);
  PasteToWin(*layer, *w, false, [](uint16_t v) { return v; });
}

void paste_layer2win_z(const layer16* layer, win* w, uint16_t bias) {
  CheckWinPaste(layer, w);
  if (!layer->HasZBuffer()) Raise("paste_layer2win: no zbuffer");
  // The subtraction wraps at 16 bits: depth 10 with bias 32 comes out as 65514.
  PasteToWin(*layer, *w, true, [bias](uint16_t v) { return static_cast<uint16_t>(v - bias); });
}

void paste_layer2win_zmap(const layer16* layer, win* w, std::span<const uint16_t> table) {
  CheckWinPaste(layer, w);
  if (!layer->HasZBuffer()) Raise("paste_layer2win: no zbuffer");
  // Requiring an entry for each possible 16-bit depth lets the lookup below go without a check per
  // pixel.
  if (table.size() < 65536) Raise("paste_layer2win: table smaller than 65536 entries");
  PasteToWin(*layer, *w, true, [table](uint16_t v) { return table[v]; });
}

void paste_win2layer(const win* w, layer16* layer) {
  if (layer == nullptr) Raise("paste_winlayer2: layer=nil");
  if (w == nullptr) Raise("paste_win2layer: win=nil");
  const int32_t rows = std::min<int32_t>(layer->height, w->height16);
  // One byte is written per window pixel, so a layer row has room for twice its width: 100 layer
  // pixels take up to 200 window pixels. paste_layer2layer_clipxy_zbuffer reads rows of this same
  // shape.
  const int32_t count = std::min<int32_t>(2 * layer->width, w->width16);
  if (count <= 0) Raise("paste_win2layer: len=0");
  for (int32_t i = 0; i < rows; ++i) {
    const uint16_t* src = w->rows[i];
    auto* out = reinterpret_cast<uint8_t*>(layer->Row(i));
    for (int32_t k = 0; k < count; ++k) {
      const uint16_t v = src[k];
      // The low five bits are inverted and spread over the odd values 31 to 93. With bit 15 clear
      // the byte becomes even and gets its top bit: 0x801F gives 31, 0x001F gives 160 and 0x0000
      // gives 222.
      uint32_t b = (31 - (v & 31)) * 2 + 31;
      if ((v & 0x8000) == 0) b = (b + 1) | 128;
      out[k] = static_cast<uint8_t>(b);
    }
  }
}

void layer_zoomout2x(const layer16* layer, win* w) { ZoomOut(layer, w, 2, "layer_zoomout2x"); }
void layer_zoomout4x(const layer16* layer, win* w) { ZoomOut(layer, w, 4, "layer_zoomout4x"); }
void layer_zoomout8x(const layer16* layer, win* w) { ZoomOut(layer, w, 8, "layer_zoomout8x"); }

// --- Memory total -----------------------------------------------------------

int64_t layer16_total_bytes() { return LayerLog().TotalBytes(); }
int64_t layer256_total_bytes() { return Layer256Log().TotalBytes(); }
// Both sums walk the registers at each call, so the cost grows with the number of live layers.
// 32-bit copies and windows are not counted.
int64_t layers_total_bytes() { return layer16_total_bytes() + layer256_total_bytes(); }
size_t live_layer16_count() { return LayerLog().Objects().size(); }
size_t live_layer256_count() { return Layer256Log().Objects().size(); }

// Meant for the end of the run, since a layer still in use is listed just like a leaked one.
void dump_layer_logs() {
  LayerLog().Dump();
  Layer256Log().Dump();
}

}  // namespace graphics
