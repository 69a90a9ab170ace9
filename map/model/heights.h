// Heights and slopes: everything about the relief that derives from the hex
// height levels (what the editor paints and the map files store).
//
// Derivations, each over the whole map or (editor) over a hex rectangle:
//   node heights   2 pixels a level; a centre node max(2L, lo + hi) of its hex and
//                  neighbours, a corner node twice the highest of the three hexes
//                  around it;
//   hex slopes     steepness hi - L (held to 6) and the uphill direction, found by
//                  a strict neighbour test and then spread from sloped neighbours;
//   node slopes    the weighted height differences to the six neighbour nodes.
// The editor's ground pictures, which only the ground drawing reads, follow from
// the slopes in map/view/ground_pictures.h.
// The editor's terraforming keeps neighbouring hexes within a height step and
// fills pits. Levels are held to 0..127 so that no height arithmetic wraps.
//
// Visiting order everywhere: rows ascending, columns ascending, directions 0..5.
// Changed hexes are collected in the changed-hex list for the editor's redraw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/rect.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace map {

using foundation::TRect;

constexpr int32_t kMaxHeightLevel = 127;
// Node slope weights per node direction 0..5.
inline constexpr std::array<int32_t, 6> NodeSlopeWeights{-1, -2, -1, 1, 2, 1};

// --- Changed-hex list ---------------------------------------------------------------
constexpr size_t kHexPointCheckLimit = 10000;
// Appends (c, r) unless the check is asked for, the list holds fewer than 10000
// entries and (c, r) is already in it.
void AddHexPoint(int32_t column, int32_t row, bool no_check);
// AddHexPoint with the check, only for hexes of the map.
void AddHexPointInMap(int32_t column, int32_t row);
// Adds the four row and column neighbours of every entry present at the start
// (only while the list holds 9999 entries or fewer).
void GrowHexPointList();
void ClearHexPointList();  // Empties the list and frees its room.

// --- Passes -------------------------------------------------------------------------
// Hex rectangles (the InRect variants): Left and Right are column offsets, Top and
// Bottom rows, all inclusive; row r covers columns Left + (r + 1) div 2 through
// Right + (r + 1) div 2 that lie in the map.
void ClampHeightLevels();  // Every level held to the highest.
bool LimitHeightSteps();   // Neighbours within the terraforming step; true when nothing had to change.
bool LimitHeightStepsInRect(const TRect& hexes);
void SmoothHeights();  // Limits the steps and fills pits until neither changes anything.
void SmoothHeightsInRect(const TRect& hexes);
void ComputeNodeHeights();  // The node heights from the hex levels.
void ComputeNodeHeightsInRect(const TRect& hexes);
void ComputeHexSlopes();  // Each hex's steepness.
void ComputeHexSlopesInRect(const TRect& hexes);
void ComputeSlopeDirections();  // Each hex's uphill direction.
void ComputeSlopeDirectionsInRect(const TRect& hexes);
void ComputeNodeSlopes();            // Each node's slope and shade from its neighbours' heights.
void ClearNegativeSurfaceOffsets();  // Negative node roughness back to 0.

// Smoothing, then RecomputeTerrain's passes (editor map operations).
void RecomputeTerrainAll();
// Node heights, hex slopes, slope directions and node slopes. The editor's ground
// pictures (map/view/ground_pictures.h) and the world's movement data
// (simulation::RebuildMovementData), which read them, are the caller's to make
// next.
void RecomputeTerrain();
// The view's hex rectangle, rows held to the map.
TRect ViewHexRect();

// The steepness (0..6) and the uphill direction (0..5, 6 none) that a hex's
// slope byte packs.
inline int32_t SlopeSteepness(uint8_t slope) { return slope >> 3; }
inline int32_t SlopeDirection(uint8_t slope) { return slope & 7; }
// Calls f(column, row) for every hex of the map, or of the hex rectangle (the
// rectangles of the InRect passes).
template <typename F>
void ForEachHexIn(const TRect* hexes, F&& f) {
  const TMapGrid& g = *MapModel.CurrentMap;
  int32_t first_row = g.first_row, last_row = g.last_row;
  if (hexes != nullptr) {
    first_row = imax(first_row, hexes->Top);
    last_row = imin(last_row, hexes->Bottom);
  }
  for (int32_t r = first_row; r <= last_row; ++r) {
    int32_t first = g.first_column[static_cast<size_t>(r)], last = g.last_column[static_cast<size_t>(r)];
    if (hexes != nullptr) {
      first = imax(first, hexes->Left + (r + 1) / 2);
      last = imin(last, hexes->Right + (r + 1) / 2);
    }
    for (int32_t c = first; c <= last; ++c) f(c, r);
  }
}

}  // namespace map
