// Hex and node geometry: positions in map pixels, bounding rectangles, the map
// bounds tests and the rectangle helpers every drawer, the fog, the simulation,
// the scripts and the editor use.
//
// The centre of hex (c, r) lies at (28c - 14r, 18r) before heights; its base node
// is (2c - r, c + r) and its centre node (2c - r + 1, c + r + 1). Node (nx, ny) of
// height h lies at (14nx - 14, 12ny - 6nx - h - 6). The six directions run
// clockwise from the upper right neighbour with the steps HexDirCol / HexDirRow;
// the same steps applied to a node give its six neighbour nodes, and applied to a
// centre node its six corners (top, upper right, lower right, bottom, lower left,
// upper left).
//
// Distances in world units (sight, reach, effect radii) measure a hex step as
// kHexWorldWidth: a column is 86 units wide, a row 75 high and shifted by 43.
//
// The world simulation's hex helpers are this geometry under other names:
// hex_to_node is hex2node, hex_out_of_map is "no map or not hex_in_map",
// node_out_of_map is "no map or not node_in_map"; its hex2pixel and node2pixel
// are these.
//
// Rectangles are (Left, Top, Right, Bottom), Right and Bottom exclusive.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/process_helpers.h"
#include "foundation/rect.h"
#include "map/model/map_grid.h"
#include "simulation/objects/hex_geometry.h"

