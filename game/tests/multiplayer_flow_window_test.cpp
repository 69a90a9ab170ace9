// Two QuelOGL programs in real windows on one virtual X server, hosted with /H
// and joined with /J on loopback, as a player meets them:
//   - the host, alone, waits for the second player: its window shows the
//     loading screen, which says so, and follows the pointer (it was black and
//     drew nothing);
//   - each program starts with a selection of its own side only (the mission's
//     preselected units are side 1's: the joiner, on side 2, had them
//     selected);
//   - the joiner chooses "Leave mission" in its file menu and is back at the
//     main menu, and the host's game goes on without it (it froze until the
//     joiner's program closed).
//
// Runs only from its own ctest entry (QuelOGL_multiplayer_flow_window), which
// starts it under a virtual X server (scripts/with-xvfb.sh) with
// QUEL_REAL_WINDOW_TEST set; everywhere else it is skipped. Each program gets
// its own copy of the demo folder's archives and mission, its own quel.ini and
// registry (800 x 600). Every step waits on the programs' trace
// (QUEL_TEST_TRACE: forms, pointer, selection, ticks); never a fixed time.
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
#include "test_support/temp_folder.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace flow_windows {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCaption = "Quelmark (OpenGL)";
constexpr int kWidth = 800, kHeight = 600;
// The windows' places on the 1280 x 1024 screen.
constexpr int kHostX = 0, kHostY = 0, kJoinerX = 480, kJoinerY = 424;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

int FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

