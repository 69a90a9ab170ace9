/*
 * Posts key and close messages to the main window, forces frames on request and tests points
 * against rectangles. The messages are queued, so they act when the message loop next reads them,
 * after these calls have returned.
 */
#include "toolkit/main_window_services.h"

#include "foundation/engine_start.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "toolkit/toolkit_hooks.h"
#include "foundation/process_helpers.h"

namespace toolkit {

void RefreshScreen() {
  for (int i = 0; i < 4; ++i)
    if (graphics::GraphicsHooks.main_frame) graphics::GraphicsHooks.main_frame();
}

void PostKeyDown(uint16_t key) {
  platform::PostHostMessage(graphics::DisplayState.GameWindow.window, platform::wm::KeyDown, key, 0);
}

void CloseMainWindow() {
  if (!foundation::ProcessState.isEditorProgram && ToolkitHooks.start_exit_watchdog) ToolkitHooks.start_exit_watchdog();
  if (ToolkitHooks.time_demo && ToolkitHooks.time_demo() && ToolkitHooks.log_frame_statistics)
    ToolkitHooks.log_frame_statistics();
  platform::PostHostMessage(graphics::DisplayState.GameWindow.window, platform::wm::Close, 0, 0);
}

bool PointInRect(int32_t X, int32_t Y, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  // Sums are taken in 64 bits because Left + Width can pass the int32_t range; a zero Width or
  // Height holds no point.
  return Left <= X && X < int64_t{Left} + Width && Top <= Y && Y < int64_t{Top} + Height;
}

}  // namespace toolkit
