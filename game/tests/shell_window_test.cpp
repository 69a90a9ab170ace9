// The game shell's windows in a real window on a virtual X server: the help
// viewer from the game screen (F1, a chapter, a link), the credits from the
// main menu, the mods window switching to the demo's second mod and back, and
// the new menu style of a mod with its play group and panels.
//
// Runs only from its own ctest entry (QuelOGL_shell_window), which starts it
// under a virtual X server with QUEL_REAL_WINDOW_TEST set; everywhere else it is
// skipped. The game runs on a copy of the demo program folder at 800 x 600 with
// the trace on (game/test_trace.h): the test waits for the form lines and the
// shell line (game/shell_trace.h) the program prints, each wait bounded by a
// limit only a hang reaches, and never sleeps a fixed time. The pictures it
// took are kept in the build folder (shell_*.tga).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/reg_tree.h"
#include "graphics/tests/x11_window_capture.h"
#include "platform/registry.h"
#include "test_support/temp_folder.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using graphics::testing::Capture;
using graphics::testing::Grab;
using graphics::testing::SaveCapture;

constexpr const char* kShellCaption = "Quelmark (OpenGL)";
constexpr int kShellWidth = 800, kShellHeight = 600;
// The main menu (264 x 408, centred) and its buttons' middles.
constexpr int kMenuX = (kShellWidth - 264) / 2 + 20 + 112, kMenuTop = (kShellHeight - 408) / 2;
constexpr int kMenuSkirmishY = kMenuTop + 200 + 12, kMenuModsY = kMenuTop + 156 + 12,
              kMenuCreditsY = kMenuTop + 288 + 12;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (QuelOGL_shell_window)";
    temp_ = std::make_unique<test_support::TempFolder>("shell_window");
    root_ = temp_->Host();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    ASSERT_NE(demo, nullptr);
    demo_ = demo;
    const fs::path program = root_ / "program";
    fs::create_directories(program);
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(demo_ / archive, program / archive);
    fs::copy(demo_ / "Missions", program / "Missions", fs::copy_options::recursive);
    if (fs::exists(demo_ / "mods")) fs::copy(demo_ / "mods", program / "mods", fs::copy_options::recursive);
    std::ofstream(program / "quel.ini") << "[Main]\nWindowed=1\n";
    platform::SetRegistryRoot((root_ / "registry").string() + "/");
    foundation::TRegTree(u"Quelmark").WriteInteger("ResDet2011", 0);
    platform::SetRegistryRoot("");
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    temp_.reset();
  }

  void Start(const std::vector<std::string>& args = {}) {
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
    env.push_back("QUEL_TEST_TRACE=1");
    std::ofstream(root_ / "leaks.supp") << "leak:libdbus-1.so\n";
    env.push_back("LSAN_OPTIONS=suppressions=" + (root_ / "leaks.supp").string());
    std::string program = QUEL_GAME_PROGRAM;
    std::vector<std::string> arguments = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (root_ / "stdout.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(WaitUntil([&] {
      return (window_ = graphics::testing::FindWindowNamed(display_, DefaultRootWindow(display_), kShellCaption)) != 0;
    }, std::chrono::seconds(20))) << "no window named " << kShellCaption;
  }
  int WaitForExit(std::chrono::milliseconds limit) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The text after the prefix of the last line that starts with it; empty before.
  std::string Last(const std::string& prefix) const {
    std::string found;
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0) found = line.substr(prefix.size());
    return found;
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : Lines()) n += l == line;
    return n;
  }
  bool WaitForForm(const std::string& form, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return WaitUntil([&] { return Last("QuelOGL: form ").rfind(form + " focus ", 0) == 0; }, limit);
  }
  // The shell line once it starts with the text.
  bool WaitForShell(const std::string& start, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return WaitUntil([&] { return Last("QuelOGL: shell ").rfind(start, 0) == 0; }, limit);
  }
  // The shell line once it holds the text.
  bool WaitForShellPart(const std::string& part, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return WaitUntil([&] { return Last("QuelOGL: shell ").find(part) != std::string::npos; }, limit);
  }
  // The entries after "<key> " of the shell line, up to the next blank-led part.
  std::vector<std::string> ShellList(const std::string& key) {
    const std::string line = Last("QuelOGL: shell ");
    const size_t at = line.find(" " + key + " ");
    std::vector<std::string> entries;
    if (at == std::string::npos) return entries;
    std::string rest = line.substr(at + key.size() + 2);
    for (const char* next : {" skirmish ", " mods ", " menu ", " achievements "}) rest = rest.substr(0, rest.find(next));
    for (size_t from = 0; from <= rest.size();) {
      const size_t comma = rest.find(',', from);
      entries.push_back(rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    return entries;
  }

  // The menu's version line as the shell line gives it: its left and right
  // edge and its text.
  struct VersionLine {
    int left = -1, right = -1;
    std::string text;
  };
  VersionLine Version() const {
    const std::string line = Last("QuelOGL: shell ");
    const size_t at = line.find(" version ");
    VersionLine v;
    if (at == std::string::npos) return v;
    const std::string rest = line.substr(at + 9);
    const size_t blank = rest.find(' '), end = rest.find(';');
    if (blank == std::string::npos || end == std::string::npos ||
        std::sscanf(rest.c_str(), "%d-%d", &v.left, &v.right) != 2)
      return v;
    v.text = rest.substr(blank + 1, end - blank - 1);
    return v;
  }
  // The version line once it reads the text.
  bool WaitForVersion(const std::string& text) {
    return WaitUntil([&] { return Version().text == text; }, std::chrono::seconds(20));
  }

  void Click(int x, int y) {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, x, y);
    XSync(display_, False);
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    ASSERT_TRUE(WaitUntil([&] { return Last("QuelOGL: mouse ") == at; }, std::chrono::seconds(20)))
        << "the pointer did not reach " << x << "," << y;
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
  }
  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
  }
  Capture Shot() { return Grab(display_, window_, kShellWidth, kShellHeight); }
  void Keep(const Capture& shot, const std::string& name) {
    SaveCapture(shot, demo_.parent_path() / ("shell_" + name + ".tga"));
  }

  // The skirmish list's first mission started from the menu; the objectives the
  // mission shows first are closed with Esc.
  void StartSkirmish() {
    const size_t shown = Count("QuelOGL: objectives shown");
    ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
    Click(kMenuX, kMenuSkirmishY);
    ASSERT_TRUE(WaitForForm("Skirmish")) << Last("QuelOGL: form ");
    const int listLeft = (kShellWidth - 312) / 2, listTop = 19 + (450 - 19 - 264) / 2;
    Click(listLeft + 18 + 8 + 30, listTop + 24 + 8 + 5);
    Click(listLeft + 196 + 48, listTop + 24 + 12);
    ASSERT_TRUE(WaitUntil([&] { return Count("QuelOGL: objectives shown") > shown; }, std::chrono::seconds(60)))
        << "the mission's objectives did not show";
    ASSERT_TRUE(WaitForForm("DialogForm")) << Last("QuelOGL: form ");
    Key(XK_Escape);
    ASSERT_TRUE(WaitForForm("GameScreen")) << Last("QuelOGL: form ");
  }

  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path root_, demo_;
  Display* display_ = nullptr;
  Window window_ = 0;
  pid_t pid_ = 0;
};

