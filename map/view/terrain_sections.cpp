/*
 * Loads pre-rendered ground sections and copies parts of them, with depths, into a layer.
 * LoadTerrainSections parses the data, replaces the shared section state and then tries for an
 * override picture. DrawTerrainSections cuts a rectangle at the section borders and hands the
 * pieces to DrawTerrainSection, which picks the data rows for DrawRun to turn into colours and
 * depths. The pair tables DrawRun reads must match the palette, so DrawTerrainSection refreshes
 * them before its first row. Sections, palette, override picture and pair tables all live in
 * MapViewData, and freeing the sections also clears the waves.
 */
#include "map/view/terrain_sections.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/path_names.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/pictures/png_files.h"
#include "map/view/file_io.h"
#include "map/model/hex_geometry.h"
#include "map/model/terrain_sections_file.h"
#include "map/view/view_frame.h"
#include "map/view/water.h"
#include "graphics/layers/graphics_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

constexpr const char* kTerrainSectionsUnit = "U_grsec";

// The sections, in the map view's owner record.
TTerrainSections& sections = MapViewData.TerrainSections;

// The section drawn at (i, j), following a kind-4 reference; nil outside the grid.
const TSectionRecord* SectionAt(int32_t i, int32_t j) {
  // These bounds keep the table index valid, because the load sizes the table to columns x rows.
  // The reference is followed one step: a kind-4 record that points to another kind-4 record is
  // returned as kind 4, which DrawTerrainSection does not draw.
  if (!sections.loaded || i < 0 || j < 0 || i >= sections.columns || j >= sections.rows) return nullptr;
  const TSectionRecord* s = &sections.table[static_cast<size_t>(i) + static_cast<size_t>(j) * sections.columns];
  if (s->kind == 4) s = &sections.table[static_cast<size_t>(s->reference)];
  return s;
}

// A decoded picture as a 16-bit layer: its 24-bit rows converted to 5-6-5, then to
// the display's format.
graphics::layer16* PictureLayer(const graphics::TRgbImage& picture) {
  graphics::layer16* layer = graphics::create_layer(picture.width, picture.height, "ground picture override");
  std::vector<uint8_t> bgr(static_cast<size_t>(picture.width) * 3);
  for (int32_t y = 0; y < picture.height; ++y) {
    // bgr.size() doubles as the stride of the source, whose rows are packed at three bytes a pixel
    // without padding.
    const uint8_t* rgb = picture.rgb.data() + static_cast<size_t>(y) * bgr.size();
    for (size_t x = 0; x < bgr.size(); x += 3) {
      bgr[x] = rgb[x + 2];
      bgr[x + 1] = rgb[x + 1];
      bgr[x + 2] = rgb[x];
    }
    graphics::Bgr24RowTo565(bgr.data(), layer->Row(y), static_cast<size_t>(picture.width));
    // The 5-5-5 conversion works in place on the row just written, so it has to follow the 5-6-5
    // step.
    if (!graphics::GraphicsState.use565)
      graphics::convert_565_to_555(layer->Row(y), static_cast<size_t>(picture.width));
  }
  return layer;
}

// Keeps one text: a later failure overwrites an earlier one until the next load clears it.
void Fail(const std::string& text) {
  sections.error = text;
  LogMapLoadError(text);
}

// Multiplying by 257 copies the byte into both halves, and the mask keeps its top two bits in the
// high half and its low six in the low half. Byte 85 hex gives 8585, masked 8005, plus 32 is 8025
// hex. The low part reaches at most 63 + 32 = 95, so it never carries into the top bits.
inline uint16_t PlaneDepth(uint8_t b) { return static_cast<uint16_t>(((b * 257) & 0xC03F) + 32); }

// The palette's pair tables (this code runs on little-endian machines only), in
// the map view's owner record.
static_assert(std::endian::native == std::endian::little);
TSectionPairTables& pairs = MapViewData.SectionPairs;

