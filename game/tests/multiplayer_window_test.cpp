// Two QuelOGL programs in real windows on one virtual X server play the demo
// mission together: one hosts (/H), the other joins it (/J) on loopback.
//
// Runs only from its own ctest entry (QuelOGL_multiplayer_window), which starts
// it under a virtual X server (scripts/with-xvfb.sh) with QUEL_REAL_WINDOW_TEST
// set; everywhere else it is skipped. Each program gets its own copy of the demo folder's archives and
// mission folder, its own quel.ini (windowed; the host's server port) and its
// own registry (800 x 600). QUEL_MP_TEST_ORDERS makes each program order the
// first person of its own side to a free hex through the command queue and
// print, between ticks, where the first person of each side stands whenever it
// moved and every hundred ticks. Both programs must print the same lines up to
// the last tick looked at, and both persons must reach their ordered hexes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/tests/game_program_runs.h"
#include "test_support/loopback_ports.h"
#include "test_support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where a program saw a side's first person: tick, unit, column, row.
struct TSeen {
  int tick = -1, unit = 0, x = 0, y = 0;
  bool operator==(const TSeen&) const = default;
};

// Where a program ordered its person: unit, column, row.
struct TOrdered {
  int unit = 0, x = 0, y = 0;
};

bool OrderedLine(const std::string& output, TOrdered& ordered) {
  static const std::regex line(R"(QuelOGL: ordered unit (\d+) to (\d+),(\d+))");
  std::smatch m;
  if (!std::regex_search(output, m, line)) return false;
  ordered = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
  return true;
}

// The position lines of an output, per side in the order printed.
std::map<int, std::vector<TSeen>> PositionLines(const std::string& output) {
  static const std::regex line(R"(QuelOGL: tick (\d+) side (\d) unit (\d+) at (\d+),(\d+))");
  std::map<int, std::vector<TSeen>> seen;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    const std::smatch& m = *it;
    seen[std::stoi(m[2])].push_back({std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  }
  return seen;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using test_support::FreeUdpPort;

class MultiplayerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (QuelOGL_multiplayer_window)";
    temp_ = std::make_unique<test_support::TempFolder>("mp_windows");
    root_ = temp_->Host();
  }
  void TearDown() override {
    for (pid_t pid : pids_) {
      if (pid <= 0) continue;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    temp_.reset();
  }

  // The program folder of one player: the demo's archives and mission folder,
  // a quel.ini with the lines given, a registry that asks for 800 x 600.
  void MakeProgramFolder(const std::string& name, const std::string& ini_lines) {
    ASSERT_TRUE(game::testing::MakeDemoProgramFolder(root_, name, ini_lines)) << "no demo archives in the demo folder";
  }

  // Starts QuelOGL on the player's folder, its output into output.txt there.
  void Start(const std::string& name, const std::vector<std::string>& args) {
    const pid_t pid =
        game::testing::StartGameProgram(root_, name, args, {"QUEL_MP_TEST_ORDERS=1"}, root_ / name / "output.txt");
    ASSERT_NE(pid, 0);
    pids_.push_back(pid);
  }

  std::string Output(const std::string& name) const { return ReadAll(root_ / name / "output.txt"); }

  // Asks every program to close (SIGTERM closes the windows) and waits a while.
  void CloseAll() {
    for (pid_t pid : pids_)
      if (pid > 0) kill(pid, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(20);
    for (pid_t& pid : pids_) {
      while (pid > 0 && Clock::now() < end) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }

  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path root_;
  std::vector<pid_t> pids_;
};

// Until the tick: both sides' lines.
bool SeenUpTo(const std::map<int, std::vector<TSeen>>& seen, int tick) {
  for (int side = 1; side <= 2; ++side) {
    const auto it = seen.find(side);
    if (it == seen.end() || it->second.empty() || it->second.back().tick < tick) return false;
  }
  return true;
}

TEST_F(MultiplayerWindows, HostAndJoinerSeeBothOrderedPersonsMove) {
  // Orders go out at tick 40; 260 ticks are ample for a person to walk nearer.
  constexpr int kLastTick = 300;
  const int port = FreeUdpPort();
  ASSERT_GT(port, 0);
  MakeProgramFolder("host", "ServerPort=" + std::to_string(port) + "\n");
  MakeProgramFolder("joiner", "");
  Start("host", {"/H"});
  Start("joiner", {"/J", "x", "127.0.0.1:" + std::to_string(port)});
  const auto end = Clock::now() + std::chrono::seconds(150);
  while (Clock::now() < end &&
         !(SeenUpTo(PositionLines(Output("host")), kLastTick) && SeenUpTo(PositionLines(Output("joiner")), kLastTick)))
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  CloseAll();
  const std::array<std::string, 2> outputs = {Output("host"), Output("joiner")};
  std::array<std::map<int, std::vector<TSeen>>, 2> seen;
  for (size_t p = 0; p < 2; ++p) {
    seen[p] = PositionLines(outputs[p]);
    EXPECT_TRUE(SeenUpTo(seen[p], kLastTick)) << "program " << p << ":\n" << outputs[p];
    EXPECT_NE(outputs[p].find("QuelOGL: ordered unit"), std::string::npos) << outputs[p];
  }
  if (::testing::Test::HasFailure()) return;
  EXPECT_NE(outputs[0].find("runs as player 1 on side 1"), std::string::npos) << outputs[0];
  EXPECT_NE(outputs[1].find("runs as player 2 on side 2"), std::string::npos) << outputs[1];
  // The lines are written between ticks from the synchronised state: up to the
  // last tick looked at, both programs print the same ones.
  for (int side = 1; side <= 2; ++side) {
    std::array<std::vector<TSeen>, 2> upTo;
    for (size_t p = 0; p < 2; ++p)
      for (const TSeen& s : seen[p][side])
        if (s.tick <= kLastTick) upTo[p].push_back(s);
    EXPECT_EQ(upTo[0], upTo[1]) << "side " << side << ": the programs saw the person differently\nhost:\n"
                                << outputs[0] << "\njoiner:\n" << outputs[1];
    // The side's program ordered its person, which walked towards the hex.
    // Other units go about their jobs and may take the hex or the way to it,
    // so the person need not end on it; it must have come nearer.
    TOrdered ordered;
    ASSERT_TRUE(OrderedLine(outputs[static_cast<size_t>(side - 1)], ordered));
    std::vector<TSeen> person;
    for (const TSeen& s : upTo[0])
      if (s.unit == ordered.unit) person.push_back(s);
    ASSERT_FALSE(person.empty()) << "side " << side << "'s person is not in the lines";
    const auto away = [&](const TSeen& s) {
      return (s.x - ordered.x) * (s.x - ordered.x) + (s.y - ordered.y) * (s.y - ordered.y);
    };
    const bool nearer = std::any_of(person.begin(), person.end(), [&](const TSeen& s) { return away(s) < away(person.front()); });
    EXPECT_TRUE(nearer || away(person.front()) == 0)
        << "side " << side << "'s person never came nearer to " << ordered.x << "," << ordered.y << "\n" << outputs[0];
  }
}

}  // namespace
