/*
 * Divides the ground around each map node between the fog states of the hexes that meet there and
 * writes the result into a fog buffer. BuildFogShapes comes first, once the map's nodes have their
 * kinds and positions: it stores a table index in the nodes and builds the masks of each distinct
 * shape. DrawNodeFog then takes a node's index, asks NodeFogStates for the three states, lets
 * FogNodeMask turn them into cells and copies the part inside the target. The table lives in the
 * map view's record, so the indexes held by nodes are good only until it is emptied or rebuilt.
 */
#include "map/view/fog_shapes.h"

#include <algorithm>
#include <map>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "map/model/map_grid.h"
#include "map/view/screen_sectors.h"
#include "map/view/view_frame.h"

namespace map {

namespace {

constexpr const char* kFogShapesUnit = "U_fognodes";
constexpr const char* kCurveUnit = "U_TriDraw";
constexpr int32_t kMaskTop = -20;
constexpr int32_t kMaskBottom = 20;  // the last row

// The shapes, in the map view's owner record.
std::vector<TFogShape>& shapes = MapViewData.FogShapes;

// mid(u, v) = u + (v - u) div 2, the division rounding to zero.
int32_t Mid(int32_t u, int32_t v) { return u + (v - u) / 2; }

int32_t NodeY(int32_t column, int32_t row) { return node2y(column, row); }

// Cells run down one column before the next begins: (-7, -20) is cell 0, (-7, -19) is cell 1 and
// (7, 20) is 14 * 41 + 40 = 614, the last of 615. Callers must keep x and y in range, as nothing
// is checked here.
int32_t MaskIndex(int32_t x, int32_t y) { return (x + 7) * kFogMaskRows + (y + 20); }

// The shape geometry of a node, relative to its pixel, before the table lookup.
struct TShapeGeometry {
  uint8_t type = 0;
  TRect rect;
  std::array<TPoint, 4> p{};
};

// Works in absolute map pixels first and makes the result relative at the end, so that nodes in
// different places with the same slopes around them come out equal and can share a shape. The
// node's kind must agree with its place on or off the map's edge.
TShapeGeometry NodeGeometry(int32_t c, int32_t r) {
  const TNodeCell& node = Node(c, r);
  const bool border = node_on_border(c, r);
  TShapeGeometry g;
  g.type = node.kind;
  const int32_t X = nodex2pixel(c);
  const int32_t Y = NodeY(c, r);
  int32_t top = 0, bottom = 0;
  switch (node.kind) {
    case kNodeCornerA:
      QUEL_ASSERT(!border, "fog shape: corner node on the map's edge", kFogShapesUnit);
      // Points 0 to 2 run from left to right through the node and point 3 lies above it; all but
      // the node itself are halfway to a neighbour. Mid rounds towards its first argument, Mid(5,
      // 2) = 4 but Mid(2, 5) = 3, so swapping arguments can move an edge by a pixel.
      g.p = {TPoint{X - 7, Mid(Y, NodeY(c - 1, r))}, TPoint{X, Y}, TPoint{X + 7, Mid(Y, NodeY(c + 1, r + 1))},
             TPoint{X, Mid(NodeY(c, r - 1), Y)}};
      top = g.p[3].y;
      bottom = std::max({g.p[0].y, g.p[1].y, g.p[2].y});
      break;
    case kNodeBorderA:
      QUEL_ASSERT(border, "fog shape: edge node inside the map", kFogShapesUnit);
      // Fixed offsets take the place of the halfway points, so no neighbouring node is read at the
      // map's edge.
      g.p = {TPoint{X - 7, Y + 3}, TPoint{X, Y}, TPoint{X + 7, Y + 3}, TPoint{X, Y - 6}};
      top = Y - 6;
      bottom = Y + 3;
      break;
    case kNodeCornerB:
      QUEL_ASSERT(!border, "fog shape: corner node on the map's edge", kFogShapesUnit);
      // The upside-down counterpart of corner A: point 3 now lies below the node, so the bottom
      // comes from it and the top from the other three.
      g.p = {TPoint{X - 7, Mid(Y, NodeY(c - 1, r - 1))}, TPoint{X, Y}, TPoint{X + 7, Mid(Y, NodeY(c + 1, r))},
             TPoint{X, Mid(Y, NodeY(c, r + 1))}};
      top = std::min({g.p[0].y, g.p[1].y, g.p[2].y});
      bottom = g.p[3].y;
      break;
    case kNodeBorderB:
      QUEL_ASSERT(border, "fog shape: edge node inside the map", kFogShapesUnit);
      g.p = {TPoint{X - 7, Y - 3}, TPoint{X, Y}, TPoint{X + 7, Y - 3}, TPoint{X, Y + 6}};
      top = Y - 3;
      bottom = Y + 6;
      break;
    case kNodeCentre: {
      QUEL_ASSERT(!border, "fog shape: centre node on the map's edge", kFogShapesUnit);
      const int32_t up = NodeY(c, r - 1), down = NodeY(c, r + 1);
      // The top is the same maximum that a corner A node at (c, r - 1) takes as its bottom, and
      // the bottom the same minimum that a corner B node at (c, r + 1) takes as its top. The
      // centre thus fills the gap between them without overlap; a change to one formula has to be
      // made in the other too.
      top = std::max({Mid(up, NodeY(c - 1, r - 1)), up, Mid(up, NodeY(c + 1, r))});
      bottom = std::min({Mid(down, NodeY(c - 1, r)), down, Mid(down, NodeY(c + 1, r + 1))});
      g.p = {TPoint{X - 7, top}, TPoint{X, top}, TPoint{X + 7, bottom}, TPoint{X, bottom}};
      break;
    }
    default:
      foundation::AssertFail("fog shape: unknown node type", kFogShapesUnit, __LINE__);
  }
  g.rect = TRect{X - 7, top, X + 7, bottom};
  // The test has to see the rectangle before clamping, since afterwards its values lie within
  // -20..20 whatever went in.
  QUEL_ASSERT(!rect_is_crazy(g.rect), "fog shape: rectangle out of range", kFogShapesUnit);
  // Relative to the node; steep ground is clamped into the mask and curve grids.
  g.rect = TRect{-7, std::clamp(top - Y, kMaskTop, kMaskBottom), 7, std::clamp(bottom - Y, kMaskTop, kMaskBottom)};
  // The node itself becomes (0, 0), so point 1 is the origin for the corner and border kinds.
  for (TPoint& q : g.p) q = TPoint{q.x - X, std::clamp(q.y - Y, -kCurveLimit, kCurveLimit)};
  return g;
}

using TShapeKey = std::array<int32_t, 13>;

// One entry for the type, four for the rectangle and eight for the points make 13. A centre's
// points follow from its top and bottom, so they stay zero in the key.
TShapeKey KeyOf(const TShapeGeometry& g) {
  TShapeKey k{g.type, g.rect.Left, g.rect.Top, g.rect.Right, g.rect.Bottom};
  if (g.type != kNodeCentre) {
    for (int32_t i = 0; i < 4; ++i) {
      k[static_cast<size_t>(5 + 2 * i)] = g.p[static_cast<size_t>(i)].x;
      k[static_cast<size_t>(6 + 2 * i)] = g.p[static_cast<size_t>(i)].y;
    }
  }
  return k;
}

// One step of a mask: the curve ('A'..'C', or 0 for none), the cut and base states
// and whether the region is filled with the base state first.
struct TMaskStep {
  char curve;
  // The state written to the cells the curve cuts; base goes to the others and is used only when
  // fill is set.
  uint8_t cut;
  uint8_t base;
  bool fill;
};
struct TMaskRecipe {
  // The states a, b, c as decimal digits, so (1, 0, 2) is 102. The mask index of the same triple
  // counts in threes instead: 1 * 9 + 0 * 3 + 2 = 11.
  int32_t code;
  TMaskStep first;
  TMaskStep second;  // curve 0: none
};

// Where two states are equal, the curve of the odd one cuts it out of the other: for 11, a = 0 is
// cut by curve A from a base of 1. With three different states the base is 1 and the 0 and the 2
// are cut from it in turn, except for 210, which is 1 throughout. The 24 triples that are not
// uniform each need an entry, or RecipeOf fails.
constexpr TMaskRecipe kRecipes[] = {
    {1, {'C', 1, 0, true}, {}},    {2, {'C', 2, 0, true}, {}},    {10, {'B', 1, 0, true}, {}},
    {11, {'A', 0, 1, true}, {}},   {12, {'A', 0, 1, true}, {'C', 2, 1, false}},
    {20, {'B', 2, 0, true}, {}},   {21, {'A', 0, 1, true}, {'B', 2, 1, false}},
    {22, {'A', 0, 2, true}, {}},   {100, {'A', 1, 0, true}, {}},  {101, {'B', 0, 1, true}, {}},
    {102, {'B', 0, 1, true}, {'C', 2, 1, false}},
    {110, {'C', 0, 1, true}, {}},  {112, {'C', 2, 1, true}, {}},
    {120, {'C', 0, 1, true}, {'B', 2, 1, false}},
    {121, {'B', 2, 1, true}, {}},  {122, {'A', 1, 2, true}, {}},  {200, {'A', 2, 0, true}, {}},
    {201, {'B', 0, 1, true}, {'A', 2, 1, false}},
    {202, {'B', 0, 2, true}, {}},  {210, {0, 1, 1, true}, {}},    {211, {'A', 2, 1, true}, {}},
    {212, {'B', 1, 2, true}, {}},  {220, {'C', 0, 2, true}, {}},  {221, {'C', 1, 2, true}, {}},
};

const TMaskRecipe& RecipeOf(int32_t code) {
  for (const TMaskRecipe& r : kRecipes) {
    if (r.code == code) return r;
  }
  foundation::AssertFail("fog mask: unknown state code", kFogShapesUnit, __LINE__);
}

// The rotation and end heights of a shape's curve A, B or C.
void CurveOf(const TFogShape& s, char curve, int32_t& rotation, int32_t& p, int32_t& q) {
  // This is 0 for every shape that gets here, as point 1 is the node and centres have no curves.
  // The differences below are therefore heights above or below the node.
  const int32_t d = s.p[1].y;
  const int32_t p1 = s.p[0].y, p3 = s.p[2].y, p4 = s.p[3].y;
  const bool first_kind = s.type == kNodeCornerA || s.type == kNodeBorderA;
  switch (curve) {
    case 'A':
      // The signs are turned to suit the mirroring in BuildCurveMask. For kind 1 with points at y
      // 3, 0, 3 and -6, curve A gets p = q = 3, while B and C both get p = 6 and q = -3.
      rotation = first_kind ? 0 : 3;
      p = first_kind ? p1 - d : d - p1;
      q = first_kind ? p3 - d : d - p3;
      break;
    case 'B':
      rotation = first_kind ? 1 : 4;
      p = first_kind ? d - p4 : p4 - d;
      q = first_kind ? d - p1 : p3 - d;
      break;
    default:
      rotation = first_kind ? 2 : 5;
      p = first_kind ? d - p4 : p4 - d;
      q = first_kind ? d - p3 : p1 - d;
      break;
  }
  p = std::clamp(p, -kCurveLimit, kCurveLimit);
  q = std::clamp(q, -kCurveLimit, kCurveLimit);
}

// Without fill only the cut cells change, so a second step keeps what the first one painted. Right
// and Bottom are exclusive: a rectangle from -7 to 7 paints columns -7 to 6, and column 7 keeps
// its initial 0.
void ApplyStep(const TFogShape& s, const TMaskStep& step, std::vector<uint8_t>& mask) {
  const TRect& r = s.rect;
  if (step.fill) {
    for (int32_t x = r.Left; x < r.Right; ++x) {
      for (int32_t y = r.Top; y < r.Bottom; ++y) mask[static_cast<size_t>(MaskIndex(x, y))] = step.base;
    }
  }
  if (step.curve == 0) return;
  int32_t rotation = 0, p = 0, q = 0;
  CurveOf(s, step.curve, rotation, p, q);
  TCurveMask curve;
  BuildCurveMask(rotation, p, q, curve);
  for (int32_t x = r.Left; x < r.Right; ++x) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      // The mask is larger than the curve's grid, so cells beyond that grid count as uncut.
      uint8_t v = 255;
      if (x >= -7 && x <= 6 && y >= -13 && y <= 12) v = curve[static_cast<size_t>((x + 7) * kCurveRows + (y + 13))];
      if (v == 0) {
        mask[static_cast<size_t>(MaskIndex(x, y))] = step.cut;
      } else if (step.fill && v == 255) {
        mask[static_cast<size_t>(MaskIndex(x, y))] = step.base;
      }
    }
  }
}

