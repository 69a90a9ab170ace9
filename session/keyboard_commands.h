// The game's keyboard handler: keys and panel commands become orders.
#pragma once

#include <cstdint>

namespace session {

// A key down (virtual-key code and shift set); true when the key was used.
bool handle_command(int32_t code, int32_t shift);
// A key up; returns the key code left for others (0 when it was used).
int32_t handle_key_up(int32_t code, int32_t shift);

}  // namespace session
