// The player's mouse on the map view: clicks and drags become selections and orders.
#pragma once

#include <cstdint>

namespace session {

// A mouse event at view point (x, y) with its shift set (1 Shift, 2 Alt, 4 Ctrl,
// 8 left, 16 right, 32 middle, 64 double click) and wheel delta.
void mouse_event(int32_t x, int32_t y, int32_t shift, int32_t wheel_delta);

}  // namespace session
