// Two and three real programs on 127.0.0.1: mp_peer as host and joiners run the
// same ticks with the same commands, over a plain and a faulty transport, when
// the host leaves or is killed, and joins are refused by the server's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "multiplayer/tests/peer_programs.h"

namespace {

using multiplayer_test::Args;
using multiplayer_test::Lines;
using multiplayer_test::TPeerPrograms;

// Every tick from 1 to ticks once and in order, every line once; the senders of
// the orders seen.
std::set<std::string> ExpectWholeTrace(const std::vector<std::string>& lines, int ticks) {
  std::set<std::string> seen, senders;
  int next = 1;
  for (const std::string& line : lines) {
    EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
    if (line.size() > 2 && line.substr(line.size() - 2) == " -") {
      EXPECT_EQ(line, std::to_string(next) + " -") << "a gap or a repeat";
      ++next;
    }
    const size_t of = line.find(" of ");
    if (of != std::string::npos) senders.insert(line.substr(of + 4));
  }
  EXPECT_EQ(next, ticks + 1);
  return senders;
}

// The lines of an output that start with the key and a blank, or are the key.
std::vector<std::string> KeyLines(const std::string& output, const std::string& key) {
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line == key || line.rfind(key + " ", 0) == 0) found.push_back(line);
  return found;
}

struct TTraceCase {
  const char* name;
  int players;
  Args options;  // of every program
};

void PrintTo(const TTraceCase& c, std::ostream* os) { *os << c.name; }

class MultiplayerProcesses : public ::testing::TestWithParam<TTraceCase> {};

TEST_P(MultiplayerProcesses, PeersPrintIdenticalTickTraces) {
  const TTraceCase& c = GetParam();
  const int ticks = 150;
  TPeerPrograms programs;
  Args host = {std::to_string(c.players), std::to_string(ticks), "11"};
  host.insert(host.end(), c.options.begin(), c.options.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  for (int i = 1; i < c.players; ++i) {
    Args join = {std::to_string(ticks), std::to_string(20 + i)};
    join.insert(join.end(), c.options.begin(), c.options.end());
    programs.Join(join);
  }
  programs.Wait();
  const std::vector<std::string> lines = Lines(programs.Result(0).output);
  for (size_t i = 0; i < static_cast<size_t>(c.players); ++i) {
    ASSERT_EQ(programs.Result(i).exitCode, 0) << programs.Result(i).output;
    EXPECT_EQ(Lines(programs.Result(i).output), lines) << "peer " << i;
  }
  EXPECT_EQ(static_cast<int>(ExpectWholeTrace(lines, ticks).size()), c.players) << "orders from every program";
}

INSTANTIATE_TEST_SUITE_P(
    Transports, MultiplayerProcesses,
    ::testing::Values(TTraceCase{"two", 2, {}}, TTraceCase{"three", 3, {}},
                      TTraceCase{"three_faulty", 3, {"--faults", "5"}}),
    [](const ::testing::TestParamInfo<TTraceCase>& info) { return std::string(info.param.name); });

// The host goes away after tick 40, handing the game over or killed with
// SIGKILL; the joiners elect a new host and play on to the end.
class MultiplayerHostGone : public ::testing::TestWithParam<const char*> {};

TEST_P(MultiplayerHostGone, JoinersContinueWithoutGapOrRepeat) {
  const std::string how = GetParam();
  const int ticks = 150;
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"3", std::to_string(ticks), "11", how, "40"})) << programs.Result(0).output;
  programs.Join({std::to_string(ticks), "21"});
  programs.Join({std::to_string(ticks), "22"});
  programs.Wait();
  const std::vector<std::string> host = Lines(programs.Result(0).output);
  const std::vector<std::string> joiner = Lines(programs.Result(1).output);
  if (how == "--kill-at") {
    EXPECT_EQ(programs.Result(0).exitCode, -1) << "the host was not killed";
  } else {
    EXPECT_EQ(programs.Result(0).exitCode, 0) << programs.Result(0).output;
  }
  for (size_t i = 1; i < 3; ++i) ASSERT_EQ(programs.Result(i).exitCode, 0) << programs.Result(i).output;
  EXPECT_EQ(Lines(programs.Result(2).output), joiner);
  ExpectWholeTrace(joiner, ticks);
  // The host ran the first 40 ticks of the same stream.
  ASSERT_LE(host.size(), joiner.size());
  EXPECT_TRUE(std::equal(host.begin(), host.end(), joiner.begin()));
  EXPECT_NE(std::find(host.begin(), host.end(), "40 -"), host.end());
  EXPECT_EQ(std::find(host.begin(), host.end(), "41 -"), host.end());
}

