/*
 * Computes which hexes a sight, weapon or base radius covers and writes one code into each covered
 * hex. The marking functions do not clear first, so older marks stay wherever a new call writes
 * nothing; ClearInfoMarks gives a fresh start. Codes are assigned, not combined, so the last mark
 * written to a hex wins.
 */
#include "editor/core/range_marks.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "map/model/heights.h"
#include "map/model/line_of_fire.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/model/sight_tables.h"

namespace editor {

namespace {

constexpr int32_t kEyeHeight = 8;   // levels above the ground of the viewer and the target
constexpr int32_t kHexUnits = 86;   // world units a hex step

// Horizon slopes are kept in 8 bits; without the clamp a steep slope would wrap and change sign.
int8_t SaturatedSlope(int32_t slope) { return static_cast<int8_t>(std::clamp(slope, -128, 127)); }

}  // namespace

void ClearInfoMarks() {
  if (map::MapModel.CurrentMap == nullptr) return;
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { map::Hex(c, r).overlay_code = kMarkNone; });
}

void MarkSightRange(int32_t sight, int32_t column, int32_t row) {
  if (sight == -1 || map::MapModel.CurrentMap == nullptr || !map::hex_in_map(column, row)) return;
  const bool shadows = sight >= 0;
  const int32_t s = std::abs(sight);
  // Both reaches are in world units: sight 8 gives (16 + 2) / 3 = 6 hexes, 516 units, for near
  // sight and 688 for the whole range.
  const int32_t near_reach = kHexUnits * ((2 * s + 2) / 3);
  const int32_t reach = kHexUnits * s;
  map::THexCell& viewer = map::Hex(column, row);
  const int32_t viewer_level = viewer.height_level;
  const int32_t eye = viewer_level + kEyeHeight;
  viewer.overlay_code = kMarkSeen;
  std::array<int8_t, map::kSightSectors> horizon;
  horizon.fill(-128);
  for (int32_t n = 1; n <= map::kSightRings; ++n) {
    bool marked = false;
    for (const map::TRingHex& h : map::RingHexes(n)) {
      const int32_t c = column + h.dc, r = row + h.dr;
      if (!map::hex_in_map(c, r)) continue;
      map::THexCell& cell = map::Hex(c, r);
      const int32_t dist = h.distance;
      bool visible = true;
      if (shadows) {
        const int32_t top = std::max<int32_t>(cell.height_level, cell.height_level2) + kEyeHeight;
        const int32_t rise = map::DivideByDistance((top - eye) * 1000, h.reciprocal);
        // The horizon is raised by the bare ground slope, without the target height that top
        // includes; a hex that blocks sight raises it to the maximum.
        const int8_t block = map::HexBlocksSight(cell, n)
                                 ? int8_t{127}
                                 : SaturatedSlope(map::DivideByDistance((cell.height_level - eye) * 1000, h.reciprocal));
        int8_t lowest = 127;
        // The hex's sectors; a hex narrower than a sector is tested against the
        // sector of its centre and shadows nothing.
        const int32_t span = std::max<int32_t>(h.sectors, 1);
        for (int32_t i = 0; i < span; ++i) {
          int8_t& sector = horizon[static_cast<size_t>((h.first_sector + i) % map::kSightSectors)];
          // The old horizon is read before this hex raises it, otherwise the hex could hide
          // itself.
          lowest = std::min(lowest, sector);
          if (h.sectors != 0) sector = std::max(sector, block);
        }
        visible = rise > lowest;
      }
      // Comes after the horizon update, so a hidden hex still shadows those behind it.
      if (!visible) continue;
      // Lower ground is seen from farther off: 6 levels below the viewer adds 72 units to near
      // sight and 144 to the full range. Higher ground takes nothing away.
      const int32_t below = std::max(viewer_level - static_cast<int32_t>(cell.height_level), 0);
      uint8_t mark = kMarkNone;
      if (near_reach + 12 * below + 15 >= dist) {
        mark = kMarkSeen;
      } else if (reach + 24 * below + 30 >= dist) {
        mark = kMarkSightEdge;
      }
      if (mark != kMarkNone) {
        cell.overlay_code = mark;
        marked = true;
      }
    }
    if (!marked) break;
  }
}

void MarkWeaponRange(int32_t max_range, int32_t min_range, int32_t column, int32_t row) {
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(column, row)) return;
  simulation::TQMUnit shooter;
  shooter.x = column;
  shooter.y = row;
  simulation::TQMUnit target;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    target.x = c;
    target.y = r;
    if (map::HasLineOfFire(&shooter, &target, min_range, max_range)) {
      map::Hex(c, r).overlay_code = kMarkCanHit;
    } else if (map::HexInRange(&shooter, c, r, min_range, max_range)) {
      map::Hex(c, r).overlay_code = kMarkBlocked;
    }
  });
}

void MarkBaseRange(int32_t column, int32_t row, int32_t inner, int32_t extra) {
  if (map::MapModel.CurrentMap == nullptr) return;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    const int32_t d = simulation::hex_distance(c, r, column, row);
    // With inner 5 and extra 3, distances 0 to 5 get the inner mark and 6 to 8 the outer one.
    if (d <= inner) {
      map::Hex(c, r).overlay_code = kMarkBaseInner;
    } else if (d <= inner + extra) {
      map::Hex(c, r).overlay_code = kMarkBaseOuter;
    }
  });
}

}  // namespace editor
