// The main window's small services: repainting at once, posting keys and the
// close, and the point test.
#include "graphics/graphics_hooks.h"
#include "toolkit/main_window_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"
#include "test_support/pin_libraries.h"
#include "platform/window_messages.h"
#include "toolkit/toolkit_hooks.h"

namespace toolkit {
namespace {

// Kept at file scope because the window procedure and the frame hook are plain functions that
// cannot carry test state.
std::vector<uint32_t> g_messages;
int g_frames = 0;

intptr_t Record(platform::HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_messages.push_back(message);
  if (message == platform::wm::Close) return 0;  // kept open
  return platform::DefaultWindowProcedure(window, message, wParam, lParam);
}

TEST(MainWindowServices, RefreshPostAndClose) {
  // The last argument 0 keeps a driver that is already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::HostWindowDesc desc;
  desc.caption = "services";
  desc.procedure = &Record;
  graphics::DisplayState.GameWindow.window = platform::CreateHostWindow(desc);
  ASSERT_NE(graphics::DisplayState.GameWindow.window, nullptr) << platform::LastHostError();
  test_support::PinLoadedLibraries();

  g_frames = 0;
  // The hook reports work done on every call and counts its calls, which shows that one refresh
  // runs four frames.
  graphics::GraphicsHooks.main_frame = [] { return ++g_frames > 0; };
  RefreshScreen();
  EXPECT_EQ(g_frames, 4);

  std::vector<std::string> calls;
  ToolkitHooks.start_exit_watchdog = [&] { calls.push_back("watchdog"); };
  ToolkitHooks.time_demo = [] { return true; };
  ToolkitHooks.log_frame_statistics = [&] { calls.push_back("timings"); };
  PostKeyDown(0x41);
  CloseMainWindow();
  platform::HostMessage m;
  // Drops what the window received while it was being created; the posted key and close are still
  // waiting in the queue.
  g_messages.clear();
  while (platform::PeekHostMessage(m, true)) platform::DispatchHostMessage(m);
  EXPECT_EQ(calls, (std::vector<std::string>{"watchdog", "timings"}));
  // Other messages may arrive ahead of them, so only the last two are checked.
  ASSERT_GE(g_messages.size(), 2u);
  EXPECT_EQ(g_messages[g_messages.size() - 2], platform::wm::KeyDown);
  EXPECT_EQ(g_messages.back(), platform::wm::Close);

  // Two of the hooks refer to the local list and must not outlive it.
  ToolkitHooks = {};
  test_support::PinLoadedLibraries();
  graphics::ResetGameWindow();
  platform::ShutdownHostVideo();
}

TEST(MainWindowServices, PointInRectIncludesTheLeftAndTopEdgesOnly) {
  EXPECT_TRUE(PointInRect(10, 20, 10, 20, 5, 5));
  EXPECT_TRUE(PointInRect(14, 24, 10, 20, 5, 5));
  EXPECT_FALSE(PointInRect(15, 24, 10, 20, 5, 5));
  EXPECT_FALSE(PointInRect(14, 25, 10, 20, 5, 5));
  EXPECT_FALSE(PointInRect(9, 20, 10, 20, 5, 5));
  // 2147483640 + 100 exceeds the 32-bit range, whereas the distance 2147483646 - 2147483640 = 6 is
  // plainly below the width.
  EXPECT_TRUE(PointInRect(2147483646, 0, 2147483640, 0, 100, 1)) << "no overflow at the right edge";
}

}  // namespace
}  // namespace toolkit
