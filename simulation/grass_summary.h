// The grass summary a hex's nodes give now.
//
// A hex's grass summary is refreshed only where the rules ask for it (a person's
// trampling, a large vehicle's, grass growing back), so in a running game it may
// keep a value its nodes no longer give; a person's step costs are read from it.
// A saved game keeps those values (see the HEXES section), comparing each with
// what a refresh would store.
#pragma once

#include <cstdint>
#include <vector>

namespace simulation {

// What a refresh of the hex's summary would store; the cell's own value where
// the grid holds no nodes around it.
uint8_t GrassSummaryOfNodes(int32_t col, int32_t row);

// GrassSummaryOfNodes of every hex of the current map at once. The nodes of a
// hex row lie on a diagonal of the node grid, so asking hex by hex along the
// rows fetches three node rows for every hex; this walks the nodes row by row.
struct TGrassSummaryGrid {
  std::vector<uint8_t> values;
  std::vector<int64_t> row_start;  // per hex row from first_row: the index of column 0
  int32_t first_row = 0;
  // The hex must lie on the map the grid was made for.
  size_t index(int32_t col, int32_t row) const {
    return static_cast<size_t>(row_start[static_cast<size_t>(row - first_row)] + col);
  }
  uint8_t at(int32_t col, int32_t row) const { return values[index(col, row)]; }
};
// Empty without a map.
void GrassSummariesOfNodes(TGrassSummaryGrid& out);

}  // namespace simulation
