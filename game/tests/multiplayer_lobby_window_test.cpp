// Two QuelOGL programs in real windows on one virtual X server meet through the
// multiplayer windows and play the demo valley together; then the joiner
// stops and the host shows the wait window until it goes on.
//
// Runs only from its own ctest entry (QuelOGL_multiplayer_lobby_window), which
// starts it under a virtual X server (scripts/with-xvfb.sh) with
// QUEL_REAL_WINDOW_TEST set; everywhere else it is skipped. Each program gets
// its own copy of the demo's archives and multiplayer map and its own registry
// (800 x 600); the host's quel.ini names a free server port, and the joiner's
// LAN query goes to that port on the loopback address (QUEL_LAN_QUERY_ADDRESS)
// instead of the broadcast. The windows are moved apart and the one clicked is
// raised first, so that every synthetic click reaches its program.
//
// The road, with synthetic input (XTest) as a player would go it: the host
// opens Multiplayer from the main menu, presses Create and OK in the create
// window and stands in the lobby; the joiner opens Multiplayer, sees the game
// in the LAN list, selects it and presses Join; both lobbies show the two
// players and the map's picture in the map panel, and the pointer over an
// option or a side row's list opens its hint; the joiner checks its ready
// box; the host's lobby finds the set-up startable and the host presses
// Start; both play the demo valley's ticks.
// Then the joiner is stopped (SIGSTOP): the host's game waits and shows the
// wait window; SIGCONT and the game goes on, the wait window gone. Each step
// waits on the programs' trace (QUEL_TEST_TRACE): forms, lobby and server-list
// lines, the wait window's line and the session's ticks; never a fixed time.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/tests/multiplayer_window_fixture.h"
#include "multiplayer/online/tests/ngircd_process.h"
#include "screens/debriefing_graphs.h"
#include "tools/online_service.h"

namespace lobby_windows {

using namespace multiplayer_windows;

// The menu (264 x 408), the start window (792 x 600), the create window
// (360 x 216) and the lobby (792 x 600), each centred in the 800 x 600 window.
constexpr int kMenuLeft = (kWidth - 264) / 2, kMenuTop = (kHeight - 408) / 2;
constexpr int kStartLeft = (kWidth - 792) / 2, kStartTop = (kHeight - 600) / 2;
constexpr int kCreateLeft = (kWidth - 360) / 2, kCreateTop = (kHeight - 216) / 2;
constexpr int kLobbyLeft = (kWidth - 792) / 2, kLobbyTop = 0;
// The options panel's third list (the game length) and its second item; the
// debriefing's OK.
constexpr int kLengthListY = kLobbyTop + 64 + 31 + 8 + 2 * 53, kLengthItemY = kLengthListY + 9 + 8 + 19 + 9;
constexpr int kDebriefOkX = 340 + 60, kDebriefOkY = 552 + 12, kDebriefTabX = 24 + 6, kDebriefTabY = 52 + 6;
// The right arrow of the game screen's speed bar, in the command panel.
constexpr int kSpeedUpX = 212, kSpeedUpY = 585;
// The debug window's Leave button, 200 x 25 at (50, 550).
constexpr int kDebugLeaveX = 50 + 100, kDebugButtonY = 550 + 12;
// The avatar window, 600 x 432, centred.
constexpr int kAvatarLeft = (kWidth - 600) / 2, kAvatarTop = (kHeight - 432) / 2;

class MultiplayerLobbyWindows : public TwoProgramWindows {
 protected:
  MultiplayerLobbyWindows() : TwoProgramWindows("multiplayer", "QuelOGL_multiplayer_lobby_window") {}

  // The program folder with the demo's multiplayer map beside its mission and
  // the maps' display names.
  void MakeFolder(const std::string& name, const std::string& ini_lines) {
    ASSERT_TRUE(game::testing::MakeDemoProgramFolder(root_, name, ini_lines)) << "no demo archives";
    const char* named = std::getenv("QUEL_DEMO_DIR");
    const fs::path demo = named ? fs::path(named) : fs::path(QUEL_DEMO_DIR);
    fs::create_directories(root_ / name / "program" / "Missions" / "_multiplayer");
    fs::copy(demo / "Missions" / "_multiplayer" / "DemoValley",
             root_ / name / "program" / "Missions" / "_multiplayer" / "DemoValley", fs::copy_options::recursive);
    // The display names of the maps and game types.
    fs::create_directories(root_ / name / "program" / "Texts");
    fs::copy_file(demo / "Texts" / "MultiDesc.wri", root_ / name / "program" / "Texts" / "MultiDesc.wri");
  }

