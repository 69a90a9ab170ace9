#include "map/drawers/map_effect_common.h"

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/visibility_mode.h"
#include "session/view_state.h"
#include "simulation/world_links.h"

namespace map {

bool ViewerSeesHex(int32_t x, int32_t y) {
  if (CurrentMap == nullptr || !hex_in_map(x, y)) return false;
  if (SeeAll != 0) return true;
  const int32_t slot = simulation::sight_slot_of(session::ViewingSide);
  if (slot < 0 || slot >= static_cast<int32_t>(Hex(x, y).sight.size())) return false;
  return Hex(x, y).sight[static_cast<size_t>(slot)] > 0;
}

}  // namespace map
