/*
 * Converts colours between 8-bit channels, packed 16-bit pixels and the HSV and HSL models,
 * applies a gamma through a lookup table and shrinks 16-bit layers by averaging blocks.
 * GraphicsState.use565 selects the pixel layout for the general packers, the gamma table and the
 * averaging masks, so they must all run under the same setting as the pixels they handle. The
 * gamma table is built on first use and kept until it is reset, while the other conversions keep
 * no state of their own.
 */
#include "graphics/layers/colour_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

// --- Packing and unpacking --------------------------------------------------

uint16_t Pack565(uint8_t r, uint8_t g, uint8_t b) {
  // The low bits of each channel are dropped, not rounded: 200, 100, 50 becomes 25, 25, 6, packed
  // as 0xCB26.
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

uint16_t Pack555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

uint16_t RGBTo16(uint8_t r, uint8_t g, uint8_t b) { return GraphicsState.use565 ? Pack565(r, g, b) : Pack555(r, g, b); }

RGB8 Unpack565(uint16_t c) {
  // The low bits come back as zero, so full white returns as 248, 252, 248 and not 255. Packing
  // the result again gives the same pixel.
  return RGB8{static_cast<uint8_t>((c >> 11) << 3), static_cast<uint8_t>(((c >> 5) & 63) << 2),
              static_cast<uint8_t>((c & 31) << 3)};
}

RGB8 Unpack555(uint16_t c) {
  // A set bit 15 would carry red past 8 bits; the byte keeps the low 8.
  return RGB8{static_cast<uint8_t>((c >> 10) << 3), static_cast<uint8_t>(((c >> 5) & 31) << 3),
              static_cast<uint8_t>((c & 31) << 3)};
}

RGB8 Unpack16(uint16_t c) {
  if (GraphicsState.use565) return Unpack565(c);
  // Red is computed in 32 bits and held to 255, so a pixel with bit 15 set saturates: 0x8000 gives
  // red 255 here but 0 in Unpack555.
  const uint32_t r = static_cast<uint32_t>(c >> 10) << 3;
  return RGB8{static_cast<uint8_t>(std::min<uint32_t>(r, 255)),
              static_cast<uint8_t>(((c >> 5) & 31) << 3), static_cast<uint8_t>((c & 31) << 3)};
}

uint16_t ColorRefTo16(uint32_t c) {
  // Red is in the low byte and blue in the third. Each shift lands directly on the top bits of its
  // channel, which gives the same result as unpacking and packing; bits above 24 are ignored.
  const uint32_t red = (c >> 3) & 31, blue = (c >> 19) & 31;
  if (GraphicsState.use565) return static_cast<uint16_t>(red << 11 | ((c >> 10) & 63) << 5 | blue);
  return static_cast<uint16_t>(red << 10 | ((c >> 11) & 31) << 5 | blue);
}

uint32_t MakeRGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

uint32_t Color16ToRGB(uint16_t c) {
  const RGB8 v = Unpack16(c);
  return MakeRGB(v.r, v.g, v.b);
}

// Differs from UnpackRGB888 only when bits above 24 are set: 0x01000000 gives blue 255 here,
// because the quotient 256 is clamped, but 0 there, because it is masked.
RGB8 UnpackColorRef(uint32_t c) {
  return RGB8{static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
              static_cast<uint8_t>(std::min<uint32_t>(255, c / 65536))};
}

RGB8 UnpackRGB888(uint32_t c) {
  return RGB8{static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
              static_cast<uint8_t>((c >> 16) & 0xFF)};
}

namespace {
uint8_t ClampRound(double v) {
  // Both limits are tested before rounding, so a value too large for the integer conversion never
  // reaches it.
  if (!(v > 0)) return 0;  // also NaN
  if (v > 255) return 255;
  return static_cast<uint8_t>(foundation::Round(v));
}
}  // namespace

// The arguments run blue, green, red, the reverse of RGBTo16.
uint16_t PackReals16(double blue, double green, double red) {
  return RGBTo16(ClampRound(red), ClampRound(green), ClampRound(blue));
}

// Writes 5-6-5 pixels whatever use565 says. The source is read as tightly packed triples, blue
// first, so any row padding is for the caller to step over.
void Bgr24RowTo565(const uint8_t* source, uint16_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i, source += 3) destination[i] = Pack565(source[2], source[1], source[0]);
}

