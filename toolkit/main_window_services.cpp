#include "toolkit/main_window_services.h"

#include "foundation/engine_start.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "toolkit/toolkit_hooks.h"
#include "foundation/process_helpers.h"

namespace toolkit {

void RefreshScreen() {
  for (int i = 0; i < 4; ++i)
    if (graphics::MainFrameHook) graphics::MainFrameHook();
}

void PostKeyDown(uint16_t key) {
  platform::PostHostMessage(graphics::DisplayState.GameWindow.window, platform::wm::KeyDown, key, 0);
}

void CloseMainWindow() {
  if (!foundation::ProcessState.isEditorProgram && ToolkitHooks.startExitWatchdog) ToolkitHooks.startExitWatchdog();
  if (ToolkitHooks.timeDemo && ToolkitHooks.timeDemo() && ToolkitHooks.logFrameStatistics)
    ToolkitHooks.logFrameStatistics();
  platform::PostHostMessage(graphics::DisplayState.GameWindow.window, platform::wm::Close, 0, 0);
}

bool PointInRect(int32_t X, int32_t Y, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return Left <= X && X < int64_t{Left} + Width && Top <= Y && Y < int64_t{Top} + Height;
}

}  // namespace toolkit
