/*
 * Fills three tables with an entry for each of the 65536 values of a 16-bit pixel, so that
 * recolouring a pixel takes one lookup.
 */
#include "map/view/colour_tables.h"

#include <algorithm>

#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"

namespace map {

namespace {

uint16_t ZBufferColour(uint32_t index) {
  const int32_t v = std::min<int32_t>(static_cast<int32_t>(index & 255), 111);
  if (v < 32) return 0;
  if (v < 48) return graphics::RGBTo16(0, 0, static_cast<uint8_t>((v - 32) * 16));
  // At 48 this gives blue 248 and no green, at 79 green 248 and no blue.
  if (v < 80) return graphics::RGBTo16(0, static_cast<uint8_t>((v - 48) * 8), static_cast<uint8_t>((31 - (v - 48)) * 8));
  return graphics::RGBTo16(static_cast<uint8_t>((v - 80) * 8), 248, static_cast<uint8_t>((v - 80) * 4));
}

}  // namespace

void BuildMapColourTables() {
  for (uint32_t c = 0; c < 65536; ++c) {
    MapViewData.ZBufferColours[c] = ZBufferColour(c);
    const graphics::RGB8 p = graphics::Unpack16(static_cast<uint16_t>(c));
    // The weights add up to 10, so the result stays within a byte. For r 200, g 100, b 0 it is
    // 130, which gives 93, 68, 43 in the tint and 65 in the grey, before packing.
    const int32_t lum = (4 * p.r + 5 * p.g + p.b) / 10;
    graphics::GraphicsState.colour_map1[c] = graphics::RGBTo16(static_cast<uint8_t>(lum / 3 + p.r / 4),
                                                 static_cast<uint8_t>(lum / 3 + p.g / 4),
                                                 static_cast<uint8_t>(lum / 3 + p.b / 4));
    const auto grey = static_cast<uint8_t>(lum / 2);
    graphics::GraphicsState.colour_map2[c] = graphics::RGBTo16(grey, grey, grey);
  }
}

}  // namespace map