// Compares the 256 colours by value, so a palette changed in place is noticed as well as a
// different one. A pair is indexed with the left pixel's byte low: left 3 and right 7 use entry 3
// + 7 x 256 = 1795, whose low half, stored first in memory, is the colour of 3.
void EnsurePairTables(const uint16_t* palette) {
  if (pairs.valid && std::memcmp(pairs.made_of.data(), palette, sizeof pairs.made_of) == 0) return;
  std::memcpy(pairs.made_of.data(), palette, sizeof pairs.made_of);
  for (uint32_t b1 = 0; b1 < 256; ++b1) {
    for (uint32_t b0 = 0; b0 < 256; ++b0) pairs.two[b0 | b1 << 8] = uint32_t{palette[b0]} | uint32_t{palette[b1]} << 16;
    pairs.doubled[b1] = uint32_t{palette[b1]} * 0x10001u;
  }
  pairs.valid = true;
}

// The depths of two height-plane bytes as they lie in memory: a constant cache, made
// once.
const uint32_t* PlanePairs() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(65536);
    for (uint32_t b = 0; b < 65536; ++b) t[b] = uint32_t{PlaneDepth(static_cast<uint8_t>(b))} | uint32_t{PlaneDepth(static_cast<uint8_t>(b >> 8))} << 16;
    return t;
  }();
  return table.data();
}

// Where one row of a section part reads from: its palette indices (one a pixel for
// kinds 1 and 129, one for two pixels for kinds 2 and 3), its height plane (kind
// 129), and the override picture's row when one covers it.
struct RowSource {
  const uint8_t* indices = nullptr;
  bool doubled = false;
  const uint8_t* plane = nullptr;
  const uint16_t* over = nullptr;  // row of the override picture, or nil
  int32_t over_offset = 0;         // picture column of section column 0
  int32_t over_first = 0;          // section columns the picture covers
  int32_t over_last = 0;
};

// Pixels sx .. sx + count - 1 of a section row into d (colours) and z (depths).
void DrawRun(const RowSource& s, int32_t sx, int32_t count, uint16_t* d, uint16_t* z, const uint16_t* palette) {
  if (s.over == nullptr) {
    // Two pixels a lookup and four a store, through the pair tables of the palette.
    int32_t k = 0;
    if (!s.doubled) {
      const uint32_t* const two = pairs.two.data();
      const uint8_t* in = s.indices + sx;
      for (; k + 8 <= count; k += 8) {
        // memcpy rather than a cast, because sx and the destination column may leave these
        // addresses unaligned.
        uint64_t bytes;
        std::memcpy(&bytes, in + k, sizeof bytes);
        const uint64_t low = uint64_t{two[bytes & 0xFFFF]} | uint64_t{two[(bytes >> 16) & 0xFFFF]} << 32;
        const uint64_t high = uint64_t{two[(bytes >> 32) & 0xFFFF]} | uint64_t{two[bytes >> 48]} << 32;
        std::memcpy(d + k, &low, sizeof low);
        std::memcpy(d + k + 4, &high, sizeof high);
      }
      for (; k + 4 <= count; k += 4) {
        uint32_t bytes;
        std::memcpy(&bytes, in + k, sizeof bytes);
        const uint64_t four = uint64_t{two[bytes & 0xFFFF]} | uint64_t{two[bytes >> 16]} << 32;
        std::memcpy(d + k, &four, sizeof four);
      }
      for (; k < count; ++k) d[k] = palette[in[k]];
    } else {
      const uint32_t* const doubled = pairs.doubled.data();
      // An odd start is the right half of a doubled pair, so one pixel is written alone to reach a
      // pair border. With sx = 3 and count = 6, index 1 gives one pixel, indices 2 and 3 give
      // four, and the left half of index 4 the last. Odd starts arise when a wrapped row is split
      // at an odd column.
      if (sx & 1) d[k++] = palette[s.indices[sx >> 1]];
      const uint8_t* in = s.indices + ((sx + k) >> 1);
      for (; k + 4 <= count; k += 4, in += 2) {
        const uint64_t four = uint64_t{doubled[in[0]]} | uint64_t{doubled[in[1]]} << 32;
        std::memcpy(d + k, &four, sizeof four);
      }
      for (; k + 2 <= count; k += 2, ++in) std::memcpy(d + k, doubled + *in, sizeof(uint32_t));
      if (k < count) d[k] = palette[*in];
    }
  } else {
    // With a picture row the source can change inside the run, so it is chosen pixel by pixel:
    // picture, then palette colour, then 0 where the section has no indices.
    for (int32_t k = 0; k < count; ++k) {
      const int32_t x = sx + k;
      if (x >= s.over_first && x < s.over_last) {
        d[k] = s.over[s.over_offset + x];
      } else if (s.indices != nullptr) {
        d[k] = palette[s.doubled ? s.indices[x >> 1] : s.indices[x]];
      } else {
        d[k] = 0;
      }
    }
  }
  if (s.plane != nullptr) {
    const uint32_t* const depths = PlanePairs();
    const uint8_t* plane = s.plane + sx;
    int32_t k = 0;
    for (; k + 2 <= count; k += 2) {
      uint16_t both;
      std::memcpy(&both, plane + k, sizeof both);
      std::memcpy(z + k, depths + both, sizeof(uint32_t));
    }
    if (k < count) z[k] = PlaneDepth(plane[k]);
  } else {
    // Every depth 32; sixteen bytes a store.
    constexpr uint64_t kFour = 0x0020002000200020ull;
    const uint64_t eight[2] = {kFour, kFour};
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) std::memcpy(z + k, eight, sizeof eight);
    for (; k < count; ++k) z[k] = 32;
  }
}

}  // namespace