  // The side the player's game runs on (the launch line), 0 before it.
  int SideOf(const TPlayer& p) const {
    const std::string text = Text(p);
    const std::string mark = "runs as player ";
    const size_t at = text.find(mark);
    if (at == std::string::npos) return 0;
    const size_t side = text.find(" on side ", at);
    return side == std::string::npos ? 0 : std::atoi(text.c_str() + side + 9);
  }
  // A person of the player's own side drawn inside the window, by the trace's
  // person lines after the launch ("person N at X,Y drawn at DX,DY").
  bool OwnPersonOnScreen(const TPlayer& p) const {
    const std::string text = Text(p);
    const size_t launch = text.find("runs as player ");
    if (launch == std::string::npos) return false;
    std::istringstream lines(text.substr(launch));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("QuelOGL: person ", 0) != 0) continue;
      const size_t drawn = line.find(" drawn at ");
      if (drawn == std::string::npos) continue;
      int x = -1, y = -1;
      if (std::sscanf(line.c_str() + drawn + 10, "%d,%d", &x, &y) != 2) continue;
      if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) return true;
    }
    return false;
  }
  bool WaitForTicks(const TPlayer& p, int ticks, std::chrono::seconds limit = std::chrono::seconds(90)) {
    const int from = LastTick(p);
    return WaitFor([&] { return LastTick(p) >= from + ticks; }, limit);
  }

  // The services' lines of quel.ini: the local stand-in's two master servers,
  // no clan league, and an IRC server where nothing listens.
  static std::string StandInServices(const online_service::TLocalOnlineService& service) {
    return "MasterServerURL=" + service.Url("/master1") + "\nMasterServerURL2=" + service.Url("/master2") +
           "\nDisableClanbase=1\nIRCHostName=127.0.0.1:" + std::to_string(FreeUdpPort()) + "\n";
  }

  // From the main menu the host opens Multiplayer, Create, and creates the
  // game with the dialog's settings: its lobby opens.
  void HostCreatesAGame() {
    ASSERT_TRUE(WaitForForm(host_, "MainMenu")) << Text(host_);
    Click(host_, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
    ASSERT_TRUE(WaitForForm(host_, "OPSerMulti")) << Text(host_);
    Click(host_, kStartLeft + 576 + 40, kStartTop + 24 + 12);
    ASSERT_TRUE(WaitForForm(host_, "Multi_Create")) << Text(host_);
    Click(host_, kCreateLeft + 67 + 30, kCreateTop + 148 + 12);
    ASSERT_TRUE(WaitForForm(host_, "OPMulti")) << Text(host_);
  }

  // With the host in its lobby: the joiner opens Multiplayer, joins the game
  // (listed twice: found on the LAN and in the master server's list), checks
  // its ready box, and the host starts.
  void JoinAndStart() {
    ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << Text(joiner_);
    Click(joiner_, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
    ASSERT_TRUE(WaitForForm(joiner_, "OPSerMulti")) << Text(joiner_);
    ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: start window servers ", "2")) << Text(joiner_);
    Click(joiner_, kStartLeft + 18 + 8 + 60, kStartTop + 24 + 8 + 6);
    Click(joiner_, kStartLeft + 576 + 40, kStartTop + 68 + 12);
    ASSERT_TRUE(WaitForForm(joiner_, "OPMulti")) << Text(joiner_);
    ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(host_);
    Click(joiner_, kLobbyLeft + 488 + 8, kLobbyTop + 404 + 8);
    ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 872")) << Text(host_);
    Click(host_, kLobbyLeft + 488 + 40, kLobbyTop + 548 + 12);
  }

  // The end reports the stand-in took: two per program (one per master
  // server), each naming the match the host's launch described (its numbers
  // 100 and 101, the program's PLID) and the result the program had, without
  // an error.
  void ExpectMatchReports(online_service::TLocalOnlineService& service,
                          const std::map<std::string, std::string>& results) {
    std::vector<online_service::TRequest> launches;
    for (const online_service::TRequest& r : service.Requests("DELETEGAME"))
      if (r.Field("LAUNCH") == "1") launches.push_back(r);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].Field("QMSMATCHID"), "100");
    EXPECT_EQ(launches[0].Field("QMNMATCHID"), "101");
    const std::string host_plid = launches[0].Field("STATS_HOST_PLID");
    const std::string plids = launches[0].Field("STATS_PLIDS");
    ASSERT_EQ(std::count(plids.begin(), plids.end(), ';'), 1) << plids;
    const std::string joiner_plid = plids.substr(0, plids.find(';')) == host_plid ? plids.substr(plids.find(';') + 1)
                                                                                  : plids.substr(0, plids.find(';'));
    std::map<std::string, int> reports;
    for (const online_service::TRequest& r : service.Requests("FINISHGAME")) {
      const std::string plid = r.Field("STATS_PLID");
      ASSERT_TRUE(plid == host_plid || plid == joiner_plid) << plid << " is not a player of " << plids;
      const std::string name = plid == host_plid ? "host" : "joiner";
      ++reports[name];
      EXPECT_EQ(r.Field("QMSMATCHID"), "100") << name;
      EXPECT_EQ(r.Field("QMNMATCHID"), "101") << name;
      EXPECT_EQ(r.Field("STATS_WINLOSS"), results.at(name)) << name;
      EXPECT_EQ(r.fields.count("STATS_ERROR"), 0u) << name << ": " << r.Field("STATS_ERROR");
      EXPECT_GT(std::atoi(r.Field("STATS_TICK").c_str()), 0) << name;
    }
    EXPECT_EQ(reports["host"], 2);
    EXPECT_EQ(reports["joiner"], 2);
  }
};

