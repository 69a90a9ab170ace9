#include "map/drawers/anim_layer.h"

namespace map {

void AnimLayerAddWaterRow(int32_t) {}

}  // namespace map