INSTANTIATE_TEST_SUITE_P(LeavingAndKilled, MultiplayerHostGone, ::testing::Values("--leave-at", "--kill-at"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "--kill-at" ? "killed" : "leaving";
                         });

// Three programs start with the same lobby; a pause a joiner asks for holds
// every program until it asks for the game to go on; the host's speed step
// (20 ms a tick) reaches every program; the traces stay identical and whole.
TEST(MultiplayerProcessLobby, LobbyPauseAndSpeedReachEveryProgram) {
  const int ticks = 120;
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"3", std::to_string(ticks), "11", "--tick-ms", "20"})) << programs.Result(0).output;
  programs.Join({std::to_string(ticks), "21"});
  programs.Join({std::to_string(ticks), "22", "--pause-at", "30"});
  programs.Wait();
  const std::string& host = programs.Result(0).output;
  const std::vector<std::string> lobby = KeyLines(host, "lobby");
  ASSERT_EQ(lobby.size(), 1u) << host;
  EXPECT_EQ(lobby[0].rfind("lobby 3 Host11/", 0), 0u) << lobby[0];
  for (size_t i = 0; i < 3; ++i) {
    const std::string& output = programs.Result(i).output;
    ASSERT_EQ(programs.Result(i).exitCode, 0) << output;
    EXPECT_EQ(Lines(output), Lines(host)) << "peer " << i;
    EXPECT_EQ(KeyLines(output, "lobby"), lobby) << "peer " << i;
    EXPECT_EQ(KeyLines(output, "paused").size(), 1u) << "peer " << i << ": " << output;
    EXPECT_EQ(KeyLines(output, "speed"), std::vector<std::string>{"speed 20"}) << "peer " << i;
  }
  EXPECT_EQ(static_cast<int>(ExpectWholeTrace(Lines(host), ticks).size()), 3) << "orders from every program";
}

// Three programs meet through the lobby's requests on the demo valley: the
// third joins the second's side, one sends a chat line, all get ready and the
// host starts. Every program composes the same two sides from the same draws,
// every program receives the chat line, and the tick traces are identical.
TEST(MultiplayerProcessLobbyRequests, JoinSideChatReadyAndLaunch) {
  const int ticks = 80;
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"3", std::to_string(ticks), "31", "--lobby", "DemoValley\\"})) << programs.Result(0).output;
  // The second and the third share the side of slot 1.
  programs.Join({std::to_string(ticks), "41", "--lobby", "DemoValley\\", "--side-slot", "1"});
  programs.Join({std::to_string(ticks), "42", "--lobby", "DemoValley\\", "--side-slot", "1", "--chat", "hello all",
                 "--chat-players", "3"});
  programs.Wait();
  const std::string& host = programs.Result(0).output;
  const std::vector<std::string> sides = KeyLines(host, "sides");
  ASSERT_EQ(sides.size(), 1u) << host;
  // Two sides: the host alone, the two joiners together (in the order they joined).
  EXPECT_NE(sides[0].find(":Host31/"), std::string::npos) << sides[0];
  EXPECT_TRUE(sides[0].find(":Peer41 Peer42/") != std::string::npos || sides[0].find(":Peer42 Peer41/") != std::string::npos)
      << sides[0];
  for (size_t i = 0; i < 3; ++i) {
    const std::string& output = programs.Result(i).output;
    ASSERT_EQ(programs.Result(i).exitCode, 0) << output;
    EXPECT_EQ(KeyLines(output, "sides"), sides) << "peer " << i;
    EXPECT_EQ(KeyLines(output, "chat"), std::vector<std::string>{"chat [Peer42] hello all"}) << "peer " << i;
    EXPECT_EQ(Lines(output), Lines(host)) << "peer " << i;
  }
  ExpectWholeTrace(Lines(host), ticks);
}

