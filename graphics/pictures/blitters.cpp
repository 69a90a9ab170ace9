/*
 * Draws coded pictures into 16-bit pixel memory, some of them against a depth buffer. A call first
 * reduces the picture to its visible rows and columns with ClipPicture, then brings its decoder to
 * the first visible pixel: the A, S and X streams must be consumed from their start, while the
 * row-table pictures jump to a row by its offset and E is indexed directly. Depth words lie zoff
 * bytes from the pixels they belong to, so both are addressed with one column index. The blending
 * templates take the channel layout as F, and the named functions at the end choose it.
 */
#include "graphics/pictures/blitters.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "graphics/layers/layers.h"  // use565
#include "graphics/layers/graphics_state.h"
#include "simulation/definitions/game_ids.h"

namespace graphics {

namespace {

// Per-format masks for halving, quartering and eighthing each channel.
struct F565 {
  // Each mask clears the lowest one, two or three bits of the channels, which the following shift
  // would otherwise push into the top of the channel below.
  static constexpr uint16_t kHalf = 0xF7DE, kQuarter = 0xE79C, kEighth = 0xC718;
};
// The same for three channels of five bits; bit 15 is cleared as well.
struct F555 {
  static constexpr uint16_t kHalf = 0x7BDE, kQuarter = 0x739C, kEighth = 0x6318;
};

// Halves all three channels in one operation, rounding each down: white 0xFFFF in 5-6-5 becomes
// 0x7BEF, that is 15, 31, 15.
template <class F>
inline uint16_t Half(uint16_t c) {
  return static_cast<uint16_t>((c & F::kHalf) >> 1);
}
// White 0xFFFF in 5-6-5 becomes 0x39E7, that is 7, 15, 7.
template <class F>
inline uint16_t Quarter(uint16_t c) {
  return static_cast<uint16_t>((c & F::kQuarter) >> 2);
}
// White 0xFFFF in 5-6-5 becomes 0x18E3, that is 3, 7, 3.
template <class F>
inline uint16_t Eighth(uint16_t c) {
  return static_cast<uint16_t>((c & F::kEighth) >> 3);
}

// Builds k eighths of a colour from the rounded-down parts, so no channel can grow beyond its old
// value and carry into its neighbour. A 5-bit channel of 31 gives 3 + 15 = 18 for k = 5 and 31 - 3
// = 28 for k = 7. The result can differ slightly from an exact product.
template <class F>
inline uint16_t ScaleEighths(uint16_t c, int k) {
  switch (k) {
    case 1: return Eighth<F>(c);
    case 2: return Quarter<F>(c);
    case 3: return static_cast<uint16_t>(Eighth<F>(c) + Quarter<F>(c));
    case 4: return Half<F>(c);
    case 5: return static_cast<uint16_t>(Eighth<F>(c) + Half<F>(c));
    case 6: return static_cast<uint16_t>(Quarter<F>(c) + Half<F>(c));
    case 7: return static_cast<uint16_t>(c - Eighth<F>(c));
    // A k of 0 or less removes the colour, 8 or more keeps it whole.
    default: return k <= 0 ? 0 : c;
  }
}

// Read byte by byte because in an A stream a colour word follows a one-byte code and may start at
// an odd address.
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The pitch is in bytes while the pointer is to words, so the step is taken on a byte pointer; the
// 64-bit y keeps the product from overflowing.
inline uint16_t* RowAt(uint16_t* base, int32_t pitch, int64_t y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(base) + y * pitch);
}

// The visible part of a picture: picture-relative columns c0..c1 and rows r0..r1
// (exclusive ends) and the picture's top left (x0, y0) in the block. Worked out
// once per picture in 64-bit arithmetic, so no position can wrap.
struct Visible {
  int64_t x0, y0;
  int32_t c0, c1, r0, r1;
  int32_t Columns() const { return c1 - c0; }
};

// For a picture 10 wide at column -3 and a clip of 5 columns from 0, x0 is -3, c0 is 3 and c1 is
// min(10, 0 + 5 + 3) = 8, so picture columns 3..7 land on block columns 0..4.
inline bool ClipPicture(int32_t x, int32_t y, const PicGeometry& g, const BlitClip& k, Visible& v) {
  v.x0 = static_cast<int64_t>(x) + g.x_offset;
  v.y0 = static_cast<int64_t>(y) + g.y_offset;
  const int64_t c0 = std::max<int64_t>(0, k.left - v.x0);
  const int64_t c1 = std::min<int64_t>(g.width, static_cast<int64_t>(k.left) + k.width - v.x0);
  const int64_t r0 = std::max<int64_t>(0, k.top - v.y0);
  const int64_t r1 = std::min<int64_t>(g.height, static_cast<int64_t>(k.top) + k.height - v.y0);
  // On false the ranges in v stay unset, so a caller must return without using them.
  if (c0 >= c1 || r0 >= r1) return false;
  // The ends now lie between 0 and the picture's size, so they fit in 32 bits.
  v.c0 = static_cast<int32_t>(c0);
  v.c1 = static_cast<int32_t>(c1);
  v.r0 = static_cast<int32_t>(r0);
  v.r1 = static_cast<int32_t>(r1);
  return true;
}

// --- Stream decoders --------------------------------------------------------------
// Each keeps the current run (kind, remaining length, fill index or colour) across
// rows. Skip consumes pixels without drawing; Row hands the drawn runs of the next
// n pixels to a callback.

// The run bookkeeping shared by the A and S decoders; Derived::Next reads one
// code and sets rem and drawn.
template <class Derived>
struct RunStream {
  // Points at the next unread code. Together with rem it is the whole position in the stream,
  // which can only move forward.
  const uint8_t* p;
  uint32_t rem = 0;
  bool drawn = false;

