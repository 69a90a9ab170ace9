/*
 * Keeps the ground picture of the current map and draws it: a grid of sections, a 16-bit palette
 * and an optional true-colour picture, all held in one shared object. LoadTerrainSections fills
 * that object and passes the wave paths on, and drawing and height lookups then only read it.
 * DrawTerrainSections splits a view rectangle into sections, DrawTerrainSection walks the rows of
 * one, and DrawRun writes colour and depth together. Until a load succeeds, nothing is drawn and
 * heights are 0. The palette and picture pointers handed out belong to this object and may end
 * with the next load or free.
 */
#include "map/model/terrain_sections.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/path_names.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/pictures/png_files.h"
#include "map/model/file_io.h"
#include "map/model/hex_geometry.h"
#include "map/model/terrain_sections_file.h"
#include "map/model/water.h"

namespace map {

namespace {

constexpr const char* kUnit = "U_grsec";

struct TSections {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<TSectionRecord> table;  // empty: no sections
  bool loaded = false;
  uint16_t* palette = nullptr;
  graphics::layer16* override_picture = nullptr;
  // Set only when a separate PNG was loaded; it stays empty for a picture embedded in the sections
  // file.
  std::string override_name;
  std::string error;
  int64_t bytes = 0;
};
TSections sections;

// The section drawn at (i, j), following a kind-4 reference; nil outside the grid.
const TSectionRecord* SectionAt(int32_t i, int32_t j) {
  if (!sections.loaded || i < 0 || j < 0 || i >= sections.columns || j >= sections.rows) return nullptr;
  // The table runs row by row: with 10 columns, section (3, 2) is entry 3 + 2 * 10 = 23.
  const TSectionRecord* s = &sections.table[static_cast<size_t>(i) + static_cast<size_t>(j) * sections.columns];
  // One hop is enough and the index needs no check here, because TerrainSectionsFromBytes refuses
  // a reference that leaves the grid or names another kind-4 section.
  if (s->kind == 4) s = &sections.table[static_cast<size_t>(s->reference)];
  return s;
}

void Fail(const std::string& text) {
  sections.error = text;
  LogMapLoadError(text);
}

// Multiplying by 257 copies the byte into both halves of a word; the mask then keeps its top two
// bits at the top and its low six bits at the bottom. For 0x45 that is 0x4545, then 0x4005, and
// 0x4025 after adding 32. The largest result, 0xC05F, still fits 16 bits.
inline uint16_t PlaneDepth(uint8_t b) { return static_cast<uint16_t>(((b * 257) & 0xC03F) + 32); }

// One run of a section row: count pixels from section column sx into d and z.
void DrawRun(const TSectionRecord& s, int32_t sy, int32_t sx, int32_t count, uint16_t* d, uint16_t* z,
             const uint16_t* palette, const uint16_t* over, int32_t over_offset, int32_t over_first,
             int32_t over_last) {
  const uint8_t kind = s.kind;
  const bool indices = kind == 1 || kind == 2 || kind == 3 || kind == 129;
  const uint8_t* data = s.data.data();
  const uint8_t* row = nullptr;
  if (kind == 1 || kind == 129) row = data + kSectionWidth * sy;
  if (kind == 2) row = data + 28 * sy;
  if (kind == 3) row = data + 28 * (sy / 2);
  // Without a picture row the section must hold indices, since row is null for other kinds.
  // DrawTerrainSection keeps this rule by passing a picture row for every kind-0 section it draws.
  if (over == nullptr) {
    if (kind == 1 || kind == 129) {
      for (int32_t k = 0; k < count; ++k) d[k] = palette[row[sx + k]];
    } else {
      for (int32_t k = 0; k < count; ++k) d[k] = palette[row[(sx + k) >> 1]];
    }
  } else {
    for (int32_t k = 0; k < count; ++k) {
      const int32_t x = sx + k;
      // The picture wins inside its column range; beyond it the section's own indices show, or
      // black if it has none.
      if (x >= over_first && x < over_last) {
        d[k] = over[over_offset + x];
      } else if (indices) {
        d[k] = palette[(kind == 1 || kind == 129) ? row[x] : row[x >> 1]];
      } else {
        d[k] = 0;
      }
    }
  }
  if (kind == 129) {
    // The height plane follows the 2688 index bytes and has one byte for each pixel.
    const uint8_t* plane = data + SectionDataSize(1) + kSectionWidth * sy + sx;
    for (int32_t k = 0; k < count; ++k) z[k] = PlaneDepth(plane[k]);
  } else {
    // Sections without a plane get the same depth as plane byte 0.
    graphics::fill_words16(z, static_cast<size_t>(count), 32);
  }
}

}  // namespace

// Replaces the current sections with those of the named file. When no bytes are found or the
// header is one to ignore, it returns false and keeps the current table and palette; a bad name or
// a damaged file records an error and frees them.
bool LoadTerrainSections(std::string_view name) {
  sections.override_name.clear();
  sections.error.clear();
  std::string file;
  std::optional<TTerrainSectionsFile> parsed;
  try {
    file = foundation::NormaliseDataName(name, "terrain sections");
    const auto bytes = ReadDataFile(file);
    if (!bytes) return false;
    parsed = TerrainSectionsFromBytes(*bytes, file);
  } catch (const foundation::EBadName& e) {
    Fail(e.what());
    FreeTerrainSections();
    return false;
  } catch (const foundation::ELoadError& e) {
    Fail(e.what());
    FreeTerrainSections();
    return false;
  }
  if (!parsed) return false;
  // The old data goes before anything new is stored: FreeTerrainSections also clears the waves, so
  // running it after SetWavePaths would lose the new ones.
  FreeTerrainSections();
  TTerrainSectionsFile& f = *parsed;
  sections.columns = f.columns;
  sections.rows = f.rows;
  sections.table = std::move(f.sections);
  // A version-2 file brings no records, so this fills the grid with kind-0 ones, which
  // DrawTerrainSection paints from the picture alone.
  sections.table.resize(static_cast<size_t>(f.columns) * static_cast<size_t>(f.rows));
  // An estimate of memory use: one kind-1 section counts 5 + 1024 + 2688 = 3717 bytes.
  sections.bytes = static_cast<int64_t>(sections.table.size()) * 5 + 1024;
  for (const TSectionRecord& s : sections.table) sections.bytes += static_cast<int64_t>(s.data.size());
  sections.palette = graphics::new_palette16();
  if (f.version == 1) {
    for (size_t c = 0; c < 256; ++c)
      sections.palette[c] = graphics::use565 ? f.palette565[c] : graphics::rgb565_to_555(f.palette565[c]);
  }
  graphics::make_fog_palette(sections.palette);
  graphics::register_palette(sections.palette, 1, 0, "Terrain", 0);
  sections.loaded = true;
  SetWavePaths(std::move(f.waves));
  if (!f.picture.empty()) {
    try {
      const graphics::TRgbImage picture = graphics::DecodePng(f.picture, file + " (embedded picture)");
      graphics::layer16* layer = graphics::create_layer(picture.width, picture.height, "gbi picture");
      std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * 3);
      for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* rgb = picture.rgb.data() + static_cast<size_t>(y) * bgr.size();
        for (size_t x = 0; x < bgr.size(); x += 3) {
          bgr[x] = rgb[x + 2];
          bgr[x + 1] = rgb[x + 1];
          bgr[x + 2] = rgb[x];
        }
        graphics::Bgr24RowTo565(bgr.data(), layer->Row(y), static_cast<size_t>(picture.width));
        if (!graphics::use565) graphics::convert_565_to_555(layer->Row(y), static_cast<size_t>(picture.width));
      }
      sections.override_picture = layer;
    } catch (const foundation::ELoadError& e) {
      // A broken embedded picture is reported, but the sections stay loaded and the load still
      // returns true.
      Fail(e.what());
    }
  }
  // Runs last so that a separate PNG, named after the sections file with .png added, replaces the
  // embedded picture.
  LoadPNGOverrideImage(file);
  return true;
}

