// Grass and craters: trampling, regrowth and burning of the grass on the nodes.
#pragma once

#include <cstdint>

namespace simulation {

// Burns the grass of the hex (centre node by 9, each corner node by 3).
void BurnHexGrass(int32_t col, int32_t row);

}  // namespace simulation