  explicit RunStream(const uint8_t* source) : p(source) {}
  // Skipping 10 pixels with 4 left in the run uses up those 4, reads the next code and takes the
  // other 6 from there. The run length is tested again after Next, since a code may stand for a
  // run of zero pixels.
  void Skip(uint64_t n) {
    while (n > 0) {
      if (rem == 0) {
        static_cast<Derived*>(this)->Next();
        continue;
      }
      const uint32_t t = static_cast<uint32_t>(std::min<uint64_t>(rem, n));
      rem -= t;
      n -= t;
    }
  }
  // f(first index, count) for each drawn run of the next n pixels.
  template <class Fn>
  inline void Row(int32_t n, Fn&& f) {
    int32_t i = 0;
    while (i < n) {
      if (rem == 0) {
        static_cast<Derived*>(this)->Next();
        continue;
      }
      // A run may reach past the row's visible end; the part not taken stays in rem for the
      // following Skip or Row.
      const int32_t t = static_cast<int32_t>(std::min<uint32_t>(rem, static_cast<uint32_t>(n - i)));
      if (drawn) f(i, t);
      i += t;
      rem -= static_cast<uint32_t>(t);
    }
  }
};

// A: 0x00 128 transparent pixels, 0x01..0x7F that many, 0x80..0xFF one pixel of
// opacity (code and 15) followed by its colour word.
struct AStream : RunStream<AStream> {
  using RunStream::RunStream;
  // The blending uses 8 - level eighths of the background, so a level of 8 or more leaves nothing
  // of it.
  uint8_t level = 0;
  uint16_t colour = 0;

  inline void Next() {
    const uint8_t c = *p++;
    if (c < 0x80) {
      drawn = false;
      // A run of zero pixels would be of no use, so the code 0 extends the range by one to 128.
      rem = c == 0 ? 128 : c;
    } else {
      drawn = true;
      rem = 1;
      level = c & 0x0F;
      colour = ReadU16(p);
      // Steps over the colour word even when the pixel is being skipped, so that p again stands on
      // a code.
      p += 2;
    }
  }
};

// S: bit 7 clear a transparent run, set a shadow run, of (code and 0x7F) pixels.
struct SStream : RunStream<SStream> {
  using RunStream::RunStream;

  // A code whose low seven bits are 0 yields an empty run; the loops in RunStream then simply read
  // the next code.
  inline void Next() {
    const uint8_t c = *p++;
    drawn = (c & 0x80) != 0;
    rem = c & 0x7F;
  }
};

// Runs a stream decoder over the visible rows: the initial skip, then per row the
// drawing callback row_fn(stream, picture row, destination of the first visible
// column) and the row skip.
template <class Stream, class RowFn>
inline void WalkStream(Stream& s, const Visible& v, const PicGeometry& g, uint16_t* destination,
                       int32_t pitch, RowFn&& row_fn) {
  // The stream has no row starts, so all the pixels before the first visible one are consumed: for
  // a width of 20, c0 = 3 and r0 = 2 that is 43 pixels.
  s.Skip(static_cast<uint64_t>(v.c0) + static_cast<uint64_t>(v.r0) * g.width);
  // Covers the hidden right end of one row and the hidden left end of the next: with columns 3..10
  // of 20 visible it is 9 + 3 = 12.
  const uint64_t row_skip = static_cast<uint64_t>(g.width - v.Columns());
  for (int32_t r = v.r0; r < v.r1; ++r) {
    uint16_t* d = RowAt(destination, pitch, v.y0 + r) + (v.x0 + v.c0);
    row_fn(s, r, d);
    // Nothing is skipped after the last visible row, since the stream may end there and no further
    // code may be read.
    if (r + 1 < v.r1) s.Skip(row_skip);
  }
}

// --- E ----------------------------------------------------------------------------

template <class F>
void BlitE(const uint8_t* src, uint16_t* dst, int32_t pitch, const uint16_t* pal, int32_t x,
           int32_t y, const PicGeometry& g, const BlitClip& clip) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  const int32_t n = v.Columns();
  for (int32_t r = v.r0; r < v.r1; ++r) {
    // E holds one byte per pixel without runs, so hidden rows and columns cost nothing to pass.
    const uint8_t* s = src + static_cast<size_t>(r) * g.width + v.c0;
    uint16_t* d = RowAt(dst, pitch, v.y0 + r) + (v.x0 + v.c0);
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t b = s[i];
      if (b == 0) continue;
      // The top three bits of the palette index give the opacity in eighths: 0x47 gives 2 + 1 = 3,
      // so 5/8 of the background stays. The palette colour is added unscaled and must therefore
      // already carry its 3/8 weight, or the channels would run into each other.
      const int opacity = (b >> 5) + 1;
      d[i] = static_cast<uint16_t>(ScaleEighths<F>(d[i], 8 - opacity) + pal[b]);
    }
  }
}

// --- A ----------------------------------------------------------------------------

