// Compiling and running a set of script modules headless, tick by tick: the
// path of the script runner tool, the tests and the benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace duza {

struct TDuzaSource {
  std::string module;  // module name (no state character)
  std::string text;
};

struct TDuzaRunOptions {
  int32_t ticks = 100000;
  int64_t budget = 0;  // 0: the default instruction budget
  // Receives each run-time error as "<location>: <message>".
  std::function<void(const std::string&)> onError;
};

// Compiles the sources as the modules of one mission (in order, all taking
// part); false with error holding the compile or link error text.
bool DuzaCompileSources(const std::vector<TDuzaSource>& sources, std::string& error);
// Runs the scheduler from tick 0 until no thread is left and no trigger is
// enabled, or the tick limit; returns the ticks run.
int32_t DuzaRunTicks(const TDuzaRunOptions& options, int32_t firstTick = 0);
// Every EXPORT variable and module variable ("Module.name") with its text,
// sorted by name (a list whose text would pass the text limit shows its size).
std::vector<std::pair<std::string, std::string>> DuzaVariableTexts();

}  // namespace duza