// F1 in the game opens the help viewer over the menu background on its first
// chapter; a link on the page opens another chapter, Back goes back, a line of
// the tree opens its chapter, and Done (Esc) returns to the game.
TEST_F(ShellWindow, F1OpensTheHelpAndALinkIsFollowed) {
  Start();
  StartSkirmish();
  // The message log first: L shows it in the face panel.
  Key(XK_l);
  ASSERT_TRUE(WaitForShell("help closed log shown")) << Last("QuelOGL: shell ");
  Keep(Shot(), "message_log");
  Key(XK_F1);
  ASSERT_TRUE(WaitForForm("HelpForm")) << Last("QuelOGL: form ");
  ASSERT_TRUE(WaitForShell("help 1. link 2.1. at ")) << Last("QuelOGL: shell ");
  // The page is drawn: its text is lit inside the page box (the viewer is
  // 696 x 504 and centred, the page box at 256, 20 in it).
  const int helpLeft = (kShellWidth - 696) / 2, helpTop = (kShellHeight - 504) / 2;
  Capture shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = Shot();
    return shot.Lit(helpLeft + 264, helpTop + 24, 400, 200, true) > 200;
  }, std::chrono::seconds(10))) << "no page text";
  Keep(shot, "help_page");
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(Last("QuelOGL: shell help 1. link 2.1. at ").c_str(), "%d,%d", &x, &y), 2);
  Click(x, y);
  ASSERT_TRUE(WaitForShell("help 2.1.")) << Last("QuelOGL: shell ");
  Keep(Shot(), "help_link_followed");
  // Back (the first button under the page) shows the first chapter again.
  Click(helpLeft + 256 + 48, helpTop + 456 + 12);
  ASSERT_TRUE(WaitForShell("help 1.")) << Last("QuelOGL: shell ");
  // The tree's second line (its lines start 8 pixels inside its frame at 16, 20
  // and are 19 pixels apart) is chapter 2.
  Click(helpLeft + 16 + 8 + 40, helpTop + 20 + 8 + 19 + 9);
  ASSERT_TRUE(WaitForShell("help 2.")) << Last("QuelOGL: shell ");
  Click(helpLeft + 16 + 8 + 40, helpTop + 20 + 8 + 19 * 3 + 9);
  ASSERT_TRUE(WaitForShell("help 2.2.")) << Last("QuelOGL: shell ");
  Keep(Shot(), "help_table");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForShell("help closed")) << Last("QuelOGL: shell ");
  ASSERT_TRUE(WaitForForm("GameScreen")) << Last("QuelOGL: form ");
}

