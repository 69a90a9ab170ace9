/*
 * Uses the lobby colour when it is 1..8, otherwise position parity: uncoloured position 3 gives 3
 * % 2 + 1 = 2.
 */
#include "session/player_sides.h"

namespace session {

int32_t PlayerSideOfPosition(const foundation::TMultiDef& def, int32_t position) {
  if (position < 0 || position >= def.playerCount || position >= foundation::kMultiPlayers) return 0;
  const int32_t colour = def.players[static_cast<size_t>(position)].colour;
  if (colour >= 1 && colour <= 8) return colour;
  return position % 2 + 1;
}

}  // namespace session