// Needs the type, rectangle and points filled in. Uniform triples keep an empty vector, which
// FogNodeMask does not read because it answers equal states by itself.
void BuildShapeMasks(TFogShape& s) {
  if (s.type == kNodeCentre) return;
  for (int32_t a = 0; a < 3; ++a) {
    for (int32_t b = 0; b < 3; ++b) {
      for (int32_t c = 0; c < 3; ++c) {
        if (a == b && b == c) continue;
        const TMaskRecipe& recipe = RecipeOf(a * 100 + b * 10 + c);
        std::vector<uint8_t>& mask = s.masks[static_cast<size_t>(a * 9 + b * 3 + c)];
        mask.assign(kFogMaskCells, 0);
        ApplyStep(s, recipe.first, mask);
        if (recipe.second.curve != 0) ApplyStep(s, recipe.second, mask);
      }
    }
  }
}

// Meant for centre nodes, where both divisions come out even: node (7, 7) gives hex ((7 + 7 - 2) /
// 3, (14 - 7 - 1) / 3) = (4, 2).
int32_t HexStateOfNode(int32_t column, int32_t row) {
  if (!node_in_map(column, row)) return 2;
  // The hex whose centre the node is.
  const int32_t hc = (column + row - 2) / 3, hr = (2 * row - column - 1) / 3;
  if (!hex_in_map(hc, hr)) return 2;
  return HexFogState(hc, hr);
}

}  // namespace

