#include "map/drawers/map_effect_common.h"

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/view_frame.h"

namespace map {

// The fog code of the hex holds what the viewing side sees (1 seen, 2 explored,
// 4 never seen; bit 128 the redraw mark).
bool ViewerSeesHex(int32_t x, int32_t y) {
  if (MapModel.CurrentMap == nullptr || !hex_in_map(x, y)) return false;
  return MapViewData.SeeAll != 0 || (Hex(x, y).fog_code() & 0x7F) == 1;
}

}  // namespace map
