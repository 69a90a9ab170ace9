// Teleport warps: a flash of the warp set where a unit is teleported.
//
// At most 100 warps, packed; each plays the set once over its duration (in ticks)
// and is removed when its age reaches the duration (the last warp takes its
// place). A teleport shows a warp only where the viewing side sees the hex.
#pragma once

#include <cstdint>
#include <vector>

namespace map {

constexpr int32_t kMaxWarps = 100;

struct TWarp {
  int32_t x = 0, y = 0;  // map pixels
  int32_t duration = 0;  // ticks
  int32_t age = 0;
};

// A warp at a map pixel lasting d ticks. A full table fails an assertion and adds
// nothing; a duration below 1 adds nothing.
void AddWarp(int32_t x, int32_t y, int32_t duration);
// A warp 30 pixels above the hex's centre for 60 ticks, when the viewing side
// sees the hex (or the whole map is shown).
void TeleportEffectAtHex(int32_t x, int32_t y);
void WarpTick();
void DrawWarps();
void ClearWarps();
const std::vector<TWarp>& Warps();

}  // namespace map
