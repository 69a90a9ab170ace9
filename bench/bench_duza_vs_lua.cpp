// The script machine against Lua 5.4, both in this process: the same work
// written idiomatically in each language (DUZA with its own operators and
// built-ins; Lua building strings with table.concat and appending with
// t[#t+1] = x), each result checked equal before timing. Only the running is
// timed: the DUZA program is compiled and the Lua chunk loaded once, outside
// the timed loop. Also the compile speed on a generated module, a filter
// query over a full object table, and what the debugger's breakpoint test
// costs when no breakpoint is set: each program run through the scheduler as
// the game runs it (the test consulted before every run of a thread) against
// the same starting thread run straight by the machine with the test never
// consulted. The repetitions take turns, and the rest of the scheduler's work
// counts against the first, so the ratio is an upper bound of the test's cost.
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_machine.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_threads.h"
#include "bench/bench_ratios.h"
#include "engine/engine_modules.h"
#include "simulation/objects/object_table.h"

namespace {

struct Program {
  const char* name;
  const char* duza;  // leaves its result in the export variable r
  const char* lua;   // returns its result as a string
  // The result is a real: the two texts are read as numbers and must agree to
  // twelve digits (each language writes reals in its own way).
  bool real = false;
};

const Program kPrograms[] = {
    {"IntLoop",
     "export r; starting var i, t; begin t := 0; for i := 1 to 20000000 do t := t + i mod 7; r := t; end;",
     "local t = 0\nfor i = 1, 20000000 do t = t + i % 7 end\nreturn tostring(t)\n"},
    {"Fib",
     "export r; function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
     "starting r := fib(32);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "return tostring(fib(32))\n"},
    // 200 strings of 20,000 digits each; the result is the last one.
    {"StringBuild",
     "export r; starting var k, i, s; begin\n"
     "  for k := 1 to 200 do begin s := ''; for i := 1 to 20000 do s := s & ((i + k) mod 10); end;\n"
     "  r := s; end;",
     "local s = ''\n"
     "for k = 1, 200 do\n"
     "  local t = {}\n"
     "  for i = 1, 20000 do t[#t + 1] = (i + k) % 10 end\n"
     "  s = table.concat(t)\n"
     "end\n"
     "return s\n"},
    // 60 lists of 100,000 elements each, appended one by one.
    {"ListAppend",
     "export r; starting var k, i, l, n; begin n := 0;\n"
     "  for k := 1 to 60 do begin l := []; for i := 1 to 100000 do l := l ^ [i * k]; n := n + (l + 0); end;\n"
     "  r := [n, l[100000]]; end;",
     "local n, l = 0, nil\n"
     "for k = 1, 60 do\n"
     "  l = {}\n"
     "  for i = 1, 100000 do l[#l + 1] = i * k end\n"
     "  n = n + #l\n"
     "end\n"
     "return '[' .. n .. ',' .. l[100000] .. ']'\n"},
    // Five lists of 100,000 pseudo-random numbers sorted by the language's sort.
    {"Sort",
     "export r; starting var k, i, x, l, s, v; begin v := 0; x := 1;\n"
     "  for k := 1 to 5 do begin l := [];\n"
     "    for i := 1 to 100000 do begin x := (x * 75 + 74) mod 65537; l := l ^ [x]; end;\n"
     "    s := SortListByListAsc(l, l); v := (v * 31 + s[1] + s[50000] + s[100000]) mod 1000003; end;\n"
     "  r := v; end;",
     "local v, x = 0, 1\n"
     "for k = 1, 5 do\n"
     "  local l = {}\n"
     "  for i = 1, 100000 do x = (x * 75 + 74) % 65537 l[#l + 1] = x end\n"
     "  table.sort(l)\n"
     "  v = (v * 31 + l[1] + l[50000] + l[100000]) % 1000003\n"
     "end\n"
     "return tostring(v)\n"},
    // Real arithmetic off the integer steps: products, quotients and sums of
    // reals and integers.
    {"RealArith",
     "export r; starting var i, t, x; begin t := 0.0; x := 0.5;\n"
     "  for i := 1 to 5000000 do t := t * 0.999 + x * i - i / 3; r := t; end;",
     "local t, x = 0.0, 0.5\nfor i = 1, 5000000 do t = t * 0.999 + x * i - i / 3 end\n"
     "return string.format('%.17g', t)\n",
     true},
    // Calls of a function that calls nothing, with two parameters.
    {"Calls",
     "export r; function step(a, b); begin result := (a + b * 3) mod 1000003; end;\n"
     "starting var i, t; begin t := 0; for i := 1 to 5000000 do t := step(t, i); r := t; end;",
     "local function step(a, b) return (a + b * 3) % 1000003 end\n"
     "local t = 0\nfor i = 1, 5000000 do t = step(t, i) end\nreturn tostring(t)\n"},
    // Reads of a list of 100,000 elements by index, 50 times over.
    {"ListIndex",
     "export r; starting var k, i, l, t; begin l := [];\n"
     "  for i := 1 to 100000 do l := l ^ [i mod 97];\n"
     "  t := 0; for k := 1 to 50 do for i := 1 to 100000 do t := t + l[i]; r := t; end;",
     "local l = {}\nfor i = 1, 100000 do l[#l + 1] = i % 97 end\n"
     "local t = 0\nfor k = 1, 50 do for i = 1, 100000 do t = t + l[i] end end\nreturn tostring(t)\n"},
    {"ForInWalk",
     "export r; starting var k, l, x, t; begin l := [1]; for k := 1 to 16 do l := l ^ l;\n"
     "  t := 0; for k := 1 to 100 do for x in l do t := t + x; r := t; end;",
     "local l = {}\nfor k = 1, 65536 do l[#l + 1] = 1 end\n"
     "local t = 0\nfor k = 1, 100 do for _, x in ipairs(l) do t = t + x end end\nreturn tostring(t)\n"},
};

// Two texts of reals that agree to twelve digits.
bool SameReal(const std::string& a, const std::string& b) {
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  if (end_a == a.c_str() || end_b == b.c_str()) return false;
  return std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
}

// --- DUZA: compiled once, run anew for each iteration ----------------------------------------

bool CompileDuza(const std::string& text, std::string& error) {
  return duza::DuzaCompileSources({{"Bench", text}}, error);
}

// Runs the compiled program's starting block afresh: new variables (PrepareToRun
// allocates them anew), the built-ins' state reset, the scheduler run until the
// threads are done.
std::string RunCompiledDuza() {
  duza::DuzaFreeAllThreads();
  duza::DuzaMachine.DuzaStartingStarted = false;
  duza::PrepareToRun();
  duza::TDuzaRunOptions options;
  options.ticks = 10;
  options.budget = 40'000'000'000;  // above the longest program
  std::string failure;
  options.onError = [&failure](const std::string& e) { failure += e; };
  duza::DuzaRunTicks(options);
  if (!failure.empty()) return "run-time error: " + failure;
  for (const auto& [name, text] : duza::DuzaVariableTexts())
    if (name == "r") return text;
  return "no result";
}

// The starting block's thread run straight by the machine, which never looks
// at the breakpoint marks: the machine as it would be without the debugger.
// The scheduler's first tick also lists the named objects (of the full table
// the filter query fills), which is done here too.
std::string RunCompiledDuzaWithoutDebugger() {
  duza::DuzaFreeAllThreads();
  duza::DuzaMachine.DuzaStartingStarted = true;
  duza::PrepareToRun();
  duza::DuzaBuildNamedObjects();
  constexpr int64_t kBudget = 40'000'000'000;  // as RunCompiledDuza's
  duza::TDuzaThread* t = duza::DuzaNewThread();
  duza::DuzaStartThread(*t, duza::DuzaMachine.DuzaScripts.starting.get());
  while (t->active && t->waitKind == duza::kWaitNone) duza::DuzaExecute(*t, kBudget, false);
  std::string result = "no result";
  for (const auto& [name, text] : duza::DuzaVariableTexts())
    if (name == "r") result = text;
  duza::DuzaFreeAllThreads();
  return result;
}

// --- Lua: loaded once, called anew for each iteration -----------------------------------------

struct LuaProgram {
  lua_State* state = nullptr;
  int chunk = LUA_NOREF;  // registry reference of the loaded chunk
  std::string error;
};

LuaProgram LoadLua(const char* text) {
  LuaProgram p;
  p.state = luaL_newstate();
  luaL_openlibs(p.state);
  if (luaL_loadstring(p.state, text) != LUA_OK) {
    p.error = lua_tostring(p.state, -1);
    return p;
  }
  p.chunk = luaL_ref(p.state, LUA_REGISTRYINDEX);
  return p;
}

std::string RunLoadedLua(const LuaProgram& p) {
  if (!p.error.empty()) return "load error: " + p.error;
  lua_rawgeti(p.state, LUA_REGISTRYINDEX, p.chunk);
  if (lua_pcall(p.state, 0, 1, 0) != LUA_OK) {
    std::string e = lua_tostring(p.state, -1);
    lua_pop(p.state, 1);
    return "run error: " + e;
  }
  std::string result = lua_isstring(p.state, -1) ? lua_tostring(p.state, -1) : "no result";
  lua_pop(p.state, 1);
  return result;
}

void BM_Duza(benchmark::State& state, const Program* p, std::string expected) {
  std::string error;
  if (!CompileDuza(p->duza, error)) {
    state.SkipWithError(("compile error: " + error).c_str());
    return;
  }
  for (auto _ : state) {
    const std::string result = RunCompiledDuza();
    if (result != expected) state.SkipWithError(("DUZA result differs: " + result.substr(0, 200)).c_str());
  }
}

void BM_DuzaNoDebugger(benchmark::State& state, const Program* p, std::string expected) {
  std::string error;
  if (!CompileDuza(p->duza, error)) {
    state.SkipWithError(("compile error: " + error).c_str());
    return;
  }
  if (duza::DuzaMachine.DuzaAnyBreakpoint) {
    state.SkipWithError("a breakpoint is set");
    return;
  }
  for (auto _ : state) {
    const std::string result = RunCompiledDuzaWithoutDebugger();
    if (result != expected) state.SkipWithError(("DUZA result differs: " + result.substr(0, 200)).c_str());
  }
}

void BM_Lua(benchmark::State& state, const Program* p, std::string expected) {
  const LuaProgram lua = LoadLua(p->lua);
  for (auto _ : state) {
    const std::string result = RunLoadedLua(lua);
    if (result != expected) state.SkipWithError(("Lua result differs: " + result.substr(0, 200)).c_str());
  }
  lua_close(lua.state);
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
    if (!CompileDuza(source, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * LineCount(source));
}

// A full object table: 20,000 placed objects of every kind and side, with
// health spread over 1..1000.
void FillObjectTable() {
  engine::ResetEngineParts({"world objects"});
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
// lives, and the vehicles of side 3 (compiled once, outside the timing).
const char* const kFilterQuery =
    "export r; starting r := FilterAllUnits([f_and, [f_side, 3], [f_or, [f_type, 2], [[f_type, 1], f_not, [f_lives, 501]]]]);";

void BM_DuzaFilterQuery(benchmark::State& state) {
  std::string error;
  if (!CompileDuza(kFilterQuery, error)) {
    state.SkipWithError(("compile error: " + error).c_str());
    return;
  }
  for (auto _ : state) {
    const std::string result = RunCompiledDuza();
    if (result.size() < 2 || result.front() != '[') state.SkipWithError(("filter query failed: " + result).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  duza::InitBuiltins();
  std::vector<bench::TimeRatio> ratios;
  for (const Program& p : kPrograms) {
    std::string error, duza = "compile error";
    if (CompileDuza(p.duza, error)) duza = RunCompiledDuza();
    const LuaProgram lua_program = LoadLua(p.lua);
    const std::string lua = RunLoadedLua(lua_program);
    lua_close(lua_program.state);
    const bool same = p.real ? SameReal(duza, lua) : lua == duza;
    if (!same) {
      std::fprintf(stderr, "%s: DUZA gives %s%s, Lua gives %s\n", p.name, duza.substr(0, 200).c_str(),
                   error.c_str(), lua.substr(0, 200).c_str());
      return 1;
    }
    const std::string d = std::string("BM_Duza_") + p.name, l = std::string("BM_Lua_") + p.name;
    const std::string n = std::string("BM_DuzaNoDebugger_") + p.name;
    benchmark::RegisterBenchmark(d.c_str(), BM_Duza, &p, duza)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(n.c_str(), BM_DuzaNoDebugger, &p, duza)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(l.c_str(), BM_Lua, &p, lua)->Unit(benchmark::kMillisecond);
    ratios.push_back({d, l, 1.0});
    // With no breakpoint set the debugger costs at most 2%.
    ratios.push_back({d, n, 1.02});
  }
  const std::string module = GeneratedModule(1000);
  const int lines = LineCount(module);
  benchmark::RegisterBenchmark("BM_DuzaCompile", BM_DuzaCompile, module)->Unit(benchmark::kMillisecond);
  FillObjectTable();
  benchmark::RegisterBenchmark("BM_DuzaFilterQuery", BM_DuzaFilterQuery)->Unit(benchmark::kMillisecond);
  // DUZA at most as slow as Lua on each program, and at most 2% slower than
  // without the debugger's test; 200,000 lines per second: the
  // time for the module's lines; a filter query over 20,000 objects under 2 ms.
  // The repetitions of the programs take turns, so that a change of the
  // machine's load during the run falls on both sides of each pair alike.
  std::vector<char*> args(argv, argv + argc);
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  args.push_back(kInterleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  const int result = bench::RunWithRatios(argc, argv, {},
                                          {{"BM_DuzaCompile", lines / 200000.0}, {"BM_DuzaFilterQuery", 0.002}}, ratios);
  std::printf("compile speed: a module of %d lines (goal >= 200000 lines per second; see the time goal above)\n",
              lines);
  engine::ResetEngineParts({"world objects"});
  return result;
}
