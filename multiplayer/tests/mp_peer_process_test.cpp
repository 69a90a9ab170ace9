// Two and three real programs on 127.0.0.1: mp_peer as host and joiners run the
// same ticks with the same commands.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>

#include "platform/udp_socket.h"
#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace {

// A port no socket holds right now.
uint16_t FreePort() {
  platform::UdpSocket probe;
  probe.Open(0);
  return probe.BoundPort();
}

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  return lines;
}

class MultiplayerProcesses : public ::testing::TestWithParam<int> {};

TEST_P(MultiplayerProcesses, PeersPrintIdenticalTickTraces) {
  const int players = GetParam();
  const int ticks = 150;
  test_support::TempFolder folder("mp_peer");
  const std::string port = std::to_string(FreePort());
  std::vector<test_support::ProgramResult> results(static_cast<size_t>(players));
  std::vector<std::thread> programs;
  programs.emplace_back([&] {
    results[0] = test_support::RunProgram(QUEL_MP_PEER, {"host", port, std::to_string(players), std::to_string(ticks), "11"},
                                          folder.Host(), folder.Host("registry"));
  });
  for (int i = 1; i < players; ++i) {
    programs.emplace_back([&, i] {
      results[static_cast<size_t>(i)] = test_support::RunProgram(
          QUEL_MP_PEER, {"join", "127.0.0.1:" + port, std::to_string(ticks), std::to_string(20 + i)}, folder.Host(),
          folder.Host("registry"));
    });
  }
  for (std::thread& t : programs) t.join();
  const std::vector<std::string> host = Lines(results[0].output);
  for (int i = 0; i < players; ++i) {
    ASSERT_EQ(results[static_cast<size_t>(i)].exitCode, 0) << results[static_cast<size_t>(i)].output;
    EXPECT_EQ(Lines(results[static_cast<size_t>(i)].output), host) << "peer " << i;
  }
  // Every tick once, every command once, and orders from every program.
  std::set<std::string> seen;
  std::set<std::string> senders;
  int ticks_run = 0;
  for (const std::string& line : host) {
    EXPECT_TRUE(seen.insert(line).second) << line;
    if (line.size() > 2 && line.substr(line.size() - 2) == " -") ++ticks_run;
    const size_t of = line.find(" of ");
    if (of != std::string::npos) senders.insert(line.substr(of + 4));
  }
  EXPECT_EQ(ticks_run, ticks);
  EXPECT_EQ(static_cast<int>(senders.size()), players);
}

INSTANTIATE_TEST_SUITE_P(TwoAndThree, MultiplayerProcesses, ::testing::Values(2, 3));

}  // namespace