template <class F>
void BlitA(const uint8_t* src, uint16_t* dst, int32_t pitch, int32_t x, int32_t y,
           const PicGeometry& g, const BlitClip& clip) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  AStream s(src);
  const int32_t n = v.Columns();
  // The run length is ignored in the callback because a drawn run of AStream is one pixel long.
  WalkStream(s, v, g, dst, pitch, [n](AStream& st, int32_t, uint16_t* d) {
    st.Row(n, [&](int32_t i, int32_t) {
      // The stream's colour is added as it stands, so it must already be weighted by level
      // eighths; at level 3 the background contributes the remaining 5/8.
      d[i] = static_cast<uint16_t>(ScaleEighths<F>(d[i], 8 - st.level) + st.colour);
    });
  });
}

// Row depth of A pictures: (u + base) - r when that does not go below 0, u being
// the negated y offset and r the 1-based picture row; the whole word is compared.
template <class F, bool kFlat>
void BlitAZ(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff, int32_t x, int32_t y,
            const PicGeometry& g, const BlitClip& clip, uint16_t base) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  AStream s(src);
  const int32_t n = v.Columns();
  // The offset is given in bytes, and pointer steps here are in words.
  const ptrdiff_t zw = zoff / 2;
  const auto u = static_cast<uint16_t>(-g.y_offset);
  WalkStream(s, v, g, dst, pitch, [&](AStream& st, int32_t r, uint16_t* d) {
    uint16_t* z = d + zw;
    if constexpr (kFlat) {
      // The flat form uses one depth for the whole picture and compares low bytes, so marks in the
      // high byte of an entry play no part.
      const uint16_t depth = base & 0xFF;
      st.Row(n, [&](int32_t i, int32_t) {
        if (depth >= (z[i] & 0xFF))
          d[i] = static_cast<uint16_t>(ScaleEighths<F>(d[i], 8 - st.level) + st.colour);
      });
    } else {
      // With a y offset of -40 and base 100, picture row 9 counts as 10 and gets the depth 140 -
      // 10 = 130. Rows further down get smaller depths, and the clamp to 0 keeps the subtraction
      // from wrapping to a huge one.
      const auto row = static_cast<uint16_t>(r + 1);
      const auto top = static_cast<uint16_t>(u + base);
      const uint16_t depth = top >= row ? static_cast<uint16_t>(top - row) : 0;
      st.Row(n, [&](int32_t i, int32_t) {
        // The entry is tested but not changed, so pictures drawn later are compared with what lay
        // there before this one.
        if (depth >= z[i])
          d[i] = static_cast<uint16_t>(ScaleEighths<F>(d[i], 8 - st.level) + st.colour);
      });
    }
  });
}

// --- X ----------------------------------------------------------------------------

// kHalfOpacity: drawn at half opacity over the destination. The decoder state
// lives in locals so that it stays in registers across runs and rows.
template <class F, bool kHalfOpacity>
void BlitXImpl(const uint8_t* src, uint16_t* dst, int32_t pitch, const uint16_t* pal, int32_t x,
               int32_t y, const PicGeometry& g, const BlitClip& clip) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  const uint8_t* p = src;
  // The run state outlives a row, since runs go on across row ends.
  uint32_t rem = 0;  // pixels left in the current run
  uint32_t kind = 0; // 0 transparent, 1 fill, 2 copy
  uint16_t fill = 0; // the colour of a fill run
  auto next = [&] {
    const uint8_t c = *p++;
    if (c < 0x80) {
      kind = 0;
      // A length of 0 is allowed; the callers' loops test rem again and read the next code.
      rem = c;
    } else if (c < 0xC0) {
      kind = 1;
      rem = c & 0x3F;
      // The colour is looked up while its index byte is consumed, so a fill run that starts in a
      // hidden part and reaches into a visible one has its colour ready.
      fill = pal[*p++];
    } else {
      kind = 2;
      // The index bytes of a copy run stay at p and are consumed along with its pixels.
      rem = c & 0x3F;
    }
  };
  auto skip = [&](uint64_t n) {
    while (n > 0) {
      if (rem == 0) {
        next();
        continue;
      }
      const auto t = static_cast<uint32_t>(std::min<uint64_t>(rem, n));
      // Copy runs have one byte per pixel, so skipped pixels must move p too; otherwise the next
      // code would be read from the middle of the indices.
      if (kind == 2) p += t;
      rem -= t;
      n -= t;
    }
  };
  skip(static_cast<uint64_t>(v.c0) + static_cast<uint64_t>(v.r0) * g.width);
  const uint64_t row_skip = static_cast<uint64_t>(g.width - v.Columns());
  const auto n = static_cast<uint32_t>(v.Columns());
  for (int32_t r = v.r0; r < v.r1; ++r) {
    // The __restrict promise requires that the picture data and the palette do not overlap the
    // destination pixels.
    uint16_t* __restrict d = RowAt(dst, pitch, v.y0 + r) + (v.x0 + v.c0);
    uint32_t left = n;
    while (left > 0) {
      if (rem == 0) {
        next();
        continue;
      }
      const uint32_t t = std::min(rem, left);
      if (kind == 2) {
        if constexpr (kHalfOpacity) {
          // Both colours are halved before they are added, so the sum of a channel cannot carry
          // into the next one.
          for (uint32_t i = 0; i < t; ++i) d[i] = static_cast<uint16_t>(Half<F>(pal[p[i]]) + Half<F>(d[i]));
        } else {
          for (uint32_t i = 0; i < t; ++i) d[i] = pal[p[i]];
        }
        p += t;
      } else if (kind == 1) {
        if constexpr (kHalfOpacity) {
          // The fill colour is the same for the whole run, so its half is worked out once.
          const uint16_t hc = Half<F>(fill);
          for (uint32_t i = 0; i < t; ++i) d[i] = static_cast<uint16_t>(hc + Half<F>(d[i]));
        } else {
          for (uint32_t i = 0; i < t; ++i) d[i] = fill;
        }
      }
      // Transparent runs reach this point without a write and just move the position along.
      d += t;
      left -= t;
      rem -= t;
    }
    if (r + 1 < v.r1) skip(row_skip);
  }
}

