// Area-averaging scaling of 32-bit pictures (screenshots, thumbnails): the
// graphics core's, which the game screens offer under their name.
#pragma once

#include "graphics/pictures/area_scaling.h"

namespace screens {

using graphics::ScaleDownAreaAverage;

}  // namespace screens
