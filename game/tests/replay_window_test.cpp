// The game records a session of the demo mission as a replay and plays it back
// in a second run of the program: both runs must step the same worlds.
//
// Runs only from its own ctest entry (QuelOGL_replay_window), which starts it
// under xvfb-run with QUEL_REAL_WINDOW_TEST set; everywhere else it is skipped.
// The first run starts the skirmish with RECORDREPLAY, the second plays the
// file it left under Replays\DemoValley\ with PLAYREPLAY. QUEL_TEST_DIGESTS makes
// each print the world's digest after the ticks its frames find and close its
// window after the tick given; every tick both printed must agree.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

#include "foundation/reg_tree.h"
#include "platform/registry.h"
#include "test_support/temp_folder.h"

extern char** environ;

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
      GTEST_SKIP() << "runs under xvfb-run from its own ctest entry (QuelOGL_replay_window)";
    const char* demo = std::getenv("QUEL_DEMO_DIR");
    ASSERT_NE(demo, nullptr);
    temp_ = std::make_unique<test_support::TempFolder>("replay_window");
    program_ = temp_->Host() / "program";
    fs::create_directories(program_ / "Missions");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(demo) / archive, program_ / archive);
    fs::copy(fs::path(demo) / "Missions" / "DemoValley", program_ / "Missions" / "DemoValley",
             fs::copy_options::recursive);
    std::ofstream(program_ / "quel.ini") << "[Main]\nWindowed=1\n";
    platform::SetRegistryRoot((temp_->Host() / "registry").string() + "/");
    foundation::TRegTree(u"Quelmark").WriteInteger("ResDet2011", 0);
    platform::SetRegistryRoot("");
  }
  void TearDown() override { temp_.reset(); }

  // Runs QuelOGL with the arguments until it ends by itself (or the time is up,
  // then it is killed); its output.
  std::string RunProgram(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string key = entry.substr(0, entry.find('='));
      if (key == "SDL_VIDEODRIVER" || key == "QUEL_PROGRAM_FOLDER" || key == "QUEL_REGISTRY_ROOT") continue;
      env.push_back(entry);
    }
    env.push_back("QUEL_PROGRAM_FOLDER=" + program_.string() + "/");
    env.push_back("QUEL_REGISTRY_ROOT=" + (temp_->Host() / "registry").string() + "/");
    env.push_back("ALSOFT_DRIVERS=null");
    env.push_back("QUEL_TEST_DIGESTS=" + std::to_string(kLastTick));
    std::ofstream(temp_->Host() / "leaks.supp") << "leak:libdbus-1.so\n";
    env.push_back("LSAN_OPTIONS=suppressions=" + (temp_->Host() / "leaks.supp").string());
    std::string program = QUEL_GAME_PROGRAM;
    std::vector<std::string> all = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path output = temp_->Host() / (name + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0);
    if (failed != 0) return {};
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
  // Frames find different ticks in the two runs; the ticks both printed agree.
  int common = 0, last = -1;
  for (const auto& [tick, digest] : second) {
    const auto it = first.find(tick);
    if (it == first.end()) continue;
    EXPECT_EQ(digest, it->second) << "tick " << tick << " differs";
    ++common;
    last = tick;
  }
  EXPECT_GE(common, 10) << played;
  EXPECT_GE(last, kLastTick) << played;
  // A playback records nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_ / "Replays" / "DemoValley"), fs::directory_iterator()), 1);
}

}  // namespace