TEST_F(MultiplayerLobbyWindows, CreateJoinFromTheListStartPlayAndWaitForAStoppedJoiner) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  // The online services stay off: this test plays on the LAN alone, and the IRC
  // lobby's server is a loopback port where nothing listens.
  const std::string offline = "DisableMaster=1\nDisableClanbase=1\nIRCHostName=127.0.0.1:" +
                              std::to_string(FreeUdpPort()) + "\n";
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + offline);
  MakeFolder(joiner_.name, offline);
  Start(host_, {}, kHostX, kHostY);
  Start(joiner_, {"QUEL_LAN_QUERY_ADDRESS=127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);

  // The host creates a game.
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "1 rows 1 start 894")) << Text(host_);
  // The host's lobby opens on the map panel, with the map's picture.
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby map picture ", "DemoValley 176x90")) << Text(host_);
  Picture(host_, "lobby_map");
  // Its options panel shows the game type's options.
  Click(host_, kLobbyLeft + 140 + 8, kLobbyTop + 36 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby tab ", "2")) << Text(host_);
  MovePointer(host_, kLobbyLeft + 400, kLobbyTop + 300);
  Picture(host_, "lobby_options");
  // The pointer over the first option's list opens the chosen item's hint.
  MovePointer(host_, kLobbyLeft + 16 + 8 + 20, kLobbyTop + 64 + 31 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby hint ", "Crates fall now and then")) << Text(host_);
  // A click opens the list and gives it the keyboard focus; a second click
  // closes its drop-down and the list keeps the focus: the status line shows
  // the list's hint.
  Click(host_, kLobbyLeft + 16 + 8 + 20, kLobbyTop + 64 + 31 + 8);
  ASSERT_TRUE(WaitForForm(host_, "DropForm of Options combobox:combobox|combo3")) << Text(host_);
  Click(host_, kLobbyLeft + 16 + 8 + 20, kLobbyTop + 64 + 31 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby status ", "Crates fall now and then")) << Text(host_);

  // The joiner finds it in the LAN list and joins.
  ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << Text(joiner_);
  Click(joiner_, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPSerMulti")) << Text(joiner_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: start window servers ", "1")) << Text(joiner_);
  Picture(joiner_, "start_window");
  Click(joiner_, kStartLeft + 18 + 8 + 60, kStartTop + 24 + 8 + 6);
  Click(joiner_, kStartLeft + 576 + 40, kStartTop + 68 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPMulti")) << Text(joiner_);

  // Both lobbies show the two players on two sides, not yet ready.
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(host_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(joiner_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: lobby map picture ", "DemoValley 176x90")) << Text(joiner_);
  // The joiner's new row did not take the focus from the host's list.
  EXPECT_EQ(Last(host_, "QuelOGL: form "), "OPMulti focus Options combobox:combobox|combo3") << Text(host_);
  // Over the first row's colour list the joiner sees what the list is for.
  MovePointer(joiner_, kLobbyLeft + 16 + 18 + 190 + 20, kLobbyTop + 64 + 12 + 8);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: lobby hint ", "The colour of your side.")) << Text(joiner_);
  Picture(host_, "lobby_host");

  // The host opens its avatar from its row's face, draws a random one and
  // applies it: the joiner's lobby shows the host's new avatar.
  ASSERT_TRUE(WaitFor([&] { return Last(joiner_, "QuelOGL: lobby avatars ").find("0:") != std::string::npos; },
                      std::chrono::seconds(30))) << Text(joiner_);
  const std::string host_avatars = Last(host_, "QuelOGL: lobby avatars ");
  Click(host_, kLobbyLeft + 16 + 8, kLobbyTop + 36 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby tab ", "1")) << Text(host_);
  Click(host_, kLobbyLeft + 16 + 18 + 160 + 12, kLobbyTop + 64 + 2 + 14);
  ASSERT_TRUE(WaitForForm(host_, "Multi_Avatar")) << "a click on the face opened no avatar window\n" << Text(host_);
  Click(host_, kAvatarLeft + 240 + 40, kAvatarTop + 380 + 12);
  MovePointer(host_, kAvatarLeft + 300, kAvatarTop + 20);
  Picture(host_, "avatar_window");
  Click(host_, kAvatarLeft + 24 + 40, kAvatarTop + 380 + 12);
  ASSERT_TRUE(WaitForForm(host_, "OPMulti")) << Text(host_);
  ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: lobby avatars ") != host_avatars; }, std::chrono::seconds(30)))
      << "the host's avatar did not change\n" << Text(host_);
  // The joiner's lobby shows the host's avatar as the host's own does: every
  // part, those the player chose and those each program dresses itself.
  const auto chosen_parts = [](const std::string& line) {
    const size_t at = line.find("0:");
    std::stringstream in(at == std::string::npos ? std::string() : line.substr(at + 2, line.find(' ', at) - at - 2));
    std::vector<std::string> parts;
    for (std::string n; std::getline(in, n, ';');) parts.push_back(n);
    return parts;
  };
  const std::vector<std::string> applied = chosen_parts(Last(host_, "QuelOGL: lobby avatars "));
  ASSERT_EQ(applied.size(), 14u) << Text(host_);
  EXPECT_TRUE(WaitFor([&] { return chosen_parts(Last(joiner_, "QuelOGL: lobby avatars ")) == applied; },
                      std::chrono::seconds(30)))
      << "the joiner does not show the host's avatar\n" << Text(joiner_);
  MovePointer(joiner_, kLobbyLeft + 400, kLobbyTop + 300);
  Picture(joiner_, "lobby_joiner_avatars");

  // The joiner is ready; the host's lobby can start, and the host starts.
  Click(joiner_, kLobbyLeft + 488 + 8, kLobbyTop + 404 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 872")) << Text(host_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: lobby players ", "2 rows 2 start 872")) << Text(joiner_);
  Picture(joiner_, "lobby_joiner");
  Click(host_, kLobbyLeft + 488 + 40, kLobbyTop + 548 + 12);

  // Both play the demo valley.
  ASSERT_TRUE(WaitFor([&] { return Text(host_).find("QuelOGL: the multiplayer game of _multiplayer\\DemoValley runs") !=
                                   std::string::npos; }, std::chrono::seconds(60))) << Text(host_);
  ASSERT_TRUE(WaitFor([&] { return Text(joiner_).find("QuelOGL: the multiplayer game of _multiplayer\\DemoValley runs") !=
                                   std::string::npos; }, std::chrono::seconds(60))) << Text(joiner_);
  ASSERT_TRUE(WaitForTicks(host_, 50)) << Text(host_);
  ASSERT_TRUE(WaitForTicks(joiner_, 50)) << Text(joiner_);
  // Each plays a side of its own with a camp of people at its start position,
  // and its view starts over them: their pictures are drawn in the window.
  for (const TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(WaitFor([&] { return OwnPersonOnScreen(*p); }, std::chrono::seconds(30)))
        << p->name << " sees no person of its side:\n" << Text(*p);
  }
  EXPECT_NE(SideOf(host_), SideOf(joiner_));
  MovePointer(host_, 600, 300);
  Picture(host_, "game_host");
  MovePointer(joiner_, 600, 300);
  Picture(joiner_, "game_joiner");

  // The joiner stops: the host's game waits and says so.
  ASSERT_EQ(kill(joiner_.pid, SIGSTOP), 0);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: wait window ", "shown in state 4")) << Text(host_);
  MovePointer(host_, 700, 200);
  Picture(host_, "wait_window");
  const int stopped_at = LastTick(host_);
  // The joiner goes on: the wait window goes and the ticks follow again.
  ASSERT_EQ(kill(joiner_.pid, SIGCONT), 0);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: wait window ", "hidden")) << Text(host_);
  ASSERT_TRUE(WaitFor([&] { return LastTick(host_) >= stopped_at + 30; }, std::chrono::seconds(90))) << Text(host_);
  ASSERT_TRUE(WaitForTicks(joiner_, 30)) << Text(joiner_);

  for (TPlayer* p : {&host_, &joiner_}) kill(p->pid, SIGTERM);
  for (TPlayer* p : {&host_, &joiner_})
    if (WaitFor([&] { return waitpid(p->pid, nullptr, WNOHANG) == p->pid; }, std::chrono::seconds(20))) p->pid = 0;
}

// One program hosts a game of the valley's teams with a computer player: the
// host picks the "Two teams" game type in the map panel, joins the west team
// in the players panel, presses the east team's "Add Comp" and starts. The
// computer side acts: its skirmish macro is at work and builds beside its
// camp (more buildings stand than the two camps' four). Its raid, two minutes
// in, is the mp_peer test's (MultiplayerMissionComputer).
TEST_F(MultiplayerLobbyWindows, AComputerPlayerOfTheLobbyBuildsItsCamp) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  const std::string offline = "DisableMaster=1\nDisableClanbase=1\nIRCHostName=127.0.0.1:" +
                              std::to_string(FreeUdpPort()) + "\n";
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + offline);
  Start(host_, {}, kHostX, kHostY);
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby map picture ", "DemoValley 176x90")) << Text(host_);
  // The game type's list, under the map's list in the map panel.
  Click(host_, kLobbyLeft + 36 + 50, kLobbyTop + 120 + 10);
  ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: form ").rfind("DropForm", 0) == 0; }, std::chrono::seconds(20)))
      << Text(host_);
  Click(host_, kLobbyLeft + 40 + 40, kLobbyTop + 176);
  ASSERT_TRUE(WaitForForm(host_, "OPMulti")) << Text(host_);
  // The players panel shows the two teams.
  Click(host_, kLobbyLeft + 26, kLobbyTop + 43);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby tab ", "1")) << Text(host_);
  // The host joins the west team; a computer player joins the east team, and
  // the game can start.
  Click(host_, kLobbyLeft + 340 + 30, kLobbyTop + 125);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby teams ", "1")) << Text(host_);
  Click(host_, kLobbyLeft + 460 + 38, kLobbyTop + 153);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby teams ", "1 2")) << Text(host_);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 872")) << Text(host_);
  // The header of the host's own team offers to leave it, the other to join.
  EXPECT_TRUE(WaitForLine(host_, "QuelOGL: lobby team buttons ", "1:Leave 2:Join")) << Text(host_);
  MovePointer(host_, 700, 300);
  Picture(host_, "computer_lobby");
  Click(host_, kLobbyLeft + 488 + 40, kLobbyTop + 548 + 12);
  ASSERT_TRUE(WaitForText(host_, "QuelOGL: the multiplayer game of _multiplayer\\DemoValley runs")) << Text(host_);
  // The computer side's skirmish macro is at work, and it builds: the two
  // camps stood with two buildings each.
  ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: macros ").find("skirmish") != std::string::npos; },
                      std::chrono::seconds(60)))
      << Text(host_);
  const auto buildings = [&] {
    const std::string line = Last(host_, "QuelOGL: buildings coloured ");
    const size_t of = line.find(" of ");
    return of == std::string::npos ? 0 : std::atoi(line.c_str() + of + 4);
  };
  // The first frame that shows buildings shows at least the camps as the
  // script made them (a slow machine may draw it only after the first new
  // building went up), and the computer side builds more.
  ASSERT_TRUE(WaitFor([&] { return buildings() > 0; }, std::chrono::seconds(60))) << Text(host_);
  EXPECT_GE(buildings(), 4) << Text(host_);
  ASSERT_TRUE(WaitFor([&] { return buildings() > 4; }, std::chrono::seconds(120))) << Text(host_);
  MovePointer(host_, 600, 300);
  Picture(host_, "computer_game");
  kill(host_.pid, SIGTERM);
  if (WaitFor([&] { return waitpid(host_.pid, nullptr, WNOHANG) == host_.pid; }, std::chrono::seconds(20))) host_.pid = 0;
}

