// QuelOGL whose X display goes away under it.
//
// The game runs the demo mission in a window on a private X server (Xvfb, on a
// display number it picks itself); once the mission's ticks run, the server is
// killed. The game must end by itself with exit code 1 and the one line that
// says why, also in its crash log, instead of running its destructors against a
// display that is gone. Skipped when Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/tests/game_program_runs.h"
#include "platform/lost_display.h"
#include "test_support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An X server of this test alone. Xvfb picks a free display number and writes it
// to a pipe (-displayfd) once it accepts connections; the server is ended by the
// process id this test started.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1024x768x24"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    missing_ = failed == ENOENT;
    if (failed != 0) pid_ = -1;
    // The number arrives with a line end; the pipe closes early when Xvfb fails.
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() { Kill(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool Missing() const { return missing_; }
  // The display name (":N"); empty when the server did not start.
  const std::string& DisplayName() const { return display_; }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool missing_ = false;
  std::string display_;
};

TEST(LostDisplay, TheProgramEndsAtOnceWithCodeOne) {
  PrivateXServer server;
  if (server.Missing()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
  test_support::TempFolder temp("lost_display");
  ASSERT_TRUE(game::testing::MakeDemoProgramFolder(temp.Host(), "player", "")) << "no demo archives";
  const fs::path output = temp.Host() / "output.txt";
  // The window on the private server only (no Wayland), and the mission's ticks
  // printed as they end (it would close its window after the last tick given).
  const pid_t pid = game::testing::StartGameProgram(
      temp.Host(), "player", {"SKIRMISHATSTART"},
      {"DISPLAY=" + server.DisplayName(), "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "QUEL_TEST_DIGESTS=1000000"}, output);
  ASSERT_NE(pid, 0) << "QuelOGL did not start";

  // The server is killed once the mission runs; the program then has a bounded
  // time to end by itself before it is killed too.
  int status = 0;
  bool ended = false, killed = false;
  auto end = Clock::now() + std::chrono::seconds(120);
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && Clock::now() < end) {
    if (!killed && ReadText(output).find("QuelOGL: tick 3 digest") != std::string::npos) {
      server.Kill();
      killed = true;
      end = Clock::now() + std::chrono::seconds(30);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  const std::string text = ReadText(output);
  ASSERT_TRUE(killed) << "the mission did not start\n" << text;
  ASSERT_TRUE(ended) << "did not end after its display was lost\n" << text;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  const std::string line = std::string(platform::kDisplayLostLine) + "\n";
  EXPECT_NE(text.find(line), std::string::npos) << text;
  const fs::path debug = temp.Host() / "player" / "program" / "debug";
  EXPECT_NE(ReadText(debug / "LOG_PC_Crash.txt").find(platform::kDisplayLostLine), std::string::npos)
      << "the crash log took the line";
  EXPECT_FALSE(fs::exists(temp.Host() / "player" / "program" / "Error_Logs")) << "not a crash";
}

}  // namespace