// Keeps the vector's capacity, unlike FreeFogShapes. Nodes still hold their old indexes
// afterwards, which DrawNodeFog turns away because the count is 0.
void ResetFogShapes() { shapes.clear(); }

void FreeFogShapes() {
  shapes.clear();
  shapes.shrink_to_fit();
}

int32_t FogShapeCount() { return static_cast<int32_t>(shapes.size()); }

const TFogShape& FogShapeAt(int32_t index) {
  QUEL_ASSERT(index >= 0 && index < FogShapeCount(), "fog shape index outside the table", kFogShapesUnit);
  return shapes[static_cast<size_t>(index)];
}

void BuildFogShapes() {
  FreeFogShapes();
  if (MapModel.CurrentMap == nullptr) return;
  const TMapGrid& m = *MapModel.CurrentMap;
  for (int32_t row = m.first_node_row; row <= m.last_node_row; ++row) {
    for (int32_t column = m.first_node_column[static_cast<size_t>(row)];
         column <= m.last_node_column[static_cast<size_t>(row)]; ++column) {
      // Marks the node as not yet handled for the loop below. A node that belongs to no hex keeps
      // -1 and draws no fog.
      Node(column, row).fog_shape = -1;
    }
  }
  static constexpr int32_t kOffsets[7][2] = {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, 0}};
  std::map<TShapeKey, int32_t> index_of;
  for (int32_t row = m.first_row; row <= m.last_row; ++row) {
    for (int32_t column = m.first_column[static_cast<size_t>(row)]; column <= m.last_column[static_cast<size_t>(row)];
         ++column) {
      const TPoint centre = hex2node(column, row);
      for (const auto& o : kOffsets) {
        const int32_t nc = centre.x + o[0], nr = centre.y + o[1];
        TNodeCell& node = Node(nc, nr);
        if (node.fog_shape >= 0) continue;  // a shared corner, done from an earlier hex
        const TShapeGeometry g = NodeGeometry(nc, nr);
        // The next free index is offered along with the key. A new key takes it and the shape is
        // appended at that very place; a known key returns its earlier index. The append must
        // therefore stay tied to added.
        const auto [it, added] = index_of.try_emplace(KeyOf(g), FogShapeCount());
        if (added) {
          TFogShape& s = shapes.emplace_back();
          s.node_column = nc;
          s.node_row = nr;
          s.type = g.type;
          s.rect = g.rect;
          s.p = g.p;
        }
        node.fog_shape = it->second;
      }
    }
  }
  for (TFogShape& s : shapes) BuildShapeMasks(s);
}