// The store library's user name is the player's name: the host, whose
// program folder holds the tests' stand-in library (user "Fake player"),
// creates a game; the joiner's LAN list shows the game under that name.
TEST_F(MultiplayerLobbyWindows, TheStoresUserNameNamesTheHostsGame) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  const std::string offline = "DisableMaster=1\nDisableClanbase=1\nIRCHostName=127.0.0.1:" +
                              std::to_string(FreeUdpPort()) + "\n";
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + offline);
  MakeFolder(joiner_.name, offline);
  fs::copy_file(QUEL_FAKE_STORE_LIBRARY, root_ / host_.name / "program" / "QMSteam.so");
  Start(host_, {}, kHostX, kHostY);
  Start(joiner_, {"QUEL_LAN_QUERY_ADDRESS=127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << Text(joiner_);
  Click(joiner_, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPSerMulti")) << Text(joiner_);
  ASSERT_TRUE(WaitFor([&] { return Last(joiner_, "QuelOGL: start window rows ").find("Fake player") != std::string::npos; },
                      std::chrono::seconds(60)))
      << Text(joiner_);
  MovePointer(host_, 700, 300);
  Picture(host_, "store_name_lobby");
  MovePointer(joiner_, 700, 300);
  Picture(joiner_, "store_name_start_window");
  for (TPlayer* p : {&host_, &joiner_}) kill(p->pid, SIGTERM);
  for (TPlayer* p : {&host_, &joiner_})
    if (WaitFor([&] { return waitpid(p->pid, nullptr, WNOHANG) == p->pid; }, std::chrono::seconds(20))) p->pid = 0;
}

// A game of another mod that the joiner has: the host plays the demo's second
// mod (started with "mod Frost"); the joiner, without a mod, joins it from its
// LAN list, is refused for the other mod, switches to that mod and joins
// again, and both lobbies list the two players.
TEST_F(MultiplayerLobbyWindows, AJoinOfAnotherModsGameSwitchesToThatMod) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  const std::string offline = "DisableMaster=1\nDisableClanbase=1\nIRCHostName=127.0.0.1:" +
                              std::to_string(FreeUdpPort()) + "\n";
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + offline);
  MakeFolder(joiner_.name, offline);
  const char* named = std::getenv("QUEL_DEMO_DIR");
  const fs::path demo = named ? fs::path(named) : fs::path(QUEL_DEMO_DIR);
  for (const TPlayer* p : {&host_, &joiner_})
    fs::copy(demo / "mods", root_ / p->name / "program" / "mods", fs::copy_options::recursive);
  Start(host_, {}, kHostX, kHostY, {"mod", "Frost"});
  Start(joiner_, {"QUEL_LAN_QUERY_ADDRESS=127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "1 rows 1 start 894")) << Text(host_);
  // The mod's own captions: "Enlist" for Join, "Retreat" for Leave.
  EXPECT_EQ(Last(host_, "QuelOGL: lobby buttons "), "Start | Retreat") << Text(host_);

  ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << Text(joiner_);
  Click(joiner_, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPSerMulti")) << Text(joiner_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: start window servers ", "1")) << Text(joiner_);
  EXPECT_EQ(Last(joiner_, "QuelOGL: start window buttons "), "Join | Create | Enter address | Return") << Text(joiner_);
  Click(joiner_, kStartLeft + 18 + 8 + 60, kStartTop + 24 + 8 + 6);
  Click(joiner_, kStartLeft + 576 + 40, kStartTop + 68 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPMulti")) << Text(joiner_);
  // The joiner plays the host's mod now (the shell's trace names the mod), and
  // the start window and the lobby it joined from were made anew with the
  // mod's captions.
  EXPECT_TRUE(WaitForText(joiner_, " mod Frozen Valley\n")) << Text(joiner_);
  EXPECT_EQ(Last(joiner_, "QuelOGL: start window buttons "), "Enlist | Create | Enter address | Return")
      << Text(joiner_);
  EXPECT_EQ(Last(joiner_, "QuelOGL: lobby buttons "), "Start | Retreat") << Text(joiner_);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(host_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(joiner_);
  MovePointer(joiner_, 700, 300);
  Picture(joiner_, "mod_join_lobby");
  // Both end cleanly: the joiner frees the start windows the switch made and
  // retired, its lobby and its wait window (under the sanitizers a leak gives
  // another exit code).
  for (TPlayer* p : {&host_, &joiner_}) kill(p->pid, SIGTERM);
  for (TPlayer* p : {&host_, &joiner_}) {
    int status = -1;
    if (WaitFor([&] { return waitpid(p->pid, &status, WNOHANG) == p->pid; }, std::chrono::seconds(20))) p->pid = 0;
    EXPECT_TRUE(p->pid == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << p->name << "\n" << Text(*p);
  }
}

// The multiplayer debug window: the host holds Ctrl as it presses Start, and
// both programs run the game's tick stream in the debug window instead of the
// game screen, sending their test commands; Leave (Bt1) takes the joiner
// back to the start window while the host's stream goes on, then the host,
// whose hosted game ends with it.
TEST_F(MultiplayerLobbyWindows, ADebugGameRunsTheTickStreamInTheDebugWindowOnBoth) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  const std::string offline = "DisableMaster=1\nDisableClanbase=1\nIRCHostName=127.0.0.1:" +
                              std::to_string(FreeUdpPort()) + "\n";
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + offline);
  MakeFolder(joiner_.name, offline);
  Start(host_, {}, kHostX, kHostY);
  Start(joiner_, {"QUEL_LAN_QUERY_ADDRESS=127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << Text(joiner_);
  Click(joiner_, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPSerMulti")) << Text(joiner_);
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: start window servers ", "1")) << Text(joiner_);
  Click(joiner_, kStartLeft + 18 + 8 + 60, kStartTop + 24 + 8 + 6);
  Click(joiner_, kStartLeft + 576 + 40, kStartTop + 68 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPMulti")) << Text(joiner_);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(host_);
  Click(joiner_, kLobbyLeft + 488 + 8, kLobbyTop + 404 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 872")) << Text(host_);

  // Ctrl held over Start.
  ASSERT_TRUE(PointerReaches(host_, kLobbyLeft + 488 + 40, kLobbyTop + 548 + 12));
  XSetInputFocus(display_, host_.window, RevertToParent, CurrentTime);
  const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L);
  XTestFakeKeyEvent(display_, ctrl, True, 0);
  XSync(display_, False);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: keys ", "ctrl")) << Text(host_);
  Click(host_, kLobbyLeft + 488 + 40, kLobbyTop + 548 + 12);
  XTestFakeKeyEvent(display_, ctrl, False, 0);
  XSync(display_, False);

  // Both take the ticks in the debug window, and neither shows the game.
  for (TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(WaitForForm(*p, "MultiDebugForm")) << p->name << " shows no debug window\n" << Text(*p);
    ASSERT_TRUE(WaitForLine(*p, "QuelOGL: debug window at tick ", "200")) << Text(*p);
    EXPECT_FALSE(Says(*p, "QuelOGL: the multiplayer game of")) << p->name << " started the game";
  }
  MovePointer(host_, 400, 300);
  Picture(host_, "debug_window");

  // The joiner leaves with Leave (Bt1): the game it left is gone for it, and
  // it is back in the start window's list; the host's stream goes on alone.
  Click(joiner_, kDebugLeaveX, kDebugButtonY);
  ASSERT_TRUE(WaitForForm(joiner_, "OPSerMulti")) << Text(joiner_);
  const std::string left_at = Last(host_, "QuelOGL: debug window at tick ");
  ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: debug window at tick ") != left_at; },
                      std::chrono::seconds(30)))
      << "the host's stream stopped with the joiner\n" << Text(host_);
  EXPECT_NE(Last(host_, "QuelOGL: wait window "), "shown in state 4") << "the host waits for a player who left";
  // The host leaves too, its hosted game with it.
  Click(host_, kDebugLeaveX, kDebugButtonY);
  ASSERT_TRUE(WaitForForm(host_, "OPSerMulti")) << Text(host_);
  EndBoth();
}

// The game's end: the host chooses the lobby's shortest game length, both
// play until it is up, and both programs end with the multiplayer
// debriefing, which the score tab opens (the demo valley keeps scores); OK
// goes back to the menu. The game was announced on the local stand-in of the
// master servers (the joiner finds it there and on the LAN): each program
// reports the match's end there as its debriefing opens, with the match's
// numbers and the result its debriefing shows, once.
TEST_F(MultiplayerLobbyWindows, AGameOfHalfAMinuteEndsWithTheDebriefingOnBoth) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  online_service::TLocalOnlineService service;
  ASSERT_TRUE(service.Start());
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + StandInServices(service));
  MakeFolder(joiner_.name, StandInServices(service));
  Start(host_, {}, kHostX, kHostY);
  Start(joiner_, {"QUEL_LAN_QUERY_ADDRESS=127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  // The options: the game length's list, its second item.
  Click(host_, kLobbyLeft + 140 + 8, kLobbyTop + 36 + 8);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby tab ", "2")) << Text(host_);
  Click(host_, kLobbyLeft + 16 + 8 + 20, kLengthListY);
  ASSERT_TRUE(WaitForForm(host_, "DropForm of Options combobox:combobox|combo5")) << Text(host_);
  MovePointer(host_, kLobbyLeft + 16 + 8 + 20, kLengthItemY);
  Picture(host_, "length_list");
  Click(host_, kLobbyLeft + 16 + 8 + 20, kLengthItemY);
  ASSERT_TRUE(WaitForForm(host_, "OPMulti")) << Text(host_);
  MovePointer(host_, kLobbyLeft + 400, kLobbyTop + 300);
  Picture(host_, "length_chosen");

  JoinAndStart();
  // The host speeds the game up on its speed bar: the game starts with the
  // server's first period (150 ms for five ticks: the bar at 3), and each click
  // on the bar's right arrow asks the server for 5 ms less a tick, the first
  // from its 35 ms, down to 10 ms (the bar at 7). Between clicks the walk waits
  // for the bar or the server's answer to show.
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: speed bar ", "3 interval 30")) << Text(host_);
  for (int click = 0; click < 10 && Last(host_, "QuelOGL: speed bar ") != "7 interval 10"; ++click) {
    const std::string before = Last(host_, "QuelOGL: speed bar ");
    Click(host_, kSpeedUpX, kSpeedUpY);
    ASSERT_TRUE(WaitFor([&] { return Last(host_, "QuelOGL: speed bar ") != before; }, std::chrono::seconds(20)))
        << Text(host_);
  }
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: speed bar ", "7 interval 10")) << Text(host_);
  MovePointer(host_, 700, 300);
  Picture(host_, "game_at_top_speed");
  // 1,050 ticks in (half a minute at the usual pace) both see the debriefing.
  std::map<std::string, std::string> results;  // by program: the result its debriefing shows
  for (TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(WaitForForm(*p, "MultiDebriefing", std::chrono::seconds(120)))
        << p->name << " shows no multiplayer debriefing\n" << Text(*p);
    const std::string shown = Last(*p, "QuelOGL: multi debriefing ");
    results[p->name] = shown.rfind("You have won the game |", 0) == 0    ? "1"
                       : shown.rfind("You have lost the game |", 0) == 0 ? "2"
                                                                         : "?";
    EXPECT_NE(results[p->name], "?") << p->name << "'s debriefing: " << shown;
    // The playing time counts the side's statistics records, one every 350
    // ticks from tick 0, as hours and minutes: half a minute is 0:00.
    const int records = LastTick(*p) / 350 + 1;
    EXPECT_GE(records, 3) << p->name;
    EXPECT_EQ(shown.substr(shown.find(" | ") + 3), "Playing time " + screens::Cas(records - 2)) << p->name;
  }
  for (TPlayer* p : {&host_, &joiner_}) {
    MovePointer(*p, 700, 20);
    Picture(*p, "debriefing_" + p->name);
  }
  // Each program's report went out as its debriefing opened, to both master servers.
  ASSERT_TRUE(WaitFor([&] { return service.Requests("FINISHGAME").size() == 4; }, std::chrono::seconds(30)))
      << service.Requests("FINISHGAME").size() << " reports";
  ExpectMatchReports(service, results);
  // The first tab: the losses and kills of the host's and the joiner's side.
  Click(host_, kDebriefTabX, kDebriefTabY);
  MovePointer(host_, 700, 24);
  Picture(host_, "debriefing_graphs_host");
  Click(host_, kDebriefTabX + 40, kDebriefTabY);
  MovePointer(host_, 700, 24);
  Picture(host_, "debriefing_strength_host");
  // OK leaves it for the menu.
  Click(host_, kDebriefOkX, kDebriefOkY);
  EXPECT_TRUE(WaitForForm(host_, "MainMenu")) << Text(host_);
  // The programs' ends send no second report.
  EndBoth();
  EXPECT_EQ(service.Requests("FINISHGAME").size(), 4u);
}

// The game screen's file menu in a multiplayer game: three entries ("Leave
// mission", "Quit game", "Cancel"), 120 x 216 pixels, centred in the band the
// interface leaves free (19 to 450), its entries 24 pixels apart from 12
// below its top; the question (216 x 96) centred on the screen.
constexpr int kFileMenuTop = 19 + (450 - 19 - (48 + 3 * 24)) / 2;
constexpr int kFileMenuX = 400, kLeaveMissionY = kFileMenuTop + 12 + 12, kQuitGameY = kLeaveMissionY + 24;
constexpr int kYesX = (kWidth - 216) / 2 + 14 + 40, kYesY = (kHeight - 96) / 2 + 66 + 12;

// Leaving and quitting a running match that the master servers numbered: the
// joiner leaves it through its file menu ("Leave mission", Yes) and is back at
// the menu; the host quits through its own ("Quit game", Yes) and its program
// ends. Each reports the match's end as left (4), without an error, with the
// match's numbers, once: neither program's end sends another.
TEST_F(MultiplayerLobbyWindows, LeavingOrQuittingARunningMatchReportsItLeft) {
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  online_service::TLocalOnlineService service;
  ASSERT_TRUE(service.Start());
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + StandInServices(service));
  MakeFolder(joiner_.name, StandInServices(service));
  Start(host_, {}, kHostX, kHostY);
  Start(joiner_, {"QUEL_LAN_QUERY_ADDRESS=127.0.0.1:" + std::to_string(port)}, kJoinerX, kJoinerY);
  ASSERT_NO_FATAL_FAILURE(HostCreatesAGame());
  JoinAndStart();
  // Both play; the mission's objectives popup is closed first (Esc).
  for (TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(WaitForText(*p, "QuelOGL: the multiplayer game of _multiplayer\\DemoValley runs")) << Text(*p);
    ASSERT_TRUE(WaitForTicks(*p, 20)) << Text(*p);
    MovePointer(*p, 400, 300);
    if (Last(*p, "QuelOGL: form ").rfind("DialogForm ", 0) == 0) {
      KeyIn(*p, XK_Escape);
      ASSERT_TRUE(WaitForForm(*p, "GameScreen")) << Text(*p);
    }
  }
  EXPECT_TRUE(service.Requests("FINISHGAME").empty());

  // The joiner leaves the match: its report goes, and it is back at the menu.
  KeyIn(joiner_, XK_Escape);
  ASSERT_TRUE(WaitForForm(joiner_, "MenuFileForm")) << Text(joiner_);
  Click(joiner_, kFileMenuX, kLeaveMissionY);
  ASSERT_TRUE(WaitForForm(joiner_, "ShellMessage")) << "no question\n" << Text(joiner_);
  MovePointer(joiner_, kYesX, kYesY);
  Picture(joiner_, "leave_question");
  Click(joiner_, kYesX, kYesY);
  ASSERT_TRUE(WaitForForm(joiner_, "MainMenu")) << Text(joiner_);
  ASSERT_TRUE(WaitFor([&] { return service.Requests("FINISHGAME").size() == 2; }, std::chrono::seconds(20)))
      << service.Requests("FINISHGAME").size() << " reports";

  // The host quits: its report goes before its program ends.
  KeyIn(host_, XK_Escape);
  ASSERT_TRUE(WaitForForm(host_, "MenuFileForm")) << Text(host_);
  MovePointer(host_, kFileMenuX, kQuitGameY);
  Picture(host_, "quit_file_menu");
  Click(host_, kFileMenuX, kQuitGameY);
  ASSERT_TRUE(WaitForForm(host_, "ShellMessage")) << "no question\n" << Text(host_);
  Click(host_, kYesX, kYesY);
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return waitpid(host_.pid, &status, WNOHANG) == host_.pid; }, std::chrono::seconds(20)))
      << "the host's program did not end\n" << Text(host_);
  host_.pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EndBoth();
  ASSERT_EQ(service.Requests("FINISHGAME").size(), 4u);
  ExpectMatchReports(service, {{"host", "4"}, {"joiner", "4"}});
}

