// Picture sets: the unit in which the engine loads sprites.
//
// One picture-set file (.gmz, .gms, .gma, .gmq, .gmx) holds every frame of one kind
// of object, effect or cursor, all in one encoding. TPicSet keeps one TPic per frame;
// picture 0 is an empty placeholder that is never loaded. An optional frame
// substitution table (.fst) makes pictures stand in for others, so their data is
// not kept twice. Palettes live apart in .p16 files.
//
// File layout (little-endian):
//   0   1  not read        1  1  'g' sets the g flag     2  1  '.' marks the current format
//   3   1  not read        4  2  n: length of a block that is not read, then n bytes
//   6+n 1  type letter (any case)    7+n 2  count    9+n  count picture records
// Picture record: L (2), marker block (L bytes: x offset, y offset, marker points as
// 16-bit words), width (2), height (2) and, when both are above 0, the data size S
// (4) and S bytes of pixel data.
//
// A file is checked whole when it loads (header, counts, marker lengths, sizes and
// every code the blitters can reach); a file that fails is not loaded, and the
// failure is logged on channel 13 with the file name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/layers/rect.h"

namespace graphics {

struct layer16;
class TPicSet;

// A position in a picture's marker block; reads past its end are refused.
struct MarkerCursor {
  const uint8_t* pos = nullptr;
  const uint8_t* end = nullptr;
};

// One picture of a set: its geometry, marker block and pixel data in the set's encoding.
class TPic {
 public:
  bool loaded = false;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t x_offset = 0;
  int16_t y_offset = 0;
  int32_t data_size = 0;
  int16_t redirect = 0;           // 0, or the picture of the set drawn instead
  std::vector<uint8_t> markers;   // the marker block
  std::vector<uint8_t> data;      // the pixel data
  TPicSet* set = nullptr;
  char type = 0;

  // (x + x offset, y + y offset, ... + width, ... + height).
  TRect GetRect(int32_t x, int32_t y) const;
  // The marker block (nil cursor when there is none) and its length.
  MarkerCursor GetKulicky() const;
  // Bytes of the marker block.
  size_t GetKulickySize() const { return markers.size(); }
  // Read two or three words and advance; a nil cursor gives zeros and stays nil. A
  // read past the block fails an assertion naming the set.
  void NextKulicka(MarkerCursor& cursor, int32_t& a, int32_t& b) const;
  void NextKulicka3(MarkerCursor& cursor, int32_t& a, int32_t& b, int32_t& c) const;
  // Advances past one point of the block (two words).
  void SkipKulicka(MarkerCursor& cursor) const;
  // Bytes of pixel data.
  int32_t DataSize() const { return data_size; }
  // Whether the picture loaded.
  bool Loaded() const { return loaded; }
  // Turns the colour words of an A picture into 5-5-5 (other encodings keep theirs).
  void ConvertTo555();

  // --- Draw entry points (picture_draw.cpp) ---
  // The layer's clip rectangle limits every draw. A negative depth selects the
  // negative mode with its absolute value.
  // Draws an A, S, E or X picture without depth.
  void draw_pic(layer16* layer, int32_t x, int32_t y, const uint16_t* palette) const;
  // Draws at the depth against the z-buffer (a Z picture shows tinted where hidden while
  // pic_set_show_hidden is on).
  void draw_picz(layer16* layer, int32_t x, int32_t y, int32_t depth, const uint16_t* palette) const;
  // Draws a Z picture at the depth onto a float layer.
  void draw_picz_float(layer16* layer, int32_t x, int32_t y, int32_t depth,
                       const uint16_t* palette) const;
  // Draws a Z picture dithered by mode 1..3 (4 draws nothing), its depth moved by the bias.
  void draw_piczup(layer16* layer, int32_t x, int32_t y, int32_t mode, int32_t depth, int32_t bias,
                   const uint16_t* palette) const;
  // Draws a Z picture at the depth and counts its visible and hidden pixels.
  void draw_picz_v(layer16* layer, int32_t x, int32_t y, int32_t& visible, int32_t& hidden,
                   int32_t depth, const uint16_t* palette) const;
  // Draws an X picture at half opacity.
  void draw_pichalf(layer16* layer, int32_t x, int32_t y, const uint16_t* palette) const;
  // Draws a T picture: the layer's own pixels behind it, redrawn from a snapshot.
  void draw_tr(layer16* layer, int32_t x, int32_t y) const;