TRect FogShapeRect(int32_t index) { return FogShapeAt(index).rect; }

void FogNodeMask(int32_t index, int32_t a, int32_t b, int32_t c, TFogNodeCells& out) {
  const TFogShape& s = FogShapeAt(index);
  out.rect = s.rect;
  out.width = std::max(0, s.rect.Right - s.rect.Left);
  out.height = std::max(0, s.rect.Bottom - s.rect.Top);
  if (a == b && b == c) {
    // Fills all 615 cells, beyond the rectangle too, so no stored mask is needed.
    std::fill(out.cells.begin(), out.cells.end(), static_cast<uint8_t>(a));
    return;
  }
  QUEL_ASSERT(a >= 0 && a <= 2 && b >= 0 && b <= 2 && c >= 0 && c <= 2, "FogNodeMask: bad fog state", kFogShapesUnit);
  const std::vector<uint8_t>& mask = s.masks[static_cast<size_t>(a * 9 + b * 3 + c)];
  QUEL_ASSERT(!mask.empty(), "FogNodeMask: no mask for the states", kFogShapesUnit);
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < kFogMaskColumns; ++x) {
      // Turns columns into rows, with the rectangle's top as row 0. With Top = -6, cell (0, -6)
      // moves from 7 * 41 + 14 = 301 to 7.
      out.cells[static_cast<size_t>(y * kFogMaskColumns + x)] =
          mask[static_cast<size_t>(MaskIndex(x - 7, s.rect.Top + y))];
    }
  }
}

