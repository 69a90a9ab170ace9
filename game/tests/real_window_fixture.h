// The real-window tests' fixture: QuelOGL started on a copy of the demo
// folder's archives under the virtual X server of the test's ctest entry
// (scripts/with-xvfb.sh, QUEL_REAL_WINDOW_TEST set; skipped everywhere else),
// with its own quel.ini (windowed) and a registry that picks 800 x 600, and the
// synthetic input (XTest) and the readers of the program's trace
// (QUEL_TEST_TRACE, game/test_trace.h) that walk a player's road with it.
//
// The tests never sleep a fixed time: after each click or key they wait for
// what it did, as the program's trace tells it: the form shown and the control
// focused, the session's tick, where the people stand and what is selected,
// each wait bounded by a limit that only a hang reaches. X delivers the
// synthetic events in the order sent, so a click or a key needs no pause.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/reg_tree.h"
#include "platform/registry.h"
#include "test_support/temp_folder.h"

#include "graphics/tests/x11_window_capture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using graphics::testing::Capture;
using graphics::testing::Grab;
using graphics::testing::SaveCapture;

constexpr const char* kCaption = "Quelmark (OpenGL)";
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Polls until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (QuelOGL_real_window_<n>)";
    temp_ = std::make_unique<test_support::TempFolder>("real_window");
    root_ = temp_->Host();
    fs::create_directories(root_ / "program");
    // A window that goes away between two requests is no failure of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
      temp_.reset();
  }

  // The demo's archives and a quel.ini of our own; the registry asks for 800 x 600.
  void MakeProgramFolder() {
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    ASSERT_NE(demo, nullptr);
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(demo) / archive, root_ / "program" / archive);
    // The demo mission's loose folder, which the skirmish starts.
    fs::copy(fs::path(demo) / "Missions", root_ / "program" / "Missions", fs::copy_options::recursive);
    // The skirmish list's first entry is then the valley's skirmish.
    fs::remove_all(root_ / "program" / "Missions" / "_skirmish" / "DemoCrossing");
    std::ofstream(root_ / "program" / "quel.ini") << "[Main]\nWindowed=1\nEnableFPSCounter=1\n";
    platform::SetRegistryRoot((root_ / "registry").string() + "/");
    foundation::TRegTree(u"Quelmark").WriteInteger("ResDet2011", 0);
    platform::SetRegistryRoot("");
  }

  void Start(const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name == "SDL_VIDEODRIVER" || name == "QUEL_PROGRAM_FOLDER" || name == "QUEL_REGISTRY_ROOT") continue;
      env.push_back(entry);
    }
    env.push_back("QUEL_PROGRAM_FOLDER=" + (root_ / "program").string() + "/");
    env.push_back("QUEL_REGISTRY_ROOT=" + (root_ / "registry").string() + "/");
    env.push_back("ALSOFT_DRIVERS=null");
    // The trace says when the scripts' objectives popup stands over the game.
    env.push_back("QUEL_TEST_TRACE=1");
    for (const std::string& e : extra_env) env.push_back(e);
    // The X video layer uses the desktop bus, whose process-wide state is never
    // freed; sanitizer builds are told so.
    std::ofstream(root_ / "leaks.supp") << "leak:libdbus-1.so\n";
    env.push_back("LSAN_OPTIONS=suppressions=" + (root_ / "leaks.supp").string());
    std::string program = QUEL_GAME_PROGRAM;
    std::vector<char*> argv = {program.data(), nullptr};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The program's own lines (the state after a save and a load) go to a file.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (root_ / "stdout.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
  }

  // The exit code once the program ended within the limit; -1 otherwise.
  int WaitForExit(std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The text after the first program line that starts with the prefix, once it
  // was written within the limit; empty otherwise.
  std::string ProgramLine(const std::string& prefix, std::chrono::milliseconds limit) {
    std::string found;
    WaitFor([&] {
      std::ifstream in(root_ / "stdout.txt");
      for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) {
          found = line.substr(prefix.size());
          return true;
        }
      return false;
    }, limit);
    return found;
  }

  void MovePointer(Window window, int x, int y) {
    XWarpPointer(display_, 0, window, 0, 0, 0, 0, x, y);
    XSync(display_, False);
  }
  // The pointer goes to the window point; true once the interface took it there
  // (the program's "mouse" line).
  bool PointerTaken(Window window, int x, int y) {
    MovePointer(window, x, y);
    const std::string line = "QuelOGL: mouse " + std::to_string(x) + "," + std::to_string(y);
    return WaitFor([&] {
      std::string last;
      std::ifstream in(root_ / "stdout.txt");
      for (std::string l; std::getline(in, l);)
        if (l.rfind("QuelOGL: mouse ", 0) == 0) last = l;
      return last == line;
    }, std::chrono::seconds(20));
  }
  // A click of the button at the window point: once the interface took the
  // pointer there, the button is pressed and released.
  void ClickButton(Window window, int x, int y, unsigned button) {
    ASSERT_TRUE(PointerTaken(window, x, y)) << "the pointer did not reach " << x << "," << y;
    XTestFakeButtonEvent(display_, button, True, 0);
    XTestFakeButtonEvent(display_, button, False, 0);
    XSync(display_, False);
  }
  void Click(Window window, int x, int y) { ClickButton(window, x, y, 1); }
  void RightClick(Window window, int x, int y) { ClickButton(window, x, y, 3); }

  // The form line the program printed last: "<form> focus <control>".
  std::string LastForm() const {
    std::string form;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("QuelOGL: form ", 0) == 0) form = line.substr(14);
    return form;
  }
  // Waits until the form is the active one and drawn; false after the limit.
  bool WaitForForm(const std::string& form, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return WaitFor([&] { return LastForm().rfind(form + " focus ", 0) == 0; }, limit);
  }
  // Waits until the form is active with the control focused.
  bool WaitForFocus(const std::string& form, const std::string& control,
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
    return WaitFor([&] { return LastForm() == form + " focus " + control; }, limit);
  }
  // The session's last tick printed ("at tick"), -1 before the first.
  int LastTick() const {
    int tick = -1;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("QuelOGL: at tick ", 0) == 0) tick = std::atoi(line.c_str() + 17);
    return tick;
  }
  // Waits until the session has run the ticks after the last one printed.
  bool WaitForTicks(int ticks, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const int from = LastTick();
    return WaitFor([&] { return LastTick() >= from + ticks; }, limit);
  }
  // The menu's skirmish button, then the skirmish list (312 x 264, centred in
  // the view area, which the American look puts between lines 19 and 450 at 600
  // lines): its first entry and OK. The list opens while the button's click is
  // handled, so the clicks after it reach the list.
  // The mission's script shows its objectives as it starts; Esc closes the
  // popup, so that the game gets the keys and clicks that follow.
  void StartSkirmish(Window window, int menuLeft, int menuTop) {
    const size_t shown = CountLines("QuelOGL: objectives shown");
    ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
    Click(window, menuLeft + 20 + 112, menuTop + 200 + 12);
    ASSERT_TRUE(WaitForForm("Skirmish")) << "no skirmish list: " << LastForm();
    const int listLeft = (kWidth - 312) / 2, listTop = 19 + (450 - 19 - 264) / 2;
    Click(window, listLeft + 18 + 8 + 30, listTop + 24 + 8 + 5);
    Click(window, listLeft + 196 + 48, listTop + 24 + 12);
    ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") > shown; }, std::chrono::seconds(60)))
        << "the mission's objectives did not show";
    ASSERT_TRUE(WaitForForm("DialogForm")) << "the objectives are not the active form: " << LastForm();
    Key(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives hidden") > shown; }, std::chrono::seconds(10)))
        << "Esc did not close the objectives";
  }
  // How many lines the program wrote that are the text.
  size_t CountLines(const std::string& text) const {
    std::ifstream in(root_ / "stdout.txt");
    size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line == text;
    return count;
  }
  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
  }

  // The program's window once it is there (20 s at the most); 0 otherwise.
  Window FindGameWindow() {
    Window window = 0;
    WaitFor([&] { return (window = graphics::testing::FindWindowNamed(display_, DefaultRootWindow(display_), kCaption)) != 0; },
            std::chrono::seconds(20));
    return window;
  }
  // The main menu: the near ridge of its background on the left and the fill
  // of the menu's frame (264 x 408, centred) between its buttons.
  static constexpr int kMenuLeft = (kWidth - 264) / 2, kMenuTop = (kHeight - 408) / 2;
  static bool MenuShown(const Capture& c) {
    return c.Count(0, 380, 100, 40, 0x223428) > 100 * 30 &&
           c.Count(kMenuLeft + 20, kMenuTop + 20, 224, 368, 0x162248) > 224 * 100;
  }

  // The trace's lines (QUEL_TEST_TRACE) the program wrote so far.
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("QuelOGL: person ", 0) == 0 || line.rfind("QuelOGL: pointer ", 0) == 0 ||
          line.rfind("QuelOGL: selected", 0) == 0 || line.rfind("QuelOGL: form ", 0) == 0)
        lines.push_back(line);
    return lines;
  }
  struct TPersonLine {
    int number = 0, hex_x = 0, hex_y = 0, view_x = 0, view_y = 0;
  };
  struct TPointerLine {
    int view_x = 0, view_y = 0, hex_x = 0, hex_y = 0;
    bool free = false;
  };
  // The trace's last lines, for a failure's message.
  std::string TraceTail() const {
    const std::vector<std::string> lines = TraceLines();
    std::string tail;
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
    return tail;
  }
  // Each person's last line.
  std::map<int, TPersonLine> LastPeople() const {
    std::map<int, TPersonLine> people;
    for (const std::string& line : TraceLines()) {
      TPersonLine p;
      if (std::sscanf(line.c_str(), "QuelOGL: person %d at %d,%d drawn at %d,%d", &p.number, &p.hex_x, &p.hex_y,
                      &p.view_x, &p.view_y) == 5)
        people[p.number] = p;
    }
    return people;
  }
  // The pointer's last line; false before the first.
  bool LastPointer(TPointerLine& pointer) const {
    bool found = false;
    for (const std::string& line : TraceLines()) {
      TPointerLine p;
      char state[8] = {};
      if (std::sscanf(line.c_str(), "QuelOGL: pointer at %d,%d over hex %d,%d %7s", &p.view_x, &p.view_y, &p.hex_x,
                      &p.hex_y, state) == 5) {
        p.free = std::string(state) == "free";
        pointer = p;
        found = true;
      }
    }
    return found;
  }
  // Per person of the trace, the tick last printed before its last line: when
  // it last moved or was drawn elsewhere.
  std::map<int, int> PeopleMovedAt() const {
    std::map<int, int> moved;
    int tick = -1;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);) {
      int number = 0;
      if (line.rfind("QuelOGL: at tick ", 0) == 0) tick = std::atoi(line.c_str() + 17);
      else if (std::sscanf(line.c_str(), "QuelOGL: person %d at", &number) == 1) moved[number] = tick;
    }
    return moved;
  }
  // The last selection line's numbers.
  std::string LastSelection() const {
    std::string selection;
    for (const std::string& line : TraceLines())
      if (line.rfind("QuelOGL: selected", 0) == 0) selection = line.size() > 18 ? line.substr(18) : std::string();
    return selection;
  }

  // Whether the view's last glide line says it is still (true before any glide).
  bool ViewStill() const {
    bool still = true;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line == "QuelOGL: view glides" || line == "QuelOGL: view still") still = line == "QuelOGL: view still";
    return still;
  }
  // The last "view at" line's origin; false before the first.
  bool LastView(int& x, int& y) const {
    bool found = false;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (std::sscanf(line.c_str(), "QuelOGL: view at %d,%d", &x, &y) == 2) found = true;
    return found;
  }
  // The order cursor at the pointer: the game draws the cursor the hover pass
  // chose into the mouse layer, which the software cursor shows. The demo's
  // cursor arrows put their tip 14 pixels right of and below the pointer; each
  // row of the arrow is one colour (by the cursor's colour variant) between a
  // dark outline on both sides (a mark in the tail, rows 9 to 12, tells the
  // kinds apart). Neither the grass, the black beyond the explored land nor the
  // window's own white arrow (its tip at the pointer) look like that.
  static bool OrderCursorAt(const Capture& c, int x, int y) {
    const int tx = x, ty = y;  // the arrow's tip is the hot spot
    if (tx + 16 >= c.width || ty + 16 >= c.height) return false;
    const auto lum = [](uint32_t p) { return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)); };
    for (int row = 2; row <= 14; ++row) {
      if (row >= 9 && row <= 12) continue;
      const uint32_t body = c.At(tx + 1, ty + row);
      if (lum(body) < 120) return false;
      for (int col = 1; col < row; ++col)
        if (c.At(tx + col, ty + row) != body) return false;
      if (lum(c.At(tx, ty + row)) > lum(body) - 60 || lum(c.At(tx + row, ty + row)) > lum(body) - 60) return false;
    }
    return true;
  }
  // The cursor line the trace printed last: "<kind> variant <v>"; empty before.
  std::string LastCursor() const {
    std::string cursor;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("QuelOGL: cursor ", 0) == 0) cursor = line.substr(16);
    return cursor;
  }
  // A key held down or let go.
  void KeyHeld(KeySym sym, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, 0);
    XSync(display_, False);
  }
  // A turn of the wheel: button 4 away from the player, 5 towards.
  void Wheel(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, 0);
    XTestFakeButtonEvent(display_, button, False, 0);
    XSync(display_, False);
  }

  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path root_;
  Display* display_ = nullptr;
  pid_t pid_ = 0;
};

}  // namespace