// A file that fails its checks also drops the sections loaded before it. Fail runs ahead of the
// free, which leaves the error text alone, so the text can still be read afterwards.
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
  // Has to come before the fields below are set, since it zeroes them, and before SetWavePaths,
  // since it clears the waves.
  FreeTerrainSections();
  TTerrainSectionsFile& f = *parsed;
  sections.columns = f.columns;
  sections.rows = f.rows;
  sections.table = std::move(f.sections);
  // Forces the table to the grid's size, on which the bounds check in SectionAt relies.
  sections.table.resize(static_cast<size_t>(f.columns) * static_cast<size_t>(f.rows));
  sections.bytes = static_cast<int64_t>(sections.table.size()) * 5 + 1024;
  for (const TSectionRecord& s : sections.table) sections.bytes += static_cast<int64_t>(s.data.size());
  sections.palette = graphics::new_palette16();
  if (f.version == 1) {
    // Fills the first 256 entries, which are all that drawing reads, since its indices are bytes.
    for (size_t c = 0; c < 256; ++c)
      sections.palette[c] = graphics::GraphicsState.use565 ? f.palette565[c] : graphics::rgb565_to_555(f.palette565[c]);
  }
  graphics::make_fog_palette(sections.palette);
  graphics::register_palette(sections.palette, 1, 0, "Terrain", 0);
  sections.loaded = true;
  SetWavePaths(std::move(f.waves));
  if (!f.picture.empty()) {
    try {
      sections.override_picture = PictureLayer(graphics::DecodePng(f.picture, file + " (embedded picture)"));
    } catch (const foundation::ELoadError& e) {
      // A broken embedded picture does not undo the load: the sections stay, the function still
      // returns true and the error text is set.
      Fail(e.what());
    }
  }
  // Runs last so that a picture beside the file wins over the embedded one.
  LoadPNGOverrideImage(file);
  return true;
}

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
  // The new layer is complete before the old one is freed, so a missing, empty or undecodable
  // picture leaves the current override in place. The name is recorded here alone; with just an
  // embedded picture it stays empty after a load.
  graphics::layer16* layer = PictureLayer(picture);
  graphics::free_layer(sections.override_picture);
  sections.override_picture = layer;
  sections.override_name = std::string(name);
}