void NodeFogStates(int32_t column, int32_t row, int32_t& a, int32_t& b, int32_t& c) {
  if (!node_in_map(column, row)) {
    a = b = c = 2;
    return;
  }
  switch (Node(column, row).kind) {
    // a is the hex below (kind 1) or above (kind 2) the corner; b and c are the
    // other two, each on the side where its curve (B or C) cuts the region: for
    // kind 1 B cuts the upper left and C the upper right, for kind 2 B the lower
    // right and C the lower left.
    case kNodeCornerA:
    case kNodeBorderA:
      a = HexStateOfNode(column, row + 1);
      b = HexStateOfNode(column - 1, row - 1);
      c = HexStateOfNode(column + 1, row);
      break;
    case kNodeCornerB:
    case kNodeBorderB:
      a = HexStateOfNode(column, row - 1);
      b = HexStateOfNode(column + 1, row + 1);
      c = HexStateOfNode(column - 1, row);
      break;
    default:
      a = b = c = HexStateOfNode(column, row);
      break;
  }
}

void DrawNodeFog(uint8_t* buffer, const TRect& target, int32_t column, int32_t row) {
  const int32_t index = Node(column, row).fog_shape;
  // Covers nodes without a shape as well as indexes left over from an emptied table.
  if (index < 0 || index >= FogShapeCount()) return;
  const TPoint at = node2pixel(column, row);
  TRect placed = shapes[static_cast<size_t>(index)].rect;
  offset_rect(placed, at.x, at.y);
  if (!rects_overlap(placed, target)) return;
  int32_t a = 0, b = 0, c = 0;
  NodeFogStates(column, row, a, b, c);
  TFogNodeCells cells;
  FogNodeMask(index, a, b, c, cells);
  const int32_t width = target.Right - target.Left;
  // The overlap is in map pixels: subtracting placed gives the position in the cells, subtracting
  // target the position in the buffer.
  const int32_t x0 = std::max(placed.Left, target.Left), x1 = std::min(placed.Right, target.Right);
  const int32_t y0 = std::max(placed.Top, target.Top), y1 = std::min(placed.Bottom, target.Bottom);
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* from = &cells.cells[static_cast<size_t>((y - placed.Top) * kFogMaskColumns + (x0 - placed.Left))];
    std::copy(from, from + (x1 - x0),
              buffer + static_cast<std::ptrdiff_t>(y - target.Top) * width + (x0 - target.Left));
  }
}