// --- S ----------------------------------------------------------------------------

template <class F>
void BlitS(const uint8_t* src, uint16_t* dst, int32_t pitch, int32_t x, int32_t y,
           const PicGeometry& g, const BlitClip& clip) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  SStream s(src);
  const int32_t n = v.Columns();
  WalkStream(s, v, g, dst, pitch, [n](SStream& st, int32_t, uint16_t* d) {
    st.Row(n, [d](int32_t i, int32_t t) {
      // Shadow pixels carry no colour of their own; they halve what is already there, so
      // overlapping shadows darken twice.
      for (int32_t k = i; k < i + t; ++k) d[k] = Half<F>(d[k]);
    });
  });
}

// Row depth of S pictures: base + (u - r when r <= u); a drawn shadow clears the
// entry's high byte and marks.
inline uint16_t ShadowRowDepth(uint16_t base, uint16_t u, int32_t r) {
  // With base 100 and u = 40, picture row 9 gets 100 + 30 = 130 and row 39 gets 100. Rows below
  // that keep the base, whereas the row depth of A pictures goes on falling.
  const auto row = static_cast<uint16_t>(r + 1);
  return static_cast<uint16_t>(base + (row <= u ? static_cast<uint16_t>(u - row) : 0));
}

// The whole entry is compared, so a mark in its high byte raises it above the plain depths. Where
// the shadow wins, only the low byte is kept, after which BlitZTintImpl finds no 0xC000 mark
// there.
template <class F>
inline void ShadowPixel(uint16_t& d, uint16_t& z, uint16_t depth) {
  if (depth >= z) {
    z &= 0x00FF;
    d = Half<F>(d);
  }
}

template <class F>
void BlitSZ(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff, int32_t x, int32_t y,
            const PicGeometry& g, const BlitClip& clip, uint16_t base) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  SStream s(src);
  const int32_t n = v.Columns();
  const ptrdiff_t zw = zoff / 2;
  const auto u = static_cast<uint16_t>(-g.y_offset);
  WalkStream(s, v, g, dst, pitch, [&](SStream& st, int32_t r, uint16_t* d) {
    // One depth serves the whole row, so it is worked out before the runs are walked.
    const uint16_t depth = ShadowRowDepth(base, u, r);
    uint16_t* z = d + zw;
    st.Row(n, [&](int32_t i, int32_t t) {
      for (int32_t k = i; k < i + t; ++k) ShadowPixel<F>(d[k], z[k], depth);
    });
  });
}

// The physical row and the column split of a visible span on a float layer: the
// span starts at physical column start and, past split picture columns, continues
// at column 0.
struct WrapRow {
  // Always within 0..width - 1 of the layer, as WrapMod delivers it.
  int32_t start;
  int32_t split;  // picture column at which the span wraps (c1 when it does not)
};

