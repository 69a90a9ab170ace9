// Picture blitters: the innermost drawing routines.
//
// Each routine decodes one picture encoding and writes the visible part of the
// picture into a 16-bit pixel block, clipped to a rectangle and, for the depth
// routines, tested against the z-buffer that follows the pixels (the entry of a
// pixel is the 16-bit word zbuffer_offset bytes after it). The routines know
// nothing of picture sets, layers or exceptions and never allocate: the picture
// data was validated when its set was loaded, so the loops trust it, and clipping
// is done once per picture, in 32-bit arithmetic, by skipping codes.
//
// Routines named _565 or _555 carry the channel masks of that format; the draw
// entry points pick the one that matches use565. Depth words compare their low
// byte for Z pictures and the whole word for the row-depth rules of A and S;
// bits 14 and 15 are marks behind which later Z pictures show through tinted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graphics {


struct PicGeometry {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t x_offset = 0;  // the picture's top left lands at (x + x_offset, y + y_offset)
  int16_t y_offset = 0;
};

// Clip rectangle as (left, top, width, height); callers pass a rectangle inside the
// pixel block.
struct BlitClip {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// A float (wrap-around) layer: view pixel (x, y) lies at column (x + origin_x) mod
// width and row (y + origin_y) mod height.
struct WrapTarget {
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The per-format scaling of a colour by k/8 (k = 0..8), exact to the truncation
// of each masked term.
uint16_t scale_eighths_565(uint16_t colour, int k);
uint16_t scale_eighths_555(uint16_t colour, int k);

// --- Raw and stream encodings -------------------------------------------------
// E: one palette byte a pixel, its top three bits the opacity in eighths (0 transparent).
void blit_E_565(const uint8_t* source, uint16_t* destination, int32_t pitch, const uint16_t* palette,
                int32_t x, int32_t y, const PicGeometry& pic, const BlitClip& clip);
void blit_E_555(const uint8_t* source, uint16_t* destination, int32_t pitch, const uint16_t* palette,
                int32_t x, int32_t y, const PicGeometry& pic, const BlitClip& clip);
// A: runs of transparent pixels and single pixels of their own colour word and opacity.
void blit_A_565(const uint8_t* source, uint16_t* destination, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& pic, const BlitClip& clip);
void blit_A_555(const uint8_t* source, uint16_t* destination, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& pic, const BlitClip& clip);
// A drawn where the row depth (falling by one a picture row from the base) is not below
// the z-buffer's; the z-buffer is left.
void blit_A_zrow_565(const uint8_t* source, uint16_t* destination, int32_t pitch,
                     ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                     const BlitClip& clip, uint16_t base_depth);
void blit_A_zrow_555(const uint8_t* source, uint16_t* destination, int32_t pitch,
                     ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                     const BlitClip& clip, uint16_t base_depth);
// A drawn where the base depth's low byte is not below the z-buffer's.
void blit_A_zflat_565(const uint8_t* source, uint16_t* destination, int32_t pitch,
                      ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                      const BlitClip& clip, uint16_t base_depth);
void blit_A_zflat_555(const uint8_t* source, uint16_t* destination, int32_t pitch,
                      ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                      const BlitClip& clip, uint16_t base_depth);
// X: runs of transparent pixels, of one palette colour, or of palette bytes copied.
void blit_X(const uint8_t* source, uint16_t* destination, int32_t pitch, const uint16_t* palette,
            int32_t x, int32_t y, const PicGeometry& pic, const BlitClip& clip);
// X at half opacity over the destination.
void blit_X_half_565(const uint8_t* source, uint16_t* destination, int32_t pitch,
                     const uint16_t* palette, int32_t x, int32_t y, const PicGeometry& pic,
                     const BlitClip& clip);
void blit_X_half_555(const uint8_t* source, uint16_t* destination, int32_t pitch,
                     const uint16_t* palette, int32_t x, int32_t y, const PicGeometry& pic,
                     const BlitClip& clip);
// S: runs of transparent pixels and of shadow, which darkens the destination.
void blit_S_565(const uint8_t* source, uint16_t* destination, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& pic, const BlitClip& clip);
void blit_S_555(const uint8_t* source, uint16_t* destination, int32_t pitch, int32_t x, int32_t y,
                const PicGeometry& pic, const BlitClip& clip);
// S drawn against the row depth of its picture rows.
void blit_S_zrow_565(const uint8_t* source, uint16_t* destination, int32_t pitch,
                     ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                     const BlitClip& clip, uint16_t base_depth);
void blit_S_zrow_555(const uint8_t* source, uint16_t* destination, int32_t pitch,
                     ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                     const BlitClip& clip, uint16_t base_depth);
// destination is the float layer's first physical pixel.
void blit_S_zrow_wrap(const uint8_t* source, uint16_t* destination, int32_t pitch,
                      ptrdiff_t zbuffer_offset, int32_t x, int32_t y, const PicGeometry& pic,
                      const BlitClip& clip, uint16_t base_depth, const WrapTarget& wrap);

// --- Row-table encodings --------------------------------------------------------
// Z: a table of row starts, then a palette byte and a height above the base depth per
// opaque pixel; drawn where it wins the depth test, which it records.
void blit_Z(const uint8_t* source, uint16_t* destination, int32_t pitch, ptrdiff_t zbuffer_offset,
            const uint16_t* palette, int32_t x, int32_t y, const PicGeometry& pic,
            const BlitClip& clip, uint16_t base_depth);
// Z drawn where it wins the depth test, leaving the z-buffer as it was.
void blit_Z_test(const uint8_t* source, uint16_t* destination, int32_t pitch,
                 ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                 const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth);
// Z; where it loses behind a marked pixel it shows tinted in the hidden colour.
void blit_Z_tint(const uint8_t* source, uint16_t* destination, int32_t pitch,
                 ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                 const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth);
// Stores the visible and hidden pixel counts, unless clipping leaves nothing.
void blit_Z_count(const uint8_t* source, uint16_t* destination, int32_t pitch,
                  ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                  const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth,
                  int32_t* visible, int32_t* hidden);
// Z onto a float layer.
void blit_Z_wrap(const uint8_t* source, uint16_t* destination, int32_t pitch,
                 ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                 const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth,
                 const WrapTarget& wrap);
// Z with pixels dropped in a pattern (1 every other pixel of odd rows, 2 a chequer, 3 all
// but even columns of even rows), its depth moved by the bias.
void blit_Z_dither1(const uint8_t* source, uint16_t* destination, int32_t pitch,
                    ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                    const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth,
                    int32_t bias);
void blit_Z_dither2(const uint8_t* source, uint16_t* destination, int32_t pitch,
                    ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                    const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth,
                    int32_t bias);
void blit_Z_dither3(const uint8_t* source, uint16_t* destination, int32_t pitch,
                    ptrdiff_t zbuffer_offset, const uint16_t* palette, int32_t x, int32_t y,
                    const PicGeometry& pic, const BlitClip& clip, uint16_t base_depth,
                    int32_t bias);
// Redraws the visible rectangle (left, top, right, bottom; right and bottom
// exclusive) from its own snapshot, a row-major copy of exactly that rectangle
// taken just before. Values at or past snapshot_count are skipped.
void blit_T(const uint8_t* source, const PicGeometry& pic, int32_t x, int32_t y, int32_t left,
            int32_t top, int32_t right, int32_t bottom, uint16_t* destination, int32_t pitch,
            const uint16_t* snapshot, size_t snapshot_count);

}  // namespace graphics
