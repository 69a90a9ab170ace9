#include "foundation/engine_start.h"

#include "foundation/command_line.h"
#include "foundation/random_streams.h"

namespace foundation {

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  SetCommandLineArgs(std::move(args));
}

void EngineModuleInit(int argc, char** argv) {
  SetCommandLine(argc, argv);
  Randomize();
  InitRandomStreams(RandSeed);
}

void EngineModuleDone() {}

}  // namespace foundation
