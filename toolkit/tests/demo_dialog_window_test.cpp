// The demo dialog in the game's real window on a virtual X server.
//
// Runs only from its own ctest entry, which starts it under a virtual X server
// (scripts/with-xvfb.sh) with QUEL_REAL_WINDOW_TEST set; everywhere else it is
// skipped. The engine starts on
// a copy of the demo folder's archives (the skin, its pictures and the fonts come
// from Data1), the main window opens at 1024 x 768 and the demo dialog shows in
// it. The test then drives the X server's own input (the XTEST extension): it
// clicks a list line, the check box, the combo box and a line of its list, clicks
// the edit and types into it, and clicks OK; after each step it runs frames until
// the dialog shows the result. Last it reads the window's picture back from the
// server, checks the frame, the check mark, the selected line and the typed text
// there, and keeps the picture as demo_dialog_window.tga in the working folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/engine_modules.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/pascal.h"
#include "test_support/program_folder.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "toolkit/message_loop.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "tools/demo_dialog.h"

#include "graphics/tests/x11_window_capture.h"
#include "toolkit/desktop.h"

// After the X headers above: the input extension.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace toolkit {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using graphics::testing::Capture;

class DemoDialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (DemoDialog_real_window)";
    const char* demoDir = std::getenv("QUEL_DEMO_DIR");
    ASSERT_NE(demoDir, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor)) << "the X server lacks XTEST";

    folder_ = std::make_unique<test_support::TempProgramFolder>("demo_dialog_window");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(demoDir) / archive, folder_->Program() / archive);
    folder_->Write("quel.ini", "[Main]\nWindowed=1\n");
    // No two of the test's clicks make a double click, however close in time:
    // SDL counts none when its double-click time is 0 (read as the window
    // system starts).
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "0", 1);
    char program[] = "toolkit_tests";
    char* argv[] = {program, nullptr};
    engine::EngineModuleInit(1, argv);
    foundation::GlobalInit();

    graphics::DisplayState.DisplaySettings.windowed = true;
    graphics::DisplayState.DisplaySettings.vsyncOff = true;
    graphics::DisplayState.VirtualScreenWidth = 1024;
    graphics::DisplayState.VirtualScreenHeight = 768;
    graphics::GameWindowCreate({}, {});
    dialog_ = MakeControl<demo::TDemoDialog>(ToolkitState.Desktop);
    dialog_->Show();
    ASSERT_TRUE(Frames([&] { return (window_ = graphics::testing::FindWindowNamed(display_, DefaultRootWindow(display_), "Quelmark (OpenGL)")) != 0; }))
        << "no window named Quelmark (OpenGL)";
    ASSERT_TRUE(Frames([&] {
      XWindowAttributes a{};
      XGetWindowAttributes(display_, window_, &a);
      return a.map_state == IsViewable;
    }));
  }

  void TearDown() override {
    dialog_.reset();
    if (graphics::DisplayState.GameWindow.window) graphics::GameWindowShutdown(true);
    graphics::ResetGameWindow();
    if (folder_) engine::EngineModuleDone();
    engine::ResetEngineParts({"desktop"});
    if (display_) XCloseDisplay(display_);
    folder_.reset();
  }

  // Runs the program's passes (messages, then a frame and the form ticks) until
  // the condition holds; false after 10 seconds.
  bool Frames(const std::function<bool()>& condition) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      platform::HostMessage m;
      while (platform::PeekHostMessage(m, true)) {
        if (!platform::TranslateHostAccelerator(graphics::DisplayState.GameWindow.window, graphics::MainAccelerators(),
                                                m))
          platform::DispatchHostMessage(m);
      }
      graphics::GameFrameStep();
      TickVisibleForms();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }

  // A left click at a point of the window's client area, through the X server.
  void Click(int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rx, ry, CurrentTime);
    XSync(display_, False);
    Frames([] { return true; });
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      const KeySym sym = *c == ' ' ? XK_space : static_cast<KeySym>(*c);
      const KeyCode code = XKeysymToKeycode(display_, sym);
      XTestFakeKeyEvent(display_, code, True, CurrentTime);
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XSync(display_, False);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  std::unique_ptr<test_support::TempProgramFolder> folder_;
  OwnedControl<demo::TDemoDialog> dialog_;
};

