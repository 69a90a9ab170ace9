/*
 * Draws the editor's information layer into a 16-bit bitmap in which 0 means transparent, and
 * copies it over the map view. Draw works out the window of hexes the view covers, publishes it to
 * the shared MapViewState and runs the passes in a fixed order, later ones painting over earlier
 * ones; Paste then copies the result without its margins. WholeMapPicture reuses Draw for the
 * entire map. SumAreaColours writes the area marks into the hex cells, so it has to run before a
 * Draw that should show them. TTilesLayer works apart from this, copying a loaded picture into a
 * layer.
 */
#include "editor/core/info_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "editor/core/overlay_text.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/model/areas.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/file_io.h"
#include "map/view/view_frame.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

// The corners of a hex: node offsets from the centre node and pixel offsets
// from the centre, top first, clockwise.
constexpr std::array<int32_t, 6> kCornerNodeColumn{0, 1, 1, 0, -1, -1};
constexpr std::array<int32_t, 6> kCornerNodeRow{-1, 0, 1, 1, 0, -1};
// Each pixel offset follows from the node offset at the same index: dx = 14 x column, dy = 12 x
// row - 6 x column. Corner 1 with node offset 1, 0 lies at 14, -6. The four tables must keep the
// same order.
constexpr std::array<int32_t, 6> kCornerDx{0, 14, 14, 0, -14, -14};
constexpr std::array<int32_t, 6> kCornerDy{-12, -6, 6, 12, 6, -6};

// Each row also shifts by -14, so the hex in column 3, row 2 has its centre at 84 - 28 = 56 across
// and 36 down.
constexpr int32_t kHexPitchX = 28;  // map pixels between two hex columns
constexpr int32_t kHexPitchY = 18;  // between two hex rows
// A slope byte holds a side in its low 3 bits and the steepness above them: 43 is side 3 with
// steepness 5. Below 8 the steepness is 0.
constexpr int32_t kSlopeMarkLeast = 8;  // a slope byte below this is flat
constexpr uint8_t kSteepSlope = 5;      // from this steepness the mark is red and doubled
constexpr uint8_t kMidSlope = 3;

uint16_t Canvas(uint8_t r, uint8_t g, uint8_t b) { return graphics::RGBTo16(r, g, b); }
uint16_t Silver() { return Canvas(192, 192, 192); }
uint16_t White() { return Canvas(255, 255, 255); }

int32_t NodeHeight(int32_t column, int32_t row) {
  return map::node_in_map(column, row) ? map::Node(column, row).height : 0;
}

// The centre node's and the six corners' heights of a hex.
struct THexHeights {
  int32_t centre = 0;
  std::array<int32_t, 6> corner{};
};
THexHeights HeightsOf(int32_t column, int32_t row) {
  const map::TPoint n = map::hex2node(column, row);
  THexHeights h;
  h.centre = NodeHeight(n.x, n.y);
  for (size_t k = 0; k < 6; ++k) h.corner[k] = NodeHeight(n.x + kCornerNodeColumn[k], n.y + kCornerNodeRow[k]);
  return h;
}

// The 16-bit value a range mark is shown in (0: none).
uint16_t RangeMarkPixel(uint8_t mark) {
  switch (mark) {
    case 1: return 0x0FFF;
    case 2: return 0xFFF8;
    case 4:
    case 16: return 0xF800;
    case 8:
    case 32: return 0x001F;
    default: return 0;
  }
}

char HexDigit(int32_t v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10); }

}  // namespace

void TInfoOverlay::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns with the old pixels still in place, which is why Draw clears the
  // bitmap itself.
  if (bitmap_.width == width && bitmap_.height == height) return;
  bitmap_.width = width;
  bitmap_.height = height;
  bitmap_.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

// Prepares the overlay without drawing, with the number labels off. The counts stored here are
// provisional: a width of 800 at zoom 1 gives 57 x 2 + 1 = 115 columns, and the first Draw with a
// map replaces them.
void TInfoOverlay::Create(const TOverlayView& view) {
  info_label_mode = -1;
  map::TMapViewState& s = map::MapViewData.MapViewState;
  s.visible_columns = (view.width * view.zoom / 14) * 2 + 1;
  s.visible_rows = view.height * view.zoom / 12 + 10;
  view_ = view;
  Resize(view.width + 2 * kMarginX, view.height + 2 * kMarginY);
}

