// What the session tells the map view about whose view it shows.
#pragma once

#include <cstdint>

namespace session {

// The side (0..8) whose fog of war the map view shows.
extern uint8_t ViewingSide;

}  // namespace session
