/*
 * Runs a program as a child process and collects its exit code and output. RunProgram prepares the
 * environment and arguments, spawns the child with its output going to a file, waits for it, and
 * reads that file only once the child has ended. ProgramFolderProcess supplies a temporary root
 * with fixed places for program, sources and registry; its Run methods differ only in the closing
 * condition and the video driver they pass on.
 */
#include "test_support/program_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/host_paths.h"
#include "test_support/fixture_writers.h"

extern char** environ;

namespace test_support {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& programFolder, const std::filesystem::path& registry,
                         const std::function<bool()>& closeWhen, bool offscreenVideo) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // These are dropped so that no inherited value reaches the child or stands beside the ones
    // added below; an entry "DISPLAY=:0" is matched by the part before the equals sign.
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR" || name == "QUEL_PROGRAM_FOLDER" ||
        name == "QUEL_REGISTRY_ROOT" || name == "SDL_VIDEODRIVER") {
      continue;
    }
    env.push_back(entry);
  }
  if (offscreenVideo) env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("QUEL_PROGRAM_FOLDER=" + programFolder.string() + "/");
  env.push_back("QUEL_REGISTRY_ROOT=" + registry.string() + "/");
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  // The pointers lead into the strings of argvText and env, so neither vector may change from here
  // until the spawn. The closing null marks the end of each list.
  std::vector<char*> argv, envp;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Lies beside the program folder, not in it, so it does not show up among the program's own
  // files.
  const std::string outputFile = (programFolder.parent_path() / "program_output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the open, so descriptor 2 shares the file position of descriptor 1 and the two
  // streams do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ProgramResult result;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A child that could not be started gives exit code -1 and empty output.
  if (failed != 0) return result;
  int status = 0;
  if (closeWhen) {
    using Clock = std::chrono::steady_clock;
    bool asked = false;
    // The child has 60 seconds to meet the condition; the request to close then starts a new limit
    // of 30 seconds.
    auto deadline = Clock::now() + std::chrono::seconds(60);
    // With WNOHANG the call returns 0 while the child runs, and its pid once it has ended.
    while (waitpid(pid, &status, WNOHANG) != pid) {
      if (!asked && closeWhen()) {
        kill(pid, SIGTERM);
        asked = true;
        deadline = Clock::now() + std::chrono::seconds(30);
      }
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        // Collects the killed child so that no zombie stays behind; its status is not a normal
        // exit, so exitCode keeps its -1.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  } else if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.output = ReadHostFile(outputFile);
  return result;
}

ProgramFolderProcess::ProgramFolderProcess(std::string program, const std::string& tag)
    : program_(std::move(program)), tag_(tag + "_program") {}

void ProgramFolderProcess::SetUp() {
  temp_ = std::make_unique<TempFolder>(tag_);
  root_ = temp_->Host();
  std::filesystem::create_directories(root_ / "program");
}

void ProgramFolderProcess::TearDown() { temp_.reset(); }

bool ProgramFolderProcess::MakeGoodFolder() { return MakeProgramFolder(root_ / "program", root_ / "sources"); }

ProgramResult ProgramFolderProcess::Run(const std::vector<std::string>& args) {
  return RunProgram(program_, args, root_ / "program", root_ / "registry");
}

ProgramResult ProgramFolderProcess::RunUntilWindow(const std::vector<std::string>& args) {
  // Relies on the general log, which the eset.ini from MakeGoodFolder turns on. If the line does
  // not appear, the child is killed after 60 seconds.
  return RunProgram(program_, args, root_ / "program", root_ / "registry",
                    [this] { return LogHas("(Re)initializing primary & back surfaces."); });
}

ProgramResult ProgramFolderProcess::RunWithoutDisplay(const std::vector<std::string>& args) {
  // The condition never holds, so no SIGTERM is sent; passing one still selects the polling branch
  // with its time limit, which the plain wait lacks.
  return RunProgram(program_, args, root_ / "program", root_ / "registry", [] { return false; }, false);
}

bool ProgramFolderProcess::LogHas(const std::string& text) const {
  std::error_code ec;
  // With ec a missing debug folder gives an empty listing and not an exception, which matters
  // because polling can start before the child has created it.
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "program" / "debug", ec)) {
    if (ReadHostFile(entry.path()).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ProgramFolderProcess::HostPath(const std::string& relative) const {
  return (root_ / "program" / relative).string();
}

}  // namespace test_support
