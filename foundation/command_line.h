// The program's command-line arguments (without the program name).
#pragma once

#include <string>
#include <vector>

namespace foundation {

// The command line's owner record: the arguments the program was given.
struct TCommandLineState {
  std::vector<std::string> args;
};
extern TCommandLineState CommandLineState;

void SetCommandLineArgs(std::vector<std::string> args);
const std::vector<std::string>& CommandLineArgs();
// ParamCount and ParamStr as the engine's command-line readers use them:
// ParamStr(0) is the program file, 1..ParamCount the arguments, others empty.
int ParamCount();
std::string ParamStr(int index);

}  // namespace foundation
