// Writers of the picture formats: picture-set files in every encoding, .p16
// palettes and .fst frame-substitution tables. The tools make the demo data with
// them and the tests make their fixtures with them.
//
// The encoders take a picture as width x height pixels, row-major, and produce the
// pixel data of one encoding; WritePictureSet puts pictures of one encoding into a
// file image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace graphics {

// One picture of a set.
struct PictureRecord {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t x_offset = 0;
  int16_t y_offset = 0;
  std::vector<int16_t> points;  // marker words after the two offsets
  bool without_markers = false; // no marker block at all (the offsets read as 0)
  std::vector<uint8_t> data;    // pixel data in the set's encoding
};

struct PictureSetOptions {
  bool g_flag = true;           // byte 1 'g'
  bool current_format = true;   // byte 2 '.'
  std::string block;            // the block after the header that readers skip
  char type_letter_case = 'U';  // 'U' upper-case type letter, 'L' lower-case
};

std::vector<uint8_t> WritePictureSet(char type, const std::vector<PictureRecord>& pictures,
                                     const PictureSetOptions& options = {});

// --- Encoders -----------------------------------------------------------------

// X: a palette index per pixel, -1 transparent. Repeats become fill runs, other
// pixels copy runs; runs go on across rows.
std::vector<uint8_t> EncodeX(uint16_t width, uint16_t height, std::span<const int16_t> indices);

// Z: a palette index per pixel (0 or -1 transparent) and a depth step per pixel.
std::vector<uint8_t> EncodeZ(uint16_t width, uint16_t height, std::span<const int16_t> indices,
                             std::span<const uint8_t> steps);

// S: 1 for a shadow pixel, 0 for a transparent one.
std::vector<uint8_t> EncodeS(uint16_t width, uint16_t height, std::span<const uint8_t> shadow);

// A: per pixel -1 for transparent, else (opacity << 16) | colour, the opacity 0..8
// in eighths and the colour a 5-6-5 word already multiplied by opacity / 8.
std::vector<uint8_t> EncodeA(uint16_t width, uint16_t height, std::span<const int32_t> pixels);
inline int32_t AlphaPixel(int opacity, uint16_t colour) { return opacity << 16 | colour; }
// The 5-6-5 colour (r, g, b) multiplied by opacity / 8, channel by channel.
uint16_t Premultiply565(uint8_t r, uint8_t g, uint8_t b, int opacity);

// E: one byte per pixel, 0 transparent; the opacity of byte b is (b >> 5) + 1.
std::vector<uint8_t> EncodeE(uint16_t width, uint16_t height, std::span<const uint8_t> bytes);

// T: per pixel -1 for transparent, else the snapshot element 0..0xFEFF.
std::vector<uint8_t> EncodeT(uint16_t width, uint16_t height, std::span<const int32_t> values);

// --- Palettes and substitution tables ---------------------------------------------

// A .p16 file: the colours as 16-bit 5-6-5 words (normally 256).
std::vector<uint8_t> WritePalette16(std::span<const uint16_t> colours565);

// A .fst file: the count, then entry k for picture k (0 keeps the picture).
std::vector<uint8_t> WriteFrameSubstitution(std::span<const int16_t> entries);

// --- Terrain texture masks ---------------------------------------------------------

// One mask picture: width x height palette indices (1 marks the mask, 0 the rest).
struct TextureMaskRecord {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> texels;
};

// textures\dummy.dat: two bytes readers skip, then each record as width, height and
// its texels (the loader takes the first 37: the base mask and six levels of six).
std::vector<uint8_t> WriteTextureMasks(const std::vector<TextureMaskRecord>& records);

}  // namespace graphics