void BuildCurveMask(int32_t rotation, int32_t p, int32_t q, TCurveMask& mask) {
  if (rotation < 0 || rotation > 5) foundation::AssertFail("Invalid Rotate Type", kCurveUnit, __LINE__);
  QUEL_ASSERT(p >= -kCurveLimit && p <= kCurveLimit && q >= -kCurveLimit && q <= kCurveLimit,
              "curve mask: end height out of range", kCurveUnit);
  mask.fill(255);
  // Rotations 0 and 3 run across all columns from -7 to 6. The others walk x from 0 to 6 only, and
  // rotations 1 and 5 mirror that to the left half.
  const bool across = rotation == 0 || rotation == 3;
  const double p0x = across ? -7 : 0, p0y = p;
  const double c1x = across ? -2 : 0;
  const double c1y = static_cast<double>(across ? foundation::Round(p / 4.0) : foundation::Round(3.0 * p / 4.0));
  const double c2x = 2, c2y = static_cast<double>(foundation::Round(q / 4.0));
  const double p3x = 6, p3y = q;
  // Each column is cut from the curve to this row, inclusive. A half curve stops at its starting
  // height p, which is the region's outer edge; where the curve already lies beyond the limit
  // nothing is cut.
  const int32_t limit = (rotation == 0 || rotation == 3) ? std::max(p, q) : p;
  const int32_t end_column = 6;

  auto cut = [&](int32_t x, int32_t y) {
    // An end height of 13 reaches row 13 when it is not mirrored, one past the grid, so such cells
    // are dropped.
    if (x < -7 || x > 6 || y < -13 || y > 12) return;
    mask[static_cast<size_t>((x + 7) * kCurveRows + (y + 13))] = 0;
  };
  auto fill_column = [&](int32_t x, int32_t from_y) {
    for (int32_t y = from_y; y <= limit; ++y) {
      switch (rotation) {
        case 0: cut(x, y); break;
        // Columns 0..6 become -1..-7, so the left and right halves meet without sharing a column.
        case 1: cut(-1 - x, -y); break;
        case 2: cut(x, -y); break;
        case 3: cut(x, -y); break;
        case 4: cut(x, y); break;
        default: cut(-1 - x, y); break;
      }
    }
  };

  double t = 0, step = 0.000025;
  int32_t last = static_cast<int32_t>(p0x);
  bool first = true;
  // The step adapts so that every column is visited once; the guard only stops a
  // walk that could not converge.
  for (int32_t guard = 0; guard < 1000000; ++guard) {
    const double u = 1 - t;
    const double bx = u * u * u * p0x + 3 * t * u * u * c1x + 3 * t * t * u * c2x + t * t * t * p3x;
    const double by = u * u * u * p0y + 3 * t * u * u * c1y + 3 * t * t * u * c2y + t * t * t * p3y;
    const int32_t x = static_cast<int32_t>(foundation::Round(bx));
    if (first || x == last + 1) {
      fill_column(x, static_cast<int32_t>(foundation::Round(by)));
      first = false;
      last = x;
      if (x >= end_column) return;
      t += step;
      // Jumps straight to the curve's end, so the last column starts exactly at q.
      if (x == end_column - 1) t = 1;
    } else if (x <= last) {
      // Still in a column already filled, so the stride grows; after overshooting by more than one
      // column the other branch halves it and steps back, so that no column is skipped.
      step *= 2;
      t += step;
    } else {
      step /= 2;
      t -= step;
    }
  }
  foundation::AssertFail("curve mask: the walk did not reach its end", kCurveUnit, __LINE__);
}

}  // namespace map
