#include "simulation/movement_data.h"

#include "map/model/map_grid.h"

namespace simulation {

void ResetHexBorderKinds() {
  const map::TMapGrid* g = map::CurrentMap;
  if (g == nullptr) return;
  const int32_t first_row = g->first_row, last_row = g->last_row;
  for (int32_t r = first_row; r <= last_row; ++r) {
    const int32_t first = g->first_column[static_cast<size_t>(r)], last = g->last_column[static_cast<size_t>(r)];
    for (int32_t c = first; c <= last; ++c) {
      uint8_t kind = 1;
      if (r == first_row || r == last_row || c == first || c == last) {
        kind = 4;
      } else if (r == first_row + 1 || r == last_row - 1 || c == first + 1 || c == last - 1) {
        kind = 2;
      }
      map::Hex(c, r).terrain_kind = kind;
    }
  }
}

void RebuildMovementData() {
  if (map::CurrentMap == nullptr) return;
  ResetHexBorderKinds();
  map::SaveNodeDrawState();
}

}  // namespace simulation