void DrawTerrainSections(graphics::layer16* layer, const TRect& rect) {
  QUEL_ASSERT(layer != nullptr, "DrawTerrainSections: layer=nil", kTerrainSectionsUnit);
  QUEL_ASSERT(!rect_is_crazy(rect), "DrawTerrainSections: crazy rectangle", kTerrainSectionsUnit);
  if (!sections.loaded) return;
  // Adding ox and oy turns layer coordinates into section-grid coordinates. With the view at x =
  // 100 and a margin of 56, ox is 156, so a rectangle from 0 to 200 spans 156 to 356 and meets
  // sections 2 to 6.
  const int32_t ox = foundation::GameTables.MapView.x + kMapMarginX, oy = foundation::GameTables.MapView.y + kMapMarginY;
  TRect s = rect;
  offset_rect(s, ox, oy);
  const int32_t first_i = s.Left / kSectionWidth, first_j = s.Top / kSectionHeight;
  // The end index is exclusive and rounds up: 356 / 56 is 6 with 20 left over, giving 7.
  const int32_t last_i = s.Right / kSectionWidth + (s.Right % kSectionWidth != 0 ? 1 : 0);
  const int32_t last_j = s.Bottom / kSectionHeight + (s.Bottom % kSectionHeight != 0 ? 1 : 0);
  for (int32_t j = first_j; j < last_j; ++j) {
    for (int32_t i = first_i; i < last_i; ++i) {
      const TRect section{kSectionWidth * i - ox, kSectionHeight * j - oy, kSectionWidth * i - ox + kSectionWidth,
                          kSectionHeight * j - oy + kSectionHeight};
      TRect dst = section;
      clip_rect(dst, rect);
      // Rounding towards zero at negative coordinates can include a section that misses the
      // rectangle; its clipped part is empty and would fail the assertion on an empty src.
      if (dst.Right <= dst.Left || dst.Bottom <= dst.Top) continue;
      const TRect src{dst.Left - section.Left, dst.Top - section.Top, dst.Right - section.Left,
                      dst.Bottom - section.Top};
      QUEL_ASSERT(rect_inside(dst, TRect{0, 0, layer->width, layer->height}),
                  "DrawTerrainSections: section part outside the map view", kTerrainSectionsUnit);
      DrawTerrainSection(layer, i, j, dst, src);
    }
  }
}