TEST_F(DemoDialogWindow, ClicksAndTypingReachTheDialogAndItShowsThem) {
  demo::TDemoDialog& d = *dialog_;
  ASSERT_EQ((std::array<int32_t, 4>{d.Left, d.Top, d.Width, d.Height}), (std::array<int32_t, 4>{304, 224, 416, 320}));
  const auto at = [&](TDXControl* c, int dx, int dy) { return std::pair{c->ScreenLeft() + dx, c->ScreenTop() + dy}; };

  // The third line of the list.
  const int32_t line = d.Names->LineHeight;
  auto [lx, ly] = at(d.Names, 20, d.Names->LinesLook.Y + 2 * line + line / 2);
  Click(lx, ly);
  EXPECT_TRUE(Frames([&] { return d.Names->ItemIndex == 2; })) << "the list took the click";

  // The check box.
  auto [cx, cy] = at(d.Sound, 6, 6);
  Click(cx, cy);
  EXPECT_TRUE(Frames([&] { return d.Sound->Checked; }));

  // The combo box opens its list; its third line is picked.
  auto [ox, oy] = at(d.Speed, 20, 10);
  Click(ox, oy);
  ASSERT_TRUE(Frames([&] { return d.Speed->DropForm->Visible; }));
  TDXImageListBox* drop = d.Speed->List;
  auto [px, py] = at(drop, 20, drop->LinesLook.Y + 2 * drop->LineHeight + drop->LineHeight / 2);
  Click(px, py);
  EXPECT_TRUE(Frames([&] { return d.Speed->Text == u"Fast" && !d.Speed->DropForm->Visible; }))
      << foundation::WideToAnsi(d.Speed->Text);

  // The edit takes the focus and the typed text.
  auto [ex, ey] = at(d.NameEdit, 30, 10);
  Click(ex, ey);
  ASSERT_TRUE(Frames([&] { return ToolkitState.FocusedControl == d.NameEdit; }));
  Type("rover 7");
  EXPECT_TRUE(Frames([&] { return d.NameEdit->Text == u"rover 7"; })) << foundation::WideToAnsi(d.NameEdit->Text);

  // The picture: the frame's outer line, the check mark, the selected line and the text.
  int frames = 0;
  Frames([&] { return ++frames == 3; });
  const Capture shot = graphics::testing::Grab(display_, window_, 1024, 768);
  ASSERT_EQ(shot.width, 1024);
  graphics::testing::SaveCapture(shot, fs::current_path() / "demo_dialog_window.tga");
  EXPECT_GT(shot.Count(304, 224, 416, 2, 0x0C1228), 300) << "the dialog frame's outline at the top";
  EXPECT_EQ(shot.Count(300, 224, 4, 320, 0x0C1228), 0) << "nothing of it left of the dialog";
  EXPECT_GT(shot.Count(d.Sound->ScreenLeft(), d.Sound->ScreenTop(), 16, 16, 0xF0CD50, 24), 5) << "the check mark";
  EXPECT_GT(shot.Count(d.Names->ScreenLeft() + d.Names->LinesLook.X, d.Names->ScreenTop() + d.Names->LinesLook.Y + 2 * line,
                       d.Names->LinesLook.Width, line, 0x3060B0),
            200)
      << "the selected line's highlight";
  EXPECT_GT(shot.Count(d.NameEdit->ScreenLeft() + 6, d.NameEdit->ScreenTop() + 3, 128, 16, 0xFFFFFF, 60), 10)
      << "the typed text";

  // OK closes the dialog with its command.
  auto [kx, ky] = at(d.Ok, 40, 12);
  Click(kx, ky);
  EXPECT_TRUE(Frames([&] { return d.ModalResult == demo::kCommandOk; }));
  EXPECT_EQ(d.Commands, std::vector<int32_t>{demo::kCommandOk});
}

}  // namespace
}  // namespace toolkit
