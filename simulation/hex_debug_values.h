// The editor's debug overlay: one number per hex that the map view prints on it,
// chosen by a mode (the develop panel's list) and a direction.
//
//   0 passability   1 grass summary   2 vehicle slope class of the direction's code
//   3 height level   4 objects (occupant number, negated on its own hex; else the
//   environment element's type x 16 + variant)   7 people step cost   8 vehicle
//   step cost (Special_Wheel, open hexes only)   9 blocked directions   10 ground
//   kind   11 slope   12 occupancy bits   13 sight counter of the viewing side
//   17 terrain kind   18 spot count.
// The search-map and goal modes (5, 6, 14, 15) show the last search's goals and
// costs and the fog mode (16) the fog the map view shows; the path search and the
// map view, above the rules, hand them in through simulation_hooks.h. While a hook
// is empty, and for modes above 18, the values stay as they were.
#pragma once

#include <cstdint>

namespace simulation {

// Writes debug_value of every hex of the map by mode and direction (6: the hex
// itself; for people its slope direction). Mode -1 repeats the last mode. The
// viewing side is the editor's (mode 13 shows its counter).
void FillHexDebugValues(int32_t mode, int32_t dir, int32_t viewing_side);
// The mode the next call with -1 uses (0 at the start).
int32_t last_hex_debug_mode();

}  // namespace simulation
