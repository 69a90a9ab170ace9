// The animation layer: what the map view draws over the object pictures in one
// frame. The adders below put one item into this frame's list.
#pragma once

#include <cstdint>

namespace graphics {
class TPicSet;
}

namespace map {

// The item lists and their drawing come with the layer itself; until then the
// adders below keep nothing.
//
// One animated water row: the wave animation slot whose rectangle and picture the
// water gives (DrawWaveAnim).
void AnimLayerAddWaterRow(int32_t row);

// A picture drawn over everything at a layer point (x, y), with the palette or,
// for nil, the set's own colours; skipped when the set is not loaded or the frame
// is negative.
void AnimLayerAddOverlay(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette,
                         int32_t frame);
// A picture drawn at a layer point against the depth buffer at the given depth;
// skipped when the set is not loaded.
void AnimLayerAddSprite(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                        const graphics::TPicSet* set);

}  // namespace map
