/*
 * Builds the bounds and cell storage of the one current map and gives access to its cells.
 * CreateLeastMap works out each row's columns, derives the node limits from the centre and corners
 * of every hex, and only then replaces LeastMap. Until that has happened, and again after
 * FreeLeastMap, least_hex_cell answers nil.
 */
#include "simulation/least_map_grid.h"

#include <algorithm>
#include <string>

#include "foundation/errors.h"
#include "simulation/hex_geometry.h"

namespace simulation {

std::unique_ptr<TLeastMapGrid> LeastMap;

void CreateLeastMap(int32_t width, int32_t height) {
  // The last row reaches furthest right, to column height / 2 + width - 1: with 400 rows the width
  // may be at most 321, ending at 520.
  if (height < 1 || height > kLeastHexRows || width < 1 || height / 2 + width - 1 > kLeastHexColumns - 1) {
    throw foundation::ERangeError("CreateLeastMap: a map of " + std::to_string(width) + " x " +
                                  std::to_string(height) + " hexes does not fit the grid");
  }
  auto g = std::make_unique<TLeastMapGrid>();
  g->first_row = 0;
  g->last_row = static_cast<uint16_t>(height - 1);
  g->first_node_row = kLeastNodeRows;
  // Reversed limits let the first node set both ends; a node row without nodes keeps an empty
  // range.
  g->first_node_column.fill(32767);
  g->last_node_column.fill(-1);
  for (int32_t r = 0; r < height; ++r) {
    const int32_t first = (r + 1) / 2;
    g->first_column[static_cast<size_t>(r)] = static_cast<int16_t>(first);
    g->last_column[static_cast<size_t>(r)] = static_cast<int16_t>(first + width - 1);
    for (int32_t c = first; c < first + width; ++c) {
      for (int32_t sm = 0; sm <= 6; ++sm) {
        const TNode n = hex_to_node_with_dir(c, r, sm);
        const auto row = static_cast<size_t>(n.row);
        g->first_node_row = static_cast<uint16_t>(std::min<int32_t>(g->first_node_row, n.row));
        g->last_node_row = static_cast<uint16_t>(std::max<int32_t>(g->last_node_row, n.row));
        g->first_node_column[row] = static_cast<int16_t>(std::min<int32_t>(g->first_node_column[row], n.column));
        g->last_node_column[row] = static_cast<int16_t>(std::max<int32_t>(g->last_node_column[row], n.column));
      }
    }
  }
  g->cells.resize(static_cast<size_t>(kLeastHexRows) * kLeastHexColumns);
  // Replacing the grid invalidates cell pointers taken from the old one.
  LeastMap = std::move(g);
}

void FreeLeastMap() { LeastMap.reset(); }

TLeastHexCell* least_hex_cell(int32_t x, int32_t y) {
  if (!LeastMap || x < 0 || x >= kLeastHexColumns || y < 0 || y >= kLeastHexRows) return nullptr;
  return &LeastMap->cells[static_cast<size_t>(y) * kLeastHexColumns + static_cast<size_t>(x)];
}

}  // namespace simulation