// Two programs, each on the side the server gave it, compose the same two
// sides and play the same ticks.
TEST(MultiplayerProcessLobbyRequests, TwoPeersStartWithTheirOwnSides) {
  const int ticks = 40;
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"2", std::to_string(ticks), "51", "--lobby", "DemoValley\\"})) << programs.Result(0).output;
  programs.Join({std::to_string(ticks), "61", "--lobby", "DemoValley\\"});
  programs.Wait();
  const std::string& host = programs.Result(0).output;
  const std::vector<std::string> sides = KeyLines(host, "sides");
  ASSERT_EQ(sides.size(), 1u) << host;
  EXPECT_NE(sides[0].find(":Host51/"), std::string::npos) << sides[0];
  EXPECT_NE(sides[0].find(":Peer61/"), std::string::npos) << sides[0];
  ASSERT_EQ(programs.Result(1).exitCode, 0) << programs.Result(1).output;
  EXPECT_EQ(KeyLines(programs.Result(1).output, "sides"), sides);
  EXPECT_EQ(Lines(programs.Result(1).output), Lines(host));
}

// On the teams game type the host joins the west team and the two others
// share one side of the east team: every program composes the same two sides,
// one per team, on the two camps, and plays the same ticks.
TEST(MultiplayerProcessLobbyRequests, ThreePeersChooseTheirTeams) {
  const int ticks = 40;
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"3", std::to_string(ticks), "71", "--lobby", "DemoValley\\Teams", "--team", "1"}))
      << programs.Result(0).output;
  programs.Join({std::to_string(ticks), "81", "--lobby", "DemoValley\\Teams", "--team", "2", "--side-slot", "0"});
  programs.Join({std::to_string(ticks), "82", "--lobby", "DemoValley\\Teams", "--team", "2", "--side-slot", "0"});
  programs.Wait();
  const std::string& host = programs.Result(0).output;
  const std::vector<std::string> sides = KeyLines(host, "sides");
  ASSERT_EQ(sides.size(), 1u) << host;
  // "<colour>:<members>/<nation>/<position>/<team>": the host alone in team 1,
  // the joiners together in team 2, on the two camps in either order.
  const std::regex side_start(R"( \d:)");
  EXPECT_EQ(std::distance(std::sregex_iterator(sides[0].begin(), sides[0].end(), side_start), std::sregex_iterator()), 2)
      << sides[0];
  std::smatch host_side, joiners_side;
  ASSERT_TRUE(std::regex_search(sides[0], host_side, std::regex(R"(:Host71/\d/([12])/1(?: |$))"))) << sides[0];
  ASSERT_TRUE(std::regex_search(sides[0], joiners_side, std::regex(R"(:(?:Peer81 Peer82|Peer82 Peer81)/\d/([12])/2(?: |$))")))
      << sides[0];
  EXPECT_NE(host_side[1], joiners_side[1]) << "both camps taken: " << sides[0];
  for (size_t i = 1; i < 3; ++i) {
    ASSERT_EQ(programs.Result(i).exitCode, 0) << programs.Result(i).output;
    EXPECT_EQ(KeyLines(programs.Result(i).output, "sides"), sides) << "peer " << i;
    EXPECT_EQ(Lines(programs.Result(i).output), Lines(host)) << "peer " << i;
  }
}

// A joiner killed with SIGKILL after tick 40 falls silent: the others wait
// for it, drop it and play on to the end with the same whole trace.
TEST(MultiplayerProcessSilence, AKilledJoinerIsDroppedAndTheOthersPlayOn) {
  const int ticks = 150;
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"3", std::to_string(ticks), "11"})) << programs.Result(0).output;
  programs.Join({std::to_string(ticks), "21"});
  programs.Join({std::to_string(ticks), "22", "--kill-at", "40"});
  programs.Wait();
  EXPECT_EQ(programs.Result(2).exitCode, -1) << "the joiner was not killed";
  for (size_t i = 0; i < 2; ++i) ASSERT_EQ(programs.Result(i).exitCode, 0) << programs.Result(i).output;
  const std::vector<std::string> host = Lines(programs.Result(0).output);
  EXPECT_EQ(Lines(programs.Result(1).output), host);
  ExpectWholeTrace(host, ticks);
  // The killed joiner ran the first 40 ticks of the same stream.
  const std::vector<std::string> killed = Lines(programs.Result(2).output);
  ASSERT_LE(killed.size(), host.size());
  EXPECT_TRUE(std::equal(killed.begin(), killed.end(), host.begin()));
  EXPECT_NE(std::find(killed.begin(), killed.end(), "40 -"), killed.end());
}