// Blue stays in place, the lowest green bit is masked off, and red with the upper five green bits
// moves down by one: 0xFFFF becomes 0x7FFF.
uint16_t rgb565_to_555(uint16_t c) { return static_cast<uint16_t>((c & 0x001F) | ((c & 0xFFC0) >> 1)); }

// --- Colour models ----------------------------------------------------------

HSV RGBToHSV(int32_t r, int32_t g, int32_t b) {
  // Channels ordered by value, ties in the order red, green, blue.
  struct Channel {
    int32_t value;
    int index;  // 0 red, 1 green, 2 blue
  };
  Channel c[3] = {{r, 0}, {g, 1}, {b, 2}};
  // The sort must be stable, or equal channels could swap and the hue branches below would choose
  // another sector.
  std::stable_sort(std::begin(c), std::end(c),
                   [](const Channel& a, const Channel& b) { return a.value > b.value; });
  const Channel M = c[0], D = c[1], m = c[2];
  HSV out;
  // Greys are left out because the spread between the largest and smallest channel is the divisor.
  if (M.value != m.value) {
    // Gives the distance, 0..60, from the hue of the strongest channel towards the second. For
    // 200, 100, 50 it is 60 - 100 / 150 * 60 = 20, and red with green second keeps it as 20.
    int32_t hue = 60 - static_cast<int32_t>(foundation::Round(
                           static_cast<double>(M.value - D.value) / (M.value - m.value) * 60));
    if (M.index == 0) {
      // The remainder matters when rounding leaves a distance of 0, as for 255, 0, 1: 360 must
      // become 0.
      if (D.index != 1) hue = (360 - hue) % 360;
    } else if (M.index == 1) {
      hue = D.index == 2 ? hue + 120 : 120 - hue;
    } else {
      hue = D.index == 0 ? (hue + 240) % 360 : 240 - hue;
    }
    out.hue = hue;
  }
  // Black would divide by zero, so its saturation is set to 0. In the example above, 50 / 200
  // gives 25 and a saturation of 75.
  out.saturation =
      M.value == 0 ? 0
                   : 100 - static_cast<int32_t>(foundation::Round(static_cast<double>(m.value) / M.value * 100));
  out.value = static_cast<int32_t>(foundation::Round(M.value / 255.0 * 100));
  return out;
}

// Expects a hue of at least 0 and percentages for the other two. V is the strongest channel, P the
// weakest and X the one between. Hue 20, saturation 75, value 78 gives V 199, P 50 and X 100, so
// 200, 100, 50 returns as 199, 100, 50: whole percentages lose a little on the round trip.
RGB8 HSVToRGB(int32_t hue, int32_t saturation, int32_t value) {
  const int64_t V = foundation::Round(value / 100.0 * 255);
  const int64_t P = foundation::Round((1 - saturation / 100.0) * static_cast<double>(V));
  // A triangle wave over 120 degrees: hues 20 and 100 both give 20, and 60 gives the peak of 60,
  // where X equals V.
  const int32_t f = 60 - std::abs(60 - hue % 120);
  const int64_t X = V - foundation::Round((1 - f / 60.0) * static_cast<double>(V - P));
  auto byte = [](int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); };
  const int32_t h = hue % 360;
  int64_t r, g, b;
  if (h < 60) {
    r = V, g = X, b = P;
  } else if (h < 120) {
    r = X, g = V, b = P;
  } else if (h < 180) {
    r = P, g = V, b = X;
  } else if (h < 240) {
    r = P, g = X, b = V;
  } else if (h < 300) {
    r = X, g = P, b = V;
  } else {
    r = V, g = P, b = X;
  }
  return RGB8{byte(r), byte(g), byte(b)};
}

// The hue is in turns and is wrapped only once, so it must lie within -1..2. The value climbs from
// m1 to m2 over the first sixth, stays at m2 up to one half, falls back by two thirds and then
// rests at m1.
double HueToRGB(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
  return m1;
}

