// The order code's entry points until the order code itself is linked in: each
// does nothing, so the map window and the screen run without giving orders.
#include "session/hover_pass.h"
#include "session/keyboard_commands.h"
#include "session/order_issuing.h"

namespace session {

void mouse_event(int32_t, int32_t, int32_t, int32_t) {}
bool handle_command(int32_t, int32_t) { return false; }
int32_t handle_key_up(int32_t code, int32_t) { return code; }
void hover_pass() {}
void draw_mouse_cursor() {}
void reset_mouse_cursor() {}

}  // namespace session
