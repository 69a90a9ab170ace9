// Two and three real programs on 127.0.0.1: mp_peer as host and joiners run the
// same ticks with the same commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace {

// The port the host wrote once its server was up (empty when it never did).
std::string WaitForPort(const std::filesystem::path& file) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) platform::SleepMilliseconds(10);
  std::ifstream in(file);
  std::string port;
  in >> port;
  return port;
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
  const std::filesystem::path port_file = folder.Host("port.txt");
  std::vector<test_support::ProgramResult> results(static_cast<size_t>(players));
  // Each program its own folder: the runner keeps a program's output beside it.
  auto program_folder = [&](int i) {
    const std::filesystem::path path = folder.Host("peer" + std::to_string(i) + "/program");
    std::filesystem::create_directories(path);
    return path;
  };
  std::vector<std::filesystem::path> folders;
  for (int i = 0; i < players; ++i) folders.push_back(program_folder(i));
  std::vector<std::thread> programs;
  // The host takes any free port and names it, so tests side by side never meet.
  programs.emplace_back([&] {
    results[0] = test_support::RunProgram(
        QUEL_MP_PEER, {"host", "0", std::to_string(players), std::to_string(ticks), "11", port_file.string()},
        folders[0], folder.Host("registry"));
  });
  const std::string port = WaitForPort(port_file);
  if (port.empty()) {
    programs[0].join();
    FAIL() << "the host never opened its server: " << results[0].output;
  }
  for (int i = 1; i < players; ++i) {
    programs.emplace_back([&, i] {
      results[static_cast<size_t>(i)] = test_support::RunProgram(
          QUEL_MP_PEER, {"join", "127.0.0.1:" + port, std::to_string(ticks), std::to_string(20 + i)},
          folders[static_cast<size_t>(i)], folder.Host("registry"));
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
