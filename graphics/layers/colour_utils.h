// Pixel formats and colour utilities.
//
// 16-bit colours are 5-6-5 (red bits 11..15, green 5..10, blue 0..4) or 5-5-5 (bit 15
// zero, red 10..14, green 5..9, blue 0..4), chosen by use565 unless a name says the
// format. A colour integer holds red in bits 0..7, green in 8..15, blue in 16..23.
// Also here: hue/saturation/value and hue/saturation/lightness conversions, the
// software gamma applied to loaded palettes, and box down-scaling of layers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/layers/rect.h"

namespace graphics {

struct layer16;
struct TTexture;

// Red, green and blue bytes of one colour.
struct RGB8 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const RGB8&, const RGB8&) = default;
};

// Hue, saturation and value of one colour.
struct HSV {
  int32_t hue = 0;         // 0..359
  int32_t saturation = 0;  // 0..100
  int32_t value = 0;       // 0..100
  friend bool operator==(const HSV&, const HSV&) = default;
};

// --- Packing and unpacking --------------------------------------------------
// The 16-bit colour of 8-bit channels in the current format; Pack555 and Pack565 in theirs.
uint16_t RGBTo16(uint8_t r, uint8_t g, uint8_t b);
uint16_t Pack555(uint8_t r, uint8_t g, uint8_t b);
uint16_t Pack565(uint8_t r, uint8_t g, uint8_t b);
// Channels shifted up to 8 bits; the low bits stay zero (full red gives 248).
RGB8 Unpack16(uint16_t colour);
RGB8 Unpack555(uint16_t colour);
RGB8 Unpack565(uint16_t colour);
// The 16-bit colour of a colour integer's top bits.
uint16_t ColorRefTo16(uint32_t colour);
// The colour integer of a 16-bit colour (current format).
uint32_t Color16ToRGB(uint16_t colour);
// A colour integer: red in bits 0..7, green 8..15, blue 16..23.
uint32_t MakeRGB(uint8_t r, uint8_t g, uint8_t b);
// The channels of a colour integer (red in the low byte); UnpackRGB888 reads the same layout.
RGB8 UnpackColorRef(uint32_t colour);
RGB8 UnpackRGB888(uint32_t colour);
// Each channel clamped to 0..255 and rounded (halves to even), then packed.
uint16_t PackReals16(double blue, double green, double red);
// count 3-byte pixels (blue, green, red in memory) to 5-6-5 words: the top bits of
// red, green and blue at bits 11-15, 5-10 and 0-4.
void Bgr24RowTo565(const uint8_t* source, uint16_t* destination, size_t count);
// 5-6-5 to 5-5-5: blue kept, the lowest green bit dropped, the rest moved down.
uint16_t rgb565_to_555(uint16_t colour);

// --- Colour models ----------------------------------------------------------
// Hue 0..359, saturation and value 0..100 of 8-bit channels.
HSV RGBToHSV(int32_t r, int32_t g, int32_t b);
// The 8-bit channels of hue, saturation and value.
RGB8 HSVToRGB(int32_t hue, int32_t saturation, int32_t value);
// Hue, saturation and lightness 0..1.
RGB8 HSLToRGB(double hue, double saturation, double lightness);
// One channel of an HSL conversion from its two bounds and a hue in 0..1 (wrapped).
double HueToRGB(double m1, double m2, double h);
// base ^ exponent through exp(exponent x ln base); 0 for a base of 0.
double PowerReal(double base, double exponent);
// The ceiling for non-negative x.
int64_t CeilUp(double x);

// --- Software gamma ---------------------------------------------------------
// Builds the tables from the current profile's registry values "Software gamma"
// (default 100) and "Software gamma type" (default 0).
void BuildSoftwareGamma();
// Builds the tables from the given values: type 0 raises each channel to the power
// gamma / 100, any other type adds gamma; each channel is held to 0..255.
void BuildSoftwareGammaFrom(int32_t gamma, int32_t type);
// Maps the colour through the table (built at the first use), unless gamma is 0.
void ApplySoftwareGamma(uint16_t& colour);
// Forgets the tables so that the next use builds them again (new session, tests).
void ResetSoftwareGamma();

// --- Texture palettes (terrain_textures.h) ---------------------------------------
// Each colour-palette entry's red, green and blue bytes scaled by f0, f1, f2,
// rounded and held to 0..255.
void ScaleTexturePalette(TTexture& texture, double f0, double f1, double f2);
// The 16-bit palette rebuilt from the colour palette.
void RebuildTexturePalette16(TTexture& texture);

// --- Down-scaling -------------------------------------------------------------
// Box-averages the whole source into the destination (factors 2, 4, 8; 6 divides
// its 36 samples by 32).
void ShrinkLayer(int32_t factor, const layer16* source, layer16* destination);
// The same for a rectangle of the source; the result starts at the destination's
// first pixel. Factors other than 4 and 8 shift by 2.
void ShrinkLayerRect(int32_t factor, const TRect& rect, const layer16* source,
                     layer16* destination);
// The true box average for any factor (the layer-image widget's scaling).
void ShrinkLayerByShift(int32_t factor, const layer16* source, layer16* destination);

// The software gamma: the built table of every 16-bit colour through the gamma,
// and the per-channel table it was made from.
struct TSoftwareGamma {
  bool built = false;
  int32_t gamma = 100;
  uint8_t channel[256] = {};
  std::unique_ptr<uint16_t[]> table;
};

}  // namespace graphics
