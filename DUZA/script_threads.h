// Script threads, their records, the variable arrays, events and the scheduler.
//
// Mission scripts run as cooperative threads inside the simulation tick. A
// thread starts for the starting block, for a trigger whose period comes due and
// for an event handler when the game raises its event (the handler runs at once,
// inside the raising call). Once per tick the scheduler starts due triggers,
// counts down waits and runs every ready thread until it ends or waits.
//
// A thread may run at most DuzaInstructionBudget instructions each time it is
// run; one that exceeds it ends with a run-time error naming its place, so a
// script that loops without waiting cannot hang the game or a peer. Operations
// that copy or scan long lists and texts cost the units of work they count as
// well (script_values.h). The budget is a count of instructions and work, never
// a time, so every machine ends the same thread at the same instruction.
//
// A handler runs inside the call that raises its event, so a handler that
// raises events (through a built-in or game code it calls) nests the machine
// in itself. Events nest at most kDuzaMaxEventNesting deep: a chain of
// handlers raising one another in a mission is a few levels long, and the
// limit keeps the nested runs, with the game code between them, a small part
// of the native stack. A raise beyond it does not run its handler; it ends the
// thread that raised it with a run-time error.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <map>
#include <memory>
#include <vector>

#include "DUZA/script_modules.h"
#include "DUZA/script_values.h"

