// Range marks: what a unit placed at a hex would see or reach, written into the
// info-mark byte of each hex (THexCell::overlay_code), which the information
// overlay shows.
//
// Sight follows the engine's shadowed ring walk: distances from the sight distance
// table (86 units a hex), a horizon of 120 sectors raised by every hex walked, a
// hex visible when its top rises above the lowest horizon of its sectors; near
// sight (2 x sight + 2) div 3 hexes marks "seen", the rest of the sight range "at
// the edge". The walk stops after the first ring in which nothing was marked, and
// at the distance table's edge (ring 100) for any larger sight. A negative sight
// below -1 marks its whole range without the shadows; -1 marks nothing.
#pragma once

#include <cstdint>

namespace editor {

// Info-mark codes.
constexpr uint8_t kMarkNone = 0;
constexpr uint8_t kMarkSightEdge = 1;   // seen at the edge of sight
constexpr uint8_t kMarkSeen = 2;
constexpr uint8_t kMarkCanHit = 4;
constexpr uint8_t kMarkBlocked = 8;     // in weapon range, line of fire blocked
constexpr uint8_t kMarkBaseInner = 16;  // inside the inner base radius
constexpr uint8_t kMarkBaseOuter = 32;  // between the inner and the outer base radius

// `ClearInfoMarks`: every hex's info mark 0.
void ClearInfoMarks();
// `MarkSightRange`: the hexes a viewer of the sight (in hexes) at the hex sees.
void MarkSightRange(int32_t sight, int32_t column, int32_t row);
// `MarkWeaponRange`: 4 where a shooter at the hex with the ranges has a line of
// fire, else 8 where the hex is in its range.
void MarkWeaponRange(int32_t max_range, int32_t min_range, int32_t column, int32_t row);
// `MarkBaseRange`: 16 within inner hexes of the hex, 32 within inner + extra.
void MarkBaseRange(int32_t column, int32_t row, int32_t inner, int32_t extra);

}  // namespace editor