void WindowsNamed(Display* display, Window parent, std::vector<Window>& found) {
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

struct TPlayer {
  std::string name;
  pid_t pid = 0;
  Window window = 0;
};

class MultiplayerFlowWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (QuelOGL_multiplayer_flow_window)";
    temp_ = std::make_unique<test_support::TempFolder>("mp_flow_windows");
    root_ = temp_->Host();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
  }
  void TearDown() override {
    for (TPlayer* p : {&host_, &joiner_}) {
      if (p->pid <= 0) continue;
      kill(p->pid, SIGKILL);
      waitpid(p->pid, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    temp_.reset();
  }

  // Starts the program with the arguments and finds its window (the one not
  // yet known), moved to x, y.
  void Start(TPlayer& p, const std::vector<std::string>& args, int x, int y) {
    p.pid = game::testing::StartGameProgram(root_, p.name, args, {"QUEL_TEST_TRACE=1"}, Output(p));
    ASSERT_NE(p.pid, 0);
    ASSERT_TRUE(WaitFor([&] {
      std::vector<Window> windows;
      WindowsNamed(display_, DefaultRootWindow(display_), windows);
      for (Window w : windows)
        if (w != host_.window && w != joiner_.window) p.window = w;
      return p.window != 0;
    }, std::chrono::seconds(30))) << "no window of " << p.name << "\n" << Text(p);
    XMoveWindow(display_, p.window, x, y);
    XSync(display_, False);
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
  std::string Last(const TPlayer& p, const std::string& prefix) const {
    const std::vector<std::string> found = All(p, prefix);
    return found.empty() ? std::string() : found.back();
  }
  bool WaitForForm(const TPlayer& p, const std::string& form, std::chrono::seconds limit = std::chrono::seconds(30)) {
    return WaitFor([&] { return Last(p, "QuelOGL: form ").rfind(form + " focus ", 0) == 0; }, limit);
  }
  int LastTick(const TPlayer& p) const {
    const std::string tick = Last(p, "QuelOGL: at tick ");
    return tick.empty() ? -1 : std::atoi(tick.c_str());
  }
  bool Says(const TPlayer& p, const std::string& text) const { return Text(p).find(text) != std::string::npos; }

  // Takes the pointer to the window point (raising the window, which takes the
  // keys then) and waits until the program has seen it: its frames run.
  bool MovePointer(const TPlayer& p, int x, int y) {
    XRaiseWindow(display_, p.window);
    XWarpPointer(display_, 0, p.window, 0, 0, 0, 0, x, y);
    XSync(display_, False);
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    return WaitFor([&] { return Last(p, "QuelOGL: mouse ") == at; }, std::chrono::seconds(20));
  }
  void Click(const TPlayer& p, int x, int y) {
    ASSERT_TRUE(MovePointer(p, x, y)) << p.name << ": the pointer did not reach " << x << "," << y;
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
  }
  void Key(const TPlayer& p, KeySym sym) {
    XSetInputFocus(display_, p.window, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
  }

  // What the window shows, saved beside the demo folder for a look after a run.
  graphics::testing::Capture Picture(const TPlayer& p, const std::string& name) {
    const graphics::testing::Capture c = graphics::testing::Grab(display_, p.window, kWidth, kHeight);
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    if (demo) graphics::testing::SaveCapture(c, fs::path(demo).parent_path() / ("multiplayer_flow_" + name + ".tga"));
    return c;
  }

  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path root_;
  Display* display_ = nullptr;
  TPlayer host_{"host"}, joiner_{"joiner"};
};

// The share of the picture's pixels that are not black.
double LitShare(const graphics::testing::Capture& c) {
  if (c.pixels.empty()) return 0;
  return static_cast<double>(c.Lit(0, 0, c.width, c.height)) / static_cast<double>(c.pixels.size());
}

// The numbers of a "selected" line ("" for none).
std::vector<int> SelectedUnits(const std::string& line) {
  std::vector<int> units;
  std::stringstream in(line);
  for (std::string n; std::getline(in, n, ',');)
    if (!n.empty()) units.push_back(std::atoi(n.c_str()));
  return units;
}

// The file menu of a multiplayer game: three entries ("Leave mission", "Quit
// game", "Cancel"), 120 x 216 pixels, centred in the band the American
// interface leaves free (19 to 450); its entries 24 pixels apart from 12
// below its top. The question (216 x 96) is centred on the screen.
constexpr int kMenuHeight = 48 + 3 * 24;
constexpr int kMenuTop = 19 + (450 - 19 - kMenuHeight) / 2;
constexpr int kLeaveX = 400, kLeaveY = kMenuTop + 12 + 12;
constexpr int kYesX = (kWidth - 216) / 2 + 14 + 40, kYesY = (kHeight - 96) / 2 + 66 + 12;

// The top bar's diplomacy button, the diplomacy window (600 x 575, centred)
// with side 2's row second under its rows' place, and the chat window's
// Change button (360 x 125, centred).
constexpr int kDiplomacyX = 230, kDiplomacyY = 8;
constexpr int kOwnAttitudeX = 100 + 16 + 280 + 50, kOwnAttitudeY = 12 + 96 + 50 + 14;
constexpr int kFriendItemY = kOwnAttitudeY + 30;
constexpr int kDiplomacyOkX = 100 + 464 + 50, kDiplomacyOkY = 12 + 540 + 12;
constexpr int kChatChangeX = 220 + 128 + 50, kChatChangeY = 237 + 92 + 12;

TEST_F(MultiplayerFlowWindows, TheHostWaitsInSightAndGoesOnWhenTheJoinerLeaves) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  ASSERT_TRUE(game::testing::MakeDemoProgramFolder(root_, host_.name, "ServerPort=" + std::to_string(port) + "\n"));
  ASSERT_TRUE(game::testing::MakeDemoProgramFolder(root_, joiner_.name, ""));

  // The host alone: the loading screen says it waits, and its frames run.
  Start(host_, {"/H"}, kHostX, kHostY);
  ASSERT_TRUE(WaitForForm(host_, "LoadingForm")) << Text(host_);
  ASSERT_TRUE(MovePointer(host_, 400, 300)) << "the waiting host's window draws no frames\n" << Text(host_);
  EXPECT_TRUE(MovePointer(host_, 200, 500)) << Text(host_);
  const graphics::testing::Capture waiting = Picture(host_, "host_waiting");
  EXPECT_GT(LitShare(waiting), 0.3) << "the waiting host's window is black";
  EXPECT_TRUE(Says(host_, "QuelOGL: waiting for the other players")) << Text(host_);

  // The joiner comes; both play.
  Start(joiner_, {"/J", "x", "127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  for (TPlayer* p : {&host_, &joiner_})
    ASSERT_TRUE(WaitFor([&] { return LastTick(*p) >= 50; }, std::chrono::seconds(90))) << p->name << "\n" << Text(*p);
  ASSERT_TRUE(Says(host_, "runs as player 1 on side 1")) << Text(host_);
  ASSERT_TRUE(Says(joiner_, "runs as player 2 on side 2")) << Text(joiner_);

  // Nobody clicked: each selection is the mission's preselected units of its
  // own side. The host (side 1) has some; side 2 has none preselected.
  const std::vector<std::string> host_selections = All(host_, "QuelOGL: selected ");
  ASSERT_FALSE(host_selections.empty()) << Text(host_);
  EXPECT_FALSE(SelectedUnits(host_selections.front()).empty()) << "side 1's preselected units are not selected";
  const std::vector<std::string> joiner_selections = All(joiner_, "QuelOGL: selected ");
  ASSERT_FALSE(joiner_selections.empty()) << Text(joiner_);
  for (const std::string& line : joiner_selections)
    EXPECT_TRUE(SelectedUnits(line).empty()) << "the joiner on side 2 has units selected: " << line;
  MovePointer(joiner_, 600, 300);
  Picture(joiner_, "joiner_playing");

  // The joiner leaves the mission through its file menu, once the mission's
  // objectives popup it starts with is closed (Esc, as a player would).
  ASSERT_TRUE(MovePointer(joiner_, 400, 300));
  if (Last(joiner_, "QuelOGL: form ").rfind("DialogForm ", 0) == 0) {
    Key(joiner_, XK_Escape);
    ASSERT_TRUE(WaitForForm(joiner_, "GameScreen")) << Text(joiner_);
  }
  Key(joiner_, XK_Escape);
  ASSERT_TRUE(WaitForForm(joiner_, "MenuFileForm")) << Text(joiner_);
  Picture(joiner_, "joiner_file_menu");
  Click(joiner_, kLeaveX, kLeaveY);
  ASSERT_TRUE(WaitForForm(joiner_, "ShellMessage")) << "no question\n" << Text(joiner_);
  Click(joiner_, kYesX, kYesY);
  ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << "leaving did not return to the menu\n" << Text(joiner_);

  // Its program stays open at the menu; the host's game goes on.
  const int left_at = LastTick(host_);
  EXPECT_TRUE(WaitFor([&] { return LastTick(host_) >= left_at + 100; }, std::chrono::seconds(60)))
      << "the host's game stopped at tick " << LastTick(host_) << " when the joiner left\n" << Text(host_);
  EXPECT_EQ(waitpid(joiner_.pid, nullptr, WNOHANG), 0) << "the joiner's program ended";
  MovePointer(host_, 600, 300);
  Picture(host_, "host_after_leave");

  for (TPlayer* p : {&host_, &joiner_}) kill(p->pid, SIGTERM);
  for (TPlayer* p : {&host_, &joiner_})
    if (WaitFor([&] { return waitpid(p->pid, nullptr, WNOHANG) == p->pid; }, std::chrono::seconds(20))) p->pid = 0;
}

// The in-game chat and diplomacy: the joiner opens the chat window with Enter
// and sends a line, which the host's chat lines show; the host opens the
// diplomacy window from the top bar, makes side 2 a friend and closes it with
// Ok, and the joiner's attitude table follows through the tick stream.
TEST_F(MultiplayerFlowWindows, AChatLineAndAnAllyReachTheOtherProgram) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  ASSERT_TRUE(game::testing::MakeDemoProgramFolder(root_, host_.name, "ServerPort=" + std::to_string(port) + "\n"));
  ASSERT_TRUE(game::testing::MakeDemoProgramFolder(root_, joiner_.name, ""));
  Start(host_, {"/H"}, kHostX, kHostY);
  ASSERT_TRUE(WaitForForm(host_, "LoadingForm")) << Text(host_);
  Start(joiner_, {"/J", "x", "127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  for (TPlayer* p : {&host_, &joiner_})
    ASSERT_TRUE(WaitFor([&] { return LastTick(*p) >= 50; }, std::chrono::seconds(90))) << p->name << "\n" << Text(*p);
  // The mission's objectives popup each starts with is closed first.
  for (TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(MovePointer(*p, 400, 300));
    if (Last(*p, "QuelOGL: form ").rfind("DialogForm ", 0) == 0) {
      Key(*p, XK_Escape);
      ASSERT_TRUE(WaitForForm(*p, "GameScreen")) << Text(*p);
    }
  }

  // The chat: Enter, a line, Enter.
  Key(joiner_, XK_Return);
  ASSERT_TRUE(WaitForForm(joiner_, "ChatForm")) << "Enter opened no chat window\n" << Text(joiner_);
  for (KeySym k : {XK_h, XK_e, XK_l, XK_l, XK_o}) Key(joiner_, k);
  MovePointer(joiner_, 400, 100);
  Picture(joiner_, "joiner_chat");
  Key(joiner_, XK_Return);
  ASSERT_TRUE(WaitForForm(joiner_, "GameScreen")) << "the chat window stayed\n" << Text(joiner_);
  ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: chat ").find("hello") != std::string::npos; },
                      std::chrono::seconds(30)))
      << "the host shows no chat line\n" << Text(host_);
  MovePointer(host_, 600, 300);
  Picture(host_, "host_chat_line");

  // The diplomacy: the top bar's third button, side 2's own-attitude list,
  // its first item (friend), Ok.
  // The mission starts side 1 neutral to side 2.
  ASSERT_EQ(Last(joiner_, "QuelOGL: attitudes ").substr(0, 2), "10") << Text(joiner_);
  Click(host_, kDiplomacyX, kDiplomacyY);
  ASSERT_TRUE(WaitForForm(host_, "DiplomacyForm")) << "no diplomacy window\n" << Text(host_);
  Picture(host_, "host_diplomacy");
  Click(host_, kOwnAttitudeX, kOwnAttitudeY);
  MovePointer(host_, kOwnAttitudeX, kOwnAttitudeY + 20);
  Picture(host_, "host_diplomacy_list");
  Click(host_, kOwnAttitudeX, kFriendItemY);
  ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: attitudes ").rfind("11", 0) == 0; }, std::chrono::seconds(30)))
      << "the host's attitude to side 2 is not friend\n" << Text(host_);
  Picture(host_, "host_diplomacy_friend");
  Click(host_, kDiplomacyOkX, kDiplomacyOkY);
  ASSERT_TRUE(WaitForForm(host_, "GameScreen")) << Text(host_);
  EXPECT_TRUE(WaitFor([&] { return Last(joiner_, "QuelOGL: attitudes ").rfind("11", 0) == 0; }, std::chrono::seconds(30)))
      << "the joiner did not see side 1 become side 2's friend\n" << Text(joiner_);
  Key(joiner_, XK_Return);
  ASSERT_TRUE(WaitForForm(joiner_, "ChatForm")) << Text(joiner_);
  Click(joiner_, kChatChangeX, kChatChangeY);
  ASSERT_TRUE(WaitForForm(joiner_, "DiplomacyForm")) << "the chat window's Change opened no diplomacy\n" << Text(joiner_);
  MovePointer(joiner_, 700, 580);
  Picture(joiner_, "joiner_diplomacy");

  for (TPlayer* p : {&host_, &joiner_}) kill(p->pid, SIGTERM);
  for (TPlayer* p : {&host_, &joiner_})
    if (WaitFor([&] { return waitpid(p->pid, nullptr, WNOHANG) == p->pid; }, std::chrono::seconds(20))) p->pid = 0;
}

}  // namespace flow_windows
