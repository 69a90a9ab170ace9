// Two and three real programs on 127.0.0.1: mp_peer as host and joiners run the
// same ticks with the same commands, over a plain and a faulty transport, when
// the host leaves or is killed, and joins are refused by the server's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace {

using Args = std::vector<std::string>;

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  return lines;
}

// A host and its joiners, each program in its own folder (the runner keeps a
// program's output beside it) and thread.
class TPeerPrograms {
 public:
  TPeerPrograms() : folder_("mp_peer") {}
  ~TPeerPrograms() { Wait(); }

  // Starts the host on a port the system chooses; false when it never named it.
  bool Host(const Args& args) {
    const std::filesystem::path port_file = folder_.Host("port.txt");
    Args all = {"host", "0", args[0], args[1], args[2], port_file.string()};
    all.insert(all.end(), args.begin() + 3, args.end());
    Start(all);
    for (int i = 0; i < 1000 && !std::filesystem::exists(port_file); ++i) platform::SleepMilliseconds(10);
    std::ifstream(port_file) >> port_;
    return !port_.empty();
  }
  // Starts a joiner of the host: ticks, seed and options.
  size_t Join(const Args& args) {
    Args all = {"join", "127.0.0.1:" + port_};
    all.insert(all.end(), args.begin(), args.end());
    return Start(all);
  }
  void Wait() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }
  // Waits for one program.
  const test_support::ProgramResult& Result(size_t i) {
    if (threads_[i].joinable()) threads_[i].join();
    return *results_[i];
  }

 private:
  size_t Start(const Args& args) {
    const size_t i = threads_.size();
    const std::filesystem::path path = folder_.Host("peer" + std::to_string(i) + "/program");
    std::filesystem::create_directories(path);
    results_.push_back(std::make_unique<test_support::ProgramResult>());
    test_support::ProgramResult* result = results_.back().get();
    const std::filesystem::path registry = folder_.Host("registry");
    threads_.emplace_back([result, args, path, registry] {
      *result = test_support::RunProgram(QUEL_MP_PEER, args, path, registry);
    });
    return i;
  }

  test_support::TempFolder folder_;
  std::string port_;
  std::vector<std::thread> threads_;
  std::vector<std::unique_ptr<test_support::ProgramResult>> results_;  // each written by its thread
};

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

// A game with a password: a wrong one is refused, the right one joins, and once
// the game runs a further join is refused as too late.
TEST(MultiplayerProcessJoins, RefusedJoinsNameTheServersReason) {
  TPeerPrograms programs;
  ASSERT_TRUE(programs.Host({"2", "150", "11", "--password", "pw"})) << programs.Result(0).output;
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
  EXPECT_EQ(programs.Result(0).exitCode, 0) << programs.Result(0).output;
}

}  // namespace
