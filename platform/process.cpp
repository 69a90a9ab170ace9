/*
 * Starts a program with posix_spawn and collects its exit code with waitpid, using the id that
 * StartProgram returned.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace platform {

int StartProgram(const std::string& absolutePath, const std::vector<std::string>& arguments) {
  if (absolutePath.empty() || absolutePath[0] != '/') return -1;
  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.push_back(absolutePath);
  args.insert(args.end(), arguments.begin(), arguments.end());
  // These pointers refer into args, so args must not change until the call is done; the null
  // pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, absolutePath.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return static_cast<int>(pid);
}

int WaitForProgram(int processId) {
  // waitpid reads 0 and negative ids as groups of children, so the -1 of a failed start could
  // otherwise collect some other program.
  if (processId <= 0) return -1;
  int status = 0;
  while (waitpid(static_cast<pid_t>(processId), &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
