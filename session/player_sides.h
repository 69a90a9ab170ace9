// The side each player of a multiplayer game plays: one rule for the lobby,
// the game program's host and join switches, tools/mp_peer and the check of
// the tick stream's lines against their senders.
//
// A player's side is its lobby colour (1..8) once the lobby's side composition
// gave it one. A game started without the lobby windows has no side
// composition and so no colours; its positions then alternate the two sides of
// the demo mission: positions 0, 2, ... play side 1 and positions 1, 3, ...
// side 2. The rule reads only the lobby state a game was launched with, which
// every program of the game holds alike, so all of them find the same sides.
#pragma once

#include <cstdint>

#include "foundation/multi_def.h"

namespace session {

// The side (1..8) of the player at lobby position 0..11 of def; 0 for a
// position outside the lobby's players.
int32_t PlayerSideOfPosition(const foundation::TMultiDef& def, int32_t position);

}  // namespace session