// Leaves the error text alone, so a message stored by Fail just before this call survives it.
void FreeTerrainSections() {
  sections.table.clear();
  sections.table.shrink_to_fit();
  sections.columns = sections.rows = 0;
  sections.loaded = false;
  if (sections.palette != nullptr) graphics::unregister_palette(sections.palette, true);
  ClearWaves();
  sections.bytes = 0;
  graphics::free_layer(sections.override_picture);
}

bool TerrainSectionsLoaded() { return sections.loaded; }
const std::string& TerrainSectionsError() { return sections.error; }
const std::string& TerrainOverrideName() { return sections.override_name; }
graphics::layer16* TerrainOverridePicture() { return sections.override_picture; }
int64_t TerrainSectionBytes() { return sections.bytes; }
const uint16_t* TerrainPalette() { return sections.palette; }
int32_t TerrainSectionColumns() { return sections.columns; }
int32_t TerrainSectionRows() { return sections.rows; }

// Every early return keeps the picture already in use. A missing or empty file is passed over
// silently, while a bad name or an undecodable PNG is recorded as an error.
void LoadPNGOverrideImage(std::string_view name) {
  std::string file;
  try {
    file = foundation::NormaliseDataName(std::string(name) + ".png", "ground picture override");
  } catch (const foundation::EBadName& e) {
    Fail(e.what());
    return;
  }
  const auto bytes = ReadDataFile(file);
  if (!bytes || bytes->empty()) return;
  graphics::TRgbImage picture;
  try {
    picture = graphics::DecodePng(*bytes, file);
  } catch (const foundation::ELoadError& e) {
    Fail(e.what());
    return;
  }
  graphics::layer16* layer = graphics::create_layer(picture.width, picture.height, "png override");
  std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * 3);
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* rgb = picture.rgb.data() + static_cast<size_t>(y) * bgr.size();
    for (size_t x = 0; x < bgr.size(); x += 3) {
      // The decoder delivers red first and the row converter takes blue first, so the outer
      // channels change places.
      bgr[x] = rgb[x + 2];
      bgr[x + 1] = rgb[x + 1];
      bgr[x + 2] = rgb[x];
    }
    graphics::Bgr24RowTo565(bgr.data(), layer->Row(y), static_cast<size_t>(picture.width));
    if (!graphics::use565) graphics::convert_565_to_555(layer->Row(y), static_cast<size_t>(picture.width));
  }
  // The old picture is released only once its replacement is complete.
  graphics::free_layer(sections.override_picture);
  sections.override_picture = layer;
  sections.override_name = std::string(name);
}