// Clips each pixel, so the drawing methods may pass coordinates outside the bitmap.
void TInfoOverlay::Plot(int32_t x, int32_t y, uint16_t colour) {
  if (x < 0 || y < 0 || x >= bitmap_.width || y >= bitmap_.height) return;
  bitmap_.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap_.width) + static_cast<size_t>(x)] = colour;
}

// Steps from start to end with an integer error term, in any direction. The end pixel is left out,
// so a chain of lines draws each joint once, and a line with equal ends draws nothing.
void TInfoOverlay::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour) {
  const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int32_t error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    Plot(x0, y0, colour);
    const int32_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void TInfoOverlay::Text(std::string_view text, int32_t x, int32_t y, uint16_t colour) {
  ForEachOverlayTextPixel(text, x, y, [&](int32_t px, int32_t py) { Plot(px, py, colour); });
}

void TInfoOverlay::Draw(const TOverlayView& view) {
  map::TMapViewState& s = map::MapViewData.MapViewState;
  s.overlay_request = false;
  view_ = view;
  Resize(view.width + 2 * kMarginX, view.height + 2 * kMarginY);
  std::fill(bitmap_.pixels.begin(), bitmap_.pixels.end(), 0);
  if (map::MapModel.CurrentMap == nullptr) return;
  const int32_t covered_width = view.width * view.zoom, covered_height = view.height * view.zoom;
  first_row_ = view.origin_y / kHexPitchY;
  first_column_ = view.origin_x / kHexPitchX;
  visible_columns_ = covered_width / kHexPitchX + 1;
  visible_rows_ = covered_height / kHexPitchY + 1;
  s.first_row = first_row_;
  s.first_column = first_column_;
  s.visible_columns = visible_columns_;
  s.visible_rows = visible_rows_;
  const auto each_hex = [&](auto&& pass) {
    for (int32_t row = first_row_; row <= first_row_ + visible_rows_; ++row) {
      // Each row lies 14 pixels, half a hex pitch, further left, so the first column moves right
      // by one every two rows: from column 0, row 4 starts at column 2, where 28 x 2 - 14 x 4 = 0.
      const int32_t first = first_column_ + (row + 1) / 2;
      for (int32_t column = first; column <= first + visible_columns_; ++column)
        if (map::hex_in_map(column, row)) pass(column, row);
    }
  };
  const map::TEditorMapSettings& layers = map::MapModel.EditorMapSettings;
  // HideOverlay1 governs everything but the water lines, which have their own switch; that is why
  // the method returns only after WaterPass.
  const bool info = !layers.HideOverlay1;
  if (info && grid_visible) each_hex([&](int32_t c, int32_t r) { OutlinePass(c, r); });
  if (!layers.HideOverlay2) each_hex([&](int32_t c, int32_t r) { WaterPass(c, r); });
  if (!info) return;
  if (selection_shown)
    each_hex([&](int32_t c, int32_t r) {
      if (map::Hex(c, r).selection & 1) FillSelectedHex(c, r);
    });
  each_hex([&](int32_t c, int32_t r) {
    if (map::Hex(c, r).overlay_mark != 0) FillHexStipple(c, r, map::Hex(c, r).overlay_mark);
  });
  const uint16_t unreachable = Canvas(255, 16, 16);
  each_hex([&](int32_t c, int32_t r) {
    if (map::Hex(c, r).blocked == 0) return;
    const int32_t x = kHexPitchX * c - 14 * r - view_.origin_x + kMarginX;
    const int32_t y = kHexPitchY * r - view_.origin_y + kMarginY - HeightsOf(c, r).centre;
    Line(x - 5, y - 5, x + 5, y + 5, unreachable);
    Line(x + 5, y - 5, x - 5, y + 5, unreachable);
  });
  if (info_label_mode != -1) {
    const uint16_t white = White();
    each_hex([&](int32_t c, int32_t r) {
      const int32_t value = map::Hex(c, r).debug_value;
      // Bit 0 of the mode shows zero values too, and bit 1 selects two hex digits: 175 reads AF in
      // mode 2 and 175 in mode 0. Hex labels keep only the low 8 bits.
      if (value == 0 && (info_label_mode & 1) == 0) return;
      std::string text;
      if (info_label_mode & 2) {
        text = {HexDigit((value >> 4) & 15), HexDigit(value & 15)};
      } else {
        text = std::to_string(value);
      }
      const int32_t x = kHexPitchX * c - 14 * r - view_.origin_x + kMarginX;
      const int32_t y = kHexPitchY * r - view_.origin_y + kMarginY - HeightsOf(c, r).centre;
      Text(text, x - 4, y - 8, white);
    });
  }
  // Uses the same pixel pattern as the area marks, so a range mark replaces the area colour of its
  // hex, while the selection's pattern stays visible.
  each_hex([&](int32_t c, int32_t r) {
    const uint16_t mark = RangeMarkPixel(map::Hex(c, r).overlay_code);
    if (mark != 0) FillHexStipple(c, r, mark);
  });
  NoBasePass();
}

void TInfoOverlay::OutlinePass(int32_t column, int32_t row) {
  const THexHeights h = HeightsOf(column, row);
  const int32_t z = view_.zoom;
  const uint8_t slope = map::Hex(column, row).slope;
  // Sides run 0..5; the test on the low bits keeps 6 and 7 from indexing past the corner tables.
  const bool slope_mark = slope_marks && slope >= kSlopeMarkLeast && (slope & 7) <= 5;
  const size_t l = slope & 7;
  const uint8_t steepness = (slope >> 3) & 31;
  // The two edge midpoints the slope mark joins (offsets from the centre, heights
  // included unless flat), each divided by the divisor.
  const auto midpoint = [&](size_t a, bool flat, int32_t divisor) {
    // Side 0 lies between corners 0 and 1: with divisor 2 its middle is 14 / 2 = 7 across and -18
    // / 2 = -9 down. Corner heights of 4 and 6 raise it to -28 / 2 = -14.
    const size_t b = (a + 1) % 6;
    const int32_t lift = flat ? 0 : h.corner[a] + h.corner[b];
    return std::pair<int32_t, int32_t>{(kCornerDx[a] + kCornerDx[b]) / divisor,
                                       (kCornerDy[a] + kCornerDy[b] - lift) / divisor};
  };
  if (!map::MapModel.EditorMapSettings.HideHeights) {
    int32_t x, y;
    if (z == 1) {
      x = kHexPitchX * column - 14 * row - view_.origin_x + kMarginX;
      y = kHexPitchY * row - view_.origin_y + kMarginY;
    } else {
      x = (kHexPitchX * column - 14 * row) / z - view_.origin_x / z + kMarginX;
      y = (kHexPitchY * row) / z - view_.origin_y / z + kMarginY;
    }
    const uint16_t silver = Silver();
    const int32_t centre_y = y - h.centre / z;
    // A small plus at the centre node.
    Line(x - 1, centre_y, x + 2, centre_y, silver);
    Line(x, centre_y - 1, x, centre_y + 2, silver);
    const uint16_t pen = z == 1 ? silver : Canvas(204, 204, 204);
    const auto corner = [&](size_t k) {
      return std::pair<int32_t, int32_t>{x + kCornerDx[k] / z, y + (kCornerDy[k] - h.corner[k]) / z};
    };
    // Starting at corner 5 closes the ring, and each line begins on the pixel the previous one
    // left out.
    auto from = corner(5);
    for (size_t k = 0; k < 6; ++k) {
      const auto to = corner(k);
      Line(from.first, from.second, to.first, to.second, pen);
      from = to;
    }
    if (slope_mark) {
      // Joins the middle of side l with that of the opposite side, three further round. The
      // divisor 2 * z halves the corner sum and applies the zoom in one step.
      const auto a = midpoint(l, false, 2 * z), b = midpoint((l + 3) % 6, false, 2 * z);
      uint16_t mark = silver;
      int32_t lines = 1;
      if (steepness >= kSteepSlope) {
        mark = Canvas(240, 64, 64);
        lines = 2;
      } else if (steepness >= kMidSlope) {
        mark = Canvas(240, 192, 64);
      }
      for (int32_t i = 0; i < lines; ++i)
        Line(x + a.first, y + a.second + i / z, x + b.first, y + b.second + i / z, mark);
    }
    return;
  }
  // Flat outlines.
  const uint16_t white = White();
  // With heights hidden, outlines are drawn at zoom 1 and 2 only, and the slope mark at zoom 1
  // only.
  if (z == 1) {
    const int32_t x = kHexPitchX * column - 14 * row - view_.origin_x + kMarginX;
    const int32_t y = kHexPitchY * row - view_.origin_y + kMarginY;
    Line(x - 1, y, x + 2, y, white);
    Line(x, y - 1, x, y + 2, white);
    for (size_t k = 0; k < 6; ++k) {
      const size_t from = (k + 5) % 6;
      Line(x + kCornerDx[from], y + kCornerDy[from], x + kCornerDx[k], y + kCornerDy[k], white);
    }
    if (slope_mark) {
      const auto a = midpoint(l, true, 2), b = midpoint((l + 3) % 6, true, 2);
      Line(x + a.first, y + a.second, x + b.first, y + b.second, white);
    }
  } else if (z == 2) {
    const int32_t x = (kHexPitchX * column - 14 * row) / 2 - view_.origin_x / 2 + kMarginX;
    const int32_t y = 9 * row - view_.origin_y / 2 + kMarginY;
    for (size_t k = 0; k < 6; ++k) {
      const size_t from = (k + 5) % 6;
      Line(x + kCornerDx[from] / 2, y + kCornerDy[from] / 2, x + kCornerDx[k] / 2, y + kCornerDy[k] / 2, white);
    }
  }
}

void TInfoOverlay::WaterPass(int32_t column, int32_t row) {
  const map::THexCell& cell = map::Hex(column, row);
  if (cell.height_level2 <= cell.height_level) return;
  const uint16_t pen = Canvas(128, 128, 255);
  // A hex's centre node on its water surface (screen position in the bitmap)
  // and the surface's height above the ground there.
  struct TSurface {
    int32_t x = 0, y = 0, depth = 0;
  };
  const auto surface = [&](int32_t c, int32_t r) {
    const map::TPoint n = map::hex2node(c, r);
    const map::TPoint p = map::node2pixel(n.x, n.y);
    TSurface s;
    s.depth = 2 * map::Hex(c, r).height_level2 - map::Node(n.x, n.y).height;
    s.x = p.x + kMarginX - view_.origin_x;
    // Raising the point by the depth puts it on the water surface; a negative depth means the
    // ground there stands above the water.
    s.y = p.y + kMarginY - view_.origin_y - s.depth;
    return s;
  };
  const TSurface p = surface(column, row);
  const int32_t e = p.depth;
  if (e >= 0) Line(p.x, p.y + e, p.x, p.y, pen);
  for (size_t i = 0; i < 6; ++i) {
    const int32_t nc = column + map::HexDirCol[i], nr = row + map::HexDirRow[i];
    if (!map::hex_in_map(nc, nr)) continue;
    const map::THexCell& neighbour = map::Hex(nc, nr);
    // The link to a flooded neighbour in directions 1 to 3 is left to that neighbour's own pass,
    // which reaches this hex from the opposite direction. Dry neighbours have no pass, so links to
    // them are drawn here in all directions.
    if (i >= 1 && i <= 3 && neighbour.height_level2 > neighbour.height_level) continue;
    const TSurface q = surface(nc, nr);
    const int32_t u = q.depth;
    if (e < 0 && u < 0) continue;
    const auto round = [](double v) { return static_cast<int32_t>(std::nearbyint(v)); };
    // This hex's end lies below ground, so the line stops where the depth, taken as linear, passes
    // zero. With e = -2 and u = 6, t = 6 / 8 = 0.75, three quarters of the way from q to p. The
    // signs differ, so u - e is above zero.
    if (e < 0) {
      const double t = static_cast<double>(u) / (u - e);
      Line(round(q.x + (p.x - q.x) * t), round(q.y + (p.y - q.y) * t), q.x, q.y, pen);
    } else if (u < 0) {
      const double t = static_cast<double>(e) / (e - u);
      Line(round(p.x + (q.x - p.x) * t), round(p.y + (q.y - p.y) * t), p.x, p.y, pen);
    } else {
      Line(p.x, p.y, q.x, q.y, pen);
    }
  }
}

// Fills the hex with one pixel in four, following its corner heights. With the flag set only odd x
// and even y are painted, otherwise even x and odd y, so patterns of different flags never share a
// pixel.
void TInfoOverlay::StippleBand(int32_t column, int32_t row, bool odd_x_even_y, uint16_t colour) {
  const THexHeights h = HeightsOf(column, row);
  const int32_t x_centre = kHexPitchX * column - 14 * row - view_.origin_x + kMarginX;
  const int32_t y_centre = kHexPitchY * row - view_.origin_y + kMarginY;
  const int32_t xl = x_centre - 14, yb = y_centre - 12;
  const int32_t t0 = yb - h.corner[0], c1 = yb + 6 - h.corner[1], c2 = yb + 18 - h.corner[2];
  const int32_t b3 = yb + 24 - h.corner[3], c4 = yb + 18 - h.corner[4], c5 = yb + 6 - h.corner[5];
  const auto column_span = [&](int32_t x, int32_t top, int32_t bottom) {
    if (x < 0 || x >= bitmap_.width) return;
    const bool x_odd = (x & 1) != 0;
    if (x_odd != odd_x_even_y) return;
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, bitmap_.height - 1); ++y) {
      const bool y_odd = (y & 1) != 0;
      if (y_odd == odd_x_even_y) continue;
      Plot(x, y, colour);
    }
  };
  // Each half is 14 columns wide, and its top and bottom run between two corners in 13 steps. On a
  // flat hex the upper left edge goes from yb + 6 at i = 0 to yb at i = 13. The column 14 right of
  // the centre is left to the next hex.
  for (int32_t i = 0; i <= 13; ++i) {
    column_span(xl + i, c5 - i * (c5 - t0) / 13, c4 + (b3 - c4) * i / 13);
    column_span(xl + 14 + i, t0 + i * (c1 - t0) / 13, b3 - i * (b3 - c2) / 13);
  }
}

