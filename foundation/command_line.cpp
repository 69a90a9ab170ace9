/*
 * Keeps the argument list in one global record and serves it by 1-based index; index 0 is answered
 * from the platform's program path instead.
 */
#include "foundation/command_line.h"

#include "platform/host_paths.h"

namespace foundation {

namespace {
std::vector<std::string>& Args() { return CommandLineState.args; }
}  // namespace

TCommandLineState CommandLineState;

void SetCommandLineArgs(std::vector<std::string> args) { Args() = std::move(args); }

const std::vector<std::string>& CommandLineArgs() { return Args(); }

int ParamCount() { return static_cast<int>(Args().size()); }

std::string ParamStr(int index) {
  if (index == 0) return platform::HostToEngine(platform::ProgramFolder()) + platform::ProgramFileName();
  if (index < 1 || index > ParamCount()) return std::string();
  // With two arguments, index 2 reads element 1, while index 3 has already returned empty.
  return Args()[static_cast<size_t>(index - 1)];
}

}  // namespace foundation
