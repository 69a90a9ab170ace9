// The visibility mode of the map view: 0 the fog of war is on; 1 everything is
// shown (the fog switched off, the editor's edit mode); 2 the whole map is
// revealed (the script that reveals the map, no player side). Tests of "= 2" and
// of "not 0" both occur: keep the byte.
//
// The mode is this machine's display setting: the world never reads it (the
// sight counters count the same with the fog on or off).
#pragma once

#include <cstdint>

namespace map {


// True when the whole map is revealed (visibility mode 2) or the side belongs to
// the viewing side's alliance group.
bool side_is_friendly(int32_t side);

}  // namespace map