void TInfoOverlay::FillHexStipple(int32_t column, int32_t row, uint16_t colour) {
  StippleBand(column, row, false, colour);
}

void TInfoOverlay::FillSelectedHex(int32_t column, int32_t row) {
  StippleBand(column, row, true, kSelectedHexPixel);
  const THexHeights h = HeightsOf(column, row);
  const int32_t x = kHexPitchX * column - 14 * row - view_.origin_x + kMarginX;
  const int32_t y = kHexPitchY * row - view_.origin_y + kMarginY;
  const uint16_t white = White();
  for (size_t i = 0; i < 6; ++i) {
    const int32_t nc = column + map::HexDirCol[i], nr = row + map::HexDirRow[i];
    // White borders go only on sides facing an unselected hex inside the map, so a group of
    // selected hexes gets one outer outline, open along the map's edge.
    if (!map::hex_in_map(nc, nr) || (map::Hex(nc, nr).selection & 1) != 0) continue;
    const size_t j = (i + 1) % 6;
    Line(x + kCornerDx[i], y + kCornerDy[i] - h.corner[i], x + kCornerDx[j], y + kCornerDy[j] - h.corner[j], white);
  }
}

void TInfoOverlay::NoBasePass() {
  const uint16_t colour = Canvas(255, 255, 16);
  const foundation::TRect& bounds = map::MapModel.CurrentMap->pixel_bounds;
  const int32_t z = view_.zoom;
  const int32_t count = simulation::WorldState.ObjectTableCount;
  for (int32_t n = 1; n <= count; ++n) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    // The cast below relies on is_building having passed. Objects not placed or off the map are
    // dropped before their position is used.
    if (!simulation::is_building(o) || o->placed == 0 || !map::hex_in_map(o->x, o->y)) continue;
    const auto* building = static_cast<const simulation::TQMBuilding*>(o);
    if (building->base != 0) continue;
    if (simulation::building_definition(building->druh).kind == simulation::kBuildingWall) continue;
    const map::TPoint p = map::hex2pixel(o->x, o->y);
    const std::string_view text = "NO BASE";
    const int32_t x = (bounds.Left - bounds.Left / z) + (p.x - view_.origin_x + visible_columns_) / z -
                      OverlayTextWidth(text) / 2;
    const int32_t y = (p.y - view_.origin_y + visible_rows_) / z - (bounds.Top - bounds.Top / z);
    Text(text, x, y, colour);
  }
}

