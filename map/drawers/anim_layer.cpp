#include "map/drawers/anim_layer.h"

namespace map {

void AnimLayerAddWaterRow(int32_t) {}

void AnimLayerAddOverlay(int32_t, int32_t, const graphics::TPicSet*, const uint16_t*, int32_t) {}

void AnimLayerAddSprite(int32_t, int32_t, int32_t, const uint16_t*, int32_t, const graphics::TPicSet*) {}

}  // namespace map