// The internet lobby: both programs talk to the local stand-in of the online
// services (master servers and clan league on a loopback port) and to a real
// IRC server (ngircd on another); the addresses come from their quel.ini.
// Both open the start window and its IRC lobby joins the channel; a line typed
// in the joiner's IRC edit appears in the host's chat. The host creates a game,
// which is announced on the master servers; the joiner's start window, whose
// LAN query reaches nobody, finds it in the master server's list ("Internet"),
// asks the host for its status over UDP, shows it, and joins it from there.
TEST_F(MultiplayerLobbyWindows, TheInternetLobbyListsAnAnnouncedGameAndCarriesIrcChat) {
#ifndef QUEL_NGIRCD
  GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh installs it)";
#else
  online_testing::TNgircdProcess irc;
  ASSERT_TRUE(irc.Start(QUEL_NGIRCD, root_ / "ircd", "#lobby")) << "ngircd did not start";
  online_service::TLocalOnlineService service;
  ASSERT_TRUE(service.Start());
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  const std::string online = "MasterServerURL=" + service.Url("/master1") + "\nMasterServerURL2=" +
                             service.Url("/master2") + "\nClanbaseURL=" + service.Url("/league") +
                             "\nIRCHostName=127.0.0.1:" + std::to_string(irc.port()) + "\nIRCChannelName=#lobby\n";
  MakeFolder(host_.name, "ServerPort=" + std::to_string(port) + "\n" + online);
  MakeFolder(joiner_.name, online);
  Start(host_, {}, kHostX, kHostY);
  Start(joiner_, {}, kJoinerX, kJoinerY);

  // Both open the multiplayer start window; the IRC lobby joins the channel
  // (its topic arrives).
  for (TPlayer* p : {&host_, &joiner_}) {
    ASSERT_TRUE(WaitForForm(*p, "MainMenu")) << Text(*p);
    Click(*p, kMenuLeft + 20 + 112, kMenuTop + 112 + 12);
    ASSERT_TRUE(WaitForForm(*p, "OPSerMulti")) << Text(*p);
  }
  for (TPlayer* p : {&host_, &joiner_})
    ASSERT_TRUE(WaitForText(*p, "QuelOGL: irc #lobby: Welcome, players")) << Text(*p);
  // The joiner types a line into the IRC edit and sends it with Enter.
  Click(joiner_, kStartLeft + 18 + 60, kStartTop + 538 + 10);
  ASSERT_TRUE(WaitFor([&] { return Last(joiner_, "QuelOGL: form ").find("ircchat") != std::string::npos; },
                      std::chrono::seconds(20)))
      << Text(joiner_);
  Type("hello from the joiner");
  Key(XK_Return);
  ASSERT_TRUE(WaitForText(host_, ": hello from the joiner")) << Text(host_);
  MovePointer(host_, kStartLeft + 700, kStartTop + 300);
  Picture(host_, "internet_start_window_chat");

  // The host creates the game: it is announced on both master servers.
  Click(host_, kStartLeft + 576 + 40, kStartTop + 24 + 12);
  ASSERT_TRUE(WaitForForm(host_, "Multi_Create")) << Text(host_);
  Click(host_, kCreateLeft + 67 + 30, kCreateTop + 148 + 12);
  ASSERT_TRUE(WaitForForm(host_, "OPMulti")) << Text(host_);
  ASSERT_TRUE(WaitFor([&] { return service.Requests("ADDGAME").size() == 2; }, std::chrono::seconds(30)));
  EXPECT_EQ(service.Requests("ADDGAME")[0].Field("PORT"), std::to_string(port));

  // The joiner's list shows it as an internet game, with its status (the
  // server's name is the host player's, the create window's default).
  ASSERT_TRUE(WaitForLine(joiner_, "QuelOGL: start window rows ", "Internet      VER:109 (1/12) Commander"))
      << Text(joiner_);
  MovePointer(joiner_, kStartLeft + 700, kStartTop + 300);
  Picture(joiner_, "internet_start_window");
  Click(joiner_, kStartLeft + 18 + 8 + 60, kStartTop + 24 + 8 + 6);
  Click(joiner_, kStartLeft + 576 + 40, kStartTop + 68 + 12);
  ASSERT_TRUE(WaitForForm(joiner_, "OPMulti")) << Text(joiner_);
  ASSERT_TRUE(WaitForLine(host_, "QuelOGL: lobby players ", "2 rows 2 start 871")) << Text(host_);

  for (TPlayer* p : {&host_, &joiner_}) kill(p->pid, SIGTERM);
  for (TPlayer* p : {&host_, &joiner_})
    if (WaitFor([&] { return waitpid(p->pid, nullptr, WNOHANG) == p->pid; }, std::chrono::seconds(20))) p->pid = 0;
  service.Stop();
#endif
}

}  // namespace lobby_windows