// Copies the view's part of the last Draw, skipping the margins. Zero pixels leave the target as
// it is, which lets the map show through. row_of is called once per copied row and must return a
// row of at least the copied width.
void TInfoOverlay::Paste(const std::function<uint16_t*(int32_t row)>& row_of, int32_t width, int32_t height) const {
  const int32_t n = std::min(width, view_.width), m = std::min(height, view_.height);
  if (n <= 0 || m <= 0 || bitmap_.pixels.empty()) return;
  for (int32_t i = 0; i < m && kMarginY + i < bitmap_.height; ++i) {
    const uint16_t* source = &bitmap_.pixels[static_cast<size_t>(kMarginY + i) * static_cast<size_t>(bitmap_.width) +
                                             static_cast<size_t>(kMarginX)];
    uint16_t* row = row_of(i);
    for (int32_t j = 0; j < n && kMarginX + j < bitmap_.width; ++j)
      if (source[j] != 0) row[j] = source[j];
  }
}

// Draws through the overlay's own bitmap, so afterwards the bitmap, the view and the window counts
// in MapViewState are those of the whole map. Draw must run again with the window's view before
// the next Paste. Only grid_visible is put back.
graphics::TRgbImage TInfoOverlay::WholeMapPicture() {
  graphics::TRgbImage picture;
  if (map::MapModel.CurrentMap == nullptr) return picture;
  const foundation::TRect& bounds = map::MapModel.CurrentMap->pixel_bounds;
  TOverlayView whole;
  whole.origin_x = bounds.Left;
  whole.origin_y = bounds.Top;
  whole.width = bounds.Right - bounds.Left;
  whole.height = bounds.Bottom - bounds.Top;
  const bool grid = grid_visible;
  grid_visible = true;
  Draw(whole);
  grid_visible = grid;
  const int32_t w = whole.width, h = whole.height;
  picture.width = w;
  picture.height = h;
  picture.rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const graphics::RGB8 c = graphics::Unpack16(bitmap_.At(kMarginX + x, kMarginY + y));
      uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  // The registration marks, in red.
  const auto plot = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
    out[0] = 255;
    out[1] = 0;
    out[2] = 0;
  };
  const auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Horizontal and vertical only, the end pixel left out.
    const int32_t sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    // The end test needs both coordinates to match, so a slanted line with unequal sides would
    // step past its end.
    for (int32_t x = x0, y = y0; x != x1 || y != y1; x += sx, y += sy) plot(x, y);
  };
  line(20, 5, 20, 35);
  line(5, 20, 35, 20);
  line(0, 0, 100, 0);
  line(0, 0, 0, 100);
  line(w - 1, h - 1, w - 101, h - 1);
  line(w - 1, h - 1, w - 1, h - 101);
  return picture;
}