// The credits from the main menu: the lines scroll over the night sky, end with
// the tail line in the middle, and Esc brings the menu back.
TEST_F(ShellWindow, CreditsPlayAndEnd) {
  Start();
  ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  Click(kMenuX, kMenuCreditsY);
  ASSERT_TRUE(WaitForShellPart("credits scrolling set 1")) << Last("QuelOGL: shell ");
  // Lines rise through the middle once the first 600 rows have gone by (8.4 s).
  Capture shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = Shot();
    return shot.Lit(200, 250, 400, 200, true) > 150;
  }, std::chrono::seconds(20))) << "no credit line";
  Keep(shot, "credits_scrolling");
  ASSERT_TRUE(WaitForShellPart("credits ended set 1", std::chrono::seconds(30))) << Last("QuelOGL: shell ");
  Keep(Shot(), "credits_end");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForShellPart("credits closed")) << Last("QuelOGL: shell ");
  ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
}

// The mods window: the second mod brings its icy button texts, its version line
// and its own mission into the skirmish list, and the mission plays; a mod with
// a damaged palette is refused with the file named and the game stays on the
// second mod; Default takes everything away again.
TEST_F(ShellWindow, TheSecondModShowsItsSkinAndMissionAndDefaultComesBack) {
  const fs::path mods = root_ / "program" / "mods";
  fs::create_directories(mods / "Cracked" / "cursors");
  std::ofstream(mods / "Cracked.ini") << "[Main]\r\nMod=Cracked\r\nReq_Ver=1.12.8\r\n";
  std::ofstream(mods / "Cracked" / "cursors" / "default.p16") << "abc";
  Start();
  const int listLeft = (kShellWidth - 312) / 2, listTop = 19 + (450 - 19 - 264) / 2;
  // The windows' lines start 8 pixels inside the list at 18, 24 and are 19 apart.
  const auto row = [&](int index) { return listTop + 24 + 8 + 19 * index + 9; };
  const auto chooseMod = [&](const std::string& name) {
    ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
    Click(kMenuX, kMenuModsY);
    ASSERT_TRUE(WaitForForm("Mods")) << Last("QuelOGL: form ");
    ASSERT_TRUE(WaitForShellPart(" mods Default,")) << Last("QuelOGL: shell ");
    const std::vector<std::string> mods = ShellList("mods");
    const auto it = std::find(mods.begin(), mods.end(), name);
    ASSERT_NE(it, mods.end()) << name << " is not listed: " << Last("QuelOGL: shell ");
    Click(listLeft + 18 + 8 + 30, row(static_cast<int>(it - mods.begin())));
    Click(listLeft + 196 + 48, listTop + 24 + 12);
  };
  const auto pickMod = [&](const std::string& name) {
    chooseMod(name);
    ASSERT_TRUE(WaitForShellPart(" mod " + name)) << Last("QuelOGL: shell ");
    ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  };
  // The version line ends 10 pixels from the screen's right edge, lit; the
  // multiplayer button is on (both mods name the program version they need).
  const auto versionShown = [&](const std::string& text) {
    ASSERT_TRUE(WaitForVersion(text)) << Last("QuelOGL: shell ");
    const VersionLine v = Version();
    EXPECT_EQ(v.right, kShellWidth - 10);
    EXPECT_GT(v.left, kShellWidth / 2);
    EXPECT_EQ(Last("QuelOGL: shell ").find(" off "), std::string::npos) << Last("QuelOGL: shell ");
    // Its letters are bright over the menu picture's dark ground, in either skin.
    const Capture shot = Shot();
    int bright = 0;
    for (int y = kShellHeight - 20; y < kShellHeight; ++y)
      for (int x = std::max(v.left, 0); x < v.right; ++x)
        bright += ((shot.At(x, y) >> 8) & 0xFF) > 180;
    EXPECT_GT(bright, 30) << "the version line is not drawn";
  };
  const auto skirmishList = [&] {
    Click(kMenuX, kMenuSkirmishY);
    EXPECT_TRUE(WaitForForm("Skirmish")) << Last("QuelOGL: form ");
    EXPECT_TRUE(WaitForShellPart(" skirmish ")) << Last("QuelOGL: shell ");
    const std::vector<std::string> missions = ShellList("skirmish");
    return missions;
  };
  const auto cancelSkirmish = [&] {
    Click(listLeft + 196 + 48, listTop + 216 + 12);
    ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  };
  // The icy colour of the second mod's button texts.
  constexpr uint32_t kIcyText = 0x9CF0FF;
  const int menuLeft = (kShellWidth - 264) / 2;
  const auto icyPixels = [&] { return Shot().Count(menuLeft, kMenuTop, 264, 408, kIcyText, 6); };
  // Where the menu's texts are: both skins' button texts have the green 0xF0,
  // so the same font gives the same mask and another font another one. The
  // pointer waits off the menu, so that no button is lit.
  const auto textMask = [&] {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, 60, 300);
    XSync(display_, False);
    const Capture shot = Shot();
    std::vector<bool> mask;
    for (int y = kMenuTop; y < kMenuTop + 408; ++y)
      for (int x = menuLeft; x < menuLeft + 264; ++x) mask.push_back(((shot.At(x, y) >> 8) & 0xFF) >= 0xC8);
    return mask;
  };
  const auto differing = [](const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  };
  ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  EXPECT_LT(icyPixels(), 20) << "the demo's own skin has no icy texts";
  const std::vector<bool> gameFont = textMask();
  const size_t gameLit = std::count(gameFont.begin(), gameFont.end(), true);
  ASSERT_GT(gameLit, 500u) << "no menu texts";
  versionShown("Version 1.12.8_OGL");
  Keep(Shot(), "mods_default_menu");

  pickMod("Frozen Valley");
  versionShown("Frozen Valley 1.0 on 1.12.8_OGL");
  Capture menu;
  EXPECT_TRUE(WaitUntil([&] {
    menu = Shot();
    return menu.Count(menuLeft, kMenuTop, 264, 408, kIcyText, 6) > 100;
  }, std::chrono::seconds(10))) << "the menu does not show the mod's skin";
  Keep(menu, "mods_second_mod_menu");
  // The mod's slanted fonts draw the captions.
  EXPECT_TRUE(WaitUntil([&] { return differing(textMask(), gameFont) > gameLit / 4; }, std::chrono::seconds(10)))
      << "the menu does not show the mod's fonts";
  // The mod's own icy arrow is the cursor now, over a bare spot of the menu's
  // background.
  constexpr uint32_t kIcyCursor = 0x78C8F8;
  const auto icyCursor = [&] {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, 60, 300);
    XSync(display_, False);
    return Shot().Count(60, 300, 20, 24, kIcyCursor, 8);
  };
  EXPECT_TRUE(WaitUntil([&] { return icyCursor() > 30; }, std::chrono::seconds(10))) << "the mod's cursor is not shown";
  // The damaged mod: the player reads which file is wrong, and the game goes on
  // with the second mod.
  chooseMod("Cracked");
  ASSERT_TRUE(WaitForForm("ShellMessage")) << Last("QuelOGL: form ");
  const std::string refused = Last("QuelOGL: The mod 'Cracked' cannot be used: ");
  EXPECT_NE(refused.find("cursors\\default.p16: a palette of 3 bytes holds no colours"), std::string::npos) << refused;
  EXPECT_NE(refused.find("The game stays on 'Frozen Valley'"), std::string::npos) << refused;
  Keep(Shot(), "mods_damaged_mod_message");
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  ASSERT_TRUE(WaitForShellPart(" mod Frozen Valley")) << Last("QuelOGL: shell ");
  versionShown("Frozen Valley 1.0 on 1.12.8_OGL");
  EXPECT_TRUE(WaitUntil([&] { return icyPixels() > 100; }, std::chrono::seconds(10))) << "the mod's skin went";
  std::vector<std::string> missions = skirmishList();
  const auto frost = std::find(missions.begin(), missions.end(), "FrostValley");
  ASSERT_NE(frost, missions.end()) << Last("QuelOGL: shell ");
  Keep(Shot(), "mods_second_mod_skirmish");
  // The mod's mission plays: its objectives show; the file menu's "Leave
  // mission" (its fifth entry) and Yes go back to the menu.
  const size_t shown = Count("QuelOGL: objectives shown");
  Click(listLeft + 18 + 8 + 30, row(static_cast<int>(frost - missions.begin())));
  Click(listLeft + 196 + 48, listTop + 24 + 12);
  ASSERT_TRUE(WaitUntil([&] { return Count("QuelOGL: objectives shown") > shown; }, std::chrono::seconds(60)))
      << "the mod's mission did not start";
  ASSERT_TRUE(WaitForForm("DialogForm")) << Last("QuelOGL: form ");
  Keep(Shot(), "mods_second_mod_mission");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("GameScreen")) << Last("QuelOGL: form ");
  // Over the map the game draws its map cursor from the picture sets, which
  // the switch loaded from the mod: the mod's frosty diamond.
  constexpr uint32_t kFrost = 0x00FFFF;
  Capture mapCursor;
  EXPECT_TRUE(WaitUntil([&] {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, 300, 200);
    XSync(display_, False);
    mapCursor = Shot();
    return mapCursor.Count(260, 160, 120, 120, kFrost, 24) > 40;
  }, std::chrono::seconds(10))) << "the map cursor is not the mod's: " << Last("QuelOGL: cursor ") << " / "
                                   << Last("QuelOGL: pointer ");
  Keep(mapCursor, "mods_second_mod_map_cursor");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << Last("QuelOGL: form ");
  Click(400, 126 + 12 + 4 * 24 + 12);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << Last("QuelOGL: form ");
  Click((kShellWidth - 216) / 2 + 14 + 40, (kShellHeight - 96) / 2 + 66 + 12);

  pickMod("Default");
  versionShown("Version 1.12.8_OGL");
  EXPECT_TRUE(WaitUntil([&] { return icyPixels() < 20; }, std::chrono::seconds(10))) << "the icy skin stayed";
  EXPECT_TRUE(WaitUntil([&] { return differing(textMask(), gameFont) < gameLit / 20; }, std::chrono::seconds(10)))
      << "the mod's fonts stayed";
  EXPECT_TRUE(WaitUntil([&] { return icyCursor() == 0; }, std::chrono::seconds(10))) << "the icy cursor stayed";
  missions = skirmishList();
  EXPECT_EQ(std::find(missions.begin(), missions.end(), "FrostValley"), missions.end()) << Last("QuelOGL: shell ");
  EXPECT_NE(std::find(missions.begin(), missions.end(), "DemoValley"), missions.end()) << Last("QuelOGL: shell ");
  cancelSkirmish();
}