// The C++ remainder takes the sign of v, so -3 modulo 10 gives -3 and is moved up to 7. The
// modulus must be positive, which both wrapping blitters check first.
inline int32_t WrapMod(int64_t v, int32_t m) {
  const int64_t r = v % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

// On a layer 100 wide with start 95 and visible columns 2..11 the split is min(12, 2 + 5) = 7:
// columns 2..6 go to 95..99 and 7..11 to 0..4. There is one split, so the visible span must be no
// wider than the layer.
inline WrapRow WrapColumns(const Visible& v, const WrapTarget& w) {
  WrapRow out;
  out.start = WrapMod(v.x0 + v.c0 + w.origin_x, w.width);
  out.split = std::min<int32_t>(v.c1, v.c0 + (w.width - out.start));
  return out;
}

template <class F>
void BlitSZWrap(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff, int32_t x,
                int32_t y, const PicGeometry& g, const BlitClip& clip, uint16_t base,
                const WrapTarget& w) {
  // A layer without width or height has no pixel to draw to, and the modulo would divide by zero.
  if (w.width <= 0 || w.height <= 0) return;
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  SStream s(src);
  const ptrdiff_t zw = zoff / 2;
  const auto u = static_cast<uint16_t>(-g.y_offset);
  const WrapRow wr = WrapColumns(v, w);
  // Clipping is done in block coordinates; the layer's origin is added only afterwards to find the
  // physical row.
  int32_t row = WrapMod(v.y0 + v.r0 + w.origin_y, w.height);
  s.Skip(static_cast<uint64_t>(v.c0) + static_cast<uint64_t>(v.r0) * g.width);
  const uint64_t row_skip = static_cast<uint64_t>(g.width - v.Columns());
  for (int32_t r = v.r0; r < v.r1; ++r) {
    const uint16_t depth = ShadowRowDepth(base, u, r);
    uint16_t* line = RowAt(dst, pitch, row);
    uint16_t* first = line + wr.start;           // picture columns c0..split-1
    // Moved back by the length of the first part so that both pointers take the same k: with 5
    // columns before the split, k = 5 falls on physical column 0.
    uint16_t* second = line - (wr.split - v.c0);  // columns split.. at physical 0
    s.Row(v.Columns(), [&](int32_t i, int32_t t) {
      for (int32_t k = i; k < i + t; ++k) {
        // The choice is made per pixel because a shadow run may itself lie across the split.
        uint16_t* d = (k < wr.split - v.c0) ? first + k : second + k;
        ShadowPixel<F>(*d, d[zw], depth);
      }
    });
    if (r + 1 < v.r1) s.Skip(row_skip);
    // Rows wrap as the columns do, continuing at the top of the layer after its last row.
    if (++row == w.height) row = 0;
  }
}

// --- Z ----------------------------------------------------------------------------

// Walks the visible rows of a row-table picture. For each opaque word of a visible
// column it calls pixel(d, z, index, step, layer column, layer row).
template <class PixelFn>
inline void WalkRowTable(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                         const Visible& v, const PicGeometry& g, PixelFn&& pixel) {
  const ptrdiff_t zw = zoff / 2;
  // The data starts with one 32-bit offset per picture row, and these offsets count from the end
  // of that table.
  const uint8_t* codes = src + 4 * static_cast<size_t>(g.height);
  for (int32_t r = v.r0; r < v.r1; ++r) {
    const uint8_t* p = codes + ReadU32(src + 4 * static_cast<size_t>(r));
    int32_t col = 0;
    // A word with low byte 0 passes as many columns as its high byte says, any other word passes
    // one. A transparent run may carry col beyond c0, or even beyond c1, in which case the drawing
    // loop starts later or not at all.
    while (col < v.c0) {
      const uint8_t lo = p[0], hi = p[1];
      p += 2;
      col += lo == 0 ? hi : 1;
    }
    const int64_t layer_row = v.y0 + r;
    // The pointer itself may lie left of the block when x0 is negative; it is used only with
    // columns from c0 up to c1, which the clipping has placed inside.
    uint16_t* d = RowAt(dst, pitch, layer_row) + v.x0;  // indexed by picture column
    uint16_t* z = d + zw;
    // Unrolled by two; a word is read only while its column is still needed.
    while (col < v.c1) {
      uint16_t w;
      std::memcpy(&w, p, 2);
      p += 2;
      if ((w & 0xFF) == 0) {
        col += w >> 8;
        continue;
      }
      pixel(d[col], z[col], static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), v.x0 + col, layer_row);
      // Leaves before the next word is fetched, as the row's words may end with the column just
      // drawn.
      if (++col >= v.c1) break;
      std::memcpy(&w, p, 2);
      p += 2;
      if ((w & 0xFF) == 0) {
        col += w >> 8;
        continue;
      }
      pixel(d[col], z[col], static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), v.x0 + col, layer_row);
      ++col;
    }
  }
}

// Only the low bytes count, so an entry 0x4080 loses to a depth of 0x0082 in spite of its mark.
// Equal depths win, which lets a later picture cover an earlier one at the same depth.
inline bool DepthWins(uint16_t depth, uint16_t entry) { return (depth & 0xFF) >= (entry & 0xFF); }

// Mixes a picture colour half and half with a fixed tint.
template <class F>
struct TintRule {
  // Already halved by the creator, so Tint need not repeat it for each pixel.
  uint16_t half_tint;
  inline uint16_t Tint(uint16_t colour) const {
    return static_cast<uint16_t>(Half<F>(colour) + half_tint);
  }
};

template <class F>
void BlitZTintImpl(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                   const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                   const BlitClip& clip, uint16_t base, int32_t* visible, int32_t* hidden) {
  Visible v;
  // A picture clipped away entirely returns before the counters are written, so a caller that
  // reads them must set them beforehand.
  if (!ClipPicture(x, y, g, clip, v)) return;
  const TintRule<F> tint{Half<F>(GraphicsState.HiddenTintColor)};
  int32_t seen = 0, unseen = 0;
  WalkRowTable(src, dst, pitch, zoff, v, g,
               [&](uint16_t& d, uint16_t& z, uint8_t i, uint8_t s, int64_t, int64_t) {
                 const auto depth = static_cast<uint16_t>(base + s);
                 if (DepthWins(depth, z)) {
                   // The full word is stored, so any high bits that base brings along become the
                   // entry's new marks.
                   z = depth;
                   d = pal[i];
                   // A tinted pixel counts as seen too; unseen are the opaque pixels that lose
                   // against an entry without a 0xC000 mark.
                   ++seen;
                 } else if ((z & 0xC000) != 0) {
                   // The losing pixel shows through as a tint, while the entry keeps the depth and
                   // mark of what stands in front.
                   d = tint.Tint(pal[i]);
                   ++seen;
                 } else {
                   ++unseen;
                 }
               });
  if (visible != nullptr) *visible = seen;
  if (hidden != nullptr) *hidden = unseen;
}

