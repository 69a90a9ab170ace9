// The animation layer: what the map view draws over the object pictures in one
// frame. The adders below put one item into this frame's list.
#pragma once

#include <cstdint>

namespace map {

// One animated water row: the wave animation slot whose rectangle and picture the
// water gives (DrawWaveAnim). The layer's item lists come with the effects; until
// then the row is not kept.
void AnimLayerAddWaterRow(int32_t row);

}  // namespace map