RGB8 HSLToRGB(double hue, double saturation, double lightness) {
  // Channels are truncated, not rounded: 0.5 gives 127.
  auto byte = [](double v) { return static_cast<uint8_t>(foundation::Trunc(v * 255)); };
  if (saturation == 0) {
    const uint8_t v = byte(lightness);
    return RGB8{v, v, v};
  }
  // All inputs are fractions of 1. Hue 0, saturation 1 and lightness 0.5 give m2 = 1 and m1 = 0,
  // which the three calls a third of a turn apart make into 255, 0, 0.
  const double m2 = lightness < 0.5 ? (saturation + 1) * lightness
                                    : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  return RGB8{byte(HueToRGB(m1, m2, hue + 1.0 / 3.0)), byte(HueToRGB(m1, m2, hue)),
              byte(HueToRGB(m1, m2, hue - 1.0 / 3.0))};
}

double PowerReal(double base, double exponent) {
  // The logarithm of 0 is minus infinity, so 0 is answered directly, even for an exponent of 0. A
  // negative base gives NaN.
  if (base == 0) return 0;
  return std::exp(exponent * std::log(base));
}

int64_t CeilUp(double x) {
  const int64_t t = foundation::Trunc(x);
  return static_cast<double>(t) != x ? t + 1 : t;
}

// --- Software gamma ---------------------------------------------------------

namespace {

// The gamma, in the graphics' owner record.
TSoftwareGamma& gamma_state = GraphicsState.software_gamma;

}  // namespace

// Type 0 uses gamma / 100 as an exponent, so 100 changes nothing and 200 takes a channel of 128 to
// 64. Other types add gamma to each channel.
void BuildSoftwareGammaFrom(int32_t gamma, int32_t type) {
  TSoftwareGamma& s = gamma_state;
  s.gamma = gamma;
  for (int i = 0; i < 256; ++i) {
    // Each channel is held to 0..255 both ways: a negative gamma darkens to 0, a
    // large one brightens to 255.
    const double v = type == 0 ? PowerReal(i / 255.0, gamma / 100.0) * 255
                               : static_cast<double>(i) + gamma;
    s.channel[i] = ClampRound(v);
  }
  if (!s.table) s.table.reset(new uint16_t[65536]);
  // The counter is wider than a pixel because a 16-bit one would wrap to 0 and never end the loop.
  // Unpacking and packing both follow use565, so the finished table fits only the layout in force
  // now.
  for (uint32_t c = 0; c < 65536; ++c) {
    const RGB8 v = Unpack16(static_cast<uint16_t>(c));
    s.table[c] = RGBTo16(s.channel[v.r], s.channel[v.g], s.channel[v.b]);
  }
  s.built = true;
}

void BuildSoftwareGamma() {
  // Without a settings tree these defaults give a gamma that leaves channels unchanged.
  int32_t gamma = 100, type = 0;
  if (const auto& tree = foundation::GameTables.ProfileRegTree) {
    gamma = tree->ReadInteger("Software gamma", 100);
    type = tree->ReadInteger("Software gamma type", 0);
  }
  BuildSoftwareGammaFrom(gamma, type);
}

void ApplySoftwareGamma(uint16_t& colour) {
  // Values passed to BuildSoftwareGammaFrom beforehand also set the flag, so they are not
  // overwritten by the stored settings here.
  if (!gamma_state.built) BuildSoftwareGamma();
  if (gamma_state.gamma != 0) colour = gamma_state.table[colour];
}

// Needed after the settings or the pixel layout change. The table's memory is kept and refilled by
// the next build.
void ResetSoftwareGamma() { gamma_state.built = false; }

// --- Down-scaling -------------------------------------------------------------