// Pattern 1 drops the even columns of odd rows, a quarter of the pixels; pattern 2 drops every
// other pixel like a chessboard; pattern 3 keeps the even columns of even rows, a quarter. The
// coordinates are those of the block, so the pattern stays in place when the picture moves.
template <int kPattern>
inline bool Dropped(int64_t x, int64_t y) {
  if constexpr (kPattern == 1) return (y & 1) != 0 && (x & 1) == 0;
  if constexpr (kPattern == 2) return ((x + y) & 1) != 0;
  return (x & 1) != 0 || (y & 1) != 0;
}

template <int kPattern>
void BlitZDither(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                 const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                 const BlitClip& clip, uint16_t base, int32_t bias) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  // The bias may be negative; the sum is cut to 16 bits like the depths themselves.
  const auto shifted = static_cast<uint16_t>(base + bias);
  WalkRowTable(src, dst, pitch, zoff, v, g,
               [&](uint16_t& d, uint16_t& z, uint8_t i, uint8_t s, int64_t lx, int64_t ly) {
                 // A dropped pixel leaves the depth entry alone as well, so what lies behind it
                 // can still be drawn there later.
                 if (Dropped<kPattern>(lx, ly)) return;
                 const auto depth = static_cast<uint16_t>(shifted + s);
                 if (DepthWins(depth, z)) {
                   z = depth;
                   d = pal[i];
                 }
               });
}

}  // namespace

uint16_t scale_eighths_565(uint16_t colour, int k) { return ScaleEighths<F565>(colour, k); }
uint16_t scale_eighths_555(uint16_t colour, int k) { return ScaleEighths<F555>(colour, k); }

// The paired functions do not look at the display's format; the caller must pick the one that
// matches the pixels and the palette.
void blit_E_565(const uint8_t* s, uint16_t* d, int32_t pitch, const uint16_t* pal, int32_t x,
                int32_t y, const PicGeometry& g, const BlitClip& c) {
  BlitE<F565>(s, d, pitch, pal, x, y, g, c);
}
void blit_E_555(const uint8_t* s, uint16_t* d, int32_t pitch, const uint16_t* pal, int32_t x,
                int32_t y, const PicGeometry& g, const BlitClip& c) {
  BlitE<F555>(s, d, pitch, pal, x, y, g, c);
}
void blit_A_565(const uint8_t* s, uint16_t* d, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& g, const BlitClip& c) {
  BlitA<F565>(s, d, pitch, x, y, g, c);
}
void blit_A_555(const uint8_t* s, uint16_t* d, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& g, const BlitClip& c) {
  BlitA<F555>(s, d, pitch, x, y, g, c);
}
void blit_A_zrow_565(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                     int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base) {
  BlitAZ<F565, false>(s, d, pitch, zoff, x, y, g, c, base);
}
void blit_A_zrow_555(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                     int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base) {
  BlitAZ<F555, false>(s, d, pitch, zoff, x, y, g, c, base);
}
void blit_A_zflat_565(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                      int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base) {
  BlitAZ<F565, true>(s, d, pitch, zoff, x, y, g, c, base);
}
void blit_A_zflat_555(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                      int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base) {
  BlitAZ<F555, true>(s, d, pitch, zoff, x, y, g, c, base);
}
// Opaque drawing copies palette colours without splitting them into channels, so the F565 instance
// serves both formats.
void blit_X(const uint8_t* s, uint16_t* d, int32_t pitch, const uint16_t* pal, int32_t x, int32_t y,
            const PicGeometry& g, const BlitClip& c) {
  BlitXImpl<F565, false>(s, d, pitch, pal, x, y, g, c);
}
void blit_X_half_565(const uint8_t* s, uint16_t* d, int32_t pitch, const uint16_t* pal, int32_t x,
                     int32_t y, const PicGeometry& g, const BlitClip& c) {
  BlitXImpl<F565, true>(s, d, pitch, pal, x, y, g, c);
}
void blit_X_half_555(const uint8_t* s, uint16_t* d, int32_t pitch, const uint16_t* pal, int32_t x,
                     int32_t y, const PicGeometry& g, const BlitClip& c) {
  BlitXImpl<F555, true>(s, d, pitch, pal, x, y, g, c);
}
void blit_S_565(const uint8_t* s, uint16_t* d, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& g, const BlitClip& c) {
  BlitS<F565>(s, d, pitch, x, y, g, c);
}
void blit_S_555(const uint8_t* s, uint16_t* d, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& g, const BlitClip& c) {
  BlitS<F555>(s, d, pitch, x, y, g, c);
}
void blit_S_zrow_565(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                     int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base) {
  BlitSZ<F565>(s, d, pitch, zoff, x, y, g, c, base);
}
void blit_S_zrow_555(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                     int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base) {
  BlitSZ<F555>(s, d, pitch, zoff, x, y, g, c, base);
}

// Picks the channel layout from GraphicsState on each call instead of leaving the choice to the
// caller.
void blit_S_zrow_wrap(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff, int32_t x,
                      int32_t y, const PicGeometry& g, const BlitClip& c, uint16_t base,
                      const WrapTarget& w) {
  if (GraphicsState.use565)
    BlitSZWrap<F565>(s, d, pitch, zoff, x, y, g, c, base, w);
  else
    BlitSZWrap<F555>(s, d, pitch, zoff, x, y, g, c, base, w);
}