void TInfoOverlay::ExportOverlayBitmap(std::string_view file) {
  const graphics::TRgbImage picture = WholeMapPicture();
  if (picture.width <= 0 || picture.height <= 0) return;
  map::WriteEngineFile(file, graphics::WriteBitmap24(picture.width, picture.height, picture.rgb));
}

// Averages the colours of the flagged areas covering each hex: areas of red 200 and red 100 give
// 150. Every hex of the map is rewritten, so marks of areas removed or unflagged since the last
// run disappear; it has to run again after such a change.
void SumAreaColours() {
  if (map::MapModel.CurrentMap == nullptr) return;
  struct TSum {
    int32_t red = 0, green = 0, blue = 0, count = 0;
  };
  std::vector<TSum> sums(static_cast<size_t>(map::kMaxHexRows) * static_cast<size_t>(map::kHexRowCells));
  const auto at = [&](int32_t c, int32_t r) -> TSum& {
    return sums[static_cast<size_t>(r) * static_cast<size_t>(map::kHexRowCells) + static_cast<size_t>(c)];
  };
  for (int32_t n = 1; n <= map::MapModel.AreaCount; ++n) {
    const map::tarea& area = map::AreaAt(n);
    if (area.editor_flag == 0 || !area.mask) continue;
    const map::TAreaMask& mask = *area.mask;
    const int32_t red = area.colour & 0xFF, green = (area.colour >> 8) & 0xFF, blue = (area.colour >> 16) & 0xFF;
    for (int32_t y = 0; y < mask.height; ++y)
      for (int32_t x = 0; x < mask.width; ++x) {
        const int32_t c = mask.x0 + x, r = mask.y0 + y;
        if ((mask.data[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)] & 1) == 0 ||
            !map::hex_in_map(c, r))
          continue;
        TSum& s = at(c, r);
        s.red += red;
        s.green += green;
        s.blue += blue;
        ++s.count;
      }
  }
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    map::THexCell& cell = map::Hex(c, r);
    const TSum& s = at(c, r);
    if (s.count == 0) {
      cell.overlay_mark = 0;
      cell.overlay_red = cell.overlay_green = cell.overlay_blue = 0;
      return;
    }
    cell.overlay_red = static_cast<uint8_t>(s.red / s.count);
    cell.overlay_green = static_cast<uint8_t>(s.green / s.count);
    cell.overlay_blue = static_cast<uint8_t>(s.blue / s.count);
    // A black area still marks its hexes.
    cell.overlay_mark = std::max<uint16_t>(graphics::RGBTo16(cell.overlay_red, cell.overlay_green, cell.overlay_blue), 1);
  });
}

