// The game records a session of the demo mission as a replay and plays it back
// in a second run of the program: both runs must step the same worlds.
//
// Runs only from its own ctest entry (QuelOGL_replay_window), which starts it
// under a virtual X server (scripts/with-xvfb.sh) with QUEL_REAL_WINDOW_TEST
// set; everywhere else it is skipped.
// The first run starts the skirmish with RECORDREPLAY, the second plays the
// file it left under Replays\DemoValley\ with PLAYREPLAY. QUEL_TEST_DIGESTS makes
// each print the world's digest at the end of every tick and close its window
// after the tick given; every tick up to it must agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "test_support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLastTick = 300;

std::string ReadProgramOutput(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The digest lines of an output by tick.
std::map<int, std::string> DigestLines(const std::string& output) {
  static const std::regex line(R"(QuelOGL: tick (\d+) digest ([0-9a-f]+ [0-9a-f]+))");
  std::map<int, std::string> digests;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    digests[std::stoi((*it)[1])] = (*it)[2];
  return digests;
}

class ReplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (QuelOGL_replay_window)";
    temp_ = std::make_unique<test_support::TempFolder>("replay_window");
    ASSERT_TRUE(game::testing::MakeDemoProgramFolder(temp_->Host(), "player", "")) << "no demo archives in the demo folder";
    program_ = temp_->Host() / "player" / "program";
  }
  void TearDown() override { temp_.reset(); }

  // Runs QuelOGL with the arguments until it ends by itself (or the time is up,
  // then it is killed); its output.
  std::string RunProgram(const std::string& name, const std::vector<std::string>& args) {
    const fs::path output = temp_->Host() / (name + ".txt");
    const pid_t pid = game::testing::StartGameProgram(temp_->Host(), "player", args,
                                                      {"QUEL_TEST_DIGESTS=" + std::to_string(kLastTick)}, output);
    EXPECT_NE(pid, 0) << name << " did not start";
    if (pid == 0) return {};
    // A slow sanitizer build gets several times what a release build needs.
    const auto end = Clock::now() + std::chrono::seconds(200);
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " did not end by itself with 0";
    return ReadProgramOutput(output);
  }

  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path program_;
};

TEST_F(ReplayWindow, ARecordedSkirmishPlaysBackToTheSameWorlds) {
  const std::string recorded = RunProgram("record", {"SKIRMISHATSTART", "RECORDREPLAY"});
  const std::map<int, std::string> first = DigestLines(recorded);
  ASSERT_FALSE(first.empty()) << recorded;
  ASSERT_GE(first.rbegin()->first, kLastTick) << recorded;
  // The session's end wrote the recording under the mission's name.
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(program_ / "Replays" / "DemoValley"))
    files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << recorded;
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d\d \d\d \d\d \d\d \d\d \d\d - 0)"))) << name;

  const std::string played = RunProgram("play", {"PLAYREPLAY", "DemoValley\\" + name});
  EXPECT_NE(played.find("QuelOGL: playing the replay DemoValley\\" + name), std::string::npos) << played;
  const std::map<int, std::string> second = DigestLines(played);
  // Both runs print the digest at the end of every tick, so every tick up to
  // the last one asked for is in both and agrees.
  for (int tick = 1; tick <= kLastTick; ++tick) {
    const auto a = first.find(tick), b = second.find(tick);
    ASSERT_TRUE(a != first.end() && b != second.end()) << "tick " << tick << " missing\n" << played;
    EXPECT_EQ(b->second, a->second) << "tick " << tick << " differs";
  }
  // A playback records nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_ / "Replays" / "DemoValley"), fs::directory_iterator()), 1);
}

}  // namespace