namespace duza {

constexpr int kDuzaStackSize = 2048;
constexpr int kDuzaEventCount = 68;
// Handlers running inside one another at most (see the banner).
constexpr int32_t kDuzaMaxEventNesting = 64;

// A trigger, an event handler or a block.
struct TDuzaTrigger {
  int32_t entry = 0;
  int32_t mark = 0;
  int32_t period = 0;
  int32_t firstTick = 0;
  bool enabled = false;
  int32_t module = 0;
  int32_t line = 0;
};

enum : uint8_t { kWaitNone = 0, kWaitTicks = 1, kWaitSound = 2, kWaitSkippableThenSound = 3, kWaitMacro = 4,
                 kWaitSkippable = 5 };

struct TDuzaIntStep;

// A call that the loop of integer steps (integer_steps.h) made in its current
// run and that has not returned yet. The step that made it (its CALL at the
// step's end) tells where the caller goes on and what the call put on the
// call stack; the loop writes those call stack entries only when it needs
// them, so a call that returns within the run touches no more than this.
struct TDuzaStepCall {
  const TDuzaIntStep* step;
  int32_t frameRoom;  // the room of the caller's frame of distance-0 locals
  int32_t depth;      // the call depth before the call
  int32_t base;       // the parameter depth before the call, less the arguments
};

// One running script thread: its position, wait, register, stacks and call frames.
struct TDuzaThread {
  TDuzaThread();
  bool active = false;
  int32_t pc = 0;
  uint8_t waitKind = kWaitNone;
  int32_t waitCounter = 0;
  uint32_t waitHandle = 0;
  TDuzaVar reg;
  int32_t valueDepth = 0;
  int32_t paramDepth = 0;
  int32_t callDepth = 0;
  TDuzaTrigger* record = nullptr;
  uint8_t sync = 1;
  std::unique_ptr<TDuzaVar[]> values;  // [0, valueDepth)
  std::unique_ptr<TDuzaVar[]> params;  // slots 1..paramDepth ([0] unused)
  std::unique_ptr<int32_t[]> calls;    // [0, callDepth)
  // The loop of integer steps' calls (kDuzaStackSize / 3 + 1 of them, made by
  // that loop when it first runs): only the current run's are meaningful.
  std::unique_ptr<TDuzaStepCall[]> stepCalls;
};

// The parameter slot of a thread's local (nesting distance, number): the frame
// base the call stack keeps for that distance plus the number; 0 when the
// frame or the slot does not exist.
[[gnu::always_inline]] inline int32_t DuzaLocalSlot(const TDuzaThread& t, int32_t distance, int32_t number) {
  int64_t index = number;
  if (t.callDepth > 0) {
    const int64_t entry = static_cast<int64_t>(t.callDepth) - 2 - distance;
    if (entry < 0 || entry >= t.callDepth) return 0;
    index += t.calls[entry];
  }
  return index >= 1 && index <= kDuzaStackSize ? static_cast<int32_t>(index) : 0;
}

// --- Script tables ---
struct TDuzaScripts {
  std::unique_ptr<TDuzaTrigger> starting;
  std::unique_ptr<TDuzaTrigger> final;
  std::vector<std::unique_ptr<TDuzaTrigger>> triggers;
  std::array<std::unique_ptr<TDuzaTrigger>, kDuzaEventCount + 1> events;  // [1..68]
  // Variables numbered from 1 ([0] unused); sizes are the counts + 1.
  std::vector<TDuzaVar> globals, exports, modules;
  int32_t globalCount = 0, exportCount = 0, moduleCount = 0;
  std::vector<std::unique_ptr<TDuzaThread>> threads;
  // Handlers running now, one inside the other.
  int32_t eventNesting = 0;
};

// --- Scheduler state ---
// Instructions a thread may run each time it is run (see the banner).
constexpr int64_t kDefaultInstructionBudget = 20'000'000;
// The script machine's owner record: the scheduler's switches and threads of the
// moment, the instruction budget, the breakpoints, tags and run-time log.
struct TDuzaMachine {
  // The code position of the last script instruction executed.
  int32_t lastDuza = 0;
  // Units of the values' work (comparisons, copies of long texts and lists)
  // counted since the machine last took them (DuzaTakeValueWork).
  int64_t valueWork = 0;
  // Set once the user chose to ignore further list-range errors.
  bool DuzaListRangeIgnored = false;
  // True when some breakpoint is set (the run loop then tests each position).
  bool DuzaAnyBreakpoint = false;
  // The log's file (an engine path); empty keeps the lines in memory only.
  std::string DuzaLogFile;
  std::vector<std::string> DuzaLogLines;
  // The log's tick and the lines written and dropped in it (a tick logs at most
  // kDuzaLogLinesPerTick lines).
  int32_t logTick = 0;
  int32_t logLinesThisTick = 0;
  int32_t logDroppedThisTick = 0;
  std::map<int32_t, int32_t> DuzaTags;
  bool DuzaScriptsEnabled = false;
  bool DuzaStartingStarted = false;
  TDuzaThread* DuzaStoppedThread = nullptr;
  TDuzaThread* DuzaExclusiveThread = nullptr;
  TDuzaThread* DuzaCurrentThread = nullptr;
  int32_t DuzaScriptTimeOffset = 0;
  bool DuzaLineStep = true;
  int64_t DuzaInstructionBudget = kDefaultInstructionBudget;
  TScriptModuleLists ScriptModuleLists;
  TDuzaScripts DuzaScripts;
};
extern TDuzaMachine DuzaMachine;

// The storage an address designates; nullptr for a game variable or a bad address.
[[gnu::always_inline]] inline TDuzaVar* DuzaDesignated(TDuzaThread& t, const TDuzaVar& a) {
  auto at = [](std::vector<TDuzaVar>& vars, int32_t k) {
    return k >= 1 && k < static_cast<int32_t>(vars.size()) ? &vars[k] : nullptr;
  };
  switch (a.scope) {
    case kScopeGlobal: return at(DuzaMachine.DuzaScripts.globals, a.word);
    case kScopeExport: return at(DuzaMachine.DuzaScripts.exports, a.word);
    case kScopeModule: return at(DuzaMachine.DuzaScripts.modules, a.word);
    case kDuzaScopeSlot: return a.word >= 1 && a.word <= kDuzaStackSize ? &t.params[a.word] : nullptr;
    default:
      if (a.scope >= 0 && a.scope < kDuzaScopeSlot) {
        const int32_t slot = DuzaLocalSlot(t, a.scope, a.word);
        return slot ? &t.params[slot] : nullptr;
      }
      return nullptr;
  }
}

TDuzaThread* DuzaNewThread();         // A new, empty thread at the end of the list.
void DuzaInitThread(TDuzaThread& t);  // Empties the thread's stacks and wait; inactive at position 0.
void DuzaStartThread(TDuzaThread& t, TDuzaTrigger* record);  // Starts the thread at the trigger's entry.
void DuzaFreeFinishedThreads();                              // Frees the threads that ended.
void DuzaFreeAllThreads();                                   // Frees every thread.
void DuzaEnableAllTriggers();                                // Enables every trigger and event handler.
void DuzaFreeTriggers();                                     // Frees the triggers and handlers.
void DuzaAllocVariables();                                   // The global, export and module variables, empty.
void DuzaClearVariables();                                   // Every variable back to empty.
void DuzaFreeVariables();                                    // Frees the variables.

// Ends the thread after a run-time error with the message.
void DuzaEndThread(TDuzaThread& t, const std::string& message);

// --- Events ---
// Runs the event's enabled handler with the arguments (nested events bounded).
void RaiseDuzaEventList(int32_t event, const std::vector<int32_t>& args);
void RaiseDuzaEvent(int32_t event);  // RaiseDuzaEventList with no, one, two, ... five arguments.
void RaiseDuzaEvent1(int32_t event, int32_t a1);
void RaiseDuzaEvent2(int32_t event, int32_t a1, int32_t a2);
void RaiseDuzaEvent3(int32_t event, int32_t a1, int32_t a2, int32_t a3);
void RaiseDuzaEvent4(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void RaiseDuzaEvent5(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);

// --- Scheduler ---
void DuzaSchedulerTick();     // One tick of the scripts: the starting block first, then triggers, waits and threads.
void DuzaStartDueTriggers();  // Starts a thread for every enabled trigger whose time has come.
void DuzaUpdateWaits();       // Ends the waits that are over.
void DuzaRunThreads(size_t first);  // Runs every active, not waiting thread from index first.
// The debugger's step; true while the thread is still active and not waiting.
bool DuzaStepLine();

// The script time: the game tick counter + the offset.
int32_t DuzaScriptTime();

}  // namespace duza