// A game with a password: a wrong one is refused, the right one joins, and once
// the game runs a further join is refused as too late. The host keeps its game
// up until the late join has been answered, however slowly that program starts.
TEST(MultiplayerProcessJoins, RefusedJoinsNameTheServersReason) {
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"2", "150", "11", "--password", "pw", "--end-until", programs.SignalFile("end")}))
      << programs.Result(0).output;
  const size_t wrong = programs.Join({"30", "21", "--password", "guess"});
  EXPECT_EQ(programs.Result(wrong).exitCode, 1);
  EXPECT_NE(programs.Result(wrong).output.find("(code 10)"), std::string::npos) << programs.Result(wrong).output;
  // The password itself is never printed.
  EXPECT_EQ(programs.Result(wrong).output.find("guess"), std::string::npos);
  const size_t right = programs.Join({"30", "22", "--password", "pw"});
  ASSERT_EQ(programs.Result(right).exitCode, 0) << programs.Result(right).output;
  const size_t late = programs.Join({"30", "23", "--password", "pw"});
  EXPECT_EQ(programs.Result(late).exitCode, 1);
  EXPECT_NE(programs.Result(late).output.find("(code 3)"), std::string::npos) << programs.Result(late).output;
  programs.Signal("end");
  EXPECT_EQ(programs.Result(0).exitCode, 0) << programs.Result(0).output;
}

// The other refusals of the join table between real programs: each host holds
// its lobby (locked, filled with computer players, or on a mod) until a joiner
// that does not fit has been refused with the server's code, then plays alone.
struct TRefusalCase {
  const char* name;
  Args host_options;
  Args join_options;
  int code;
  const char* says = "";  // what the joiner's error line says beside the code
};

void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.name; }

class MultiplayerProcessRefusals : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(MultiplayerProcessRefusals, JoinerEndsWithTheServersCode) {
  const TRefusalCase& c = GetParam();
  TPeerPrograms programs;
  Args host = {"1", "20", "11", "--hold-until", programs.SignalFile("start")};
  host.insert(host.end(), c.host_options.begin(), c.host_options.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  Args join = {"20", "21"};
  join.insert(join.end(), c.join_options.begin(), c.join_options.end());
  const size_t joiner = programs.Join(join);
  EXPECT_EQ(programs.Result(joiner).exitCode, 1) << programs.Result(joiner).output;
  EXPECT_NE(programs.Result(joiner).output.find("(code " + std::to_string(c.code) + ")"), std::string::npos)
      << programs.Result(joiner).output;
  EXPECT_NE(programs.Result(joiner).output.find(c.says), std::string::npos) << programs.Result(joiner).output;
  programs.Signal("start");
  EXPECT_EQ(programs.Result(0).exitCode, 0) << programs.Result(0).output;
}

INSTANTIATE_TEST_SUITE_P(
    JoinTable, MultiplayerProcessRefusals,
    ::testing::Values(TRefusalCase{"version", {}, {"--protocol-version", "108"}, 5},
                      TRefusalCase{"mod", {"--mod", "valleymod"}, {}, 6, "a mod this program does not have"},
                      TRefusalCase{"other_mod", {"--mod", "valleymod"}, {"--mod", "hillmod"}, 6,
                                   "a mod this program does not have"},
                      TRefusalCase{"no_mod", {}, {"--mod", "hillmod"}, 6, "the server plays no mod"},
                      TRefusalCase{"mod_version", {"--mod", "valleymod"}, {"--mod", "valleymod", "--mod-version", "2"}, 7,
                                   "another version of the mod"},
                      TRefusalCase{"full", {"--computers", "11"}, {}, 1},
                      TRefusalCase{"locked", {"--lock", "1"}, {}, 2}),
    [](const ::testing::TestParamInfo<TRefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
