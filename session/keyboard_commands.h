// The keyboard and the command panel: one handler for both.
//
// A panel button sends its command number n (0..255) as the code 48128 + n
// (key_command_id); a key arrives as its virtual key code, which the handler
// combines with 1024 for Shift, 512 for Ctrl and 256 for Alt. A code either
// writes an order at once (a command record for the selection: Shift appends,
// Ctrl orders the main unit alone), sets a pending order that waits for a target
// click, starts a building placement, or acts on the selection and the view
// (groups, history, scrolling, the next idle unit).
#pragma once

#include <cstdint>
#include <string_view>

namespace session {

// The first panel command's code.
inline constexpr int32_t kPanelCommandBase = 48128;
// What a key code carries besides the virtual key.
inline constexpr int32_t kKeyShift = 1024, kKeyCtrl = 512, kKeyAlt = 256;
// Two presses of one digit closer than this centre the view on its group.
inline constexpr uint32_t kDigitDoublePressMs = 500;

// The panel command's code.
constexpr int32_t key_command_id(int32_t n) { return kPanelCommandBase + n; }

// A key or panel command with the shift state; whether it was used.
bool handle_command(int32_t code, int32_t shift);
// A key release: the arrows end their scrolling. Always 0.
int32_t handle_key_up(int32_t code, int32_t shift);
// The text shown rising from the mouse for ticks frames (20 when 0).
void set_mouse_text(std::string_view text, int32_t ticks);
// The letters of the held keys and buttons as mouse text: s Shift, c Ctrl,
// a Alt, L left, R right, D a rubber band with the left button.
void show_input_state();
// No pending order and no placement.
void cancel_order_mode();

}  // namespace session
