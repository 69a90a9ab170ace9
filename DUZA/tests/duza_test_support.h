// Shared helpers of the script tests: a clean script state, and compiling and
// running small programs to read their variables back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "DUZA/script_runner.h"

namespace duza::test {

// Frees every script table and resets the built-ins' and the session's values.
void ResetScripts();

struct ProgramRun {
  bool compiled = false;
  std::string error;                          // the compile or link error
  std::map<std::string, std::string> vars;    // name -> text
  std::vector<std::string> runtimeErrors;     // "<location>: <message>"
  int32_t ticks = 0;
};

// Compiles the modules (name, text) and runs them for at most ticks ticks from
// the tick firstTick.
ProgramRun RunModules(const std::vector<TDuzaSource>& modules, int32_t ticks = 1000, int64_t budget = 0,
                      int32_t firstTick = 0);
// One module named Main, run as in a multiplayer game (the reset before the
// run turns the multiplayer switch off; it is on for the run and off after it).
ProgramRun RunMultiplayerProgram(const std::string& text, int32_t ticks = 1);
// The draws made on the random stream since ResetScripts seeded it (each draw
// steps the stream's seed once); -1 when the seed is not within 1,000,000 draws.
int32_t DrawsSinceReset(int stream);

// One module named Main.
ProgramRun RunProgram(const std::string& text, int32_t ticks = 1000, int64_t budget = 0, int32_t firstTick = 0);

}  // namespace duza::test
