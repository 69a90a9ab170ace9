#include "map/view/ground_redraw.h"

namespace map {

void RedrawNodeIfChanged(int32_t, int32_t) {}

}  // namespace map