// Draws the sections that touch rect, given in view pixels. Section (0, 0) begins 56 pixels left
// of and 96 pixels above the map origin, hence the two offsets.
void DrawTerrainSections(graphics::layer16* layer, const TRect& rect) {
  QUEL_ASSERT(layer != nullptr, "DrawTerrainSections: layer=nil", kUnit);
  QUEL_ASSERT(!rect_is_crazy(rect), "DrawTerrainSections: crazy rectangle", kUnit);
  if (!sections.loaded) return;
  const int32_t ox = foundation::MapView.x + kSectionWidth, oy = foundation::MapView.y + 96;
  TRect s = rect;
  offset_rect(s, ox, oy);
  const int32_t first_i = s.Left / kSectionWidth, first_j = s.Top / kSectionHeight;
  // The end column is rounded up to take in a partly covered section. With MapView.x at 0 and rect
  // from 0 to 100, s runs from 56 to 156, so first_i is 1, last_i is 3 and columns 1 and 2 are
  // drawn.
  const int32_t last_i = s.Right / kSectionWidth + (s.Right % kSectionWidth != 0 ? 1 : 0);
  const int32_t last_j = s.Bottom / kSectionHeight + (s.Bottom % kSectionHeight != 0 ? 1 : 0);
  for (int32_t j = first_j; j < last_j; ++j) {
    for (int32_t i = first_i; i < last_i; ++i) {
      const TRect section{kSectionWidth * i - ox, kSectionHeight * j - oy, kSectionWidth * i - ox + kSectionWidth,
                          kSectionHeight * j - oy + kSectionHeight};
      TRect dst = section;
      clip_rect(dst, rect);
      // DrawTerrainSection asserts a non-empty part, so empty ones must stop here.
      if (dst.Right <= dst.Left || dst.Bottom <= dst.Top) continue;
      const TRect src{dst.Left - section.Left, dst.Top - section.Top, dst.Right - section.Left,
                      dst.Bottom - section.Top};
      QUEL_ASSERT(rect_inside(dst, TRect{0, 0, layer->width, layer->height}),
                  "DrawTerrainSections: section part outside the map view", kUnit);
      DrawTerrainSection(layer, i, j, dst, src);
    }
  }
}