// Does the work of WalkRowTable with its own loop, so that stretches of opaque pixels can go
// through eight at a time; the result must equal that of drawing them singly.
void blit_Z(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff, const uint16_t* pal,
            int32_t x, int32_t y, const PicGeometry& g, const BlitClip& clip, uint16_t base) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  const ptrdiff_t zw = zoff / 2;
  const uint8_t* codes = src + 4 * static_cast<size_t>(g.height);
  const __m128i base_lanes = _mm_set1_epi16(static_cast<int16_t>(base));
  const __m128i low_byte = _mm_set1_epi16(0xFF);
  for (int32_t r = v.r0; r < v.r1; ++r) {
    const uint8_t* p = codes + ReadU32(src + 4 * static_cast<size_t>(r));
    int32_t col = 0;
    while (col < v.c0) {
      const uint8_t lo = p[0], hi = p[1];
      p += 2;
      col += lo == 0 ? hi : 1;
    }
    uint16_t* d = RowAt(dst, pitch, v.y0 + r) + v.x0;  // indexed by picture column
    uint16_t* z = d + zw;
    while (col < v.c1) {
      // Eight opaque words in a row are tested and drawn together: their depths and
      // colours are gathered word by word (a word is read only while its column is
      // still needed, so nothing past the row's words is read), then the depth test
      // and both writes are done on the eight lanes at once.
      if (v.c1 - col >= 8) {
        // The variables are set up before the first lane because the jump to gathered may leave
        // after any number of them; opaque then tells how many leading words were opaque.
        __m128i words = _mm_setzero_si128(), colours = _mm_setzero_si128();
        int32_t opaque = 0;
#define QUEL_Z_LANE(k)                                                          \
  {                                                                             \
    uint16_t w;                                                                 \
    std::memcpy(&w, p + 2 * (k), 2);                                            \
    if ((w & 0xFF) == 0) goto gathered;                                         \
    words = _mm_insert_epi16(words, w, k);                                      \
    colours = _mm_insert_epi16(colours, pal[w & 0xFF], k);                      \
    opaque = (k) + 1;                                                           \
  }
        // The lane number of _mm_insert_epi16 must be a constant, so the eight steps are written
        // out by a macro rather than looped. The first transparent word ends the gathering before
        // any later word is read.
        QUEL_Z_LANE(0) QUEL_Z_LANE(1) QUEL_Z_LANE(2) QUEL_Z_LANE(3)
        QUEL_Z_LANE(4) QUEL_Z_LANE(5) QUEL_Z_LANE(6) QUEL_Z_LANE(7)
#undef QUEL_Z_LANE
      gathered:
        if (opaque == 8) {
          // depth = base + step; it wins where its low byte is not below the entry's.
          const __m128i depth = _mm_add_epi16(base_lanes, _mm_srli_epi16(words, 8));
          // Loaded and stored with the unaligned forms, since a picture may start at any column.
          __m128i* zp = reinterpret_cast<__m128i*>(z + col);
          __m128i* dp = reinterpret_cast<__m128i*>(d + col);
          const __m128i entry = _mm_loadu_si128(zp);
          // The comparison is signed, which does no harm here because both sides are masked to
          // 0..255 first. A lane is all ones where the entry is greater, so equal depths win as in
          // DepthWins.
          const __m128i loses =
              _mm_cmpgt_epi16(_mm_and_si128(entry, low_byte), _mm_and_si128(depth, low_byte));
          // Losing lanes get their old entry back, the others the new depth; the pixels below are
          // mixed with the same mask.
          _mm_storeu_si128(zp, _mm_or_si128(_mm_and_si128(loses, entry), _mm_andnot_si128(loses, depth)));
          const __m128i pixels = _mm_loadu_si128(dp);
          _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(loses, pixels), _mm_andnot_si128(loses, colours)));
          // Eight words of two bytes were used. With fewer than eight, p has not moved yet and the
          // loop below reads them again.
          p += 16;
          col += 8;
          continue;
        }
        // The opaque words before the transparent run one by one, then the run.
        for (; opaque > 0; --opaque, p += 2, ++col) {
          uint16_t w;
          std::memcpy(&w, p, 2);
          const auto depth = static_cast<uint16_t>(base + (w >> 8));
          if (DepthWins(depth, z[col])) {
            z[col] = depth;
            d[col] = pal[w & 0xFF];
          }
        }
      }
      // Reached with a transparent word after a broken-off group, or with whatever comes next when
      // fewer than eight columns remain.
      uint16_t w;
      std::memcpy(&w, p, 2);
      p += 2;
      if ((w & 0xFF) == 0) {
        col += w >> 8;
        continue;
      }
      const auto depth = static_cast<uint16_t>(base + (w >> 8));
      if (DepthWins(depth, z[col])) {
        z[col] = depth;
        d[col] = pal[w & 0xFF];
      }
      ++col;
    }
  }
}

void blit_Z_test(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                 const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                 const BlitClip& clip, uint16_t base) {
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  WalkRowTable(src, dst, pitch, zoff, v, g,
               [&](uint16_t& d, uint16_t& z, uint8_t i, uint8_t s, int64_t, int64_t) {
                 // The depth entry stays as it was, so this picture does not hide anything drawn
                 // after it.
                 if (DepthWins(static_cast<uint16_t>(base + s), z)) d = pal[i];
               });
}

