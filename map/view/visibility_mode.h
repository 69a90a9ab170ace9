// The visibility mode of the map view: 0 the fog of war is on; 1 everything is
// shown (the fog switched off, the editor's edit mode); 2 the whole map is
// revealed (the script that reveals the map, no player side). Tests of "= 2" and
// of "not 0" both occur: keep the byte.
#pragma once

#include <cstdint>

namespace map {

extern uint8_t SeeAll;

}  // namespace map
