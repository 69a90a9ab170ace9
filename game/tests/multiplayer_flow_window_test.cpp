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
#include <sstream>
#include <string>
#include <vector>

#include "game/tests/multiplayer_window_fixture.h"

namespace flow_windows {

using namespace multiplayer_windows;

class MultiplayerFlowWindows : public TwoProgramWindows {
 protected:
  MultiplayerFlowWindows() : TwoProgramWindows("multiplayer_flow", "QuelOGL_multiplayer_flow_window") {}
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
  Start(host_, {}, kHostX, kHostY, {"/H"});
  ASSERT_TRUE(WaitForForm(host_, "LoadingForm")) << Text(host_);
  ASSERT_TRUE(PointerReaches(host_, 400, 300)) << "the waiting host's window draws no frames\n" << Text(host_);
  EXPECT_TRUE(PointerReaches(host_, 200, 500)) << Text(host_);
  const graphics::testing::Capture waiting = Picture(host_, "host_waiting");
  EXPECT_GT(LitShare(waiting), 0.3) << "the waiting host's window is black";
  EXPECT_TRUE(Says(host_, "QuelOGL: waiting for the other players")) << Text(host_);

  // The joiner comes; both play.
  Start(joiner_, {}, kJoinerX, kJoinerY, {"/J", "x", "127.0.0.1:" + std::to_string(port)});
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
  ASSERT_TRUE(PointerReaches(joiner_, 400, 300));
  if (Last(joiner_, "QuelOGL: form ").rfind("DialogForm ", 0) == 0) {
    KeyIn(joiner_, XK_Escape);
    ASSERT_TRUE(WaitForForm(joiner_, "GameScreen")) << Text(joiner_);
  }
  KeyIn(joiner_, XK_Escape);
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
  Start(host_, {}, kHostX, kHostY, {"/H"});
  ASSERT_TRUE(WaitForForm(host_, "LoadingForm")) << Text(host_);
  Start(joiner_, {}, kJoinerX, kJoinerY, {"/J", "x", "127.0.0.1:" + std::to_string(port)});
  for (TPlayer* p : {&host_, &joiner_})
    ASSERT_TRUE(WaitFor([&] { return LastTick(*p) >= 50; }, std::chrono::seconds(90))) << p->name << "\n" << Text(*p);
  // The mission's objectives popup each starts with is closed first.
  for (TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(PointerReaches(*p, 400, 300));
    if (Last(*p, "QuelOGL: form ").rfind("DialogForm ", 0) == 0) {
      KeyIn(*p, XK_Escape);
      ASSERT_TRUE(WaitForForm(*p, "GameScreen")) << Text(*p);
    }
  }

  // The chat: Enter, a line, Enter.
  KeyIn(joiner_, XK_Return);
  ASSERT_TRUE(WaitForForm(joiner_, "ChatForm")) << "Enter opened no chat window\n" << Text(joiner_);
  for (KeySym k : {XK_h, XK_e, XK_l, XK_l, XK_o}) KeyIn(joiner_, k);
  MovePointer(joiner_, 400, 100);
  Picture(joiner_, "joiner_chat");
  KeyIn(joiner_, XK_Return);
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
  KeyIn(joiner_, XK_Return);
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