void DrawTerrainSection(graphics::layer16* layer, int32_t i, int32_t j, const TRect& dst, const TRect& src) {
  if (!sections.loaded || i < 0 || j < 0) return;
  const int32_t w = src.Right - src.Left, h = src.Bottom - src.Top;
  QUEL_ASSERT(dst.Right - dst.Left == w && dst.Bottom - dst.Top == h, "DrawTerrainSection: dst and src differ",
              kUnit);
  QUEL_ASSERT(w > 0 && h > 0, "DrawTerrainSection: empty src", kUnit);
  QUEL_ASSERT(src.Left >= 0 && src.Top >= 0 && src.Right <= kSectionWidth && src.Bottom <= kSectionHeight,
              "DrawTerrainSection: src outside the section", kUnit);
  // Even edges keep a cut from splitting the two-pixel indices of kinds 2 and 3. An odd view
  // position would trip this at the view's border.
  QUEL_ASSERT(((src.Left | src.Top | src.Right | src.Bottom) & 1) == 0, "DrawTerrainSection: odd src", kUnit);
  QUEL_ASSERT(layer != nullptr && layer->HasZBuffer(), "DrawTerrainSection: layer without depth", kUnit);
  const TSectionRecord* s = SectionAt(i, j);
  if (s == nullptr) return;
  const graphics::layer16* over = sections.override_picture;
  const bool indices = s->kind == 1 || s->kind == 2 || s->kind == 3 || s->kind == 129;
  // A version-2 file has no section pixels: its picture covers the whole rectangle.
  if (!indices && !(s->kind == 0 && over != nullptr)) return;

  for (int32_t r = 0; r < h; ++r) {
    const int32_t sy = src.Top + r;
    const uint16_t* over_row = nullptr;
    const int32_t over_offset = kSectionWidth * i;  // picture column of section column 0
    int32_t over_first = 0, over_last = 0;
    if (over != nullptr) {
      const int32_t oy = kSectionHeight * j + sy;
      if (oy >= 0 && oy < over->height) {
        over_row = over->Row(oy);
        over_first = 0;
        // A picture 100 pixels wide gives section column 1 the limit min(56, 44) = 44. The limit
        // turns negative for sections right of the picture, and then no picture pixel is taken.
        over_last = std::min(kSectionWidth, over->width - kSectionWidth * i);
      } else if (!indices) {
        over_row = over->Row(0);  // a row above or below the picture: all black
        over_first = over_last = 0;
      }
    }
    // The destination row, split where a float layer wraps.
    const int32_t py = ((dst.Top + r + layer->origin_y) % layer->height + layer->height) % layer->height;
    // Adding the width before the second remainder brings a negative position back into range: in
    // a layer 800 wide, -5 becomes 795.
    const int32_t px = ((dst.Left + layer->origin_x) % layer->width + layer->width) % layer->width;
    const int32_t first = std::min(w, layer->width - px);
    DrawRun(*s, sy, src.Left, first, layer->Row(py) + px, layer->ZRow(py) + px, sections.palette, over_row,
            over_offset, over_first, over_last);
    // The rest of the row continues at column 0 of the layer. With px at 780, a width of 800 and w
    // at 56, the first run has 20 pixels and this one 36.
    if (first < w) {
      DrawRun(*s, sy, src.Left + first, w - first, layer->Row(py), layer->ZRow(py), sections.palette, over_row,
              over_offset, over_first, over_last);
    }
  }
}

// Returns the raw plane byte at a map pixel, not the depth that PlaneDepth makes of it. Places
// outside the grid and sections of other kinds give 0.
uint8_t TerrainSectionHeightAt(int32_t x, int32_t y) {
  if (!sections.loaded) return 0;
  const int32_t xs = x + kSectionWidth, ys = y + 96;
  // Division rounds toward zero, so without this check -10 would land in column 0 with a negative
  // offset.
  if (xs < 0 || ys < 0) return 0;
  const int32_t i = xs / kSectionWidth, j = ys / kSectionHeight;
  const TSectionRecord* s = SectionAt(i, j);
  if (s == nullptr || s->kind != 129) return 0;
  const int32_t lx = xs - kSectionWidth * i, ly = ys - kSectionHeight * j;
  // Map pixel (10, 5) becomes (66, 101), which is section (1, 2) at offset (10, 5), so the byte
  // read is 2688 + 5 * 56 + 10 = 2978.
  return s->data[static_cast<size_t>(SectionDataSize(1) + ly * kSectionWidth + lx)];
}

}  // namespace map
