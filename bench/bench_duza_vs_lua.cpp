// The script machine against the Lua 5.4 interpreter: the same programs written
// in DUZA (compiled and run in process through the script runner's path) and in
// Lua (run as a program), each result checked equal, and the compile speed on a
// generated module, and a filter query over a full object table.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_runner.h"
#include "bench/bench_ratios.h"
#include "simulation/objects/object_table.h"

extern char** environ;

namespace {

struct Program {
  const char* name;
  const char* duza;  // leaves its result in the export variable r
  const char* lua;   // prints its result
};

const Program kPrograms[] = {
    {"IntLoop",
     "export r; starting var i, t; begin t := 0; for i := 1 to 10000000 do t := t + i mod 7; r := t; end;",
     "local t = 0\nfor i = 1, 10000000 do t = t + i % 7 end\nprint(t)\n"},
    {"Fib",
     "export r; function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
     "starting r := fib(27);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\nprint(fib(27))\n"},
    {"StringBuild",
     "export r; starting var i, s; begin s := ''; for i := 1 to 20000 do s := s & (i mod 10); r := s; end;",
     "local s = ''\nfor i = 1, 20000 do s = s .. (i % 10) end\nprint(s)\n"},
    {"MergeSort",
     "export r;\n"
     "function msort(l); var n, h, a, b, i, j, m;\n"
     "begin\n"
     "  n := l + 0;\n"
     "  if n <= 1 then begin result := l; exit; end;\n"
     "  h := n div 2; a := []; b := [];\n"
     "  for i := 1 to h do a := a ^ [l[i]];\n"
     "  for i := h + 1 to n do b := b ^ [l[i]];\n"
     "  a := msort(a); b := msort(b);\n"
     "  m := []; i := 1; j := 1;\n"
     "  while (i <= h) and (j <= n - h) do\n"
     "    if a[i] <= b[j] then begin m := m ^ [a[i]]; i := i + 1; end\n"
     "    else begin m := m ^ [b[j]]; j := j + 1; end;\n"
     "  while i <= h do begin m := m ^ [a[i]]; i := i + 1; end;\n"
     "  while j <= n - h do begin m := m ^ [b[j]]; j := j + 1; end;\n"
     "  result := m;\n"
     "end;\n"
     "starting var x, k, l, s, v; begin\n"
     "  x := 1; l := [];\n"
     "  for k := 1 to 10000 do begin x := (x * 75 + 74) mod 65537; l := l ^ [x]; end;\n"
     "  s := msort(l); v := 0;\n"
     "  for x in s do v := (v * 31 + x) mod 1000003;\n"
     "  r := [s[1], s[5000], s[10000], v];\n"
     "end;",
     "local function cat(x, y) local t = {} for k = 1, #x do t[k] = x[k] end\n"
     "  for k = 1, #y do t[#x + k] = y[k] end return t end\n"
     "local function msort(l)\n"
     "  local n = #l\n"
     "  if n <= 1 then return l end\n"
     "  local h = n // 2 local a, b = {}, {}\n"
     "  for i = 1, h do a = cat(a, {l[i]}) end\n"
     "  for i = h + 1, n do b = cat(b, {l[i]}) end\n"
     "  a = msort(a) b = msort(b)\n"
     "  local m, i, j = {}, 1, 1\n"
     "  while i <= h and j <= n - h do\n"
     "    if a[i] <= b[j] then m = cat(m, {a[i]}) i = i + 1 else m = cat(m, {b[j]}) j = j + 1 end\n"
     "  end\n"
     "  while i <= h do m = cat(m, {a[i]}) i = i + 1 end\n"
     "  while j <= n - h do m = cat(m, {b[j]}) j = j + 1 end\n"
     "  return m\n"
     "end\n"
     "local x, l = 1, {}\n"
     "for k = 1, 10000 do x = (x * 75 + 74) % 65537 l = cat(l, {x}) end\n"
     "local s = msort(l) local v = 0\n"
     "for _, y in ipairs(s) do v = (v * 31 + y) % 1000003 end\n"
     "print('[' .. s[1] .. ',' .. s[5000] .. ',' .. s[10000] .. ',' .. v .. ']')\n"},
    {"ForInWalk",
     "export r; starting var k, l, x, t; begin l := [1]; for k := 1 to 13 do l := l ^ l;\n"
     "  t := 0; for k := 1 to 300 do for x in l do t := t + x; r := t; end;",
     "local function cat(x, y) local t = {} for k = 1, #x do t[k] = x[k] end\n"
     "  for k = 1, #y do t[#x + k] = y[k] end return t end\n"
     "local l = {1}\nfor k = 1, 13 do l = cat(l, l) end\n"
     "local t = 0\nfor k = 1, 300 do for _, x in ipairs(l) do t = t + x end end\nprint(t)\n"},
};

std::string RunDuza(const Program& p) {
  std::string error;
  if (!duza::DuzaCompileSources({{"Bench", p.duza}}, error)) return "compile error: " + error;
  duza::TDuzaRunOptions options;
  options.ticks = 10;
  options.budget = 4'000'000'000;  // above the longest program
  std::string failure;
  options.onError = [&failure](const std::string& e) { failure += e; };
  duza::DuzaRunTicks(options);
  if (!failure.empty()) return "run-time error: " + failure;
  for (const auto& [name, text] : duza::DuzaVariableTexts())
    if (name == "r") return text;
  return "no result";
}

std::filesystem::path ScriptFolder() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("bench_duza_" + std::to_string(getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

// Runs lua5.4 on the program's text (no shell) and returns its output without
// the final line break.
std::string RunLua(const Program& p) {
  const auto script = ScriptFolder() / (std::string(p.name) + ".lua");
  const auto output = ScriptFolder() / (std::string(p.name) + ".out");
  if (!std::filesystem::exists(script)) std::ofstream(script) << p.lua;
  std::string program = "lua5.4", scriptText = script.string();
  char* argv[] = {program.data(), scriptText.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return "lua5.4 not started";
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

void BM_Duza(benchmark::State& state, const Program* p, std::string expected) {
  for (auto _ : state) {
    const std::string result = RunDuza(*p);
    if (result != expected) state.SkipWithError(("DUZA result differs: " + result.substr(0, 200)).c_str());
  }
}

void BM_Lua(benchmark::State& state, const Program* p, std::string expected) {
  for (auto _ : state) {
    const std::string result = RunLua(*p);
    if (result != expected) state.SkipWithError(("Lua result differs: " + result.substr(0, 200)).c_str());
  }
}

// A generated module of many functions and statements.
std::string GeneratedModule(int functions) {
  std::string s = "export total;\nvar a, b, c;\n";
  for (int f = 0; f < functions; ++f) {
    const std::string n = std::to_string(f);
    s += "function f" + n + "(x, y);\nvar i, l;\nbegin\n";
    s += "  l := [x, y, 'text " + n + "', 2.5];\n";
    s += "  for i := 1 to 10 do\n  begin\n";
    s += "    if (i mod 3 = 0) and (x > y) then a := a + i * 2 else b := b - (i div 2);\n";
    s += "    case i of 1: c := 'one'; 2..4: c := c & i; else c := 0; end;\n";
    s += "  end;\n  result := a + b + x * y - l[2];\nend;\n\n";
  }
  s += "starting total := f0(1, 2);\n";
  return s;
}

int LineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

void BM_DuzaCompile(benchmark::State& state, std::string source) {
  for (auto _ : state) {
    std::string error;
    if (!duza::DuzaCompileSources({{"Generated", source}}, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * LineCount(source));
}

// A full object table: 20,000 placed objects of every kind and side, with
// health spread over 1..1000.
void FillObjectTable() {
  simulation::reset_object_table();
  for (int32_t n = 1; n <= simulation::kMaxObjects; ++n) {
    const auto kind = static_cast<uint8_t>(1 + n % 3);
    simulation::PQMUnit o = simulation::new_object_record(kind);
    simulation::enter_object(o, n);
    o->cislo = static_cast<int16_t>(n);
    o->placed = 1;
    o->side = static_cast<uint8_t>(n % simulation::kSideCount);
    o->health = 1 + (n * 37) % 1000;
  }
}

// One script query of the whole table: the people of side 3 with more than 500
// lives, and the vehicles of side 3 (compiling the one-line script included).
const char* const kFilterQuery =
    "export r; starting r := FilterAllUnits([f_and, [f_side, 3], [f_or, [f_type, 2], [[f_type, 1], f_not, [f_lives, 501]]]]);";

void BM_DuzaFilterQuery(benchmark::State& state) {
  for (auto _ : state) {
    const std::string result = RunDuza({"FilterQuery", kFilterQuery, ""});
    if (result.size() < 2 || result.front() != '[') state.SkipWithError(("filter query failed: " + result).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  duza::InitBuiltins();
  std::vector<bench::TimeRatio> ratios;
  for (const Program& p : kPrograms) {
    const std::string lua = RunLua(p), duza = RunDuza(p);
    if (lua != duza) {
      std::fprintf(stderr, "%s: DUZA gives %s, Lua gives %s\n", p.name, duza.substr(0, 200).c_str(),
                   lua.substr(0, 200).c_str());
      return 1;
    }
    const std::string d = std::string("BM_Duza_") + p.name, l = std::string("BM_Lua_") + p.name;
    benchmark::RegisterBenchmark(d.c_str(), BM_Duza, &p, duza)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(l.c_str(), BM_Lua, &p, lua)->Unit(benchmark::kMillisecond);
    const bool loopsOrCalls = std::string(p.name) == "IntLoop" || std::string(p.name) == "Fib";
    ratios.push_back({d, l, loopsOrCalls ? 1.5 : 2.0});
  }
  const std::string module = GeneratedModule(1000);
  const int lines = LineCount(module);
  benchmark::RegisterBenchmark("BM_DuzaCompile", BM_DuzaCompile, module)->Unit(benchmark::kMillisecond);
  FillObjectTable();
  benchmark::RegisterBenchmark("BM_DuzaFilterQuery", BM_DuzaFilterQuery)->Unit(benchmark::kMillisecond);
  // 200,000 lines per second: the time for the module's lines; a filter query
  // over 20,000 objects under 2 ms.
  const int result = bench::RunWithRatios(argc, argv, {},
                                          {{"BM_DuzaCompile", lines / 200000.0}, {"BM_DuzaFilterQuery", 0.002}}, ratios);
  std::printf("compile speed: a module of %d lines (goal >= 200000 lines per second; see the time goal above)\n",
              lines);
  std::filesystem::remove_all(ScriptFolder());
  simulation::reset_object_table();
  return result;
}