// Converts to 16-bit pixels once, so that DrawRect can copy them directly. The picture must hold
// three bytes per pixel.
void TTilesLayer::Load(const graphics::TRgbImage& picture) {
  picture_.width = picture.width;
  picture_.height = picture.height;
  picture_.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (size_t i = 0; i < picture_.pixels.size(); ++i)
    picture_.pixels[i] = graphics::Pack565(picture.rgb[i * 3], picture.rgb[i * 3 + 1], picture.rgb[i * 3 + 2]);
}

void TTilesLayer::DrawRect(graphics::layer16* target, const foundation::TRect& layer_rect) const {
  if (!Loaded() || target == nullptr) return;
  // The rectangle is cut to the picture and the target, so a picture smaller than the layer leaves
  // the rest untouched. Right and Bottom are exclusive.
  const int32_t right = std::min({layer_rect.Right, picture_.width, target->width});
  const int32_t bottom = std::min({layer_rect.Bottom, picture_.height, target->height});
  for (int32_t y = std::max(layer_rect.Top, 0); y < bottom; ++y) {
    // A float layer stores its rows rotated by its origin. Adding the height before the second
    // remainder keeps the result at 0 or above: height 100, origin -30 and y 10 give -20, then 80.
    const int32_t physical_y = target->is_float ? ((y + target->origin_y) % target->height + target->height) % target->height : y;
    uint16_t* row = target->Row(physical_y);
    for (int32_t x = std::max(layer_rect.Left, 0); x < right; ++x) {
      const int32_t physical_x = target->is_float ? ((x + target->origin_x) % target->width + target->width) % target->width : x;
      row[physical_x] = picture_.At(x, y);
    }
  }
}

}  // namespace editor