 private:
  bool HasPixels() const { return !data.empty(); }
};

// Readers without the end check's assertion, for the vehicle portraits: past the
// block they give zeros.
void NextPoint(MarkerCursor& cursor, int32_t& a, int32_t& b);
void NextPoint3(MarkerCursor& cursor, int32_t& a, int32_t& b, int32_t& c);

// The largest T picture with pixels, in pixels: a set holding a larger one is not
// loaded, and the snapshot buffer never holds more.
inline constexpr uint64_t kMaxSnapshotPixels = uint64_t{1} << 24;

// A loaded picture-set file: its pictures, substitution table and snapshot room.
class TPicSet {
 public:
  // Builds an empty set and, unless told not to load, loads the substitution table
  // (when named) and then the picture file (when named).
  TPicSet(std::string_view picture_file_name, bool do_not_load, std::string_view fst_file_name);
  ~TPicSet();
  TPicSet(const TPicSet&) = delete;
  TPicSet& operator=(const TPicSet&) = delete;

  // Loads through the data chain; false when the file is missing (or, for the
  // picture file, fails its check). A substitution table of the wrong size fails
  // an assertion naming the file.
  bool load_fstfile(std::string_view name);
  bool load_picfile(std::string_view name);
  // The same from a file image already in memory.
  void load_fstfile_image(std::span<const uint8_t> bytes);
  bool load_picfile_image(std::string_view name, std::span<const uint8_t> bytes);

  // Pictures of the set (the placeholder not counted).
  int32_t Count() const { return static_cast<int32_t>(pictures.size()) - 1; }
  // Picture n; past the end the last one. A redirect is followed once; a negative n
  // or a redirect outside the list gives nil.
  TPic* GetPic(int32_t n) const;
  // Bytes of pixel data and snapshot room.
  int64_t MemorySize() const;
  // Frees the pictures; FreeFst frees the substitution table.
  void FreePics();
  void FreeFst();

  // TPic's draws of picture n of the set (nothing for nil).
  void draw_pic(uint16_t n, layer16* layer, int32_t x, int32_t y, const uint16_t* palette) const;
  void draw_picz(uint16_t n, layer16* layer, int32_t x, int32_t y, int32_t depth,
                 const uint16_t* palette) const;
  void draw_piczup(uint16_t n, layer16* layer, int32_t x, int32_t y, int32_t mode, int32_t depth,
                   int32_t bias, const uint16_t* palette) const;
  void draw_picz_v(uint16_t n, layer16* layer, int32_t x, int32_t y, int32_t& visible,
                   int32_t& hidden, int32_t depth, const uint16_t* palette) const;

  char type = 0;
  std::string set_name;               // the picture file name given, at most 60 characters
  std::string picture_file_name;      // set by a successful load_picfile
  std::vector<std::unique_ptr<TPic>> pictures;  // entry 0: the placeholder
  std::optional<std::vector<int16_t>> substitution;  // the .fst table (count, entries)
  std::vector<uint16_t> snapshot;     // T sets: room for any picture with pixels
  bool current_format = false;
  bool g_flag = false;
  std::string name = "unknow";
  bool loaded = false;

  int64_t SnapshotBytes() const { return static_cast<int64_t>(snapshot.size()) * 2; }
};

// A new 512-entry palette block from a .p16 file through the data chain, nil when
// the file is missing; a file of 4 bytes or fewer fails an assertion naming it.
uint16_t* load_palfile(std::string_view name);
// The same from a file image: the 256 colours (5-6-5) are taken from the start of
// the file, a short file leaves the rest 0; converted to 5-5-5 when use565 is
// false, passed through the software gamma, and given their fog twin. A file of 4
// bytes or fewer fails an assertion.
uint16_t* load_palfile_image(std::span<const uint8_t> bytes);
// Unregisters the palette, frees it and sets the variable nil; nothing for nil.
void free_pic_palette(uint16_t*& palette);

// The register of live picture sets and their memory.
int64_t PicSetsMemory();
size_t live_picture_set_count();
// Of those, the ones whose file loaded.
size_t loaded_picture_set_count();
void dump_picture_set_log();

// While on, Z pictures drawn by draw_picz show tinted where they are hidden.
void pic_set_show_hidden(bool show);

}  // namespace graphics
