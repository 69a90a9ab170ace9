// The map view's colour tables, each indexed by a 16-bit colour of the current
// pixel format:
//   z-buffer false colours (the editor's z-buffer view; only the low byte counts:
//     32..47 dark to light blue, 48..79 blue to green, 80..111 green to yellow,
//     above 111 as 111);
//   fog tint (graphics::GraphicsState.colour_map1): L = (4r + 5g + b) div 10, each channel
//     L div 3 + channel div 4 -- explored ground is drawn through it;
//   grey (graphics::GraphicsState.colour_map2): each channel L div 2.
// Built when the map view starts, because the pixel format may change before.
#pragma once

#include <cstdint>

namespace map {


void BuildMapColourTables();

}  // namespace map
