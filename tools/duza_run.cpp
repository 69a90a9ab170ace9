// duza_run [--ticks N] [--budget N] FILE.src [FILE.src ...]
// duza_run [--ticks N] --mission NAME
//
// Compiles the files as the modules of one mission (in order, all taking part),
// runs the script scheduler headless tick by tick until no thread is left (and
// no trigger is enabled) or the tick limit, then prints every EXPORT and module
// variable as "name = text", sorted by name. A compile or link error is printed
// and the exit code is 1; run-time errors are printed with their location and
// the run goes on.
//
// With --mission the scripts are those of the mission Missions\NAME of the
// program folder (the current folder): the mission is started headless through
// the session (its map, texts and script modules, random seed 12345) and runs
// tick by tick, scripts and world together, for N ticks (default 1000) or until
// it ends ("end <code>" is printed); then the variables are printed as above.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DUZA/builtins/builtins_module.h"
#include "DUZA/duza_hooks.h"
#include "DUZA/script_report.h"
#include "DUZA/script_runner.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "tools/session_runner.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: duza_run [--ticks N] [--budget N] FILE.src [FILE.src ...]\n"
               "       duza_run [--ticks N] --mission NAME\n");
  return 2;
}

std::string ModuleName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// The ticks a mission runs unless --ticks says otherwise.
constexpr int32_t kMissionTicks = 1000;

void PrintVariables() {
  for (const auto& [name, text] : duza::DuzaVariableTexts()) std::printf("%s = %s\n", name.c_str(), text.c_str());
}

// Runs the mission's scripts with its world through the session.
int RunMission(const std::string& mission, int32_t ticks) {
  try {
    tools::OpenSessionProgram(std::filesystem::current_path().string());
    struct TCloser {
      ~TCloser() {
        duza::DuzaHooks.report_error = nullptr;
        duza::DuzaHooks.ask_question = nullptr;
        tools::CloseSessionProgram();
      }
    } closer;
    duza::DuzaHooks.report_error = [](const std::string& location, const std::string& message) {
      std::printf("%s: %s\n", location.c_str(), message.c_str());
    };
    session::StartMission(mission);
    foundation::InitRandomStreams(12345);
    tools::RunSessionTicks(ticks, nullptr, nullptr);
    if (session::SessionValues.end_of_mission != 0) std::printf("end %d\n", session::SessionValues.end_of_mission);
    PrintVariables();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "duza_run: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  duza::TDuzaRunOptions options;
  std::vector<duza::TDuzaSource> sources;
  std::string mission;
  bool ticksGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ticks" || arg == "--budget") {
      int64_t value = 0;
      if (i + 1 >= argc || !foundation::TryStrToInt64(argv[i + 1], value) || value < 1) return Usage();
      ++i;
      ticksGiven |= arg == "--ticks";
      if (arg == "--ticks") options.ticks = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
      else options.budget = value;
      continue;
    }
    if (arg == "--mission") {
      if (i + 1 >= argc || !mission.empty()) return Usage();
      mission = argv[++i];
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
  if (!mission.empty()) return sources.empty() ? RunMission(mission, ticksGiven ? options.ticks : kMissionTicks) : Usage();
  if (sources.empty()) return Usage();
  duza::InitBuiltins();
  std::string error;
  if (!duza::DuzaCompileSources(sources, error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  options.onError = [](const std::string& text) { std::printf("%s\n", text.c_str()); };
  duza::DuzaRunTicks(options);
  PrintVariables();
  return 0;
}