namespace map {

using foundation::TRect;

// The direction steps and their wrap: the world's, under the map's names.
using simulation::HexDirCol;
using simulation::HexDirRow;
using simulation::WrapHexDir;

// The start of a bounds union (every rectangle enlarges it) and the null rectangle.
inline constexpr TRect EmptyBoundsRect{100000000, 100000000, -100000000, -100000000};
inline constexpr TRect NullRect{0, 0, -1, -1};  // edges inverted: holds nothing
// How far the map's picture reaches beyond its outermost hex centres: its pixel
// bounds, and the origin at map pixel (-kMapMarginX, -kMapMarginY) of its ground,
// terrain section and water pictures.
inline constexpr int32_t kMapMarginX = 56;
inline constexpr int32_t kMapMarginY = 96;

// World units of the hex grid (see the banner): the world's, under the map's name.
using simulation::kHexWorldRowHeight;
using simulation::kHexWorldRowShift;
using simulation::kHexWorldWidth;

// The integer minimum and maximum of the map's code are foundation's.
using foundation::imax;
using foundation::imin;

// --- Bounds tests (a map must exist) -------------------------------------------------
// Whether the map holds the hex, the node.
inline bool hex_in_map(int32_t column, int32_t row) {
  const TMapGrid& g = *MapModel.CurrentMap;
  if (row < g.first_row || row > g.last_row) return false;
  return column >= g.first_column[static_cast<size_t>(row)] && column <= g.last_column[static_cast<size_t>(row)];
}
inline bool node_in_map(int32_t node_column, int32_t node_row) {  // The node grid's rows and columns.
  const TMapGrid& g = *MapModel.CurrentMap;
  if (node_column < g.first_node_col || node_column > g.last_node_col || node_row < g.first_node_row ||
      node_row > g.last_node_row)
    return false;
  return node_column >= g.first_node_column[static_cast<size_t>(node_row)] &&
         node_column <= g.last_node_column[static_cast<size_t>(node_row)];
}
// Whether a node lies on the outside of the node grid; the node must exist.
bool node_on_border(int32_t node_column, int32_t node_row);
// Whether a map is loaded and holds the hex.
bool hex_on_map(int32_t column, int32_t row);

// --- Positions -----------------------------------------------------------------------
// A hex, a node or a pixel: the world's one position type.
using simulation::TPoint;

// The centre node of a hex: the world's hex_to_node under the map's name.
inline TPoint hex2node(int32_t column, int32_t row) { return simulation::hex_to_node(column, row); }
// The base (upper left corner) node of a hex.
inline TPoint hex_base_node(int32_t column, int32_t row) { return {2 * column - row, column + row}; }
// The hex centre with the centre node's height; the hex must be in the map.
TPoint hex2pixel(int32_t column, int32_t row);
// The hex centre without heights.
inline TPoint hex2pixel_flat(int32_t column, int32_t row) { return {28 * column - 14 * row, 18 * row}; }
// Where an object on the hex stands on the screen: hex2pixel on the loaded map,
// the flat point for a hex off it or without a map.
TPoint hex_screen_point(int32_t column, int32_t row);
// The node's pixel; the node must exist (assertion "invalid node").
TPoint node2pixel(int32_t node_column, int32_t node_row);
// node2pixel under its other name.
TPoint node2pixel_assert(int32_t node_column, int32_t node_row);
// The x of a node column.
inline int32_t nodex2pixel(int32_t node_column) { return 14 * node_column - 14; }
// The y part with the node's height; no check.
int32_t node2y(int32_t node_column, int32_t node_row);
// (x - 30, y - 45, x + 30, y + 20) around the node's pixel; "node2rect, bad node!"
// for a node that does not exist.
TRect node2rect(int32_t node_column, int32_t node_row);
// The hex's bounding rectangle with its corner heights (map pixels; heights taken as
// 0 while the editor hides them); hex2layer_rect the same minus the view origin.
TRect hex2rect(int32_t column, int32_t row);
TRect hex2layer_rect(int32_t column, int32_t row);

// The node range whose pictures can reach a map-pixel rectangle.
struct TNodeRange {
  int32_t first_column = 0;
  int32_t first_row = 0;
  int32_t last_column = 0;
  int32_t last_row = 0;
};
// That range for a rectangle.
TNodeRange rect2node_range(const TRect& r);
// Positions stored for maps of the small scale: x * 14 div 9, y * 12 div 8.
void ScaleSmallVersionCoords(int32_t& x, int32_t& y, bool flag);

// --- Rectangle helpers ---------------------------------------------------------------
// The area (never negative).
int64_t rect_area(const TRect& r);
// r is the unchanged start of a bounds union.
inline bool rect_is_empty_bounds(const TRect& r) { return r == EmptyBoundsRect; }
// r is the null rectangle.
inline bool rect_is_null(const TRect& r) { return r == NullRect; }
// The two are equal.
inline bool rects_equal(const TRect& a, const TRect& b) { return a == b; }
// A coordinate beyond 100000 either way, a rectangle with one: a sign of a fault.
inline bool coord_is_crazy(int32_t v) { return v > 100000 || v < -100000; }
// One of r's edges is beyond 100000 either way.
bool rect_is_crazy(const TRect& r);
// a lies inside b.
bool rect_inside(const TRect& a, const TRect& b);
// a and b overlap (a rectangle with Right below Left overlaps nothing).
bool rects_overlap(const TRect& a, const TRect& b);
// The same against the current map view rectangle.
bool rect_inside_view(const TRect& r);
bool rect_touches_view(const TRect& r);
// r cut to the map view, a cut to b.
void clip_rect_to_view(TRect& r);
void clip_rect(TRect& a, const TRect& b);
// The smallest rectangle holding both.
void rect_union(const TRect& a, const TRect& b, TRect& out);
// out := the union; true when it is no larger than the two areas together.
bool rect_merge_worthwhile(const TRect& a, const TRect& b, TRect& out);
// r grown to hold the cell (x, y).
void rect_include_cell(TRect& r, int32_t x, int32_t y);
// The point lies in r.
inline bool point_in_rect(int32_t x, int32_t y, const TRect& r) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}
// Quarter 0 top left, 1 top right, 2 bottom left, 3 bottom right; others assert.
void rect_quarter(const TRect& r, int32_t quarter, TRect& out);
// r moved by (dx, dy), in place or into out.
void offset_rect(TRect& r, int32_t dx, int32_t dy);
void offset_rect_to(const TRect& r, int32_t dx, int32_t dy, TRect& out);
// r grown by n on every side.
void inflate_rect(TRect& r, int32_t n);
// Map pixels to layer pixels (minus the view origin) and back, in place or into out.
void map2layer_rect(TRect& r);
void map2layer_rect_to(const TRect& r, TRect& out);
void layer2map_rect(TRect& r);
void layer2map_rect_to(const TRect& r, TRect& out);
// An odd Left or Top moves in by 1, an odd Right or Bottom moves in by 1.
void even_rect_inward(TRect& r);
// The darkened half of a 512-entry palette.
inline const uint16_t* palette_second_half(const uint16_t* palette) { return palette + 256; }

}  // namespace map
