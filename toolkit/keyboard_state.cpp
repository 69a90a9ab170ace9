/*
 * Asks the host for the state of three modifier keys and combines them into one mask, which is 0
 * when none is down.
 */
#include "toolkit/keyboard_state.h"

#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "toolkit/dx_event.h"

namespace toolkit {

uint8_t HostKeyboardShift() {
  uint8_t s = 0;
  if (platform::IsKeyDown(platform::vk::Shift)) s |= shift_flag::Shift;
  // Menu is the platform's name for the Alt key.
  if (platform::IsKeyDown(platform::vk::Menu)) s |= shift_flag::Alt;
  if (platform::IsKeyDown(platform::vk::Control)) s |= shift_flag::Ctrl;
  return s;
}


}  // namespace toolkit
