// Screen sectors: the map's pixel area cut into sectors of 56 x 48 pixels, each
// knowing the fog states of the hexes over it, so that the ground asks once per
// rectangle whether it lies in one fog state.
//
// Fog bits: 1 visible, 2 explored, 4 never seen, 16 a sector on the map's edge;
// a result of exactly 1, 2 or 4 is one state. Until the sectors are built here,
// the whole map counts as visible.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/rect.h"

namespace map {

using foundation::TRect;

// The fog bits of every sector of the rectangle (map pixels) ORed together.
int32_t RectFogBits(const TRect& rect);
// The fog bits of the sector under the pixel.
int32_t SectorFogBitsAt(int32_t x, int32_t y);
// One fog state a pixel (0 visible, 1 explored, 2 never seen) over the rectangle,
// row by row; the buffer grows to the rectangle's area.
void BuildFogMask(const TRect& rect, std::vector<uint8_t>& buffer);

}  // namespace map
