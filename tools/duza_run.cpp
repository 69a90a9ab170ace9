// duza_run [--ticks N] [--budget N] FILE.src [FILE.src ...]
//
// Compiles the files as the modules of one mission (in order, all taking part),
// runs the script scheduler headless tick by tick until no thread is left (and
// no trigger is enabled) or the tick limit, then prints every EXPORT and module
// variable as "name = text", sorted by name. A compile or link error is printed
// and the exit code is 1; run-time errors are printed with their location and
// the run goes on.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_runner.h"
#include "foundation/pascal.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: duza_run [--ticks N] [--budget N] FILE.src [FILE.src ...]\n");
  return 2;
}

std::string ModuleName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  duza::TDuzaRunOptions options;
  std::vector<duza::TDuzaSource> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ticks" || arg == "--budget") {
      int64_t value = 0;
      if (i + 1 >= argc || !foundation::TryStrToInt64(argv[i + 1], value) || value < 1) return Usage();
      ++i;
      if (arg == "--ticks") options.ticks = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
      else options.budget = value;
      continue;
    }
    if (!arg.empty() && arg[0] == '-') return Usage();
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "duza_run: cannot read %s\n", arg.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    sources.push_back({ModuleName(arg), text.str()});
  }
  if (sources.empty()) return Usage();
  duza::InitBuiltins();
  std::string error;
  if (!duza::DuzaCompileSources(sources, error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  options.onError = [](const std::string& text) { std::printf("%s\n", text.c_str()); };
  duza::DuzaRunTicks(options);
  for (const auto& [name, text] : duza::DuzaVariableTexts()) std::printf("%s = %s\n", name.c_str(), text.c_str());
  return 0;
}
