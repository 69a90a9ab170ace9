// What the map effects ask of the fog: whether the viewing side sees a hex.
#pragma once

#include <cstdint>

namespace map {

// The hex is on the map and the viewing side's vision slot has sight of it, or
// the whole map is shown.
bool ViewerSeesHex(int32_t x, int32_t y);

}  // namespace map
