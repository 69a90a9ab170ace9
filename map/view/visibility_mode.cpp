/*
 * Answers whether a side shares the viewing side's SideMap entry.
 */
#include "map/view/visibility_mode.h"

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "session/local/view_state.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {

bool side_is_friendly(int32_t side) {
  // At 2 the answer comes before the range check, so even an out-of-range side gets true.
  if (MapViewData.SeeAll == 2) return true;
  const auto s = static_cast<size_t>(foundation::RangeChecked(side, 0, foundation::kSides - 1));
  return foundation::GameTables.SideMap[s] ==
         foundation::GameTables.SideMap[session::LocalSession.ViewingSide % foundation::kSides];
}

}  // namespace map
