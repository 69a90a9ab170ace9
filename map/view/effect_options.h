// The player's effect options: nine bytes, each 0 or 1.
//   0 ground animations   1 water animations   2 shadows   3 birds   4 flies
//   5 corpses   6 (editor: cleared on first entering game mode)   7 subtitles
//   8 (set when the options are loaded)
// Bytes 0 to 7 are 1 from start-up.
#pragma once

#include <array>
#include <cstdint>

namespace map {

constexpr int32_t kEO_GroundAnimations = 0;
constexpr int32_t kEO_WaterAnimations = 1;
constexpr int32_t kEO_Shadows = 2;
constexpr int32_t kEO_Birds = 3;
constexpr int32_t kEO_Flyes = 4;
constexpr int32_t kEO_ColdMeats = 5;
constexpr int32_t kEO_Subtitles = 7;


}  // namespace map
