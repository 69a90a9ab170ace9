// duza.txt, the run-time state of the scripts: any text loaded over a fixed
// compiled mission; what loads is written again, loaded into a fresh state and
// written once more (the two writes must agree), then the restored threads run
// for a few ticks with a bounded instruction budget. A seed holds a list at the
// nesting limit of a value, so mutations reach the loader's limits.
#include <cstdio>
#include <cstdlib>

#include "DUZA/code_file.h"
#include "DUZA/script_files.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_state_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/targets/duza_fuzz_support.h"
#include "DUZA/script_threads.h"
#include "session/synchronised/session_values.h"

namespace {

// Threads that wait inside functions and loops, a trigger, an event handler,
// tags, locals, var parameters, reals, and strings with line breaks.
const char* const kMission =
    "export total, log, text, draws, x;\n"
    "var m;\n"
    "function slow(n); begin Wait(n); result := n; end;\n"
    "function add(var acc, n); begin acc := acc + n; end;\n"
    "every 3 do begin log := log ^ tick; enable; end;\n"
    "on DuzaEvent(id) do begin Wait(20); m := m ^ id; end;\n"
    "starting var i, local; begin\n"
    "  local := 'x'; x := 2.5;\n"
    "  for i := 1 to 20 do begin add(total, slow(1 + i mod 2)); local := local & i; SetTag(i, i * i);\n"
    "    draws := draws ^ Rand(1, 100); x := x / 3; end;\n"
    "  text := local & '\n' & [1, [2, 3]];\n"
    "end;\n";

// The mission's code file, compiled once.
const std::vector<uint8_t>& MissionCode() {
  static const std::vector<uint8_t> code = fuzz_duza::CompiledCodeBin(kMission);
  return code;
}

// A fresh state with the mission's code installed, as a loaded game has it
// before its state file.
void InstallMission() {
  fuzz_duza::Install(MissionCode());
  session::SessionValues.current_tick = 11;
}

void Run(std::span<const uint8_t> input) {
  InstallMission();
  duza::LoadDuzaStateLines(duza::SplitLines(std::string(input.begin(), input.end())));
  duza::DuzaMachine.DuzaStartingStarted = true;
  const std::vector<std::string> written = duza::DuzaStateLines();
  InstallMission();
  duza::LoadDuzaStateLines(written);
  duza::DuzaMachine.DuzaStartingStarted = true;
  if (duza::DuzaStateLines() != written) {
    std::fprintf(stderr, "duza.txt: the state written again reads back differently\n");
    std::abort();
  }
  fuzz_duza::RunInstalledScripts(11, 6);
  fuzz_duza::ResetScriptState();
}

std::vector<uint8_t> Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return {text.begin(), text.end()};
}

// Lists nested as deep as a value may nest.
duza::TDuzaVar DeepList() {
  duza::TDuzaVar deep = duza::TDuzaVar::String("x");
  for (int32_t i = 0; i < duza::kDuzaMaxListDepth; ++i) {
    duza::TDuzaVar l = duza::TDuzaVar::EmptyList();
    duza::list_append_var(l, deep);
    duza::list_append_int(l, i);
    deep = std::move(l);
  }
  return deep;
}

// The state after k ticks of the mission (event 23 raised at tick 5), written
// by the state file's writer; with deep, x holds DeepList() then.
std::vector<uint8_t> StateAfter(int32_t k, bool deep = false) {
  fuzz_duza::ResetScriptState();
  std::string error;
  duza::DuzaCompileSources({{"Main", kMission}}, error);
  duza::TDuzaRunOptions options;
  options.ticks = 5;
  duza::DuzaRunTicks(options, 0);
  duza::RaiseDuzaEvent1(23, 77);
  options.ticks = k - 5;
  duza::DuzaRunTicks(options, 5);
  if (deep) duza::DuzaMachine.DuzaScripts.exports[5] = DeepList();
  std::vector<uint8_t> bytes = Joined(duza::DuzaStateLines());
  fuzz_duza::ResetScriptState();
  return bytes;
}

std::vector<fuzz::Seed> Seeds() {
  return {{"tick6.txt", StateAfter(6)},
          {"tick12.txt", StateAfter(12)},
          {"tick40.txt", StateAfter(40)},
          {"deep_list.txt", StateAfter(12, true)}};
}

}  // namespace

QUEL_FUZZ_TARGET(duza_state, &Run, &Seeds);
