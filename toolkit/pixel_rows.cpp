/*
 * Turns rows of pixels from one format into another, mostly by splitting each pixel into channels
 * and repacking them through the inline helpers. Convert555To565 shifts the bits directly, and
 * Conv24To565 hands the row to the graphics code. The caller supplies the buffers, which must be
 * long enough for the count given.
 */
#include "toolkit/pixel_rows.h"

#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_state.h"

namespace toolkit {

namespace {

// 16 becomes 16 * 8 + 7 = 135, and 31 becomes 255.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | 7; }
inline uint32_t Widen6(uint32_t v) { return (v << 2) | 3; }

// Red 255, green 128 and blue 0 give (31 << 10) | (16 << 5) = 0x7E00.
inline uint16_t To555(uint32_t b, uint32_t g, uint32_t r) {
  return static_cast<uint16_t>((b >> 3) | ((g >> 3) << 5) | ((r >> 3) << 10));
}
inline uint16_t To565(uint32_t b, uint32_t g, uint32_t r) {
  return static_cast<uint16_t>((b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11));
}
// Only the lowest alpha bit survives: alpha 255 sets bit 15, alpha 254 leaves it clear.
inline uint16_t Pixel32To555(uint32_t p) {
  return static_cast<uint16_t>(To555(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF) | (((p >> 24) & 1) << 15));
}
inline uint16_t Pixel32To565(uint32_t p) { return To565(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF); }

}  // namespace

void Conv555To32(const uint16_t* source, uint32_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = source[i];
    destination[i] = Widen5(p & 31) | (Widen5((p >> 5) & 31) << 8) | (Widen5((p >> 10) & 31) << 16);
  }
}

void Conv565To32(const uint16_t* source, uint32_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = source[i];
    destination[i] = Widen5(p & 31) | (Widen6((p >> 5) & 63) << 8) | (Widen5((p >> 11) & 31) << 16);
  }
}

void Conv32To555(const uint32_t* source, uint16_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i] = Pixel32To555(source[i]);
}

void Conv32To565(const uint32_t* source, uint16_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i] = Pixel32To565(source[i]);
}

void ConvertRGBA32To565A(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha) {
  for (size_t i = 0; i < count; ++i) {
    destination[i] = Pixel32To565(source[i]);
    alpha[i] = static_cast<uint8_t>(source[i] >> 24);
  }
}

void ConvertRGBA32To555A(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha) {
  for (size_t i = 0; i < count; ++i) {
    destination[i] = Pixel32To555(source[i]);
    alpha[i] = static_cast<uint8_t>(source[i] >> 24);
  }
}

void ConvertRGB24To555(const uint8_t* source, uint16_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i, source += 3) destination[i] = To555(source[0], source[1], source[2]);
}

void ConvertPal8To555(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Entries are three bytes apart, so index 10 starts at byte 30; the palette must reach the
    // highest index used in the row.
    const uint8_t* e = palette + size_t{source[i]} * 3;
    destination[i] = To555(e[0], e[1], e[2]);
  }
}

void ConvertPal8To565(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = palette + size_t{source[i]} * 3;
    destination[i] = To565(e[0], e[1], e[2]);
  }
}

void Convert555To565(const uint16_t* source, uint16_t* destination, size_t countBytes) {
  // An odd length rounds up: 5 bytes give 3 pixels, so both rows need room for the last whole
  // pixel.
  const size_t pixels = (countBytes + 1) / 2;
  for (size_t i = 0; i < pixels; ++i) {
    const uint16_t p = source[i];
    // Blue stays in place while green and red move up one bit, which leaves the new lowest green
    // bit 0: 0x7FFF becomes 0xFFDF.
    destination[i] = static_cast<uint16_t>((p & 0x1F) | ((p & 0x7FE0) << 1));
  }
}

// The format is read at each call, so a packed value kept across a change of use565 no longer
// matches.
uint16_t PackColor16(uint32_t colour) {
  const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  return graphics::GraphicsState.use565 ? To565(b, g, r) : To555(b, g, r);
}

uint32_t MakeRGB24(int32_t red, int32_t green, int32_t blue) {
  // Channels wrap instead of clamping: 256 counts as 0 and -1 as 255.
  return (static_cast<uint32_t>(red & 255) << 16) + (static_cast<uint32_t>(green & 255) << 8) +
         static_cast<uint32_t>(blue & 255);
}

void Conv24To565(const uint8_t* source, uint16_t* destination, size_t count) {
  graphics::Bgr24RowTo565(source, destination, count);
}

}  // namespace toolkit
