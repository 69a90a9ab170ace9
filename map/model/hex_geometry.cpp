/*
 * Turns hexes and nodes into map pixels and bounding rectangles, and supplies the whole-number
 * rectangle arithmetic built around them. A position comes from a fixed linear formula, and the
 * node's height is then subtracted from y, so higher ground lies further up. Functions that read
 * heights need a loaded map and a cell inside it, while hex_screen_point and hex2rect fall back to
 * flat ground. The rectangle helpers work on plain numbers, except those for the view and the
 * layer, which read the view rectangle or origin at each call.
 */
#include "map/model/hex_geometry.h"

#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "map/model/editor_map_settings.h"
#include "map/model/map_grid.h"
#include "simulation/objects/hex_geometry.h"

namespace map {

namespace {

constexpr const char* kHexGeometryUnit = "U_drawutils";

// Tests only the overall column and row ranges, not the per-row column limits that node_in_map
// adds. It reads CurrentMap unchecked.
bool InNodeRanges(int32_t x, int32_t y) {
  const TMapGrid& g = *MapModel.CurrentMap;
  return x >= g.first_node_col && x <= g.last_node_col && y >= g.first_node_row && y <= g.last_node_row;
}

// Node height, 0 while the editor hides heights.
int32_t ShownHeight(int32_t x, int32_t y) {
  // The null test must come before node_in_map, which dereferences CurrentMap.
  if (MapModel.EditorMapSettings.HideHeights || MapModel.CurrentMap == nullptr || !node_in_map(x, y)) return 0;
  return Node(x, y).height;
}

}  // namespace

// A corner node is on the border when one of three nodes around it falls outside the node ranges.
// On flat ground these lie straight above, lower left and lower right for kNodeCornerA, and upper
// left, straight below and upper right for kNodeCornerB.
bool node_on_border(int32_t x, int32_t y) {
  QUEL_ASSERT(node_in_map(x, y), "node_on_border: invalid node", kHexGeometryUnit);
  switch (Node(x, y).kind) {
    case kNodeCornerA:
      return !(InNodeRanges(x, y - 1) && InNodeRanges(x - 1, y) && InNodeRanges(x + 1, y + 1));
    case kNodeCornerB:
      return !(InNodeRanges(x - 1, y - 1) && InNodeRanges(x, y + 1) && InNodeRanges(x + 1, y));
    case kNodeCentre:
      return false;
    case kNodeBorderA:
    case kNodeBorderB:
      return true;
    default:
      foundation::AssertFail("node_on_border: node of no kind", kHexGeometryUnit, __LINE__);
  }
}

bool hex_on_map(int32_t column, int32_t row) { return MapModel.CurrentMap != nullptr && hex_in_map(column, row); }

TPoint hex_screen_point(int32_t column, int32_t row) {
  return hex_on_map(column, row) ? hex2pixel(column, row) : hex2pixel_flat(column, row);
}

// For example, hex (3, 2) gives x = 84 - 28 = 56 and y = 36 less the height. Its centre node (5,
// 6) gives the same point through the node formulas: 14 * 5 - 14 = 56 and 72 - 30 - 6 = 36.
TPoint hex2pixel(int32_t column, int32_t row) {
  QUEL_ASSERT(hex_in_map(column, row), "hex2pixel: hex outside the map", kHexGeometryUnit);
  const TPoint n = hex2node(column, row);
  return {28 * column - 14 * row, 18 * row - Node(n.x, n.y).height};
}

TPoint node2pixel(int32_t node_column, int32_t node_row) {
  QUEL_ASSERT(node_in_map(node_column, node_row), "invalid node", kHexGeometryUnit);
  return {nodex2pixel(node_column), node2y(node_column, node_row)};
}

TPoint node2pixel_assert(int32_t node_column, int32_t node_row) {
  QUEL_ASSERT(node_in_map(node_column, node_row), "", kHexGeometryUnit);
  return {nodex2pixel(node_column), node2y(node_column, node_row)};
}

// The node grid is slanted: a row down adds 12 to y, a column to the right takes off 6. Callers
// must first make sure that the node exists, as node2pixel and node2rect do.
int32_t node2y(int32_t node_column, int32_t node_row) {
  return 12 * node_row - 6 * node_column - Node(node_column, node_row).height - 6;
}

TRect node2rect(int32_t node_column, int32_t node_row) {
  if (MapModel.CurrentMap == nullptr || !node_in_map(node_column, node_row))
    throw foundation::EQuelError("node2rect, bad node!");
  const TPoint p{nodex2pixel(node_column), node2y(node_column, node_row)};
  return {p.x - 30, p.y - 45, p.x + 30, p.y + 20};
}

// Works without a map and for hexes off it, since ShownHeight then answers 0. Top looks at the
// three upper corners and Bottom at the three lower ones. Hex (3, 2) on flat ground gives (42, 24,
// 70, 48); raising its top corner by 20 moves Top to 36 - 12 - 20 = 4.
TRect hex2rect(int32_t column, int32_t row) {
  const TPoint b = hex_base_node(column, row);
  const int32_t cx = 28 * column - 14 * row, cy = 18 * row;
  TRect r;
  r.Left = cx - 14;
  r.Right = cx + 14;
  r.Top = imin(imin(cy - 6 - ShownHeight(b.x, b.y), cy - 12 - ShownHeight(b.x + 1, b.y)),
               cy - 6 - ShownHeight(b.x + 2, b.y + 1));
  r.Bottom = imax(imax(cy + 6 - ShownHeight(b.x, b.y + 1), cy + 12 - ShownHeight(b.x + 1, b.y + 2)),
                  cy + 6 - ShownHeight(b.x + 2, b.y + 2));
  return r;
}

TRect hex2layer_rect(int32_t column, int32_t row) {
  TRect r = hex2rect(column, row);
  map2layer_rect(r);
  return r;
}

// The result is not cut to the map, so callers must expect nodes that do not exist. The rectangle
// (0, 0, 280, 180) gives x = 1 and y = 1, hence columns 0 to 24 and rows -1 to 31.
TNodeRange rect2node_range(const TRect& r) {
  // Pascal div truncates toward zero, as C++ does.
  const int32_t x = (r.Left + 14) / 14;
  // Solves the node2y formula for the row at height 0, in the column found at the left edge.
  const int32_t y = (r.Top + 6 * x + 6) / 12;
  TNodeRange n;
  n.first_column = x - 1;
  n.first_row = y - 2;
  n.last_column = (r.Right + 14) / 14 + 3;
  n.last_row = y + 2 * ((r.Bottom - r.Top) / 18 + 1) + 8;
  return n;
}

// Multiplying before dividing keeps the fraction: 10 becomes 140 / 9 = 15, where dividing first
// would give 14.
void ScaleSmallVersionCoords(int32_t& x, int32_t& y, bool flag) {
  if (!flag) return;
  x = x * 14 / 9;
  y = y * 12 / 8;
}

// The sides are widened before the product, which could overflow 32 bits. An inverted rectangle
// does not count as empty: NullRect has area 1.
int64_t rect_area(const TRect& r) {
  return std::llabs(static_cast<int64_t>(r.Bottom - r.Top) * static_cast<int64_t>(r.Right - r.Left));
}

bool rect_is_crazy(const TRect& r) {
  return coord_is_crazy(r.Left) || coord_is_crazy(r.Top) || coord_is_crazy(r.Right) || coord_is_crazy(r.Bottom);
}

bool rect_inside(const TRect& a, const TRect& b) {
  return a.Left >= b.Left && a.Right <= b.Right && a.Top >= b.Top && a.Bottom <= b.Bottom;
}

// Rectangles that merely share an edge do not overlap, because the comparisons are strict.
bool rects_overlap(const TRect& a, const TRect& b) {
  if (a.Right < a.Left || b.Right < b.Left) return false;
  return a.Top < b.Bottom && a.Left < b.Right && b.Left < a.Right && b.Top < a.Bottom;
}

bool rect_inside_view(const TRect& r) { return rect_inside(r, foundation::GetViewRect()); }
bool rect_touches_view(const TRect& r) { return rects_overlap(r, foundation::GetViewRect()); }
void clip_rect_to_view(TRect& r) { clip_rect(r, foundation::GetViewRect()); }

// If the two lie apart, a comes out inverted: 0..10 cut to 20..30 leaves Left 20 and Right 10.
void clip_rect(TRect& a, const TRect& b) {
  if (a.Left < b.Left) a.Left = b.Left;
  if (a.Top < b.Top) a.Top = b.Top;
  if (a.Right > b.Right) a.Right = b.Right;
  if (a.Bottom > b.Bottom) a.Bottom = b.Bottom;
}

void rect_union(const TRect& a, const TRect& b, TRect& out) {
  out = {imin(a.Left, b.Left), imin(a.Top, b.Top), imax(a.Right, b.Right), imax(a.Bottom, b.Bottom)};
}

// out is written before the areas of a and b are read, so it must not be either of them. Two 10 x
// 10 squares side by side merge (200 against 200); with a gap of 5 between them they do not (200
// against 250).
bool rect_merge_worthwhile(const TRect& a, const TRect& b, TRect& out) {
  rect_union(a, b, out);
  return rect_area(a) + rect_area(b) >= rect_area(out);
}

// The + 1 keeps Right and Bottom exclusive. Starting from EmptyBoundsRect, cell (4, 7) gives (4,
// 7, 5, 8).
void rect_include_cell(TRect& r, int32_t x, int32_t y) {
  r.Left = imin(r.Left, x);
  r.Right = imax(r.Right, x + 1);
  r.Top = imin(r.Top, y);
  r.Bottom = imax(r.Bottom, y + 1);
}

// The quarters share their middle edges, so they neither overlap nor leave a gap. With an odd size
// the right or bottom part gets the extra pixel: a width of 5 splits into 2 and 3.
void rect_quarter(const TRect& r, int32_t quarter, TRect& out) {
  const int32_t mx = r.Left + (r.Right - r.Left) / 2, my = r.Top + (r.Bottom - r.Top) / 2;
  switch (quarter) {
    case 0: out = {r.Left, r.Top, mx, my}; break;
    case 1: out = {mx, r.Top, r.Right, my}; break;
    case 2: out = {r.Left, my, mx, r.Bottom}; break;
    case 3: out = {mx, my, r.Right, r.Bottom}; break;
    default: foundation::AssertFail("rect_quarter: no such quarter", kHexGeometryUnit, __LINE__);
  }
}

void offset_rect(TRect& r, int32_t dx, int32_t dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

void offset_rect_to(const TRect& r, int32_t dx, int32_t dy, TRect& out) {
  out = r;
  offset_rect(out, dx, dy);
}

void inflate_rect(TRect& r, int32_t n) {
  r.Left -= n;
  r.Top -= n;
  r.Right += n;
  r.Bottom += n;
}

// Uses the view origin of the moment, so layer2map_rect restores the rectangle only while the view
// has not moved.
void map2layer_rect(TRect& r) { offset_rect(r, -foundation::GameTables.MapView.x, -foundation::GameTables.MapView.y); }
void map2layer_rect_to(const TRect& r, TRect& out) {
  out = r;
  map2layer_rect(out);
}
void layer2map_rect(TRect& r) { offset_rect(r, foundation::GameTables.MapView.x, foundation::GameTables.MapView.y); }
void layer2map_rect_to(const TRect& r, TRect& out) {
  out = r;
  layer2map_rect(out);
}

// (3, 4, 9, 11) becomes (4, 4, 8, 10). A side one pixel long shrinks to nothing.
void even_rect_inward(TRect& r) {
  if (r.Left & 1) ++r.Left;
  if (r.Top & 1) ++r.Top;
  if (r.Right & 1) --r.Right;
  if (r.Bottom & 1) --r.Bottom;
}

}  // namespace map
