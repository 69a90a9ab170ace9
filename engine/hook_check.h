// Every hook is set at its program's start or listed as deliberately empty.
//
// A hook that no code sets makes its caller quietly do nothing, so a built step
// never runs. After a program started, every hook of the engine's hook records
// (the std::function members of the `<folder>_hooks.h` records below the
// programs, listed by scripts/list_hooks.py at build time) and of the program's
// own records must be set, or listed in the table of deliberately empty hooks
// (empty_hooks.cpp, one line a hook: the programs it is empty in and why). A
// listed hook that is set is a fault of the table, so the list stays honest.
// Each program's start-up test runs CheckHooksAfterStart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The programs a hook is listed as empty in (bits).
enum THookPrograms : uint8_t {
  kHooksGame = 1,    // QuelOGL
  kHooksEditor = 2,  // the map and mission editor
  kHooksTools = 4,   // the headless tools (session_run, duza_run, mp_peer)
  kHooksEverywhere = kHooksGame | kHooksEditor | kHooksTools,
};

// One deliberately empty hook: its name as written in code, the programs it is
// empty in, and why.
struct TEmptyHook {
  std::string_view hook;
  uint8_t programs;
  std::string_view reason;
};
// The table of deliberately empty hooks.
std::span<const TEmptyHook> DeliberatelyEmptyHooks();

// A hook by its name and whether it is set now.
struct THookNow {
  std::string_view hook;
  bool set;
};
// Every hook of the engine's records, in the order of their headers.
std::vector<THookNow> EngineHooksNow();

// The check after the program's start over the engine's hooks and the
// program's own (its records above the engine): one line for every hook empty
// and not listed for the program, every listed hook that is set, and every
// name listed for the program that is no hook. Empty when the start holds.
std::vector<std::string> CheckHooksAfterStart(uint8_t program, const std::vector<THookNow>& program_hooks = {});

}  // namespace engine
