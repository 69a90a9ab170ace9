// What the map effects ask of the fog: whether the viewing side sees a hex.
#pragma once

#include <cstdint>

namespace map {

// The hex is on the map and the viewing side sees it now (its fog state is
// visible), or the whole map is shown.
bool ViewerSeesHex(int32_t x, int32_t y);

}  // namespace map
