#include "map/view/fog_shapes.h"

namespace map {

void ResetFogShapes() {}
void BuildFogShapes() {}
void FreeFogShapes() {}

}  // namespace map
