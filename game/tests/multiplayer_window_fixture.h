// Two QuelOGL programs in real windows on one virtual X server, the host's and
// the joiner's, for the multiplayer real-window tests: their program folders
// under one temporary folder, their windows found by caption and moved apart,
// their traced output (QUEL_TEST_TRACE) read back, and the synthetic pointer
// and keys (XTest) a player would use. Every wait is on a line of a program's
// trace, bounded, never a fixed time. A test of its own ctest entry sets
// QUEL_REAL_WINDOW_TEST; everywhere else the tests are skipped.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/tests/game_program_runs.h"
#include "graphics/tests/x11_window_capture.h"
#include "test_support/loopback_ports.h"
#include "test_support/temp_folder.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace multiplayer_windows {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr const char* kCaption = "Quelmark (OpenGL)";
inline constexpr int kWidth = 800, kHeight = 600;
// The windows' places on the 1280 x 1024 screen.
inline constexpr int kHostX = 0, kHostY = 0, kJoinerX = 480, kJoinerY = 424;

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

using test_support::FreeUdpPort;

// Every window of the caption under the parent.
inline void WindowsNamed(Display* display, Window parent, std::vector<Window>& found) {
  char* name = nullptr;
  if (XFetchName(display, parent, &name) && name) {
    if (std::string(name) == kCaption) found.push_back(parent);
    XFree(name);
  }
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) WindowsNamed(display, children[i], found);
  if (children) XFree(children);
}

// One program: its folder, process, window and output.
struct TPlayer {
  std::string name;
  pid_t pid = 0;
  Window window = 0;
  int x = 0, y = 0;  // the window's place on the screen
};

class TwoProgramWindows : public ::testing::Test {
 protected:
  // tag names the temporary folder and the pictures' files, entry the ctest
  // entry that runs the tests.
  TwoProgramWindows(std::string tag, std::string entry) : tag_(std::move(tag)), entry_(std::move(entry)) {}

  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (" << entry_ << ")";
    temp_ = std::make_unique<test_support::TempFolder>(tag_);
    root_ = temp_->Host();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
  }
  void TearDown() override {
    for (TPlayer* p : {&host_, &joiner_}) {
      if (p->pid <= 0) continue;
      kill(p->pid, SIGCONT);
      kill(p->pid, SIGKILL);
      waitpid(p->pid, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    temp_.reset();
  }

  // Starts the program with the environment lines and the arguments and finds
  // its window (the one not yet known), moved to x, y.
  void Start(TPlayer& p, const std::vector<std::string>& env, int x, int y, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"QUEL_TEST_TRACE=1"};
    all.insert(all.end(), env.begin(), env.end());
    p.pid = game::testing::StartGameProgram(root_, p.name, args, all, Output(p));
    ASSERT_NE(p.pid, 0);
    ASSERT_TRUE(WaitFor([&] {
      std::vector<Window> windows;
      WindowsNamed(display_, DefaultRootWindow(display_), windows);
      for (Window w : windows)
        if (w != host_.window && w != joiner_.window) p.window = w;
      return p.window != 0;
    }, std::chrono::seconds(30))) << "no window of " << p.name << "\n" << Text(p);
    p.x = x, p.y = y;
    XMoveWindow(display_, p.window, x, y);
    XSync(display_, False);
  }
  // Both programs end (SIGTERM) and are waited for.
  void EndBoth() {
    for (TPlayer* p : {&host_, &joiner_})
      if (p->pid > 0) kill(p->pid, SIGTERM);
    for (TPlayer* p : {&host_, &joiner_})
      if (p->pid > 0 && WaitFor([&] { return waitpid(p->pid, nullptr, WNOHANG) == p->pid; }, std::chrono::seconds(20)))
        p->pid = 0;
  }

  fs::path Output(const TPlayer& p) const { return root_ / p.name / "output.txt"; }
  std::string Text(const TPlayer& p) const {
    std::ifstream in(Output(p));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every line of the program that starts with the prefix (without it).
  std::vector<std::string> All(const TPlayer& p, const std::string& prefix) const {
    std::vector<std::string> found;
    std::ifstream in(Output(p));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
  }
  // The last of them ("" for none).
  std::string Last(const TPlayer& p, const std::string& prefix) const {
    const std::vector<std::string> found = All(p, prefix);
    return found.empty() ? std::string() : found.back();
  }
  bool Says(const TPlayer& p, const std::string& text) const { return Text(p).find(text) != std::string::npos; }
  bool WaitForForm(const TPlayer& p, const std::string& form, std::chrono::seconds limit = std::chrono::seconds(30)) {
    return WaitFor([&] { return Last(p, "QuelOGL: form ").rfind(form + " focus ", 0) == 0; }, limit);
  }
  bool WaitForLine(const TPlayer& p, const std::string& prefix, const std::string& rest,
                   std::chrono::seconds limit = std::chrono::seconds(60)) {
    return WaitFor([&] { return Last(p, prefix) == rest; }, limit);
  }
  // A line of the program's output that holds the text.
  bool WaitForText(const TPlayer& p, const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    return WaitFor([&] { return Says(p, text); }, limit);
  }
  int LastTick(const TPlayer& p) const {
    const std::string tick = Last(p, "QuelOGL: at tick ");
    return tick.empty() ? -1 : std::atoi(tick.c_str());
  }

  // Takes the pointer to the window point (raising the window) and tells
  // whether the program saw it there: the frames before that one are drawn.
  bool PointerReaches(const TPlayer& p, int x, int y) {
    XRaiseWindow(display_, p.window);
    XWarpPointer(display_, 0, p.window, 0, 0, 0, 0, x, y);
    XSync(display_, False);
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    return WaitForLine(p, "QuelOGL: mouse ", at, std::chrono::seconds(20));
  }
  void MovePointer(const TPlayer& p, int x, int y) {
    ASSERT_TRUE(PointerReaches(p, x, y)) << p.name << ": the pointer did not reach " << x << "," << y;
  }
  // A left click at the window point: the pointer taken there, the button
  // pressed and released.
  void Click(const TPlayer& p, int x, int y) {
    ASSERT_TRUE(PointerReaches(p, x, y)) << p.name << ": the pointer did not reach " << x << "," << y;
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
  }
  // A key pressed and released for the focused window.
  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
  }
  // A key pressed and released in the program's window.
  void KeyIn(const TPlayer& p, KeySym sym) {
    XRaiseWindow(display_, p.window);
    XSetInputFocus(display_, p.window, RevertToParent, CurrentTime);
    Key(sym);
  }
  // Types the text (small letters, digits and blanks) into the focused control.
  void Type(const std::string& text) {
    for (const char c : text) Key(c == ' ' ? XK_space : static_cast<KeySym>(c));
  }

  // What the window shows, saved beside the demo folder for a look after a run.
  graphics::testing::Capture Picture(const TPlayer& p, const std::string& name) {
    const graphics::testing::Capture c = graphics::testing::Grab(display_, p.window, kWidth, kHeight);
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    if (demo) graphics::testing::SaveCapture(c, fs::path(demo).parent_path() / (tag_ + "_" + name + ".tga"));
    return c;
  }

  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path root_;
  Display* display_ = nullptr;
  TPlayer host_{"host"}, joiner_{"joiner"};

 private:
  std::string tag_, entry_;
};

}  // namespace multiplayer_windows
