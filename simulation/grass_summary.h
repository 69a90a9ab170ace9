// The grass summary a hex's nodes give now.
//
// A hex's grass summary is refreshed only where the rules ask for it (a person's
// trampling, a large vehicle's, grass growing back), so in a running game it may
// keep a value its nodes no longer give; a person's step costs are read from it.
// A saved game keeps those values (see the HEXES section), comparing each with
// what a refresh would store.
#pragma once

#include <cstdint>

namespace simulation {

// What a refresh of the hex's summary would store; the cell's own value where
// the grid holds no nodes around it.
uint8_t GrassSummaryOfNodes(int32_t col, int32_t row);

}  // namespace simulation