// Shares its code with blit_Z_count and passes null pointers, so the counts are dropped.
void blit_Z_tint(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                 const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                 const BlitClip& clip, uint16_t base) {
  if (GraphicsState.use565)
    BlitZTintImpl<F565>(src, dst, pitch, zoff, pal, x, y, g, clip, base, nullptr, nullptr);
  else
    BlitZTintImpl<F555>(src, dst, pitch, zoff, pal, x, y, g, clip, base, nullptr, nullptr);
}

void blit_Z_count(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                  const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                  const BlitClip& clip, uint16_t base, int32_t* visible, int32_t* hidden) {
  if (GraphicsState.use565)
    BlitZTintImpl<F565>(src, dst, pitch, zoff, pal, x, y, g, clip, base, visible, hidden);
  else
    BlitZTintImpl<F555>(src, dst, pitch, zoff, pal, x, y, g, clip, base, visible, hidden);
}

void blit_Z_wrap(const uint8_t* src, uint16_t* dst, int32_t pitch, ptrdiff_t zoff,
                 const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                 const BlitClip& clip, uint16_t base, const WrapTarget& w) {
  // WrapMod needs a positive modulus, and an empty layer has nothing to draw on.
  if (w.width <= 0 || w.height <= 0) return;
  Visible v;
  if (!ClipPicture(x, y, g, clip, v)) return;
  const ptrdiff_t zw = zoff / 2;
  const WrapRow wr = WrapColumns(v, w);
  const uint8_t* codes = src + 4 * static_cast<size_t>(g.height);
  // This is the physical row of the first visible picture row, already wrapped; from here on it
  // advances together with r.
  int32_t row = WrapMod(v.y0 + v.r0 + w.origin_y, w.height);
  for (int32_t r = v.r0; r < v.r1; ++r) {
    const uint8_t* p = codes + ReadU32(src + 4 * static_cast<size_t>(r));
    int32_t col = 0;
    while (col < v.c0) {
      const uint8_t lo = p[0], hi = p[1];
      p += 2;
      col += lo == 0 ? hi : 1;
    }
    uint16_t* line = RowAt(dst, pitch, row);
    while (col < v.c1) {
      const uint8_t lo = p[0], hi = p[1];
      p += 2;
      if (lo == 0) {
        col += hi;
        continue;
      }
      // With start 95, c0 = 2 and split 7, column 6 goes to physical column 99 and column 7 to 0.
      // The depth entry is reached from the wrapped pixel, so it wraps with it.
      uint16_t* d = col < wr.split ? line + wr.start + (col - v.c0) : line + (col - wr.split);
      const auto depth = static_cast<uint16_t>(base + hi);
      if (DepthWins(depth, d[zw])) {
        d[zw] = depth;
        *d = pal[lo];
      }
      ++col;
    }
    if (++row == w.height) row = 0;
  }
}

void blit_Z_dither1(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff,
                    const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                    const BlitClip& c, uint16_t base, int32_t bias) {
  BlitZDither<1>(s, d, pitch, zoff, pal, x, y, g, c, base, bias);
}
void blit_Z_dither2(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff,
                    const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                    const BlitClip& c, uint16_t base, int32_t bias) {
  BlitZDither<2>(s, d, pitch, zoff, pal, x, y, g, c, base, bias);
}
void blit_Z_dither3(const uint8_t* s, uint16_t* d, int32_t pitch, ptrdiff_t zoff,
                    const uint16_t* pal, int32_t x, int32_t y, const PicGeometry& g,
                    const BlitClip& c, uint16_t base, int32_t bias) {
  BlitZDither<3>(s, d, pitch, zoff, pal, x, y, g, c, base, bias);
}

void blit_T(const uint8_t* src, const PicGeometry& g, int32_t x, int32_t y, int32_t left,
            int32_t top, int32_t right, int32_t bottom, uint16_t* dst, int32_t pitch,
            const uint16_t* snapshot, size_t snapshot_count) {
  Visible v;
  // The right and bottom edges are exclusive, so their distance to left and top is the size.
  const BlitClip clip{left, top, right - left, bottom - top};
  // An empty or reversed rectangle is turned away before the clipping.
  if (clip.width <= 0 || clip.height <= 0 || !ClipPicture(x, y, g, clip, v)) return;
  for (int32_t r = v.r0; r < v.r1; ++r) {
    // T offsets count from the start of the data, the table included.
    const uint8_t* p = src + ReadU32(src + 4 * static_cast<size_t>(r));
    int32_t col = 0;
    while (col < v.c0) {
      const uint16_t w = ReadU16(p);
      p += 2;
      // A high byte of 0xFF marks a transparent run with its length in the low byte; 0xFF05 passes
      // five columns. Any other word is one pixel.
      col += (w >> 8) == 0xFF ? (w & 0xFF) : 1;
    }
    uint16_t* d = RowAt(dst, pitch, v.y0 + r) + v.x0;
    while (col < v.c1) {
      const uint16_t w = ReadU16(p);
      p += 2;
      if ((w >> 8) == 0xFF) {
        col += w & 0xFF;
        continue;
      }
      // The word is an index into the snapshot, not a colour. An index beyond its end leaves the
      // destination pixel as it is, yet the column still advances so that the rest of the row
      // keeps its place.
      if (w < snapshot_count) d[col] = snapshot[w];
      ++col;
    }
  }
}

}  // namespace graphics