// A mod whose ini asks for the new menu style: the play group and the
// achievements take the places of the campaign and multiplayer buttons; the
// play group opens the campaign, multiplayer and skirmish buttons in a second
// column; the achievements and the mods window show as panels beside the menu,
// and the mods panel's OK switches back to the old style.
TEST_F(ShellWindow, ANewStyleModsMenuOpensItsGroupAndItsPanels) {
  const fs::path mods = root_ / "program" / "mods";
  fs::create_directories(mods / "NewLook");
  // No Req_Ver: the mod names no program version it needs, and multiplayer is off.
  std::ofstream(mods / "NewLook.ini") << "[Main]\r\nMod=New Look\r\nMod_Ver=2.0\r\nNewMainMenu=1\r\n";
  Start();
  // The menu's shown buttons by number, with their middles.
  const auto buttons = [&] {
    std::map<int, std::pair<int, int>> shown;
    const std::string line = Last("QuelOGL: shell ");
    const size_t at = line.find(" menu ");
    if (at == std::string::npos) return shown;
    std::istringstream parts(line.substr(at + 6));
    for (std::string part; parts >> part;) {
      int n = 0, x = 0, y = 0;
      if (std::sscanf(part.c_str(), "%d@%d,%d", &n, &x, &y) != 3) break;
      shown[n] = {x, y};
    }
    return shown;
  };
  const auto showing = [&](const std::vector<int>& numbers) {
    return WaitUntil([&] {
      std::vector<int> now;
      for (const auto& [n, place] : buttons()) now.push_back(n);
      return now == numbers;
    }, std::chrono::seconds(20));
  };
  const int listLeft = (kShellWidth - 312) / 2, listTop = 19 + (450 - 19 - 264) / 2;
  const auto row = [&](int left, int index) { return std::pair{left + 18 + 8 + 30, listTop + 24 + 8 + 19 * index + 9}; };
  const auto modRow = [&](const std::string& name) {
    const std::vector<std::string> list = ShellList("mods");
    return static_cast<int>(std::find(list.begin(), list.end(), name) - list.begin());
  };
  ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  ASSERT_TRUE(showing({1, 2, 3, 4, 5, 6, 7, 8})) << Last("QuelOGL: shell ");
  Click(kMenuX, kMenuModsY);
  ASSERT_TRUE(WaitForShellPart(" mods Default,")) << Last("QuelOGL: shell ");
  const auto [newX, newY] = row(listLeft, modRow("New Look"));
  Click(newX, newY);
  Click(listLeft + 196 + 48, listTop + 24 + 12);
  ASSERT_TRUE(WaitForShellPart(" mod New Look")) << Last("QuelOGL: shell ");

  // The new style: the play group closed, the achievements beside it.
  ASSERT_TRUE(showing({1, 4, 5, 6, 7, 9, 10})) << Last("QuelOGL: shell ");
  Keep(Shot(), "new_menu");
  std::map<int, std::pair<int, int>> at = buttons();
  EXPECT_EQ(at[9].first, at[1].first);
  EXPECT_LT(at[1].second, at[9].second);
  EXPECT_LT(at[9].second, at[10].second);
  EXPECT_LT(at[10].second, at[4].second);
  Click(at[9].first, at[9].second);
  ASSERT_TRUE(showing({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << Last("QuelOGL: shell ");
  EXPECT_NE(Last("QuelOGL: shell ").find(" off 3 version "), std::string::npos) << Last("QuelOGL: shell ");
  EXPECT_EQ(Version().text, "Version 2.0") << "the mod's version in the program's place";
  at = buttons();
  // The group's column: the buttons 224 wide, 40 apart.
  EXPECT_EQ(at[2].first, at[9].first + 224 + 40);
  EXPECT_EQ(at[2].second, at[9].second);
  EXPECT_EQ(at[3].second, at[10].second);
  EXPECT_EQ(at[8].first, at[4].first + 224 + 40);
  Keep(Shot(), "new_menu_group");
  // The multiplayer button that is off opens nothing; the play group's button
  // after it still answers.
  Click(at[3].first, at[3].second);
  Click(at[9].first, at[9].second);
  ASSERT_TRUE(showing({1, 4, 5, 6, 7, 9, 10})) << Last("QuelOGL: shell ");
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("OPSerMulti"), std::string::npos) << line;
  // The achievements close the group and show beside the menu.
  Click(at[10].first, at[10].second);
  ASSERT_TRUE(WaitForShellPart(" achievements - ACH_EON,")) << Last("QuelOGL: shell ");
  ASSERT_TRUE(showing({1, 4, 5, 6, 7, 9, 10})) << Last("QuelOGL: shell ");
  Capture panel;
  // The panel (264 wide) stands 130 pixels right of the middle, its list lit.
  const int panelLeft = (kShellWidth - 264) / 2 + 130;
  EXPECT_TRUE(WaitUntil([&] {
    panel = Shot();
    return panel.Lit(panelLeft + 30, 150, 200, 200, true) > 200;
  }, std::chrono::seconds(10))) << "the achievements panel's lines are not shown";
  Keep(panel, "new_menu_achievements");
  // The options show beside the menu too, and Esc closes them.
  Click(at[5].first, at[5].second);
  ASSERT_TRUE(WaitForForm("Options")) << Last("QuelOGL: form ");
  EXPECT_EQ(Last("QuelOGL: shell ").find(" achievements "), std::string::npos) << Last("QuelOGL: shell ");
  Keep(Shot(), "new_menu_options");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MainMenu")) << Last("QuelOGL: form ");
  // The mods panel replaces it; its OK (90 pixels left of the old place)
  // switches back to the old style.
  Click(at[4].first, at[4].second);
  ASSERT_TRUE(WaitForShellPart(" mods Default,")) << Last("QuelOGL: shell ");
  EXPECT_EQ(Last("QuelOGL: shell ").find(" achievements "), std::string::npos) << Last("QuelOGL: shell ");
  Keep(Shot(), "new_menu_mods");
  const int modsLeft = listLeft + 130;
  const auto [defaultX, defaultY] = row(modsLeft, modRow("Default"));
  Click(defaultX, defaultY);
  Click(modsLeft + 196 - 90 + 48, listTop + 24 + 12);
  ASSERT_TRUE(WaitForShellPart(" mod Default")) << Last("QuelOGL: shell ");
  ASSERT_TRUE(showing({1, 2, 3, 4, 5, 6, 7, 8})) << Last("QuelOGL: shell ");
  EXPECT_EQ(Last("QuelOGL: shell ").find(" off "), std::string::npos) << "multiplayer is on again without a mod";
  at = buttons();
  EXPECT_EQ(at[2].first, kMenuX) << "the old style's one column";
  EXPECT_EQ(at[4].second, kMenuModsY);
}

// In developer mode Ctrl+F8 in the game opens the colour dialog and Ctrl+F5
// the skin dialog; Escape closes each and the game goes on.
TEST_F(ShellWindow, TheDeveloperKeysOpenTheColourAndSkinDialogs) {
  Start({"DEVMODE"});
  StartSkirmish();
  const auto ctrl = [&](KeySym key) {
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    XTestFakeKeyEvent(display_, control, True, 0);
    Key(key);
    XTestFakeKeyEvent(display_, control, False, 0);
    XSync(display_, False);
  };
  ctrl(XK_F8);
  ASSERT_TRUE(WaitForForm("ColorDialog")) << Last("QuelOGL: form ");
  Keep(Shot(), "colour_dialog");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("GameScreen")) << Last("QuelOGL: form ");
  ctrl(XK_F5);
  ASSERT_TRUE(WaitForForm("Dialog")) << Last("QuelOGL: form ");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("GameScreen")) << Last("QuelOGL: form ");
}

}  // namespace
