/*
 * Copies the program's arguments from argv, skipping element 0, into the record that
 * command_line.cpp owns.
 */
#include "foundation/engine_start.h"

#include <string>
#include <vector>

#include "foundation/command_line.h"

namespace foundation {

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  SetCommandLineArgs(std::move(args));
}

}  // namespace foundation
