// Fog-edge shapes: the rounded borders between visible, explored and never-seen
// ground.
//
// Around every node a small region is divided between the fog states of the
// hexes that meet there, along cubic curves. A node's region is its fog-edge
// shape: a type (corner kinds 1 and 2, the same at the map's edge 8 and 16, hex
// centres 4), a rectangle and four points P1..P4, all relative to the node's
// pixel. Nodes with the same relative geometry share one shape (most of a flat map
// shares a handful), so every mask is built once per map.
//
// A shape holds 27 masks, one per triple (a, b, c) of the three neighbouring fog
// states 0..2: nil where a = b = c (the region is uniform) and for centre nodes,
// otherwise 15 x 41 bytes, the cell of (x, y) for x -7..7, y -20..20 at index
// (x + 7) * 41 + (y + 20). A mask is made of one or two curve masks: a cubic
// Bezier walked column by column into a 14 x 26 grid (x -7..6, y -13..12), the
// cells on one side of it cut (0), the rest untouched (255).
//
// Steep ground can put a region's points beyond the grids: its rectangle is
// clamped to y -20..20 and the curves' end heights to -13..13, so every node
// still gets a shape. The table grows as needed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/rect.h"
#include "map/model/hex_geometry.h"

namespace map {

using foundation::TRect;

constexpr int32_t kFogMaskColumns = 15;  // x -7..7
constexpr int32_t kFogMaskRows = 41;     // y -20..20
constexpr int32_t kFogMaskCells = kFogMaskColumns * kFogMaskRows;
constexpr int32_t kCurveColumns = 14;    // x -7..6
constexpr int32_t kCurveRows = 26;       // y -13..12
constexpr int32_t kCurveLimit = 13;      // curve end heights lie in -13..13

struct TFogShape {
  int32_t node_column = 0;  // the first node that produced it
  int32_t node_row = 0;
  uint8_t type = 0;
  TRect rect;               // relative to the node's pixel
  std::array<TPoint, 4> p{};  // P1..P4, relative
  std::array<std::vector<uint8_t>, 27> masks;  // index a * 9 + b * 3 + c; empty = nil
};

// A curve mask: cell (x, y) at (x + 7) * 26 + (y + 13).
using TCurveMask = std::array<uint8_t, kCurveColumns * kCurveRows>;

// The cells of one node for three states: the shape's rectangle (relative) and
// its rows, 15 cells each.
struct TFogNodeCells {
  TRect rect;
  int32_t width = 0;
  int32_t height = 0;
  std::array<uint8_t, kFogMaskCells> cells{};
};

// The shape table becomes empty.
void ResetFogShapes();
// The shape of every node of the map's hexes (stored in the nodes) and the masks
// of every shape; frees the earlier table first.
void BuildFogShapes();
// Frees every mask and empties the table.
void FreeFogShapes();
int32_t FogShapeCount();
const TFogShape& FogShapeAt(int32_t index);

// The shape's rectangle; an index outside the table is an assertion failure.
TRect FogShapeRect(int32_t index);
// The node's cells for the three states: all of a when they are equal, else the
// shape's mask (a, b, c), which must exist (assertion).
void FogNodeMask(int32_t index, int32_t a, int32_t b, int32_t c, TFogNodeCells& out);
// The fog states (a, b, c) of the three hexes around a node (2 for a hex off the
// map): for a corner a is the hex below (kind 1) or above (kind 2), b and c the
// hexes on the sides that curves B and C cut; for a centre its own hex three times.
void NodeFogStates(int32_t column, int32_t row, int32_t& a, int32_t& b, int32_t& c);
// Writes the node's cells into a fog buffer covering the target rectangle (map
// pixels; one byte a pixel, rows of the target's width), clipped to it. Nothing
// for a node without shape.
void DrawNodeFog(uint8_t* buffer, const TRect& target, int32_t column, int32_t row);

// The curve mask of a rotation 0..5 with end heights p and q (-13..13, else an
// assertion failure; rotations above 5 assert "Invalid Rotate Type").
void BuildCurveMask(int32_t rotation, int32_t p, int32_t q, TCurveMask& mask);

}  // namespace map