void DrawTerrainSection(graphics::layer16* layer, int32_t i, int32_t j, const TRect& dst, const TRect& src) {
  if (!sections.loaded || i < 0 || j < 0) return;
  const int32_t w = src.Right - src.Left, h = src.Bottom - src.Top;
  QUEL_ASSERT(dst.Right - dst.Left == w && dst.Bottom - dst.Top == h, "DrawTerrainSection: dst and src differ",
              kTerrainSectionsUnit);
  QUEL_ASSERT(w > 0 && h > 0, "DrawTerrainSection: empty src", kTerrainSectionsUnit);
  QUEL_ASSERT(src.Left >= 0 && src.Top >= 0 && src.Right <= kSectionWidth && src.Bottom <= kSectionHeight,
              "DrawTerrainSection: src outside the section", kTerrainSectionsUnit);
  // Where the rectangle's edge cuts a section, that edge plus the view position must therefore be
  // even. A view at x = 101 with Left 0 gives src.Left 45 and trips this.
  QUEL_ASSERT(((src.Left | src.Top | src.Right | src.Bottom) & 1) == 0, "DrawTerrainSection: odd src",
              kTerrainSectionsUnit);
  QUEL_ASSERT(layer != nullptr && layer->HasZBuffer(), "DrawTerrainSection: layer without depth", kTerrainSectionsUnit);
  const TSectionRecord* s = SectionAt(i, j);
  if (s == nullptr) return;
  const graphics::layer16* over = sections.override_picture;
  const bool indices = s->kind == 1 || s->kind == 2 || s->kind == 3 || s->kind == 129;
  // A version-2 file has no section pixels: its picture covers the whole rectangle.
  if (!indices && !(s->kind == 0 && over != nullptr)) return;

  const uint8_t kind = s->kind;
  const uint8_t* data = s->data.data();
  // Needed before the first DrawRun, which reads the pair tables without checking them.
  EnsurePairTables(sections.palette);
  const bool wraps = layer->origin_x != 0 || layer->origin_y != 0;
  RowSource row;
  row.doubled = kind == 2 || kind == 3;
  // The picture is addressed by the drawn position (i, j), so two sections sharing one record
  // through a reference can still show different picture parts.
  row.over_offset = kSectionWidth * i;
  const int32_t stride = (kind == 1 || kind == 129) ? kSectionWidth : 28;
  for (int32_t r = 0; r < h; ++r) {
    const int32_t sy = src.Top + r;
    // Kind 3 halves the rows as well as the columns: section rows 10 and 11 both read from byte 28
    // x 5 = 140.
    row.indices = indices ? data + stride * (kind == 3 ? sy / 2 : sy) : nullptr;
    // The height plane follows the full-resolution indices in the same data block.
    if (kind == 129) row.plane = data + SectionDataSize(1) + kSectionWidth * sy;
    if (over != nullptr) {
      const int32_t oy = kSectionHeight * j + sy;
      // Reset for each row, because a section can run past the picture's bottom; its remaining
      // rows then go back to palette colours.
      row.over = nullptr;
      row.over_first = row.over_last = 0;
      if (oy >= 0 && oy < over->height) {
        row.over = over->Row(oy);
        // A picture 100 wide covers columns 0 to 43 of section 1; for section 2 the result is -12,
        // so no column is covered.
        row.over_last = std::min(kSectionWidth, over->width - kSectionWidth * i);
      } else if (!indices) {
        // The row is not read, as over_last is 0. A non-nil pointer just keeps DrawRun out of the
        // branch that would read the nil indices.
        row.over = over->Row(0);  // above or below the picture: black
      }
    }
    if (!wraps) {
      DrawRun(row, src.Left, w, layer->Row(dst.Top + r) + dst.Left, layer->ZRow(dst.Top + r) + dst.Left,
              sections.palette);
      continue;
    }
    // A float layer: the destination row wraps at the layer's edges.
    const int32_t py = ((dst.Top + r + layer->origin_y) % layer->height + layer->height) % layer->height;
    const int32_t px = ((dst.Left + layer->origin_x) % layer->width + layer->width) % layer->width;
    // A part crossing the right edge is drawn in two runs: at px = 780 in a layer 800 wide, 56
    // pixels split into 20 here and 36 from column 0.
    const int32_t first = std::min(w, layer->width - px);
    DrawRun(row, src.Left, first, layer->Row(py) + px, layer->ZRow(py) + px, sections.palette);
    if (first < w) DrawRun(row, src.Left + first, w - first, layer->Row(py), layer->ZRow(py), sections.palette);
  }
}

uint8_t TerrainSectionHeightAt(int32_t x, int32_t y) {
  if (!sections.loaded) return 0;
  const int32_t xs = x + kMapMarginX, ys = y + kMapMarginY;
  // Tested before dividing, because -10 / 56 rounds to 0 and would wrongly pick the first section.
  if (xs < 0 || ys < 0) return 0;
  const int32_t i = xs / kSectionWidth, j = ys / kSectionHeight;
  const TSectionRecord* s = SectionAt(i, j);
  if (s == nullptr || s->kind != 129) return 0;
  const int32_t lx = xs - kSectionWidth * i, ly = ys - kSectionHeight * j;
  // Gives the raw plane byte, not the depth that PlaneDepth makes of it.
  return s->data[static_cast<size_t>(SectionDataSize(1) + ly * kSectionWidth + lx)];
}

}  // namespace map