namespace {

struct ChannelMasks {
  uint32_t red, green, blue;
};

ChannelMasks Masks() {
  return GraphicsState.use565 ? ChannelMasks{0xF800, 0x07E0, 0x001F} : ChannelMasks{0x7C00, 0x03E0, 0x001F};
}

// Averages the a x a block at (sx, sy) of the source: channel sums masked in place,
// divided by shifting s bits (or by dividing by divisor when it is non-zero).
inline uint16_t BlockAverage(const layer16& src, int32_t sx, int32_t sy, int32_t a, int s,
                             uint64_t divisor, const ChannelMasks& m) {
  // Sums stay at each channel's own bit position, so the fraction of an average falls below the
  // channel and the final mask removes it: greens 1, 2, 2, 2 sum to 224, shift to 56 and mask to
  // 32, which is green 1. In 32 bits a red sum could overflow from a block side of 261. The block
  // must lie inside the source.
  uint64_t r = 0, g = 0, b = 0;
  for (int32_t j = 0; j < a; ++j) {
    const uint16_t* row = src.Row(sy + j) + sx;
    for (int32_t i = 0; i < a; ++i) {
      const uint32_t v = row[i];
      r += v & m.red;
      g += v & m.green;
      b += v & m.blue;
    }
  }
  if (divisor != 0) {
    r /= divisor, g /= divisor, b /= divisor;
  } else {
    r >>= s, g >>= s, b >>= s;
  }
  return static_cast<uint16_t>((r & m.red) | (g & m.green) | (b & m.blue));
}

void ShrinkBlocks(int32_t a, int s, uint64_t divisor, const layer16& src, layer16& dst) {
  // Incomplete blocks at the right and bottom edges are dropped: a width of 103 with blocks of 4
  // gives 25 columns.
  const int32_t w = src.width / a, h = src.height / a;
  // A destination that is too small is left untouched, not filled in part; a larger one keeps its
  // remaining pixels.
  if (dst.width < w || dst.height < h) return;
  const ChannelMasks m = Masks();
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* out = dst.Row(y);
    for (int32_t x = 0; x < w; ++x) out[x] = BlockAverage(src, x * a, y * a, a, s, divisor, m);
  }
}

}  // namespace

void ShrinkLayer(int32_t factor, const layer16* source, layer16* destination) {
  if (source == nullptr || destination == nullptr) return;
  int s;
  switch (factor) {
    case 2: s = 2; break;
    case 4: s = 4; break;
    case 6: s = 5; break;
    case 8: s = 6; break;
    default: return;
  }
  ShrinkBlocks(factor, s, 0, *source, *destination);
}

void ShrinkLayerRect(int32_t factor, const TRect& rect, const layer16* source,
                     layer16* destination) {
  if (source == nullptr || destination == nullptr || factor <= 0) return;
  const int s = factor == 4 ? 4 : factor == 8 ? 6 : 2;
  const int32_t a = factor;
  // The corner is rounded down to the block grid: a left edge of 10 with factor 4 starts at block
  // 2, source column 8. Output still begins at the destination's top left corner.
  const int32_t bx = rect.Left / a, by = rect.Top / a;
  if (bx < 0 || by < 0) return;
  // Blocks are held to the source and the target to the destination.
  int32_t cols = (rect.Right - rect.Left) / a, rows = (rect.Bottom - rect.Top) / a;
  // Unlike ShrinkBlocks, this clips to what fits.
  cols = std::min({cols, source->width / a - bx, destination->width});
  rows = std::min({rows, source->height / a - by, destination->height});
  if (cols <= 0 || rows <= 0) return;
  const ChannelMasks m = Masks();
  for (int32_t y = 0; y < rows; ++y) {
    uint16_t* out = destination->Row(y);
    for (int32_t x = 0; x < cols; ++x)
      out[x] = BlockAverage(*source, (bx + x) * a, (by + y) * a, a, s, 0, m);
  }
}

void ShrinkLayerByShift(int32_t factor, const layer16* source, layer16* destination) {
  if (source == nullptr || destination == nullptr || factor <= 0) return;
  const uint64_t samples = static_cast<uint64_t>(factor) * static_cast<uint64_t>(factor);
  // True when the sample count is a power of two and a shift can replace the division: factor 4
  // has 16 samples and shifts by 4, while factor 3 has 9 and divides.
  if ((samples & (samples - 1)) == 0) {
    int s = 0;
    while ((uint64_t{1} << s) < samples) ++s;
    ShrinkBlocks(factor, s, 0, *source, *destination);
  } else {
    // The shift of 0 is ignored because the divisor is not zero.
    ShrinkBlocks(factor, 0, samples, *source, *destination);
  }
}

}  // namespace graphics
